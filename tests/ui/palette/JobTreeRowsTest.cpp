// The rows of a jobs panel's tree as the host shows them: made from the row
// resource by the tree's widget manager, one cell per visible column placed
// by the column widths, the values of the row's job, the check-out icons by
// state, the expander for jobs with child jobs, and the indent by depth;
// rows reused for other nodes as the tree scrolls. Over a real panel (its
// own jobs model, jobs controller and column info) on a stand-in server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CTreeViewWidgetMgr.h"
#include "DVControlView.h"
#include "HostLayoutView.h"
#include "HostSaveCommands.h"
#include "PNGArt.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "JobRoutes.h"
#include "QZJobsTONodeID.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"
#include "../../host/SilentBackend.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_tree_rows_test {

namespace {

std::string Text(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString().GetUTF8String() : "(no text)";
}

IControlView* Part(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(widgetID, 9999) : nullptr;
}

int32 Left(IControlView* view) { return static_cast<int32>(view->GetFrame().Left().GetValue()); }
int32 Width(IControlView* view) { return static_cast<int32>(view->GetFrame().Width().GetValue()); }

std::string WithNotes(const std::string& id, int count) {
  std::string job = qztest::JobXml(id, "", "S-draft");
  std::string notes = "<noteList>";
  for (int i = 0; i < count; ++i) notes += "<NoteTO><name>note</name><uniqueIdentifier>N" + std::to_string(i) + "</uniqueIdentifier></NoteTO>";
  job.insert(job.rfind("</modelObjectTO>"), notes + "</noteList>");
  return job;
}

// The panel lists 101 (checked out by the user, with children on the
// server), 102 (checked out by someone else), 103, and 104 and 105 with one
// and two notes.
class TreeRowsPanelTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
    model_ = InterfacePtr<IQZJobsModel>(panel_.get(), IID_IQZJOBSMODEL);
    columns_ = InterfacePtr<IQZJobGridColumnInfo>(panel_.get(), IID_IQZJOBGRIDCOLUMNINFO);
    ASSERT_TRUE(controller_ && model_ && columns_);
    prefs_->SetUserID("U-me");
    const std::string me = "U-me";
    std::string parent = qztest::JobXml("101", me, "S-draft");
    parent.insert(parent.rfind("</modelObjectTO>"), "<details><hasSubJobs>true</hasSubJobs></details>");
    model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + parent +
                            qztest::JobXml("102", me + "7", "S-review") + qztest::JobXml("103", "", "S-done") +
                            WithNotes("104", 1) + WithNotes("105", 2) +
                            "</resultList></ServerResponse>"));
    tree_ = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    ASSERT_TRUE(tree_);
    rows_ = InterfacePtr<ITreeViewMgr>(tree_, IID_ITREEVIEWMGR);
    manager_ = InterfacePtr<ITreeViewWidgetMgr>(tree_, IID_ITREEVIEWWIDGETMGR);
    ASSERT_TRUE(rows_ && manager_);
    rows_->ChangeRoot();
  }

  // Only these columns visible, with these widths.
  void ShowColumns(const std::vector<std::pair<const char*, int32>>& shown) {
    for (int32 i = 0; i < columns_->GetColumnCount(); ++i)
      if (columns_->IsColumnVisible(i) && !columns_->IsColumnRequired(i)) columns_->ToggleColumnVisibility(i, PMString());
    K2Vector<int32> widths;
    for (const auto& [key, width] : shown) {
      PMString name(key);
      name.Translate();
      const int32 index = columns_->GetColumnIndex(name);
      ASSERT_GE(index, 0) << key;
      if (!columns_->IsColumnVisible(index)) columns_->ToggleColumnVisibility(index, PMString());
      widths.push_back(width);
    }
    columns_->SetHeaderColumnsWidth(widths);
  }

  IControlView* RowOf(const char* path) { return rows_->GetWidgetForNode(QZJobsTONodeID::Create(PMString(path))); }
  std::vector<IControlView*> Cells(IControlView* row) {
    InterfacePtr<IPanelControlData> cells(Part(row, kQZUIJobNodeColumnsWidgetID), IID_IPANELCONTROLDATA);
    std::vector<IControlView*> out;
    for (int32 i = 0; cells && i < cells->Length(); ++i) out.push_back(cells->GetWidget(i));
    return out;
  }

  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobGridColumnInfo> columns_;
  IControlView* tree_ = nullptr;
  InterfacePtr<ITreeViewMgr> rows_;
  InterfacePtr<ITreeViewWidgetMgr> manager_;
};

