// The job's edit lock and its check-out requests against the stand-in
// server: what is sent, what the record and the server hold afterwards, and
// the lock-change broadcast that every call makes.
#include <gtest/gtest.h>

#include <string>

#include "BroadcastRecorder.h"
#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "HostClock.h"
#include "QZMID.h"
#include "QZWrites.h"
#include "QuzaraException.h"
#include "TestUIFacade.h"

namespace qztest {
namespace {

using qzserver::kCancelCheckoutPath;
using qzserver::kCheckOutJobsPath;

// With the UI plug-in loaded: the lock change is what its panels hear.
class JobLockTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  // The lock-change broadcasts delivered since the last call.
  size_t LockBroadcasts() {
    BroadcastRecorder::Drain();
    size_t count = 0;
    for (const auto& delivery : recorder_.Take()) count += delivery.messageID == kQZMJobLockChangedMsg;
    return count;
  }

  BroadcastRecorder recorder_;
};

// The record's holder and lock flag, the server's holder, and what Lock or
// UnLock then sends, leaves and answers.
struct LockCase {
  const char* name;
  bool lock;                 // Lock, else UnLock
  int16 lockedBefore;
  const char* recordHolder;  // holder as the record knows it
  const char* serverHolder;  // holder as the server knows it
  const char* requestPath;   // nullptr: nothing is sent
  int16 result;
  int16 lockedAfter;
  const char* serverHolderAfter;
};

const LockCase kLockCases[] = {
    {"lock own job", true, 0, "1", "1", nullptr, 1, 1, "1"},
    {"lock free job", true, 0, "", "", kCheckOutJobsPath, 1, 1, "1"},
    {"lock job held by another", true, 0, "2", "2", kCheckOutJobsPath, 0, 0, "2"},
    {"lock again while locked", true, 1, "", "1", kCheckOutJobsPath, 1, 1, "1"},
    {"lock own job while locked", true, 1, "1", "1", nullptr, 1, 1, "1"},
    {"unlock unlocked job", false, 0, "2", "2", nullptr, 1, 0, "2"},
    {"unlock job held before the lock", false, 1, "1", "1", nullptr, 1, 0, "1"},
    {"unlock job the lock checked out", false, 1, "", "1", kCancelCheckoutPath, 1, 0, ""},
    {"unlock job another took meanwhile", false, 1, "", "2", kCancelCheckoutPath, 0, 1, "2"},
};

TEST_F(JobLockTest, LockAndUnlockFollowTheStateTableAndAlwaysBroadcast) {
  for (const LockCase& c : kLockCases) {
    SCOPED_TRACE(c.name);
    Seed("77", c.recordHolder);
    CQZJobTO job = Record("77");
    Store().Update("77", [&c](qzserver::StoredJob& stored) {
      stored.checkedOutByID = c.serverHolder;
      stored.checkedOutByName = std::string("User ") + c.serverHolder;
    });
    job.SetJobLock(c.lockedBefore);
    LockBroadcasts();
    server_->ClearRequests();

    const int16 result = c.lock ? job.Lock() : job.UnLock();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(job.IsJobLocked(), c.lockedAfter);
    EXPECT_EQ(Holder("77"), c.serverHolderAfter);
    EXPECT_EQ(server_->Requests().size(), c.requestPath ? 1u : 0u);
    if (c.requestPath) {
      EXPECT_EQ(RequestsTo(c.requestPath), 1u);
    }
    // The record still names the holder the server reported before.
    EXPECT_EQ(job.GetCheckedOutBy().GetCheckOutByID().GetUTF8String(), c.recordHolder);
    EXPECT_EQ(LockBroadcasts(), 1u);
    if (c.result == 0) {
      EXPECT_NE(ErrorMessage().find("checked out by User 2"), std::string::npos) << ErrorMessage();
    }
  }
}

// A check-out whose reply was lost (a gateway's page in its place) is
// settled by who holds the job on the server: not the user, so the job is
// not locked, and the caller reads why in the write's words, never a
// failure thrown as text. A gateway may still hand the request on, so what
// the server does is told as not known (the looks wait on the virtual
// clock). A lock the server took all the same is a lock.
TEST_F(JobLockTest, ALockWhoseReplyWasLostFollowsWhatTheServerHolds) {
  const struct {
    const char* name;
    qzserver::Fault fault;
    int16 locked;
    const char* says;  // the start of the error the caller reads; "" for none
  } cases[] = {
      {"not taken, a gateway's page", qzserver::HtmlErrorFault(503), 0,
       QZWrites::Spec(QZWrites::Write::kCheckOut).notKnownKey},
      {"taken, the reply cut", [] {
         qzserver::Fault cut;
         cut.truncateAfter = 0;
         return cut;
       }(), 1, ""},
  };
  HostClock::UseVirtualClock();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(780 + n++);
    Seed(id, "");
    CQZJobTO job = Record(id);
    LockBroadcasts();
    qzserver::Fault fault = c.fault;
    fault.times = 1;
    server_->SetFault(kCheckOutJobsPath, fault);
    server_->ClearRequests();
    EXPECT_EQ(job.Lock(), c.locked);
    server_->ClearFaults();
    EXPECT_EQ(job.IsJobLocked(), c.locked);
    EXPECT_EQ(RequestsTo(kCheckOutJobsPath), 1u) << "sent once";
    EXPECT_EQ(Holder(id), c.locked ? "1" : "");
    EXPECT_EQ(LockBroadcasts(), 1u);
    if (*c.says) {
      EXPECT_EQ(ErrorMessage().rfind(HostStrings::Translate(PMString(c.says)).GetUTF8String(), 0), 0u) << ErrorMessage();
    }
  }
  HostClock::UseRealClock();
}

