#pragma once
// A session logged in as "demo" (user ID "1") on a stand-in server whose job
// store the test seeds; job records are read from the store's job XML as the
// client reads any reply.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "IQZServerResponseData.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qztest {

constexpr int64 kServerFileTimeMs = 1767225600000LL;  // 2026-01-01 00:00:00 UTC

class JobStateTest : public LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    // What the UI plug-in runs once the login is through: session info,
    // configuration, the clean-up of the local tree.
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    server_->ClearRequests();
    ASSERT_EQ(utils_->GetUserID().GetUTF8String(), "1");
  }

  qzserver::JobStore& Store() { return server_->Jobs(); }

  // A job with one revision of `bytes` (none when `fileName` is empty), held
  // by `holderID` ("" for nobody; "1" is the session's user).
  void Seed(const std::string& id, const std::string& holderID, const std::string& fileName = "story.txt",
            const std::string& bytes = "server bytes") {
    qzserver::StoredJob job;
    job.id = id;
    job.name = "Job " + id;
    job.checkedOutByID = holderID;
    job.checkedOutByName = holderID.empty() ? "" : "User " + holderID;
    Store().Put(job);
    if (!fileName.empty()) Store().AddRevision(id, fileName, bytes, kServerFileTimeMs);
  }

  // The same, in a workflow status: S1 lets the user check a job out, S2 open
  // it read-only and place it.
  void SeedIn(const std::string& status, const std::string& id, const std::string& holderID,
              const std::string& fileName) {
    Seed(id, holderID, fileName);
    qzserver::StoredJob job = *Store().Get(id);
    job.statusID = status;
    Store().Put(job);
  }

  // The job as the server describes it now.
  CQZJobTO Record(const std::string& id) {
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? CQZJobTO() : jobs[0];
  }

  // The jobs as the server describes them now, in order.
  K2Vector<CQZJobTO> Records(std::initializer_list<const char*> ids) {
    K2Vector<CQZJobTO> jobs;
    for (const char* id : ids) jobs.push_back(Record(id));
    return jobs;
  }

  size_t RequestsTo(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path;
    return count;
  }

  std::string Holder(const std::string& id) { return Store().Get(id)->checkedOutByID; }

  // The message of the job operations' error response data.
  std::string ErrorMessage() {
    InterfacePtr<IQZServerResponseData> data(WorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA));
    return data ? data->GetMessage().GetUTF8String() : std::string();
  }
};

}  // namespace qztest
