// A shown jobs panel against the stand-in server, worked with the scripted
// user's mouse and keys: double clicks and right clicks on rows, the row's
// tooltip and menu icon, the column header's drags, resizes and clicks, the
// search box's keys, the panel's size limits and the info panel's wheel.
#include <numeric>
#include <gtest/gtest.h>

#include <optional>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "DVControlView.h"
#include "HostMenuCustomization.h"
#include "HostSaveCommands.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IEventHandler.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanorama.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZQuzaraPreference.h"
#include "ISplitterPanelControlData.h"
#include "IStartupShutdownService.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZMID.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "QZUIJobsPaletteObserver.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_gestures_road_test {

namespace {

constexpr WidgetID kToolBarRefreshWidgetID = qzpalette::kRefreshPanelWidgetID;
constexpr WidgetID kToolBarNewJobWidgetID = kQZUINewJobWidgetID;
constexpr const char* kToolboxSubMenu = "0x1aa100kRTJobsFunctionMenuKey:0x1aa100kQZUIToolboxMenuStringKey";

class PanelGesturesRoadTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  PanelGesturesRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The model plug-in's words the header and the rows show, as the host
    // has them once it is loaded.
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    qzuitest::StartedFilterPanel started;
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    panels_ = started.panels;
    panel_ = started.panel;
    controller_ = started.controller;
    model_ = started.model;
    columns_ = InterfacePtr<IQZJobGridColumnInfo>(panel_, IID_IQZGRIDCOLUMNINFO);
    ASSERT_TRUE(controller_ && model_ && columns_);
    ASSERT_GT(model_->GetJobCount(PMString(), kFalse), 1) << "the stand-in server lists the user's jobs";
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    server_->ClearRequests();
  }
  void TearDown() override {
    // Shut down as the host does before its session ends: the UI's
    // notification observer is detached and released, not left behind.
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }

  PMString JobID(int32 n) { return model_->GetJobID(n, PMString()); }
  IControlView* Row(const PMString& jobID) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(jobID), panel_);
  }
  // Selects exactly these rows, as the panel's selection does.
  void Select(std::initializer_list<PMString> ids) {
    bool first = true;
    for (const PMString& id : ids) {
      controller_->SelectJob(id, kTrue, first ? kTrue : kFalse);
      first = false;
    }
    ASSERT_EQ(controller_->GetSelectedJobs(0, 0), K2Vector<PMString>(ids));
  }
  size_t RequestsTo(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests())
      if (request.path == path) ++count;
    return count;
  }
  IControlView* Widget(WidgetID id) { return controller_->GetWidgetControlView(id); }
  // The cell of a job's row in that visible column.
  IControlView* Cell(const PMString& jobID, int32 column) {
    InterfacePtr<IPanelControlData> parts(Row(jobID), IID_IPANELCONTROLDATA);
    InterfacePtr<IPanelControlData> cells(parts ? parts->FindWidget(kQZUIJobNodeColumnsWidgetID) : nullptr,
                                          IID_IPANELCONTROLDATA);
    return cells && column >= 0 && column < cells->Length() ? cells->GetWidget(column) : nullptr;
  }

  InterfacePtr<IPanelMgr> panels_;
  IControlView* panel_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobGridColumnInfo> columns_;
};

