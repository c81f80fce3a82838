// The questions the menus, panels and job operations ask the jobs model before
// they act, and the small requests they make through it, against the
// stand-in server: working files that can be opened, the other open layouts, placed jobs to update, jobs changed
// since the model took them, a cancel and a new revision by job ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CJobFileManager.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZTransferData.h"
#include "IScriptLabel.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "ModifiedJobsRoutes.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "QZMID.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

constexpr int32 kJobsUpdatedMsg = kQZMJobsUpdatedMsg;

std::vector<std::string> Strings(const K2Vector<PMString>& texts) {
  std::vector<std::string> out;
  for (const PMString& text : texts) out.push_back(U8(text));
  return out;
}

class JobQuestionsTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }
  void TearDown() override {
    if (InterfacePtr<IDocumentList> documents = QueryDocumentList())
      while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
  }

  void Hold(std::initializer_list<const char*> ids) { model_->UpdateJobs(Records(ids)); }

  // An open layout document labelled with `jobID`, saved as `path`.
  UIDRef OpenLabelledLayout(const std::string& jobID, const std::string& path) {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef made = documents->NewDoc(IDFile(path).GetFileName());
    InstantiateInterface<IScriptLabel>(made)->SetTag(QZLabelKeys::kJobID, jobID.c_str());
    fs::create_directories(fs::path(path).parent_path());
    InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
    EXPECT_TRUE(documentUtils->SaveDocumentAs(made, IDFile(path)));
    CmdUtils::ProcessScheduledCmds();  // the save-as runs from the queue
    return made;
  }

  InterfacePtr<IQZJobsModel> model_;
};

