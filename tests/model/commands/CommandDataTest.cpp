// The small data interfaces that commands, processes and the utility service
// share: the check-out, check-in and read-only job lists and the article
// queue on the workspace, the profile cache (against the stand-in server), and
// the parameters of the relink command, the reopen-dialog command and the
// download process.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IQZMArticleCheckInQueue.h"
#include "IQZMCheckinJobsData.h"
#include "IQZMCheckoutJobsData.h"
#include "IQZMJobDetailData.h"
#include "IQZMOpenReadOnlyJobs.h"
#include "IQZMProcessData.h"
#include "IQZMRelinkData.h"
#include "IQZProfileDetails.h"
#include "ModelTestSupport.h"
#include "QZMWorkspaceStateIDs.h"
#include "QueryRoutes.h"
#include "ServerEnvelope.h"
#include "TestSupport.h"

namespace {

using qztest::U8;

// Builds a job that has only an ID, which is all these tests compare.
CQZJobTO Job(const char* id) {
  CQZJobTO job;
  job.SetJobID(id);
  return job;
}

// Keeps order and duplicates, so a comparison with the result checks both.
std::vector<std::string> IDsOf(const K2Vector<CQZJobTO>& jobs) {
  std::vector<std::string> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(U8(job.GetJobID()));
  return ids;
}

class CommandDataTest : public qztest::SessionTest {};

// The workspace's lists on bosses of the test's own, a fresh pair per row.
constexpr ClassID kJobListsBoss{0x7F5310};
// Runs the registration during static initialization. The boss carries the real list
// implementations, so the tests exercise them without touching the workspace's own lists.
const bool gJobListsBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "CommandDataTest", {{kJobListsBoss,
                           "kJobListsBoss",
                           {{IID_IQZMCHECKOUTJOBSDATA, kQZMCheckoutJobsDataImpl},
                            {IID_IQZMCHECKINJOBSDATA, kQZMCheckinJobsDataImpl}}}});
  return true;
}();

// Creates a new boss object on each call and returns the interface asked for, so a row never sees
// jobs or marks left by another. The InterfacePtr takes over the reference that CreateObject2
// returns.
template <class T>
InterfacePtr<T> FreshList(PMIID iid) {
  return InterfacePtr<T>(CreateObject2<T>(kJobListsBoss, iid));
}

