// The change poll of a layout's placed jobs against the stand-in server: the
// job-time list the client sends (the oldest date any of its models holds,
// story components with their article), and the split of the changed jobs
// into those whose placed items are updated and those only taken over.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BroadcastRecorder.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IControlView.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "JobStateTestSupport.h"
#include "ModifiedJobsRoutes.h"
#include "TestUIFacade.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace change_polling_test {

namespace {

using qzserver::kFetchJobsIfModifiedPath;

constexpr ClassID kPollingPanelBoss{0x7F5093};
constexpr int32 kJobsModifiedMsg = kQZMJobsModifiedMsg;
constexpr int32 kJobsUpdatedMsg = kQZMJobsUpdatedMsg;

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "ChangePollingTest",
      {{kPollingPanelBoss,
        "kPollingPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

// One job as the client reads it from a list: its date, revision, workflow
// status (S2 may be read, S1 not), working file, parent and placed jobs.
struct ClientJob {
  ClientJob(std::string id_, long long modified_ = 1000, int revision_ = 1, std::string status_ = "S2",
            std::string file_ = "pic.jpg", std::string parentID_ = "", std::string profile_ = "image",
            std::vector<std::string> placed_ = {})
      : id(std::move(id_)),
        modified(modified_),
        revision(revision_),
        status(std::move(status_)),
        file(std::move(file_)),
        parentID(std::move(parentID_)),
        profile(std::move(profile_)),
        placed(std::move(placed_)) {}
  std::string id;
  long long modified;
  int revision;
  std::string status;
  std::string file;
  std::string parentID;
  std::string profile;
  std::vector<std::string> placed;
};

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

std::string Xml(const ClientJob& job) {
  const std::string id = Escaped(job.id);
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>Job " + id + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier><details><revisionNumber>" + std::to_string(job.revision) +
                    "</revisionNumber><revisionFiles><name>R</name><uniqueIdentifier>R-" + id +
                    "</uniqueIdentifier><fileInfos><FileInfoTO><name>" + job.file +
                    "</name><uniqueIdentifier>F-" + id +
                    "</uniqueIdentifier></FileInfoTO></fileInfos></revisionFiles><lastModified>" +
                    std::to_string(job.modified) + "</lastModified><dnaRefTO><name>" + job.profile +
                    "</name><uniqueIdentifier>" + job.profile + "</uniqueIdentifier></dnaRefTO>" +
                    "<workflowStatusRef><name>" + job.status + "</name><uniqueIdentifier>" + job.status +
                    "</uniqueIdentifier></workflowStatusRef>";
  if (!job.placed.empty()) {
    xml += "<linkListTO><name>Links</name><uniqueIdentifier>LL-" + id + "</uniqueIdentifier><linkTOs>";
    int n = 0;
    for (const std::string& placed : job.placed) {
      const std::string number = std::to_string(++n);
      xml += "<LinkTO><name>lt" + number + "</name><uniqueIdentifier>SL" + number +
             "</uniqueIdentifier><linkKind>4</linkKind><jobRefTO><name>Job " + Escaped(placed) +
             "</name><uniqueIdentifier>" + Escaped(placed) + "</uniqueIdentifier></jobRefTO></LinkTO>";
    }
    xml += "</linkTOs></linkListTO>";
  }
  xml += "<jobPath>";
  if (!job.parentID.empty())
    xml += "<ReferenceTO><name>Job " + job.parentID + "</name><uniqueIdentifier>" + job.parentID +
           "</uniqueIdentifier></ReferenceTO>";
  return xml + "</jobPath></details></modelObjectTO>";
}

K2Vector<CQZJobTO> ClientRecords(IQZUtils& utils, const std::vector<ClientJob>& jobs) {
  std::string list;
  for (const ClientJob& job : jobs) list += Xml(job);
  return utils.BuildJobTOArray(PMString("<ServerResponse><success>true</success><resultList>" + list +
                                        "</resultList></ServerResponse>"));
}

CQZDNATO Profile(const char* id, int32 primary) {
  CQZDNATO profile;
  profile.SetDNA_ID(id);
  profile.SetPrimaryType(primary);
  profile.SetSubType(-1);
  return profile;
}

class ChangePollingTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    workspace_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(workspace_);
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetDNAList(K2Vector<CQZDNATO>{Profile("article", 3), Profile("image", 1)});
  }
  void TearDown() override {
    HostSession::SetApplicationName(application_);
    CmdUtils::ProcessScheduledCmds();
    JobStateTest::TearDown();
  }

  void Hold(IQZJobsModel* model, const std::vector<ClientJob>& jobs) { qztest::HoldJobs(model, ClientRecords(*utils_, jobs)); }

  // The job on the server, changed at `modified` (and at a new revision).
  void OnServer(const std::string& id, long long modified, bool newRevision) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = "Job " + id;
    job.statusID = "S2";
    Store().Put(job);
    Store().AddRevision(id, "pic.jpg", "v1", 1);
    if (newRevision) Store().AddRevision(id, "pic.jpg", "v2", 2);
    Store().Update(id, [modified](qzserver::StoredJob& j) { j.lastModifiedMs = modified; });
  }

