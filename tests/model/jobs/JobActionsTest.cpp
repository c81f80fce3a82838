// Job actions started by name and path: the record a new job is created from
// (its profile and first workflow status read from the configuration), and
// what reaches the workspace jobs model when the document of a job is not open.
#include <gtest/gtest.h>

#include <string>

#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"
#include "QuzaraException.h"
#include "QZJobActions.h"
#include "TestSupport.h"

namespace {

const char* const kConfiguration = R"(<ServerResponse><success>true</success>
<dnaList>
  <DNATO><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier>
    <workflowRefTO><name>Desk</name><uniqueIdentifier>WF-DESK</uniqueIdentifier></workflowRefTO></DNATO>
  <DNATO><name>Plain</name><uniqueIdentifier>P-PLAIN</uniqueIdentifier></DNATO>
  <DNATO><name>Story</name><uniqueIdentifier>P-STORY-2</uniqueIdentifier></DNATO>
</dnaList>
<wfList>
  <WorkflowTO><name>Desk</name><uniqueIdentifier>WF-DESK</uniqueIdentifier><workflowStatusTOList>
    <WorkflowStatusTO><name>Assigned</name><uniqueIdentifier>WS-A</uniqueIdentifier></WorkflowStatusTO>
    <WorkflowStatusTO><name>Written</name><uniqueIdentifier>WS-B</uniqueIdentifier></WorkflowStatusTO>
    <WorkflowStatusTO><name>Checked</name><uniqueIdentifier>WS-C</uniqueIdentifier></WorkflowStatusTO>
  </workflowStatusTOList></WorkflowTO>
</wfList>
</ServerResponse>)";

using qztest::U8;

class JobActionsTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
    ASSERT_TRUE(configuration);
    configuration->ParseConfigurationData(kConfiguration);
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(JobActionsTest, ANewJobTakesTheFirstProfileOfItsNameAndTheFirstStatusOfItsWorkflow) {
  struct Case {
    const char* profile;
    const char* profileID;
    const char* statusName;
    const char* statusID;
  };
  const Case cases[] = {
      {"Story", "P-STORY", "Assigned", "WS-A"},  // the first of two profiles named so
      {"Plain", "P-PLAIN", "", ""},              // a profile without workflow: no status
      {"Nobody's", "", "", ""},                  // no such profile: neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    const CQZMCreateOrUpdateJobData data =
        QZJobActions::NewJobData("Lead story", c.profile, IDFile(std::string("/tmp/lead.icml")), "P-9", "/Issue 9");
    const K2Vector<CQZJobTO> jobs = data.GetJobTOs();
    ASSERT_EQ(jobs.size(), 1u);
    CQZJobTO job = jobs[0];
    EXPECT_EQ(U8(job.GetJobName()), "Lead story");
    EXPECT_EQ(U8(job.GetDnaRefTo()->GetDnaRefID()), c.profileID);
    EXPECT_EQ(U8(job.GetDnaRefTo()->GetDnaRefName()), *c.profileID ? c.profile : "");
    EXPECT_EQ(U8(job.GetWorkflowStatusRef()->GetName()), c.statusName);
    EXPECT_EQ(U8(job.GetWorkflowStatusRef()->GetID()), c.statusID);
    EXPECT_EQ(U8(data.GetWorkFile()), "/tmp/lead.icml");
    EXPECT_EQ(U8(data.GetParentJobID()), "P-9");
    EXPECT_EQ(U8(data.GetParentJobPath()), "/Issue 9");
  }
}

// A job with a file needs its create process, which this host lacks, and
// the model does no exports yet: each answer is its neutral one, never a
// success.
TEST_F(JobActionsTest, ActionsTheModelCannotDoYetAnswerFailure) {
  // The create process exists now: the creation goes as far as its first
  // request, which the transport cannot send without a server.
  EXPECT_THROW(utils_->CreateJob("Lead", "Story", IDFile(std::string("/tmp/lead.icml")), "P-9", "/Issue 9"),
               QuzaraException);
  EXPECT_EQ(utils_->ExportToICML("J-1"), kFailure);
  EXPECT_EQ(utils_->GetOpenDocRef("J-1"), kInvalidUIDRef);
  const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  int created = 0;
  for (const std::string& line : lines) created += line.find("CreateJob : Lead") != std::string::npos;
  EXPECT_EQ(created, 1) << "the job name is logged";
}

TEST_F(JobActionsTest, UpdateDesignDoesNothingForAJobWithoutAnOpenDocument) {
  utils_->SetUpdateDesignFlag("J-1", 1);
  utils_->UpdateDesign("J-1");
  EXPECT_FALSE(utils_->IsUpdateDesignFlagSet("J-1"));
  const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  for (const std::string& line : lines) EXPECT_EQ(line.find("UpdateDesign"), std::string::npos) << line;
}

}  // namespace
