// Checking a story job out: where it opens (by itself, inside the layouts
// that place it, or not at all) in each of the two applications, what the
// layouts' story lists then hold, whether the server is asked to check the
// job out, and which placements the UI is told to mark. Real documents on
// real temporary folders, the stand-in server over HTTP.
#include "BroadcastRecorder.h"
#include "FaultSchedule.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "QZTransportSettings.h"
#include "IQZJobsController.h"
#include "IDocumentCommands.h"
#include "IInCopyWorkflowUtils.h"
#include "UtilsBoss.h"
#include "StoryJobSupport.h"
#include "ServerEnvelope.h"
#include "TransportRoutes.h"

namespace {

using namespace storytest;
using StoryCheckOutTest = StoryJobTest;

TEST_F(StoryCheckOutTest, AStoryOpensWhereItsApplicationAndPlacementSayAndIsCheckedOutOnlyWhenEditable) {
  SeedJobs();
  enum Flags { kNone, kReadOnly, kPrevious };
  const struct {
    const char* what;
    App app;
    std::vector<std::string> placedIn;
    const char* openBefore;  // a layout open before, its list holding the other story
    Flags flags;
    const char* chosen;      // the layout selection dialog's answer
    int16 openAll;
    const char* storyDoc;    // which of the story's own files opened: "", local, read-only, previous
    std::string lists;       // "L1=..;L2=.." the open layouts' story lists
    bool checkOut;
    size_t marks;
    bool asked;              // whether the user was asked for a layout
    bool heldHere;           // the story's own document's story is checked out in the host
  } cases[] = {
      {"text editor, placed nowhere", App::kTextEditor, {}, "", kNone, "", 0, "local", "", true, 1, false, true},
      {"text editor, in one layout", App::kTextEditor, {"L1"}, "", kNone, "", 0, "", "L1=ST1", true, 2, false, false},
      {"text editor, in one layout already open", App::kTextEditor, {"L1"}, "L1", kNone, "", 0, "", "L1=ST9,ST1", true,
       2, false, false},
      {"text editor, in three layouts, one chosen", App::kTextEditor, {"L1", "L2", "L3"}, "", kNone, "L2", 0, "",
       "L2=ST1", true, 2, true, false},
      {"text editor, in three layouts, all opened", App::kTextEditor, {"L1", "L2", "L3"}, "", kNone, "L2", 1, "",
       "L1=ST1;L2=ST1;L3=ST1", true, 6, true, false},
      {"text editor, in three layouts, none chosen", App::kTextEditor, {"L1", "L2", "L3"}, "", kNone, "", 0, "", "",
       false, 0, true, false},
      {"text editor, in three layouts, one of them open", App::kTextEditor, {"L1", "L2", "L3"}, "L3", kNone, "", 0, "",
       "L3=ST9,ST1", true, 2, false, false},
      {"text editor, read-only, in one layout", App::kTextEditor, {"L1"}, "", kReadOnly, "", 0, "read-only", "", false,
       1, false, false},
      {"text editor, previous version, placed nowhere", App::kTextEditor, {}, "", kPrevious, "", 0, "previous", "",
       false, 1, false, false},
      {"layout, placed nowhere", App::kLayout, {}, "", kNone, "", 0, "", "", false, 0, false, false},
      {"layout, in one layout not open", App::kLayout, {"L1"}, "", kNone, "", 0, "", "", false, 0, false, false},
      {"layout, in one layout already open", App::kLayout, {"L1"}, "L1", kNone, "", 0, "", "L1=ST9", true, 2, false, false},
      {"layout, read-only, in one open layout", App::kLayout, {"L1"}, "L1", kReadOnly, "", 0, "read-only", "L1=ST9",
       false, 2, false, false},
      {"layout, previous version, in one layout", App::kLayout, {"L1"}, "", kPrevious, "", 0, "previous", "", false, 1,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    HostSession::SetApplication(c.app);
    WriteFiles();
    qztest::TestUI() = qztest::TestUIState();
    qztest::TestUI().selectedLayout = PMString(c.chosen);
    qztest::TestUI().selectOpenAll = c.openAll;
    server_->Jobs().Update(kStory, [](StoredJob& job) { job.checkedOutByID = job.checkedOutByName = ""; });
    PlaceIn(c.placedIn);
    if (*c.openBefore) {
      UIDRef layout;
      ASSERT_EQ(story_->Open(layout, PMString(LayoutFile(c.openBefore)), 1, K2::kSuppressUI), 0);
      InterfacePtr<IInCopyStoryList>(InstantiateInterface<IInCopyStoryList>(layout))
          ->AddUID(PlacedStory(layout, kOtherStory));
    }
    // Without a version number both copies have one place: the row's own is written last.
    if (c.flags == kReadOnly) {
      qztest::WriteFile(U8(story_->GetReadOnlyFilePath()), StoryFile("read-only"));
      utils_->AddToOpenReadOnlyJobs(PMString(kStory));
    }
    if (c.flags == kPrevious) {
      qztest::WriteFile(U8(story_->GetReadOnlyPrevVersionFilePath()), StoryFile("previous"));
      utils_->AddToOpenReadOnlyVersionJobs(PMString(kStory));
    }
    server_->ClearRequests();

    EXPECT_EQ(story_->OpenFile(1, K2::kSuppressUI, 0), 0) << "a story job is always taken over";

    // The story's own files differ by their words.
    std::string storyDoc;
    bool heldHere = false;
    for (const PMString& path : {story_->GetLocalFile(), story_->GetReadOnlyFilePath(),
                                 story_->GetReadOnlyPrevVersionFilePath()}) {
      const UIDRef doc = documents_list_->FindDoc(IDFile(U8(path)));
      InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc);
      if (!doc.GetDataBase() || !stories) continue;
      InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(stories->GetNthUIDRef(0));
      storyDoc = text ? U8(text->GetText()) : "(no story)";
      // Held in the host as the user's, its document not changed by that.
      InterfacePtr<IInCopyStoryState> state(UtilsBoss::Query<IInCopyStoryState>());
      heldHere = state && state->CanCheckIn(stories->GetNthUIDRef(0));
      EXPECT_FALSE(doc.GetDataBase()->IsModified()) << "opening changes nothing";
      break;
    }
    EXPECT_EQ(storyDoc, c.storyDoc);
    EXPECT_EQ(heldHere, c.heldHere);
    std::string lists;
    for (const char* id : {"L1", "L2", "L3"})
      if (Layout(id).GetDataBase()) lists += std::string(lists.empty() ? "" : ";") + id + "=" + ListedJobs(id);
    EXPECT_EQ(lists, c.lists);
    EXPECT_EQ(CheckOutAsked(), c.checkOut);
    EXPECT_EQ(server_->Jobs().Get(kStory)->checkedOutByID == "1", c.checkOut);
    EXPECT_EQ(qztest::TestUI().placedStates.size(), c.marks);
    for (const auto& mark : qztest::TestUI().placedStates)
      EXPECT_NE(mark.item.GetUID(), kInvalidUID) << "every mark names a placed story or frame";
    EXPECT_EQ(!qztest::TestUI().layoutSelectionsAsked.empty(), c.asked);
    if (c.openAll) {
      EXPECT_EQ(documents_list_->GetFrontDoc(), Layout(c.chosen)) << "the chosen layout comes to front";
    }
  }
}

// In the text editor a story placed in a layout opens inside it: a layout
// that is not here is fetched from the server first. When the layout cannot
// be had, the user is told, nothing opens, the story is not checked out and
// the answer is a failure.
TEST_F(StoryCheckOutTest, AStoryOpensInItsLayoutFetchedFromTheServerOrFailsWithTheUserTold) {
  SeedJobs();
  enum Server { kServed, kFails, kNotADocument };
  const struct {
    const char* what;
    bool layoutHere;
    Server server;
    bool opens;
  } cases[] = {
      {"layout here", true, kServed, true},
      {"layout not here, fetched", false, kServed, true},
      {"layout not here, the server's file fails", false, kFails, false},
      {"the server's layout will not open", false, kNotADocument, false},
  };
  const std::string layoutFile = std::string(qzserver::kFileStreamPath) + qzserver::JobStore::FileIDFor("L1", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    HostSession::SetApplication(App::kTextEditor);
    WriteFiles();
    HostAlerts::ClearRecord();
    qztest::TestUI() = qztest::TestUIState();
    server_->Jobs().Update(kStory, [](StoredJob& job) { job.checkedOutByID = job.checkedOutByName = ""; });
    PlaceIn({"L1"});
    const std::string local = LayoutFile("L1");
    if (!c.layoutHere) fs::remove(local);
    server_->ClearFaults();
    if (c.server == kFails) server_->SetFault(layoutFile, qzserver::Fault{500, "<html>Internal error</html>"});
    // Whole, but no layout the host can read.
    if (c.server == kNotADocument)
      server_->SetFault(layoutFile, qzserver::Fault{200, std::string(LayoutBytes("L1").size(), 'x')});
    server_->ClearRequests();

    const int32 result = story_->OpenFile(1, K2::kSuppressUI, 0);

    EXPECT_EQ(result == 0, c.opens) << result;
    EXPECT_EQ(CheckOutAsked(), c.opens);
    EXPECT_EQ(server_->Jobs().Get(kStory)->checkedOutByID == "1", c.opens);
    if (c.opens) {
      EXPECT_EQ(ListedJobs("L1"), "ST1");
      EXPECT_EQ(qztest::ReadFile(local), LayoutBytes("L1")) << "the server's layout";
      EXPECT_TRUE(HostAlerts::GetRecord().empty());
    } else {
      EXPECT_EQ(documents_list_->GetDocCount(), 0) << "nothing opened";
      ASSERT_EQ(HostAlerts::GetRecord().size(), 1u) << "the user is told";
      EXPECT_NE(U8(HostAlerts::GetRecord()[0].message).find("Job L1"), std::string::npos);
      EXPECT_TRUE(qztest::TestUI().placedStates.empty());
    }
  }
  server_->ClearFaults();
}

// A story the download process checked out opens through the check-out
// road: when its layout cannot be had the story does not stay checked out.
TEST_F(StoryCheckOutTest, AStoryCheckedOutWhoseLayoutCannotBeHadIsGivenBack) {
  SeedJobs();
  HostSession::SetApplication(App::kTextEditor);
  WriteFiles();
  PlaceIn({"L1"});
  fs::remove(LayoutFile("L1"));
  server_->SetFault(std::string(qzserver::kFileStreamPath) + qzserver::JobStore::FileIDFor("L1", 1),
                    qzserver::Fault{500, "<html>Internal error</html>"});
  server_->Jobs().Update(kStory, [](StoredJob& job) {
    job.checkedOutByID = "1";
    job.checkedOutByName = "Demo User";
  });
  // The model knows the story as the check-out left it: held by the user.
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  qzserver::Envelope envelope;
  envelope.resultList = qzserver::JobStore::JobXml(*server_->Jobs().Get(kStory));
  const K2Vector<CQZJobTO> held = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
  ASSERT_EQ(held.size(), 1u);
  model->UpdateJobs(held);
  CQZJobTO story(held[0]);
  story.SetJobsLinkedToThis(story_->GetJobsLinkedToThis());
  HostAlerts::ClearRecord();

  EXPECT_NE(story.OpenCheckedoutJob(1, K2::kSuppressUI), 0);

  EXPECT_EQ(server_->Jobs().Get(kStory)->checkedOutByID, "") << "given back on the server";
  EXPECT_EQ(documents_list_->GetDocCount(), 0);
  EXPECT_FALSE(HostAlerts::GetRecord().empty()) << "the user is told";
  server_->ClearFaults();
}

}  // namespace

