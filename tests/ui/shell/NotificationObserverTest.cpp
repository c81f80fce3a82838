// The model's workflow notifications as the UI's notification observer
// turns them into work, against the stand-in server over loopback: each
// notification starts its UI work once, and the value a notification carries
// stays its sender's, whole for every observer after this one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostDocumentFile.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "HostUndo.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPanelMgr.h"
#include "IQZQuzaraPreference.h"
#include "HostTools.h"
#include "ISession.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "ISubject.h"
#include "MainLoop.h"
#include "QZMID.h"
#include "QZMNotificationIDs.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZUINotificationHandlers.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace notification_observer_test {

// An observer told after the UI's, reading the value as it arrives.
class LaterReader : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID, void* changedBy) override {
    if (changedBy) seen.push_back(static_cast<const PMString*>(changedBy)->GetUTF8String());
  }
  std::vector<std::string> seen;
};

class UINotificationObserverTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    JobStateTest::SetUp();
    SeedIn("S1", "A", "", "Cover.indd");
    SeedIn("S2", "B", "", "Cover.indd");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"A", "B"}));
    observer_ = InterfacePtr<IObserver>(CreateObject2<IObserver>(kQZUIPanelsObserverBoss, IID_IOBSERVER));
    ASSERT_TRUE(observer_);
    observer_->AutoAttach();
    subject_ = qztest::WorkspaceData<ISubject>(IID_ISUBJECT);
    ASSERT_TRUE(subject_);
    server_->ClearRequests();
  }
  void TearDown() override {
    if (observer_) observer_->AutoDetach();
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  void Tell(PMIID protocol, void* value) { subject_->Change(ClassID(protocol.Get()), protocol, value); }

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests()) paths.push_back(request.path);
    return paths;
  }
  size_t Count(const std::string& path) const {
    size_t n = 0;
    for (const auto& p : Paths()) n += p == path ? 1 : 0;
    return n;
  }

  InterfacePtr<IObserver> observer_;
  InterfacePtr<ISubject> subject_;
};

// Each notification starts its work once: the request that work makes first,
// naming the job the notification named.
TEST_F(UINotificationObserverTest, EachModelNotificationStartsItsUIWorkOnce) {
  const struct {
    PMIID protocol;
    const char* value;
    const char* path;
    const char* job;
  } cases[] = {
      // A check-out needs a job whose ID is a number: one of another ID
      // could never be checked in again, so it is not checked out.
      {kQZMCheckOutJobMsg, "7", "/home/rest/job/checkOutJobContextPairs.xml", "7"},
      {PMIID(kQZMOpenJobsMsg), "B", "/home/rest/job/details.xml", nullptr},
      {PMIID(kQZMOpenReadOnlyJobsMsg), "B", "/home/rest/job/details.xml", nullptr},
      {PMIID(kQZUIOpenPrevVersionJobsMsg), "B~2~Cover v2.indd", "/home/rest/job/details.xml", nullptr},
      {kQZMPostLoginMsg, nullptr, "/home/user/rest/sessionInfo.xml", nullptr},
  };
  SeedIn("S1", "7", "", "Cover.indd");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.protocol.Get()));
    server_->ClearRequests();
    PMString value(c.value ? c.value : "");
    Tell(c.protocol, c.value ? &value : nullptr);
    CmdUtils::ProcessScheduledCmds();
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Count(c.path) > 0; }, 5000));
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(Count(c.path), 1u);
    if (c.job) {
      bool named = false;
      for (const auto& request : server_->Requests())
        if (request.path == c.path)
          named = (request.query + request.body).find(std::string("=") + c.job) != std::string::npos;
      EXPECT_TRUE(named) << "the request names job " << c.job;
    }
    HostMainLoop::RunUntil([] { return false; }, 0);
  }
}

