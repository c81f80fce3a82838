// The job-details dialog's data against the real model and a stand-in server
// over loopback: the profiles and statuses each function type offers, the
// status and note choices it records, whether a job name is free, and what
// a refused attempt restores.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "CQZUIJobDetailsDlgData.h"
#include "IQZConfigurationData.h"
#include "IQZMPrefData.h"
#include "JobRoutes.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

namespace job_details_dlg_data_test {

using Data = IQZUIJobDetailsDlgData;
using qztest::U8;

// The workflow "WF-DESK" and the profile that follows it; the profile "P-A"
// is what an edited job's profile is looked up in.
const char* const kConfiguration = R"(<ServerResponse><success>true</success>
<dnaList>
  <DNATO><name>Alpha</name><uniqueIdentifier>P-A</uniqueIdentifier>
    <workflowRefTO><name>Desk</name><uniqueIdentifier>WF-DESK</uniqueIdentifier></workflowRefTO></DNATO>
</dnaList>
<wfList>
  <WorkflowTO><name>Desk</name><uniqueIdentifier>WF-DESK</uniqueIdentifier><workflowStatusTOList>
    <WorkflowStatusTO><name>Assigned</name><uniqueIdentifier>WS-A</uniqueIdentifier>
      <statusTORef><name>Assigned</name><uniqueIdentifier>S-A</uniqueIdentifier></statusTORef></WorkflowStatusTO>
    <WorkflowStatusTO><name>Written</name><uniqueIdentifier>WS-W</uniqueIdentifier>
      <statusTORef><name>Written</name><uniqueIdentifier>S-W</uniqueIdentifier></statusTORef></WorkflowStatusTO>
  </workflowStatusTOList></WorkflowTO>
</wfList>
</ServerResponse>)";

// The same P-A profile as in the configuration above, but as a reply of its own, so a test can
// build a CQZDNATO from it and hand it to SetProfiles without a server load. Its WF-DESK reference
// has to match the configuration's workflow, because the statuses of a new job are found through
// it.
const char* const kAlphaProfile =
    "<ServerResponse><DNATO><name>Alpha</name><uniqueIdentifier>P-A</uniqueIdentifier>"
    "<workflowRefTO><name>Desk</name><uniqueIdentifier>WF-DESK</uniqueIdentifier></workflowRefTO></DNATO></ServerResponse>";

// The user may not move jobs out of "Written" ("S-W") nor out of "Proofed"
// ("S-P").
const char* const kSessionInfo =
    "<ServerResponse><success>true</success><resultList><SessionInfoTO><userID>1</userID><userName>demo</userName>"
    "<statusRights>"
    "<StatusRightsTO><statusTORef><name>Assigned</name><uniqueIdentifier>S-A</uniqueIdentifier></statusTORef>"
    "<canChangeStatus>true</canChangeStatus></StatusRightsTO>"
    "<StatusRightsTO><statusTORef><name>Written</name><uniqueIdentifier>S-W</uniqueIdentifier></statusTORef>"
    "<canChangeStatus>false</canChangeStatus></StatusRightsTO>"
    "<StatusRightsTO><statusTORef><name>Proofed</name><uniqueIdentifier>S-P</uniqueIdentifier></statusTORef>"
    "<canChangeStatus>false</canChangeStatus></StatusRightsTO>"
    "</statusRights></SessionInfoTO></resultList></ServerResponse>";

// Keeps the order and any duplicates, so comparing the result with an expected vector also checks
// the sorting.
std::vector<std::string> Texts(const K2Vector<PMString>& texts) {
  std::vector<std::string> out;
  for (const PMString& text : texts) out.push_back(U8(text));
  return out;
}

// Leaves the job's status reference unset. The status test relies on this: a current status shown
// for such a job must have come from the transitions reply, and an ID in the reference must have
// come from SetStatus.
CQZJobTO JobOf(const char* id, const char* name, const char* profileID, const char* profileName) {
  CQZJobTO job;
  job.SetJobID(PMString(id));
  job.SetJobName(PMString(name));
  job.GetDnaRefTo()->SetDnaRefID(PMString(profileID));
  job.GetDnaRefTo()->SetDnaRefName(PMString(profileName));
  return job;
}

