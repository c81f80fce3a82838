// The jobs model's collection of newly assigned jobs: the jobs assigned after
// the last result time, each job once however often it stands in the list or
// the collection runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace new_assignments_test {

namespace {

struct Job {
  std::string id;
  std::string assigneeLastModified;
};

struct AssignmentCase {
  const char* name;
  std::vector<Job> roots;
  int64 lastResultTime;
  int calls;
  std::vector<std::string> expected;
};

std::string AssignedJobXml(const Job& job) {
  std::string xml = qztest::JobXml(job.id, "", "OPEN");
  const std::string end = "</modelObjectTO>";
  xml.insert(xml.size() - end.size(), "<assigneeLastModified>" + job.assigneeLastModified + "</assigneeLastModified>");
  return xml;
}

class NewAssignmentsTest : public qztest::SessionTest {
 protected:
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(NewAssignmentsTest, EachNewlyAssignedJobIsListedOnce) {
  const std::vector<AssignmentCase> cases = {
      {"only the jobs assigned after the time", {{"A", "5000"}, {"B", "1000"}}, 2000, 1, {"A"}},
      {"a root copy of a listed job adds nothing", {{"A", "5000"}, {"A~0", "5000"}}, 2000, 1, {"A"}},
      {"a second run adds nothing already listed", {{"A", "5000"}, {"B", "6000"}}, 2000, 2, {"A", "B"}},
      {"no time collects nothing", {{"A", "5000"}}, 0, 1, {}},
  };
  ASSERT_TRUE(utils_);
  for (const AssignmentCase& c : cases) {
    InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
    ASSERT_TRUE(model);
    std::string xml = "<ServerResponse><success>true</success><resultList>";
    for (const Job& job : c.roots) xml += AssignedJobXml(job);
    model->Create(PMString(xml + "</resultList></ServerResponse>"));
    utils_->SetNewAssignmentsDialogOpen(kFalse);
    for (int i = 0; i < c.calls; ++i) model->NotifyNewJobAssignments(c.lastResultTime);
    std::vector<std::string> listed;
    for (const CQZJobTO& job : model->GetNewJobAssignments()) listed.push_back(qztest::U8(job.GetTrueJobID()));
    EXPECT_EQ(listed, c.expected) << c.name;
    EXPECT_EQ(utils_->IsNewAssignmentsDialogOpen() ? 1 : 0, c.expected.empty() ? 0 : 1) << c.name;
  }
}

}  // namespace

}  // namespace new_assignments_test
