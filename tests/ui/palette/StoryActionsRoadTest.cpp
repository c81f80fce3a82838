// The story, ICML and Word-document actions chosen as a user chooses them
// (the host's own InCopy actions and the plug-in's menu items, through the
// real action component) while logged in to the stand-in server, with the
// scripted user answering: what each leaves on the server, in the files and
// in the front layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostClipboard.h"
#include "HostClock.h"
#include "HostCommands.h"
#include "UtilsBoss.h"
#include "IDocumentCommands.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWordsFlow.h"
#include "QZUIPaletteIDs.h"
#include "QZJobsTONodeID.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IControlView.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "ICommandInterceptor.h"
#include "IHostApplication.h"
#include "ISession.h"
#include "ISubject.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QZLabelKeys.h"
#include "IJobsPanelController.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIMenus.h"
#include "ToolRun.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "HostShell.h"

// Compiled in one batch with other test files: its names stay its own.
namespace story_actions_road_test {

namespace {

namespace fs = std::filesystem;
using qztest::IDList;

constexpr ActionID kHostInCopyCheckOut = kHostInCopyCheckOutActionID;
constexpr ActionID kHostInCopyCancelCheckOut = kHostInCopyCancelCheckOutActionID;
constexpr ActionID kHostInCopyCheckIn = kHostInCopyCheckInActionID;
constexpr ActionID kHostInCopyCheckInAll = HostShell::kInCopyCheckInAllActionID;
constexpr ActionID kCheckInAllStories = kQZUICheckInAllStoriesActionID;
constexpr ActionID kExportFrameToICML = kQZUIExportFrameToICMLActionID;
constexpr ActionID kExportJobToICML = kQZUIExportJobToICMLActionID;
constexpr ActionID kShowJobDetails = kQZUIShowJobDetailsActionID;
constexpr ActionID kSingleJobCheckIn = kQZUISingleJobCheckInActionID;
constexpr ActionID kCheckPlacedItemsUpdates = kQZUICheckPlacedItemsUpdatesActionID;
constexpr ActionID kCheckSelectedJobUpdates = kQZUICheckSelectedJobUpdatesActionID;
constexpr ActionID kUpdateWordsFlowJob = kQZUIUpdateWordsFlowJobActionID;
constexpr ActionID kReplaceWordsFlowJob = kQZUIReplaceWordsFlowJobActionID;

std::string StoryFile(const std::string& text) {
  return "<storyfile version=\"1\"><story uid=\"1\" name=\"Story\"><content>" + text +
         "</content></story></storyfile>";
}

// The layout 850, checked out to the user and open in front, places the
// stories 851 and 852 (nobody holds them), the text job 853 (its working
// file copy.txt) and the Word-document jobs 854 (Report.docx) and 855
// (Notes.rtf, to be replaced by a Word document), nobody holding them; all
// in the Draft status, where the user may check jobs out.
class StoryActionsRoadTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  StoryActionsRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostAlerts::Reset();
    const std::map<std::string, std::string> files = {
        {"850", "layout.indd"}, {"851", "Story.icml"}, {"852", "Other.icml"}, {"853", "copy.txt"},
        {"854", "Report.docx"}, {"855", "Notes.rtf"}};
    for (const auto& [id, file] : files) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = "Job " + id;
      job.statusID = job.statusName = "S1";
      if (id == "850") {
        job.checkedOutByID = "1";
        job.checkedOutByName = "Demo User";
      }
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(id, file, id >= "853" ? "old words" : StoryFile("server " + id),
                                  1767225600000LL);
    }
    // The server knows the layout's placements, as after a version of it.
    server_->Jobs().Update("850", [](qzserver::StoredJob& job) {
      for (const char* id : {"851", "852", "853", "854", "855"}) {
        qzserver::StoredLink link;
        link.linkToID = std::string("lt-") + id;
        link.serverLinkID = std::string("sl-") + id;
        link.jobID = id;
        link.jobName = std::string("Job ") + id;
        link.clientData = std::string("link:1,assetid:") + id + ",parentid:850,linktoid:lt-" + id +
                          ",promise:false,fileid:jf-" + id + "-1";
        job.links.push_back(link);
      }
    });
    controller_ = qztest::WorkspaceData<IQZJobsController>();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(controller_ && model_);
    qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"850", "851", "852", "853", "854", "855"})));
    layout_ = QueryDocumentList()->NewDoc("layout.indd");
    InstantiateInterface<IScriptLabel>(layout_)->SetTag(QZLabelKeys::kJobID, "850");
    page_ = UIDRef(layout_.GetDataBase(), InstantiateInterface<IPageList>(layout_)->GetNthPageUID(0));
    PMReal top = 0;
    for (const char* id : {"851", "852", "853", "854", "855"}) {
      const std::string local = Local(id);
      fs::create_directories(fs::path(local).parent_path());
      qztest::WriteFile(local, std::string(id) >= "853" ? "old words" : StoryFile("local"));
      UID frame = kInvalidUID, link = kInvalidUID;
      stories_[id] = UIDRef(layout_.GetDataBase(),
                            HostLayout::PlaceStory(page_, PMRect(0, top, 200, top + 50),
                                                   PMString(std::string("Words of ") + id),
                                                   URI::FromFile(IDFile(local)), &frame, &link));
      frames_[id] = UIDRef(layout_.GetDataBase(), frame);
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), link));
      label->SetTag(QZLabelKeys::kJobID, id);
      label->SetTag(QZLabelKeys::kLinkToID, PMString("lt-") + id);
      top += 60;
    }
    // The layout is the job's working file, opened from the work folder as
    // a check-out leaves it: the menus' rules know a managed document by its
    // place.
    const std::string layoutFile = Local("850");
    fs::create_directories(fs::path(layoutFile).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(layout_, IDFile(layoutFile), HostDocumentFile::kCurrentFormat), kSuccess);
    QueryDocumentList()->CloseDoc(layout_);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    ASSERT_EQ(commands->Open(&layout_, IDFile(layoutFile), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
    for (auto* refs : {&stories_, &frames_})
      for (auto& [id, ref] : *refs) ref = UIDRef(layout_.GetDataBase(), ref.GetUID());
    // The page too: the closed document's database is gone.
    page_ = UIDRef(layout_.GetDataBase(), page_.GetUID());
    component_ = InterfacePtr<IActionComponent>(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(component_);
    server_->ClearRequests();
  }
  void TearDown() override {
    HostUIUser::Reset();
    HostAlerts::Reset();
    HostWordsFlow::Reset();
    HostSelection::DeselectAll();
    if (panel_)
      if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
        panels->HidePanel(kQZUIJobsPanelWidgetID);
        panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
      }
    if (InterfacePtr<IDocumentList> list = QueryDocumentList())
      for (int32 i = list->GetDocCount(); i-- > 0;) list->CloseDoc(list->GetNthDoc(i));
  }

  // A jobs panel listing the layout's placed jobs (or the jobs `listed`),
  // the rows of `ids` selected; the widget a context menu opens on.
  IControlView* PanelSelecting(const std::vector<const char*>& ids,
                               std::initializer_list<const char*> listed = {"853", "854", "855"}) {
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    if (!panel_) return nullptr;
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    if (!model) return nullptr;
    model->Create(qzuitest::JobListReply(server_->Jobs(), listed));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    std::vector<NodeID> rows;
    for (const char* id : ids) rows.push_back(QZJobsTONodeID::Create(PMString(id)));
    if (!HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, rows, panel_.get())) return nullptr;
    InterfacePtr<IPanelControlData> data(panel_.get(), IID_IPANELCONTROLDATA);
    return data ? data->FindWidget(kQZUIJobsTreeWidgetID) : nullptr;
  }
  void Edit(const char* id) { InstantiateInterface<IStoryText>(stories_[id])->SetText(PMString("edited words")); }
  std::string Local(const char* id) { return model_->PeekJob(id)->GetLocalFile().GetUTF8String(); }
  void Choose(ActionID actionID, IPMUnknown* widget = nullptr) {
    component_->DoAction(nullptr, actionID, GSysPoint(), widget);
    qztest::PumpIdleTasks();
  }
  // The plug-in menu's item of that key, chosen as a person chooses it.
  bool ChooseMenuItem(const char* key) {
    const std::string path = std::string(QZUIMenus::kPluginMenu) + ":" + key;
    const bool chosen = HostUIUser::ChooseMenuItem(PMString(path.c_str())) != kFalse;
    qztest::PumpIdleTasks();
    return chosen;
  }
  std::string Holder(const char* id) { return server_->Jobs().Get(id)->checkedOutByID; }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests()) paths.push_back(request.path);
    return paths;
  }
  std::string Dump() const {
    std::string text = "requests: " + ::testing::PrintToString(Paths()) + "\ndialogs:";
    for (const auto& record : HostUIUser::GetRecord())
      text += " " + std::to_string(record.rsrcID) + " [" + qzuitest::MessageOf(record) + "]";
    text += "\nalerts:";
    for (const auto& alert : HostAlerts::GetRecord()) text += " [" + alert.message.GetUTF8String() + "]";
    if (getenv("QZ_DUMP_LOG"))
      for (const std::string& line :
           qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
        text += "\n" + line;
    return text;
  }

  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IActionComponent> component_;
  InterfacePtr<IControlView> panel_;
  UIDRef layout_;
  UIDRef page_;
  std::map<std::string, UIDRef> stories_;
  std::map<std::string, UIDRef> frames_;
};