// A working file can be opened when the user holds the job and it has a file,
// and not while it is being downloaded.
TEST_F(JobQuestionsTest, WorkingFilesThatCanBeOpenedAreCounted) {
  Seed("W1", "1", "photo.jpg");
  Seed("W2", "1", "photo.jpg");
  Seed("W3", "4", "photo.jpg");
  Seed("W4", "1", "");
  Hold({"W1", "W2", "W3", "W4"});
  InterfacePtr<IQZTransferData> transfers(WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  ASSERT_TRUE(transfers && transfers->AddDownload(Record("W2")));

  EXPECT_EQ(model_->CanOpenWorkingFile(IDList({"W1", "W2", "W3", "W4", "no such job"})), 1);
  EXPECT_EQ(model_->CanOpenWorkingFile(K2Vector<PMString>()), 0);
}

// The clean-up may delete a working file only when its job lets go of it:
// a job the user holds keeps it, a free one or one the model does not list
// does not.
TEST_F(JobQuestionsTest, AWorkingFileMayBeDeletedOnlyWhenItsJobLetsGo) {
  SeedIn("S1", "D1", "1", "photo.jpg");
  SeedIn("S1", "D2", "4", "photo.jpg");
  SeedIn("S1", "D3", "", "photo.jpg");
  Hold({"D1", "D2", "D3"});
  const struct {
    const char* id;
    bool canDelete;
  } cases[] = {{"D1", false}, {"D2", true}, {"D3", true}, {"not listed", true}};
  for (const auto& c : cases) EXPECT_EQ(static_cast<bool>(model_->CanDeleteWorkFile(PMString(c.id))), c.canDelete) << c.id;
}

// The other open layouts: the ones opened from the job folders, less the one
// left out; a read-only copy and a labelled file from elsewhere are no
// layout the user works on.
TEST_F(JobQuestionsTest, TheOtherOpenLayoutsAreTheManagedOnesFromTheJobFolders) {
  Seed("L1", "1", "one.indd");
  Seed("L2", "1", "two.indd");
  Seed("L3", "1", "three.indd");
  Hold({"L1", "L2", "L3"});
  OpenLabelledLayout("L1", U8(Record("L1").GetLocalFile()));
  OpenLabelledLayout("L2", U8(Record("L2").GetLocalFile()));
  OpenLabelledLayout("L3", U8(Record("L3").GetReadOnlyFilePath()));
  OpenLabelledLayout("L3", (documents_.path() / "elsewhere" / "three.indd").string());
  const auto ids = [](const K2Vector<CQZJobTO>& jobs) {
    std::vector<std::string> out;
    for (const CQZJobTO& job : jobs) out.push_back(U8(job.GetJobID()));
    std::sort(out.begin(), out.end());
    return out;
  };

  EXPECT_EQ(ids(model_->GetOpenLayoutJobs(PMString("L1"))), std::vector<std::string>{"L2"});
  EXPECT_EQ(ids(model_->GetOpenLayoutJobs(PMString("none"))), (std::vector<std::string>{"L1", "L2"}));
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  const std::string front = U8(documents->GetFrontDocJobID());
  std::vector<std::string> others;
  for (const char* id : {"L1", "L2"})
    if (front != id) others.push_back(id);
  EXPECT_EQ(ids(model_->GetOpenLayoutJobs()), others) << "the front layout's job is left out";
}

// Placed jobs whose local file is out of date come back to be downloaded;
// text jobs are updated by their layout. A refused request gives none and
// tells no panel anything.
TEST_F(JobQuestionsTest, PlacedJobsToUpdateAreThoseWhoseFileIsOutOfDate) {
  Seed("G1", "", "photo.jpg");
  Seed("G2", "", "notes.txt");
  Seed("G3", "", "other.jpg");
  Hold({"G1", "G2", "G3"});
  const CQZJobTO current = Record("G3");
  WriteFile(U8(current.GetLocalFile()), "server bytes");
  CJobFileManager::SetTime(current.GetLocalFile(), static_cast<uint64>(kServerFileTimeMs));
  ASSERT_FALSE(current.CanDownload(current.GetLocalFile())) << "the fixture's G3 is up to date";
  BroadcastRecorder recorder;

  EXPECT_EQ(Strings(model_->GetPlacedJobsToUpdate(IDList({"G1", "G2", "G3"}))), std::vector<std::string>{"G1"});
  BroadcastRecorder::Drain();
  bool told = false;
  for (const auto& delivery : recorder.Delivered()) told = told || delivery.messageID == kJobsUpdatedMsg;
  EXPECT_TRUE(told);

  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(5001, "No.");
  server_->SetFault(qzserver::kFetchJobsIfModifiedPath, refused);
  recorder.Take();
  EXPECT_TRUE(model_->GetPlacedJobsToUpdate(IDList({"G1"})).empty());
  BroadcastRecorder::Drain();
  EXPECT_TRUE(recorder.Delivered().empty());
}

TEST_F(JobQuestionsTest, ModifiedJobsAreTheOnesTheModelLacksOrHoldsWithAnotherDate) {
  Seed("M1", "", "photo.jpg");
  Seed("M2", "", "photo.jpg");
  Hold({"M1", "M2"});
  CQZJobTO changed = Record("M2");
  changed.SetUTCModifiedDateString("1767225999999");
  Seed("M3", "", "photo.jpg");
  K2Vector<CQZJobTO> given{Record("M1"), changed, Record("M3")};

  EXPECT_EQ(Strings(model_->GetModifiedJobIDs(given)), (std::vector<std::string>{"M2", "M3"}));
}

TEST_F(JobQuestionsTest, CancellingByIDReleasesTheJobsOnTheServer) {
  Seed("X1", "1", "photo.jpg");
  Seed("X2", "1", "photo.jpg");
  Hold({"X1", "X2"});

  EXPECT_EQ(model_->ProcessAbortCheckout(IDList({"X1", "X2"}), kTrue), 2);
  EXPECT_EQ(Holder("X1"), "");
  EXPECT_EQ(Holder("X2"), "");
}

TEST_F(JobQuestionsTest, ANewRevisionByIDUploadsTheLocalWorkingFile) {
  Seed("R1", "1", "story.txt");
  Hold({"R1"});
  WriteFile(U8(Record("R1").GetLocalFile()), "edited words");

  model_->SetRevision("R1");
  model_->SetRevision("no such job");

  EXPECT_EQ(RequestsTo(qzserver::kSetRevisionPath), 1u);
  EXPECT_EQ(Store().Get("R1")->Current()->bytes, "edited words");
}

}  // namespace
}  // namespace qztest
