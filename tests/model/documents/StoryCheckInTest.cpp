// The host's side of checking a story in and of cancelling its check-out:
// the text editor's workflow calls in order with their exact values, the
// undo stack cleared whatever the host answers, the layouts letting the story
// go, and no upload of a story the host would not check in. Real documents,
// the stand-in server over HTTP.
#include "IInCopyWorkflowUtils.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;
using Op = HostStoryWorkflow::Op;

// Opens real story and layout files, marks stories as edited, runs a check-in, save or cancel on
// the story job, and reads what the recorded host workflow, the test UI and the server saw. Ops
// turns the recorded host calls into one string, so a single comparison covers their order and
// arguments. The host record and the UI state are shared by all tests and outlive each of them,
// which is why SetUp and the loops reset both. A story has to be marked as edited in its layout
// before a check-in will act on it.
class StoryCheckInTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobs();
    // The application is chosen before the files are written; tests that switch to the layout
    // application call WriteFiles again afterwards.
    HostSession::SetApplication(App::kTextEditor);
    WriteFiles();
    HostStoryWorkflow::Reset();
    qztest::TestUI() = qztest::TestUIState();
  }

  // Opens the layout with the given stories in its story list.
  UIDRef OpenLayout(const std::string& id, std::vector<const char*> listed) {
    // The stories are listed in the order given, so {kOtherStory, kStory} puts the job's own story
    // second. EXPECT is used because a function that returns a value cannot contain ASSERT.
    UIDRef layout;
    EXPECT_EQ(story_->Open(layout, PMString(LayoutFile(id)), 1, K2::kSuppressUI), 0);
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout);
    for (const char* job : listed) stories->AddUID(PlacedStory(layout, job));
    return layout;
  }

  static void SetEdited(const UIDRef& story) {
    InterfacePtr<IStoryState>(InstantiateInterface<IStoryState>(story))->SetEdited(kTrue);
  }

  // Gives the calls in order, separated by spaces. A check-in with the arguments 1, 0, 0, 1, 0
  // reads "check-in(1,0,0,1,0)".
  static std::string Ops() {
    std::string ops;
    for (const HostStoryWorkflow::Call& call : HostStoryWorkflow::Calls()) {
      // Indexed by the numeric value of Op, so the names must stay in the order of that enum.
      static const char* const kNames[] = {"save", "check-in", "release", "cancel", "check-out"};
      ops += std::string(ops.empty() ? "" : " ") + kNames[static_cast<int>(call.op)] + "(";
      for (size_t i = 0; i < call.args.size(); ++i) ops += (i ? "," : "") + std::to_string(call.args[i]);
      ops += ")";
    }
    return ops;
  }

  // Sees only the requests since the last ClearRequests, so a test that uses it clears them just
  // before the check-in.
  bool UploadReached() const {
    for (const qzserver::RecordedRequest& request : server_->Requests())
      if (request.path == "/home/rest/job/unifiedCheckin.xml") return true;
    return false;
  }
};