TEST_F(PanelGesturesRoadTest, ADoubleClickOnARowChecksItsOneJobOutAndTwoSelectedJobsNothing) {
  // The panel lists a draft job with a working file on the server, held by
  // nobody, and a second job.
  qzserver::StoredJob stored;
  stored.id = "9101";
  stored.name = "Harbour";
  stored.statusID = "S1";
  server_->Jobs().Put(stored);
  server_->Jobs().AddRevision("9101", "harbour.txt", "The harbour.", 1767225600000LL);
  std::string list = "<ServerResponse><success>true</success><resultList>";
  for (const char* id : {"9101", "9102"})
    list += std::string("<modelObjectTO class=\"JobTO\"><name>") + id + "</name><uniqueIdentifier>" + id +
            "</uniqueIdentifier><workflowStatusRef><name>Draft</name><uniqueIdentifier>S1</uniqueIdentifier>"
            "</workflowStatusRef></modelObjectTO>";
  model_->Create(PMString(list + "</resultList></ServerResponse>"));
  const PMString candidate("9101");
  const PMString other("9102");
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(candidate) != nullptr; }, 5000));
  Select({candidate});
  ASSERT_NE(controller_->CanCheckout(), 0) << "the demo user may check the job out";
  // Two jobs selected: a double click on either does nothing.
  Select({candidate, other});
  server_->ClearRequests();
  HostUIUser::DoubleClick(kQZUIJobNodeNameTextWidgetID, Row(candidate));
  HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 2000);
  EXPECT_EQ(RequestsTo("/home/rest/job/checkOutJobContextPairs.xml"), 0u);

  // One: the double click on its name checks it out.
  Select({candidate});
  ASSERT_TRUE(HostUIUser::DoubleClick(kQZUIJobNodeNameTextWidgetID, Row(candidate)))
      << "the name's double click reaches the row";
  EXPECT_TRUE(HostMainLoop::RunUntil(
      [&] { return RequestsTo("/home/rest/job/checkOutJobContextPairs.xml") > 0; }, 5000));
}

// The road through the row's menu: a right click on a draft job, Check Out
// chosen from the menu that pops up; the server hands the job to the user
// and the row shows it checked out to them.
TEST_F(PanelGesturesRoadTest, CheckOutChosenFromARowsMenuChecksTheJobOutToTheUser) {
  qzserver::StoredJob stored;
  stored.id = "9201";
  stored.name = "Timetable";
  stored.statusID = "S1";
  server_->Jobs().Put(stored);
  server_->Jobs().AddRevision("9201", "timetable.txt", "Ferries leave every hour.", 1767225600000LL);
  model_->Create(PMString(
      "<ServerResponse><success>true</success><resultList><modelObjectTO class=\"JobTO\"><name>Timetable</name>"
      "<uniqueIdentifier>9201</uniqueIdentifier><workflowStatusRef><name>Draft</name><uniqueIdentifier>S1"
      "</uniqueIdentifier></workflowStatusRef></modelObjectTO></resultList></ServerResponse>"));
  const PMString job("9201");
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(job) != nullptr; }, 5000));
  server_->ClearRequests();

  HostUIUser::QueueMenuChoice(PMString("0x1aa100kQZUICheckOutMenuKey"));
  ASSERT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(job)));
  const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].chosen.GetUTF8String(), "0x1aa100kQZUICheckOutMenuKey") << "Check Out was enabled and chosen";
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [&] { return server_->Jobs().Get("9201")->checkedOutByName == "Demo User" && CmdUtils::CountScheduledCmds() == 0; },
      5000));
  EXPECT_EQ(RequestsTo("/home/rest/job/checkOutJobContextPairs.xml"), 1u);
  EXPECT_TRUE(model_->IsJobCheckedOut(job)) << "the panel's model holds the job as the user's";
  // The first column shows the row's check-out state: with QZ_SCREENS_DIR
  // set (scripts/screens), that cell is pictured holding the user's mark.
  IControlView* byMe = nullptr;
  if (InterfacePtr<IPanelControlData> parts(Row(job), IID_IPANELCONTROLDATA); parts)
    byMe = parts->FindWidget(kQZUIJobNodeCheckedOutByMeWidgetID);
  ASSERT_TRUE(byMe);
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return byMe->IsVisible() != kFalse; }, 5000)) << "the row shows it checked out";
  qzuitest::PicturePart(Cell(job, 0), kQZUICheckoutStateCellRsrcID, "checked-out");
  for (const auto& record : HostUIUser::GetRecord())
    EXPECT_NE(record.rsrcID, kQZUIMessageDialogRsrcID) << qzuitest::MessageOf(record);
}