// Each test starts with a fresh login against a server holding six profiles, one parent job and
// its two children. The workflow and the user's rights don't come from that server's handlers here
// but are put straight into the workspace data and the preferences.
class JobDetailsDlgDataTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer([](qzserver::StandInServer& server) {
      // The last flag is set on just the three profiles that top-level jobs are expected to offer.
      // P-PAR names P-Z and P-E as its children, which is what a child job under a P-PAR job may
      // use. The entries are listed out of name order, so the expected lists appear only if the
      // data sorts them.
      server.Data().profiles = {
          {"P-B", "beta", {}, false, true},   {"P-A", "Alpha", {}, false, true},
          {"P-G", "gamma", {}, false, true},  {"P-PAR", "Parent", {"P-Z", "P-E"}, false, false},
          {"P-Z", "zeta", {}, false, false},  {"P-E", "Echo", {}, false, false},
      };
      // A job's children as the store holds them.
      qzserver::StandInServer* owner = &server;
      // The handler reads the job store when a request arrives, not when it is registered, so the
      // jobs put into the store further down in SetUp are found too.
      server.AddGet(qzserver::kJobChildrenPath, [owner](const qzserver::Request& request, qzserver::Response& response) {
        qzserver::Envelope envelope;
        // A parent ID that no stored job refers to gives an envelope with an empty result list,
        // not an error.
        for (const qzserver::StoredJob& job : owner->Jobs().All())
          if (job.parentID == request.QueryValue("parentID")) envelope.resultList += qzserver::JobStore::JobXml(job);
        response.SetEnvelope(envelope);
      });
      // The job's transitions, its current status ("Proofed") without an ID;
      // for job 909 the current one comes with an ID, unmarked.
      server.AddGet(qzserver::kJobTransitionsPath, [](const qzserver::Request& request, qzserver::Response& response) {
        qzserver::Envelope envelope;
        // Job 909 gets its own status last and with the transition ID T-P. Code that takes the
        // first entry as the current status, or that sends whatever ID belongs to the chosen name,
        // gives a wrong result for this job.
        if (request.QueryValue("jobIdentifier") == "909") {
          envelope.resultList +=
              "<transitionTO><name>Written</name><uniqueIdentifier>T-W</uniqueIdentifier>"
              "<statusTORef><name>Written</name><uniqueIdentifier>S-W</uniqueIdentifier></statusTORef></transitionTO>"
              "<transitionTO><name>Proofed</name><uniqueIdentifier>T-P</uniqueIdentifier>"
              "<statusTORef><name>Proofed</name><uniqueIdentifier>S-P</uniqueIdentifier></statusTORef></transitionTO>";
          return response.SetEnvelope(envelope);
        }
        // The current status is listed only on request, ahead of the real transition. The expected
        // list of Proofed then Written therefore also shows that the dialog's data asks with
        // inclCurrent set to true.
        if (request.QueryValue("inclCurrent") == "true")
          envelope.resultList +=
              "<transitionTO><name>Proofed</name><uniqueIdentifier></uniqueIdentifier>"
              "<statusTORef><name>Proofed</name><uniqueIdentifier>S-P</uniqueIdentifier></statusTORef></transitionTO>";
        envelope.resultList +=
            "<transitionTO><name>Written</name><uniqueIdentifier>T-W</uniqueIdentifier>"
            "<statusTORef><name>Written</name><uniqueIdentifier>S-W</uniqueIdentifier></statusTORef></transitionTO>";
        response.SetEnvelope(envelope);
      });
    });
    InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
    // A fatal failure here ends SetUp, and googletest then skips the test body, so no test runs
    // without its workflow.
    ASSERT_TRUE(configuration);
    configuration->ParseConfigurationData(PMString(kConfiguration));
    prefs_->SetSessionInfo(PMString(kSessionInfo));
    // Job 900 is the link from a parent job ID to child profiles: the ID leads to this job, its
    // profile P-PAR leads to P-Z and P-E, and those give "zeta" and "Echo".
    qzserver::StoredJob parent;
    parent.id = "900";
    parent.name = "Harbour Issue";
    parent.profileID = "P-PAR";
    parent.profileName = "Parent";
    server_->Jobs().Put(parent);
    for (const char* child : {"Quay at Dusk", "Ferry"}) {
      qzserver::StoredJob job;
      // The ID follows from the number of jobs already stored. With the parent alone in the store
      // the size is 1, so "Quay at Dusk" becomes 901, and "Ferry" after it becomes 902. Storing
      // another job before this loop shifts both IDs.
      job.id = std::string("90") + std::to_string(server_->Jobs().All().size());
      job.name = child;
      job.parentID = "900";
      server_->Jobs().Put(job);
    }
    // Drops what the login and the setup requested, so a test that counts requests sees just those
    // made by the dialog's data.
    server_->ClearRequests();
  }

  // Makes a new dialog object on each call, so profiles, sibling names and choices kept by one
  // case can't leak into the next. The function type is set before the caller does anything else,
  // since it decides where profiles, statuses and taken names come from.
  InterfacePtr<Data> NewData(Data::FunctionType type) {
    InterfacePtr<Data> data(CreateObject2<Data>(kQZUIJobDetailsDialogBoss, IID_IQZUIJOBDETAILSDLGDATA));
    if (data) data->SetFunctionType(type);
    return data;
  }
  size_t RequestsTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server_->Requests()) n += r.path == path ? 1 : 0;
    return n;
  }
};

