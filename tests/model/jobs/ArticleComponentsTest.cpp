// Articles and their components around a check-in, and the script's check-in
// of a job by name: an article A (300) with the InCopy stories S1 (310) and
// S2 (311) and the image I (312); a second article B (400) with the story T
// (410); and a job X (500) that belongs to no article.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CQZDNATO.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZServerResponseData.h"
#include "JobStateTestSupport.h"
#include "QZArticleComponents.h"
#include "TestUIFacade.h"

namespace {

using qztest::U8;

// One step of a job's path. It only borrows its two pointers, so the strings must outlive it;
// Build passes literals.
struct Ancestor {
  const char* id;
  const char* name;
};

// Builds the XML of one job by plain joining, with nothing escaped. `details` and `children` must
// therefore be finished XML fragments, such as those from File, HeldBy or a nested Job call. The
// profile serves as both name and identifier of the dnaRefTO, and has to match an ID that SetUp
// puts in the DNA list.
std::string Job(const char* id, const char* name, const char* profile, std::vector<Ancestor> path,
                const std::string& details = "", const std::string& children = "") {
  std::string xml = std::string("<modelObjectTO><name>") + name + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier>";
  if (!children.empty()) xml += "<children>" + children + "</children>";
  xml += std::string("<details>") + details + "<dnaRefTO><name>" + profile + "</name><uniqueIdentifier>" + profile +
         "</uniqueIdentifier></dnaRefTO><jobPath>";
  // An empty path still leaves an empty jobPath element, as for both articles and job X.
  for (const Ancestor& a : path)
    xml += std::string("<ReferenceTO><name>") + a.name + "</name><uniqueIdentifier>" + a.id +
           "</uniqueIdentifier></ReferenceTO>";
  return xml + "</jobPath></details></modelObjectTO>";
}

// Only the file name varies. The revision and file identifiers are the same for each job, so tests
// cannot tell files apart by them.
std::string File(const char* name) {
  return std::string("<revisionFiles><name>R</name><uniqueIdentifier>RF</uniqueIdentifier><fileInfos><FileInfoTO>"
                     "<name>") +
         name + "</name><uniqueIdentifier>F</uniqueIdentifier><size>10</size></FileInfoTO></fileInfos></revisionFiles>";
}

// The check-out fragment for a job's details: HeldBy("1") names the holder "User 1" with
// identifier 1. A job nobody holds has no such element at all.
std::string HeldBy(const char* userID) {
  return std::string("<checkOutBy><name>User ") + userID + "</name><uniqueIdentifier>" + userID +
         "</uniqueIdentifier></checkOutBy>";
}

CQZDNATO Profile(const char* id, int32 primary) {
  CQZDNATO profile;
  profile.SetDNA_ID(id);
  profile.SetPrimaryType(primary);
  profile.SetSubType(-1);
  return profile;
}

// Joins the job IDs with commas, keeping order and duplicates, so "300,300" shows an article
// returned twice and an empty list gives "".
std::string IDs(const K2Vector<CQZJobTO>& jobs) {
  std::string out;
  for (const CQZJobTO& job : jobs) out += (out.empty() ? "" : ",") + U8(job.GetJobID());
  return out;
}

// The plug-in base comes first, so it is constructed before JobStateTest and destroyed after it.
class ArticleComponentsTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    // The image 312 also uses the "story" profile, so the profile alone cannot set it apart from
    // S1 and S2; its file is i.jpg where theirs are .icml.
    configuration->SetDNAList(K2Vector<CQZDNATO>{Profile("article", 3), Profile("story", 1)});
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    // The queue is reached through utils_, not the model, so it is emptied on both sides of a test
    // to keep entries from leaking into the next.
    utils_->ClearArticleCheckInQueue();
  }
  void TearDown() override { utils_->ClearArticleCheckInQueue(); }

  // The tree, S1, S2 and article A held by the given users ("" for nobody).
  void Build(const char* s1Holder, const char* s2Holder, const char* articleHolder = "1") {
    // Builds the whole tree anew, so a test can call it again to change holders. The image is held
    // by user 1 every time, while article B, its story T and job X are held by nobody.
    const Ancestor a{"300", "Article A"}, b{"400", "Article B"};
    // Looks at the first character only: "" yields no fragment, and a null holder must not be
    // passed.
    auto held = [](const char* holder) { return *holder ? HeldBy(holder) : std::string(); };
    model_->Create(PMString(
        "<ServerResponse><success>true</success><resultList>" +
        Job("300", "Article A", "article", {}, "<hasSubJobs>true</hasSubJobs>" + held(articleHolder),
            Job("310", "S1", "story", {a}, File("s1.icml") + held(s1Holder)) +
                Job("311", "S2", "story", {a}, File("s2.icml") + held(s2Holder)) +
                Job("312", "I", "story", {a}, File("i.jpg") + HeldBy("1"))) +
        Job("400", "Article B", "article", {}, "<hasSubJobs>true</hasSubJobs>",
            Job("410", "T", "story", {b}, File("t.icml"))) +
        Job("500", "X", "story", {}, File("x.txt")) + "</resultList></ServerResponse>"));
  }

  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(ArticleComponentsTest, ArticlesOfComponentsLookPastJobsThatAreNoComponents) {
  Build("1", "1");
  const struct {
    K2Vector<PMString> ids;
    // The expected article IDs, in the order of the components given.
    const char* articles;
  } cases[] = {
      {qztest::IDList({"310", "410"}), "300,400"},
      {qztest::IDList({"500", "310"}), "300"},           // the first ID no component: the later one still counts
      {qztest::IDList({"310", "312", "410"}), "300,400"},  // an image component between stories
      {qztest::IDList({"310", "311"}), "300,300"},       // once per component
      {qztest::IDList({"500", "312", "999"}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IDs(QZArticleComponents::ArticlesOfComponents(*model_, c.ids)), c.articles);
}

TEST_F(ArticleComponentsTest, CheckedOutComponentsListOnlyHeldStories) {
  Build("1", "2");
  EXPECT_EQ(qztest::ToStrings(QZArticleComponents::CheckedOutComponents(*model_, "300", kFalse, kFalse)),
            (std::vector<std::string>{"310", "311"}))
      << "the image is no story; both stories are held by somebody";
  // The image is still held by user 1 here, so the empty result also shows that a held image does
  // not count.
  Build("", "");
  EXPECT_TRUE(QZArticleComponents::CheckedOutComponents(*model_, "300", kFalse, kFalse).empty());

  // The article's holder (2) also holds S2, which the user cannot check in.
  Build("1", "2", "2");
  // The first flag drops S2, held by user 2. With the second flag set as well, S2 returns, because
  // its holder is also the article's.
  EXPECT_EQ(qztest::ToStrings(QZArticleComponents::CheckedOutComponents(*model_, "300", kTrue, kFalse)),
            (std::vector<std::string>{"310"}));
  EXPECT_EQ(qztest::ToStrings(QZArticleComponents::CheckedOutComponents(*model_, "300", kTrue, kTrue)),
            (std::vector<std::string>{"310", "311"}));
}

// The article is queued once its last checked-out story went in.
TEST_F(ArticleComponentsTest, ArticleIsQueuedOnlyWhenNoOtherStoryIsStillOut) {
  // The rebuilt tree stands for the model after S1's check-in, with article A held by user 1 by
  // default.
  Build("", "1");  // S1 was just checked in; S2 is still out
  model_->AddToArticleCheckInData("310");
  EXPECT_TRUE(utils_->GetArticleCheckInQueue().empty());

  Build("", "");  // S2 went in too
  model_->AddToArticleCheckInData("311");
  EXPECT_EQ(qztest::ToStrings(utils_->GetArticleCheckInQueue()), (std::vector<std::string>{"300"}));

  // Without this, 300 from the step before would still be queued and the next check for an empty
  // queue would fail.
  utils_->ClearArticleCheckInQueue();
  // Both stories are free, as in the step that queued 300; only the article's holder differs, so
  // that alone keeps the queue empty.
  Build("", "", "2");  // the article is somebody else's
  model_->AddToArticleCheckInData("311");
  EXPECT_TRUE(utils_->GetArticleCheckInQueue().empty()) << "an article the user cannot check in is not queued";

  utils_->ClearArticleCheckInQueue();
  model_->AddToArticleCheckInData("500");
  model_->AddToArticleCheckInData("312");
  EXPECT_TRUE(utils_->GetArticleCheckInQueue().empty()) << "no article story";
}

TEST_F(ArticleComponentsTest, ScriptCheckInOfAnUnknownJobFailsWithTheScriptsNotFoundCode) {
  Build("1", "1");
  InterfacePtr<IQZServerResponseData> error(
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA));
  ASSERT_TRUE(error);
  // Zeroed first, so that the 1001 read below can only have been set by the call. The call itself
  // reports failure just by returning 0.
  error->SetErrorCode(0);
  EXPECT_EQ(model_->CheckInJobForScriptCall("777", "New name", "", "", 0, 0, IDFile(), "", "note"), 0);
  EXPECT_EQ(error->GetErrorCode(), 1001);
}

TEST_F(ArticleComponentsTest, ScriptCheckInKeepsTheNewNameInTheModelWhateverTheCheckInDoes) {
  Build("1", "1");
  // The result is deliberately not checked: the new name must be in the model whether or not the
  // check-in succeeds.
  model_->CheckInJobForScriptCall("310", "Renamed story", "", "", 0, 0, IDFile(), "", "");
  EXPECT_EQ(U8(model_->GetJobName("310")), "Renamed story");
}

}  // namespace