// A state column made visible as the header's menu makes it shows, in the
// rows the panel already holds, each job's state as an icon: a job with a
// note gets the note icon in the notes column.
TEST_F(PanelGesturesRoadTest, AnIconColumnShownLaterShowsTheJobsStateIcon) {
  std::string job = qztest::JobXml("GN-1", "", "S1");
  job.insert(job.rfind("</modelObjectTO>"),
             "<noteList><NoteTO><name>note</name><uniqueIdentifier>N1</uniqueIdentifier></NoteTO></noteList>");
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + job +
                          "</resultList></ServerResponse>"));
  const PMString id("GN-1");
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(id) != nullptr; }, 5000));
  const PMString notesKey("0x1a4f00kQZMColumnHeaderNotesKey");
  int32 notes = -1;
  for (int32 i = 0; i < columns_->GetColumnCount() && notes < 0; ++i)
    if (columns_->GetColumnID(static_cast<uint32>(i)) == notesKey) notes = i;
  ASSERT_GE(notes, 0) << "the panel has a notes column";
  ASSERT_FALSE(columns_->IsColumnVisible(static_cast<uint32>(notes))) << "hidden at first";
  // Placed as the header's menu places it: beside the column it was opened on.
  const int32 name = columns_->GetVisibleColumnIndex(PMString("0x1a4f00kQZMColumnHeaderNameKey"));
  ASSERT_GE(name, 0);
  ASSERT_TRUE(columns_->ToggleColumnVisibility(static_cast<uint32>(notes),
                                               columns_->GetNthVisibleColumnName(static_cast<uint32>(name))));
  const int32 shown = columns_->GetVisibleColumnIndex(notesKey);
  ASSERT_GE(shown, 0);
  IControlView* icon = nullptr;
  EXPECT_TRUE(HostMainLoop::RunUntil(
      [&] {
        InterfacePtr<IPanelControlData> cell(Cell(id, shown), IID_IPANELCONTROLDATA);
        icon = cell ? cell->FindWidget(kQZUICellStatusIconWidgetID) : nullptr;
        return icon && icon->IsVisible();
      },
      5000))
      << "the row's notes cell shows the note icon";
  // The plug-in's own icon file, which a person sees drawn there.
  InterfacePtr<ISysFileData> file(icon, IID_ISYSFILEDATA);
  ASSERT_TRUE(file);
  const std::string path = file->GetSysFile().GetPath();
  EXPECT_TRUE(!path.empty() && std::filesystem::is_regular_file(path)) << "the note icon's file: \"" << path << "\"";
  qzuitest::PicturePart(Cell(id, shown), kQZUIIconCellRsrcID, "note");
}

