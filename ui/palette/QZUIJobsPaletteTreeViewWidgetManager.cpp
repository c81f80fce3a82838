// The rows of a jobs panel's tree: each row a widget tree from resource
// 40200, its cells one per visible column of the panel's column layout,
// filled from the row's job record, with the job icon, the check-out icons,
// the expander for jobs with child jobs and the indent by depth.
//
// The tree reuses row widgets as it scrolls, so a row is filled again and
// again for other nodes. Its cells are rebuilt only when the column layout
// changed since the row was last built; otherwise the cells keep their
// widgets and take the new values. The job record is fetched once per row,
// not once per cell.
#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CTreeViewWidgetMgr.h"
#include "ComponentModel.h"
#include "HostSaveCommands.h"
#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobGridLayoutVersion.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QZJobRowCells.h"
#include "QZJobsTONodeID.h"
#include "QZMID.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPanelHeader.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Deep enough for any row's widget tree.
constexpr int32 kWholeRow = 9999;
constexpr double kTolerance = 1e-8;

// One visible column as a row shows it.
struct Column {
  PMString rawID;  // as the column info holds it
  bool custom = false;
  PMString key;  // translated, or the field's ID for custom metadata
  int32 kind = -1;  // the standard column (QZJobRowCells::ColumnKeys), -1 custom
  int32 resourceID = 0;
  int32 width = 0;
  bool isName = false;
};

// Equal texts, compared as memory: the column IDs are long, and every row
// compares each of them.
bool SameText(const PMString& a, const PMString& b) {
  const std::u16string& x = a.GetUTF16();
  const std::u16string& y = b.GetUTF16();
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(char16_t)) == 0;
}

// The text control itself neither redraws nor notifies when it is given the
// text it holds (a reused row often shows the same), so the text is handed
// over without being read back first.
void SetText(ITextControlData* data, const PMString& text) {
  if (!data) return;
  if (!text.GetTranslatable()) {
    data->SetString(text, kTrue, kTrue);
    return;
  }
  PMString shown(text);
  shown.SetTranslatable(kFalse);
  data->SetString(shown, kTrue, kTrue);
}

void SetFile(ISysFileData* file, const std::string& path) {
  if (file && file->GetSysFile().GetPath() != path) file->Set(IDFile(path));
}

void SetLeft(IControlView* view, int32 left) {
  if (!view) return;
  const PMRect frame = view->GetFrame();
  if (frame.Left() == PMReal(left)) return;
  view->SetFrame(PMRect(left, frame.Top(), left + frame.Width(), frame.Bottom()), kTrue);
}

void SetWidth(IControlView* view, int32 width) {
  if (!view) return;
  const PMRect frame = view->GetFrame();
  if (frame.Width() == PMReal(width)) return;
  view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + width, frame.Bottom()), kTrue);
}

void ShowIf(IControlView* view, bool show) {
  if (view && (view->IsVisible() != kFalse) != show) view->Show(show ? kTrue : kFalse);
}

class QZUIJobsPaletteTreeViewWidgetManager : public CTreeViewWidgetMgr {
 public:
  explicit QZUIJobsPaletteTreeViewWidgetManager(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 1) {}

  void RegisterStyles() override { RegisterStyleWidget(0, kQZUIJobNodeWidgetRsrcID, kQZUIPluginID); }

  // The host indents nothing: the row indents its own contents.
  PMReal GetIndentForNode(const NodeID&) const override { return 0; }

  int32 GetNodeWidgetWidth(const NodeID&) const override {
    double width = GetColumnHeaderWidth();
    double scrolled = 0;
    InterfacePtr<IJobsPanelController> panel(QueryPanel<IJobsPanelController>(IID_IJOBSPANELCONTROLLER));
    if (IControlView* content = panel ? panel->GetWidgetControlView(kTreeContentPanelWidgetID) : nullptr)
      scrolled = content->GetFrame().Left().GetValue();
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    if (tree && scrolled < -kTolerance) {
      const PMRect frame = tree->GetFrame();
      const double right = frame.Right().GetValue();
      const double left = frame.Left().GetValue();
      // Scrolled to the right with the view reaching past the columns: the
      // row fills the visible width.
      if (right >= width + scrolled - kTolerance) width = right - left - scrolled;
    }
    return static_cast<int32>(width);
  }

  bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* row, int32) const override {
    const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node);
    if (!node.IsValid() || !job || !row) return kTrue;
    // The panel's interfaces, looked up once for the whole row.
    const Panel panel = PanelAbove();
    // Whether the job has child jobs, when its record was at hand.
    int subJobs = -1;
    try {
      SetTreeViewData(*job, row, panel, subJobs);
    } catch (const std::exception& failure) {
      QZUIUtils::HandleException(failure);
    }
    ShowOrHideExpanderWidget(*job, row, panel, subJobs);
    ApplyWidgetIndent(node, row);
    ShareRoomLater();
    return kTrue;
  }

 private:
  struct Panel {
    InterfacePtr<IQZJobsController> controller;  // the panel's own; nullptr without
    InterfacePtr<IQZJobsModel> model;
    InterfacePtr<IQZJobGridColumnInfo> columns;
    // The count of the columns' changes, on the same boss; nullptr when that
    // boss keeps none.
    InterfacePtr<IQZJobGridLayoutVersion> layout;
    InterfacePtr<IColumnHeaderData> header;  // the panel's column header; nullptr without
  };

  // The panel's interfaces, each with a reference of its own. They are looked
  // up once for as long as the widget tree keeps its shape: while no widget
  // was given a parent, lost one or went, the panel above the tree is the
  // same one, and alive, as it holds the tree (a tree fills thousands of rows
  // between two such changes). Kept borrowed, and held only per row.
  Panel PanelAbove() const {
    const uint64 version = HostWidgets::GetWidgetTreeVersion();
    if (!fPanelFound || fPanelVersion != version) {
      InterfacePtr<IQZJobsController> controller(QueryPanel<IQZJobsController>(IID_IQZJOBSCONTROLLER));
      InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
      InterfacePtr<IQZJobGridColumnInfo> columns(QueryPanel<IQZJobGridColumnInfo>(IID_IQZJOBGRIDCOLUMNINFO));
      fPanelController = controller.get();
      fPanelModel = model.get();
      fPanelColumns = columns.get();
      InterfacePtr<IQZJobGridLayoutVersion> layout(columns.get(), IID_IQZJOBGRIDLAYOUTVERSION);
      fPanelLayout = layout.get();
      InterfacePtr<IJobsPanelController> jobsPanel(QueryPanel<IJobsPanelController>(IID_IJOBSPANELCONTROLLER));
      IControlView* header = jobsPanel ? jobsPanel->GetWidgetControlView(kQZUIColumnHeaderWidgetID) : nullptr;
      fPanelHeader = InterfacePtr<IColumnHeaderData>(header, IID_ICOLUMNHEADERDATA).get();
      fPanelVersion = version;
      fPanelFound = true;
    }
    Panel panel;
    panel.controller = Held(fPanelController);
    panel.model = Held(fPanelModel);
    panel.columns = Held(fPanelColumns);
    panel.layout = Held(fPanelLayout);
    panel.header = Held(fPanelHeader);
    return panel;
  }
  template <class T>
  static InterfacePtr<T> Held(T* borrowed) {
    if (borrowed) borrowed->AddRef();
    return InterfacePtr<T>(borrowed);
  }

  // The interface on the nearest widget above the tree that carries it (the
  // jobs panel), with one reference; nullptr when none does.
  template <class T>
  InterfacePtr<T> QueryPanel(PMIID iid) const {
    return InterfacePtr<T>(static_cast<T*>(HostWidgets::QueryParentFor(this, iid)));
  }
  InterfacePtr<IQZJobGridColumnInfo> QueryColumnInfo() const {
    InterfacePtr<IQZJobGridColumnInfo> info(QueryPanel<IQZJobGridColumnInfo>(IID_IQZJOBGRIDCOLUMNINFO));
    return info ? info : QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZJOBGRIDCOLUMNINFO);
  }
  // A reference the CJobsUIUtils row calls take over and release.
  static IQZJobsController* Lend(const InterfacePtr<IQZJobsController>& controller) {
    if (controller) controller->AddRef();
    return controller.get();
  }

  // Each visible column and its width and 8, less 4; -4 without columns.
  // The widths are the header's as it shows them (the last column with the
  // room it was given), as the cells take them.
  int32 GetColumnHeaderWidth() const {
    InterfacePtr<IQZJobGridColumnInfo> info(QueryColumnInfo());
    std::vector<int32> widths;
    const int32 count = info ? info->GetColumnCount() : 0;
    for (int32 i = 0; i < count; ++i)
      if (info->IsColumnVisible(static_cast<uint32>(i))) widths.push_back(info->GetColumnWidth(static_cast<uint32>(i)));
    const std::vector<int32> shown = HeaderWidths(PanelAbove(), widths.size());
    if (!shown.empty()) widths = shown;
    int32 total = 0;
    for (int32 width : widths) total += width + 8;
    return total - 4;
  }

  // The column header's widths as it shows them, when it shows one column
  // per visible column (`count`); empty otherwise (no header, or one not yet
  // rebuilt for the columns). The header gives its last column the room it
  // has beyond the stored widths, which are a person's choice and never
  // hold that room: the rows follow what the header shows, not what is
  // stored, so that each cell stands under its title and a value cut
  // short in a narrow last column reads whole where the header has room.
  static std::vector<int32> HeaderWidths(const Panel& panel, size_t count) {
    const IColumnHeaderData* header = panel.header.get();
    if (!header || count == 0 || header->GetColumnCount() != static_cast<int32>(count)) return {};
    return header->GetColumnWidths();
  }

  // The visible columns, their keys translated and matched to the standard
  // columns once for as long as the layout holds: rows are filled far more
  // often than columns change.
  const std::vector<Column>& VisibleColumns(IQZJobGridColumnInfo& info, const IQZJobGridLayoutVersion* layout) const {
    if (!fKeys) fKeys = std::make_unique<QZJobRowCells::ColumnKeys>();
    // A grid that counts its changes says in one call that nothing changed;
    // its versions are unique across grids, so another panel's grid never
    // passes for this one.
    const uint64 version = layout ? layout->GetLayoutVersion() : 0;
    if (version != 0 && version == fColumnsVersion) return fColumns;
    fColumnsVersion = version;
    // Every row asks: the layout is compared in place with the one kept, and
    // read whole only when it differs.
    const int32 count = info.GetColumnCount();
    size_t visible = 0;
    bool same = fKeys && !fColumns.empty();
    for (int32 i = 0; same && i < count; ++i) {
      const uint32 index = static_cast<uint32>(i);
      if (!info.IsColumnVisible(index)) continue;
      same = visible < fColumns.size();
      if (!same) break;
      const Column& kept = fColumns[visible++];
      same = kept.resourceID == info.GetColumnResourceID(index) && kept.width == info.GetColumnWidth(index) &&
             kept.custom == (info.IsCustomMetaDataColumn(index) != kFalse) && SameText(kept.rawID, info.GetColumnID(index));
    }
    if (same && visible == fColumns.size()) return fColumns;
    std::vector<Column> raw;
    for (int32 i = 0; i < count; ++i) {
      const uint32 index = static_cast<uint32>(i);
      if (!info.IsColumnVisible(index)) continue;
      Column column;
      column.rawID = info.GetColumnID(index);
      column.custom = info.IsCustomMetaDataColumn(index) != kFalse;
      column.resourceID = info.GetColumnResourceID(index);
      column.width = info.GetColumnWidth(index);
      raw.push_back(column);
    }
    PMString nameKey("0x1a4f00kQZMColumnHeaderNameKey");
    nameKey.Translate();
    for (Column& column : raw) {
      column.key = column.rawID;
      if (column.custom) column.key.SetTranslatable(kFalse);
      else column.key.Translate();
      column.isName = column.key == nameKey;
      // A custom field whose ID equals a translated standard header is filled
      // as that standard column.
      column.kind = fKeys->Find(column.key);
    }
    fColumns = std::move(raw);
    return fColumns;
  }

  void SetTreeViewData(const QZJobsTONodeID& job, IPanelControlData* row, const Panel& panel, int& subJobs) const {
    SetText(Parts(row).idText, job.GetJobID(kFalse));
    const PMString jobID = job.GetJobID(kTrue);
    // The row's jobs controller: the panel's, else the workspace's.
    InterfacePtr<IQZJobsController> controller(
        panel.controller ? panel.controller : QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    // One record for the whole row; without one every cell is empty.
    // The panel's own model is read in place, and everything the row takes
    // from the record is read before any widget of the row is touched: a
    // widget's observers might change the model's lists, and the record with
    // them. Any other controller gives a copy of its record, as it always did.
    const bool ownModel = panel.model && controller && controller.get() == panel.controller.get();
    std::unique_ptr<CQZJobTO> copied;
    const CQZJobTO* record = nullptr;
    if (ownModel) {
      record = panel.model->PeekJob(jobID);
      // As a copy of an empty record counts as no record.
      if (record && record->GetJobID().IsEmpty()) record = nullptr;
    } else {
      copied.reset(CJobsUIUtils::FetchJobDetails(jobID, controller.get()));
      record = copied.get();
    }
    const std::vector<Column>* columns = nullptr;
    std::vector<PMString> values;
    if (Parts(row).cells && panel.columns) {
      columns = &VisibleColumns(*panel.columns, panel.layout.get());
      values.reserve(columns->size());
      // The profile's answers, asked once for all the row's cells.
      const QZJobRowCells::RowRecord answers(record);
      for (const Column& column : *columns) values.push_back(fKeys->Value(column.kind, column.key, answers));
    }
    // The icon and the check-out state: the panel's controller only passes
    // them on to its model, which answers the state from the record at hand.
    PMString icon;
    int32 state = 0;
    if (ownModel) {
      icon = panel.model->GetJobIcon(jobID);
      state = record ? record->GetJobCheckedoutState(0, UIDRef())
                     : panel.model->GetJobCheckedoutState(jobID, 0, UIDRef());
      if (record) subJobs = record->HasSubJobs() ? 1 : 0;
    } else {
      icon = CJobsUIUtils::GetJobIcon(jobID, Lend(controller));
      state = CJobsUIUtils::GetJobCheckedoutState(jobID, Lend(controller));
    }
    record = nullptr;
    if (columns) AddNodeWidgets(*columns, values, row, HeaderWidths(panel, columns->size()));
    SetIcon(row, icon);
    SetCheckoutState(row, state);
  }

  // The row's cells for these columns, showing these values (one a column).
  // `widths` holds the header's widths of the columns, or nothing.
  void AddNodeWidgets(const std::vector<Column>& columns, const std::vector<PMString>& values,
                      IPanelControlData* row, std::vector<int32> widths) const {
    IControlView* cellsView = Parts(row).cellsView;
    IPanelControlData* cells = Parts(row).cells;
    if (!cells) return;
    // Each cell as wide as its column shows in the header.
    if (widths.empty())
      for (const Column& column : columns) widths.push_back(column.width);

    BuiltRow& built = fBuilt[cellsView];
    // The cells stay while the layout they were built for holds and the
    // panel still holds exactly them.
    bool rebuild = built.cells.size() != columns.size() || cells->Length() != static_cast<int32>(columns.size());
    for (size_t i = 0; !rebuild && i < columns.size(); ++i) {
      const BuiltCell& kept = built.cells[i];
      rebuild = kept.resourceID != columns[i].resourceID || kept.width != widths[i] ||
                kept.isName != columns[i].isName || kept.cell != cells->GetWidget(static_cast<int32>(i));
    }
    if (rebuild) {
      built.cells.clear();
      cells->AddRef();
      InterfacePtr<IPanelControlData> panel(cells);
      CJobsPanelUtils::ClearPanelWidgets(panel);
    }
    int32 x = 0;
    int32 total = 0;
    size_t made = 0;
    for (size_t at = 0; at < columns.size(); ++at) {
      const Column& column = columns[at];
      const int32 width = widths[at];
      if (rebuild) {
        InterfacePtr<IControlView> fresh(HostWidgets::CreateViewFromResource(kQZUIPluginID, column.resourceID));
        InterfacePtr<IPanelControlData> freshPanel(fresh.get(), IID_IPANELCONTROLDATA);
        // A cell that cannot be made is left out; the next columns still get theirs.
        if (!fresh || !freshPanel) continue;
        fresh->SetFrame(PMRect(x, 0, x + width + 4, kQZUIRowHeight), kFalse);
        // The cell's text spans the cell, whatever width the column has now.
        const WidgetID textID = column.isName ? kQZUIJobNodeNameTextWidgetID : kQZUIJobNodeCellTextWidgetID;
        IControlView* text = freshPanel->FindWidget(textID, kWholeRow);
        if (text) {
          const PMRect frame = text->GetFrame();
          const double right = std::max(frame.Left().GetValue() + 1, static_cast<double>(width + 2));
          text->SetFrame(PMRect(frame.Left(), frame.Top(), right, frame.Bottom()), kFalse);
        }
        fresh->Show(kTrue);
        cells->AddWidget(fresh.get(), -1, kTrue);
        BuiltCell part;
        part.cell = fresh.get();
        part.resourceID = column.resourceID;
        part.width = width;
        part.isName = column.isName;
        part.hasText = text != nullptr;
        part.text = InterfacePtr<ITextControlData>(text, IID_ITEXTCONTROLDATA).get();
        part.icon = text ? nullptr : freshPanel->FindWidget(kQZUICellStatusIconWidgetID, kWholeRow);
        part.iconFile = InterfacePtr<ISysFileData>(part.icon, IID_ISYSFILEDATA).get();
        built.cells.push_back(part);
      }
      FillCell(built.cells[made], values[at]);
      ++made;
      total += width + 8;
      x += width + 8;
    }
    // A row with a cell missing is built again when next filled.
    if (made != columns.size()) built.cells.clear();
    ResizeNodeWidgets(row, total - 4);
  }

  // What a row's cells panel was last built for, and the parts of each cell
  // found when it was made: a reused row is filled again without searching
  // its cells. The pointers are borrowed from widgets the cells panel owns,
  // and are used only while the panel still holds those very cells.
  struct BuiltCell {
    IControlView* cell = nullptr;
    int32 resourceID = 0;
    int32 width = 0;
    bool isName = false;
    bool hasText = false;               // a text cell, even one whose text takes no data
    ITextControlData* text = nullptr;   // the cell's text, when it has one
    IControlView* icon = nullptr;       // the state icon of a cell without text
    ISysFileData* iconFile = nullptr;   // and the file it shows
  };
  struct BuiltRow {
    std::vector<BuiltCell> cells;
  };

  void FillCell(const BuiltCell& part, const PMString& value) const {
    if (part.hasText) {
      SetText(part.text, value);
      return;
    }
    if (!part.icon) return;
    const int32 iconID = QZJobRowCells::GetIconID(value);
    SetFile(part.iconFile, iconID != 0 ? HostWidgets::FindIconResource(kQZUIPluginID, iconID) : std::string());
    ShowIf(part.icon, iconID != 0);
  }

  void ResizeNodeWidgets(IPanelControlData* row, int32 width) const {
    const RowParts& parts = Parts(row);
    SetWidth(parts.rowView, width);
    SetWidth(parts.cellsView, width);
    SetWidth(parts.rowWidget, width);
  }

  void SetIcon(IPanelControlData* row, const PMString& path) const {
    SetFile(Parts(row).iconFile, path.GetUTF8String());
  }

  void SetCheckoutState(IPanelControlData* row, int32 state) const {
    const QZJobRowCells::CheckoutIcons icons = QZJobRowCells::IconsForState(state);
    const RowParts& parts = Parts(row);
    ShowIf(parts.byMe, icons.byMe);
    ShowIf(parts.byOther, icons.byOther);
  }

  // subJobs: 1 or 0 as the panel model's record answered, -1 to ask the model.
  void ShowOrHideExpanderWidget(const QZJobsTONodeID& job, IPanelControlData* row, const Panel& panel,
                                int subJobs) const {
    IControlView* expander = Parts(row).expander;
    if (!panel.controller || !panel.model || !expander) return;
    if (subJobs >= 0) {
      ShowIf(expander, subJobs == 1);
      return;
    }
    InterfacePtr<IQZJobsModel> model(panel.model);
    ShowIf(expander, job.HasSubJobs(model) != kFalse);
  }

  // The name text, the expander and the job icon move right by the indent,
  // from the name cell's left edge; nothing moves without a name text.
  void ApplyWidgetIndent(const NodeID& node, IPanelControlData* row) const {
    const RowParts& parts = Parts(row);
    IControlView* nameCell = parts.nameCell;
    IControlView* nameText = parts.nameText;
    if (!nameText) return;
    const int32 indent = QZJobRowCells::GetNodeIndent(node);
    const int32 origin = static_cast<int32>(nameCell->GetFrame().Left().GetValue());
    const PMRect text = nameText->GetFrame();
    if (text.Left() != PMReal(kQZUINameTextLeft + indent))
      nameText->SetFrame(PMRect(kQZUINameTextLeft + indent, text.Top(), text.Right(), text.Bottom()), kTrue);
    SetLeft(parts.expander, origin + indent);
    SetLeft(parts.icon, origin + indent + kQZUIJobIconOffset);
  }

  // The widgets of a row that every fill sets, found once for as long as the
  // widget tree keeps its shape and IDs (the count below changes when any
  // widget gets or loses a parent, goes, or takes another ID): until then a
  // search would find the very same widgets, and they are alive. Borrowed.
  struct RowParts {
    bool found = false;
    uint64 version = 0;
    IControlView* rowView = nullptr;
    ITextControlData* idText = nullptr;
    IControlView* cellsView = nullptr;
    IPanelControlData* cells = nullptr;
    IControlView* rowWidget = nullptr;
    IControlView* icon = nullptr;
    ISysFileData* iconFile = nullptr;
    IControlView* byMe = nullptr;
    IControlView* byOther = nullptr;
    IControlView* expander = nullptr;
    // The first cell holding a name text, and that text.
    IControlView* nameCell = nullptr;
    IControlView* nameText = nullptr;
  };
  // Asked again wherever the row is used: a fill that rebuilds the cells
  // changes the tree, and what comes after it finds the new cells.
  const RowParts& Parts(IPanelControlData* row) const {
    const uint64 version = HostWidgets::GetWidgetTreeVersion();
    RowParts& parts = fRows[row];
    if (parts.found && parts.version == version) return parts;
    parts = RowParts();
    parts.rowView = InterfacePtr<IControlView>(row, IID_ICONTROLVIEW).get();
    parts.idText = InterfacePtr<ITextControlData>(row->FindWidget(kQZUIJobRowIDWidgetID, kWholeRow),
                                                  IID_ITEXTCONTROLDATA).get();
    parts.cellsView = row->FindWidget(kQZUIJobNodeColumnsWidgetID, kWholeRow);
    parts.cells = InterfacePtr<IPanelControlData>(parts.cellsView, IID_IPANELCONTROLDATA).get();
    parts.rowWidget = row->FindWidget(kQZUIJobNodeRowWidgetID, kWholeRow);
    parts.icon = row->FindWidget(kQZUIJobNodeIconWidgetID, kWholeRow);
    parts.iconFile = InterfacePtr<ISysFileData>(parts.icon, IID_ISYSFILEDATA).get();
    parts.byMe = row->FindWidget(kQZUIJobNodeCheckedOutByMeWidgetID, kWholeRow);
    parts.byOther = row->FindWidget(kQZUIJobNodeCheckedOutByOtherWidgetID, kWholeRow);
    parts.expander = row->FindWidget(kTreeNodeExpanderWidgetID, kWholeRow);
    for (int32 i = 0; parts.cells && i < parts.cells->Length() && !parts.nameText; ++i) {
      InterfacePtr<IPanelControlData> cellParts(parts.cells->GetWidget(i), IID_IPANELCONTROLDATA);
      parts.nameText = cellParts ? cellParts->FindWidget(kQZUIJobNodeNameTextWidgetID, kWholeRow) : nullptr;
      if (parts.nameText) parts.nameCell = parts.cells->GetWidget(i);
    }
    // Found after the searches: a search leaves the tree as it was.
    parts.version = version;
    parts.found = true;
    return parts;
  }

  // Once the rows filled in this turn of the main loop are done, the header
  // shares its free room again, for the values they now show: a value cut
  // short gets room where the header has it (and the rows in view follow).
  // One share for a whole page of rows; none after the manager went.
  void ShareRoomLater() const {
    if (fSharePosted) return;
    fSharePosted = true;
    HostMainLoop::PostTask([alive = std::weak_ptr<const QZUIJobsPaletteTreeViewWidgetManager*>(fAlive)] {
      const auto manager = alive.lock();
      if (!manager) return;
      (*manager)->fSharePosted = false;
      InterfacePtr<IJobsPanelController> panel((*manager)->QueryPanel<IJobsPanelController>(IID_IJOBSPANELCONTROLLER));
      if (panel) QZUIPanelHeader::ShareFreeWidth(panel.get());
    });
  }
  mutable bool fSharePosted = false;
  std::shared_ptr<const QZUIJobsPaletteTreeViewWidgetManager*> fAlive =
      std::make_shared<const QZUIJobsPaletteTreeViewWidgetManager*>(this);

  // Each row's cells panel and the cells it was last built with; a row whose
  // layout still holds keeps its cells.
  mutable std::map<const IControlView*, BuiltRow> fBuilt;
  mutable std::map<const IPanelControlData*, RowParts> fRows;
  // The standard columns' keys, translated once, and the visible columns as
  // last read from the column info.
  mutable std::unique_ptr<QZJobRowCells::ColumnKeys> fKeys;
  mutable std::vector<Column> fColumns;
  // The layout version fColumns was read at; 0 when it was read from a grid
  // that keeps no version.
  mutable uint64 fColumnsVersion = 0;
  // The panel's interfaces as PanelAbove last found them, borrowed, and the
  // widget tree's version they were found at.
  mutable bool fPanelFound = false;
  mutable uint64 fPanelVersion = 0;
  mutable IQZJobsController* fPanelController = nullptr;
  mutable IQZJobsModel* fPanelModel = nullptr;
  mutable IQZJobGridColumnInfo* fPanelColumns = nullptr;
  mutable IQZJobGridLayoutVersion* fPanelLayout = nullptr;
  mutable IColumnHeaderData* fPanelHeader = nullptr;
};

}  // namespace

CREATE_PMINTERFACE(QZUIJobsPaletteTreeViewWidgetManager, kJobsTVWidgetMgrImpl)
