// What the jobs controller does to the job tree on the server: assignment,
// deletion, renaming, duplication and moves, against the stand-in server's
// job store over loopback, with the lists of the workspace's model and of an
// open jobs panel's model, the broadcasts and the alerts it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CheckinRoutes.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZServerResponseData.h"
#include "JobRoutes.h"
#include "JobStateTestSupport.h"
#include "JobTreeRoutes.h"
#include "QZUIDialogRsrcIDs.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_tree_test {

namespace {

// Runs controller and model calls against a seeded job store and compares what each leaves behind.
// The base fixture puts jobs A to E in the store and gives the same five records to two models,
// the workspace's and a panel's, then empties the request log so that a case counts its own
// traffic. A case then sets up the store, queued dialog answers or a canned reply, makes its call,
// and reads the store, the recorded requests, the lists, the alerts and the broadcasts. Answers
// and faults have to be in place before the call, because it meets them while it runs.
constexpr ClassID kTreePanelBoss{0x7F5083};
constexpr ClassID kTreeControllerOnlyBoss{0x7F5084};
constexpr int32 kPanelID = 31;

// Registration happens while the constant is initialised, so both classes are known before a test
// creates them. The first carries a model and no controller, the second a controller and no model,
// which lets a case ask what the controller does without a list beside it.
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "JobTreeTest",
      {{kTreePanelBoss,
        "kTreePanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}},
       {kTreeControllerOnlyBoss, "kTreeControllerOnlyBoss", {{IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}}}});
  return true;
}();

// Keeps the order of the arguments. The cases depend on that: IDs are joined in it for one
// request, and a refusal in the middle decides which later ones are still sent.
K2Vector<PMString> IDs(std::initializer_list<const char*> ids) {
  K2Vector<PMString> out;
  for (const char* id : ids) out.push_back(id);
  return out;
}

using qztest::U8;

// What the client wrote, without the facade's own correlation stamp.
std::string Sent(const std::string& text) { return text.substr(0, text.find("&correlationId=")); }

// The five jobs are roots nobody holds, listed alike in both models, so a case can tell a change
// that reached every list from one that stopped at the workspace's.
class JobTreeTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  JobTreeTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  // The order matters. Jobs are seeded before Record reads them back, the workspace list is
  // cleared before both models take the same records, and the request log is emptied last so that
  // nothing asked during the setup is counted by a case.
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    for (const char* id : {"A", "B", "C", "D", "E"}) Seed(id, "");
    workspace_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    controller_ = qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    // Stops the setup here if either interface is absent, since the lines below call through the
    // workspace pointer.
    ASSERT_TRUE(workspace_ && controller_);
    panel_ = AddPanel();
    workspace_->Clear();
    K2Vector<CQZJobTO> jobs;
    for (const char* id : {"A", "B", "C", "D", "E"}) jobs.push_back(Record(id));
    for (IQZJobsModel* model : Models()) qztest::HoldJobs(model, jobs);
    server_->ClearRequests();
  }
  // Commands still scheduled by a case are run here, before the alerts are reset, so that neither
  // they nor an alert they raise turns up in the next test.
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    HostAlerts::Reset();
  }

  IQZJobsModel* AddPanel() {
    return qztest::OpenJobsPanel(kTreePanelBoss, kPanelID, "Q-7");
  }

  // Workspace first, then the panel. These are plain pointers, good only while the fixture lives.
  std::vector<IQZJobsModel*> Models() { return {workspace_.get(), panel_}; }

  // The root IDs a model lists, in order.
  static std::vector<std::string> Roots(IQZJobsModel* model) {
    std::vector<std::string> ids;
    for (const CQZJobTO& job : model->GetJobList()) ids.push_back(U8(job.GetJobID()));
    return ids;
  }

  // A local working file for the job, where the client keeps it.
  std::filesystem::path LocalFile(const std::string& id, const std::string& bytes) {
    // The path comes from the job's own record, so the test writes exactly the file that the
    // client would look for and delete.
    const std::filesystem::path path(U8(Record(id).GetWorkFile()));
    qztest::WriteFile(path, bytes);
    return path;
  }

  // The pointers lead into requests_, which each call fills anew. A result is therefore good only
  // until the next call, whatever path that one asks for.
  std::vector<const qzserver::RecordedRequest*> RequestsOf(const std::string& path) const {
    std::vector<const qzserver::RecordedRequest*> found;
    // The assignment yields the member itself, so the loop walks requests_ and the addresses taken
    // stay valid after it. Looping over a temporary copy would leave them dangling.
    for (const auto& request : requests_ = server_->Requests())
      if (request.path == path) found.push_back(&request);
    return found;
  }

  // Drains what is still pending before taking the list, so a late delivery is not missed. Cases
  // that call this twice rely on the second list holding only what came since the first.
  std::vector<int32> Broadcasts() {
    qztest::BroadcastRecorder::Drain();
    std::vector<int32> ids;
    for (const auto& delivery : recorder_.Take()) ids.push_back(delivery.messageID);
    return ids;
  }

  InterfacePtr<IQZJobsModel> workspace_;
  InterfacePtr<IQZJobsController> controller_;
  IQZJobsModel* panel_ = nullptr;
  qztest::BroadcastRecorder recorder_;
  // Mutable because RequestsOf is const and yet has to keep the copy its pointers lead into.
  mutable std::vector<qzserver::RecordedRequest> requests_;
};