// A job's row redrawn by the job's ID alone: the panel finds the row the job
// is listed in and asks the window for that row again, and for nothing else;
// a job the panel does not list asks for nothing.
TEST_F(TreeRowsPanelTest, AJobsRowIsRedrawnByItsJobID) {
  struct Redraws : qztest::SilentBackend {
    std::vector<IControlView*> asked;
    void WidgetChanged(IControlView* view, WidgetAspect aspect) override {
      if (aspect == WidgetAspect::kValue) asked.push_back(view);
    }
  } window;
  HostUIBackend* const before = HostUI::GetBackend();
  HostUI::SetBackend(&window);
  const struct {
    const char* jobID;
    const char* row;  // its node path; "" for none
  } cases[] = {{"101", "101"}, {"103", "103"}, {"105", "105"}, {"999", ""}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("job \"") + c.jobID + "\"");
    IControlView* const row = *c.row ? RowOf(c.row) : nullptr;
    if (*c.row) {
      ASSERT_TRUE(row) << "the panel lists it";
    }
    window.asked.clear();
    controller_->InvalidateJobNode(PMString(c.jobID));
    EXPECT_EQ(window.asked, row ? std::vector<IControlView*>{row} : std::vector<IControlView*>{});
  }
  HostUI::SetBackend(before);
}

TEST_F(TreeRowsPanelTest, CellsSitByColumnWidthAndShowTheJobsValues) {
  ShowColumns({{"0x1a4f00kQZMColumnHeaderCheckoutStateKey", 20},
               {"0x1a4f00kQZMColumnHeaderNameKey", 200},
               {"0x1a4f00kQZMColumnHeaderStatusKey", 100}});
  rows_->ChangeRoot();
  IControlView* row = RowOf("102");
  ASSERT_TRUE(row);
  EXPECT_EQ(Text(Part(row, kQZUIJobRowIDWidgetID)), "102");
  const std::vector<IControlView*> cells = Cells(row);
  ASSERT_EQ(cells.size(), 3u);
  const int32 lefts[] = {0, 28, 236};
  const int32 widths[] = {24, 204, 104};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(Left(cells[i]), lefts[i]) << i;
    EXPECT_EQ(Width(cells[i]), widths[i]) << i;
  }
  EXPECT_EQ(Width(row), 340);
  EXPECT_EQ(manager_->GetNodeWidgetWidth(QZJobsTONodeID::Create(PMString("102"))), 340);
  EXPECT_EQ(Text(Part(cells[1], kQZUIJobNodeNameTextWidgetID)), "Job 102");
  EXPECT_EQ(Text(Part(cells[2], kQZUIJobNodeCellTextWidgetID)), "S-review");
  EXPECT_FALSE(Part(cells[0], kQZUICellStatusIconWidgetID)->IsVisible()) << "the check-out column shows no state icon";

  // The same row widget, reused for another job, shows that job.
  ASSERT_TRUE(manager_->ApplyDataToWidget(QZJobsTONodeID::Create(PMString("103")),
                                          InterfacePtr<IPanelControlData>(row, IID_IPANELCONTROLDATA).get(), 0));
  EXPECT_EQ(Text(Part(Cells(row)[1], kQZUIJobNodeNameTextWidgetID)), "Job 103");
  EXPECT_EQ(Text(Part(Cells(row)[2], kQZUIJobNodeCellTextWidgetID)), "S-done");

  // A wider column moves the cells after it at the next fill.
  ShowColumns({{"0x1a4f00kQZMColumnHeaderCheckoutStateKey", 20},
               {"0x1a4f00kQZMColumnHeaderNameKey", 120},
               {"0x1a4f00kQZMColumnHeaderStatusKey", 100}});
  rows_->ChangeRoot();
  row = RowOf("102");
  ASSERT_EQ(Cells(row).size(), 3u);
  EXPECT_EQ(Left(Cells(row)[2]), 156);
  EXPECT_EQ(Width(row), 260);
}