// The host's check-out of the story under the text cursor checks that
// story out, and the host's cancel gives it back; the other story is not
// touched.
TEST_F(StoryActionsRoadTest, TheHostsStoryCheckOutAndCancelWorkOnTheStoryBeingEdited) {
  HostSelection::SelectText(stories_["851"], RangeData(0, 0));
  Choose(kHostInCopyCheckOut);
  EXPECT_EQ(Holder("851"), "1") << Dump();
  EXPECT_EQ(Holder("852"), "");

  HostSelection::SelectText(stories_["851"], RangeData(0, 0));
  Choose(kHostInCopyCancelCheckOut);
  EXPECT_EQ(Holder("851"), "") << Dump();
  EXPECT_EQ(Holder("850"), "1") << "the layout stays checked out";
}

// The host's check-in of the story being edited: one story goes through the
// job-details dialog, the user's OK checks it in; two selected stories are
// checked in at once, without a dialog.
TEST_F(StoryActionsRoadTest, TheHostsStoryCheckInAsksForDetailsOfOneStoryAndChecksTwoInDirectly) {
  HostSelection::SelectText(stories_["851"], RangeData(0, 0));
  Choose(kHostInCopyCheckOut);
  ASSERT_EQ(Holder("851"), "1") << Dump();
  HostUIUser::Turn details;
  details.expectRsrcID = kQZUIJobDetailsDialogRsrcID;
  HostUIUser::QueueTurn(details);
  HostSelection::SelectText(stories_["851"], RangeData(0, 0));
  Choose(kHostInCopyCheckIn);
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the job-details dialog opened\n" << Dump();
  EXPECT_EQ(Holder("851"), "") << Dump();

  HostUIUser::Reset();
  HostSelection::Select(UIDList(frames_["851"]));
  HostSelection::Toggle(frames_["852"]);
  Choose(kHostInCopyCheckOut);
  ASSERT_EQ(Holder("851"), "1") << Dump();
  ASSERT_EQ(Holder("852"), "1") << Dump();
  HostSelection::Select(UIDList(frames_["851"]));
  HostSelection::Toggle(frames_["852"]);
  Choose(kHostInCopyCheckIn);
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << Dump();
  EXPECT_EQ(Holder("851"), "") << Dump();
  EXPECT_EQ(Holder("852"), "") << Dump();
}

