#include "QZUIPanelHeader.h"

#include <map>
#include <numeric>
#include <vector>

#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IControlView.h"
#include "IInterfaceFonts.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

namespace {
// What a header column needs to show its title whole: the title in the
// font it is drawn in, and room for the sort arrow the header draws at the
// column's right end (any column may be the sorted one). An icon column
// shows its icon, not its title: nothing asked of it.
int32 QZUIPanelHeaderTitleRoom(IControlView* column) {
  if (!column) return 0;
  InterfacePtr<IPanelControlData> parts(column, IID_IPANELCONTROLDATA);
  if (parts && parts->FindWidget(kQZUIColumnHeaderIconWidgetID)) return 0;
  InterfacePtr<ITextControlData> text(column, IID_ITEXTCONTROLDATA);
  InterfacePtr<ITextMeasure> measure(column, IID_ITEXTMEASURE);
  if (!text || !measure || text->GetString().IsEmpty()) return 0;
  const InterfaceFontInfo font = QZUIUtils::GetInterfaceFontInfo(column);
  constexpr int32 kGaps = 8;  // before the title, between it and the arrow, after the arrow
  return measure->MeasureWidth(text->GetString(), font) + measure->MeasureWidth(PMString::Verbatim("\u25B2"), font) +
         kGaps;
}

// The room each header gave its columns beyond their stored widths, by
// column widget.
using QZUIPanelHeaderShare = std::map<const IControlView*, int32>;
std::map<const IControlView*, QZUIPanelHeaderShare>& QZUIPanelHeaderShares() {
  static auto* shares = new std::map<const IControlView*, QZUIPanelHeaderShare>;
  return *shares;
}

// How wide each of `count` columns must be for the texts of the tree's rows
// in view to read whole in their cells (0 where nothing asks for room): a
// cell's text ends 2 px past its column's width and starts where the cell
// places it (the name after the expander and the job icon). Measured in the
// tree's font, which its rows are drawn in.
std::vector<int32> QZUIPanelHeaderCellNeeds(IControlView* tree, size_t count) {
  std::vector<int32> needs(count, 0);
  const InterfaceFontInfo font = QZUIUtils::GetInterfaceFontInfo(tree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  if (!rows) return needs;
  const int32 first = rows->GetFirstVisibleRow();
  const int32 end = std::min(first + rows->GetVisibleRowCapacity(), rows->GetShownRowCount());
  for (int32 at = first; at < end; ++at) {
    InterfacePtr<IPanelControlData> row(rows->GetWidgetForNode(rows->GetNodeAtRow(at)), IID_IPANELCONTROLDATA);
    IControlView* cellsView = row ? row->FindWidget(kQZUIJobNodeColumnsWidgetID, 9999) : nullptr;
    InterfacePtr<IPanelControlData> cells(cellsView, IID_IPANELCONTROLDATA);
    for (int32 i = 0; cells && i < cells->Length() && i < static_cast<int32>(count); ++i) {
      InterfacePtr<IPanelControlData> parts(cells->GetWidget(i), IID_IPANELCONTROLDATA);
      IControlView* text = parts ? parts->FindWidget(kQZUIJobNodeNameTextWidgetID, 9999) : nullptr;
      if (!text && parts) text = parts->FindWidget(kQZUIJobNodeCellTextWidgetID, 9999);
      InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
      InterfacePtr<ITextMeasure> measure(text, IID_ITEXTMEASURE);
      if (!data || !measure || !text->IsVisible()) continue;
      const PMString shown = data->GetShownString();
      if (shown.IsEmpty()) continue;
      const int32 wide = measure->MeasureWidth(shown, font);
      const int32 left = static_cast<int32>(text->GetFrame().Left().GetValue());
      int32& need = needs[static_cast<size_t>(i)];
      // A pixel more than measured: the text's width has fractions of a
      // pixel, and the row cuts a text short that is wider than its frame
      // by any of them.
      need = std::max(need, wide + 1 + left - 2);
    }
  }
  return needs;
}

IControlView* QZUIPanelHeaderOf(IPMUnknown* panelBoss) {
  InterfacePtr<IPanelControlData> panel(panelBoss, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(kQZUIColumnHeaderWidgetID, 9999) : nullptr;
}
}  // namespace

namespace QZUIPanelHeader {

void AddHeaderColumnWidgets(IControlView* header, IQZJobGridColumnInfo* columns, IJobsPanelController* controller) {
  InterfacePtr<IPanelControlData> data(header, IID_IPANELCONTROLDATA);
  if (!data) return;
  if (controller) {
    controller->ClearPanelWidgets(data.get());
  } else {
    while (data->Length() > 0) data->RemoveWidget(data->Length() - 1);
  }
  if (!columns) return;
  for (int32 i = 0; i < columns->GetColumnCount(); ++i) {
    const uint32 index = static_cast<uint32>(i);
    if (!columns->IsColumnVisible(index)) continue;
    int32 rsrcID = columns->GetColumnHeaderResourceID(index);
    if (rsrcID == 0 || !HostWidgets::FindViewResource(kQZUIPluginID, rsrcID)) rsrcID = kQZUITextColumnHeaderRsrcID;
    InterfacePtr<IControlView> column(HostWidgets::CreateViewFromResource(kQZUIPluginID, rsrcID));
    if (!column) continue;
    PMString name = columns->GetColumnName(index);
    // A field's name is the server's: shown as it stands.
    if (columns->IsCustomMetaDataColumn(index)) name.SetTranslatable(kFalse);
    // An icon column shows its icon alone: its name, cut to the icon's
    // narrow column, would be drawn over it. Its tip names it.
    InterfacePtr<IPanelControlData> parts(column.get(), IID_IPANELCONTROLDATA);
    const bool icon = parts && parts->FindWidget(kQZUIColumnHeaderIconWidgetID);
    InterfacePtr<ITextControlData> text(column.get(), IID_ITEXTCONTROLDATA);
    if (text && !icon) text->SetString(name, kFalse, kFalse);
    InterfacePtr<IStringData> columnName(column.get(), IID_IQZUICOLUMNNAMEDATA);
    if (columnName) columnName->Set(name);
    data->AddWidget(column.get(), -1, kFalse);
  }
}

void Initialize(IPMUnknown* panelBoss) {
  InterfacePtr<IQZJobGridColumnInfo> columns(panelBoss, IID_IQZGRIDCOLUMNINFO);
  IControlView* header = QZUIPanelHeaderOf(panelBoss);
  if (!header) return;
  InterfacePtr<IJobsPanelController> controller(panelBoss, IID_IJOBSPANELCONTROLLER);
  AddHeaderColumnWidgets(header, columns.get(), controller.get());
  if (columns) {
    K2Vector<int32> widths;
    columns->GetHeaderColumnsWidth(widths);
    // A column narrower than its title is widened to it: its stored width
    // is a person's choice only down to where the title still reads whole.
    InterfacePtr<IPanelControlData> shown(header, IID_IPANELCONTROLDATA);
    bool widened = false;
    for (int32 i = 0; shown && i < shown->Length() && i < widths.Length(); ++i) {
      const int32 room = QZUIPanelHeaderTitleRoom(shown->GetWidget(i));
      if (widths[i] >= room) continue;
      widths[i] = room;
      widened = true;
    }
    if (widened) columns->SetHeaderColumnsWidth(widths);
    ShareFreeWidth(panelBoss);
  }
  if (controller) controller->SetSortOrder();
  header->Invalidate();
}

void InitializeIfBlank(IPMUnknown* panelBoss) {
  InterfacePtr<IPanelControlData> columns(QZUIPanelHeaderOf(panelBoss), IID_IPANELCONTROLDATA);
  if (columns && columns->Length() == 0) Initialize(panelBoss);
}

void ShareFreeWidth(IPMUnknown* panelBoss) {
  IControlView* header = QZUIPanelHeaderOf(panelBoss);
  InterfacePtr<IQZJobGridColumnInfo> columns(panelBoss, IID_IQZGRIDCOLUMNINFO);
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  if (!header || !columns || !data) return;
  K2Vector<int32> stored;
  columns->GetHeaderColumnsWidth(stored);
  std::vector<int32> widths(stored.begin(), stored.end());
  widths.resize(std::min(widths.size(), static_cast<size_t>(data->GetColumnCount())));
  QZUIPanelHeaderShare share;
  InterfacePtr<IPanelControlData> shown(header, IID_IPANELCONTROLDATA);
  InterfacePtr<IPanelControlData> panel(panelBoss, IID_IPANELCONTROLDATA);
  IControlView* tree = panel ? panel->FindWidget(kQZUIJobsTreeWidgetID, 9999) : nullptr;
  if (!widths.empty() && shown && shown->Length() >= static_cast<int32>(widths.size())) {
    // Each column and the gutter after it, as the header lays them out.
    constexpr int32 kGutter = 8;
    const int32 used = std::accumulate(widths.begin(), widths.end(), 0) + kGutter * static_cast<int32>(widths.size() - 1);
    // The header stands over the tree's rows, moved left as far as they
    // are scrolled sideways: what the tree shows right of its left edge.
    const PMRect frame = header->GetFrame();
    // A tree not laid out yet (no width) leaves the header as wide as it is.
    const double treeWidth = tree ? tree->GetFrame().Width().GetValue() : 0.0;
    const int32 shownWidth = treeWidth > 0 ? static_cast<int32>(treeWidth - frame.Left().GetValue())
                                           : static_cast<int32>(frame.Width().GetValue());
    // The rows reach a little past the last column (each cell's frame is
    // its column's width and this much more): the room is what the header
    // shows beyond them. Reckoned from the columns alone, a tree scrolled
    // to its end would find that much room at the rows' end, widen the last
    // column by it and so scroll further, each time it is scrolled there.
    constexpr int32 kRowsPastColumns = 4;
    int32 room = std::max(shownWidth - used - kRowsPastColumns, 0);
    // The free room goes first to the columns whose cells in view are cut
    // short (each up to what its widest text needs, left to right), and
    // what is left to the last column: a value is not cut while the header
    // has room for it. Where it has none, the person's widths stand and a
    // long value ends in an ellipsis, its whole text in its tooltip: a
    // column the person narrowed does not spring back.
    // Measured only when there is room to give: the measure asks the tree
    // for the row widget of each row in view and each cell's text width,
    // which with no room would decide nothing (a list refreshed in a
    // panel whose columns fill it paid for it at every refresh).
    const std::vector<int32> needs =
        tree && room > 0 ? QZUIPanelHeaderCellNeeds(tree, widths.size()) : std::vector<int32>();
    for (size_t i = 0; i < needs.size() && room > 0; ++i) {
      const int32 more = std::min(std::max(needs[i] - widths[i], 0), room);
      if (more == 0) continue;
      widths[i] += more;
      share[shown->GetWidget(static_cast<int32>(i))] += more;
      room -= more;
    }
    widths.back() += room;
    share[shown->GetWidget(static_cast<int32>(widths.size()) - 1)] += room;
    // As wide as the tree shows its rows, up to the panel's edge and never
    // past it (the panel would grow for it): a title is cut only where the
    // rows are too.
    const int32 wide = std::max(shownWidth, 1);
    if (static_cast<int32>(frame.Width().GetValue()) != wide) header->Resize(PMPoint(wide, frame.Height()), kTrue);
  }
  QZUIPanelHeaderShares()[header] = share;
  const bool changed = data->GetColumnWidths() != widths;
  data->SetColumnWidths(widths, kTrue, kFalse);
  // The rows' cells follow the header's widths: the rows in view are filled
  // again for the new ones (the others are filled as they come into view).
  if (!changed || !tree) return;
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  if (!rows) return;
  const int32 first = rows->GetFirstVisibleRow();
  const int32 end = std::min(first + rows->GetVisibleRowCapacity(), rows->GetShownRowCount());
  for (int32 row = first; row < end; ++row) {
    const NodeID node = rows->GetNodeAtRow(row);
    if (node.IsValid()) rows->NodeChanged(node, 1);
  }
}

std::vector<int32> StoredWidths(IControlView* header) {
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  std::vector<int32> widths = data ? data->GetColumnWidths() : std::vector<int32>();
  const auto found = QZUIPanelHeaderShares().find(header);
  InterfacePtr<IPanelControlData> shown(header, IID_IPANELCONTROLDATA);
  if (found == QZUIPanelHeaderShares().end() || !shown) return widths;
  for (int32 i = 0; i < shown->Length() && i < static_cast<int32>(widths.size()); ++i) {
    const auto given = found->second.find(shown->GetWidget(i));
    if (given == found->second.end()) continue;
    int32& width = widths[static_cast<size_t>(i)];
    width = std::max(width - given->second, 0);
  }
  return widths;
}

}  // namespace QZUIPanelHeader