// A read-only open is followed by the prompt of what was opened: the job's
// current copy for the one notification, a previous version for the other.
// The model has fetched the copy and marked the job as it does before it
// sends either.
TEST_F(UINotificationObserverTest, AReadOnlyOpenPromptsForACopyOrForAPreviousVersion) {
  const std::string layout = qztest::ReadFile(qztest::FixturePath("../../examples/layout/Welcome.indd"));
  Seed("R", "", "Cover.indd", layout);
  qzserver::StoredJob readable = *Store().Get("R");
  readable.statusID = "S2";
  Store().Put(readable);
  const struct {
    PMIID protocol;
    const char* keys;
    const char* version;
    const char* titleStart;
  } cases[] = {
      {PMIID(kQZMOpenReadOnlyJobsMsg), "R", "", "Open \""},
      {PMIID(kQZUIOpenPrevVersionJobsMsg), "R~1~Cover.indd", "1", "Open a version of \""},
  };
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  qztest::HoldJobs(model.get(), Records({"A", "B", "R"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::unique_ptr<CQZJobTO> job(model->FindJob(PMString("R")));
    ASSERT_TRUE(job);
    ASSERT_EQ(job->GetJobID().GetUTF8String(), "R");
    const bool previous = *c.version != 0;
    if (previous) {
      job->SetVersionNumber(PMString(c.version));
      utils_->AddToOpenReadOnlyVersionJobs(PMString("R"));
    } else {
      utils_->AddToOpenReadOnlyJobs(PMString("R"));
    }
    const std::filesystem::path copy(
        (previous ? job->GetReadOnlyPrevVersionFilePath() : job->GetReadOnlyFilePath()).GetUTF8String());
    std::filesystem::create_directories(copy.parent_path());
    qztest::WriteFile(copy, layout);
    HostUIUser::Reset();
    HostUIUser::QueueTurn({kQZUIAlertWithDoNotShowAgainDialogRsrcID, nullptr, kOKButtonWidgetID});
    PMString value(c.keys);
    Tell(c.protocol, &value);
    CmdUtils::ProcessScheduledCmds();
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return HostUIUser::CountQueuedTurns() == 0; }, 5000))
        << "no prompt after the open";
    const auto record = HostUIUser::GetRecord();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].title.GetUTF8String().rfind(c.titleStart, 0), 0u) << record[0].title.GetUTF8String();
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    while (documents && documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
  }
}

TEST_F(UINotificationObserverTest, AnObserverAttachedTwiceHandlesANotificationOnce) {
  observer_->AutoAttach();
  Tell(kQZMPostLoginMsg, nullptr);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(Count("/home/user/rest/sessionInfo.xml"), 1u);

  observer_->AutoDetach();
  server_->ClearRequests();
  Tell(kQZMPostLoginMsg, nullptr);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(Count("/home/user/rest/sessionInfo.xml"), 0u) << "detached: nothing handled";
}

// The senders hand values they own (often on their stack); the UI copies
// what it needs and frees nothing, so observers told after it read them whole.
TEST_F(UINotificationObserverTest, TheSendersValueIsLeftWholeForTheObserversAfterIt) {
  LaterReader reader;
  subject_->AttachObserver(&reader, PMIID(kQZMOpenJobsMsg));
  PMString jobs("B");
  Tell(PMIID(kQZMOpenJobsMsg), &jobs);
  EXPECT_EQ(jobs.GetUTF8String(), "B");
  EXPECT_EQ(reader.seen, std::vector<std::string>{"B"});
  subject_->DetachObserver(&reader, PMIID(kQZMOpenJobsMsg));

  CQZJobTO downloaded = Record("A");
  Tell(kQZMDocumentDownloadedMsg, &downloaded);
  EXPECT_EQ(downloaded.GetJobID().GetUTF8String(), "A");
}

TEST(UINotificationJobKeys, ReadOnlyKeysSplitIntoJobVersionAndTrueFileName) {
  const struct {
    const char* key;
    const char* job;
    const char* version;
    const char* file;
  } cases[] = {
      {"J1~3~Cover v3.indd", "J1", "3", "Cover v3.indd"},
      {"J1", "J1", "", ""},
      {"~J1~3", "~J1~3", "", ""},  // a "~" first: the whole key is the job
      {"J1~3", "J1", "3", ""},     // one "~": the rest is the version
      {"J1~~name", "J1", "", "name"},
  };
  for (const auto& c : cases) {
    PMString job, version, file;
    QZUINotificationHandlers::SplitJobKey(PMString(c.key), job, version, file);
    EXPECT_EQ(job.GetUTF8String(), c.job) << c.key;
    EXPECT_EQ(version.GetUTF8String(), c.version) << c.key;
    EXPECT_EQ(file.GetUTF8String(), c.file) << c.key;
  }
}

