// A shown jobs panel against the stand-in server: what its palette observer
// is attached to while shown and not once hidden, a broadcast that makes it
// list its jobs again, the count of its rows, and the plug-in's menu states
// for its selection, logged in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IIntData.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "JobRoutes.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZUIHierarchyCount.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobsPaletteObserver.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPanelCommands.h"
#include "QZMID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "IQZJobsModel.h"

// Compiled in one batch with other test files: its names stay its own.
namespace palette_observer_road_test {

namespace {

// The host's list of action states, as a menu about to show hands it over.
class MenuStates : public IActionStateList {
 public:
  explicit MenuStates(std::vector<ActionID> ids) : ids_(std::move(ids)), states_(ids_.size(), 3), names_(ids_.size()) {}
  int32 Length() const override { return static_cast<int32>(ids_.size()); }
  ActionID GetNthAction(int32 n) const override { return ids_[n]; }
  void SetNthActionState(int32 n, int16 state) override { states_[n] = state; }
  int16 GetNthActionState(int32 n) const override { return states_[n]; }
  void SetNthActionName(int32 n, const PMString& name) override { names_[n] = name.GetUTF8String(); }
  std::vector<ActionID> Enabled() const {
    std::vector<ActionID> enabled;
    for (size_t i = 0; i < ids_.size(); ++i)
      if (states_[i] == IActionStateList::kEnabledAction) enabled.push_back(ids_[i]);
    return enabled;
  }
  std::string NameOf(ActionID id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id) return names_[i];
    return "";
  }

 private:
  std::vector<ActionID> ids_;
  std::vector<int16> states_;
  std::vector<std::string> names_;
};

// Hears the model's broadcasts on the workspace, as a panel does.
class BroadcastProbe : public CObserver {
 public:
  void Update(ClassID theChange, ISubject*, PMIID, void*) override { heard = static_cast<int32>(theChange.Get()); }
  int32 heard = 0;
};

class PaletteObserverRoadTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  PaletteObserverRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    qzuitest::StartedFilterPanel started;
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    panels_ = started.panels;
    panel_ = started.panel;
    controller_ = started.controller;
    model_ = started.model;
    ASSERT_TRUE(panels_->IsPanelShown(kQZUIFilterPanel1WidgetID));
    ASSERT_TRUE(controller_ && model_);
    ASSERT_GT(model_->GetJobCount(PMString(), kFalse), 1) << "the stand-in server lists the user's jobs";
    // Whatever the panels' making and showing scheduled has run.
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    server_->ClearRequests();
  }
  // The host quits as it started: its shutdown releases what start-up made.
  void TearDown() override { HostStartup::Shutdown(); }

  size_t ListRequests() const {
    size_t count = 0;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kJobsForUserPath || request.path == qzserver::kJobSearchPath ||
          request.path == qzserver::kJobViewRootPath)
        ++count;
    return count;
  }

  MenuStates UpdateMenu(std::vector<ActionID> ids) {
    MenuStates states(std::move(ids));
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    actions->UpdateActionStates(HostUI::GetActiveContext(tree), &states, GSysPoint(), tree);
    return states;
  }

  InterfacePtr<IPanelMgr> panels_;
  IControlView* panel_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(PaletteObserverRoadTest, ShownThePanelHearsItsSubjectsHiddenNone) {
  InterfacePtr<IObserver> observer(panel_, IID_IOBSERVER);
  ASSERT_TRUE(observer);
  InterfacePtr<ISubject> modelSubject = QueryModelSubject(panel_);
  InterfacePtr<ISubject> workspace = QueryWorkspaceData<ISubject>(IID_ISUBJECT);
  InterfacePtr<ISubject> panelSubject(panel_, IID_ISUBJECT);
  ASSERT_TRUE(modelSubject && workspace && panelSubject);
  EXPECT_EQ(modelSubject.get(), panelSubject.get()) << "the panel carries its own jobs model";
  struct Pair {
    ISubject* subject;
    PMIID protocol;
  };
  std::vector<Pair> pairs;
  for (PMIID p : QZPaletteObserverAttachments::ModelProtocols()) pairs.push_back({modelSubject.get(), p});
  for (PMIID p : QZPaletteObserverAttachments::WorkspaceProtocols()) pairs.push_back({workspace.get(), p});
  for (PMIID p : {PMIID(0x601), PMIID(0x1001)}) pairs.push_back({panelSubject.get(), p});
  InterfacePtr<IPanelControlData> data(panel_, IID_IPANELCONTROLDATA);
  size_t widgets = 0;
  for (const auto& [id, protocol] : QZPaletteObserverAttachments::WidgetProtocols()) {
    InterfacePtr<ISubject> subject(data->FindWidget(id, 9999), IID_ISUBJECT);
    if (!subject) continue;
    ++widgets;
    pairs.push_back({subject.get(), protocol});
  }
  EXPECT_GT(widgets, 0u) << "the panel's resource has widgets the observer listens to";
  for (const Pair& pair : pairs) EXPECT_TRUE(pair.subject->IsAttached(observer.get(), pair.protocol)) << pair.protocol.Get();
  EXPECT_FALSE(workspace->IsAttached(observer.get(), PMIID(IQZJobsModel::kJobsModelChangedMsg))) << "only its own pairs";

  panels_->HidePanel(kQZUIFilterPanel1WidgetID);
  for (const Pair& pair : pairs)
    EXPECT_FALSE(pair.subject->IsAttached(observer.get(), pair.protocol)) << pair.protocol.Get();
  // Hidden, a broadcast lists nothing for it: once a listener of the same
  // broadcast heard it, the panel would have been told too.
  BroadcastProbe probe;
  workspace->AttachObserver(&probe, kQZMLazyBroadcastMsg);
  utils_->Broadcast(kQZMJobsRefreshMsg, PMString());
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return probe.heard == kQZMJobsRefreshMsg; }, 5000));
  workspace->DetachObserver(&probe, kQZMLazyBroadcastMsg);
  EXPECT_EQ(ListRequests(), 0u);
}