namespace {

using namespace storytest;
using StoryCheckOutRelinkTest = StoryJobTest;

// Once a story is checked out, every open layout that places it shows the
// downloaded story: a layout behind the front one as well.
TEST_F(StoryCheckOutRelinkTest, OpeningACheckedOutStoryRelinksItsFramesInEveryOpenLayout) {
  SeedJobList({"L1", "L2"}, {kStory, kOtherStory}, kStory);
  WriteFiles();
  PlaceIn({"L1", "L2"});
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  std::map<std::string, UIDRef> open;
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  ASSERT_TRUE(commands);
  for (const char* id : {"L1", "L2"}) {
    UIDRef document;
    ASSERT_EQ(commands->Open(&document, IDFile(PMString(LayoutFile(id))), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
    open[id] = document;
    ASSERT_TRUE(open[id].GetDataBase()) << id;
  }
  auto storyLinkPath = [&](const std::string& id) {
    const UIDList links = documentUtils->GetLinksOfJob(open[id], PMString(kStory));
    return links.Length() ? U8(documentUtils->GetLinkPathFromLink(links.GetRef(0))) : std::string("(none)");
  };
  const std::string before = storyLinkPath("L1");
  ASSERT_EQ(before, storyLinkPath("L2"));

  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  model->OpenCheckedoutJob(PMString(kStory), 1, K2::kSuppressUI);

  EXPECT_NE(storyLinkPath("L2"), before) << "the front layout is relinked";
  EXPECT_EQ(storyLinkPath("L1"), storyLinkPath("L2")) << "and the layout behind it too";
}

}  // namespace

namespace {

using namespace storytest;
using StoryCheckOutTest = StoryJobTest;

// A story opened for editing whose check-out reply is lost on the way, or
// comes unreadable, follows the server: when the server holds the story for
// the user it counts as checked out here too (the panels hear of it); when
// the server does not, it is no check-out; when the server may still apply
// it, the user is told that it is not known yet rather than nothing, as a
// gateway's answer or as no answer in time, whichever it was.
TEST_F(StoryCheckOutTest, AStoryWhoseCheckOutReplyIsLostFollowsTheServer) {
  // The server's IDs are numbers: only those are read back.
  const char* const kNumberedStory = "7101";
  SeedJobList({}, {kNumberedStory});
  HostClock::UseVirtualClock();
  qzserver::Fault cut;
  cut.truncateAfter = 40;
  qzserver::Fault passedOnCut;
  passedOnCut.shortenTo = 60;
  const qzserver::Fault gateway = qzserver::HtmlErrorFault(504);
  qzserver::Fault lateGateway = gateway;
  lateGateway.applyLate = 2;
  qzserver::Fault error;
  error.status = 500;
  // Held past the client's time-out, then cut without the route running.
  qzserver::Fault silent;
  silent.delayMs = 60000;
  const char* const atGateway = "0x1aad00kQZMCheckOutGatewayNotKnownYetMsgKey";
  const struct {
    const char* what;
    qzserver::Fault fault;
    bool held;          // the server holds the story for the user in the end
    const char* told;   // what the one message says, "" for none
  } cases[] = {
      {"reply cut short", cut, true, ""},
      {"reply cut short and passed on as whole", passedOnCut, true, ""},
      {"gateway time-out, the server applies it later", lateGateway, true, ""},
      {"gateway time-out, the server never applies it", gateway, false, atGateway},
      {"bad gateway at once, the server never applies it", qzserver::HtmlErrorFault(502), false, atGateway},
      {"no answer in time, the server never applies it", silent, false, "0x1a4f00kQZMCheckOutNotKnownYetMsgKey"},
      {"server error", error, false, ""},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    HostSession::SetApplication(App::kTextEditor);
    WriteFiles();
    qztest::TestUI() = qztest::TestUIState();
    HostAlerts::Reset();
    server_->Jobs().Update(kNumberedStory, [](StoredJob& job) { job.checkedOutByID = job.checkedOutByName = ""; });
    c.fault.times = 1;
    server_->SetFault(kCheckOutPath, c.fault);
    qztest::BroadcastRecorder recorder;

    // The client gives up on a held request after a while of its own.
    QZTransport::SetTransferTimeoutMs(c.fault.delayMs > 0 ? 2000 : 0);
    EXPECT_EQ(story_->OpenFile(1, K2::kSuppressUI, 0), 0);
    QZTransport::SetTransferTimeoutMs(0);  // the default
    qztest::BroadcastRecorder::Drain();

    EXPECT_EQ(server_->Jobs().Get(kNumberedStory)->checkedOutByID == "1", c.held);
    bool heard = false;
    for (const auto& delivery : recorder.Delivered())
      heard = heard || delivery.messageID == IQZJobsController::kJobsCheckedOutMsg;
    EXPECT_EQ(heard, c.held) << "the panels hear of the check-out the server holds";
    if (c.held) {
      InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
      std::unique_ptr<CQZJobTO> record(IQZJobsModel::Known(model->FindJob(PMString(kNumberedStory))));
      ASSERT_TRUE(record);
      EXPECT_TRUE(record->IsJobCheckedOutBycurrentUser()) << "the model's record follows the server";
    }
    const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
    ASSERT_EQ(alerts.size(), *c.told ? 1u : 0u);
    if (*c.told) {
      const std::string message = U8(alerts[0].message);
      EXPECT_NE(message.find(c.told), std::string::npos) << message;
      EXPECT_NE(message.find("Job 7101"), std::string::npos) << "the story is named: " << message;
    }
    server_->ClearFaults();
  }
  HostClock::UseRealClock();
}

}  // namespace
