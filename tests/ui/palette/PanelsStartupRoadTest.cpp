// The jobs panels from the host's start-up to its shutdown, against the
// stand-in server: the create-panels command makes the panels once, lists
// them on the workspace and attaches the UI's notification observer once;
// shutdown detaches and releases it. In a panel the user opens the filter
// menu: it lists the saved filters with stable action IDs and the panel's
// filter checked, and the chosen one runs in the panel and names it. The
// breadcrumb line follows the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "ICommand.h"
#include "IJobsPanelController.h"
#include "ISplitterPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanelControlData.h"
#include "HostWidgets.h"
#include "IQZJobsModel.h"
#include "IQZUIDynamicPanelListData.h"
#include "IQuzaraFilterData.h"
#include "IStartupShutdownService.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "QZJobsTONodeID.h"
#include "MainLoop.h"
#include "QZFilterMenu.h"
#include "QZUIID.h"
#include "QZUIJobsPaletteStartup.h"
#include "QZUINotificationObserverHold.h"
#include "QZUIPaletteIDs.h"
#include "QZUIShellIDs.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "QZDetailPaneIDs.h"
#include "QZUIJobsPaletteObserver.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panels_startup_road_test {

namespace {

constexpr WidgetID kPanel1 = kQZUIFilterPanel1WidgetID;
constexpr WidgetID kPanel2 = kQZUIFilterPanel2WidgetID;

std::string U8(const PMString& text) { return text.GetUTF8String(); }

// Stands in for the UI's notification observer: counts what is done to it.
struct ObserverCounts {
  int attached = 0;
  int detached = 0;
  int destroyed = 0;
};
ObserverCounts& Counts() {
  static ObserverCounts counts;
  return counts;
}
class ProbeObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown::CPMUnknown;
  ~ProbeObserver() override { ++Counts().destroyed; }
  void AutoAttach() override { ++Counts().attached; }
  void AutoDetach() override { ++Counts().detached; }
  void Update(ClassID, ISubject*, PMIID, void*) override {}
};
IPMUnknown* MakeProbeObserver(IPMUnknown* boss) { return new ProbeObserver(boss); }

class PanelsStartupRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
    Counts() = ObserverCounts();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }
  void StartHost() {
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels);
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
  }
  IControlView* Panel(WidgetID id) { return CJobsPanelUtils::GetJobsPanelView(id); }

  // The user opens the panel's filter menu and chooses `choice` ("" closes
  // it); the menu as it showed.
  HostUIUser::PoppedMenu OpenFilterMenu(WidgetID panelID, const char* choice) {
    if (*choice) HostUIUser::QueueMenuChoice(PMString(choice));
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    menus->PopUpMenu(PMString(QZFilterMenu::kMenuPath), PMPoint(10, 10), Panel(panelID), 0);
    return HostUIUser::GetPoppedMenus().back();
  }
  // "name=action offset" of each entry of the menu, separators as "-".
  std::string MenuEntries() {
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    std::string out;
    const std::string prefix = std::string(QZFilterMenu::kMenuPath) + ":";
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(prefix))) {
      out += (out.empty() ? "" : " ") + U8(item.path).substr(prefix.size()) + "=" +
             std::to_string(item.actionID - kQZUIFirstFilterMenuActionID);
    }
    return out;
  }
  int32 ActionOf(const char* name, int nth = 0) {
    InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
    for (const CQZFilterEntry& entry : filters->GetFilterList())
      if (entry.fName == PMString(name) && nth-- == 0) return entry.fActionID;
    return -1;
  }
  bool ServerRanQuery(const std::string& id) {
    for (const auto& request : server_->Requests())
      if (request.path.find("runWithIdentifier") != std::string::npos &&
          (request.query.find(id) != std::string::npos || request.body.find(id) != std::string::npos))
        return true;
    return false;
  }
};