// A story in a status whose rights refuse the check-out: the user is told,
// and with no story left nothing is fetched or checked out.
TEST_F(StoryActionsRoadTest, AStoryTheStatusRefusesIsToldAndNothingElseHappens) {
  server_->Jobs().Update("851", [](qzserver::StoredJob& job) { job.statusID = job.statusName = "S2"; });
  qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"851"})));
  server_->ClearRequests();
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  HostSelection::SelectText(stories_["851"], RangeData(0, 0));
  Choose(kHostInCopyCheckOut);
  // The refusal first (the model then warns that the layout places a job
  // the user may not access).
  ASSERT_FALSE(HostUIUser::GetRecord().empty()) << Dump();
  EXPECT_EQ(HostUIUser::GetRecord()[0].rsrcID, kQZUIMessageDialogRsrcID);
  EXPECT_NE(qzuitest::MessageOf(HostUIUser::GetRecord()[0]).find("workflow status"), std::string::npos) << Dump();
  EXPECT_EQ(Holder("851"), "");
  for (const std::string& path : Paths()) {
    EXPECT_EQ(path.find("retrieveFile"), std::string::npos) << Dump();
    EXPECT_EQ(path.find("checkOut"), std::string::npos) << Dump();
  }
}

// Records the item list of each check-out-all command the processor runs,
// and lets it run; installed while it lives.
class CheckoutAllCommandWatch : public ICommandInterceptor {
 public:
  CheckoutAllCommandWatch() {
    if (processor_) processor_->InstallInterceptor(this);
  }
  ~CheckoutAllCommandWatch() override {
    if (processor_) processor_->DeinstallInterceptor(this);
  }
  bool Installed() const { return processor_ != nullptr; }
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  InterceptResult InterceptProcessCommand(ICommand* cmd) override {
    if (GetBossClass(cmd) == kQZUICheckoutAllInCopyStoriesCmdBoss)
      itemLists.push_back(cmd->GetItemList() ? *cmd->GetItemList() : UIDList());
    return kCmdNotHandled;
  }
  InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
  InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
  InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
  std::vector<UIDList> itemLists;

