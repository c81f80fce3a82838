// Questions about the whole job tree (paths, names in use, child profiles):
// answered from a visible All Jobs panel when there is one, else from a tree
// fetched for the one question. The stand-in server's request log counts the
// fetches over loopback HTTP.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "JobRoutes.h"
#include "ModelTestSupport.h"
#include "StandInServer.h"
#include "TestUIFacade.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace whole_tree_questions_test {

namespace {

constexpr ClassID kTreePanelBoss{0x7F5071};

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "WholeTreeQuestionsTest",
      {{kTreePanelBoss,
        "kTreePanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

class WholeTreeQuestionsTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  WholeTreeQuestionsTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    LogInToNewServer();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    server_.reset();
  }

  // A jobs panel with its own model under `filterID`, known to the UI.
  IQZJobsModel* AddPanel(int32 widgetID, const char* filterID, bool visible) {
    if (visible) qztest::TestUI().visiblePanelIDs.push_back(widgetID);
    return qztest::OpenJobsPanel(kTreePanelBoss, widgetID, filterID);
  }

  int TreeFetches() const {
    int count = 0;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kJobViewRootPath) ++count;
    return count;
  }

};

struct Question {
  const char* what;
  std::function<bool16(IQZUtils&)> ask;
  bool16 expected;
};

// Answers the server's tree gives (roots "Web Desk" and "Magazine 2027").
const Question kTreeQuestions[] = {
    {"a nested path", [](IQZUtils& u) { return u.IsValidJobPath("/Magazine 2027/Summer Issue"); }, kTrue},
    {"a path without a leading slash", [](IQZUtils& u) { return u.IsValidJobPath("Web Desk"); }, kTrue},
    {"a path that stops matching", [](IQZUtils& u) { return u.IsValidJobPath("/Magazine 2027/Nowhere"); }, kFalse},
    {"a root name", [](IQZUtils& u) { return u.IsJobNameInUse("Magazine 2027"); }, kTrue},
    {"a name used only below the top", [](IQZUtils& u) { return u.IsJobNameInUse("Summer Issue"); }, kFalse},
    {"an unused name", [](IQZUtils& u) { return u.IsJobNameInUse("Nobody's Job"); }, kFalse},
};

TEST_F(WholeTreeQuestionsTest, WithoutAVisibleAllJobsPanelEachQuestionFetchesTheTreeOnce) {
  AddPanel(31, "AllJobsFilterID", false);  // hidden: it does not count
  AddPanel(32, "MyJobsFilterID", true);    // visible, but not all jobs
  int fetches = 0;
  for (const Question& question : kTreeQuestions) {
    EXPECT_EQ(question.ask(*utils_), question.expected) << question.what;
    ++fetches;
    EXPECT_EQ(TreeFetches(), fetches) << question.what << ": one fetch, nothing kept from the last one";
  }
}

TEST_F(WholeTreeQuestionsTest, AVisibleAllJobsPanelAnswersWithoutAFetch) {
  IQZJobsModel* allJobs = AddPanel(41, "AllJobsFilterID", true);
  allJobs->ListJobs(1, kFalse);
  ASSERT_EQ(TreeFetches(), 1);
  for (const Question& question : kTreeQuestions) EXPECT_EQ(question.ask(*utils_), question.expected) << question.what;
  EXPECT_EQ(TreeFetches(), 1);

  // The panel's own list is what is asked, not the server's.
  allJobs->Create("<ServerResponse><success>true</success><resultList><modelObjectTO><name>Local Only</name>"
                  "<uniqueIdentifier>L1</uniqueIdentifier></modelObjectTO></resultList></ServerResponse>");
  EXPECT_TRUE(utils_->IsJobNameInUse("Local Only"));
  EXPECT_FALSE(utils_->IsJobNameInUse("Magazine 2027"));
  EXPECT_EQ(TreeFetches(), 1);
}

TEST_F(WholeTreeQuestionsTest, TheRootAndProfilesThatMeanNoneAnswerTrueWithoutAnyRequest) {
  for (const char* path : {"", "/"}) {
    EXPECT_TRUE(utils_->IsValidJobPath(path)) << path;
    EXPECT_TRUE(utils_->DoesChildProfileExistInPath(path, "Article")) << path;
    EXPECT_TRUE(utils_->CanParentHaveNewChildren(path, "P-ART")) << path;
    EXPECT_TRUE(utils_->CanParentHaveChildProfile(path, "Article")) << path;
  }
  for (const char* profile : {"", "NULL", "None", "nOnE"})
    EXPECT_TRUE(utils_->CanParentHaveChildProfile("/Magazine 2027/No Such Issue", profile)) << profile;
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(WholeTreeQuestionsTest, ChildProfileQuestionsOfAJobNobodyHasAreFalseAfterOneFetch) {
  EXPECT_FALSE(utils_->DoesChildProfileExistInPath("/Magazine 2027/No Such Issue", "Article"));
  EXPECT_FALSE(utils_->CanParentHaveNewChildren("/Magazine 2027/No Such Issue", "P-ART"));
  EXPECT_FALSE(utils_->CanParentHaveChildProfile("/Magazine 2027/No Such Issue", "Article"));
  EXPECT_EQ(TreeFetches(), 3);
}

}  // namespace