TEST_F(PanelsStartupRoadTest, StartUpMakesThePanelsOnceAndShutdownReleasesTheObserver) {
  ComponentRegistry::ScopedFactoryOverride probe(kQZUINotificationObserverImpl, "ProbeObserver", MakeProbeObserver);
  StartHost();
  InterfacePtr<IQZUIDynamicPanelListData> made(QueryWorkspaceData<IQZUIDynamicPanelListData>());
  ASSERT_TRUE(made);
  const std::vector<int32> expected = {kQZUIFilterPanel1WidgetID, kQZUIFilterPanel2WidgetID, kQZUIFilterPanel3WidgetID,
                                       kQZUIFilterPanel4WidgetID, kQZUIFilterPanel5WidgetID,
                                       kQZUIActiveDocumentPanelWidgetID};
  ASSERT_EQ(made->GetPanelsCount(), 6) << "the jobs panels, in the order they were made";
  for (int32 i = 0; i < 6; ++i) EXPECT_EQ(made->GetPanelID(i).Get(), expected[static_cast<size_t>(i)]);
  // An index past the list answers no panel instead of reading past it.
  EXPECT_EQ(made->GetPanelID(6), kInvalidUID);
  EXPECT_EQ(made->GetPanelID(-1), kInvalidUID);
  EXPECT_EQ(Counts().attached, 1);
  ASSERT_NE(QZUINotificationObserverHold::Get(), nullptr);

  // The command once more: nothing new is made or attached.
  InterfacePtr<ICommand> again(CreateObject2<ICommand>(kQZUINotifyCreatePanelsCmdBoss, IID_ICOMMAND));
  ASSERT_TRUE(again);
  CmdUtils::ProcessCommand(again.get());
  EXPECT_EQ(made->GetPanelsCount(), 6);
  EXPECT_EQ(Counts().attached, 1);

  HostStartup::Shutdown();
  EXPECT_EQ(Counts().detached, 1) << "shutdown detaches the observer";
  EXPECT_EQ(Counts().destroyed, 1) << "and releases the last reference to it";
  EXPECT_EQ(QZUINotificationObserverHold::Get(), nullptr);
}

TEST_F(PanelsStartupRoadTest, TheFilterMenuListsTheSavedFiltersAndRunsTheChosenOneInThePanel) {
  StartHost();
  utils_->LoadFilters();
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
  ASSERT_TRUE(filters);
  server_->ClearRequests();

  // The world's saved filters are shared ones: a bullet marks them.
  const HostUIUser::PoppedMenu first = OpenFilterMenu(kPanel1, "\u2022 Drafts");
  EXPECT_EQ(U8(first.chosen), "\u2022 Drafts");
  const std::string entries = MenuEntries();
  // Clear filter, separator, my jobs, separator (no all-jobs entry for this
  // user), then the saved filters in the server's order.
  EXPECT_NE(entries.find("-=1 "), std::string::npos) << entries;
  EXPECT_NE(entries.find("-=3 \u2022 Drafts=4 \u2022 Free to check out=5 \u2022 Checked out by me=6"), std::string::npos) << entries;

  ASSERT_TRUE(ServerRanQuery("Q-DRAFT")) << "the chosen filter ran";
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  EXPECT_EQ(U8(panels->GetPaletteLabel(kPanel1, IPanelMgr::kPaletteTitle)), "Quzara: Drafts");
  InterfacePtr<IQZJobsModel> model(Panel(kPanel1), IID_IQZJOBSMODEL);
  EXPECT_EQ(U8(model->GetFilterID()), "Q-DRAFT");

  // Opened again: the same entries under the same IDs, the panel's filter
  // checked, and nothing of the first build left over.
  OpenFilterMenu(kPanel1, "");
  EXPECT_EQ(MenuEntries(), entries);
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  EXPECT_EQ(actions->UpdateActionState(ActionOf("Drafts"), Panel(kPanel1)),
            IActionStateList::kEnabledAction | IActionStateList::kSelectedAction);
  EXPECT_EQ(actions->UpdateActionState(ActionOf("Free to check out"), Panel(kPanel1)), IActionStateList::kEnabledAction);
  // In another panel "Drafts" is not offered, and the clear entry is checked.
  const HostUIUser::PoppedMenu other = OpenFilterMenu(kPanel2, "");
  ASSERT_FALSE(other.items.empty());
  for (const PMString& item : other.items) EXPECT_NE(U8(item), "\u2022 Drafts");
  const int32 clear = filters->GetFilterList()[0].fActionID;
  EXPECT_EQ(actions->UpdateActionState(clear, Panel(kPanel2)),
            IActionStateList::kEnabledAction | IActionStateList::kSelectedAction);
}