 private:
  InterfacePtr<ICommandProcessor> processor_ = QueryHostApplication<ICommandProcessor>();
};

// Check out all stories of the front layout from the plug-in's menu, then
// check them all in: both stories go out to the user and come back; the
// plug-in's check-in-all and the host's behave the same. The check-out
// command names the session's workspace as its one item.
TEST_F(StoryActionsRoadTest, AllStoriesOfTheLayoutAreCheckedOutAndInAgain) {
  QZUIMenus::Declare();
  CheckoutAllCommandWatch watch;
  ASSERT_TRUE(watch.Installed());
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<ISubject> workspaceSubject(workspace.get(), IID_ISUBJECT);
  for (const ActionID checkInAll : {kCheckInAllStories, kHostInCopyCheckInAll}) {
    SCOPED_TRACE(checkInAll);
    watch.itemLists.clear();
    ASSERT_TRUE(ChooseMenuItem("0x1aa100kQZUICheckOutAllStoriesMenuKey"));
    ASSERT_EQ(watch.itemLists.size(), 1u);
    ASSERT_EQ(watch.itemLists[0].Length(), 1);
    EXPECT_EQ(InstantiateInterface<ISubject>(watch.itemLists[0].GetRef(0), IID_ISUBJECT).get(),
              workspaceSubject.get());
    EXPECT_EQ(Holder("851"), "1") << Dump();
    EXPECT_EQ(Holder("852"), "1") << Dump();
    EXPECT_EQ(Holder("853"), "") << "a text job is no story";

    server_->ClearRequests();
    if (checkInAll == kCheckInAllStories)
      ASSERT_TRUE(ChooseMenuItem("0x1aa100kQZUICheckInAllStoriesMenuKey"));
    else
      Choose(checkInAll);
    EXPECT_EQ(Holder("851"), "") << Dump();
    EXPECT_EQ(Holder("852"), "") << Dump();
    EXPECT_EQ(Holder("850"), "1") << "the layout stays checked out";
    server_->ClearRequests();
  }
}