// Each row runs its steps on a fresh workspace and then asks about "J1" and
// "J2": in the check-out list, marked aborted.
TEST_F(CommandDataTest, TheCheckoutListAndItsAbortMarks) {
  using Steps = std::function<void(IQZMCheckoutJobsData&)>;
  struct Row {
    const char* name;
    Steps steps;
    // Being listed and being marked aborted are separate states: a row can end with a job that is
    // marked but no longer listed.
    bool j1Listed, j1Aborted, j2Listed, j2Aborted;
  };
  const std::vector<Row> rows = {
      {"added twice, removed once: gone", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AddJobToCheckoutProcess("J1");
         // Two entries go with one removal, so RemoveJob takes every entry of the ID and not just
         // the first.
         d.RemoveJob("J1");
       }, false, false, false, false},
      {"duplicates and others stay until removed", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AddJobToCheckoutProcess("J2");
         d.AddJobToCheckoutProcess("J1");
         d.RemoveJob("J2");
       }, true, false, false, false},
      {"IDs compare with case", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("j1");
         // Only "j1" is listed, so this abort finds no job "J1" and leaves no mark.
         d.AbortCheckoutProcess("J1");
       }, false, false, false, false},
      {"an abort of a job not being checked out marks nothing", [](IQZMCheckoutJobsData& d) {
         d.AbortCheckoutProcess("J1");
       }, false, false, false, false},
      {"an abort marks once and keeps the job listed", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AbortCheckoutProcess("J1");
         // The second abort must neither undo the mark nor drop the job from the list.
         d.AbortCheckoutProcess("J1");
       }, true, true, false, false},
      {"clearing the list keeps the abort marks", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AddJobToCheckoutProcess("J2");
         d.AbortCheckoutProcess("J1");
         // Empties the list only. J1 ends unlisted but still marked, so a download that is already
         // running can still learn that it was aborted.
         d.ClearJobs();
       }, false, true, false, false},
      {"the download takes its mark", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AbortCheckoutProcess("J1");
         // Clears the mark and leaves the job in the check-out list, whereas RemoveJob in the next
         // row clears both.
         d.RemoveFromDownloadProcess("J1");
       }, true, false, false, false},
      {"a finished check-out takes its mark with it", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AbortCheckoutProcess("J1");
         d.RemoveJob("J1");
       }, false, false, false, false},
      {"a new check-out starts unaborted", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AbortCheckoutProcess("J1");
         d.ClearJobs();
         // ClearJobs has left the old mark in place, so it is this second add that removes it.
         // Without that, the new check-out of J1 would count as aborted from the start.
         d.AddJobToCheckoutProcess("J1");
       }, true, false, false, false},
      {"empty IDs remove nothing", [](IQZMCheckoutJobsData& d) {
         d.AddJobToCheckoutProcess("J1");
         d.AbortCheckoutProcess("J1");
         // An empty ID must not act as "all jobs": both the entry and the mark of J1 survive these
         // two calls.
         d.RemoveJob("");
         d.RemoveFromDownloadProcess("");
       }, true, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InterfacePtr<IQZMCheckoutJobsData> data(FreshList<IQZMCheckoutJobsData>(IID_IQZMCHECKOUTJOBSDATA));
    ASSERT_TRUE(data);
    row.steps(*data);
    // Comparing with kFalse turns the interface's answer into a plain bool that can be checked
    // against the row.
    EXPECT_EQ(data->ContainsJob("J1") != kFalse, row.j1Listed);
    // Despite its name, the call answers whether an abort mark is set for the job; the job need
    // not be listed.
    EXPECT_EQ(data->CanAbortDownload("J1") != kFalse, row.j1Aborted);
    EXPECT_EQ(data->ContainsJob("J2") != kFalse, row.j2Listed);
    EXPECT_EQ(data->CanAbortDownload("J2") != kFalse, row.j2Aborted);
  }
}