TEST_F(StoryCheckInTest, AHostErrorStopsTheWorkflowAndTheUploadButTheUndoStackIsStillCleared) {
  PlaceIn({"L1"});
  // Each row forces the result of one operation, and the expected calls end with the one that
  // failed: a refused check-in never reaches the release. The first row sets success on check-out,
  // which a check-in doesn't call, so nothing fails there.
  const struct {
    const char* what;
    Op failing;
    ErrorCode error;
    const char* ops;
  } cases[] = {
      {"all accepted", Op::kCheckOut, kSuccess, "save(2) check-in(1,0,0,1,0) release(0,1,0,0)"},
      {"save refused", Op::kSave, kFailure, "save(2)"},
      {"check-in refused", Op::kCheckIn, kFailure, "save(2) check-in(1,0,0,1,0)"},
      {"release refused", Op::kRelease, kFailure, "save(2) check-in(1,0,0,1,0) release(0,1,0,0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    HostStoryWorkflow::Reset();
    HostStoryWorkflow::SetResult(c.failing, c.error);
    qztest::TestUI() = qztest::TestUIState();
    const UIDRef layout = OpenLayout("L1", {kStory});
    const UIDRef story(layout.GetDataBase(), PlacedStory(layout, kStory));
    SetEdited(story);
    server_->ClearRequests();

    const PMString reply = story_->UnifiedCheckin(PMString(), 0, PMString("note"), 0, 1);

    EXPECT_EQ(Ops(), c.ops);
    for (const HostStoryWorkflow::Call& call : HostStoryWorkflow::Calls()) {
      EXPECT_EQ(call.db, story.GetDataBase());
      EXPECT_EQ(call.stories, std::vector<UID>{story.GetUID()}) << "the edited story, alone";
    }
    // Exactly once in every row, even where the very first call, the save, was refused.
    ASSERT_EQ(qztest::TestUI().undoCleared.size(), 1u);
    EXPECT_EQ(qztest::TestUI().undoCleared[0], story);
    EXPECT_EQ(UploadReached(), c.error == kSuccess) << "an unsaved story never goes up";
    if (c.error != kSuccess) {
      // The upload was never tried, so there is no server reply to pass on.
      EXPECT_TRUE(reply.IsEmpty());
    }
  }
}

TEST_F(StoryCheckInTest, CheckInInTheTextEditorClosesTheOwnDocumentAndLetsLayoutsStillEditedKeepTheirOtherStories) {
  PlaceIn({"L1", "L2"});
  UIDRef own;
  ASSERT_EQ(story_->Open(own, story_->GetLocalFile(), 1, K2::kSuppressUI), 0);
  const UIDRef l1 = OpenLayout("L1", {kOtherStory, kStory});
  OpenLayout("L2", {kStory});
  const UIDRef story(l1.GetDataBase(), PlacedStory(l1, kStory));
  // The edit is made in L1, so the host calls concern the story there and not the one in its own
  // document.
  SetEdited(story);
  // The other story of L1 is still edited by the user, who holds its job.
  qztest::TestUI().storiesInEdit.push_back(UIDRef(l1.GetDataBase(), PlacedStory(l1, kOtherStory)));

  EXPECT_EQ(story_->HandleInCopyCheckIn(0), 1);

  EXPECT_EQ(Ops(), "save(2) check-in(1,0,0,1,0) release(0,1,0,0)");
  // A reference without a database is how FindDoc says that the file isn't open.
  EXPECT_EQ(documents_list_->FindDoc(IDFile(U8(story_->GetLocalFile()))).GetDataBase(), nullptr)
      << "the story's own document closed";
  // The list held ST9 and ST1 before; ST1 is the story checked in.
  EXPECT_EQ(ListedJobs("L1"), "ST9") << "a layout still edited only lets the story go";
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(l1);
  // The list itself is the same in both calls. Only the UI's record of stories in edit changes,
  // and that decides between 0 and 1.
  EXPECT_EQ(story_->CanCloseLayout(*stories, l1), 0);
  qztest::TestUI().storiesInEdit.clear();
  EXPECT_EQ(story_->CanCloseLayout(*stories, l1), 1) << "with nothing edited the layout may close";
}

// Saving a story job saves the story the user edits: the job's story inside
// a layout that places it behind another story, or its own document's.
TEST_F(StoryCheckInTest, SavingAStoryJobSavesTheStoryTheUserEdits) {
  for (const bool inLayout : {true, false}) {
    SCOPED_TRACE(inLayout ? "edited in a layout" : "its own document");
    CloseAll();
    HostStoryWorkflow::Reset();
    UIDRef expected;
    if (inLayout) {
      PlaceIn({"L1"});
      // The job's story is second in the list, so a save that simply took the first one would be
      // caught.
      const UIDRef layout = OpenLayout("L1", {kOtherStory, kStory});
      expected = UIDRef(layout.GetDataBase(), PlacedStory(layout, kStory));
      SetEdited(expected);
    } else {
      // Removes the placement left by the first round; the story then has only its own document.
      PlaceIn({});
      UIDRef own;
      ASSERT_EQ(story_->Open(own, story_->GetLocalFile(), 1, K2::kSuppressUI), 0);
      InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(own);
      ASSERT_TRUE(stories && stories->GetUIDListLength() > 0);
      // Unlike the layout round, nothing is marked as edited here: the document's first story is
      // the one to be saved.
      expected = UIDRef(own.GetDataBase(), stories->GetNthUID(0));
    }

    EXPECT_EQ(story_->Save(), 0) << "a story's save answers 0";

    EXPECT_EQ(Ops(), "save(2)");
    ASSERT_EQ(HostStoryWorkflow::Calls().size(), 1u);
    EXPECT_EQ(HostStoryWorkflow::Calls()[0].db, expected.GetDataBase());
    EXPECT_EQ(HostStoryWorkflow::Calls()[0].stories, std::vector<UID>{expected.GetUID()});
  }
}

// A story job is in edit mode while its story, edited in the front layout,
// is one the UI lets the user check in.
TEST_F(StoryCheckInTest, AStoryJobIsInEditModeWhileItsStoryHasUnsavedEdits) {
  // Both conditions are needed, so each of the other two rows takes away exactly one of them.
  const struct {
    const char* what;
    bool edited;
    bool checkinAllowed;
    bool16 inEditMode;
  } cases[] = {
      {"edited and held for check-in", true, true, kTrue},
      {"edited, the UI refuses the check-in", true, false, kFalse},
      {"not edited", false, true, kFalse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    qztest::TestUI() = qztest::TestUIState();
    PlaceIn({"L1"});
    const UIDRef layout = OpenLayout("L1", {kOtherStory, kStory});
    const UIDRef story(layout.GetDataBase(), PlacedStory(layout, kStory));
    if (c.edited) SetEdited(story);
    // Must follow the reset of the test UI above, which empties this list.
    if (c.checkinAllowed) qztest::TestUI().storiesInEdit.push_back(story);
    EXPECT_EQ(story_->IsJobInEditMode(), c.inEditMode);
  }
}

TEST_F(StoryCheckInTest, InTheLayoutApplicationOnlyTheEditedStoryIsCheckedIn) {
  HostSession::SetApplication(App::kLayout);
  WriteFiles();
  PlaceIn({"L1"});
  const UIDRef l1 = OpenLayout("L1", {kStory});
  SetEdited(UIDRef(l1.GetDataBase(), PlacedStory(l1, kStory)));
  EXPECT_EQ(story_->HandleInCopyCheckIn(0), 1);
  EXPECT_EQ(Ops(), "save(2) check-in(1,0,0,1,0) release(0,1,0,0)");
  EXPECT_EQ(ListedJobs("L1"), "ST1") << "no layout is touched";

  // The story isn't marked again. The first check-in ended its edited state, so the second finds
  // nothing to do, makes no host call and still answers 1.
  HostStoryWorkflow::Reset();
  EXPECT_EQ(story_->HandleInCopyCheckIn(0), 1) << "nothing edited any more";
  EXPECT_EQ(Ops(), "");
}

TEST_F(StoryCheckInTest, CancellingReleasesTheStoryAndClosesItsDocumentOnlyWhenTheUserHoldsIt) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held by the user" : "held by another");
    CloseAll();
    HostStoryWorkflow::Reset();
    qztest::TestUI() = qztest::TestUIState();
    CQZCheckOutBy holder;
    // "1" is the ID of the logged-in user; "7" belongs to somebody else.
    holder.SetCheckOutByID(PMString(held ? "1" : "7"));
    holder.SetCheckOutByName(PMString(held ? "Demo User" : "Someone"));
    story_->SetCheckOutBy(holder);
    story_->SetCheckoutContext(PMString());
    UIDRef own;
    ASSERT_EQ(story_->Open(own, story_->GetLocalFile(), 1, K2::kSuppressUI), 0);
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(own);
    const UIDRef story(own.GetDataBase(), stories->GetNthUID(0));

    story_->AbortInCopyCheckout();

    // One release and no save, whoever holds the story. Its arguments also differ from the release
    // that ends a check-in, (0,1,0,0).
    EXPECT_EQ(Ops(), "release(1,1,0,2)");
    ASSERT_EQ(qztest::TestUI().undoCleared.size(), 1u);
    EXPECT_EQ(qztest::TestUI().undoCleared[0], story);
    // The comparison yields whether the document is closed, which has to equal held: another
    // user's story stays open.
    EXPECT_EQ(documents_list_->FindDoc(IDFile(U8(story_->GetLocalFile()))).GetDataBase() == nullptr, held);
  }
}