// --- assignment ---------------------------------------------------------------

TEST_F(JobTreeTest, AssigningSendsAllJobsInOneRequestWithTheNamesEncoded) {
  // The assignee goes as the ID the assignment list gives (the group
  // "Editors" here); the server keeps the name that goes with it.
  const PMString message = controller_->AssignJobs("G-1", IDs({"A", "B", "C"}), kTrue, "  call me & co=1 \n");
  EXPECT_TRUE(message.IsEmpty()) << U8(message);
  const auto assigns = RequestsOf(qzserver::kAssignPath);
  ASSERT_EQ(assigns.size(), 1u);
  // The blanks and the line end around the note are trimmed before it is encoded. Inside it a
  // space becomes %20, & becomes %26 and = becomes %3D; a bare & would end the field and cut the
  // note to "call me ".
  EXPECT_EQ(Sent(assigns[0]->body),
            "jobIdentifier=A,B,C&assignee=G-1&notifyAssignee=true&note=call%20me%20%26%20co%3D1"
            "&filterLinks=false");
  for (const char* id : {"A", "B", "C"}) {
    EXPECT_EQ(Store().Get(id)->assigneeName, "Editors") << id;
    EXPECT_EQ(Store().Get(id)->assigneeID, "G-1") << id;
    EXPECT_EQ(qzserver::AssignmentNote(*server_, id), "call me & co=1") << "the note arrives whole";
    EXPECT_EQ(U8(workspace_->GetJobAssignee(id)), "Editors") << "the workspace list follows";
  }
  // D was not among the IDs, so its entry must still have no assignee.
  EXPECT_TRUE(U8(panel_->GetJobAssignee("D")).empty());
}

TEST_F(JobTreeTest, AssigningWithABlankNoteSendsNoNoteAndARefusalChangesNothing) {
  controller_->AssignJobs("U-carol", IDs({"A"}), kFalse, " \t\n ");
  auto assigns = RequestsOf(qzserver::kAssignPath);
  ASSERT_EQ(assigns.size(), 1u);
  // A note of nothing but white space is trimmed to nothing, and then the whole note field is left
  // out rather than sent empty.
  EXPECT_EQ(Sent(assigns[0]->body), "jobIdentifier=A&assignee=U-carol&notifyAssignee=false&filterLinks=false");

  // One unknown ID refuses the whole request: B is a good job, yet neither the store nor the
  // workspace list may show an assignee for it.
  const PMString message = controller_->AssignJobs("G-2", IDs({"B", "missing"}), kTrue, "note");
  EXPECT_EQ(U8(message), "No such job: missing.") << "the server's message is handed back";
  EXPECT_TRUE(Store().Get("B")->assigneeName.empty());
  EXPECT_TRUE(U8(workspace_->GetJobAssignee("B")).empty());
}

// The assignment's reply is read as it arrives, its bytes taken over by the
// reading: bytes in it that are no UTF-8 (a name the server stored as it was
// sent) cost that name its bytes, read as U+FFFD, never the assignment. The
// jobs were assigned: no message, and the lists name the assignee.
TEST_F(JobTreeTest, BytesThatAreNoUtf8InTheAssignmentsReplyAreReplacementsNotARefusal) {
  // The UTF-8 form of U+FFFD, three bytes for one replacement character.
  const char* const r = "\xEF\xBF\xBD";
  // Each row swaps text in the server's reply. Every bad byte yields one replacement: FE gives
  // one, the cut-off pair E2 82 gives two, and the overlong pair C0 AF gives two. The second row
  // matches "Editors<" so that the damage sits right before the closing tag, which the reading
  // must not swallow.
  const struct {
    const char* name;
    std::string from, to;
    std::string assignee;  // as the lists read it
  } cases[] = {
      {"a byte no character begins with", "Editors", "Edit\xFEors", std::string("Edit") + r + "ors"},
      {"a sequence cut short by the element's end", "Editors<", "Editors\xE2\x82<", std::string("Editors") + r + r},
      {"an overlong sequence", "Editors", "Edi\xC0\xAFtors", std::string("Edi") + r + r + "tors"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeds and holds the two jobs afresh, so that an assignee left by the round before cannot
    // pass for this round's result.
    for (const char* id : {"A", "B"}) Seed(id, "");
    for (IQZJobsModel* model : Models()) qztest::HoldJobs(model, K2Vector<CQZJobTO>{Record("A"), Record("B")});
    // The fault alters only the reply on its way back. The store has the assignment as sent, which
    // is why it is expected to say "Editors" while the lists show the damaged name.
    qzserver::Fault fault;
    fault.rewrites = {{c.from, c.to}};
    server_->SetFault(qzserver::kAssignPath, fault);
    const PMString message = controller_->AssignJobs("G-1", IDs({"A", "B"}), kTrue, "over to you");
    server_->ClearFaults();
    EXPECT_TRUE(message.IsEmpty()) << U8(message);
    for (const char* id : {"A", "B"}) {
      EXPECT_EQ(Store().Get(id)->assigneeName, "Editors") << id;
      EXPECT_EQ(U8(workspace_->GetJobAssignee(id)), c.assignee) << "the workspace list follows: " << id;
    }
  }
}

TEST_F(JobTreeTest, AssignmentDataListsTheServersGroupsAndUsersAndNeedsNoModelToBeAsked) {
  // The caller owns the returned object, hence the smart pointer.
  std::unique_ptr<CQZAssignmentDataTO> data(controller_->GetAssignedToList(IDs({"A", "B"})));
  ASSERT_TRUE(data);
  auto asked = RequestsOf(qzserver::kAssignmentDataPath);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]->QueryValue("jobIdentifierList"), "A,B");
  EXPECT_EQ(U8(data->GetUserID("Carol Diaz")), "U-carol") << "the world's user, by her ID";

  // An empty ID list still sends a request; the answer is dropped at once, as only the query is of
  // interest.
  std::unique_ptr<CQZAssignmentDataTO>(controller_->GetAssignedToList(K2Vector<PMString>()));
  // With no IDs the query holds nothing but the correlation stamp. Sent cuts at "&correlationId=",
  // so an & is put in front to let it match at the start, and what is left is the empty string.
  EXPECT_EQ(Sent("&" + RequestsOf(qzserver::kAssignmentDataPath).back()->query), "");

  // This controller has no jobs model on its object. Assigning through it returns an empty
  // message, the same as a success, so the request log is what shows that nothing was sent.
  InterfacePtr<IQZJobsController> bare(
      static_cast<IQZJobsController*>(::CreateObject(kTreeControllerOnlyBoss, IID_IQZJOBSCONTROLLER)));
  server_->ClearRequests();
  EXPECT_TRUE(bare->AssignJobs("demo", IDs({"A"}), kTrue, "x").IsEmpty());
  EXPECT_TRUE(server_->Requests().empty()) << "no model, no assignment";
}

