#pragma once
// The detail pane's preview section: the strip of previews and its scroll
// bar, for the jobs panel's view resource.
#include "HostWidgets.h"

namespace QZUIPreviewResources {
WidgetSpec PreviewSection(int32 width);
}  // namespace QZUIPreviewResources
