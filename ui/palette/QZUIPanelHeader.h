#pragma once
// The column header row of a jobs panel, set up by its palette observer from
// the panel's state: one header column per visible column of the panel's
// column info, with the stored widths and the sort indicator.
#include <vector>

#include "PMTypes.h"

class IPMUnknown;
class IControlView;
class IQZJobGridColumnInfo;
class IJobsPanelController;

namespace QZUIPanelHeader {
// Rebuilds the header of the panel whose boss is `panelBoss`; nothing
// without the header widget.
void Initialize(IPMUnknown* panelBoss);
// Builds the header as Initialize does when it has no columns yet (a panel
// hidden when the log-in's panel preferences came); a header with its
// columns is left as it is.
void InitializeIfBlank(IPMUnknown* panelBoss);
// Replaces the header's columns by one widget per visible column of
// `columns` (none without it), from the column's header resource (60600
// when it names none), each with the column's name as its text and tooltip.
void AddHeaderColumnWidgets(IControlView* header, IQZJobGridColumnInfo* columns, IJobsPanelController* controller);
// Lays the header's columns out at the panel's stored widths, sharing the
// room the header has beyond them: first to the columns whose cells in view
// are cut short, as far as their texts need, then the rest to the last
// column, so that neither a value nor the last title is cut while the
// header has room. The rows in view are filled again when the widths
// changed (their cells follow the header). Nothing without the header
// widget.
void ShareFreeWidth(IPMUnknown* panelBoss);
// The header's column widths as stored: without the free room the columns
// were given (wherever they have been moved since).
std::vector<int32> StoredWidths(IControlView* header);
}  // namespace QZUIPanelHeader