// --- deletion -----------------------------------------------------------------

TEST_F(JobTreeTest, DeletingCleansUpTheDeletedJobsInEveryModelAndBroadcasts) {
  // Both local files exist before the call, so their absence afterwards is the work of the
  // deletion.
  const auto fileA = LocalFile("A", "local A");
  const auto fileB = LocalFile("B", "local B");
  EXPECT_TRUE(controller_->DeleteJobs(IDs({"A", "B"})).IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(fileA));
  EXPECT_FALSE(std::filesystem::exists(fileB));
  for (IQZJobsModel* model : Models())
    EXPECT_EQ(Roots(model), (std::vector<std::string>{"C", "D", "E"}));
  const std::vector<int32> broadcasts = Broadcasts();
  EXPECT_NE(std::find(broadcasts.begin(), broadcasts.end(), IQZJobsController::kJobsDeletedMsg), broadcasts.end());
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

// The server kept C (another user holds it) and says B was gone already:
// only what it reports deleted is cleaned up.
TEST_F(JobTreeTest, AlreadyDeletedJobsAlertAndCleanUpOnlyWhatTheServerDeleted) {
  // The three jobs now stand for three outcomes of one request: A can be deleted, B is deleted
  // already, and C is held by another user.
  Store().Update("B", [](qzserver::StoredJob& job) { job.deleted = true; });
  Store().Update("C", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "7";
    job.checkedOutByName = "User 7";
  });
  const auto fileA = LocalFile("A", "local A");
  const auto fileC = LocalFile("C", "unchecked-in edits of C");

  // The returned message is empty although C was refused: in a mixed result the user learns of it
  // from the alert checked below, not from the caller.
  EXPECT_TRUE(controller_->DeleteJobs(IDs({"A", "B", "C"})).IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(fileA));
  ASSERT_TRUE(std::filesystem::exists(fileC));
  EXPECT_EQ(qztest::ReadFile(fileC), "unchecked-in edits of C");
  EXPECT_FALSE(Store().Get("C")->deleted);
  // B leaves the lists along with A, since the server no longer has it either; C stays.
  for (IQZJobsModel* model : Models())
    EXPECT_EQ(Roots(model), (std::vector<std::string>{"C", "D", "E"}));
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].title), "0x1aa100kQZUIDeleteJobDialogTitleKey");
  EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID);
  const std::vector<int32> broadcasts = Broadcasts();
  EXPECT_EQ(std::find(broadcasts.begin(), broadcasts.end(), IQZJobsController::kJobsDeletedMsg), broadcasts.end())
      << "a refused deletion is not announced as one";
}

// Here the only job asked for is held, so nothing at all is deleted. Unlike the mixed case above,
// the refusal comes back as the returned message, and the file and all five list entries stay.
TEST_F(JobTreeTest, ARefusedDeletionReturnsTheMessageAndKeepsEverything) {
  Store().Update("A", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "7";
    job.checkedOutByName = "User 7";
  });
  const auto fileA = LocalFile("A", "mine");
  EXPECT_EQ(U8(controller_->DeleteJobs(IDs({"A"}))), "No such job.");
  EXPECT_EQ(qztest::ReadFile(fileA), "mine");
  EXPECT_EQ(Roots(workspace_.get()).size(), 5u);
}