// Two columns with the same cell and the same width trade places: the row
// that shows them again has their values in the new order (a row keeps its
// cells while the layout holds, so the layout must tell the two apart).
TEST_F(TreeRowsPanelTest, ColumnsOfOneKindAndWidthThatTradePlacesShowTheirNewValues) {
  const char* const statusKey = "0x1a4f00kQZMColumnHeaderStatusKey";
  const char* const checkedOutKey = "0x1a4f00kQZMColumnHeaderCheckedOutByKey";
  ShowColumns({{statusKey, 100}, {checkedOutKey, 100}});
  auto index = [this](const char* key) {
    PMString name(key);
    name.Translate();
    return columns_->GetColumnIndex(name);
  };
  auto visiblePosition = [this](int32 column) {
    int32 position = 0;
    for (int32 i = 0; i < column; ++i) position += columns_->IsColumnVisible(i) ? 1 : 0;
    return position;
  };
  // Required columns stay shown too: the two get one width among them.
  K2Vector<int32> widths;
  columns_->GetHeaderColumnsWidth(widths);
  for (const char* key : {statusKey, checkedOutKey}) {
    const size_t at = static_cast<size_t>(visiblePosition(index(key)));
    ASSERT_LT(at, widths.size());
    widths[at] = 100;
  }
  columns_->SetHeaderColumnsWidth(widths);
  ASSERT_EQ(columns_->GetColumnResourceID(index(statusKey)), columns_->GetColumnResourceID(index(checkedOutKey)));
  ASSERT_EQ(columns_->GetColumnWidth(index(statusKey)), columns_->GetColumnWidth(index(checkedOutKey)));
  auto cellTexts = [this](IControlView* row) {
    std::vector<std::string> texts;
    for (IControlView* cell : Cells(row)) {
      IControlView* text = Part(cell, kQZUIJobNodeCellTextWidgetID);
      texts.push_back(text ? Text(text) : Text(Part(cell, kQZUIJobNodeNameTextWidgetID)));
    }
    return texts;
  };
  rows_->ChangeRoot();
  IControlView* row = RowOf("102");
  ASSERT_TRUE(row);
  const int32 status = visiblePosition(index(statusKey));
  const int32 checkedOut = visiblePosition(index(checkedOutKey));
  const std::vector<std::string> before = cellTexts(row);
  ASSERT_LT(static_cast<size_t>(std::max(status, checkedOut)), before.size());
  ASSERT_EQ(before[static_cast<size_t>(status)], "S-review");
  ASSERT_NE(before[static_cast<size_t>(checkedOut)], before[static_cast<size_t>(status)]);

  columns_->MoveColumn(static_cast<uint32>(checkedOut), static_cast<uint32>(status));
  ASSERT_NE(visiblePosition(index(statusKey)), status) << "the columns did not move";
  rows_->ChangeRoot();
  row = RowOf("102");
  ASSERT_TRUE(row);
  const std::vector<std::string> after = cellTexts(row);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[static_cast<size_t>(visiblePosition(index(statusKey)))], "S-review");
  EXPECT_EQ(after[static_cast<size_t>(visiblePosition(index(checkedOutKey)))], before[static_cast<size_t>(checkedOut)]);
}