// Ten function types fall into three groups: top-level jobs offer the flagged profiles, child jobs
// offer the children of the parent's profile, and edited or checked-in jobs offer just the profile
// they already have.
TEST_F(JobDetailsDlgDataTest, EachFunctionTypeOffersItsProfilesSortedWithoutRegardToCase) {
  const std::vector<std::string> top = {"Alpha", "beta", "gamma"};
  const std::vector<std::string> children = {"Echo", "zeta"};
  const std::vector<std::string> own = {"Alpha"};
  const struct {
    Data::FunctionType type;
    std::vector<std::string> names;
  } cases[] = {
      {Data::kNewJobFunction, top},          {Data::kNewJobFromDocumentFunction, top},
      {Data::kCreateJobFailedFunction, top}, {Data::kNewChildJobFunction, children},
      {Data::kNewChildJobForPageItemFunction, children}, {Data::kCreateChildJobFailedFunction, children},
      {Data::kEditJobFunction, own},         {Data::kEditJobAltFunction, own},
      {Data::kCheckInJobFunction, own},      {Data::kCheckInFailedFunction, own},
  };
  for (const auto& c : cases) {
    InterfacePtr<Data> data = NewData(c.type);
    ASSERT_TRUE(data);
    // Both the parent and the job's own profile are set in every case, so the function type alone
    // decides which of them is used. A new top-level job, for example, must ignore parent 900 and
    // still offer Alpha, beta and gamma.
    data->SetParentJobID(PMString("900"));
    data->SetJobTO(JobOf("901", "Story", "P-A", "Alpha"));
    EXPECT_EQ(Texts(data->GetProfileNames()), c.names) << c.type;
    // Asked again, the list is loaded afresh, not added to.
    EXPECT_EQ(Texts(data->GetProfileNames()), c.names) << c.type;
    // The profile objects must be replaced along with the names. After two loads a child job still
    // holds 2 profiles, not 4.
    EXPECT_EQ(data->GetProfiles().size(), c.names.size()) << c.type;
  }
}