TEST_F(PanelGesturesRoadTest, ARightClickSelectsAnUnselectedRowAloneAndOpensTheJobsMenu) {
  const PMString a = JobID(0), b = JobID(1);
  Select({a});
  // With QZ_SCREENS_DIR set (scripts/screens), the row's menu is pictured
  // as it pops up.
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  const std::string menuPicture = screens ? std::string(screens) + "/1AA100-301-row-menu.png" : std::string();
  if (screens) HostUIUser::QueueMenuPicture(menuPicture);
  ASSERT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(b)));
  if (screens) {
    EXPECT_TRUE(std::filesystem::exists(menuPicture)) << menuPicture;
  }
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), K2Vector<PMString>{b});
  std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].path.GetUTF8String(), "0x1aa100kRTJobsFunctionMenuKey");
  EXPECT_EQ(menus[0].kind, 1);
  // The toolbox is available exactly when the selection may be edited.
  EXPECT_EQ(HostMenuCustomization::IsSubMenuEnabled(PMString(kToolboxSubMenu)),
            utils_->CanEditJobs(K2Vector<PMString>{b}));

  // A row of a multiple selection keeps the selection, through the row's
  // menu icon, which shows while the mouse is over the row.
  Select({a, b});
  IControlView* rowB = Row(b);
  ASSERT_TRUE(rowB);
  InterfacePtr<IPanelControlData> parts(rowB, IID_IPANELCONTROLDATA);
  IControlView* icon = parts->FindWidget(kQZUIJobNodeMenuIconWidgetID);
  ASSERT_TRUE(icon);
  EXPECT_FALSE(icon->IsVisible());
  ASSERT_TRUE(HostUIUser::Hover(kQZUIJobNodeNameTextWidgetID, rowB));
  EXPECT_TRUE(icon->IsVisible()) << "the row shows its menu icon under the mouse";
  // With QZ_SCREENS_DIR set (scripts/screens), the panel with its header,
  // search box and the row's menu icon is written beside the other pictures.
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-301-gestures.png", panel_));
    // And the parts it is built from, each as it shows here: the row, its
    // name cell and a text cell, and the name column's header.
    const int32 name = columns_->GetVisibleColumnIndex(PMString("0x1a4f00kQZMColumnHeaderNameKey"));
    const int32 profile = columns_->GetVisibleColumnIndex(PMString("0x1a4f00kQZMColumnHeaderProfileKey"));
    qzuitest::PicturePart(rowB, kQZUIJobNodeWidgetRsrcID, "job");
    qzuitest::PicturePart(Cell(b, name), kQZUINameCellRsrcID, "job");
    qzuitest::PicturePart(Cell(b, profile), kQZUITextCellRsrcID, "profile");
    InterfacePtr<IPanelControlData> header(Widget(kQZUIColumnHeaderWidgetID), IID_IPANELCONTROLDATA);
    qzuitest::PicturePart(header && name >= 0 ? header->GetWidget(name) : nullptr, kQZUITextColumnHeaderRsrcID, "name");
    // Showing the window moves the toolkit's mouse: back over the row.
    HostUIUser::Unhover();
    ASSERT_TRUE(HostUIUser::Hover(kQZUIJobNodeNameTextWidgetID, rowB));
  }
  ASSERT_TRUE(HostUIUser::Click(kQZUIJobNodeMenuIconWidgetID, rowB));
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), (K2Vector<PMString>{a, b}));
  EXPECT_EQ(HostUIUser::GetPoppedMenus().size(), 2u);
  EXPECT_EQ(HostMenuCustomization::IsSubMenuEnabled(PMString(kToolboxSubMenu)),
            utils_->CanEditJobs(K2Vector<PMString>{a, b}));
  HostUIUser::Wheel(kQZUIJobNodeNameTextWidgetID, -1, rowB);
  EXPECT_FALSE(icon->IsVisible()) << "the wheel hides it: the row is about to move";
  HostUIUser::Unhover();
  HostUIUser::Hover(kQZUIJobNodeNameTextWidgetID, rowB);
  EXPECT_TRUE(icon->IsVisible());
  HostUIUser::Unhover();
  EXPECT_FALSE(icon->IsVisible()) << "and hides it once the mouse has left";
}

TEST_F(PanelGesturesRoadTest, ARowShowsItsJobAsTooltip) {
  const PMString id = JobID(0);
  PMString tip;
  ASSERT_TRUE(HostUIUser::Hover(kQZUIJobNodeNameTextWidgetID, Row(id), &tip));
  const std::string text = tip.GetUTF8String();
  EXPECT_EQ(text.find(model_->GetJobName(id).GetUTF8String()), text.find('\n') == std::string::npos ? 0 : text.find(' ') + 1)
      << text;
  int lines = 1;
  for (char ch : text) lines += ch == '\n';
  EXPECT_TRUE(lines == 4 || lines == 5) << text;
  // With QZ_SCREENS_DIR set (scripts/screens), the panel with the row's tip
  // shown over it is written beside the other pictures.
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-301-tooltip.png", panel_));
  }

  // Switched off in the user's preferences: no tooltip.
  InterfacePtr<IQZQuzaraPreference> prefs = QueryWorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE);
  ASSERT_TRUE(prefs);
  prefs->SetShowJobToolTips(kFalse);
  HostUIUser::Unhover();
  ASSERT_TRUE(HostUIUser::Hover(kQZUIJobNodeNameTextWidgetID, Row(id), &tip));
  EXPECT_TRUE(tip.IsEmpty()) << tip.GetUTF8String();
}