// Unlike the check-out list, this one keeps no separate marks: an abort simply removes the job,
// and a job may continue exactly as long as it is listed.
TEST_F(CommandDataTest, TheCheckinListGoesOnOnlyWithJobsNotAborted) {
  using Steps = std::function<void(IQZMCheckinJobsData&)>;
  struct Row {
    const char* name;
    Steps steps;
    bool j1Continues, j2Continues;
  };
  const std::vector<Row> rows = {
      {"added twice, removed once: gone", [](IQZMCheckinJobsData& d) {
         d.AddJobToCheckinProcess("J1");
         d.AddJobToCheckinProcess("J1");
         d.RemoveJob("J1");
       }, false, false},
      {"an abort takes every entry of the job, and only of it", [](IQZMCheckinJobsData& d) {
         d.AddJobToCheckinProcess("J1");
         d.AddJobToCheckinProcess("J2");
         d.AddJobToCheckinProcess("J1");
         // The list J1, J2, J1 becomes J2, since both entries of J1 go.
         d.AbortCheckInProcess("J1");
       }, false, true},
      {"an abort of a job not listed changes nothing", [](IQZMCheckinJobsData& d) {
         d.AddJobToCheckinProcess("J2");
         d.AbortCheckInProcess("J1");
       }, false, true},
      {"IDs compare with case", [](IQZMCheckinJobsData& d) {
         d.AddJobToCheckinProcess("J1");
         // Neither the different case nor the empty ID below matches "J1", so it stays and may
         // continue.
         d.AbortCheckInProcess("j1");
         d.RemoveJob("");
       }, true, false},
      {"cleared", [](IQZMCheckinJobsData& d) {
         d.AddJobToCheckinProcess("J1");
         d.AddJobToCheckinProcess("J2");
         d.ClearJobs();
       }, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InterfacePtr<IQZMCheckinJobsData> data(FreshList<IQZMCheckinJobsData>(IID_IQZMCHECKINJOBSDATA));
    ASSERT_TRUE(data);
    row.steps(*data);
    EXPECT_EQ(data->CanContinueCheckIn("J1") != kFalse, row.j1Continues);
    // Checked against the same column as CanContinueCheckIn, because the two answers must agree
    // for a job in either state.
    EXPECT_EQ(data->ContainsJob("J1") != kFalse, row.j1Continues);
    EXPECT_EQ(data->CanContinueCheckIn("J2") != kFalse, row.j2Continues);
  }
}

TEST_F(CommandDataTest, TheReadOnlyListsHoldEachJobOnce) {
  InterfacePtr<IQZMOpenReadOnlyJobs> data(qztest::WorkspaceData<IQZMOpenReadOnlyJobs>(IID_IQZMOPENREADONLYJOBS));
  ASSERT_TRUE(data);
  data->AddToOpenReadOnlyJobs("J1");
  data->AddToOpenReadOnlyJobs("J1");
  // A single removal is enough after two adds, so callers need not balance their calls.
  data->RemoveFromOpenReadOnlyJobs("J1");
  EXPECT_FALSE(data->IsOpenReadOnly("J1")) << "added twice, removed once";

  data->AddToOpenReadOnlyPrevVersionJobs("J2");
  data->AddToOpenReadOnlyPrevVersionJobs("J2");
  data->AddToOpenReadOnlyJobs("J3");
  // Clears the current-version list only: J3 is forgotten, while J2 remains in the list of earlier
  // versions.
  data->ClearOpenReadOnlyJobs();
  EXPECT_FALSE(data->IsOpenReadOnly("J3"));
  EXPECT_TRUE(data->IsOpenReadOnlyPrevVersion("J2")) << "clearing leaves the earlier versions";
  EXPECT_FALSE(data->IsOpenReadOnly("J2")) << "the two lists are apart";
  data->RemoveFromOpenReadOnlyPrevVersionJobs("J2");
  EXPECT_FALSE(data->IsOpenReadOnlyPrevVersion("J2"));
}

TEST_F(CommandDataTest, TheArticleQueueKeepsEachJobOnceInOrderAndNoEmptyID) {
  InterfacePtr<IQZMArticleCheckInQueue> queue(
      qztest::WorkspaceData<IQZMArticleCheckInQueue>(IID_IQZMARTICLECHECKINQUEUE));
  ASSERT_TRUE(queue);
  // Of the five IDs three remain. The empty one and the second "A2" are dropped, "a2" stays
  // because case counts, and "A2" keeps its first place.
  for (const char* id : {"A2", "", "A1", "A2", "a2"}) queue->AddJob(id);
  EXPECT_EQ(qztest::ToStrings(queue->GetJobs()), (std::vector<std::string>{"A2", "A1", "a2"}));
  queue->Clear();
  EXPECT_TRUE(queue->GetJobs().empty());
}

// The parameters a creator hands to its command or process: copies, held by
// value, read back as they were given.
TEST_F(CommandDataTest, CommandParametersAreCopiesWithTheirStartingValues) {
  InterfacePtr<ICommand> relink(CmdUtils::CreateCommand(kQZMRelinkLinkCmdBoss));
  InterfacePtr<IQZMRelinkData> relinkData(relink, IID_IQZMRELINKDATA);
  ASSERT_TRUE(relinkData);
  // A new command starts with the reload flag at 1 and no jobs, so a creator has to set the flag
  // only to turn reloading off.
  EXPECT_EQ(relinkData->GetReloadFlag(), 1);
  EXPECT_TRUE(relinkData->GetJobs().empty());
  K2Vector<CQZJobTO> jobs{Job("J1"), Job("J2")};
  relinkData->SetJobs(jobs);
  // Changed after SetJobs, so reading "J1" back below proves that the command holds a copy.
  jobs[0].SetJobID("changed");
  // The setter receives the list that its own getter returned. The result must still be J1 and J2,
  // neither doubled nor emptied by the assignment.
  relinkData->SetJobs(relinkData->GetJobs());  // replaced, not appended
  relinkData->SetReloadFlag(0);
  EXPECT_EQ(IDsOf(relinkData->GetJobs()), (std::vector<std::string>{"J1", "J2"}));
  EXPECT_EQ(relinkData->GetReloadFlag(), 0);

  InterfacePtr<ICommand> reopen(CmdUtils::CreateCommand(kQZMReopenJobDialogCmdBoss));
  InterfacePtr<IQZMJobDetailData> detail(reopen, IID_IQZMJOBDETAILDATA);
  ASSERT_TRUE(detail);
  CQZMCreateOrUpdateJobData data;
  data.SetParentJobID("P1");
  detail->SetJobData(data);
  detail->SetFunctionType(5);
  // The same proof of copying for the dialog's data: "P1" must survive this change to the caller's
  // object.
  data.SetParentJobID("changed");
  EXPECT_EQ(U8(detail->GetJobData().GetParentJobID()), "P1");
  EXPECT_EQ(detail->GetFunctionType(), 5);
}

// The download process's data, on a boss of the test's own: the process's
// boss belongs to the process.
constexpr ClassID kProcessDataBoss{0x7F5311};
// Registers a boss holding only the process data, so the test can create the data without starting
// a download process.
const bool gProcessDataBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "CommandDataTest", {{kProcessDataBoss, "kProcessDataBoss", {{IID_IQZMPROCESSDATA, kQZMProcessDataImpl}}}});
  return true;
}();