TEST_F(JobLockTest, CheckOutCancelAndCheckInChangeTheServersHolder) {
  Seed("79", "");
  CQZJobTO job = Record("79");
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(job.CheckOut()));
  EXPECT_EQ(Holder("79"), "1");
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(job.CancelCheckout()));
  EXPECT_EQ(Holder("79"), "");

  // A check-in by someone who does not hold the job is refused and changes nothing.
  Store().Update("79", [](qzserver::StoredJob& stored) { stored.checkedOutByID = "2"; });
  const PMString refused = job.CheckIn();
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(refused));
  EXPECT_EQ(CQZMXmlUtils::GetErrorCode(refused), qzserver::kErrNotHolder);
  EXPECT_EQ(Holder("79"), "2");

  Store().Update("79", [](qzserver::StoredJob& stored) { stored.checkedOutByID = "1"; });
  Store().ClearUploads();
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(job.CheckIn()));
  EXPECT_EQ(Holder("79"), "");
  const auto uploads = Store().Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  std::string fields;
  for (const qzserver::FormPart& part : uploads[0].parts) fields += part.name + "=" + part.content + ";";
  // Fields in byte order of their names, then "submit"; no file part.
  EXPECT_EQ(fields, "filterLinks=false;jobIdentifier=79;submit=send;");
}

// Job IDs are sent URL-encoded: the server receives each exactly, whatever
// it holds.
TEST_F(JobLockTest, EveryRequestCarriesTheJobIDIntact) {
  const std::string id = "A&b=c+d \xC3\xA9~2";
  Seed(id, "");
  CQZJobTO job = Record(id);
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(job.CheckOut()));
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(job.GetJobPermissions()));
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(job.GetLinkedJobs()));
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(job.CheckIn()));
  job.GetChildren();
  for (const auto& request : server_->Requests()) {
    SCOPED_TRACE(request.path);
    if (request.path == qzserver::kCheckOutJobsPath) {
      EXPECT_EQ(request.FormValue("jobIdentifiers"), id);
    } else if (request.path == qzserver::kJobPermissionsPath || request.path == qzserver::kLinkedJobsPath) {
      EXPECT_EQ(request.QueryValue("jobIdentifier"), id);
    } else if (request.path == "/home/rest/getChildren.xml") {
      // The children are asked for the job without its version suffix.
      EXPECT_EQ(request.QueryValue("parentID"), "A&b=c+d \xC3\xA9");
    }
  }
  EXPECT_EQ(Holder(id), "");  // checked in again
}

// Before the session info is read the user is unknown; an unknown user does
// not hold a job that nobody holds, so the lock asks the server.
TEST_F(JobLockTest, AnUnknownUserDoesNotHoldAFreeJob) {
  Seed("80", "");
  CQZJobTO job = Record("80");
  prefs_->SetSessionInfo(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><userID></userID>"
      "</SessionInfoTO></resultList></ServerResponse>");
  ASSERT_TRUE(utils_->GetUserID().IsEmpty());
  EXPECT_EQ(job.Lock(), 1);
  EXPECT_EQ(RequestsTo(kCheckOutJobsPath), 1u);
  EXPECT_EQ(Holder("80"), "1");
}

TEST_F(JobLockTest, AnAssigneeCountsAsChangedAgainstTheJobsModelsCopy) {
  Seed("81", "");
  Store().Update("81", [](qzserver::StoredJob& stored) {
    stored.assigneeID = "U-anna";
    stored.assigneeName = "Anna";
  });
  CQZJobTO job = Record("81");
  InterfacePtr<IQZJobsModel> jobsModel(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(jobsModel);
  jobsModel->UpdateJobs(K2Vector<CQZJobTO>{job});
  EXPECT_EQ(job.IsAssigneeChanged("U-anna"), 0);
  EXPECT_EQ(job.IsAssigneeChanged("U-ben"), 1);
  EXPECT_EQ(job.IsAssigneeChanged(""), 1);

  // A job nobody knows has no assignee to compare with.
  CQZJobTO unknown;
  unknown.SetJobID("99999");
  EXPECT_EQ(unknown.IsAssigneeChanged("U-anna"), 1);
  EXPECT_EQ(unknown.IsAssigneeChanged(""), 0);
}

}  // namespace
}  // namespace qztest