// --- renaming -----------------------------------------------------------------

TEST_F(JobTreeTest, RenamingSendsTheNameEncodedAndUpdatesTheModels) {
  // The name holds a space and an &, the characters that would break an unencoded form body. The
  // server must store it decoded, and both lists must show it the same way.
  const PMString reply = controller_->RenameWorkingFile("A", "new name&x.txt");
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply));
  auto renames = RequestsOf(qzserver::kRenameWorkingFilePath);
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(Sent(renames[0]->body), "jobIdentifier=A&fileName=new%20name%26x.txt");
  EXPECT_EQ(Store().Get("A")->Current()->fileName, "new name&x.txt");
  const std::vector<int32> broadcasts = Broadcasts();
  EXPECT_NE(std::find(broadcasts.begin(), broadcasts.end(), IQZJobsController::kWorkingFileRenamedMsg),
            broadcasts.end());
  for (IQZJobsModel* model : Models()) EXPECT_EQ(U8(model->GetTrueFileName("A")), "new name&x.txt");

  // P is seeded with an empty file name, and the server refuses to rename its working file.
  Seed("P", "", "");
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(controller_->RenameWorkingFile("P", "x.txt")));
  // The successful rename was taken from the recorder by the earlier call, so a rename message
  // found here could only come from the refused one.
  const std::vector<int32> after = Broadcasts();
  EXPECT_EQ(std::find(after.begin(), after.end(), IQZJobsController::kWorkingFileRenamedMsg), after.end())
      << "a refused rename is not announced";
}

// --- duplication --------------------------------------------------------------

// The ID of the server's copy of the job of that name; "" for none.
std::string CopyOf(const qzserver::JobStore& store, const std::string& name) {
  // Gives the first match in the store's order, so it suits cases that make at most one copy of a
  // job.
  for (const qzserver::StoredJob& job : store.All())
    if (job.name == "Copy of " + name) return job.id;
  return std::string();
}

// Jobs are duplicated one request at a time. A and B succeed, X is refused, and D and E are never
// sent, which makes three requests for five IDs.
TEST_F(JobTreeTest, DuplicationStopsAtTheFirstRefusalAndReportsWhatWasDuplicated) {
  qzserver::StoredJob gone;
  gone.id = "X";
  gone.name = "Job X";
  gone.deleted = true;
  Store().Put(gone);

  const PMString reply = controller_->DuplicateJobs(IDs({"A", "B", "X", "D", "E"}), 2, "", kFalse);
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply));
  const auto sent = RequestsOf(qzserver::kDuplicateJobPath);
  ASSERT_EQ(sent.size(), 3u) << "nothing is sent after the refusal";
  // The empty parent leaves its field out of the body altogether. The second argument decides
  // assertDuplicate: 2 gives false here, and 1 gives true in the next case.
  EXPECT_EQ(Sent(sent[0]->body), "jobIdentifier=A&children=false&assertDuplicate=false&filterLinks=false");
  EXPECT_EQ(sent[2]->FormValue("jobIdentifier"), "X");
  EXPECT_EQ(CopyOf(Store(), "Job D"), "") << "nothing is duplicated after the refusal";

  InterfacePtr<IQZServerResponseData> data(
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZDUPLICATEDJOBSRESPONSEDATA));
  ASSERT_TRUE(data);
  // The text is the server's refusal, a blank line, the key of a heading, and then the names of
  // the jobs that were duplicated before the refusal, one to a line.
  EXPECT_EQ(U8(data->GetMessage()), "Job 'Job X' is deleted.\n\n0x1a4f00kQZMJobsDuplicatedMessageKey\nJob A\nJob B");

  const std::vector<int32> broadcasts = Broadcasts();
  // The reply is a failure, but two copies exist on the server, so the duplication is announced
  // all the same.
  EXPECT_NE(std::find(broadcasts.begin(), broadcasts.end(), IQZJobsController::kJobsDuplicatedMsg), broadcasts.end());
  for (IQZJobsModel* model : Models()) {
    // In the tree where the view admits a new job, else kept beside it.
    const CQZJobTO* copy = model->PeekJob(PMString(CopyOf(Store(), "Job A").c_str()));
    ASSERT_TRUE(copy) << "the duplicates reach every model";
    EXPECT_EQ(U8(copy->GetJobName()), "Copy of Job A");
  }
}

TEST_F(JobTreeTest, DuplicationUnderANewParentWithChildrenNamesBoth) {
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(controller_->DuplicateJobs(IDs({"A"}), 1, "E", kTrue)));
  const auto sent = RequestsOf(qzserver::kDuplicateJobPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Sent(sent[0]->body),
            "jobIdentifier=A&newParentIdentifer=E&children=true&assertDuplicate=true&filterLinks=false");
  // The copy goes under E, while the original A is not moved.
  EXPECT_EQ(qzserver::ParentOf(*server_, CopyOf(Store(), "Job A")), "E");
}

// --- moves --------------------------------------------------------------------

