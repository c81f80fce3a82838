#pragma once
// The column header row of a jobs panel, set up by its palette observer from
// the panel's state: one header column per visible column of the panel's
// column info, with the stored widths and the sort indicator.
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
}  // namespace QZUIPanelHeader
