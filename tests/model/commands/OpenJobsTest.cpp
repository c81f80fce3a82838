// The open-jobs notification: queued by the utility service, told on the
// workspace's subject under the caller's protocol once the queue runs, with
// the job keys joined by ",".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "ISubject.h"
#include "ModelTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace open_jobs_test {

namespace {

// Listens on the workspace's subject for one protocol, from construction to destruction, and keeps
// the text of each change in order. The tests create it before queuing, so an empty list before
// the queue runs shows that nothing was told early.
class OpenJobsRecorder : public CObserver {
 public:
  explicit OpenJobsRecorder(PMIID protocol)
      : protocol_(protocol), subject_(qztest::WorkspaceData<ISubject>(IID_ISUBJECT)) {
    if (subject_) subject_->AttachObserver(this, protocol_);
  }
  ~OpenJobsRecorder() override {
    if (subject_) subject_->DetachObserver(this, protocol_);
  }
  // The subject is handed this object's address, and a copy's destructor would detach an observer
  // that was never attached.
  OpenJobsRecorder(const OpenJobsRecorder&) = delete;
  OpenJobsRecorder& operator=(const OpenJobsRecorder&) = delete;

  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override {
    // changedBy is untyped, so the protocol is compared before the cast: only a change under the
    // awaited protocol is read as a PMString.
    if (protocol == protocol_) heard.push_back(static_cast<PMString*>(changedBy)->GetUTF8String());
  }
  std::vector<std::string> heard;

 private:
  PMIID protocol_;
  InterfacePtr<ISubject> subject_;
};

// Without a version the job's key is its bare ID, as for J1 below.
CQZJobTO Job(const char* id, const char* version = "") {
  CQZJobTO job;
  job.SetJobID(id);
  job.SetTrueFileName(PMString(id) + ".indd");
  job.SetVersionNumber(version);
  return job;
}

class OpenJobsTest : public qztest::SessionTest {
 protected:
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(OpenJobsTest, TheKeysAreToldUnderTheCallersProtocolOnceTheQueueRuns) {
  ASSERT_TRUE(utils_);
  for (int32 protocol : {kQZMOpenJobsMsg, kQZMOpenReadOnlyJobsMsg, kQZUIOpenPrevVersionJobsMsg}) {
    OpenJobsRecorder recorder{PMIID(protocol)};
    // Picks a protocol that always differs from the one under test, to catch a change told under
    // the wrong one.
    OpenJobsRecorder other{PMIID(protocol == kQZMOpenJobsMsg ? kQZMOpenReadOnlyJobsMsg : kQZMOpenJobsMsg)};
    utils_->OpenJobs(K2Vector<CQZJobTO>{Job("J1"), Job("J2", "3")}, protocol);
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1);
    EXPECT_TRUE(recorder.heard.empty()) << "the jobs open after the current command";

    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    // J2 has version 3, so its key is ID, version and file name joined by "~"; both keys arrive in
    // one change.
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"J1,J2~3~J2.indd"}) << protocol;
    EXPECT_TRUE(other.heard.empty());
  }
}

TEST_F(OpenJobsTest, NoJobsQueueNothingButAreLogged) {
  ASSERT_TRUE(utils_);
  utils_->OpenJobs({}, kQZMOpenJobsMsg);
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0);
  // The entry must be the log's last line, so nothing may be logged after it.
  const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\tINFO\t7QZUtils - OpenJobs"), std::string::npos) << lines.back();
}

}  // namespace

}  // namespace open_jobs_test