// The lookup fails in three ways here: a parent ID that isn't stored, an empty parent ID, and a
// job profile the server doesn't know. The child cases still carry the valid profile P-A, so
// falling back to the job's own profile would show up as a non-empty list.
TEST_F(JobDetailsDlgDataTest, AParentOrProfileNobodyKnowsOffersNoProfilesAndDropsTheEarlierOnes) {
  const struct {
    Data::FunctionType type;
    const char* parentID;
    const char* profileID;
  } cases[] = {
      {Data::kNewChildJobFunction, "404", "P-A"},
      {Data::kNewChildJobFunction, "", "P-A"},
      {Data::kEditJobFunction, "", "P-NONE"},
      {Data::kCheckInFailedFunction, "", "P-NONE"},
  };
  for (const auto& c : cases) {
    InterfacePtr<Data> data = NewData(c.type);
    // Seeds the list with Alpha, as if an earlier load had succeeded. Without this the check for
    // an empty list would pass even if a failed load left the old profiles in place.
    K2Vector<CQZDNATO> earlier;
    earlier.push_back(CQZDNATO(PMString(kAlphaProfile)));
    data->SetProfiles(earlier);
    data->SetParentJobID(PMString(c.parentID));
    data->SetJobTO(JobOf("901", "Story", c.profileID, "Unknown"));
    EXPECT_TRUE(data->GetProfileNames().empty()) << c.type << " " << c.parentID;
    EXPECT_TRUE(data->GetProfiles().empty()) << c.type << " " << c.parentID << ": no profile of an earlier load stays";
  }
}

