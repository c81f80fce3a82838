// A layout closing in the story editor: the jobs model lets each of its
// stories that the user can check in or out leave the layouts it is placed
// in, as the story's own check-in does; in the layout host it does nothing.
// Real documents, the stand-in server over HTTP.
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class InCopyCloseTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobs();
    qztest::TestUI() = qztest::TestUIState();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }

  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(InCopyCloseTest, TheStoriesTheUserMayCheckInOrOutLeaveTheLayoutOnlyInTheStoryEditor) {
  const struct {
    const char* what;
    App application;
    const char* listedAfter;
  } cases[] = {
      {"story editor", App::kTextEditor, "ST9"},
      {"layout host", App::kLayout, "ST9,ST1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    HostSession::SetApplication(c.application);
    WriteFiles();
    qztest::TestUI() = qztest::TestUIState();
    // The story job places its story in L1; the model knows that.
    PlaceIn({"L1"});
    model_->UpdateJobs(K2Vector<CQZJobTO>{*story_});
    UIDRef layout;
    ASSERT_EQ(story_->Open(layout, PMString(LayoutFile("L1")), 1, K2::kSuppressUI), 0);
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout);
    for (const char* job : {kOtherStory, kStory}) stories->AddUID(PlacedStory(layout, job));
    // The other story is still edited by the user; the story may be checked
    // out (so the user may act on it).
    qztest::TestUI().storiesInEdit.push_back(UIDRef(layout.GetDataBase(), PlacedStory(layout, kOtherStory)));
    qztest::TestUI().framesCheckoutable.push_back(UIDRef(layout.GetDataBase(), PlacedStory(layout, kStory)));
    ASSERT_EQ(ListedJobs("L1"), "ST9,ST1");

    model_->HandleInCopyClose("L1");

    EXPECT_EQ(ListedJobs("L1"), c.listedAfter) << "a layout still edited only lets the story go";
  }
}

}  // namespace