TEST_F(CommandDataTest, TheDownloadProcessDataKeepsItsJobsInOrder) {
  InterfacePtr<IQZMProcessData> data(CreateObject2<IQZMProcessData>(kProcessDataBoss, IID_IQZMPROCESSDATA));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetDownloadMode(), 0);
  CQZJobTO first = Job("J1");
  data->AddJob(first);
  first.SetJobID("changed");
  // Appends to the job already there and, unlike the article queue, keeps the repeated J1, giving
  // J1, J3, J1.
  data->AddJobs(K2Vector<CQZJobTO>{Job("J3"), Job("J1")});
  data->SetDownloadMode(IQZMProcessData::kReadOnlyMode);
  EXPECT_EQ(IDsOf(data->GetJobs()), (std::vector<std::string>{"J1", "J3", "J1"}));
  // Compared with the number and not the enumerator, so a change to the value of kReadOnlyMode
  // shows up here.
  EXPECT_EQ(data->GetDownloadMode(), 3);
}

// The profile cache against the stand-in server: real answers are kept for
// the tenant's session; failed and empty answers are returned and asked for
// again next time.
class ProfileCacheTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    // Put in before the server starts: its threads read them, and once it
    // runs only the replies order their reads after this thread's writes.
    LogInToNewServer([](qzserver::StandInServer& server) {
      server.Data().profiles = {{"D-1", "Feature", {}, false, true}, {"D-2", "Brief", {}, false, false}};
    });
    // Fetched after the log-in, so the cache under test belongs to the session that the tests then
    // use.
    cache_ = qztest::WorkspaceData<IQZProfileDetails>(IID_IQZPROFILEDETAILS);
    ASSERT_TRUE(cache_);
  }
  // Counts how often the server was asked for this profile since the last ClearRequests, by
  // matching the path and the "id" query item. Zero means that the answer came from the cache.
  size_t Asked(const std::string& id) {
    size_t n = 0;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kProfileDetailsPath)
        for (const auto& item : request.queryItems)
          if (item.first == "id" && item.second == id) ++n;
    return n;
  }
  // The name found for the ID; "<threw>" when the question threw.
  std::string Find(const char* id) {
    // Turning an exception into a text lets a row expect a failed question in the same column as a
    // name. A null answer fails the check and still returns a text instead of being dereferenced.
    try {
      std::unique_ptr<CQZDNATO> found(cache_->FindProfile(id));
      EXPECT_TRUE(found);
      return found ? U8(found->GetDNA_name()) : "<null>";
    } catch (const std::exception&) {
      return "<threw>";
    }
  }

  InterfacePtr<IQZProfileDetails> cache_;
};