TEST_F(PanelGesturesRoadTest, TheColumnHeaderFollowsTheTreeScrolledSideways) {
  IControlView* header = Widget(kQZUIColumnHeaderWidgetID);
  IControlView* tree = Widget(kQZUIJobsTreeWidgetID);
  ASSERT_TRUE(header && tree && Row(JobID(0)));
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  ASSERT_TRUE(rows);
  // The rows are as wide as the header's columns; the panel (and with it
  // the tree) made narrower than they are.
  HostWidgets::UserResize(panel_, PMPoint(450, panel_->GetFrame().Height()));
  const PMRect before = header->GetFrame();
  const double rowWidth = Row(JobID(0))->GetFrame().Width().GetValue();
  ASSERT_GT(rowWidth, tree->GetFrame().Width().GetValue() + 40);
  // A person drags the tree's sideways scroll bar (under Qt, the view's
  // own bar).
  ASSERT_TRUE(HostUIUser::ScrollTreeSideways(kQZUIJobsTreeWidgetID, 40, panel_));
  EXPECT_EQ(rows->GetHorizontalScroll(), 40.0);
  const PMRect scrolled = header->GetFrame();
  EXPECT_EQ(PMRect(scrolled.Left(), scrolled.Top(), scrolled.Left() + before.Width(), scrolled.Bottom()),
            PMRect(before.Left() - 40, before.Top(), before.Right() - 40, before.Bottom()))
      << "each header column stays over its cells";
  // Moved left, it still reaches as far right as the rows show.
  EXPECT_GE(scrolled.Right(), before.Right());
  ASSERT_TRUE(HostUIUser::ScrollTreeSideways(kQZUIJobsTreeWidgetID, 0, panel_));
  EXPECT_EQ(header->GetFrame(), before);
}

// Each header column stands over its cells in the rows, and stays there
// when a column is resized: a header drifting from the cells names the
// wrong column over a person's values.
TEST_F(PanelGesturesRoadTest, EachHeaderColumnStandsOverItsCellsInTheRows) {
  IControlView* header = Widget(kQZUIColumnHeaderWidgetID);
  InterfacePtr<IPanelControlData> columns(header, IID_IPANELCONTROLDATA);
  ASSERT_TRUE(columns && Row(JobID(0)));
  const auto expectAligned = [&](const char* when) {
    ASSERT_GE(columns->Length(), 3) << when;
    for (int32 i = 0; i < columns->Length(); ++i) {
      IControlView* cell = Cell(JobID(0), i);
      ASSERT_TRUE(cell) << when << ": cell " << i;
      EXPECT_EQ(columns->GetWidget(i)->GetFrame().Left(), cell->GetFrame().Left()) << when << ": column " << i;
    }
  };
  expectAligned("as the panel opens");
  const int32 name = columns_->GetVisibleColumnIndex(PMString("0x1a4f00kQZMColumnHeaderNameKey"));
  ASSERT_GE(name, 0);
  ASSERT_TRUE(HostUIUser::ResizeHeaderColumn(kQZUIColumnHeaderWidgetID, name, 160, panel_));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(JobID(0)) != nullptr; }, 5000));
  expectAligned("after the name column was resized");
}