struct MoveCase {
  // Becomes part of the generated test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  int32 button;        // the answer to the server's question
  size_t requests;     // move requests sent
  const char* parent;  // where the job ends up on the server
};

class JobMoveTest : public JobTreeTest, public ::testing::WithParamInterface<MoveCase> {};

// The first request goes out with assertMove=false. As another user holds A, the server answers
// with a question instead of moving it, and only a yes sends the same move again with
// assertMove=true.
TEST_P(JobMoveTest, AHeldJobMovesOnlyAfterYes) {
  Store().Update("A", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "7";
    job.checkedOutByName = "User 7";
  });
  // Queued before the move, because the question is raised and answered inside the call.
  HostAlerts::QueueAnswer({GetParam().button, std::nullopt});
  controller_->MoveJobs(IDs({"A"}), "E");
  const auto moves = RequestsOf(qzserver::kMoveJobPath);
  // Stops the case before moves[0] is read from an empty list.
  ASSERT_EQ(moves.size(), GetParam().requests);
  EXPECT_EQ(Sent(moves[0]->body), "assertMove=false&jobIdentifier=A&newParentJobIdentifier=E");
  if (moves.size() > 1) {
    EXPECT_EQ(Sent(moves[1]->body), "assertMove=true&jobIdentifier=A&newParentJobIdentifier=E");
  }
  EXPECT_EQ(qzserver::ParentOf(*server_, "A"), GetParam().parent);
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].dialogID, kQZUIConfirmationDialogRsrcID);
  EXPECT_EQ(U8(alerts[0].message), "Job 'Job A' is checked out by User 7. Move it?");
  const std::vector<int32> broadcasts = Broadcasts();
  EXPECT_NE(std::find(broadcasts.begin(), broadcasts.end(), IQZJobsController::kJobsMovedMsg), broadcasts.end())
      << "moves are announced even when refused";
}

// Yes gives two requests and leaves A under E. No, any button other than OK as far as this row
// goes, gives one request and leaves A a root, whose parent is the empty string.
INSTANTIATE_TEST_SUITE_P(Answers, JobMoveTest,
                         ::testing::Values(MoveCase{"yes", HostAlerts::kOK, 2, "E"},
                                           MoveCase{"no", 1, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobTreeTest, MovingToTheRootSkipsNamesInUseAndAlertsFailures) {
  Store().Update("B", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "7";
    job.checkedOutByName = "User 7";
  });
  // A root of the server's tree has this name already: it is not sent.
  // Both sit in a folder of the world, so that the only root of that name
  // is the world's H1.
  Seed("M", "");
  Store().Update("M", [](qzserver::StoredJob& job) {
    job.name = "Magazine 2027";
    job.parentID = "H12";
  });
  Store().Update("B", [](qzserver::StoredJob& job) { job.parentID = "H12"; });
  // The workspace must know M under its new name, because the check for a name in use is made
  // before a request is sent.
  K2Vector<CQZJobTO> named;
  named.push_back(Record("M"));
  qztest::HoldJobs(workspace_.get(), named);
  server_->ClearRequests();
  // Answers are used in the order in which the alerts appear, so these two follow the order of the
  // IDs: M first, then B.
  HostAlerts::QueueAnswer({HostAlerts::kOK, std::nullopt});  // the name in use
  HostAlerts::QueueAnswer({1, std::nullopt});                 // no to moving the held job
  controller_->MoveToRoot(IDs({"M", "B", "missing"}));
  const auto moves = RequestsOf(qzserver::kMoveJobPath);
  // Of the three IDs only B reaches the server as a move. M stops at the name check, and no move
  // goes out for "missing". The empty parent in the body stands for the root.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(Sent(moves[0]->body), "assertMove=false&jobIdentifier=B&newParentJobIdentifier=");
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 3u);
  EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID) << "name in use";
  EXPECT_EQ(alerts[1].dialogID, kQZUIConfirmationDialogRsrcID) << "the server's question";
  EXPECT_EQ(alerts[2].dialogID, kQZUIQuestionDialogRsrcID) << "the failure";
  EXPECT_EQ(U8(alerts[2].title), "0x1aa100kQZUIMoveJobAlertKey");
  // This differs from MoveJobs, which announces a move even after a no.
  const std::vector<int32> broadcasts = Broadcasts();
  EXPECT_EQ(std::find(broadcasts.begin(), broadcasts.end(), IQZJobsController::kJobsMovedMsg), broadcasts.end())
      << "nothing moved, nothing announced";
}

// --- versions -----------------------------------------------------------------

struct RestoreCase {
  const char* name;
  // The version name as the server spells it: a number, a space and the job's ID.
  const char* version;
  bool restored;
};

class JobRestoreTest : public JobTreeTest, public ::testing::WithParamInterface<RestoreCase> {};