TEST_F(PanelsStartupRoadTest, APalettesMenuButtonOpensItsFilterMenuAndRunsTheChosenFilter) {
  StartHost();
  utils_->LoadFilters();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->ShowPanel(kPanel1);
  server_->ClearRequests();
  HostUIUser::QueueMenuChoice(PMString("0x1aa100kSelectFilter:\u2022 Drafts"));
  ASSERT_TRUE(HostUIUser::PressPanelMenuButton(kPanel1));
  const HostUIUser::PoppedMenu menu = HostUIUser::GetPoppedMenus().back();
  EXPECT_EQ(U8(menu.path), "0x1aa100kJobPaletteFunctionsMenuKey");
  EXPECT_EQ(U8(menu.chosen), "0x1aa100kSelectFilter:\u2022 Drafts");
  EXPECT_TRUE(ServerRanQuery("Q-DRAFT")) << "the filter ran in the panel whose button was pressed";
  EXPECT_EQ(U8(panels->GetPaletteLabel(kPanel1, IPanelMgr::kPaletteTitle)), "Quzara: Drafts");
  // The active-document panel follows the front document: no filter menu.
  panels->ShowPanel(kQZUIActiveDocumentPanelWidgetID);
  EXPECT_FALSE(HostUIUser::PressPanelMenuButton(kQZUIActiveDocumentPanelWidgetID));
}