TEST_F(PanelGesturesRoadTest, HeaderColumnsMoveResizeAndSortThePanel) {
  IControlView* header = Widget(kQZUIColumnHeaderWidgetID);
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  ASSERT_TRUE(data);
  const K2Vector<PMString> visible = columns_->GetVisibleColumnIDs();
  ASSERT_GE(visible.size(), 4u);
  ASSERT_EQ(data->GetColumnCount(), static_cast<int32>(visible.size())) << "one header column per visible column";

  // A column dragged onto another place moves in the column info.
  ASSERT_TRUE(HostUIUser::DragHeaderColumn(kQZUIColumnHeaderWidgetID, 2, 3, panel_));
  K2Vector<PMString> moved = visible;
  std::swap(moved[2], moved[3]);
  EXPECT_EQ(columns_->GetVisibleColumnIDs(), moved);

  // The first column snaps back to 20; the name column stays at least 45,
  // and never narrower than its title.
  ASSERT_TRUE(HostUIUser::ResizeHeaderColumn(kQZUIColumnHeaderWidgetID, 0, 60, panel_));
  EXPECT_EQ(data->GetColumnWidths()[0], 20);
  const int32 name = columns_->GetVisibleColumnIndex(PMString("0x1a4f00kQZMColumnHeaderNameKey"));
  ASSERT_GE(name, 0);
  ASSERT_TRUE(HostUIUser::ResizeHeaderColumn(kQZUIColumnHeaderWidgetID, name, 30, panel_));
  K2Vector<int32> widths;
  columns_->GetHeaderColumnsWidth(widths);
  EXPECT_GE(widths[static_cast<size_t>(name)], 45);
  EXPECT_LT(widths[static_cast<size_t>(name)], 160) << "narrowed";

  // Clicking the sorted column flips the direction; another keeps it.
  ASSERT_TRUE(HostUIUser::ClickHeaderColumn(kQZUIColumnHeaderWidgetID, name, panel_));
  const int32 first = model_->GetSortDirection();
  EXPECT_EQ(data->GetSortColumn(), name);
  ASSERT_TRUE(HostUIUser::ClickHeaderColumn(kQZUIColumnHeaderWidgetID, name, panel_));
  EXPECT_NE(model_->GetSortDirection(), first);
  const int32 flipped = model_->GetSortDirection();
  ASSERT_TRUE(HostUIUser::ClickHeaderColumn(kQZUIColumnHeaderWidgetID, name + 1, panel_));
  EXPECT_EQ(model_->GetSortDirection(), flipped);
  EXPECT_EQ(model_->GetSortColumn(), columns_->GetNthVisibleColumnHeaderData(name + 1).GetID());
  EXPECT_EQ(data->GetSortColumn(), name + 1);

  // A right click on the header, or on the icon of the check-out column's
  // header, opens the column menu; a click on that icon sorts by its column.
  ASSERT_TRUE(HostUIUser::RightClick(kQZUIColumnHeaderWidgetID, panel_));
  ASSERT_TRUE(HostUIUser::RightClick(kQZUIColumnHeaderIconWidgetID, panel_));
  const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
  ASSERT_EQ(menus.size(), 2u);
  for (const HostUIUser::PoppedMenu& menu : menus) {
    EXPECT_EQ(menu.path.GetUTF8String(), "0x1aa100kQZUIDynMnuTargetMenuPath");
    EXPECT_EQ(menu.kind, 0);
  }
  HostUIUser::Click(kQZUIColumnHeaderIconWidgetID, panel_);
  EXPECT_EQ(data->GetSortColumn(), 0) << "the icon's click is its header column's";
  EXPECT_EQ(model_->GetSortColumn(), columns_->GetNthVisibleColumnHeaderData(0).GetID());

  // The Tab key moves the focus into the jobs tree, as into any control.
  InterfacePtr<IEventHandler> tree(Widget(kQZUIJobsTreeWidgetID), IID_IEVENTHANDLER);
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->WantsTabKeyFocus());
}

TEST_F(PanelGesturesRoadTest, TheSearchBoxSearchesOnReturnClearsOnEscapeAndItsButtonFollowsTheText) {
  IControlView* clear = Widget(kQZUIClearSearchWidgetID);
  ASSERT_TRUE(clear);
  ASSERT_TRUE(Widget(kQZUISearchBoxWidgetID)->IsEnabled()) << "the panel shows a filter: it may be searched";
  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUISearchTextWidgetID, PMString("f"), panel_));
  EXPECT_TRUE(clear->IsVisible()) << "the first character shows the clear button";
  HostUIUser::PressKey(kQZUISearchTextWidgetID, kVirtualBackspaceKey, 0, panel_);
  EXPECT_FALSE(clear->IsVisible()) << "deleting the last hides it";

  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUISearchTextWidgetID, PMString("front"), panel_));
  server_->ClearRequests();
  EXPECT_TRUE(HostUIUser::PressKey(kQZUISearchTextWidgetID, kVirtualReturnKey, 0, panel_));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return RequestsTo(qzserver::kJobSearchPath) > 0; }, 5000));
  server_->ClearRequests();
  EXPECT_TRUE(HostUIUser::PressKey(kQZUISearchTextWidgetID, kVirtualEnterKey, 0, panel_));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return RequestsTo(qzserver::kJobSearchPath) > 0; }, 5000));

  HostUIUser::PressKey(kQZUISearchTextWidgetID, kVirtualEscapeKey, 0, panel_);
  EXPECT_EQ(qzuitest::TextOf(kQZUISearchTextWidgetID, panel_), "");
  EXPECT_FALSE(clear->IsVisible());

  // The panel loses its filter: once its list changes, the box can no
  // longer be searched and what it held is gone.
  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUISearchTextWidgetID, PMString("front"), panel_));
  model_->SetFilterID(PMString());
  model_->Create(PMString("<ServerResponse><success>true</success><resultList></resultList></ServerResponse>"));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  EXPECT_FALSE(Widget(kQZUISearchBoxWidgetID)->IsEnabled());
  EXPECT_EQ(qzuitest::TextOf(kQZUISearchTextWidgetID, panel_), "");
  EXPECT_FALSE(clear->IsVisible());
  EXPECT_FALSE(HostUIUser::TypeKeys(kQZUISearchTextWidgetID, PMString("x"), panel_)) << "a disabled box takes no keys";
}