TEST_F(PaletteObserverRoadTest, ARefreshBroadcastListsTheShownPanelAgainAndTheRowsAreCounted) {
  utils_->Broadcast(kQZMJobsRefreshMsg, PMString());
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return ListRequests() > 0; }, 5000)) << "the shown panel lists again";
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  // The model's list notification has the rows counted: one per top-level
  // job, nothing expanded; the count lands on the panel.
  const int32 listed = model_->GetJobCount(PMString(), kFalse);
  InterfacePtr<IIntData> count(panel_, IID_IQZUIJOBSCOUNTDATA);
  ASSERT_TRUE(count);
  count->Set(-1);
  utils_->Broadcast(kQZMJobsRefreshMsg, PMString());
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return count->Get() == listed; }, 5000)) << count->Get();
}

TEST_F(PaletteObserverRoadTest, MenuStatesFollowTheSelectionAndTheLogin) {
  const PMString first = model_->GetJobID(0, PMString());
  const PMString second = model_->GetJobID(1, PMString());
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID,
                                         {QZJobsTONodeID::Create(first), QZJobsTONodeID::Create(second)}, panel_));
  const std::vector<ActionID> menu = {kQZUILoginLogoutActionID, kQZUIShowJobDetailsActionID, kQZUICheckInActionID,
                                      kQZUISingleJobCheckInActionID, kQZUIEditJobActionID, kQZUIManageFiltersActionID,
                                      kQZUIAboutActionID};
  MenuStates two = UpdateMenu(menu);
  EXPECT_EQ(two.NameOf(kQZUILoginLogoutActionID), "0x1aa100kQuzaraLogoutKey");
  auto enabled = two.Enabled();
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), kQZUISingleJobCheckInActionID), 0)
      << "single check-in needs exactly one job";
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), kQZUIEditJobActionID), 0) << "editing needs exactly one job";
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), kQZUIAboutActionID), 1);
  EXPECT_TRUE(server_->Requests().empty()) << "the rules use what the model holds";
  // With QZ_SCREENS_DIR set (scripts/screens), the plug-in's main menu is
  // pictured open in each state.
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  const PMString mainMenu("Main:0x1aa100kQZUIMenuStringKey");
  if (screens) {
    EXPECT_TRUE(HostUIUser::ScreenshotMenu(mainMenu, std::string(screens) + "/1AA100-menu-two-jobs.png"));
  }

  ASSERT_TRUE(utils_->Logout());
  MenuStates out = UpdateMenu(menu);
  EXPECT_EQ(out.Enabled(),
            (std::vector<ActionID>{kQZUILoginLogoutActionID, kQZUIShowJobDetailsActionID, kQZUIAboutActionID}))
      << "About is always enabled";
  EXPECT_EQ(out.NameOf(kQZUILoginLogoutActionID), "0x1aa100kQuzaraLoginKey");
  if (screens) {
    EXPECT_TRUE(HostUIUser::ScreenshotMenu(mainMenu, std::string(screens) + "/1AA100-menu-logged-out.png"));
  }
}