TEST_F(StoryCheckInTest, AStoryDocumentIsTheJobsOnlyInsideTheJobsFolderAndWithOneStory) {
  UIDRef own;
  ASSERT_EQ(story_->Open(own, story_->GetLocalFile(), 1, K2::kSuppressUI), 0);
  EXPECT_NE(story_->GetStoryFromIncopyDocument(own).GetUID(), kInvalidUID);
  // Two steps up from the file and down into X9 leads to a folder beside the job's own, so only
  // the folder differs in kind from the accepted case.
  const std::string elsewhere = (fs::path(U8(story_->GetLocalFile())).parent_path().parent_path() / "X9" / "s.icml").string();
  fs::create_directories(fs::path(elsewhere).parent_path());
  qztest::WriteFile(elsewhere, StoryFile("elsewhere"));
  UIDRef other;
  ASSERT_EQ(story_->Open(other, PMString(elsewhere), 1, K2::kSuppressUI), 0);
  EXPECT_EQ(story_->GetStoryFromIncopyDocument(other).GetUID(), kInvalidUID) << "a folder named after another job";
  EXPECT_EQ(story_->GetStoryFromIncopyDocument(OpenLayout("L1", {kStory, kOtherStory})).GetUID(), kInvalidUID)
      << "two stories";
}

}  // namespace