// A search's hit deep in the tree shows: the rows above it open, not
// only the closed top row that holds it, and the hit's row is selected.
TEST_F(PanelGesturesRoadTest, ASearchOpensTheRowsAboveItsHits) {
  // The hit, three rows down, is the user's (the panel searches their jobs).
  std::optional<qzserver::StoredJob> hit = server_->Jobs().Get("H1111");
  ASSERT_TRUE(hit);
  hit->assigneeID = "1";
  server_->Jobs().Put(*hit);
  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUISearchTextWidgetID, PMString("Mayor"), panel_));
  ASSERT_TRUE(HostUIUser::PressKey(kQZUISearchTextWidgetID, kVirtualReturnKey, 0, panel_));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return RequestsTo(qzserver::kJobSearchPath) > 0; }, 5000));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  for (const char* above : {"H1", "H11", "H111"})
    EXPECT_TRUE(controller_->IsNodeExpanded(PMString(above))) << above << " stays closed over the hit";
  EXPECT_TRUE(HostMainLoop::RunUntil(
      [&] {
        return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString("H1111@H111@H11@H1")),
                                     panel_) != nullptr;
      },
      5000))
      << "the hit's row is not shown";
  // The new search selects its hit's row, by its path, and nothing else.
  const K2Vector<PMString> selected = controller_->GetSelectedJobs(0, 0);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].GetUTF8String(), "H1111@H111@H11@H1");
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), K2Vector<PMString>{PMString("H1111")}) << "by its bare ID";
}

// The panel's toolbar: each button shows its own text as tooltip; refresh
// asks the server for the panel's list again; the new-job button is there
// for no selection or one job, and opens the job-details dialog.
TEST_F(PanelGesturesRoadTest, TheToolbarRefreshesStartsANewJobAndShowsItsTextsAsTips) {
  const struct {
    WidgetID id;
    const char* shown;
  } buttons[] = {{kToolBarRefreshWidgetID, "Refresh Panel"}, {kToolBarNewJobWidgetID, "New Job..."}};
  for (const auto& button : buttons) {
    PMString tip;
    ASSERT_TRUE(HostUIUser::Hover(button.id, panel_, &tip)) << button.shown;
    EXPECT_EQ(HostStrings::Translate(tip).GetUTF8String(), button.shown);
    HostUIUser::Unhover();
  }

  server_->ClearRequests();
  ASSERT_TRUE(HostUIUser::Press(kToolBarRefreshWidgetID, panel_));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return !server_->Requests().empty(); }, 5000))
      << "refresh asks the server again";
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return RequestsTo("/home/rest/job/forUser.xml") > 0; }, 5000))
      << "the workspace's own job list is reloaded first";
  ASSERT_FALSE(server_->Requests().empty());
  EXPECT_EQ(server_->Requests().front().path, "/home/rest/job/forUser.xml");

  IControlView* newJob = Widget(kToolBarNewJobWidgetID);
  ASSERT_TRUE(newJob);
  Select({JobID(0), JobID(1)});
  EXPECT_FALSE(newJob->IsEnabled()) << "two jobs: no new job";
  controller_->DeSelectAllJobs(kTrue);
  ASSERT_TRUE(newJob->IsEnabled()) << "nothing selected: a new top-level job";
  bool opened = false;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           opened = true;
                           // The dialog works on the model of the panel that opened it.
                           InterfacePtr<IQZJobsModel> dialogModel(QZUIUtils::GetDialogJobModel());
                           EXPECT_EQ(dialogModel.get(), model_.get());
                         },
                         kCancelButtonWidgetID});
  ASSERT_TRUE(HostUIUser::Press(kToolBarNewJobWidgetID, panel_));
  EXPECT_TRUE(opened) << "the job-details dialog opened";
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
}

