// A jobs panel's selection read back as job IDs or node paths, with and
// without children, and rows selected by job ID or node path; over a real
// panel (its own jobs model, jobs controller and tree) on a stand-in server.
#include <gtest/gtest.h>

#include "CJobsPanelUtils.h"
#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "JobRoutes.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_selection_test {

namespace {

K2Vector<PMString> Texts(std::initializer_list<const char*> items) {
  K2Vector<PMString> texts;
  for (const char* item : items) texts.push_back(PMString(item));
  return texts;
}

// A child of 101 as the server lists it, with its path.
std::string Child(const std::string& id) {
  std::string xml = qztest::JobXml(id, "", "S-draft");
  xml.insert(xml.rfind("</modelObjectTO>"),
             "<details><jobPath><ReferenceTO><name>Job 101</name><uniqueIdentifier>101</uniqueIdentifier>"
             "</ReferenceTO></jobPath></details>");
  return xml;
}

// The panel lists 101 (with children 201 and 202 on the server) and 102.
class JobSelectionTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer([](qzserver::StandInServer& server) {
      server.AddGet(qzserver::kJobChildrenPath, [](const qzserver::Request&, qzserver::Response& response) {
        qzserver::Envelope envelope;
        envelope.resultList = Child("201") + Child("202");
        response.SetEnvelope(envelope);
      });
    });
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, 301));
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(controller_ && model);
    std::string parent = qztest::JobXml("101", "", "S-draft");
    parent.insert(parent.rfind("</modelObjectTO>"), "<details><hasSubJobs>true</hasSubJobs></details>");
    model->Create(PMString("<ServerResponse><success>true</success><resultList>" + parent +
                           qztest::JobXml("102", "", "S-draft") + "</resultList></ServerResponse>"));
    model->GetJobCount(PMString("101"), kTrue);  // the row of 101 was opened
  }
  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
};

TEST_F(JobSelectionTest, SelectionAsIDsAndPathsWithAndWithoutChildren) {
  controller_->SelectJobsByNodeIDs(Texts({"101", "202@101"}), 0);
  struct Case {
    int16 withChildren, bareIDs;
    K2Vector<PMString> expected;
  } const cases[] = {
      {0, 0, Texts({"101", "202@101"})},
      {0, 1, Texts({"101", "202"})},
      {1, 1, Texts({"101", "201", "202", "202"})},  // a selected child comes twice
      {1, 0, Texts({"101", "201", "202", "202@101"})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(controller_->GetSelectedJobs(c.withChildren, c.bareIDs), c.expected) << c.withChildren << c.bareIDs;
  EXPECT_TRUE(controller_->IsJobSelected(PMString("202@101")));
  EXPECT_FALSE(controller_->IsJobSelected(PMString("202"))) << "a node path, not a job ID";
  EXPECT_TRUE(controller_->AnyJobSelected());
  EXPECT_EQ(controller_->GetSelectedJobNames(), Texts({"Job 101", "Job 202"}));
}

TEST_F(JobSelectionTest, SelectJobsReplacesTheSelection) {
  controller_->SelectJobsByNodeIDs(Texts({"101"}), 0);
  controller_->SelectJobs(Texts({"102", "201"}), 0);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 0), Texts({"102", "201@101"}));
  controller_->SelectJob(PMString("101"), 0, 0);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"102", "201", "101"}));
  controller_->SelectJob(PMString("101"), 0, 1);
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1), Texts({"101"}));
  controller_->SelectJobs(K2Vector<PMString>(), 0);
  EXPECT_TRUE(controller_->GetSelectedJobs(0, 1).empty());
  EXPECT_FALSE(controller_->AnyJobSelected());
}

TEST_F(JobSelectionTest, LoggedOutTheSelectionIsEmptyButNamesRemain) {
  controller_->SelectJobsByNodeIDs(Texts({"102"}), 0);
  ASSERT_TRUE(utils_->Logout());
  EXPECT_TRUE(controller_->GetSelectedJobs(0, 1).empty());
  EXPECT_FALSE(controller_->AnyJobSelected());
  EXPECT_EQ(controller_->GetSelectedJobNames(), Texts({"Job 102"}));
}

TEST_F(JobSelectionTest, NodePathOfAJobFollowsItsParents) {
  EXPECT_EQ(CJobsPanelUtils::MakeJobID(PMString("101"), panel_), PMString("101"));
  EXPECT_EQ(CJobsPanelUtils::MakeJobID(PMString("202"), panel_), PMString("202@101"));
}

}  // namespace

}  // namespace job_selection_test
