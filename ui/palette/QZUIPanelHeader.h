#pragma once
// The parts of a jobs panel its palette observer sets up from the panel's
// state: the column header row (one header column per visible column of the
// panel's column info, with the stored widths and the sort indicator) and
// the search box (usable only while the panel shows a filter).
class IPMUnknown;
class IControlView;
class IQZJobGridColumnInfo;
class IJobsPanelController;

namespace QZUIPanelHeader {
// Rebuilds the header of the panel whose boss is `panelBoss`; nothing
// without the header widget.
void Initialize(IPMUnknown* panelBoss);
// Replaces the header's columns by one widget per visible column of
// `columns` (none without it), from the column's header resource (60600
// when it names none), each with the column's name as its text and tooltip.
void AddHeaderColumnWidgets(IControlView* header, IQZJobGridColumnInfo* columns, IJobsPanelController* controller);
// Enables the search box while the panel has a filter; without one, the box
// is disabled and emptied, the clear button hidden and the search dropped.
void EnableOrDisableSearchBox(IPMUnknown* panelBoss);
}  // namespace QZUIPanelHeader