// The detail pane shown beside the tree, below it, and hidden: the column
// header stands over the tree as far as the tree reaches, never over the
// pane, its last column ending at the tree's edge.
TEST_F(PanelGesturesRoadTest, TheHeaderFollowsTheTreeAsTheDetailPaneComesAndGoes) {
  IControlView* header = Widget(kQZUIColumnHeaderWidgetID);
  IControlView* tree = Widget(kQZUIJobsTreeWidgetID);
  IControlView* splitter = Widget(kQZUIDetailSplitterWidgetID);
  ASSERT_TRUE(header && tree && splitter);
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  ASSERT_TRUE(data);
  const auto treeRight = [&] { return splitter->GetFrame().Left().GetValue() + tree->GetFrame().Right().GetValue(); };
  const struct {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"the pane beside the tree",
       [&] {
         controller_->SetDetailPanelOrientation(1);
         controller_->SetDetailPanelState(1);
         controller_->ShowOrHideDetailPanel();
       }},
      {"the pane turned below the tree", [&] { controller_->SetSwitchOrientation(); }},
      {"the pane turned beside it again", [&] { controller_->SetSwitchOrientation(); }},
      {"the pane hidden",
       [&] {
         controller_->SetDetailPanelState(0);
         controller_->ShowOrHideDetailPanel();
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // At once, as the panel is drawn next.
    step.act();
    EXPECT_LE(header->GetFrame().Right().GetValue(), treeRight() + 1) << "the header reaches over the pane";
    const std::vector<int32> widths = data->GetColumnWidths();
    ASSERT_FALSE(widths.empty());
    const int32 end = std::accumulate(widths.begin(), widths.end(), 0) + 8 * static_cast<int32>(widths.size() - 1);
    EXPECT_GE(header->GetFrame().Left().GetValue() + end, treeRight() - 1) << "the columns stop short of the tree's edge";
  }
}

TEST_F(PanelGesturesRoadTest, ThePanelKeepsItsSizeLimitsAndTheInfoPanelTakesTheWheel) {
  // Proposed 450 × 300: with the pane hidden the height snaps to 292.
  EXPECT_EQ(HostWidgets::UserResize(panel_, PMPoint(450, 300)), PMPoint(450, 292));
  InterfacePtr<ISplitterPanelControlData> splitter(Widget(kQZUIDetailSplitterWidgetID), IID_ISPLITTERPANELCONTROLDATA);
  ASSERT_TRUE(splitter);
  splitter->SetOrientation(kTrue);
  splitter->ShowSecondPane();
  EXPECT_EQ(HostWidgets::UserResize(panel_, PMPoint(450, 300)), PMPoint(600, 292)) << "beside the tree: 600 wide";
  splitter->SetOrientation(kFalse);
  EXPECT_EQ(HostWidgets::UserResize(panel_, PMPoint(450, 300)), PMPoint(450, 314))
      << "below the tree: the step at or above 300";

  // The wheel over the info panel is always the info panel's; it never
  // scrolls sideways.
  InterfacePtr<IPanorama> info(Widget(kQZUIDetailPaneScrollWidgetID), IID_IPANORAMA);
  ASSERT_TRUE(info);
  EXPECT_TRUE(HostUIUser::Wheel(kQZUIDetailPaneScrollWidgetID, -3, panel_));
  info->ScrollTo(PMPoint(40, 0));
  EXPECT_EQ(info->GetScrollPosition().X(), 0);
}

}  // namespace

}  // namespace panel_gestures_road_test
