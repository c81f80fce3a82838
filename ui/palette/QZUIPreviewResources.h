#pragma once
// The detail pane's preview section: the strip of previews and its scroll
// bar, for the jobs panel's view resource, `top` points down the pane.
#include "HostWidgets.h"

namespace QZUIPreviewResources {
WidgetSpec PreviewSection(int32 width, int32 top);
}  // namespace QZUIPreviewResources