// An upload notification ("panel,job,working file") hands the working file
// over as the job's revision: the document open on it is saved and closed
// first, so what goes up is what the user last had on screen. Fewer than
// three items do nothing.
TEST_F(UINotificationObserverTest, AnUploadNotificationSavesAndClosesTheWorkingFilesDocument) {
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model && model->PeekJob("A"));
  const std::string local = model->PeekJob("A")->GetLocalFile().GetUTF8String();
  ASSERT_FALSE(local.empty());
  std::filesystem::create_directories(std::filesystem::path(local).parent_path());
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef draft = docs->NewDoc("Cover.indd");
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local)), kSuccess);
  docs->CloseDoc(draft);
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  UIDRef doc = kInvalidUIDRef;
  ASSERT_EQ(commands->Open(&doc, IDFile(local), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
  InstantiateInterface<IScriptLabel>(doc)->SetTag("note", "the last edit");

  const struct {
    std::string value;
    bool closes;
  } cases[] = {{"0,A", false}, {"0,A," + local, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    PMString value(c.value.c_str());
    Tell(kQZMInitiateUploadJobMsg, &value);
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(docs->FindDoc(IDFile(local)).GetDataBase() == nullptr, c.closes);
  }
  EXPECT_NE(qztest::ReadFile(local).find("the last edit"), std::string::npos) << "saved before it was closed";
}

// What the model tells the panels after an undo or a redo: the layout's jobs
// changed.
constexpr int32 kDocumentJobsChangedMsg = kQZMDocumentJobsChangedMsg;

// Counts the model's broadcasts of one message (told lazily, once the
// command queue ran).
class BroadcastCounter : public CObserver {
 public:
  explicit BroadcastCounter(int32 message) : message_(message) {}
  void Update(ClassID theChange, ISubject*, PMIID, void*) override {
    if (static_cast<int32>(theChange.Get()) == message_) ++seen;
  }
  int seen = 0;

 private:
  int32 message_;
};

// The notifications that refresh the session, update the UI after an undo or
// a redo, and record the user's menu activity: each starts its work once, and
// the neighbours that look alike start none.
TEST_F(UINotificationObserverTest, RefreshUndoRedoAndMenuActivityEachStartTheirWork) {
  InterfacePtr<IQZQuzaraPreference> preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
  ASSERT_TRUE(preferences);
  preferences->SetAutomaticallyRefreshPanelTimer(1);
  BroadcastCounter jobsChanged(kDocumentJobsChangedMsg);
  subject_->AttachObserver(&jobsChanged, kQZMLazyBroadcastMsg);

  // A real undo and redo of a label change on an open layout, and a person's
  // menu activity, as the host's command processor and menu manager tell
  // them on the session's subject.
  HostShell::InstallFileMenu();
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef layout = docs->NewDoc("Undone.indd");
  InstantiateInterface<IScriptLabel>(layout)->SetTag("note", "changed");
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(menus);
  const struct {
    const char* what;
    std::function<void()> send;
    size_t sessionInfo;  // the session refreshed from the server
    bool jobsChanged;    // the panels told the layout's jobs changed
    bool activity;       // the user's last activity recorded
  } cases[] = {
      {"auto-refresh", [&] { Tell(kQZMAutoRefreshMsg, nullptr); }, 1, false, false},
      {"auto-refresh again at once: too soon", [&] { Tell(kQZMAutoRefreshMsg, nullptr); }, 0, false, false},
      {"undo", [&] { EXPECT_EQ(HostUndo::Undo(layout.GetDataBase()), kSuccess); }, 0, true, false},
      {"nothing left to undo", [&] { EXPECT_EQ(HostUndo::Undo(layout.GetDataBase()), kFailure); }, 0, false, false},
      {"redo chosen from the Edit menu", [&] { EXPECT_TRUE(HostUIUser::ChooseMenuItem("Main:Edit:Redo")); }, 0, true,
       true},
      {"a menu about to show", [&] { menus->PrepareMenu("Main:File:"); }, 0, false, true},
      {"a menu item chosen", [&] { HostUIUser::ChooseMenuItem("Main:File:Save As..."); }, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    utils_->SetLastActivityTime(0);
    server_->ClearRequests();
    jobsChanged.seen = 0;
    c.send();
    CmdUtils::ProcessScheduledCmds();
    if (c.jobsChanged) HostMainLoop::RunUntil([&] { return jobsChanged.seen > 0; }, 5000);
    HostMainLoop::RunUntil([] { return false; }, 0);
    EXPECT_EQ(Count("/home/user/rest/sessionInfo.xml"), c.sessionInfo);
    EXPECT_EQ(jobsChanged.seen > 0, c.jobsChanged) << jobsChanged.seen;
    EXPECT_EQ(utils_->GetLastActivityTime() != 0, c.activity);
  }
  EXPECT_EQ(InstantiateInterface<IScriptLabel>(layout)->GetTag("note").GetUTF8String(), "changed");
  subject_->DetachObserver(&jobsChanged, kQZMLazyBroadcastMsg);
  docs->CloseDoc(layout);
}

// A layout of the job, open and labelled as the model labels a job's
// working file: a managed layout.
InterfacePtr<IQZJobsModel> PanelModel(WidgetID widgetID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  return view ? InterfacePtr<IQZJobsModel>(view, IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>();
}

UIDRef OpenManagedLayout(const char* name, const char* jobID) {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef doc = docs->NewDoc(name);
  InstantiateInterface<IScriptLabel>(doc)->SetTag(QZLabelKeys::kJobID, jobID);
  return doc;
}

// The model tells the UI that a job's document is closing: a hidden jobs
// panel that showed that job's filter is emptied, a shown one keeps it, and
// the active-document panel goes away with the last managed layout only.
TEST_F(UINotificationObserverTest, AClosingLayoutEmptiesItsHiddenPanelAndTheLastOneHidesTheDocumentPanel) {
  CJobsPanelUtils::CreateFilterPanels();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  ASSERT_TRUE(panels);
  constexpr WidgetID kHiddenPanel = kQZUIFilterPanel2WidgetID, kShownPanel = kQZUIFilterPanel3WidgetID;
  const struct {
    int managedLayouts;  // open when the notice comes, the closing one included
    bool documentPanelStays;
  } cases[] = {{1, false}, {2, true}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.managedLayouts);
    panels->ShowPanel(kQZUIActiveDocumentPanelWidgetID);
    panels->ShowPanel(kShownPanel);
    panels->HidePanel(kHiddenPanel);
    for (WidgetID widgetID : {kHiddenPanel, kShownPanel}) {
      InterfacePtr<IQZJobsModel> panelModel = PanelModel(widgetID);
      ASSERT_TRUE(panelModel);
      panelModel->SetFilterID(PMString("A"));
    }
    InterfacePtr<IQZJobsModel> documentPanelModel = PanelModel(kQZUIActiveDocumentPanelWidgetID);
    ASSERT_TRUE(documentPanelModel);
    documentPanelModel->SetActiveDocFilterID(PMString("A"));
    std::vector<UIDRef> layouts;
    for (int i = 0; i < c.managedLayouts; ++i)
      layouts.push_back(OpenManagedLayout(("Layout" + std::to_string(i) + ".indd").c_str(), i == 0 ? "A" : "B"));

    PMString jobID("A");
    Tell(kQZMClearFilterPanelMsg, &jobID);
    CmdUtils::ProcessScheduledCmds();

    EXPECT_EQ(panels->IsPanelShown(kQZUIActiveDocumentPanelWidgetID) != kFalse, c.documentPanelStays);
    EXPECT_TRUE(PanelModel(kHiddenPanel)->GetFilterID().IsEmpty());
    EXPECT_EQ(PanelModel(kShownPanel)->GetFilterID().GetUTF8String(),
              "A");
    EXPECT_EQ(documentPanelModel->GetFilterID().GetUTF8String(), "")
        << "the closed document's job is no filter: a later refresh would ask the server for it";
    EXPECT_EQ(jobID.GetUTF8String(), "A") << "the sender's value is left whole";
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    for (const UIDRef& layout : layouts) docs->CloseDoc(layout);
  }
  // The document panel showing another document keeps it.
  InterfacePtr<IQZJobsModel> documentPanelModel = PanelModel(kQZUIActiveDocumentPanelWidgetID);
  documentPanelModel->SetActiveDocFilterID(PMString("B"));
  PMString closing("A");
  Tell(kQZMClearFilterPanelMsg, &closing);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(documentPanelModel->GetFilterID().GetUTF8String(), "B");
}

// A job whose document the host converted from an older version when it was
// opened after the check-out: the user is asked once; yes keeps the job
// checked out and saves the converted document as its working file, no
// gives the check-out back.
TEST_F(UINotificationObserverTest, AConvertedDocumentIsKeptOnlyWhenTheUserSaysSo) {
  const struct {
    const char* job;
    WidgetID answer;
    bool keptByUser;
  } cases[] = {{"701", kOKButtonWidgetID, true}, {"702", kCancelButtonWidgetID, false}};
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    Seed(c.job, "1", "Cover.indd");
    qztest::HoldJobs(model.get(), Records({c.job}));
    ASSERT_TRUE(model->PeekJob(c.job));
    const std::string local = model->PeekJob(c.job)->GetLocalFile().GetUTF8String();
    ASSERT_FALSE(local.empty());
    std::filesystem::create_directories(std::filesystem::path(local).parent_path());
    // The working file in the older format: the host converts it as it opens.
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    const UIDRef draft = docs->NewDoc("Cover.indd");
    InstantiateInterface<IScriptLabel>(draft)->SetTag("note", "converted");
    ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local), HostDocumentFile::kOlderFormat), kSuccess);
    docs->CloseDoc(draft);

    HostUIUser::Reset();
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUIQuestionDialogRsrcID;
    turn.end = c.answer;
    HostUIUser::QueueTurn(turn);
    CQZJobTO downloaded = Record(c.job);
    Tell(kQZMDocumentDownloadedMsg, &downloaded);
    CmdUtils::ProcessScheduledCmds();
    HostMainLoop::RunUntil([&] { return c.keptByUser || Holder(c.job) != "1"; }, 5000);

    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u) << "asked once";
    EXPECT_EQ(HostUIUser::GetRecord()[0].rsrcID, kQZUIQuestionDialogRsrcID);
    EXPECT_EQ(Holder(c.job) == "1", c.keptByUser) << "the server's holder";
    if (c.keptByUser) {
      EXPECT_FALSE(model->IsConverted(PMString(c.job))) << "asked no more";
      EXPECT_NE(qztest::ReadFile(local).find("converted"), std::string::npos) << "saved as the working file";
    }
    for (int32 i = docs->GetDocCount() - 1; i >= 0; --i) docs->CloseDoc(docs->GetNthDoc(i));
  }
}

// A downloaded job opens the active-document panel only for a layout, only
// when the user's preference asks for it, and only when it is closed.
TEST_F(UINotificationObserverTest, ADownloadedLayoutOpensTheDocumentPanelWhenTheUserWantsIt) {
  CJobsPanelUtils::CreateFilterPanels();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  InterfacePtr<IQZQuzaraPreference> preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
  ASSERT_TRUE(panels && preferences);
  SeedIn("S1", "T", "", "story.txt");
  const struct {
    const char* job;
    bool wanted;
    bool shown;
  } cases[] = {{"A", true, true}, {"A", false, false}, {"T", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + (c.wanted ? " wanted" : " not wanted"));
    panels->HidePanel(kQZUIActiveDocumentPanelWidgetID);
    preferences->SetLaunchDocumentPanel(c.wanted ? kTrue : kFalse);
    CQZJobTO downloaded = Record(c.job);
    Tell(kQZMDocumentDownloadedMsg, &downloaded);
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(panels->IsPanelShown(kQZUIActiveDocumentPanelWidgetID) != kFalse, c.shown);
  }
}

}  // namespace notification_observer_test