namespace {

using namespace storytest;

// Runs on the base fixture, whose SetUp doesn't seed the jobs, hence the call here. The seeded
// records have kOtherStory checked out by the user and kStory by nobody.
TEST_F(StoryJobTest, AStoryJobHeldByTheUserIsKnownAsSuchOnlyForAStoryFile) {
  SeedJobs();
  EXPECT_TRUE(utils_->IsICMLJob(PMString(kOtherStory)));
  EXPECT_FALSE(utils_->IsICMLJob(PMString("L1"))) << "a layout";
  EXPECT_FALSE(utils_->IsICMLJob(PMString("NONE"))) << "a job the model lacks";
  EXPECT_TRUE(utils_->IsICMLJobCheckedOutByCurrentUser(PMString(kOtherStory)));
  EXPECT_FALSE(utils_->IsICMLJobCheckedOutByCurrentUser(PMString(kStory))) << "held by nobody";
  CQZCheckOutBy user;
  user.SetCheckOutByID(PMString("1"));
  user.SetCheckOutByName(PMString("Demo User"));
  // A copy, so the changed holder doesn't reach the record kept in layouts_.
  CQZJobTO layout = layouts_.at("L1");
  layout.SetCheckOutBy(user);
  story_->SetCheckOutBy(user);
  EXPECT_FALSE(layout.IsICMLJobCheckedOutByCurrentUser()) << "held, but no story";
  EXPECT_TRUE(story_->IsICMLJobCheckedOutByCurrentUser());
}

}  // namespace

// A check-in that ran the host's side of the story first sends the story
// without running it again; a later check-in of the same record runs it anew.
TEST_F(StoryCheckInTest, TheHostCheckInOfAStoryRunsOnceWhenTheCheckInRanItFirst) {
  HostSession::SetApplication(App::kLayout);
  WriteFiles();
  PlaceIn({"L1"});
  const UIDRef l1 = OpenLayout("L1", {kStory});
  const UIDRef story(l1.GetDataBase(), PlacedStory(l1, kStory));
  SetEdited(story);
  // Passes 1 where the other tests pass 0; here an UnifiedCheckin follows that must rely on the
  // host work already done.
  ASSERT_EQ(story_->HandleInCopyCheckIn(1), 1);
  EXPECT_EQ(Ops(), "save(2) check-in(1,0,0,1,0) release(0,1,0,0)");

  HostStoryWorkflow::Reset();
  SetEdited(story);  // as the host would find it again, were it asked twice
  server_->ClearRequests();
  story_->UnifiedCheckin(PMString(), 0, PMString(), 0, 1);
  EXPECT_EQ(Ops(), "") << "the host's side ran once";
  EXPECT_TRUE(UploadReached());

  HostStoryWorkflow::Reset();
  // The earlier host run counts for one UnifiedCheckin only. The story is still marked as edited
  // from above, since the call before made no host calls, so this one has a story to work on.
  story_->UnifiedCheckin(PMString(), 0, PMString(), 0, 1);
  EXPECT_EQ(Ops(), "save(2) check-in(1,0,0,1,0) release(0,1,0,0)") << "a new check-in runs it again";
}