TEST_F(JobDetailsDlgDataTest, StatusesAndTheStatusChoiceFollowTheWorkflowForNewJobsAndTheTransitionsForOthers) {
  // New jobs take their statuses from the profile's workflow and record the choice in the job
  // itself. Existing jobs take them from the server's transitions and record a transition ID
  // instead. For that reason each row fills either statusID or transitionID and leaves the other
  // empty.
  const struct {
    Data::FunctionType type;
    std::vector<std::string> statuses;
    const char* current;
    // After SetStatus("Written"): the job's status reference (new jobs) or
    // the transition ID (edit, check-in).
    const char* statusID;
    const char* transitionID;
    bool canChangeAssigned;  // CanChangeStatus("Assigned")
    bool canChangeWritten;   // CanChangeStatus("Written")
  } cases[] = {
      {Data::kNewJobFunction, {"Assigned", "Written"}, "", "WS-W", "", true, false},
      {Data::kCreateJobFailedFunction, {"Assigned", "Written"}, "", "WS-W", "", true, false},
      {Data::kNewChildJobFunction, {"Assigned", "Written"}, "", "WS-W", "", true, false},
      {Data::kCreateChildJobFailedFunction, {"Assigned", "Written"}, "", "WS-W", "", true, false},
      // The job's own status (Proofed) is what the right is asked for.
      {Data::kEditJobFunction, {"Proofed", "Written"}, "Proofed", "", "T-W", false, false},
      {Data::kEditJobAltFunction, {"Proofed", "Written"}, "Proofed", "", "T-W", false, false},
      {Data::kCheckInJobFunction, {"Proofed", "Written"}, "Proofed", "", "T-W", false, false},
      {Data::kCheckInFailedFunction, {"Proofed", "Written"}, "Proofed", "", "T-W", false, false},
  };
  for (const auto& c : cases) {
    InterfacePtr<Data> data = NewData(c.type);
    K2Vector<CQZDNATO> profiles;
    profiles.push_back(CQZDNATO(PMString(kAlphaProfile)));
    // Gives the data its profile directly, so the name "Alpha" can be resolved to WF-DESK and on
    // to the statuses in the configuration without loading the profiles first.
    data->SetProfiles(profiles);
    data->SetJobTO(JobOf("901", "Story", "P-A", "Alpha"));
    EXPECT_EQ(Texts(data->GetStatusList(PMString("Alpha"))), c.statuses) << c.type;
    EXPECT_EQ(U8(data->GetCurrentStatus()), c.current) << c.type;
    // For a new job the right is looked up for the status named in the call, so Assigned passes
    // and Written doesn't. For an existing job it is looked up for the status the job would leave:
    // Proofed may not be left, so even Assigned is refused.
    EXPECT_EQ(data->CanChangeStatus(PMString("Assigned")) != 0, c.canChangeAssigned) << c.type;
    EXPECT_EQ(data->CanChangeStatus(PMString("Written")) != 0, c.canChangeWritten) << c.type;

    data->SetStatus(PMString());
    EXPECT_TRUE(data->GetJobTO().GetWorkflowStatusRef()->GetID().IsEmpty()) << "an empty name changes nothing";
    data->SetStatus(PMString("Written"));
    CQZJobTO job = data->GetJobTO();
    // The ID recorded for a new job is the workflow status's own, WS-W, not the S-W of the status
    // it refers to. For an existing job the reference stays empty, as the choice is held as a
    // transition.
    EXPECT_EQ(U8(job.GetWorkflowStatusRef()->GetID()), c.statusID) << c.type;
    data->SetNote(PMString("n"));
    // The pending transition is checked on the record that would be sent. That record is built by
    // the concrete class, hence the cast from the interface.
    const CQZMCreateOrUpdateJobData record = static_cast<CQZUIJobDetailsDlgData*>(data.get())
                                                 ->BuildSaveRecord(CQZUIJobDetailsDlgData::kUpdateRoute);
    EXPECT_EQ(U8(record.GetTransitionID()), c.transitionID) << c.type;
    // Depends on the order of the enum: the edit and check-in types must not come before
    // kEditJobFunction, or this check is silently skipped for them.
    if (c.type >= Data::kEditJobFunction) {
      // Choosing the current status again leaves the job where it is.
      data->SetStatus(PMString("Proofed"));
      // T-W from the earlier choice must be gone. Proofed is listed with an empty transition ID
      // for job 901, so going back to it clears the move.
      EXPECT_EQ(U8(static_cast<CQZUIJobDetailsDlgData*>(data.get())
                       ->BuildSaveRecord(CQZUIJobDetailsDlgData::kUpdateRoute)
                       .GetTransitionID()),
                "");
    }
  }
  // A server that lists the job's own status with a transition ID of its
  // own: the job's status still shows, and left as it is sends no
  // transition, by the status's ID or, without one, by its name.
  for (const char* ownID : {"S-P", ""}) {
    SCOPED_TRACE(std::string("own status ID '") + ownID + "'");
    InterfacePtr<Data> data = NewData(Data::kCheckInJobFunction);
    // Here the job brings its own status, unlike the jobs above, and the server's list doesn't
    // mark which entry is the current one. The data has to match the two itself: by ID when it is
    // S-P, by name when the ID is empty.
    CQZJobTO job = JobOf("909", "Story", "P-A", "Alpha");
    job.GetWorkflowStatusRef()->SetName(PMString("Proofed"));
    job.GetWorkflowStatusRef()->SetID(PMString(ownID));
    data->SetJobTO(job);
    EXPECT_EQ(Texts(data->GetStatusList(PMString("Alpha"))), (std::vector<std::string>{"Written", "Proofed"}));
    EXPECT_EQ(U8(data->GetCurrentStatus()), "Proofed") << "not the list's first entry";
    // Chooses a status and returns the transition ID the check-in record would then carry. The
    // calls share one data object, so the second call also shows whether the first choice is
    // forgotten.
    const auto sent = [&](const char* chosen) {
      data->SetStatus(PMString(chosen));
      return U8(static_cast<CQZUIJobDetailsDlgData*>(data.get())
                    ->BuildSaveRecord(CQZUIJobDetailsDlgData::kCheckInRoute)
                    .GetTransitionID());
    };
    EXPECT_EQ(sent("Written"), "T-W");
    // The server's list does hold T-P for Proofed, but sending it would ask for a move to the
    // status the job already has.
    EXPECT_EQ(sent("Proofed"), "") << "the unchanged status moves nothing";
  }
  // An unknown profile has no workflow: no statuses, and any status passes.
  InterfacePtr<Data> data = NewData(Data::kNewJobFunction);
  EXPECT_TRUE(data->GetStatusList(PMString("Nobody's")).empty());
  // Written is refused for profile Alpha above, but with no workflow the name can't be tied to a
  // status, so no right is found that would forbid it.
  EXPECT_TRUE(data->CanChangeStatus(PMString("Written")));
}