// Copy without link chosen from the plug-in's menu over the selected story
// frame: the frame keeps its link, and what the user pastes is a copy
// without one; the layout has no other frames afterwards than the paste.
TEST_F(StoryActionsRoadTest, CopyWithoutLinkFromTheMenuLeavesTheFrameLinkedAndPastesAnUnlinkedCopy) {
  QZUIMenus::Declare();
  const UIDList before = HostLayout::GetFramesOnPage(page_);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout_);
  ASSERT_TRUE(links);
  const int32 linksBefore = links->GetLinkCount();
  HostSelection::Select(UIDList(frames_["851"]));
  ASSERT_TRUE(ChooseMenuItem("0x1aa100kQZUICopyWithoutLinkMenuKey")) << "offered over a linked story frame";
  EXPECT_EQ(HostLayout::GetFramesOnPage(page_).Length(), before.Length()) << "no duplicate is left behind";
  EXPECT_EQ(links->GetLinkCount(), linksBefore);
  EXPECT_EQ(links->GetLinksOfObject(stories_["851"].GetUID()).Length(), 1) << "the story keeps its link";
  ASSERT_EQ(HostClipboard::Paste(), kSuccess);
  const UIDList after = HostLayout::GetFramesOnPage(page_);
  ASSERT_EQ(after.Length(), before.Length() + 1);
  for (int32 i = 0; i < after.Length(); ++i) {
    if (!before.Contains(after[i])) {
      EXPECT_EQ(links->GetLinksOfObject(after[i]).Length(), 0) << "the pasted copy";
    }
  }
  EXPECT_EQ(links->GetLinkCount(), linksBefore) << "the paste adds no link";
}

// The selected frame's text job becomes a story: the server keeps the ICML
// file as the job's new revision, the job is given back, the file is well
// formed for an XML reader, and the frame's link points at it.
TEST_F(StoryActionsRoadTest, ExportingTheSelectedFrameToICMLStoresTheStoryAndRelinksTheFrame) {
  HostSelection::Select(UIDList(frames_["853"]));
  Choose(kExportFrameToICML);
  const std::optional<qzserver::StoredJob> job = server_->Jobs().Get("853");
  const qzserver::StoredRevision* current = job ? job->Current() : nullptr;
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->fileName, "copy.icml") << Dump();
  EXPECT_EQ(Holder("853"), "");
  const fs::path icml = fs::path(Local("853")).parent_path() / "copy.icml";
  ASSERT_TRUE(fs::exists(icml)) << Dump();
  const qztest::ToolRun lint = qztest::RunTool("xmllint --noout " + qztest::Quoted(icml.string()));
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_NE(qztest::ReadFile(icml.string()).find("Words of 853"), std::string::npos);
}

// The selected job of a jobs panel exported to ICML, as from the panel's
// context menu: the server keeps the story as its new revision, and the
// panel's details, shown before, are hidden for the export.
TEST_F(StoryActionsRoadTest, ExportingTheSelectedJobOfAPanelToICMLStoresTheStory) {
  IControlView* tree = PanelSelecting({"853"});
  ASSERT_TRUE(tree);
  InterfacePtr<IJobsPanelController> controller(panel_.get(), IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(controller);
  Choose(kShowJobDetails, tree);
  ASSERT_TRUE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID)) << "the details are shown";
  Choose(kExportJobToICML, tree);
  EXPECT_FALSE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID)) << "the details are hidden for the export";
  const std::optional<qzserver::StoredJob> job = server_->Jobs().Get("853");
  ASSERT_TRUE(job && job->Current()) << Dump();
  EXPECT_EQ(job->Current()->fileName, "copy.icml") << Dump();
  EXPECT_EQ(Holder("853"), "");
}

// Word-document jobs selected in a panel while their layout is in front:
// an update writes the edited story back into the Word document and the
// server keeps it as the job's revision; a replacement exports a Word
// document that becomes the job's working file; both give the job back.
TEST_F(StoryActionsRoadTest, UpdateAndReplaceOfWordDocumentJobsCommitTheirFilesToTheServer) {
  HostWordsFlow::SetInstalled(true);
  Edit("854");
  IControlView* tree = PanelSelecting({"854"});
  ASSERT_TRUE(tree);
  Choose(kUpdateWordsFlowJob, tree);
  std::optional<qzserver::StoredJob> job = server_->Jobs().Get("854");
  ASSERT_TRUE(job && job->Current());
  EXPECT_EQ(job->Current()->bytes, "edited words") << Dump();
  EXPECT_EQ(Holder("854"), "");

  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(PMString("855"))},
                                         panel_.get()));
  Choose(kReplaceWordsFlowJob, tree);
  job = server_->Jobs().Get("855");
  ASSERT_TRUE(job && job->Current());
  EXPECT_EQ(job->Current()->fileName, "Notes.docx") << Dump();
  EXPECT_EQ(Holder("855"), "");
  std::vector<std::string> methods;
  for (const HostWordsFlow::Call& call : HostWordsFlow::RecordedCalls()) methods.push_back(call.method);
  // The update's refresh kept the first row selected; choosing the second
  // row alone replaced it, so only that job was exported.
  EXPECT_EQ(methods, (std::vector<std::string>{"updateLinkedDocument", "exportWithWordsFlow"}));
}

