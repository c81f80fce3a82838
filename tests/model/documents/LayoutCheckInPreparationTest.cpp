// A layout prepared for its check-in by the layout job processor, on real
// documents and the host's story workflow stand-in: the layout stays open
// and saved, only the edited stories the user holds in it are chosen, their
// stories are saved and then released; a save the host refuses leaves those
// stories out of the check-in with their undo, and the user is told which.
#include "IInCopyWorkflowUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "StoryJobSupport.h"
#include "UtilsBoss.h"

namespace {

using namespace storytest;
using Op = HostStoryWorkflow::Op;

// Every test starts with L1 open, both stories held by user 1 under lock, and only kStory edited.
// Prepare runs the processor on that state, and Ops and IDs turn what came of it into plain text
// and lists. The story calls and UI record they check are static, so SetUp clears them before it
// builds anything.
class LayoutCheckInPreparationTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobs();
    WriteFiles();
    HostStoryWorkflow::Reset();
    qztest::TestUI() = qztest::TestUIState();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    // The layout and both of its stories are the user's; the stories are
    // held through this layout (locked on the user's behalf).
    K2Vector<CQZJobTO> held;
    // The holder is written twice: into the server's stored job, and into a copy of the model's
    // record, which UpdateJobs then puts back for all three jobs together.
    for (const char* id : {"L1", kStory, kOtherStory}) {
      server_->Jobs().Update(id, [](StoredJob& job) {
        job.checkedOutByID = "1";
        job.checkedOutByName = "Demo User";
      });
      std::unique_ptr<CQZJobTO> job(model_->FindJob(PMString(id)));
      ASSERT_TRUE(job);
      CQZJobTO record(*job);
      record.SetCheckedOutBy(Holder());
      // Only the stories get the lock and the link back to L1; the layout is held by the user
      // directly, without either.
      if (std::string(id) != "L1") {
        record.SetJobLock(1);
        CQZListOfJobsLinkedToThis list;
        list.AddLinkedJob(PMString("L1"), PMString("Job L1"));
        record.SetJobsLinkedToThis(list);
      }
      held.push_back(record);
    }
    model_->UpdateJobs(held);
    // Read after UpdateJobs, so that this copy carries the holder as well.
    layout_ = *std::unique_ptr<CQZJobTO>(model_->FindJob(PMString("L1")));
    ASSERT_EQ(layout_.Open(doc_, PMString(LayoutFile("L1")), 1, K2::kSuppressUI), 0);
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc_);
    // Both stories are listed, the unedited one first, so taking the first entry or the whole list
    // would give the wrong choice.
    for (const char* job : {kOtherStory, kStory}) stories->AddUID(PlacedStory(doc_, job));
    edited_ = UIDRef(doc_.GetDataBase(), PlacedStory(doc_, kStory));
    InterfacePtr<IStoryState>(InstantiateInterface<IStoryState>(edited_))->SetEdited(kTrue);
    processor_ = UtilsBoss::Query<IQZMLayoutJobProcessor>();
    ASSERT_TRUE(processor_);
  }

  static CQZCheckOutBy Holder() {
    CQZCheckOutBy by;
    by.SetCheckOutByID(PMString("1"));
    by.SetCheckOutByName(PMString("Demo User"));
    return by;
  }

  CQZMCreateOrUpdateJobData Prepare() {
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(layout_);
    data.SetWorkFile(layout_.GetLocalFile());
    processor_->PreInDesignJobCheckInProcess(data);
    // Scheduled commands down to low priority run before the data is returned, so the tests see
    // their effects too.
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    return data;
  }

  // Writes the recorded host calls in order, as in "save(2) cancel(0,1,0,0)" for a save with one
  // argument followed by a cancel with four.
  static std::string Ops() {
    std::string ops;
    for (const HostStoryWorkflow::Call& call : HostStoryWorkflow::Calls()) {
      // Indexed by the numeric value of Op, so the names must stand in the enum's order and a new
      // operation needs its name here.
      static const char* const kNames[] = {"save", "check-in", "release", "cancel", "check-out"};
      ops += std::string(ops.empty() ? "" : " ") + kNames[static_cast<int>(call.op)] + "(";
      for (size_t i = 0; i < call.args.size(); ++i) ops += (i ? "," : "") + std::to_string(call.args[i]);
      ops += ")";
    }
    return ops;
  }

  static std::vector<std::string> IDs(const K2Vector<CQZJobTO>& jobs) {
    std::vector<std::string> ids;
    for (const CQZJobTO& job : jobs) ids.push_back(U8(job.GetJobID()));
    return ids;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZMLayoutJobProcessor> processor_;
  CQZJobTO layout_;
  UIDRef doc_;
  UIDRef edited_;
};

TEST_F(LayoutCheckInPreparationTest, TheEditedStoriesTheUserHoldsAreSavedReleasedAndChosenAndTheLayoutStaysOpenAndSaved) {
  // Read before Prepare, because the save overwrites this file.
  const std::string before = qztest::ReadFile(LayoutFile("L1"));

  const CQZMCreateOrUpdateJobData data = Prepare();

  EXPECT_EQ(IDs(data.GetICMLJobsToCheckIn()), std::vector<std::string>{kStory})
      << "the other story is held but not edited";
  EXPECT_EQ(Ops(), "save(2) cancel(0,1,0,0)") << "saved to its file, then released";
  for (const HostStoryWorkflow::Call& call : HostStoryWorkflow::Calls())
    EXPECT_EQ(call.stories, std::vector<UID>{edited_.GetUID()});
  EXPECT_EQ(qztest::TestUI().undoCleared, std::vector<UIDRef>{edited_});
  EXPECT_NE(Layout("L1").GetDataBase(), nullptr) << "the layout stays open for the check-in";
  EXPECT_NE(qztest::ReadFile(LayoutFile("L1")), before) << "and was saved with its labels";
  EXPECT_EQ(model_->CanConfirmForClose("L1"), 0) << "closing it asks nobody";
  ASSERT_EQ(data.GetJobTOs().size(), 1u);
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

TEST_F(LayoutCheckInPreparationTest, AStoryWhoseSaveFailsStaysOutWithItsUndoAndIsNamed) {
  // Both rounds share one SetUp, so the records are cleared by hand and the second round relies on
  // the story still being edited and held after the refused save.
  for (const Op failing : {Op::kSave, Op::kCancelCheckOut}) {
    SCOPED_TRACE(failing == Op::kSave ? "save refused" : "release refused");
    // This must also drop the first round's refusal, or the second round would stop at the save
    // and never reach the release.
    HostStoryWorkflow::Reset();
    HostStoryWorkflow::SetResult(failing, kFailure);
    qztest::TestUI().undoCleared.clear();
    HostAlerts::Reset();

    const CQZMCreateOrUpdateJobData data = Prepare();

    EXPECT_TRUE(data.GetICMLJobsToCheckIn().empty()) << "an unsaved or still-held story never goes in";
    EXPECT_EQ(Ops(), failing == Op::kSave ? "save(2)" : "save(2) cancel(0,1,0,0)");
    EXPECT_TRUE(qztest::TestUI().undoCleared.empty()) << "the user's way back is kept";
    ASSERT_EQ(HostAlerts::GetRecord().size(), 1u);
    const std::string message = U8(HostAlerts::GetRecord()[0].message);
    EXPECT_NE(message.find("Job ST1"), std::string::npos) << message;
    EXPECT_NE(Layout("L1").GetDataBase(), nullptr);
  }
}

}  // namespace