TEST_F(PaletteObserverRoadTest, CheckOutFromThePanelsMenuRunsTheUIsChecksOnTheSelection) {
  // The panel lists the user's jobs; the session's rights let a job be
  // checked out in Draft only, and the first listed job is In Progress.
  utils_->SetUserDataCommand("demo", kTrue);
  utils_->UpdateSessionInfo();
  K2Vector<PMString> selected;
  selected.push_back(model_->GetJobID(0, PMString()));
  controller_->SelectJobs(selected, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), selected);
  server_->ClearRequests();

  InterfacePtr<IActionComponent> actions(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  for (ActionID checkout : {ActionID(kQZUICheckoutActionID), ActionID(kQZUICheckoutWithChildrenActionID)}) {
    HostUIUser::Reset();
    actions->DoAction(HostUI::GetActiveContext(tree), checkout, GSysPoint(), tree);
    std::vector<std::string> told;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIMessageDialogRsrcID) told.push_back(qzuitest::MessageOf(record));
    EXPECT_EQ(told, std::vector<std::string>{"Some jobs may not be checked out in their workflow status. They were "
                                             "left out of the check-out."})
        << std::hex << checkout;
  }
  for (const auto& request : server_->Requests())
    EXPECT_NE(request.path, "/home/rest/job/checkOutJobContextPairs.xml") << "nothing left to check out";
}

TEST_F(PaletteObserverRoadTest, MenuStatesOfJobsOnlyThePanelHoldsAskTheServerNothing) {
  // Jobs the panel lists that the workspace's model does not hold.
  std::string list = "<ServerResponse><success>true</success><resultList>";
  K2Vector<PMString> ids;
  for (const char* id : {"P-1", "P-2"}) {
    list += std::string("<modelObjectTO class=\"JobTO\"><name>") + id + "</name><uniqueIdentifier>" + id +
            "</uniqueIdentifier><workflowStatusRef><name>Draft</name><uniqueIdentifier>S1</uniqueIdentifier>"
            "</workflowStatusRef></modelObjectTO>";
    ids.push_back(PMString(id));
  }
  model_->Create(PMString(list + "</resultList></ServerResponse>"));
  controller_->SelectJobs(ids, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), ids);
  server_->ClearRequests();
  UpdateMenu({kQZUIDuplicateJobsActionID, kQZUIAssignJobsActionID, kQZUICheckInActionID, kQZUIOpenReadOnlyActionID,
              kQZUIConvertFileNameActionID, kQZUIOpenWorkingFileActionID});
  for (const auto& request : server_->Requests()) ADD_FAILURE() << "asked the server for " << request.path;
}