// A tree moved into another panel fills its rows from that panel: its
// columns and its jobs, not those of the panel it stood in before.
TEST_F(TreeRowsPanelTest, ATreeMovedIntoAnotherPanelFillsRowsFromThatPanel) {
  ShowColumns({{"0x1a4f00kQZMColumnHeaderNameKey", 200}, {"0x1a4f00kQZMColumnHeaderStatusKey", 100}});
  rows_->ChangeRoot();
  IControlView* row = RowOf("102");
  ASSERT_TRUE(row);
  InterfacePtr<IPanelControlData> rowPanel(row, IID_IPANELCONTROLDATA);
  auto name = [this](IControlView* shown) {
    for (IControlView* cell : Cells(shown))
      if (IControlView* text = Part(cell, kQZUIJobNodeNameTextWidgetID)) return Text(text);
    return std::string("(no name cell)");
  };
  ASSERT_EQ(name(row), "Job 102");
  const size_t cellsHere = Cells(row).size();

  InterfacePtr<IControlView> other(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
  InterfacePtr<IQZJobsModel> otherModel(other.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IQZJobGridColumnInfo> otherColumns(other.get(), IID_IQZJOBGRIDCOLUMNINFO);
  InterfacePtr<IPanelControlData> otherWidgets(other.get(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(otherModel && otherColumns && otherWidgets);
  otherModel->Create(PMString("<ServerResponse><success>true</success><resultList>" +
                              qztest::JobXml("301", "", "S-draft") + "</resultList></ServerResponse>"));
  size_t cellsThere = 0;
  for (int32 i = 0; i < otherColumns->GetColumnCount(); ++i) cellsThere += otherColumns->IsColumnVisible(i) ? 1 : 0;
  ASSERT_NE(cellsThere, cellsHere) << "the two panels must show different columns";

  InterfacePtr<IControlView> tree(tree_, IID_ICONTROLVIEW);
  InterfacePtr<IPanelControlData> holder(HostWidgets::GetParentWidget(tree.get()), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(holder);
  holder->RemoveWidget(holder->GetIndex(tree.get()));
  otherWidgets->AddWidget(tree.get());
  ASSERT_TRUE(manager_->ApplyDataToWidget(QZJobsTONodeID::Create(PMString("301")), rowPanel.get(), 0));
  EXPECT_EQ(Cells(row).size(), cellsThere);
  EXPECT_EQ(name(row), "Job 301");
  otherWidgets->RemoveWidget(otherWidgets->GetIndex(tree.get()));
  holder->AddWidget(tree.get());
}

// A row filled again after any change to the columns shows the columns as
// they are now: their number, order, widths and kinds of cell, and the
// job's value in the status column wherever it went. A row keeps what it
// derived from the layout while the layout holds, so each change must be
// seen, whichever call made it.
TEST_F(TreeRowsPanelTest, RowsFollowEveryKindOfColumnChange) {
  const char* const statusKey = "0x1a4f00kQZMColumnHeaderStatusKey";
  ShowColumns({{"0x1a4f00kQZMColumnHeaderNameKey", 200}, {statusKey, 100}, {"0x1a4f00kQZMColumnHeaderAssigneeKey", 80}});
  auto index = [this](const char* key) {
    PMString name(key);
    name.Translate();
    return columns_->GetColumnIndex(name);
  };
  // What the columns say a row shows: per visible column its cell's width
  // and kind, and the status text at the status column's place.
  auto expected = [&] {
    std::vector<std::string> out;
    for (int32 i = 0; i < columns_->GetColumnCount(); ++i) {
      if (!columns_->IsColumnVisible(i)) continue;
      const int32 resource = columns_->GetColumnResourceID(i);
      const char* kind = resource == kQZUINameCellRsrcID ? "name" : resource == kQZUITextCellRsrcID ? "text" : "icon";
      std::string cell = std::to_string(columns_->GetColumnWidth(i) + 4) + " " + kind;
      if (i == index(statusKey) && resource == kQZUITextCellRsrcID) cell += " S-review";
      out.push_back(cell);
    }
    return out;
  };
  auto shown = [this](IControlView* row) {
    std::vector<std::string> out;
    for (IControlView* cell : Cells(row)) {
      std::string text = std::to_string(Width(cell));
      if (Part(cell, kQZUIJobNodeNameTextWidgetID)) text += " name";
      else if (IControlView* value = Part(cell, kQZUIJobNodeCellTextWidgetID)) {
        text += " text";
        if (Text(value) == "S-review") text += " S-review";
      } else if (Part(cell, kQZUICellStatusIconWidgetID)) text += " icon";
      out.push_back(text);
    }
    return out;
  };
  IControlView* row = RowOf("102");
  ASSERT_TRUE(row);
  InterfacePtr<IPanelControlData> rowPanel(row, IID_IPANELCONTROLDATA);
  const NodeID job = QZJobsTONodeID::Create(PMString("102"));

  struct Case {
    const char* change;
    std::function<void()> apply;
  } const cases[] = {
      {"widths", [&] {
         K2Vector<int32> widths;
         columns_->GetHeaderColumnsWidth(widths);
         for (int32& width : widths) width += 7;
         columns_->SetHeaderColumnsWidth(widths);
       }},
      {"a column hidden", [&] { columns_->ToggleColumnVisibility(index("0x1a4f00kQZMColumnHeaderAssigneeKey"), PMString()); }},
      {"a column shown", [&] { columns_->ToggleColumnVisibility(index("0x1a4f00kQZMColumnHeaderFileSizeKey"), PMString()); }},
      {"columns moved", [&] {
         int32 status = 0;
         for (int32 i = 0; i < index(statusKey); ++i) status += columns_->IsColumnVisible(i) ? 1 : 0;
         columns_->MoveColumn(static_cast<uint32>(status), static_cast<uint32>(status + 1));
       }},
      {"a cell resource", [&] { columns_->SetColumnResourceID(index(statusKey), kQZUIIconCellRsrcID); }},
      {"a cell resource back", [&] { columns_->SetColumnResourceID(index(statusKey), kQZUITextCellRsrcID); }},
      {"a column removed", [&] { columns_->RemoveColumn(index(statusKey)); }},
      {"a column added", [&] {
         columns_->AddColumn(PMString(statusKey), 90, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, 1, 0, kTrue, kFalse, kTrue, kFalse, nullptr);
       }},
      {"all columns again", [&] {
         columns_->ClearColumns();
         columns_->AddDefaultColumns();
       }},
  };
  for (const Case& c : cases) {
    // The row is filled under the layout before the change, then again.
    ASSERT_TRUE(manager_->ApplyDataToWidget(job, rowPanel.get(), 0)) << c.change;
    const std::vector<std::string> before = shown(row);
    c.apply();
    ASSERT_TRUE(manager_->ApplyDataToWidget(job, rowPanel.get(), 0)) << c.change;
    const std::vector<std::string> now = expected();
    ASSERT_NE(now, before) << c.change << ": the change shows nothing new";
    EXPECT_EQ(shown(row), now) << c.change;
  }
}

TEST_F(TreeRowsPanelTest, CheckoutIconsAndExpanderFollowTheJob) {
  struct Case {
    const char* job;
    bool byMe, byOther, expander;
  } const cases[] = {
      {"101", true, false, true},    // checked out by the user; has child jobs
      {"102", false, true, false},   // checked out by someone else
      {"103", false, false, false},  // not checked out
  };
  for (const Case& c : cases) {
    IControlView* row = RowOf(c.job);
    ASSERT_TRUE(row) << c.job;
    EXPECT_EQ(Part(row, kQZUIJobNodeCheckedOutByMeWidgetID)->IsVisible() != kFalse, c.byMe) << c.job;
    EXPECT_EQ(Part(row, kQZUIJobNodeCheckedOutByOtherWidgetID)->IsVisible() != kFalse, c.byOther) << c.job;
    EXPECT_EQ(Part(row, kTreeNodeExpanderWidgetID)->IsVisible() != kFalse, c.expander) << c.job;
  }
}

TEST_F(TreeRowsPanelTest, RowContentsIndentByDepth) {
  ShowColumns({{"0x1a4f00kQZMColumnHeaderCheckoutStateKey", 20}, {"0x1a4f00kQZMColumnHeaderNameKey", 200}});
  IControlView* row = RowOf("101");
  ASSERT_TRUE(row);
  InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
  struct Case {
    const char* path;
    int32 indent;
  } const cases[] = {{"C~2@B@A", 32}, {"B@A", 16}, {"A", 0}, {"C@B@A", 32}};
  // One row shows each node in turn, as a scrolled tree reuses it: the
  // indent is set each time, never added to the last one.
  for (const Case& c : cases) {
    manager_->ApplyDataToWidget(QZJobsTONodeID::Create(PMString(c.path)), parts.get(), 0);
    const int32 nameCell = Left(Cells(row)[1]);
    EXPECT_EQ(Left(Part(row, kQZUIJobNodeNameTextWidgetID)), kQZUINameTextLeft + c.indent) << c.path;
    EXPECT_EQ(Left(Part(row, kTreeNodeExpanderWidgetID)), nameCell + c.indent) << c.path;
    EXPECT_EQ(Left(Part(row, kQZUIJobNodeIconWidgetID)), nameCell + c.indent + 20) << c.path;
    EXPECT_EQ(Text(Part(row, kQZUIJobRowIDWidgetID)), c.path);
  }
  EXPECT_EQ(manager_->GetIndentForNode(QZJobsTONodeID::Create(PMString("C@B@A"))), PMReal(0))
      << "the row indents its own contents; the host moves nothing";
}

// A row filled, its cells rebuilt for wider columns, then filled again: the
// name text, the expander and the job icon are placed from the new name cell.
TEST_F(TreeRowsPanelTest, TheIndentFollowsTheNameCellOfRebuiltCells) {
  IControlView* row = RowOf("101");
  ASSERT_TRUE(row);
  InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
  for (int32 stateWidth : {20, 60, 120}) {
    ShowColumns({{"0x1a4f00kQZMColumnHeaderCheckoutStateKey", stateWidth}, {"0x1a4f00kQZMColumnHeaderNameKey", 200}});
    manager_->ApplyDataToWidget(QZJobsTONodeID::Create(PMString("C@B@A")), parts.get(), 0);
    const std::vector<IControlView*> cells = Cells(row);
    ASSERT_EQ(cells.size(), 2u);
    const int32 nameCell = Left(cells[1]);
    EXPECT_EQ(nameCell, stateWidth + 8);
    IControlView* nameText = Part(cells[1], kQZUIJobNodeNameTextWidgetID);
    ASSERT_TRUE(nameText);
    // Two levels down: two levels' indent.
    EXPECT_EQ(Left(nameText), kQZUINameTextLeft + 32) << stateWidth;
    EXPECT_EQ(Left(Part(row, kTreeNodeExpanderWidgetID)), nameCell + 32) << stateWidth;
    EXPECT_EQ(Left(Part(row, kQZUIJobNodeIconWidgetID)), nameCell + 32 + 20) << stateWidth;
  }
}

// Records the picture files drawn and where.
class IconRecorder : public IGraphicsPort {
 public:
  void gsave() override {}
  void grestore() override {}
  void translate(PMReal, PMReal) override {}
  void scale(PMReal, PMReal) override {}
  void setrgbcolor(PMReal, PMReal, PMReal) override {}
  void setopacity(PMReal) override {}
  void fillrect(const PMRect&) override {}
  void strokerect(const PMRect&, PMReal) override {}
  void drawtext(const PMRect&, const PMString&, PMReal) override {}
  bool16 drawimagefile(const std::string& path, const PMRect& at) override {
    drawn.push_back(path + " at " + std::to_string(static_cast<int>(at.Left().GetValue())) + "," +
                    std::to_string(static_cast<int>(at.Top().GetValue())));
    return kTrue;
  }
  std::vector<std::string> drawn;
};

// The row's job icon is a view that draws its icon file from its top-left
// corner; a file that cannot be read draws nothing in its place.
TEST_F(TreeRowsPanelTest, TheJobIconDrawsItsFileAndNothingForAFileItCannotRead) {
  IControlView* row = RowOf("101");
  ASSERT_TRUE(row);
  auto* icon = dynamic_cast<DVControlView*>(Part(row, kQZUIJobNodeIconWidgetID));
  ASSERT_TRUE(icon) << "a view of its own";
  InterfacePtr<ISysFileData> file(icon, IID_ISYSFILEDATA);
  ASSERT_TRUE(file);
  const std::string png = HostResources::PNGResourceFile(kQZUIPluginID, kQZUIPreviewPlaceholderRsrcID);
  ASSERT_FALSE(png.empty());
  struct Case {
    std::string file;
    std::vector<std::string> drawn;
  } const cases[] = {{png, {png + " at 0,0"}},
                     {"/nonexistent/job.png", {}},
                     {std::filesystem::temp_directory_path().string(), {}}};  // a folder: no picture, nothing thrown
  for (const Case& c : cases) {
    file->Set(IDFile(c.file));
    IconRecorder port;
    EXPECT_TRUE(icon->Draw(&port)) << c.file;
    EXPECT_EQ(port.drawn, c.drawn) << c.file;
  }
}

TEST_F(TreeRowsPanelTest, AJobTheModelCannotDeliverShowsEmptyCells) {
  ShowColumns({{"0x1a4f00kQZMColumnHeaderNameKey", 200}, {"0x1a4f00kQZMColumnHeaderCheckedOutByKey", 80}});
  IControlView* row = RowOf("101");
  ASSERT_TRUE(row);
  InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
  // 999 is neither in the panel's list nor on the server.
  EXPECT_TRUE(manager_->ApplyDataToWidget(QZJobsTONodeID::Create(PMString("999")), parts.get(), 0));
  // The check-out state column is required: it stays first.
  const std::vector<IControlView*> cells = Cells(row);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(Text(Part(cells[1], kQZUIJobNodeNameTextWidgetID)), "");
  EXPECT_EQ(Text(Part(cells[2], kQZUIJobNodeCellTextWidgetID)), "") << "not \"--\": nothing is known of the job";
  EXPECT_EQ(Text(Part(row, kQZUIJobRowIDWidgetID)), "999");
}

TEST_F(TreeRowsPanelTest, StateColumnsShowTheirIcons) {
  ShowColumns({{"0x1a4f00kQZMColumnHeaderNameKey", 200}, {"0x1a4f00kQZMColumnHeaderNotesKey", 20}});
  HostWidgets::RegisterIconResource(kQZUIPluginID, 63520, "/icons/one-note.png");
  HostWidgets::RegisterIconResource(kQZUIPluginID, 63530, "/icons/notes.png");
  // The plug-in's own icons again for the cases that follow in this process.
  struct IconsBack {
    ~IconsBack() {
      for (int32 id : {63520, 63530}) HostWidgets::RegisterIconResource(kQZUIPluginID, id, std::string());
    }
  } iconsBack;
  IControlView* row = RowOf("101");
  ASSERT_TRUE(row);
  InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
  struct Case {
    const char* job;
    const char* icon;  // "" none
  } const cases[] = {{"104", "one-note.png"}, {"105", "/icons/notes.png"}, {"103", ""}, {"104", "one-note.png"}};
  for (const Case& c : cases) {
    manager_->ApplyDataToWidget(QZJobsTONodeID::Create(PMString(c.job)), parts.get(), 0);
    IControlView* notes = Part(Cells(row)[2], kQZUICellStatusIconWidgetID);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->IsVisible() != kFalse, *c.icon != 0) << c.job;
    const std::string dump = HostWidgets::Dump(notes);
    if (*c.icon) {
      EXPECT_NE(dump.find(c.icon), std::string::npos) << c.job << ": " << dump;
    }
  }
}

}  // namespace

}  // namespace job_tree_rows_test