TEST_F(JobDetailsDlgDataTest, AChildNameIsFreeUnlessASiblingHasItAndTheSiblingsAreReadOnce) {
  InterfacePtr<Data> data = NewData(Data::kNewChildJobFunction);
  data->SetParentJobID(PMString("900"));
  // Sibling names are compared whole and without regard to case: "quay AT dusk" clashes with "Quay
  // at Dusk", while "Ferry timetable" only begins like a sibling and is free. An empty name
  // clashes with nobody.
  const struct {
    const char* name;
    bool free;
  } cases[] = {{"Ferry", false}, {"quay AT dusk", false}, {"Ferry timetable", true}, {"", true}};
  for (const auto& c : cases) EXPECT_EQ(data->IsValidJobName(PMString(c.name)) != 0, c.free) << c.name;
  // The first pass must have asked the server at least once, or the unchanged count after the
  // second pass would prove nothing.
  const size_t asked = server_->Requests().size();
  EXPECT_GT(asked, 0u);
  for (const auto& c : cases) EXPECT_EQ(data->IsValidJobName(PMString(c.name)) != 0, c.free) << c.name;
  EXPECT_EQ(server_->Requests().size(), asked) << "no request after the first keystroke";
  // A top-level job with no jobs panel open has nobody to clash with.
  InterfacePtr<Data> top = NewData(Data::kNewJobFunction);
  EXPECT_TRUE(top->IsValidJobName(PMString("Ferry")));
}

// A job in a folder checked in or edited through the dialog keeps its own
// name, which its parent lists among its children; a sibling's name is
// still taken, and a new child job may not take the name either.
TEST_F(JobDetailsDlgDataTest, AChildJobCheckedInOrEditedKeepsItsOwnNameButNotASiblings) {
  // The last two rows mark the limits of the exception. It covers the job's own name only, and it
  // applies to edit and check-in but not to a new child job, even when the record already carries
  // that name.
  const struct {
    Data::FunctionType type;
    const char* ownName;
    const char* name;
    bool free;
  } cases[] = {
      {Data::kCheckInJobFunction, "Ferry", "Ferry", true},
      {Data::kEditJobFunction, "Ferry", "Ferry", true},
      {Data::kCheckInJobFunction, "Ferry", "Quay at dusk", false},
      {Data::kNewChildJobFunction, "Ferry", "Ferry", false},
  };
  for (const auto& c : cases) {
    InterfacePtr<Data> data = NewData(c.type);
    // The job's ID is 901 in every row, whichever name it has, so what counts as its own name is
    // the name in this record and not the name stored under that ID.
    data->SetJobTO(JobOf("901", c.ownName, "P-A", "Alpha"));
    data->SetParentJobID(PMString("900"));
    EXPECT_EQ(data->IsValidJobName(PMString(c.name)) != 0, c.free) << c.type << " " << c.name;
  }
}