TEST_F(PaletteObserverRoadTest, PlacingElevenJobsAsksFirstAndTenDoNot) {
  std::string list = "<ServerResponse><success>true</success><resultList>";
  K2Vector<PMString> ids;
  for (int n = 1; n <= 11; ++n) {
    const std::string id = "PL-" + std::to_string(n);
    list += "<modelObjectTO class=\"JobTO\"><name>" + id + "</name><uniqueIdentifier>" + id +
            "</uniqueIdentifier></modelObjectTO>";
    ids.push_back(PMString::Verbatim(id));
  }
  model_->Create(PMString(list + "</resultList></ServerResponse>"));
  InterfacePtr<IActionComponent> actions(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  auto questions = [] {
    std::vector<std::string> asked;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIQuestionDialogRsrcID) asked.push_back(qzuitest::MessageOf(record));
    return asked;
  };

  K2Vector<PMString> ten(ids.begin(), ids.begin() + 10);
  controller_->SelectJobs(ten, 0);
  HostUIUser::Reset();
  actions->DoAction(HostUI::GetActiveContext(tree), kQZUIPlaceActionID, GSysPoint(), tree);
  EXPECT_TRUE(questions().empty()) << "ten jobs are placed without asking";

  controller_->SelectJobs(ids, 0);
  HostUIUser::Reset();
  HostUIUser::Turn decline;
  decline.expectRsrcID = kQZUIQuestionDialogRsrcID;
  decline.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(decline);
  actions->DoAction(HostUI::GetActiveContext(tree), kQZUIPlaceActionID, GSysPoint(), tree);
  EXPECT_EQ(questions(), std::vector<std::string>{"You are about to place 11 jobs. Do you want to go on?"});
  EXPECT_EQ(HostUIUser::GetRecord().size(), 1u) << "declined: nothing placed, nothing else shown";
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
}

TEST_F(PaletteObserverRoadTest, OpenReadOnlyWithADeniedAndADeletedJobTellsTheDenialAndOpensNothing) {
  // 9101 is in a status that grants no read-only copies; 9102 is Final (it
  // does) but was deleted on the server meanwhile.
  qzserver::StoredJob denied;
  denied.id = "9101";
  denied.name = "Denied";
  denied.statusID = "S9";
  denied.statusName = "Archived";
  server_->Jobs().Put(denied);
  qzserver::StoredJob gone;
  gone.id = "9102";
  gone.name = "Gone";
  gone.statusID = "S2";
  gone.statusName = "Final";
  gone.deleted = true;
  server_->Jobs().Put(gone);
  model_->Create(PMString(
      "<ServerResponse><success>true</success><resultList>"
      "<modelObjectTO class=\"JobTO\"><name>Denied</name><uniqueIdentifier>9101</uniqueIdentifier>"
      "<workflowStatusRef><name>Archived</name><uniqueIdentifier>S9</uniqueIdentifier></workflowStatusRef></modelObjectTO>"
      "<modelObjectTO class=\"JobTO\"><name>Gone</name><uniqueIdentifier>9102</uniqueIdentifier>"
      "<workflowStatusRef><name>Final</name><uniqueIdentifier>S2</uniqueIdentifier></workflowStatusRef></modelObjectTO>"
      "</resultList></ServerResponse>"));
  K2Vector<PMString> both;
  both.push_back(PMString("9101"));
  both.push_back(PMString("9102"));
  controller_->SelectJobs(both, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), both);
  HostUIUser::Reset();
  server_->ClearRequests();
  InterfacePtr<ISubject> workspace = QueryWorkspaceData<ISubject>(IID_ISUBJECT);
  BroadcastProbe probe;
  workspace->AttachObserver(&probe, kQZMLazyBroadcastMsg);
  InterfacePtr<IActionComponent> actions(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  actions->DoAction(HostUI::GetActiveContext(tree), kQZUIOpenReadOnlyActionID, GSysPoint(), tree);
  std::vector<std::string> told;
  for (const auto& record : HostUIUser::GetRecord()) told.push_back(qzuitest::MessageOf(record));
  // The denial is the panel's message; the deletion is told through the
  // model's alert, which the UI facade shows as the UI's message dialog, and
  // every panel drops deleted jobs on its broadcast.
  EXPECT_EQ(told, (std::vector<std::string>{
                      "Some of the selected jobs do not allow opening read-only in their workflow status.",
                      "Some of the selected jobs were deleted on the server. Nothing was opened."}));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return probe.heard == kQZMJobsDeletedMsg; }, 5000)) << "jobs deleted broadcast";
  workspace->DetachObserver(&probe, kQZMLazyBroadcastMsg);
  for (const auto& request : server_->Requests())
    EXPECT_EQ(request.path.find("fileStream"), std::string::npos) << "nothing downloaded: " << request.path;
}

