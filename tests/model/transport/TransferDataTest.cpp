// The transfer progress data and its per-job record, the upload progress
// line, and the jobs model operations they use, on a real host session.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "CQZTransferProgress.h"
#include "IQZJobsModel.h"
#include "IQZSimpleTransferData.h"
#include "IQZTransferData.h"
#include "ISubject.h"
#include "ModelTestSupport.h"
#include "QZServices.h"

namespace qztest {
namespace {

// The string keys stand in the progress text unchanged, so tests can compare whole lines. The
// first two are also the values handed to SetTransferType, and the third is the text observers
// read when a transfer completes.
const PMString kDownloading("0x1a4f00kDownloadingStringKey");
const PMString kUploading("0x1a4f00kUploadingStringKey");
const PMString kComplete("0x1a4f00kDownloadCompleteStringKey");

// Whole seconds only: a test that needs elapsed time sets a start in the past instead of sleeping.
int64 Now() { return Utils()->GetCurrentTimeInSeconds(); }

// Builds a job record whose file name is the name plus ".indd", so "One" gives "One.indd". A link
// carries nothing but a job ID; the linked job's name and size have to come from the jobs model,
// which is why tests hold those jobs there first.
CQZJobTO Job(const char* id, const char* name, int64 size, std::vector<const char*> links = {}) {
  CQZJobTO job;
  job.SetJobID(id);
  job.SetJobName(name);
  job.SetTrueFileName(PMString(name) + ".indd");
  job.SetTrueFileSize(size);
  K2Vector<CQZLinkTO> placements;
  for (const char* link : links) {
    CQZJobRefTO placed;
    placed.SetJobRefID(link);
    CQZLinkTO placement;
    placement.SetJobRefTO(placed);
    placements.Append(placement);
  }
  CQZLinkListTO list;
  list.SetLinkTOs(placements);
  job.SetLinkListTO(list);
  return job;
}

// Counts the transfer-progress notifications of the workspace and records
// the progress text observers read at that moment.
class ProgressObserver : public CObserver {
 public:
  // The text is read inside the notification because it does not last: once a completed transfer
  // has been notified, GetProgressText is empty again.
  void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
    if (protocol != kQZMTransferProgressMsg) return;
    ++count;
    lastChange = change;
    InterfacePtr<IQZTransferData> data(WorkspaceData<IQZTransferData>());
    texts.push_back(data ? data->GetProgressText() : PMString());
  }
  int count = 0;
  ClassID lastChange{0};
  std::vector<PMString> texts;
};

class TransferDataTest : public SessionTest {
 protected:
  void SetUp() override {
    data_ = WorkspaceData<IQZTransferData>();
    ASSERT_TRUE(data_);
    jobs_ = WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(jobs_);
    subject_ = WorkspaceData<ISubject>(IID_ISUBJECT);
    ASSERT_TRUE(subject_);
    subject_->AttachObserver(&observer_, kQZMTransferProgressMsg);
    // In high quality every placed job that may be downloaded is fetched
    // with its layout, whatever the files' dates.
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    ASSERT_TRUE(utils);
    utils->SetActiveDisplaySetID(2);
  }
  // The subject was given the address of a fixture member, so the observer is detached before the
  // fixture is destroyed.
  void TearDown() override { subject_->DetachObserver(&observer_, kQZMTransferProgressMsg); }

