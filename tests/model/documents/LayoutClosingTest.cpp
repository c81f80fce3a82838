// After a story left a layout's story list, the user's layout-closing
// preference decides what becomes of the layouts that place the story: they
// close at once, close when the user agrees, or stay; their checks for
// updated placed jobs are released whatever happens.
#include <algorithm>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "IQZQuzaraPreference.h"
#include "QZLabelKeys.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class LayoutClosingTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobs();
    PlaceIn({"L1", "L2"});
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(*story_);
    qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL)->UpdateJobs(jobs);
  }
  UIDRef OpenLayout(const std::string& jobID) {
    const UIDRef doc = documents_list_->NewDoc(PMString(jobID + ".indd"));
    InstantiateInterface<IScriptLabel>(doc)->SetTag(QZLabelKeys::kJobID, PMString(jobID));
    return doc;
  }
  bool IsOpen(const UIDRef& doc) const {
    for (int32 i = 0; i < documents_list_->GetDocCount(); ++i)
      if (documents_list_->GetNthDoc(i) == doc) return true;
    return false;
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMDocumentUtils> documents_ = QZServices::DocumentUtils();
};

TEST_F(LayoutClosingTest, ThePreferenceDecidesWhichLayoutsClose) {
  InterfacePtr<IQZQuzaraPreference> prefs(qztest::WorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE));
  ASSERT_TRUE(prefs);
  const struct {
    const char* what;
    int32 preference;
    int16 answer;
    bool asked;
    std::vector<bool> open;  // the layout the story left, L1, L2, L3 afterwards
  } rows[] = {
      {"close without asking: only the layout the story left", 1, 0, false, {false, true, true, true}},
      {"ask, and the user agrees: every layout placing the story", 0, 1, true, {true, false, false, true}},
      {"ask, and the user declines", 0, 0, true, {true, true, true, true}},
      {"another preference", 5, 1, false, {true, true, true, true}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    prefs->SetHandleLayoutClosingPreference(row.preference);
    qztest::TestUI().dialogAnswer = row.answer;
    qztest::TestUI().calls.clear();
    const UIDRef left = documents_list_->NewDoc("Left.indd");
    const UIDRef l1 = OpenLayout("L1"), l2 = OpenLayout("L2"), l3 = OpenLayout("L3");
    documents_->SetUpdateCheckSuppressed(l1, kTrue);

    ASSERT_EQ(utils_->ProcessStoryListCommand(PMString(kStory), 1, left.GetDataBase(), left.GetUID()), kSuccess);
    EXPECT_TRUE(documents_->IsUpdateCheckSuppressed(left)) << "held back until the preference is applied";
    CmdUtils::ProcessScheduledCmds();

    const auto& calls = qztest::TestUI().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("ShowDialog 63970")), row.asked ? 1 : 0);
    const std::vector<bool> open = {IsOpen(left), IsOpen(l1), IsOpen(l2), IsOpen(l3)};
    EXPECT_EQ(open, row.open);
    // Asking releases the held-back checks of the story's layouts.
    if (IsOpen(l1)) {
      EXPECT_EQ(documents_->IsUpdateCheckSuppressed(l1) != kFalse, !row.asked);
    }
    CloseAll();
  }
}

}  // namespace