TEST_F(ProfileCacheTest, OnlyRealAnswersAreKept) {
  using qzserver::Fault;
  const std::string xml = "application/xml; charset=UTF-8";
  struct Row {
    const char* name;
    const char* id;
    Fault fault;        // for the first question only
    std::string first;  // the first answer's name, or "<threw>"
    bool kept;          // the second question is answered without the server
    std::string second;
  };
  qzserver::Envelope empty;  // a success with no profile in it
  const std::vector<Row> rows = {
      {"a profile of the server", "D-1", Fault{}, "Feature", true, "Feature"},
      {"a profile the server does not know", "D-404", Fault{}, "", false, ""},
      {"a success without a profile", "D-2", Fault{200, EnvelopeXml(empty), xml}, "", false, "Brief"},
      {"a server error", "D-2", Fault{500, qzserver::ErrorEnvelopeXml(500, "down"), xml}, "<threw>", false, "Brief"},
      {"a cut connection", "D-2", Fault{0, "", "", 0, true}, "<threw>", false, "Brief"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Three rows ask for D-2, and each ends with the real profile in the cache. Without clearing,
    // the next row's first question would be answered from there and never meet its fault.
    cache_->ClearProfileDetails();
    // Rows with a default Fault get the server's normal answer; the others get the prepared
    // failure or empty reply.
    server_->SetFault(qzserver::kProfileDetailsPath, row.fault);
    EXPECT_EQ(Find(row.id), row.first);
    // A failed or empty first answer is asked for again, and this time the
    // server answers for real.
    server_->ClearFaults();
    // Forgets the first question, so that Asked below counts the second one alone: 0 when the
    // answer was kept, 1 when the server had to be asked again. D-404 gives 1, as an empty answer
    // is not kept.
    server_->ClearRequests();
    EXPECT_EQ(Find(row.id), row.second);
    EXPECT_EQ(Asked(row.id), row.kept ? 0u : 1u);
  }
}

TEST_F(ProfileCacheTest, AKeptProfileIsAnsweredWithoutTheServer) {
  CQZDNATO kept;
  kept.SetDNA_ID("D-9");
  kept.SetDNA_name("Kept");
  cache_->AddProfile(kept);
  // Altered after AddProfile, so finding "Kept" shows that the cache stored its own copy. The
  // server was given no D-9, so the name cannot have come from there.
  kept.SetDNA_name("changed");
  EXPECT_EQ(Find("D-9"), "Kept");
  EXPECT_EQ(Asked("D-9"), 0u);
}

TEST_F(ProfileCacheTest, KeptProfilesAreForgottenWhenTheTenantOrTheSessionChanges) {
  struct Row {
    const char* name;
    std::function<void(IQZUtils&)> change;
    bool forgotten;
  };
  // The rows run in one session and build on each other: each change starts from the tenant and
  // log-in that the previous row left.
  const std::vector<Row> rows = {
      {"nothing changes", [](IQZUtils&) {}, false},
      {"the same tenant set again", [this](IQZUtils& u) { u.SetTenantID(prefs_->GetTenantID()); }, false},
      {"another tenant chosen on the server", [](IQZUtils& u) { ASSERT_TRUE(u.SetTenant("7")); }, true},
      {"another tenant's ID set", [](IQZUtils& u) { u.SetTenantID("other-tenant"); }, true},
      {"log-out and log-in", [](IQZUtils& u) {
         u.Logout();
         // A failing ASSERT inside this lambda returns from the lambda only; the checks after the
         // change still run.
         ASSERT_TRUE(u.Login("demo", "demo", ""));
       }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Makes sure the profile is in the cache, whether or not the previous row's change emptied it.
    // Requests are cleared only after this, so a fetch here is not counted.
    EXPECT_EQ(Find("D-1"), "Feature");
    server_->ClearRequests();
    EXPECT_EQ(Find("D-1"), "Feature");
    EXPECT_EQ(Asked("D-1"), 0u) << "kept";
    row.change(*utils_);
    EXPECT_EQ(Find("D-1"), "Feature");
    // The count was 0 just before the change, so a 1 here can only come from the question asked
    // after it.
    EXPECT_EQ(Asked("D-1"), row.forgotten ? 1u : 0u);
  }
}

}  // namespace