// Editing the one selected job from the panel's menu opens its details
// dialog; the user's cancel leaves the job unlocked on the server.
TEST_F(PaletteObserverRoadTest, EditJobFromThePanelsMenuOpensTheJobDetailsDialog) {
  K2Vector<PMString> selected;
  selected.push_back(model_->GetJobID(0, PMString()));
  qzserver::StoredJob stored;
  stored.id = selected[0].GetUTF8String();
  stored.name = "Listed";
  stored.statusID = "S1";
  server_->Jobs().Put(stored);
  controller_->SelectJobs(selected, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), selected);
  HostUIUser::Reset();
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, nullptr, kCancelButtonWidgetID});

  InterfacePtr<IActionComponent> actions(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  actions->DoAction(HostUI::GetActiveContext(tree), kQZUIEditJobActionID, GSysPoint(), tree);

  bool opened = false;
  for (const auto& record : HostUIUser::GetRecord()) opened = opened || record.rsrcID == kQZUIJobDetailsDialogRsrcID;
  EXPECT_TRUE(opened) << "the job-details dialog was shown for the selected job";
  EXPECT_EQ(server_->Jobs().Get(stored.id)->checkedOutByID, "") << "the cancelled edit gave the lock back";
}

// The panels' own count command, asked for by widget ID, lands the panel's
// row count on the panel.
TEST_F(PaletteObserverRoadTest, CountingAPanelsJobsStoresTheRowCountOnIt) {
  InterfacePtr<IIntData> count(panel_, IID_IQZUIJOBSCOUNTDATA);
  ASSERT_TRUE(count);
  count->Set(-1);
  EXPECT_TRUE(CJobsPanelUtils::CountJobs(kQZUIFilterPanel1WidgetID));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return count->Get() >= 0; }, 5000));
  const int32 topLevel = model_->GetJobCount(PMString(), kFalse);
  EXPECT_EQ(count->Get(), topLevel);

  // A row opened by the user: its children count too, as the panel's
  // controller tells which rows are open.
  PMString parent;
  int32 children = 0;
  for (int32 i = 0; i < topLevel && children == 0; ++i) {
    parent = model_->GetJobID(i, PMString());
    children = model_->GetJobCount(parent, kTrue);
  }
  ASSERT_GT(children, 0) << "the stand-in server lists a job with children";
  IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  ASSERT_TRUE(rows);
  InterfacePtr<IControlView> panelView(panel_, IID_ICONTROLVIEW);
  rows->ExpandNode(QZJobsTONodeID::Create(CJobsPanelUtils::MakeJobID(parent, panelView)));
  ASSERT_TRUE(controller_->IsNodeExpanded(parent));
  count->Set(-1);
  EXPECT_TRUE(CJobsPanelUtils::CountJobs(kQZUIFilterPanel1WidgetID));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return count->Get() >= 0; }, 5000));
  EXPECT_EQ(count->Get(), topLevel + children);
}