// After a filter runs, the panel's detail pane is put back as the user had
// it, shown and in its orientation, with the panel's size unchanged and the
// pane given its share of it again, wherever the user had dragged the
// splitter since.
TEST_F(PanelsStartupRoadTest, ChoosingAFilterPutsTheDetailPaneBackAsTheUserHadIt) {
  StartHost();
  utils_->LoadFilters();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->ShowPanel(kPanel1);
  InterfacePtr<IJobsPanelController> controller(Panel(kPanel1), IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(controller);
  for (const int32 orientation : {0, 1}) {
    SCOPED_TRACE(orientation == 1 ? "beside the list" : "below the list");
    controller->SetDetailPanelOrientation(orientation);
    controller->SetDetailPanelState(1);
    controller->RestoreDetailPanelState();
    IControlView* splitterView = controller->GetWidgetControlView(kQZUIDetailSplitterWidgetID);
    ASSERT_TRUE(splitterView);
    InterfacePtr<ISplitterControl> splitter(splitterView, IID_ISPLITTERCONTROL);
    InterfacePtr<ISplitterPanelControlData> splitterData(splitterView, IID_ISPLITTERPANELCONTROLDATA);
    ASSERT_TRUE(splitter && splitterData);
    const int32 restored = splitterData->GetSplitterPosition();
    splitter->SetSplitterPosition(restored - 40);  // the user drags the splitter
    splitter->Layout(kTrue, kFalse);
    ASSERT_NE(splitterData->GetSplitterPosition(), restored);
    const PMRect frame = Panel(kPanel1)->GetFrame();
    server_->ClearRequests();

    OpenFilterMenu(kPanel1, orientation == 1 ? "\u2022 Drafts" : "\u2022 Free to check out");
    ASSERT_TRUE(ServerRanQuery(orientation == 1 ? "Q-DRAFT" : "Q-FREE")) << "the filter ran";
    EXPECT_EQ(controller->GetDetailPanelState(), 1);
    EXPECT_EQ(controller->GetDetailPanelOrientation(), orientation);
    EXPECT_TRUE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
    EXPECT_EQ(splitterData->GetSplitterPosition(), restored) << "the pane has its share again";
    EXPECT_EQ(Panel(kPanel1)->GetFrame(), frame) << "the panel keeps its size";
  }
}

TEST_F(PanelsStartupRoadTest, TwoSavedFiltersOfOneNameEachRunTheirOwnQuery) {
  StartHost();
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
  ASSERT_TRUE(filters);
  filters->SetFilterList(PMString(
      "<ServerResponse><success>true</success><resultList>"
      "<q><name>Drafts</name><uniqueIdentifier>Q-DRAFT</uniqueIdentifier></q>"
      "<q><name>Drafts</name><uniqueIdentifier>Q-FREE</uniqueIdentifier></q>"
      "<q><name>-</name><uniqueIdentifier>Q-MINE</uniqueIdentifier></q>"
      "</resultList></ServerResponse>"));
  server_->ClearRequests();
  // The scripted user's choice of a name takes its last entry: the second "Drafts".
  OpenFilterMenu(kPanel1, "Drafts");
  EXPECT_NE(ActionOf("Drafts", 0), ActionOf("Drafts", 1)) << "each keeps its own action";
  EXPECT_GT(ActionOf("Drafts", 1), 0);
  EXPECT_TRUE(ServerRanQuery("Q-FREE")) << "the second one ran its own query";
  EXPECT_FALSE(ServerRanQuery("Q-DRAFT"));

  // A saved filter named "-" is a filter: it has an action and runs.
  server_->ClearRequests();
  const HostUIUser::PoppedMenu menu = OpenFilterMenu(kPanel2, "-");
  EXPECT_TRUE(ServerRanQuery("Q-MINE")) << U8(menu.chosen);
}

TEST_F(PanelsStartupRoadTest, FiveHundredSavedFiltersAreAllListedAndTheLastRunsItsOwnQuery) {
  StartHost();
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
  ASSERT_TRUE(filters);
  std::string reply = "<ServerResponse><success>true</success><resultList>";
  for (int f = 0; f < 499; ++f)
    reply += "<q><name>Filter " + std::to_string(f) + "</name><uniqueIdentifier>Q" + std::to_string(f) +
             "</uniqueIdentifier></q>";
  reply += "<q><name>Drafts</name><uniqueIdentifier>Q-DRAFT</uniqueIdentifier></q></resultList></ServerResponse>";
  filters->SetFilterList(PMString(reply.c_str()));
  server_->ClearRequests();

  const HostUIUser::PoppedMenu menu = OpenFilterMenu(kPanel1, "Drafts");
  // The fixed entries (clear, separator, my jobs, separator) and all 500.
  EXPECT_EQ(menu.items.size(), 504u);
  EXPECT_EQ(U8(menu.chosen), "Drafts");
  EXPECT_TRUE(ServerRanQuery("Q-DRAFT")) << "the last saved filter ran its own query";
  const int32 last = ActionOf("Drafts");
  EXPECT_GE(last, kQZUIFirstFilterMenuOverflowActionID) << "past the first block of IDs";
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  EXPECT_EQ(actions->UpdateActionState(last, Panel(kPanel1)),
            IActionStateList::kEnabledAction | IActionStateList::kSelectedAction);

  // Opened again: the same entries under the same IDs, none left over from
  // the first build in either block.
  const std::string entries = MenuEntries();
  OpenFilterMenu(kPanel1, "");
  EXPECT_EQ(MenuEntries(), entries);
  EXPECT_EQ(ActionOf("Drafts"), last);
  EXPECT_EQ(ActionOf("Filter 0"), kQZUIFirstFilterMenuActionID + 4);
}

TEST_F(PanelsStartupRoadTest, RunningAFilterDuringAnEditAsksFirstAndADeclineChangesNothing) {
  StartHost();
  utils_->LoadFilters();
  InterfacePtr<IJobsPanelController> controller(Panel(kPanel1), IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(controller);
  // The name editor's cancel button shows while a name is edited.
  WidgetSpec cancel = HostWidgets::Widget(WidgetKind::kButton, qzdetail::kCancelNameWidgetID);
  InterfacePtr<IControlView> button(HostWidgets::CreateWidget(cancel));
  InterfacePtr<IPanelControlData> widgets(Panel(kPanel1), IID_IPANELCONTROLDATA);
  widgets->AddWidget(button.get());
  ASSERT_TRUE(controller->IsJobInEditMode());
  server_->ClearRequests();
  HostUIUser::ClearRecord();
  HostUIUser::Turn decline;
  decline.expectRsrcID = kQZUIConfirmationDialogRsrcID;
  decline.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(decline);
  OpenFilterMenu(kPanel1, "\u2022 Drafts");
  ASSERT_FALSE(HostUIUser::GetRecord().empty());
  EXPECT_EQ(HostUIUser::GetRecord().back().rsrcID, kQZUIConfirmationDialogRsrcID) << "the user is asked first";
  EXPECT_FALSE(ServerRanQuery("Q-DRAFT")) << "declined: no filter runs";
  EXPECT_TRUE(controller->IsJobInEditMode()) << "and the edit stays";
  InterfacePtr<IQZJobsModel> model(Panel(kPanel1), IID_IQZJOBSMODEL);
  EXPECT_NE(U8(model->GetFilterID()), "Q-DRAFT");

  // Agreed: the edit ends and the filter runs.
  HostUIUser::Turn agree;
  agree.expectRsrcID = kQZUIConfirmationDialogRsrcID;
  HostUIUser::QueueTurn(agree);
  OpenFilterMenu(kPanel1, "\u2022 Drafts");
  EXPECT_TRUE(ServerRanQuery("Q-DRAFT"));
  EXPECT_EQ(U8(model->GetFilterID()), "Q-DRAFT");
}

// A panel a person opens before logging in says so at once, in the line
// above its (empty) tree, and says what to do; once logged in the same line
// counts the jobs.
TEST_F(PanelsStartupRoadTest, APanelOpenedLoggedOutSaysHowToLogInAtOnce) {
  ASSERT_TRUE(utils_->Logout());
  StartHost();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->ShowPanel(kPanel1);
  InterfacePtr<IJobsPanelController> controller(Panel(kPanel1), IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(controller);
  const auto line = [&] {
    InterfacePtr<ITextControlData> data(controller->GetWidgetControlView(qzpalette::kJobsCountWidgetID), IID_ITEXTCONTROLDATA);
    return data ? U8(data->GetString()) : std::string("(none)");
  };
  EXPECT_TRUE(controller->IsWidgetVisible(qzpalette::kJobsCountWidgetID));
  EXPECT_EQ(line(), "Log in from the Quzara menu to list your jobs") << "as the panel first shows";
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  EXPECT_EQ(line(), "Log in from the Quzara menu to list your jobs") << "once the count has run";
}

// Every text a widget's text takes, in order (the same text twice once).
class TextsShown : public CPMUnknown<IObserver> {
 public:
  TextsShown() : CPMUnknown<IObserver>(nullptr) {}
  void Update(ClassID, ISubject* subject, PMIID protocol, void*) override {
    if (protocol != IID_ITEXTCONTROLDATA) return;
    InterfacePtr<ITextControlData> data(subject, IID_ITEXTCONTROLDATA);
    const std::string text = data ? U8(data->GetString()) : std::string();
    if (texts.empty() || texts.back() != text) texts.push_back(text);
  }
  std::vector<std::string> texts;
};

// A switch of tenant logs out and in again: all the while the panel's line
// says where the switch goes, never that the person must log in; then it
// counts the new tenant's jobs. A switch the server refuses leaves the
// person logged out, and the line says so.
TEST_F(PanelsStartupRoadTest, ASwitchOfTenantSaysWhereItGoesNotHowToLogIn) {
  const std::string during = "Switching to Tenant B & Co\u2026";
  const std::string loggedOut = "Log in from the Quzara menu to list your jobs";
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "switched");
    LogInToNewServer([refused](qzserver::StandInServer& server) {
      qzserver::InstallWorld(server);
      if (!refused) return;
      server.AddGet("/home/tenant/rest/set.xml", [](const qzserver::Request& request, qzserver::Response& response) {
        if (request.Param("tenantID") == "22")
          response.SetEnvelope(qzserver::Envelope{false, "Tenant B is closed today.", "", "", "", 403});
        else
          response.SetEnvelope(qzserver::Envelope{});
      });
    });
    ASSERT_TRUE(utils_->Logout());
    ASSERT_NO_FATAL_FAILURE(LogInAsEditorToTenantA());
    StartHost();
    QZUIUtils::PostLoginProcess();
    utils_->LoadFilters();
    CJobsPanelUtils::SetDefaultPanel();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    panels->ShowPanel(kPanel1);
    InterfacePtr<IJobsPanelController> controller(Panel(kPanel1), IID_IJOBSPANELCONTROLLER);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    TextsShown shown;
    InterfacePtr<ISubject> line(controller->GetWidgetControlView(qzpalette::kJobsCountWidgetID), IID_ISUBJECT);
    ASSERT_TRUE(line);
    line->AttachObserver(&shown, IID_ITEXTCONTROLDATA);
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUISwitchTenantDialogRsrcID;
    turn.actions = [] {
      ASSERT_TRUE(HostUIUser::Choose(kQZUISwitchTenantDropDownWidgetID, PMString::Verbatim("Tenant B & Co")));
    };
    turn.end = kOKButtonWidgetID;
    HostUIUser::QueueTurn(turn);
    CJobsUIUtils::ShowDialog(kQZUISwitchTenantDialogRsrcID, nullptr, PMString(), 0);
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    line->DetachObserver(&shown, IID_ITEXTCONTROLDATA);
    EXPECT_NE(std::find(shown.texts.begin(), shown.texts.end(), during), shown.texts.end())
        << ::testing::PrintToString(shown.texts);
    ASSERT_FALSE(shown.texts.empty());
    if (refused) {
      EXPECT_FALSE(utils_->IsLoggedIn());
      EXPECT_EQ(shown.texts.back(), loggedOut) << ::testing::PrintToString(shown.texts);
    } else {
      EXPECT_EQ(U8(utils_->GetTenantID()), "22");
      EXPECT_EQ(std::find(shown.texts.begin(), shown.texts.end(), loggedOut), shown.texts.end())
          << ::testing::PrintToString(shown.texts);
      EXPECT_NE(shown.texts.back(), during) << "the line ends counting the new tenant's jobs";
    }
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }
}

TEST_F(PanelsStartupRoadTest, TheBreadcrumbLineFollowsTheSelection) {
  StartHost();
  // The user has the panel in front, where its rows can be clicked.
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->ShowPanel(kPanel1);
  IControlView* panel = Panel(kPanel1);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
  ASSERT_TRUE(controller && model);
  model->RunFilter(PMString("Q-DRAFT"));
  ASSERT_GT(model->GetJobCount(PMString(), kFalse), 0);
  const auto text = [&](WidgetID id) {
    InterfacePtr<ITextControlData> data(controller->GetWidgetControlView(id), IID_ITEXTCONTROLDATA);
    return data ? U8(data->GetString()) : std::string("(none)");
  };
  controller->ShowBreadcrumb();
  EXPECT_TRUE(controller->IsWidgetVisible(qzpalette::kJobsCountWidgetID)) << "nothing selected: the job count shows";
  EXPECT_FALSE(controller->IsWidgetVisible(qzpalette::kBreadcrumbWidgetID));

  const PMString first = model->GetJobID(0, PMString());
  const PMString second = model->GetJobID(1, PMString());
  IControlView* tree = controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  ASSERT_TRUE(rows);
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return rows->GetShownRowCount() > 1; }, 5000));
  // The user selects a row, once the window shows it: the palette's
  // observers show the breadcrumb.
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [&] { return HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(first)}, panel) != kFalse; },
      5000));
  controller->ShowBreadcrumb();
  EXPECT_FALSE(controller->IsWidgetVisible(qzpalette::kJobsCountWidgetID));
  EXPECT_TRUE(controller->IsWidgetVisible(qzpalette::kBreadcrumbWidgetID));
  // A user without the right to see others' jobs sees the job's own name.
  EXPECT_EQ(text(qzpalette::kBreadcrumbWidgetID), U8(model->GetJobName(first)));

  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID,
                                         {QZJobsTONodeID::Create(first), QZJobsTONodeID::Create(second)}, panel));
  controller->ShowBreadcrumb();
  EXPECT_EQ(text(qzpalette::kBreadcrumbWidgetID), "Home \u203A Multiple values");

  // Whether a job's row is expanded, by the node the panel makes for it.
  EXPECT_FALSE(controller->IsNodeExpanded(first));
  EXPECT_FALSE(controller->IsNodeExpanded(PMString("no such job")));
  InterfacePtr<IControlView> panelView(panel, IID_ICONTROLVIEW);
  rows->ExpandNode(QZJobsTONodeID::Create(CJobsPanelUtils::MakeJobID(first, panelView)));
  EXPECT_TRUE(controller->IsNodeExpanded(first));

  controller->ShowBreadcrumbWithText(PMString("Checking out..."));
  EXPECT_EQ(text(qzpalette::kBreadcrumbWidgetID), "Checking out...");

  // A dialog over the panel titled with the first selected job's name.
  HostStrings::AddTranslation("0x1aa100kPanelTestTitleKey", "Versions of %JobName%");
  HostUIUser::ClearRecord();
  controller->UpdateTitleAndOpenDialog(PMString("0x1aa100kPanelTestTitleKey"), kQZUIMessageDialogRsrcID);
  ASSERT_FALSE(HostUIUser::GetRecord().empty());
  EXPECT_EQ(HostUIUser::GetRecord().back().rsrcID, kQZUIMessageDialogRsrcID);
  EXPECT_EQ(U8(HostUIUser::GetRecord().back().title), "Versions of " + U8(model->GetJobName(first)));
}

}  // namespace

}  // namespace panels_startup_road_test