// A Word-document job another user holds can neither be checked in nor
// out: the user is told who holds which job, and nothing goes to the server.
TEST_F(StoryActionsRoadTest, AWordDocumentJobAnotherUserHoldsIsRefusedNamingTheUserAndTheJob) {
  HostWordsFlow::SetInstalled(true);
  server_->Jobs().Update("854", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "2";
    job.checkedOutByName = "Other User";
  });
  Edit("854");
  IControlView* tree = PanelSelecting({"854"});
  ASSERT_TRUE(tree);
  server_->ClearRequests();
  Choose(kUpdateWordsFlowJob, tree);
  ASSERT_EQ(HostAlerts::GetRecord().size(), 1u) << Dump();
  const std::string told = HostAlerts::GetRecord()[0].message.GetUTF8String();
  EXPECT_NE(told.find("Other User"), std::string::npos) << told;
  EXPECT_NE(told.find("Job 854"), std::string::npos) << told;
  EXPECT_TRUE(HostWordsFlow::RecordedCalls().empty());
  EXPECT_EQ(server_->Jobs().Get("854")->Current()->bytes, "old words");
}

// Both stories checked out for the layout, then one taken out of it: a
// version of the stories saved from the plug-in's menu first brings the
// layout up to date, and one alert tells the user which placed job the
// layout no longer holds (only that one); the story still placed is saved
// as a new revision.
TEST_F(StoryActionsRoadTest, SavingStoryVersionsTellsWhichPlacedJobTheLayoutNoLongerHolds) {
  // The stories' records list the layout they are placed in.
  for (const char* id : {"851", "852"})
    server_->Jobs().Update(id, [](qzserver::StoredJob& job) { job.placedIn = {{"850", "Job 850"}}; });
  qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"851", "852"})));
  QZUIMenus::Declare();
  ASSERT_TRUE(ChooseMenuItem("0x1aa100kQZUICheckOutAllStoriesMenuKey"));
  ASSERT_EQ(Holder("851"), "1") << Dump();
  ASSERT_EQ(Holder("852"), "1") << Dump();
  // Its frame deleted, the story goes and its link with it (this host
  // keeps a story whose frame is deleted, so the link goes by hand).
  ASSERT_EQ(HostCommands::DeletePageItems(UIDList(frames_["852"])), kSuccess);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout_);
  ASSERT_TRUE(links);
  const UIDList storyLinks = links->GetLinksOfObject(stories_["852"].GetUID());
  ASSERT_EQ(storyLinks.Length(), 1);
  ASSERT_EQ(links->DeleteLink(storyLinks[0]), kSuccess);
  // The story still placed was edited and saved to its working file.
  qztest::WriteFile(Local("851"), StoryFile("edited"));
  const size_t revisions = server_->Jobs().Get("851")->revisions.size();
  HostAlerts::Reset();
  HostUIUser::Reset();
  server_->ClearRequests();
  ASSERT_TRUE(ChooseMenuItem("0x1aa100kQZUISaveVersionAllStoriesMenuKey")) << Dump();
  // One message box; its words as the dialog shows them, the line break
  // written out.
  std::vector<std::string> told;
  for (const auto& record : HostUIUser::GetRecord())
    told.push_back(std::to_string(record.rsrcID) + " " + qzuitest::MessageOf(record));
  EXPECT_EQ(told, std::vector<std::string>{"40400 These stories are no longer placed in the layout:\\n\\nJob 852"})
      << Dump();
  EXPECT_GT(server_->Jobs().Get("851")->revisions.size(), revisions) << Dump();
}

