// A layout closing in the story editor: the jobs model lets each of its
// stories that the user can check in or out leave the layouts it is placed
// in, as the story's own check-in does; in the layout host it does nothing.
// Real documents, the stand-in server over HTTP.
#include "JobRoutes.h"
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

// The walk goes from the last story to the first and ends at a story whose
// job no lookup finds (the stand-in server is asked and knows none): the
// stories before it keep their places, as they do behind a known one only
// when it lets them go.
TEST_F(InCopyCloseTest, AStoryWhoseJobIsUnknownEndsTheWalk) {
  const struct {
    const char* what;
    const char* lastStoryJob;
    const char* listedAfter;
    bool asked;
  } cases[] = {
      {"last story of a job nobody knows", "404", "ST9,ST1", true},
      {"last story of a known job", kOtherStory, "ST9", false},
  };
  HostSession::SetApplication(App::kTextEditor);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    WriteFiles();
    qztest::TestUI() = qztest::TestUIState();
    PlaceIn({"L1"});
    model_->UpdateJobs(K2Vector<CQZJobTO>{*story_});
    UIDRef layout;
    ASSERT_EQ(story_->Open(layout, PMString(LayoutFile("L1")), 1, K2::kSuppressUI), 0);
    IDataBase* db = layout.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
    UID link = kInvalidUID;
    const UID last = HostLayout::PlaceStory(UIDRef(db, pages->GetNthPageUID(0)), PMRect(0, 0, 100, 50),
                                            PMString("Text"), URI("weblink://last/s.icml"), nullptr, &link);
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db, link)))
        ->SetTag("com.corvash.quzara.jobid", c.lastStoryJob);
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout);
    for (const UID story : {PlacedStory(layout, kOtherStory), PlacedStory(layout, kStory), last})
      stories->AddUID(story);
    // The other story is still edited by the user, so the story may leave
    // the layout; the story and the last one may be checked out.
    qztest::TestUI().storiesInEdit.push_back(UIDRef(db, PlacedStory(layout, kOtherStory)));
    for (const UID story : {PlacedStory(layout, kStory), last})
      qztest::TestUI().framesCheckoutable.push_back(UIDRef(db, story));
    ASSERT_EQ(ListedJobs("L1"), "ST9,ST1");
    server_->ClearRequests();

    model_->HandleInCopyClose("L1");

    EXPECT_EQ(ListedJobs("L1"), c.listedAfter);
    bool asked = false;
    for (const qzserver::RecordedRequest& request : server_->Requests())
      asked = asked || (request.path == qzserver::kJobDetailsPath && request.query.find("404") != std::string::npos);
    EXPECT_EQ(asked, c.asked) << "only a job the model lacks is asked of the server";
  }
}

}  // namespace