  std::vector<std::string> TimeLists() const {
    std::vector<std::string> lists;
    for (const auto& request : server_->Requests())
      if (request.path == kFetchJobsIfModifiedPath) lists.push_back(request.FormValue("jobTimeList"));
    return lists;
  }

  std::vector<int32> Broadcasts() {
    CmdUtils::ProcessScheduledCmds();
    std::vector<int32> ids;
    for (const auto& delivery : recorder_.Take()) ids.push_back(delivery.messageID);
    return ids;
  }

  const std::string application_ = HostSession::GetApplicationName();
  InterfacePtr<IQZJobsModel> workspace_;
  qztest::BroadcastRecorder recorder_;
};

// The layout L places A, B and C; the server changed A only. Whether A's
// placed items are updated follows its revision and the status of the
// client's copy.
TEST_F(ChangePollingTest, TheChangedJobsAreSplitByRevisionAndReadableStatus) {
  const struct Case {
    const char* what;
    bool newRevision;
    const char* clientStatus;
    std::vector<int32> broadcasts;
    std::vector<std::string> updated;
  } cases[] = {
      {"a newer revision in a readable status is updated", true, "S2", {kJobsModifiedMsg}, {"Job A"}},
      {"the same revision is only taken over", false, "S2", {kJobsModifiedMsg, kJobsUpdatedMsg}, {}},
      {"a status the user may not read is only taken over", true, "S9", {kJobsModifiedMsg, kJobsUpdatedMsg}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientJob a{"A"};
    a.status = c.clientStatus;
    Hold(workspace_.get(), {ClientJob{"L", 1000, 1, "S2", "l.indd", "", "image", {"A", "B", "C"}}, a,
                            ClientJob{"B"}, ClientJob{"C"}});
    OnServer("A", 5000, c.newRevision);
    OnServer("B", 1000, false);
    OnServer("C", 900, false);
    server_->ClearRequests();
    recorder_.Take();

    const K2Vector<PMString> names = workspace_->UpdatePlacedItemsForActiveQuzaraDoc("L");

    EXPECT_EQ(qztest::ToStrings(names), c.updated);
    EXPECT_EQ(TimeLists(), std::vector<std::string>{"A:1000,B:1000,C:1000"});
    EXPECT_EQ(Broadcasts(), c.broadcasts);
    EXPECT_EQ(workspace_->GetUTCModifiedDateString("A").GetUTF8String(), "5000") << "every model takes the change";
  }
}

// Nothing to ask, or an answer that is no success: no names, no broadcast.
TEST_F(ChangePollingTest, NoListOrAFailedReplyUpdatesNothing) {
  Hold(workspace_.get(), {ClientJob{"L", 1000, 1, "S2", "l.indd", "", "image", {"A"}}, ClientJob{"A"},
                          ClientJob{"E", 1000, 1, "S2", "e.indd"}});
  OnServer("A", 5000, true);
  const struct Case {
    const char* what;
    const char* layout;
    bool refuse;
    size_t requests;
  } cases[] = {
      {"a layout placing nothing sends no request", "E", false, 0},
      {"an unknown layout sends no request", "NOPE", false, 0},
      {"a refused poll", "L", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_->ClearRequests();
    server_->ClearFaults();
    if (c.refuse) server_->SetFault(kFetchJobsIfModifiedPath, qzserver::Fault{200, qzserver::ErrorEnvelopeXml(500, "busy")});
    recorder_.Take();
    EXPECT_TRUE(workspace_->UpdatePlacedItemsForActiveQuzaraDoc(c.layout).empty());
    EXPECT_TRUE(workspace_->FetchModfiedJobs(c.layout).empty());
    EXPECT_EQ(TimeLists().size(), 2 * c.requests);
    EXPECT_TRUE(Broadcasts().empty());
  }
  // A poll that does not reach the server is the caller's to handle.
  server_->SetFault(kFetchJobsIfModifiedPath, qzserver::Fault{500, "down"});
  EXPECT_ANY_THROW(workspace_->UpdatePlacedItemsForActiveQuzaraDoc("L"));
  EXPECT_TRUE(Broadcasts().empty());
}

// The server is asked for anything newer than the oldest copy any model of
// the client shows: the workspace holds A from 1000, a panel from 900. A
// job no model holds and the server does not know is left out; an ID with
// the form's own signs reaches the server whole.
TEST_F(ChangePollingTest, TheTimeListCarriesTheOldestDateOfAnyModel) {
  IQZJobsModel* panel = qztest::OpenJobsPanel(kPollingPanelBoss, 71, "AllJobsFilterID");
  ASSERT_TRUE(panel);
  Hold(workspace_.get(), {ClientJob{"L", 1000, 1, "S2", "l.indd", "", "image", {"A", "Z", "B&C=1", "D"}},
                          ClientJob{"A", 1000}, ClientJob{"B&C=1", 1200}, ClientJob{"D", 700}});
  Hold(panel, {ClientJob{"A", 900}, ClientJob{"D", 800}});
  OnServer("B&C=1", 5000, true);
  server_->ClearRequests();

  const K2Vector<CQZJobTO> changed = workspace_->FetchModfiedJobs("L");

  EXPECT_EQ(TimeLists(), std::vector<std::string>{"A:900,B&C=1:1200,D:700"});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].GetJobID().GetUTF8String(), "B&C=1");
}