// The local copy holds edits not checked in: only a restore the server made
// may replace it.
TEST_P(JobRestoreTest, TheLocalCopyGoesOnlyAfterTheServerRestored) {
  // A now has two revisions, the newer one holding "second". That makes "1 A" an older version to
  // go back to, while "9 A" names none.
  Store().AddRevision("A", "story.txt", "second", qztest::kServerFileTimeMs + 1000);
  const auto local = LocalFile("A", "local edits");
  const PMString reply = workspace_->RestoreToVersion("A", GetParam().version);
  // The cast turns the host's boolean into a bool, so that it is compared with the expected value
  // as one.
  EXPECT_EQ(bool(CQZMXmlUtils::IsSuccess(reply)), GetParam().restored);
  const auto sent = RequestsOf(qzserver::kRestoreVersionPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Sent(sent[0]->body), std::string("jobIdentifier=A&versionName=") +
                                     (GetParam().restored ? "1%20A" : "9%20A") + "&filterLinks=false");
  if (GetParam().restored) {
    EXPECT_FALSE(std::filesystem::exists(local));
    // These are the bytes of the first revision, so the restore made the old content current
    // again.
    EXPECT_EQ(Store().Get("A")->Current()->bytes, "server bytes");
    const CQZJobTO* held = workspace_->PeekJob("A");
    ASSERT_TRUE(held);
    // The record in the list is compared with one read fresh from the store, which shows that the
    // list took over the restored file and does not still describe the second revision.
    EXPECT_EQ(U8(held->GetFileIdentifier()), U8(Record("A").GetFileIdentifier())) << "the restored job is merged";
  } else {
    ASSERT_TRUE(std::filesystem::exists(local));
    EXPECT_EQ(qztest::ReadFile(local), "local edits");
    // A refusal adds no revision: the two from before are still all there is.
    EXPECT_EQ(Store().Get("A")->revisions.size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, JobRestoreTest,
                         ::testing::Values(RestoreCase{"accepted", "1 A", true}, RestoreCase{"refused", "9 A", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobTreeTest, ARefusedRevertKeepsTheLocalCopy) {
  const auto local = LocalFile("B", "unsaved work");
  qzserver::Fault refused;
  // The HTTP status is a success and the refusal stands only in the body, so the client has to
  // read the envelope to notice it.
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(4005, "The version is archived.");
  server_->SetFault(qzserver::kRestoreVersionPath, refused);
  // Reverting needs to know the job's versions, so a canned list with "2 B" and "1 B" is given.
  // With it the call gets as far as asking for a restore.
  qzserver::Fault versions;
  versions.status = 200;
  versions.body =
      "<ServerResponse><success>true</success><resultList><versionInfoTO><versionName>2 B</versionName>"
      "</versionInfoTO><versionInfoTO><versionName>1 B</versionName></versionInfoTO></resultList></ServerResponse>";
  server_->SetFault(qzserver::kJobVersionsPath, versions);
  const PMString reply = controller_->RevertToPrevious("B");
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply));
  // Exactly one restore request shows that the failure came from the refused restore, not from an
  // earlier step, and that it was not tried again.
  EXPECT_EQ(RequestsOf(qzserver::kRestoreVersionPath).size(), 1u);
  EXPECT_EQ(qztest::ReadFile(local), "unsaved work");
}

TEST_F(JobTreeTest, RestoringALayoutAnnouncesItAndATextJobIsMergedQuietly) {
  Seed("L", "", "page.indd", "layout one");
  Store().AddRevision("L", "page.indd", "layout two", qztest::kServerFileTimeMs + 1000);
  K2Vector<CQZJobTO> layout;
  layout.push_back(Record("L"));
  qztest::HoldJobs(workspace_.get(), layout);
  // The result is thrown away on purpose: it empties the recorder, so that what is found below
  // comes from the restore alone.
  Broadcasts();

  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(workspace_->RestoreToVersion("L", "1 L")));
  std::vector<int32> broadcasts = Broadcasts();
  EXPECT_NE(std::find(broadcasts.begin(), broadcasts.end(), int32(IQZJobsModel::kVersionRestoredMsg)),
            broadcasts.end());

  // The story job is restored with success too, and the only difference asserted is that no
  // version message follows.
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(workspace_->RestoreToVersion("A", "1 A")));
  broadcasts = Broadcasts();
  EXPECT_EQ(std::find(broadcasts.begin(), broadcasts.end(), int32(IQZJobsModel::kVersionRestoredMsg)),
            broadcasts.end());
}

}  // namespace

// --- saving a job's name ------------------------------------------------------------