// A top-level job's name against the root jobs of the open jobs panels: the
// first panel lists "Job 501" once, the second lists "Job 502" twice.
TEST_F(JobDetailsDlgDataTest, ATopLevelNameIsFreeUnlessARootJobOfAPanelHasItButAnEditedJobKeepsItsOwn) {
  // The panels have to exist before their controllers can be looked up by widget ID and given
  // jobs.
  CJobsPanelUtils::CreateFilterPanels();
  const struct {
    WidgetID panel;
    std::vector<const char*> ids;
  } lists[] = {{kQZUIFilterPanel1WidgetID, {"501"}}, {0x1B551C, {"502", "502b"}}};
  for (const auto& list : lists) {
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(list.panel));
    ASSERT_TRUE(controller);
    InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
    std::string xml;
    for (const char* id : list.ids) xml += qztest::JobXml(id, "", "S-draft");
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(
        PMString("<ServerResponse><success>true</success><resultList>" + xml + "</resultList></ServerResponse>"));
    // The parsed array is const, so a copy is made in which the second job can be renamed.
    K2Vector<CQZJobTO> named(jobs);
    // The second job of the second panel has the first's name.
    if (named.size() > 1) named[1].SetJobName(named[0].GetJobName());
    qztest::HoldJobs(model.get(), named);
  }
  // Root names are compared with regard to case, unlike sibling names: "job 501" is free beside
  // "Job 501". An edited job's own name is forgiven for one occurrence only. "Job 501" occurs
  // once, which is the job itself, so it is free; "Job 502" occurs twice, so another job has it
  // and it is taken.
  const struct {
    Data::FunctionType type;
    const char* ownName;
    const char* name;
    bool free;
  } cases[] = {
      {Data::kNewJobFunction, "", "Job 501", false},       {Data::kNewJobFunction, "", "job 501", true},
      {Data::kNewJobFunction, "", "Job 777", true},        {Data::kCreateJobFailedFunction, "", "Job 502", false},
      {Data::kEditJobFunction, "Job 501", "Job 501", true}, {Data::kEditJobFunction, "Job 502", "Job 502", false},
      {Data::kCheckInJobFunction, "Job 9", "Job 501", false},
  };
  for (const auto& c : cases) {
    InterfacePtr<Data> data = NewData(c.type);
    data->SetJobTO(JobOf("1", c.ownName, "P-A", "Alpha"));
    EXPECT_EQ(data->IsValidJobName(PMString(c.name)) != 0, c.free) << c.type << " " << c.name;
  }
  // A panel's list that changes while the dialog is open is read afresh.
  InterfacePtr<Data> data = NewData(Data::kNewJobFunction);
  // The answer is first taken while no panel holds the name, then asked of the same data object
  // after a further panel has received job 601. Keeping the root names after the first question,
  // as is done for siblings, would make the second answer wrong.
  EXPECT_TRUE(data->IsValidJobName(PMString("Job 601")));
  InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(0x1B551D));
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  qztest::HoldJobs(model.get(), utils_->BuildJobTOArray(PMString(
                                    "<ServerResponse><success>true</success><resultList>" +
                                    qztest::JobXml("601", "", "S-draft") + "</resultList></ServerResponse>")));
  EXPECT_FALSE(data->IsValidJobName(PMString("Job 601")));
}

TEST_F(JobDetailsDlgDataTest, ANewJobTakesEachNoteTextOnceHoweverOftenItIsConfirmed) {
  // Two things are tracked: kept is the text of the last call, empty if that was blank, and
  // jobNotes is how many notes the job itself has gathered. New jobs gather one note per different
  // text, so "first" and "second" give 2. Edit and check-in types leave the job's list at 0 and
  // hold the text only as the note. Blank text adds nothing but doesn't take back a note already
  // gathered.
  const struct {
    Data::FunctionType type;
    std::vector<const char*> notes;  // SetNote calls, in order
    const char* kept;
    size_t jobNotes;
  } cases[] = {
      // OK pressed three times after refusals: one note.
      {Data::kNewJobFunction, {"Call the desk", "Call the desk", "Call the desk"}, "Call the desk", 1},
      {Data::kNewChildJobFunction, {"first", "second"}, "second", 2},
      // A box emptied after a refusal sends no note text of its own.
      {Data::kNewJobFunction, {"first", " \t\r\n"}, "", 1},
      {Data::kCheckInFailedFunction, {"restored", ""}, "", 0},
      {Data::kEditJobFunction, {"edit note", "edit note"}, "edit note", 0},
      {Data::kCheckInJobFunction, {"check-in note"}, "check-in note", 0},
  };
  for (const auto& c : cases) {
    InterfacePtr<Data> data = NewData(c.type);
    for (const char* note : c.notes) data->SetNote(PMString(note));
    EXPECT_EQ(U8(data->GetNote()), c.kept) << c.kept;
    EXPECT_EQ(data->GetJobTO().GetNoteTOList().size(), c.jobNotes) << c.kept;
  }
}