  InterfacePtr<IQZTransferData> data_;
  InterfacePtr<IQZJobsModel> jobs_;
  InterfacePtr<ISubject> subject_;
  ProgressObserver observer_;
  TempDir work_;
};

TEST(TransferProgressTest, BytesDoneStopAtTheTotalAndTheFirstNamedValueStays) {
  CQZTransferProgress progress;
  progress.SetID("J1");
  progress.SetName("Layout");
  progress.AddTotalBytes(100);
  progress.AddBytesDone(60);
  // 60 + 60 would be 120, but the count stops at the total of 100.
  progress.AddBytesDone(60);
  EXPECT_EQ(progress.GetBytesDone(), 100);
  progress.SetValue("L1", "first");
  // A second value for the same ID is ignored. The entry's own name can be read by its own ID too,
  // and IDs are case-sensitive: "j1" finds nothing and gives an empty string.
  progress.SetValue("L1", "second");
  EXPECT_EQ(progress.GetValue("L1"), PMString("first"));
  EXPECT_EQ(progress.GetValue("J1"), PMString("Layout"));
  EXPECT_EQ(progress.GetValue("j1"), PMString());
  // Sizes beyond 4 GiB add up without loss.
  progress.AddTotalBytes(int64{5} << 30);
  // The total is now 100 + 5 GiB and 100 bytes are done, so this reaches the total exactly and the
  // limit does not hide a lost bit. In 32 bits, 5 GiB would shrink to 1 GiB.
  progress.AddBytesDone(int64{5} << 30);
  EXPECT_EQ(progress.GetBytesDone(), (int64{5} << 30) + 100);
}

TEST_F(TransferDataTest, DeltasAddUpToTheFileSizesAndCompletionIsNotifiedOnce) {
  qztest::HoldJobs(jobs_.get(), K2Vector<CQZJobTO>{Job("IMG", "Photo", 300000), Job("TXT", "Story", 200000)});
  // One entry covers the layout and its linked jobs: 500000 + 300000 + 200000 = 1000000 bytes in 3
  // files. "UNKNOWN" is not held by the model and adds neither bytes nor a file.
  ASSERT_TRUE(data_->AddDownload(Job("LAY", "Layout", 500000, {"IMG", "TXT", "UNKNOWN"})));
  // A job that is already listed is refused, whether it was added itself or came in as a link, and
  // the totals stay as they were.
  EXPECT_FALSE(data_->AddDownload(Job("LAY", "Layout", 500000)));
  EXPECT_FALSE(data_->AddDownload(Job("IMG", "Photo", 1)));  // already listed through its parent
  data_->SetDownloadStartTime(0);
  data_->SetTransferType(kDownloading);

  struct Step {
    const char* job;
    int64 bytes;
  };
  // The steps add up to 999999, one byte short of the total, because TXT gets 199999 of its
  // 200000. The report of 1000 further down can therefore add only that last byte.
  const std::vector<Step> steps = {{"LAY", 250000}, {"LAY", 250000}, {"IMG", 100000}, {"IMG", 200000},
                                   {"TXT", 150000}, {"TXT", 49999}};
  int64 fed = 0;
  for (const Step& step : steps) {
    data_->UpdateTransferData(step.job, step.bytes);
    fed += step.bytes;
    EXPECT_EQ(data_->GetBytesDone(), fed);
  }
  EXPECT_EQ(data_->GetTotalBytes(), 1000000);
  EXPECT_EQ(data_->GetTotalFiles(), 3);
  EXPECT_EQ(data_->GetCurrentItemName(), PMString("Story"));  // the linked job's own name
  // Ordinary progress is not notified; observers hear nothing until the transfer completes.
  EXPECT_EQ(observer_.count, 0);

  // Every byte is in, but the files are not yet counted as done.
  data_->UpdateTransferData("TXT", 1000);  // more than remains: stops at the size
  EXPECT_EQ(data_->GetBytesDone(), 1000000);
  EXPECT_EQ(observer_.count, 0);
  data_->SetDownloadTransferData("LAY", 3);
  // Completion needs both the bytes and the file count to be full. The count was set just before,
  // so an update of zero bytes is enough to complete the entry.
  data_->UpdateTransferData("LAY", 0);

  EXPECT_EQ(observer_.count, 1);
  EXPECT_EQ(observer_.lastChange, kWorkspaceBoss);
  EXPECT_EQ(observer_.texts.back(), kComplete);
  EXPECT_TRUE(data_->IsTransferComplete());
  EXPECT_EQ(data_->GetProgressText(), PMString());

  // Late reports for the finished jobs change nothing and notify no more.
  data_->UpdateTransferData("LAY", 10);
  data_->UpdateTransferData("IMG", 10);
  // The finished entry has already left the list, so removing it again must not count as a second
  // completion. IsJobDownloading answers -1 for a job that is not listed.
  data_->RemoveDownload("LAY");
  EXPECT_EQ(observer_.count, 1);
  EXPECT_EQ(data_->IsJobDownloading("LAY"), -1);
}

TEST_F(TransferDataTest, LinkedJobsFoldIntoTheirParentsEntry) {
  CQZJobTO refused = Job("OLD", "Old image", 777);
  refused.SetDeletedOn("2026-01-01");  // a deleted job is never fetched
  qztest::HoldJobs(jobs_.get(), K2Vector<CQZJobTO>{Job("IMG", "Photo", 300), refused});
  CQZTransferProgress entry;
  // Adds only the linked jobs to the entry. The layout's own 1000 bytes stay out, the deleted job
  // and the unheld one are skipped, and IMG's 300 bytes in one file remain.
  jobs_->AddLinksTransferInfo(Job("LAY", "Layout", 1000, {"IMG", "OLD", "NOT-IN-MODEL"}), entry);
  EXPECT_EQ(entry.GetTotalFiles(), 1);
  EXPECT_EQ(entry.GetTotalBytes(), 300);
  EXPECT_EQ(entry.GetNamedValue("IMG"), PMString("Photo"));
  EXPECT_EQ(entry.GetNamedValue("OLD"), PMString());

  ASSERT_TRUE(data_->AddDownload(Job("LAY", "Layout", 1000, {"IMG"})));
  // A linked job is found through its parent's entry, which gives 0 here for the only entry held.
  // This layout links IMG alone, so OLD belongs to no entry and gives -1.
  EXPECT_EQ(data_->IsJobDownloading("IMG"), 0);
  EXPECT_EQ(data_->IsJobDownloading("OLD"), -1);
}

// A linked job counts wherever the model holds it: below another job as well
// as at the top of the list.
TEST_F(TransferDataTest, LinkedJobsBelowTheTopOfTheListCountToo) {
  CQZJobTO folder = Job("FOLDER", "Folder", 0);
  // The photo is held only as a child of the folder, so a search of the top level would miss it
  // and give 300 bytes in one file instead of 700 in two. The folder is not linked and counts for
  // nothing.
  folder.AddChildJob(Job("DEEP", "Deep photo", 400));
  qztest::HoldJobs(jobs_.get(), K2Vector<CQZJobTO>{folder, Job("TOP", "Top photo", 300)});
  CQZTransferProgress entry;
  jobs_->AddLinksTransferInfo(Job("LAY", "Layout", 1000, {"DEEP", "TOP"}), entry);
  EXPECT_EQ(entry.GetTotalFiles(), 2);
  EXPECT_EQ(entry.GetTotalBytes(), 700);
  EXPECT_EQ(entry.GetNamedValue("DEEP"), PMString("Deep photo"));
}

TEST_F(TransferDataTest, TheProgressLineNamesTheJobItsPlaceItsPercentTheTimeLeftAndTheSpeed) {
  qztest::HoldJobs(jobs_.get(), K2Vector<CQZJobTO>{Job("IMG", "Photo", 2000000)});
  ASSERT_TRUE(data_->AddDownload(Job("LAY", "Layout A", 3000000, {"IMG"})));
  data_->SetDownloadStartTime(Now() - 100);
  data_->SetTransferType(kDownloading);
  // One of the two files is counted as done, which gives the "(1 of 2)" of the line. The percent
  // comes from bytes: 2000000 of 5000000 is 40.
  data_->SetDownloadTransferData("LAY", 1);
  data_->UpdateTransferData("LAY", 2000000);

  // 2 000 000 bytes in 100 s: 20 000 B/s = 19 KB/s; 3 000 000 left: 150 s.
  // (A second may pass between the start and the line: allow 101 s.)
  const std::vector<PMString> accepted = {
      "0x1a4f00kDownloadingStringKey Layout A (1 of 2) : 40% 0x1aa100kQZUITimeRemainingStringKey : 02:30 "
      "0x1aa100kQZUITransferSpeedStringKey : 19 KB/s",
      "0x1a4f00kDownloadingStringKey Layout A (1 of 2) : 40% 0x1aa100kQZUITimeRemainingStringKey : 02:31 "
      "0x1aa100kQZUITransferSpeedStringKey : 19 KB/s"};
  // Whole-number division explains both lines. After 101 s the rate is 19801 B/s, which is still
  // 19 KB/s, and 3000000 / 19801 gives 151 s, or 02:31.
  EXPECT_NE(std::find(accepted.begin(), accepted.end(), data_->GetProgressText()), accepted.end())
      << data_->GetProgressText().GetUTF8String();
  EXPECT_EQ(data_->GetPercentDone(), 40);
}

TEST_F(TransferDataTest, RemainingTimeAndSpeedAtTheEdges) {
  ASSERT_TRUE(data_->AddDownload(Job("LAY", "Layout", 100000)));
  data_->SetTransferType(kDownloading);
  // In the first second the remaining time is taken at one byte per second.
  const int64 start = Now();
  data_->SetDownloadStartTime(start);
  data_->UpdateTransferData("LAY", 40000);
  EXPECT_EQ(data_->GetStartTime(), start);
  // The edge exists only while no second has passed since the start, so the two checks are skipped
  // if the clock has moved on.
  if (Now() == start) {
    EXPECT_EQ(data_->GetTimeRemainingText(), PMString("1000:"));  // 60000 s, cut to five characters
    EXPECT_EQ(data_->GetSpeedText(), PMString("0 KB/s"));
  }
  // Fewer bytes than seconds: a rate of 0 gives no remaining time.
  data_->SetDownloadStartTime(Now() - 100000);
  data_->UpdateTransferData("LAY", 0);
  EXPECT_EQ(data_->GetTimeRemainingText(), PMString());
  EXPECT_EQ(data_->GetSpeedText(), PMString("0 KB/s"));
}

TEST_F(TransferDataTest, NothingIsPublishedWhileTheTotalIsZero) {
  ASSERT_TRUE(data_->AddDownload(Job("EMPTY", "No size yet", 0)));
  data_->SetTransferType(kDownloading);
  // With a total of zero there is no percent to work out. The entry stays listed and unfinished:
  // zero bytes done out of zero must not pass for completion.
  data_->UpdateTransferData("EMPTY", 0);
  EXPECT_EQ(data_->GetProgressText(), PMString());
  EXPECT_EQ(observer_.count, 0);
  EXPECT_FALSE(data_->IsTransferComplete());
}

TEST_F(TransferDataTest, RemovingTheOnlyDownloadCompletesIt) {
  ASSERT_TRUE(data_->AddDownload(Job("LAY", "Layout", 5000)));
  data_->SetTransferType(kDownloading);
  data_->UpdateTransferData("LAY", 100);
  // Only 100 of 5000 bytes are in, yet taking away the last entry ends the transfer as a whole,
  // with the same single notification and text as a normal finish.
  data_->RemoveDownload("LAY");
  EXPECT_EQ(observer_.count, 1);
  EXPECT_EQ(observer_.texts.back(), kComplete);
  EXPECT_TRUE(data_->IsTransferComplete());
}

TEST_F(TransferDataTest, AFinishedDownloadLeavesARunningUploadAlone) {
  WriteFile(work_ / "up.indd", std::string(4000, 'u'));
  CQZJobTO upload = Job("UP", "Upload", 0);
  // The record says size 0; the 4000 bytes come from the file on disk. The two upload reports,
  // 1000 and 3000, fill exactly that.
  ASSERT_TRUE(data_->AddUpload(upload, PMString((work_ / "up.indd").string())));
  data_->SetUploadStartTime(0);
  data_->UpdateUploadTransferData("UP", 1000);
  ASSERT_TRUE(data_->AddDownload(Job("DOWN", "Download", 10)));
  // The upload process reported last.
  data_->SetTransferType(kUploading);
  data_->SetDownloadTransferData("DOWN", 1);
  data_->UpdateTransferData("DOWN", 10);
  EXPECT_EQ(observer_.count, 1);
  EXPECT_EQ(data_->IsJobDownloading("DOWN"), -1);

  // The upload's entry kept its counts and completes on its own, once.
  data_->SetTransferData("UP", 1);
  data_->UpdateUploadTransferData("UP", 3000);
  EXPECT_EQ(observer_.count, 2);
  // Both jobs have left their lists, so late reports for either add no third notification.
  data_->UpdateTransferData("DOWN", 10);
  data_->UpdateUploadTransferData("UP", 10);
  EXPECT_EQ(observer_.count, 2);
  EXPECT_TRUE(data_->IsTransferComplete());
}

TEST_F(TransferDataTest, UploadEntries) {
  const std::string path = (work_ / "a.indd").string();
  const std::string second = (work_ / "b.jpg").string();
  WriteFile(path, std::string(1500, 'a'));
  // A sparse file beyond 4 GiB: sizes are 64-bit all the way.
  {
    WriteFile(second, "");
    // Extending the empty file sets its size without writing the data, so the test needs no 5 GiB
    // of disk on file systems with sparse files.
    ASSERT_EQ(::truncate(second.c_str(), (off_t{5} << 30) + 7), 0);
  }
  CQZJobTO job = Job("J", "Job", 0);
  // A file that does not exist is refused, and no entry is made for it.
  EXPECT_FALSE(data_->AddUpload(job, PMString((work_ / "missing").string())));
  ASSERT_TRUE(data_->AddUpload(job, PMString(path)));
  // Unlike a download, an upload may be added again under the same job ID: the second file joins
  // the first, giving 2 files and the sum of both sizes.
  ASSERT_TRUE(data_->AddUpload(job, PMString(second)));
  data_->SetUploadStartTime(0);
  data_->SetTransferType(kUploading);
  data_->SetUploadName("J", "Renamed");
  data_->UpdateUploadTransferData("J", 1500);
  EXPECT_EQ(data_->GetTotalBytes(), (int64{5} << 30) + 7 + 1500);
  EXPECT_EQ(data_->GetTotalFiles(), 2);
  EXPECT_EQ(data_->GetCurrentItemName(), PMString("Renamed"));
  // Raises the expected total, not the bytes done: the 7 odd bytes of the second file and these 3
  // make the 10 in the check below.
  data_->AddUploadBytes("J", 3);
  data_->UpdateUploadTransferData("J", 0);
  EXPECT_EQ(data_->GetTotalBytes(), (int64{5} << 30) + 10 + 1500);

  // A working file is an entry of its own, each time it is added.
  CQZJobTO work = Job("W", "Work", 0);
  work.SetLocalFile(PMString(path));
  EXPECT_TRUE(data_->AddWorkFileUpload(work));
  EXPECT_TRUE(data_->AddWorkFileUpload(work));
  // Without a true file name the working file is refused, although its local path still points to
  // an existing file.
  work.SetTrueFileName(PMString());
  EXPECT_FALSE(data_->AddWorkFileUpload(work));
  K2Vector<PMString> finished;
  // "W" is named twice because it was added twice. The whole removal, three IDs in one call, gives
  // a single notification.
  finished.Append("W");
  finished.Append("W");
  finished.Append("J");
  data_->RemoveUploads(finished);
  EXPECT_EQ(observer_.count, 1);
  EXPECT_TRUE(data_->IsTransferComplete());
}

TEST_F(TransferDataTest, ClearingNotifiesAndLeavesAFreshState) {
  // An empty list counts as complete, so this holds before anything was added as well as after
  // clearing.
  EXPECT_TRUE(data_->IsTransferComplete());
  ASSERT_TRUE(data_->AddDownload(Job("LAY", "Layout", 100)));
  data_->SetDownloadStartTime(0);
  EXPECT_FALSE(data_->IsTransferComplete());
  data_->ClearTransferData();
  EXPECT_EQ(observer_.count, 1);
  EXPECT_TRUE(data_->IsTransferComplete());
  EXPECT_EQ(data_->IsJobDownloading("LAY"), -1);
  EXPECT_EQ(data_->GetTransferType(), PMString());
}

TEST_F(TransferDataTest, JobsModelFindsJobsWithoutTheirSuffix) {
  qztest::HoldJobs(jobs_.get(), K2Vector<CQZJobTO>{Job("J1", "One", 10)});
  // The "@" and what follows it are ignored in the lookup. The caller owns the record it gets,
  // hence the unique_ptr, and this also goes for the empty record returned for an unknown ID.
  std::unique_ptr<CQZJobTO> found(jobs_->FindJob("J1@copy-2"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetJobName(), PMString("One"));
  for (const char* unknown : {"", "J2"}) {
    const std::unique_ptr<CQZJobTO> none(jobs_->FindJob(unknown));
    ASSERT_TRUE(none) << "an empty record, not null";
    EXPECT_TRUE(none->GetJobID().IsEmpty()) << unknown;
  }
  EXPECT_EQ(jobs_->GetTrueFileName("J1"), PMString("One.indd"));
  // A changed record replaces the held one.
  jobs_->UpdateJobs(K2Vector<CQZJobTO>{Job("J1", "One renamed", 10)});
  EXPECT_EQ(std::unique_ptr<CQZJobTO>(jobs_->FindJob("J1"))->GetJobName(), PMString("One renamed"));
}

TEST(SimpleTransferDataTest, BuildsTheUploadLine) {
  struct Case {
    const char* file;
    int64 total, done, speed, elapsed;
    const char* expected;
  };
  // The percent, the minutes and the KB/s are all rounded down: 2 of 8 MiB is 25%, 75 s is 01:15,
  // and 28000 / 1024 is 27. A total of zero gives 0%. The time is cut to five characters, so 6000
  // s, "100:00", becomes "100:0". The last case needs 64-bit sizes and speed.
  const std::vector<Case> cases = {
      {"report.indd", 8 << 20, 2 << 20, 28000, 75, " > 0x1a4f00kUploadingStringKey report.indd : 25% 01:15 @ 27 KB/s"},
      {"empty.txt", 0, 0, 0, 0, " > 0x1a4f00kUploadingStringKey empty.txt : 0% 00:00 @ 0 KB/s"},
      {"long.indd", 100, 99, 1023, 6000, " > 0x1a4f00kUploadingStringKey long.indd : 99% 100:0 @ 0 KB/s"},
      {"huge.indd", int64{6} << 30, int64{3} << 30, int64{1} << 31, 59,
       " > 0x1a4f00kUploadingStringKey huge.indd : 50% 00:59 @ 2097152 KB/s"},
  };
  TempDir documents;
  ScopedEnv env("QZ_DOCUMENTS_DIR", documents.str());
  // Declared after the folder and the variable, the session starts with both in place and ends
  // before either is undone.
  ScopedHostSession session;
  InterfacePtr<IQZSimpleTransferData> progress(WorkspaceData<IQZSimpleTransferData>());
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->GetProgressText(), PMString());
  for (const Case& c : cases) {
    progress->SetProgress(c.file, c.total, c.done, c.speed, c.elapsed);
    EXPECT_EQ(progress->GetProgressText().GetUTF8String(), c.expected);
  }
  progress->ResetProgress();
  EXPECT_EQ(progress->GetFileName(), PMString());
  EXPECT_EQ(progress->GetTotalBytes(), 0);
}

}  // namespace
}  // namespace qztest