// In the text editor, with both stories checked out for the layout: the
// server's layout has changed and no longer links the second story. The
// user declines to bring the layout up to date; the check-in chosen next
// from a jobs row first tells the user which story the cancelled layout no
// longer holds and checks it in; the other story stays the user's.
TEST_F(StoryActionsRoadTest, AStoryTheCancelledLayoutNoLongerLinksIsToldAndCheckedIn) {
  const std::string application = HostSession::GetApplicationName();
  HostSession::SetApplicationName("InCopy");
  struct Restore {
    std::string name;
    ~Restore() { HostSession::SetApplicationName(name); }
  } restore{application};
  for (const char* id : {"851", "852"})
    server_->Jobs().Update(id, [](qzserver::StoredJob& job) { job.placedIn = {{"850", "Job 850"}}; });
  // The layout sits in the status whose jobs the user may read: a newer
  // layout in it is offered for an update.
  server_->Jobs().Update("850", [](qzserver::StoredJob& job) { job.statusID = job.statusName = "S2"; });
  qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"850", "851", "852"})));
  HostSelection::Select(UIDList(frames_["851"]));
  HostSelection::Toggle(frames_["852"]);
  Choose(kHostInCopyCheckOut);
  ASSERT_EQ(Holder("851"), "1") << Dump();
  ASSERT_EQ(Holder("852"), "1") << Dump();
  HostSelection::DeselectAll();

  server_->Jobs().Update("850", [](qzserver::StoredJob& job) {
    for (auto link = job.links.begin(); link != job.links.end(); ++link)
      if (link->jobID == "852") {
        job.links.erase(link);
        break;
      }
  });
  server_->Jobs().AddRevision("850", "layout.indd", "layout, revision two", 1767312000000LL);
  HostUIUser::Reset();
  server_->ClearRequests();
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, nullptr, kCancelButtonWidgetID});
  Choose(kCheckPlacedItemsUpdates);
  ASSERT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the update was offered and declined\n" << Dump();
  ASSERT_EQ(HostUIUser::GetRecord()[0].rsrcID, kQZUIQuestionDialogRsrcID) << Dump();

  IControlView* tree = PanelSelecting({"853"});
  ASSERT_TRUE(tree);
  HostUIUser::Reset();
  server_->ClearRequests();
  Choose(kSingleJobCheckIn, tree);
  std::vector<std::string> told;
  for (const auto& record : HostUIUser::GetRecord())
    told.push_back(std::to_string(record.rsrcID) + " " + qzuitest::MessageOf(record));
  // The warning comes first and names only the story the layout lost (the
  // check-in then asks about the story's open document).
  ASSERT_FALSE(told.empty()) << Dump();
  EXPECT_EQ(told[0], "40400 These stories were taken out of the layout: Job 852. They are checked in now.");
  EXPECT_EQ(Holder("852"), "") << "checked in\n" << Dump();
  EXPECT_EQ(Holder("851"), "1") << Dump();
}

// The layout and a story placed in it selected together in a jobs panel,
// nothing changed on the server: both name the layout's open document, which
// is checked once, and the user told once that its placed jobs are up to
// date.
TEST_F(StoryActionsRoadTest, CheckingALayoutAndItsStoryTogetherChecksTheLayoutOnce) {
  server_->Jobs().Update("851", [](qzserver::StoredJob& job) { job.placedIn = {{"850", "Job 850"}}; });
  IControlView* tree = PanelSelecting({"850", "851"}, {"850", "851"});
  ASSERT_TRUE(tree);
  HostUIUser::Reset();
  server_->ClearRequests();
  Choose(kCheckSelectedJobUpdates, tree);
  std::vector<std::string> told;
  for (const auto& record : HostUIUser::GetRecord())
    told.push_back(std::to_string(record.rsrcID) + " " + qzuitest::MessageOf(record));
  // (The layout's check also warns that it places jobs of a status the
  // user may not read: the stories' Draft.)
  EXPECT_EQ(std::count(told.begin(), told.end(), "40400 The placed jobs are up to date."), 1) << Dump();
  const std::vector<std::string> paths = Paths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/home/rest/job/fetchJobsIfModified.xml"), 1) << Dump();
}

}  // namespace

}  // namespace story_actions_road_test