TEST_F(JobDetailsDlgDataTest, ARefusedAttemptIsRestoredAndAnAttemptWithoutAJobKeepsTheRecord) {
  InterfacePtr<Data> data = NewData(Data::kCreateChildJobFailedFunction);
  // Fills the record with values that differ from those of the later attempt, so it can be told
  // apart whether a field was kept or replaced.
  data->SetJobTO(JobOf("777", "Kept", "P-A", "Alpha"));
  data->SetJobID(PMString("777"));
  data->SetSelectedProfile(PMString("Alpha"));
  CUnmanagedLinkInfo link;
  link.SetLinkName(PMString("a.jpg"));
  K2Vector<CUnmanagedLinkInfo> links;
  links.push_back(link);

  // This attempt has a parent ID but no job, so it gives nothing to restore the job from. The job
  // and its ID must survive it, and the add-now choice falls back to asking later.
  CQZMCreateOrUpdateJobData empty;
  empty.SetParentJobID(PMString("900"));
  data->ResetJobDetails(empty);
  EXPECT_EQ(U8(data->GetJobTO().GetJobName()), "Kept") << "no job in the attempt: the record stays";
  EXPECT_EQ(U8(data->GetJobID()), "777");
  EXPECT_EQ(data->GetAddNowStatus(), Data::kAddNowStatusAskLater) << "never left at none";

  CQZMCreateOrUpdateJobData attempt;
  // The job in the attempt has no ID, as it was not created. Restoring it must therefore clear the
  // 777 left from before.
  attempt.AddJobTO(JobOf("", "Retried", "P-E", "Echo"));
  attempt.SetParentJobID(PMString("900"));
  attempt.SetNotifyAssignee(kTrue);
  attempt.SetNote(PMString("was refused"));
  attempt.SetCheckOutJob(kTrue);
  attempt.SetWorkFile(PMString("/tmp/story.txt"));
  attempt.SetAllUnManagedLinks(links);
  // A set flag comes back as "add now", whereas the attempt above, which didn't set it, came back
  // as "ask later".
  attempt.SetAddNowStatusFlag(kTrue);
  data->ResetJobDetails(attempt);
  EXPECT_EQ(U8(data->GetJobTO().GetJobName()), "Retried");
  EXPECT_EQ(U8(data->GetJobID()), "");
  EXPECT_EQ(U8(data->GetParentJobID()), "900");
  EXPECT_TRUE(data->CanNotifyAssignee());
  EXPECT_TRUE(data->CanCheckOutJob());
  EXPECT_EQ(U8(data->GetNote()), "was refused");
  EXPECT_EQ(U8(data->GetWorkingFile()), "/tmp/story.txt");
  EXPECT_EQ(data->GetUnManagedLinks().size(), 1u);
  EXPECT_EQ(data->GetAddNowStatus(), Data::kAddNowStatusAddNow);
  EXPECT_EQ(data->GetFunctionType(), Data::kCreateChildJobFailedFunction) << "the opener's type stays";
  // The profile selected before the restore is dropped too, so the ID has to be chosen again once
  // the profiles are loaded.
  EXPECT_EQ(U8(data->GetSelectedProfileID()), "") << "the profiles are the panels' to reload";
  // Confirming the restored note again adds no second copy of it.
  data->SetNote(PMString("was refused"));
  // The restored text counts as already taken, so the same text confirmed again is no new note and
  // the job's list stays empty.
  EXPECT_EQ(data->GetJobTO().GetNoteTOList().size(), 0u);
}

}  // namespace job_details_dlg_data_test