// The update-job-details command signals the named panel's tree from the
// queue, once; a widget ID that names no panel signals nothing.
TEST_F(PaletteObserverRoadTest, TheUpdateJobDetailsCommandSignalsThePanelsTreeFromTheQueue) {
  IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ISubject> subject(tree, IID_ISUBJECT);
  ASSERT_TRUE(subject);
  struct Probe : CObserver {
    void Update(ClassID change, ISubject*, PMIID, void*) override {
      heard += change == ClassID(kQZUIUpdateJobDetailsCmdBoss);
    }
    int heard = 0;
  } probe;
  subject->AttachObserver(&probe, PMIID(0x66A));
  const size_t dialogsBefore = HostUIUser::GetRecord().size();
  for (int32 panelID : {int32(kQZUIFilterPanel1WidgetID), int32(0x7F0001)}) {
    probe.heard = 0;
    ASSERT_TRUE(QZUIUpdateJobDetails::Schedule(panelID));
    EXPECT_EQ(probe.heard, 0) << "scheduled, not run at once";
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    EXPECT_EQ(probe.heard, panelID == kQZUIFilterPanel1WidgetID ? 1 : 0) << std::hex << panelID;
  }
  QZUIUpdateJobDetails::NotifyObserver(tree);
  EXPECT_EQ(probe.heard, 1) << "the same signal, sent at once";
  subject->DetachObserver(&probe, PMIID(0x66A));
  EXPECT_EQ(HostUIUser::GetRecord().size(), dialogsBefore) << "nothing is told to the user";
}

TEST(PaletteHierarchyCountTest, RowsOfExpandedJobsAtAnyDepth) {
  // Three top-level jobs; the first expanded with two children, one of which
  // is expanded with one child.
  const std::vector<std::string> top = {"A", "B", "C"};
  const std::vector<std::string> expanded = {"A", "A2"};
  auto children = [](const PMString& id) {
    K2Vector<PMString> ids;
    if (id == PMString("A")) {
      ids.push_back(PMString("A1"));
      ids.push_back(PMString("A2"));
    }
    if (id == PMString("A2")) ids.push_back(PMString("A21"));
    if (id == PMString("B")) ids.push_back(PMString("B1"));  // B is collapsed
    return ids;
  };
  auto isExpanded = [&](const PMString& jobID) {
    return std::find(expanded.begin(), expanded.end(), jobID.GetUTF8String()) != expanded.end();
  };
  auto topID = [&](int32 index) { return PMString::Verbatim(top[index]); };
  EXPECT_EQ(QZUIHierarchyCount::Count(3, topID, isExpanded, children), 6);
  EXPECT_EQ(QZUIHierarchyCount::Count(3, topID, [](const PMString&) { return false; }, children), 3);
  EXPECT_EQ(QZUIHierarchyCount::Count(0, topID, isExpanded, children), 0);
}

// The line above the rows counts jobs: a job shown at the top and again
// inside its open folder (the user's own jobs are listed both ways) is one.
// The folder, its four jobs of which three are listed at the top as well:
// eight rows, five jobs.
// The jobs model names a job's copy at the top by its ID and a suffix from
// "~" on: that row shows the same job as the one in the folder.
TEST(PaletteHierarchyCountTest, AJobInTwoRowsCountsOnce) {
  auto children = [](const PMString& id) {
    K2Vector<PMString> ids;
    if (id == PMString("F"))
      for (const char* child : {"T", "L", "P", "S"}) ids.push_back(PMString(child));
    return ids;
  };
  const struct {
    const char* what;
    std::vector<std::string> top;
    bool folderOpen;
    int32 jobs;
  } cases[] = {{"the folder closed", {"F", "T", "L", "S"}, false, 4},
               {"the folder open", {"F", "T", "L", "S"}, true, 5},
               {"copies at the top, the folder closed", {"F", "T~top", "L~top", "S~top"}, false, 4},
               {"copies at the top, the folder open", {"F", "T~top", "L~top", "S~top"}, true, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto topID = [&](int32 index) { return PMString::Verbatim(c.top[index]); };
    EXPECT_EQ(QZUIHierarchyCount::Count(4, topID, [&](const PMString& id) { return c.folderOpen && id == PMString("F"); },
                                        children),
              c.jobs);
  }
}

}  // namespace

}  // namespace palette_observer_road_test