namespace {

// A panel's own model when it has one; the workspace's for any other ID.
TEST_F(WholeTreeQuestionsTest, APanelsModelIsItsOwnAndAnUnknownWidgetGetsTheWorkspaces) {
  IQZJobsModel* panelModel = AddPanel(51, "MyJobsFilterID", true);
  InterfacePtr<IQZJobsModel> found(utils_->GetJobsModel(51));
  EXPECT_EQ(found.get(), panelModel);
  InterfacePtr<IQZJobsModel> workspaceModel(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  for (int32 widgetID : {-1, 52}) {
    InterfacePtr<IQZJobsModel> fallback(utils_->GetJobsModel(widgetID));
    EXPECT_EQ(fallback.get(), workspaceModel.get()) << widgetID;
  }
}

// The workspace model parses the reply; no list of any model changes.
TEST_F(WholeTreeQuestionsTest, AReplysJobsComeBackInOrderWithoutTouchingTheWorkspaceList) {
  const PMString reply(
      "<ServerResponse><success>true</success><resultList>"
      "<modelObjectTO><name>First</name><uniqueIdentifier>B1</uniqueIdentifier></modelObjectTO>"
      "<modelObjectTO><name>Second</name><uniqueIdentifier>B2</uniqueIdentifier></modelObjectTO>"
      "</resultList></ServerResponse>");
  for (const K2Vector<CQZJobTO>& jobs : {utils_->BuildJobTOArray(reply), utils_->GetJobTOArray(reply)}) {
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].GetJobID().GetUTF8String(), "B1");
    EXPECT_EQ(jobs[1].GetJobName().GetUTF8String(), "Second");
  }
  InterfacePtr<IQZJobsModel> workspaceModel(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  EXPECT_EQ(workspaceModel->GetJobIndex("B1"), -1);
}

}  // namespace

namespace {

CQZDNATO Profile(const char* id, const char* name, std::vector<const char*> children) {
  CQZDNATO profile;
  profile.SetDNA_ID(id);
  profile.SetDNA_name(name);
  K2Vector<CQZReferenceTO> references;
  for (const char* child : children) {
    CQZReferenceTO reference;
    reference.SetReferenceID(child);
    references.push_back(reference);
  }
  CQZChildDNARefTOs childRefs;
  childRefs.SetReferenceTOs(references);
  profile.SetChildDNARefTOs(childRefs);
  return profile;
}

// "Magazine 2027" is a folder, whose profile lists articles as its only
// children; the rules are those of the job the path names.
TEST_F(WholeTreeQuestionsTest, ChildProfileRulesAreThoseOfTheJobAtThePath) {
  InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
  ASSERT_TRUE(configuration);
  configuration->SetDNAList(K2Vector<CQZDNATO>{Profile("P-FOLD", "Folder", {"P-ART"}),
                                               Profile("P-ART", "Article", {}), Profile("P-IMG", "Image", {})});
  const Question questions[] = {
      {"article by name", [](IQZUtils& u) { return u.CanParentHaveChildProfile("/Magazine 2027", "Article"); }, kTrue},
      {"image by name", [](IQZUtils& u) { return u.CanParentHaveChildProfile("/Magazine 2027", "Image"); }, kFalse},
      {"article listed", [](IQZUtils& u) { return u.DoesChildProfileExistInPath("/Magazine 2027", "P-ART"); }, kTrue},
      {"image not listed", [](IQZUtils& u) { return u.DoesChildProfileExistInPath("/Magazine 2027", "P-IMG"); }, kFalse},
      {"new article", [](IQZUtils& u) { return u.CanParentHaveNewChildren("/Magazine 2027", "P-ART"); }, kTrue},
      {"new image", [](IQZUtils& u) { return u.CanParentHaveNewChildren("/Magazine 2027", "P-IMG"); }, kFalse},
  };
  for (const Question& question : questions) EXPECT_EQ(question.ask(*utils_), question.expected) << question.what;
  EXPECT_EQ(TreeFetches(), 6);
}

}  // namespace

}  // namespace whole_tree_questions_test
