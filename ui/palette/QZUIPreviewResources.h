#pragma once
// The detail pane's preview section: a header with its expand and collapse
// buttons over the strip of previews and its scroll bar, collapsed, for the
// jobs panel's view resource; `top` points down the job info panel.
#include "HostWidgets.h"

namespace QZUIPreviewResources {
WidgetSpec PreviewSection(int32 width, int32 top);
}  // namespace QZUIPreviewResources