namespace {

// Details are asked by numeric IDs only, as the server gives them.
class JobNameSaveTest : public JobTreeTest {
 protected:
  // The base setup has already emptied the log, but seeding and holding job 101 comes after it, so
  // the log is emptied once more. Each model now lists six jobs.
  void SetUp() override {
    JobTreeTest::SetUp();
    Seed("101", "");
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(Record("101"));
    for (IQZJobsModel* model : Models()) qztest::HoldJobs(model, jobs);
    server_->ClearRequests();
  }
  // Changes the name in a copy of the record only; the store and the lists keep the old name until
  // the save.
  CQZJobTO Renamed(const char* id) {
    CQZJobTO job = Record(id);
    job.SetJobName("Renamed " + std::string(id));
    return job;
  }
  // Takes the broadcasts from the recorder, so a second call in one case would no longer see the
  // same message.
  bool NameSavedBroadcast() {
    const std::vector<int32> broadcasts = Broadcasts();
    return std::find(broadcasts.begin(), broadcasts.end(), int32(IQZJobsModel::kJobNameSavedMsg)) != broadcasts.end();
  }
};

TEST_F(JobNameSaveTest, TheSavedNameReachesTheServerAndEveryModel) {
  CQZJobTO job = Renamed("101");
  EXPECT_TRUE(workspace_->SaveJobName(&job, CQZJobTO::kQZJobSaveOnly));
  EXPECT_EQ(Store().Get("101")->name, "Renamed 101");
  for (IQZJobsModel* model : Models()) EXPECT_EQ(U8(model->GetJobName("101")), "Renamed 101");
  EXPECT_TRUE(NameSavedBroadcast());
}

TEST_F(JobNameSaveTest, ADeletedJobIsNotSavedAndTheUserIsTold) {
  Store().Update("101", [](qzserver::StoredJob& job) { job.deleted = true; });
  CQZJobTO job = Renamed("101");
  EXPECT_FALSE(workspace_->SaveJobName(&job, CQZJobTO::kQZJobSaveOnly));
  // No save request was sent at all, so the deletion was noticed before the save and not from its
  // reply.
  EXPECT_TRUE(RequestsOf(qzserver::kUnifiedSavePath).empty());
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].title), "0x1aa100kQZUIWarningStringKey");
  EXPECT_FALSE(NameSavedBroadcast());
}

TEST_F(JobNameSaveTest, ASuccessWithoutAJobIsAnsweredFalseAndLeavesTheListsAlone) {
  qzserver::Fault empty;
  empty.status = 200;
  // A default envelope is a success that carries no job, so there is nothing to merge into the
  // lists.
  empty.body = qzserver::EnvelopeXml(qzserver::Envelope{});
  server_->SetFault(qzserver::kUnifiedSavePath, empty);
  CQZJobTO job = Renamed("101");
  EXPECT_FALSE(workspace_->SaveJobName(&job, CQZJobTO::kQZJobSaveOnly));
  EXPECT_EQ(RequestsOf(qzserver::kUnifiedSavePath).size(), 1u);
  for (IQZJobsModel* model : Models()) {
    EXPECT_EQ(U8(model->GetJobName("101")), "Job 101");
    EXPECT_EQ(model->GetJobList().size(), 6u) << "no empty record was added";
  }
  EXPECT_FALSE(NameSavedBroadcast());
  int logged = 0;
  // Each line that holds the text adds 1, as the comparison with npos is true for it. One save
  // must log the text once, even though two models list the job.
  for (const std::string& line :
       qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
    logged += line.find("SaveJobName : The server's reply holds no job") != std::string::npos;
  EXPECT_EQ(logged, 1);
}

// A save that keeps a job free for editing (save only, a job nobody holds,
// locked here for the edit) keeps the lock flag and the holder the user's
// record had, though the server's reply names the user as holder while it
// saved; a check-in, or a job the user holds, takes the reply's.
TEST_F(JobNameSaveTest, ASaveThatKeepsTheJobCheckedOutKeepsItsLockAndHolder) {
  // In the first row the record is locked and has no holder while the reply names user 1; saving
  // only keeps the record's side. The third row differs only in being a check-in, and there the
  // reply wins: the lock goes and the holder is "1".
  const struct {
    const char* what;
    int32 state;
    const char* holderBefore;  // on the server and in the record
    bool lockedBefore;
    bool lockedAfter;
    const char* holderAfter;
  } cases[] = {
      {"save only, a free job locked for editing", CQZJobTO::kQZJobSaveOnly, "", true, true, ""},
      {"save only, a free job not locked", CQZJobTO::kQZJobSaveOnly, "", false, false, ""},
      {"check-in of a free job locked for editing", CQZJobTO::kQZJobCheckIn, "", true, false, "1"},
      {"save only, a job the user holds", CQZJobTO::kQZJobSaveOnly, "1", true, false, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In a status that lets the user check the job out.
    SeedIn("S1", "101", c.holderBefore, "story.txt");
    // Taken between the two seedings, so the record keeps holderBefore while the store is about to
    // name user 1. Read any later, the record would agree with the reply and the first row would
    // prove nothing.
    CQZJobTO job = Renamed("101");
    job.SetJobLock(c.lockedBefore ? kTrue : kFalse);
    // The server's reply names the user as holder, as it did while it saved.
    SeedIn("S1", "101", "1", "story.txt");
    qzserver::Fault reply;
    reply.status = 200;
    qzserver::Envelope envelope;
    // The reply is built from the store after its second seeding, which is how user 1 gets into it
    // as holder.
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get("101"));
    reply.body = qzserver::EnvelopeXml(envelope);
    // The canned reply answers one save only; the next round sets its own.
    reply.times = 1;
    server_->SetFault(qzserver::kUnifiedSavePath, reply);

    ASSERT_TRUE(workspace_->SaveJobName(&job, c.state));
    for (IQZJobsModel* model : Models()) {
      std::unique_ptr<CQZJobTO> saved(IQZJobsModel::Known(model->FindJob(PMString("101"))));
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->IsJobLocked() != 0, c.lockedAfter);
      EXPECT_EQ(U8(saved->GetCheckedOutBy().GetCheckOutByID()), c.holderAfter);
    }
  }
}

}  // namespace

