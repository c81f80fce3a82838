#pragma once
// The preview strip of a jobs panel's detail pane as its palette observer
// builds it: one preview widget per selected job whose status lets the user
// see previews, in the tree's display order, showing the job's preview
// image (sized to the widget's height) or the end of its text preview with
// the job's character and word counts, and a page-count badge for layouts
// with page previews. Each operation takes the jobs panel's boss.
#include "IControlView.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IPanelControlData;

namespace QZUIPreviewStrip {
// The strip's own observer (its scroll bar kept in step with it) attached
// while the panel shows, detached when it hides.
void WatchStrip(IPMUnknown* panel, bool watch);
// Removes every preview widget, last first.
void ClearPreview(IPMUnknown* panel);
// While the strip shows (the strip and the detail pane visible): the
// previews rebuilt for the selection, the first magnified, the strip told.
// A hidden strip keeps its widgets as they are.
void RefreshPreviews(IPMUnknown* panel);
void AddPreviewWidget(IPMUnknown* panel, const PMString& jobID);
// The job's local preview file, downloaded when needed; empty for none.
PMString GetPreviewFile(IPMUnknown* panel, const PMString& jobID);
// ".txt" after the first character of the path, and an existing file.
bool16 IsTextFile(const PMString& path);
void SetTextPreviewData(IPMUnknown* panel, const PMString& jobID, IControlView* preview, const PMString& path);
void SetPreviewIconData(IPMUnknown* panel, const PMString& jobID, IControlView* preview, const PMString& path);
void SetPreviewPagesCount(IPMUnknown* panel, const PMString& jobID, IPanelControlData* preview);
void SetTextDetails(IPanelControlData* preview, WidgetID widgetID, const PMString& text);
// The strip's observer told, so that the scroll bar follows; a rebuilt
// strip is first scrolled back to its start. A strip whose focused preview
// was magnified again keeps its place: back at the start it would hide the
// preview just brought into view.
void NotifyPreviewPanel(IPMUnknown* panel, bool scrollToStart = true);
}  // namespace QZUIPreviewStrip