// In the text editor the polled job itself is asked for after its placed
// jobs; a story component brings its article in after the listed IDs.
TEST_F(ChangePollingTest, TheEditorAddsTheJobItselfAndStoriesTheirArticle) {
  Hold(workspace_.get(), {ClientJob{"ART", 600, 1, "S2", "", "", "article"},
                          ClientJob{"L", 1000, 1, "S2", "l.indd", "", "image", {"S", "A"}},
                          ClientJob{"S", 800, 1, "S2", "s.icml", "ART"}, ClientJob{"A", 1000}});
  const struct Case {
    const char* application;
    const char* list;
  } cases[] = {{"InDesign", "S:800,A:1000,ART:600"}, {"InCopy", "S:800,A:1000,L:1000,ART:600"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.application);
    HostSession::SetApplicationName(c.application);
    server_->ClearRequests();
    workspace_->FetchModfiedJobs("L");
    EXPECT_EQ(TimeLists(), std::vector<std::string>{c.list});
  }
}

// Without an open document no held job has placed items to update; an ID
// nothing knows is passed over.
TEST_F(ChangePollingTest, UpdateQuestionsWithoutOpenDocuments) {
  Hold(workspace_.get(), {ClientJob{"A"}});
  EXPECT_TRUE(workspace_->CanUpdateJobs(K2Vector<PMString>()));
  EXPECT_TRUE(workspace_->CanUpdateJobs(qztest::IDList({"NOPE"})));
  EXPECT_FALSE(workspace_->CanUpdateJobs(qztest::IDList({"NOPE", "A"})));
  EXPECT_TRUE(workspace_->GetDocJobsToUpdate(qztest::IDList({"A", "NOPE"})).empty());
}

}  // namespace

}  // namespace change_polling_test