// --- converting working-file names --------------------------------------------------

namespace {

// The three groups of jobs exercise three outcomes of a conversion: a rename, an alert that the
// job is gone, and an alert that somebody holds it.
class ConvertFileNameTest : public JobTreeTest {
 protected:
  // Jobs the models hold; "held" ones somebody else has checked out, "gone"
  // ones the server no longer has.
  void Hold(std::initializer_list<const char*> free, std::initializer_list<const char*> held,
            std::initializer_list<const char*> gone) {
    K2Vector<CQZJobTO> jobs;
    for (const char* id : free) {
      Seed(id, "");
      jobs.push_back(Record(id));
    }
    for (const char* id : held) {
      Seed(id, "7");
      jobs.push_back(Record(id));
    }
    for (const char* id : gone) {
      // Built by hand and not seeded, so the models list a job that the store does not have.
      CQZJobTO job;
      job.SetJobID(id);
      job.SetJobName(std::string("Gone ") + id);
      jobs.push_back(job);
    }
    for (IQZJobsModel* model : Models()) qztest::HoldJobs(model, jobs);
    server_->ClearRequests();
  }
  // Joins title and message, so that one comparison checks the text of the alerts and their order.
  std::vector<std::string> Alerts() {
    std::vector<std::string> texts;
    for (const auto& alert : HostAlerts::GetRecord()) texts.push_back(U8(alert.title) + " | " + U8(alert.message));
    return texts;
  }
};

TEST_F(ConvertFileNameTest, DeletedThenRenamedThenHeldInThatOrder) {
  Hold({"203", "204"}, {"202"}, {"201"});
  // The new name is the job's name with the extension of the file it has: story.txt of job 203
  // becomes "Job 203.txt". Job 204 already has the name it would get, so no request is sent for
  // it.
  Store().Update("204", [](qzserver::StoredJob& job) { job.revisions.back().fileName = "Job 204.txt"; });
  controller_->ConvertFileName(IDs({"201", "202", "203", "204"}));

  const auto renames = RequestsOf(qzserver::kRenameWorkingFilePath);
  ASSERT_EQ(renames.size(), 1u) << "a name that matches already is left alone";
  EXPECT_EQ(Sent(renames[0]->body), "jobIdentifier=203&fileName=Job%20203.txt");
  EXPECT_EQ(Store().Get("203")->Current()->fileName, "Job 203.txt");
  EXPECT_EQ(Store().Get("202")->Current()->fileName, "story.txt");
  // The missing job is reported first and the held one last. Job 202 keeps story.txt, and its name
  // is listed under the message.
  EXPECT_EQ(Alerts(), (std::vector<std::string>{
                          "0x1a4f00kQZMRenameConflictTitleKey | 0x1a4f00kQZMJobDeletedMsgKey",
                          "0x1a4f00kQZMRenameConflictTitleKey | 0x1a4f00kQZMRenameConflictErrorMsgkey\n\nJob 202",
                      }));
  for (IQZJobsModel* model : Models()) {
    std::unique_ptr<CQZJobTO> gone(model->FindJobInList("201"));
    EXPECT_FALSE(gone) << "the deleted job leaves every list";
  }
  const std::vector<int32> broadcasts = Broadcasts();
  EXPECT_NE(std::find(broadcasts.begin(), broadcasts.end(), IQZJobsController::kJobsUpdatedMsg), broadcasts.end());
}

TEST_F(ConvertFileNameTest, HeldJobsAreNamedLastFirstAndARefusedRenameDoesNotStopTheOthers) {
  Hold({"205", "206"}, {"211", "212"}, {"298", "299"});
  // Without revisions the job has no working file, so the server refuses to rename it.
  Store().Update("205", [](qzserver::StoredJob& job) { job.revisions.clear(); });
  // The kinds are mixed on purpose: the alerts below come grouped by kind, not in the order of
  // these IDs.
  controller_->ConvertFileName(IDs({"211", "298", "205", "212", "299", "206"}));

  EXPECT_EQ(RequestsOf(qzserver::kRenameWorkingFilePath).size(), 2u);
  EXPECT_EQ(Store().Get("206")->Current()->fileName, "Job 206.txt") << "the job after the refused one is renamed";
  // Two missing jobs share one alert with the plural text. The refused rename comes next, with an
  // empty title, and the held jobs come last in reverse of the order given: 211 was passed before
  // 212 but is listed after it.
  EXPECT_EQ(Alerts(), (std::vector<std::string>{
                          "0x1a4f00kQZMRenameConflictTitleKey | 0x1a4f00kQZMMultipleJobDeletedMsgKey",
                          " | Job 'Job 205' has no working file.",
                          "0x1a4f00kQZMRenameConflictTitleKey | 0x1a4f00kQZMRenameConflictErrorMsgkey\n\nJob 212\nJob 211",
                      }));
}

}  // namespace

}  // namespace job_tree_test
