// A story file placed in a layout, taken in for editing there: its text a
// story of the layout, written back to its own file, never into the layout's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "HostLayout.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IHostTextEditing.h"
#include "IInCopyWorkflowUtils.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace placed_stories_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kColumn = "<Document><Story><Content>Gulls follow the ferry.</Content></Story></Document>";

// A layout with one frame placed from a story file as a file (the frame
// shows the file; the link feeds the frame), saved and unmodified.
class PlacedStoriesTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    commands_ = UtilsBoss::Query<IDocumentCommands>();
    files_ = UtilsBoss::Query<IDocFileHandler>();
    workflow_ = UtilsBoss::Query<IInCopyWorkflowUtils>();
    qztest::WriteFile(storyFile_, kColumn);
    doc_ = commands_->New("front.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    frame_ = HostLayout::PlaceFile(UIDRef(db_, pages->GetNthPageUID(0)), PMRect(0, 0, 200, 100),
                                   URI::FromFile(IDFile(storyFile_.string())), &link_);
    ASSERT_NE(frame_, kInvalidUID);
    ASSERT_EQ(files_->SaveAs(doc_, IDFile(layoutFile_.string()), K2::kSuppressUI), kSuccess);
    list_ = InstantiateInterface<IInCopyStoryList>(doc_);
  }
  UID Content() const { return InstantiateInterface<IPageItem>(UIDRef(db_, frame_))->GetContentUID(); }
  UID Fed() const { return InstantiateInterface<ILink>(UIDRef(db_, link_))->GetObject(); }
  static PMString TextOf(const UIDRef& story) { return InstantiateInterface<IStoryText>(story)->GetText(); }
  // The text of the story file as the host opens it.
  PMString StoryFileText() const {
    UIDRef opened;
    if (commands_->Open(&opened, IDFile(storyFile_.string()), K2::kSuppressUI, IDocumentCommands::kOpenReadOnly, 0,
                        kFalse, 0) != kSuccess)
      return PMString("(unreadable)");
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(opened);
    const PMString text = TextOf(stories->GetNthUIDRef(0));
    stories.reset();
    commands_->Close(opened, K2::kSuppressUI);
    return text;
  }
  UIDRef TakeIn() {
    const UID story = list_->AddPlacedStory(link_);
    return story == kInvalidUID ? kInvalidUIDRef : UIDRef(db_, story);
  }

  const fs::path storyFile_ = documents_.path() / "column.icml";
  const fs::path layoutFile_ = documents_.path() / "front.indd";
  InterfacePtr<IDocumentCommands> commands_;
  InterfacePtr<IDocFileHandler> files_;
  InterfacePtr<IInCopyWorkflowUtils> workflow_;
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UID frame_, link_;
  InterfacePtr<IInCopyStoryList> list_;
};

// Taken in, the file's text is a story the link feeds and the frame shows,
// listed once, and the layout is not changed by it; what is no placed story
// file in a frame showing it is refused and left as it was.
TEST_F(PlacedStoriesTest, APlacedStoryFileIsTakenInAsAStoryOfTheLayoutWithoutChangingIt) {
  ASSERT_FALSE(db_->IsModified());
  const UIDRef story = TakeIn();
  ASSERT_TRUE(story.GetDataBase());
  EXPECT_EQ(db_->GetClass(story.GetUID()), kStoryBoss);
  EXPECT_EQ(TextOf(story), PMString("Gulls follow the ferry."));
  EXPECT_EQ(Content(), story.GetUID());
  EXPECT_EQ(Fed(), story.GetUID());
  EXPECT_TRUE(InstantiateInterface<IStoryState>(story)->IsUpToDate(kTrue));
  EXPECT_FALSE(db_->IsModified()) << "showing the placed story as text changes nothing of the layout";
  EXPECT_EQ(TakeIn(), story) << "taken in once";
  EXPECT_EQ(list_->GetUIDListLength(), 1);

  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
  const UIDRef page(db_, pages->GetNthPageUID(0));
  const fs::path picture = documents_.path() / "quay.jpg";
  const fs::path text = documents_.path() / "note.txt";
  qztest::WriteFile(picture, "jpg");
  qztest::WriteFile(text, "A note.");
  qztest::WriteFile(documents_.path() / "unreadable.icml", "<Document><Story>");
  const struct {
    const char* what;
    URI resource;
  } refused[] = {
      {"a picture", URI::FromFile(IDFile(picture.string()))},
      {"a text file", URI::FromFile(IDFile(text.string()))},
      {"a story file that is gone", URI::FromFile(IDFile((documents_.path() / "gone.icml").string()))},
      {"a story file that cannot be read", URI::FromFile(IDFile((documents_.path() / "unreadable.icml").string()))},
      {"a story file behind another scheme", URI("weblink://7040/column.icml")},
  };
  for (const auto& r : refused) {
    UID link;
    const UID frame = HostLayout::PlaceFile(page, PMRect(0, 200, 100, 300), r.resource, &link);
    EXPECT_EQ(list_->AddPlacedStory(link), kInvalidUID) << r.what;
    EXPECT_EQ(InstantiateInterface<ILink>(UIDRef(db_, link))->GetObject(), frame) << r.what;
    EXPECT_NE(db_->GetClass(InstantiateInterface<IPageItem>(UIDRef(db_, frame))->GetContentUID()), kStoryBoss) << r.what;
  }
  EXPECT_EQ(list_->AddPlacedStory(frame_), kInvalidUID) << "a frame is no link";
  EXPECT_EQ(list_->GetUIDListLength(), 1);
}

// Checked out here and typed into, the story's save writes its own file; the
// layout's save writes what was typed since to the story's file too, and the
// layout's file keeps the placement as placed: reopened, the frame shows the
// file again. A story file that cannot be written fails both saves, and the
// story stays edited.
TEST_F(PlacedStoriesTest, ATakenInStoryIsSavedToItsOwnFileAndTheLayoutKeepsThePlacement) {
  const UIDRef story = TakeIn();
  ASSERT_TRUE(story.GetDataBase());
  const UIDList one(story);
  ASSERT_EQ(workflow_->DoCheckOut(one, K2::kSuppressUI), kSuccess);
  InstantiateInterface<IStoryText>(story)->SetText(PMString("Gulls rest."));
  ASSERT_EQ(workflow_->DoSave(one, 2), kSuccess);
  EXPECT_EQ(StoryFileText(), PMString("Gulls rest."));
  EXPECT_TRUE(InstantiateInterface<IStoryState>(story)->IsUpToDate(kTrue));

  InstantiateInterface<IStoryText>(story)->SetText(PMString("Gulls rest on the pier."));
  ASSERT_TRUE(db_->IsModified());
  ASSERT_EQ(files_->Save(doc_, K2::kSuppressUI), kSuccess);
  EXPECT_EQ(StoryFileText(), PMString("Gulls rest on the pier.")) << "the layout's save writes the held story's file";
  EXPECT_TRUE(InstantiateInterface<IStoryState>(story)->IsUpToDate(kTrue));
  const std::string layout = qztest::ReadFile(layoutFile_);
  EXPECT_EQ(layout.find("Gulls rest"), std::string::npos) << "no copy of the story in the layout's file";
  EXPECT_EQ(Content(), story.GetUID()) << "the open layout still shows the story as text";

  // The file now stands in a folder that is gone: nothing can be written there.
  InterfacePtr<ILink>(InstantiateInterface<ILink>(UIDRef(db_, link_)))
      ->SetResourceURI(URI::FromFile(IDFile((documents_.path() / "gone" / "column.icml").string())));
  InstantiateInterface<IStoryText>(story)->SetText(PMString("Lost?"));
  EXPECT_NE(workflow_->DoSave(one, 2), kSuccess);
  EXPECT_NE(files_->Save(doc_, K2::kSuppressUI), kSuccess);
  EXPECT_FALSE(InstantiateInterface<IStoryState>(story)->IsUpToDate(kTrue)) << "its edits are in no file: still edited";
  EXPECT_TRUE(db_->IsModified());
  EXPECT_EQ(qztest::ReadFile(layoutFile_), layout) << "the layout is not written without its story";
  EXPECT_EQ(TextOf(story), PMString("Lost?"));

  commands_->Close(doc_, K2::kSuppressUI);
  UIDRef reopened;
  ASSERT_EQ(commands_->Open(&reopened, IDFile(layoutFile_.string()), K2::kSuppressUI, IDocumentCommands::kOpenDefault, 0,
                            kFalse, 0),
            kSuccess);
  IDataBase* db = reopened.GetDataBase();
  InterfacePtr<IPageItem> frame = InstantiateInterface<IPageItem>(UIDRef(db, frame_));
  ASSERT_TRUE(frame);
  EXPECT_NE(db->GetClass(frame->GetContentUID()), kStoryBoss) << "the frame shows the placed file again";
  EXPECT_EQ(InstantiateInterface<ILink>(UIDRef(db, link_))->GetObject(), frame_);
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(reopened);
  EXPECT_EQ(stories->GetUIDListLength(), 0);
}

// What is done to a taken-in story is done to its own file: its check-out
// and its saved typing leave the layout unchanged (no "*", no question at
// its close); typing not saved yet, or a change of the layout's own, keeps
// the layout changed until the layout itself is saved.
TEST_F(PlacedStoriesTest, OnlyTheLayoutsOwnChangesOrUnsavedTypingChangeTheLayout) {
  const UIDRef story = TakeIn();
  ASSERT_TRUE(story.GetDataBase());
  const UIDList one(story);
  const auto type = [&](const char* text) { InstantiateInterface<IStoryText>(story)->SetText(PMString(text)); };
  ASSERT_EQ(workflow_->DoCheckOut(one, K2::kSuppressUI), kSuccess);
  EXPECT_FALSE(db_->IsModified()) << "checked out";
  type("Gulls rest.");
  EXPECT_TRUE(db_->IsModified()) << "typed, not saved";
  ASSERT_EQ(workflow_->DoSave(one, 2), kSuccess);
  EXPECT_FALSE(db_->IsModified()) << "typed and saved in the story's file";

  InstantiateInterface<IScriptLabel>(doc_)->SetTag(PMString("note"), PMString("the layout's own"));
  type("Gulls rest again.");
  ASSERT_EQ(workflow_->DoSave(one, 2), kSuccess);
  EXPECT_TRUE(db_->IsModified()) << "the layout's own change is still to be saved";
  ASSERT_EQ(files_->Save(doc_, K2::kSuppressUI), kSuccess);
  EXPECT_FALSE(db_->IsModified());

  type("Gulls rest once more.");
  ASSERT_EQ(workflow_->DoCheckIn(one, 1, 0, 0, 1, 0), kSuccess);
  ASSERT_EQ(workflow_->DoRelease(one, 0, 1, 0, 0), kSuccess);
  EXPECT_FALSE(db_->IsModified()) << "checked in with its typing";
  EXPECT_EQ(StoryFileText(), PMString("Gulls rest once more."));
}

// A taken-in story let go of shows its file's text again: a cancelled or
// released check-out gives up what was typed and not saved, and an update
// brings in the file as it now is; a story checked out here keeps its edits
// through an update. No caret stays in a story let go of.
TEST_F(PlacedStoriesTest, ATakenInStoryLetGoShowsItsFileAgain) {
  const UIDRef story = TakeIn();
  ASSERT_TRUE(story.GetDataBase());
  const UIDList one(story);
  const auto typeInto = [&] {
    ASSERT_EQ(workflow_->DoCheckOut(one, K2::kSuppressUI), kSuccess);
    HostSelection::SelectText(story, RangeData(0, 0));
    ASSERT_EQ(HostTextEditing::TypeText(PMString("Typed, not saved.")), kSuccess);
    InstantiateInterface<IStoryText>(story)->SetText(PMString("Typed, not saved."));
  };
  const struct {
    const char* what;
    std::function<ErrorCode()> letGo;
  } roads[] = {
      {"a cancelled check-out", [&] { return workflow_->DoCancelCheckOut(one, 1, 1, 0, 0); }},
      {"a released check-out", [&] { return workflow_->DoRelease(one, 1, 1, 0, 2); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    ASSERT_NO_FATAL_FAILURE(typeInto());
    ASSERT_EQ(road.letGo(), kSuccess);
    EXPECT_EQ(TextOf(story), PMString("Gulls follow the ferry."));
    EXPECT_TRUE(InstantiateInterface<IStoryState>(story)->IsUpToDate(kTrue));
    EXPECT_NE(HostSelection::GetKind(), HostSelection::Kind::kText) << "no caret left where no key goes";
  }

  ASSERT_NO_FATAL_FAILURE(typeInto());
  qztest::WriteFile(storyFile_, "<Document><Story><Content>The ferry is late.</Content></Story></Document>");
  ASSERT_EQ(workflow_->DoUpdate(one, 1, 0, 2), kSuccess);
  EXPECT_EQ(TextOf(story), PMString("Typed, not saved.")) << "held here: the user's edits stay";
  ASSERT_EQ(workflow_->DoCheckIn(one, 1, 0, 0, 1, 0), kSuccess);
  qztest::WriteFile(storyFile_, "<Document><Story><Content>The ferry is late.</Content></Story></Document>");
  ASSERT_EQ(workflow_->DoUpdate(one, 1, 0, 2), kSuccess);
  EXPECT_EQ(TextOf(story), PMString("The ferry is late.")) << "not held: the file as it is now";
}

// Typing reaches a taken-in story only while it is checked out here; one not
// checked out, or checked out to someone else, keeps its text.
TEST_F(PlacedStoriesTest, OnlyATakenInStoryCheckedOutHereTakesTyping) {
  const UIDRef story = TakeIn();
  ASSERT_TRUE(story.GetDataBase());
  const PMString before("Gulls follow the ferry.");
  const struct {
    const char* what;
    bool checkOut;
    const char* holder;
    bool takes;
  } cases[] = {
      {"not checked out", false, "", false},
      {"checked out to someone else", true, "Olive Other", false},
      {"checked out here", true, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    workflow_->DoCancelCheckOut(UIDList(story), 0, 0, 0, 0);
    if (c.checkOut) {
      ASSERT_EQ(workflow_->DoCheckOut(UIDList(story), 1, PMString(c.holder), 0, 0), kSuccess);
    }
    const int32 end = static_cast<int32>(before.GetUTF16().size());
    HostSelection::SelectText(story, RangeData(end, end));
    EXPECT_EQ(HostTextEditing::TypeText(PMString("!")) == kSuccess, c.takes);
    EXPECT_EQ(TextOf(story), c.takes ? PMString("Gulls follow the ferry.!") : before);
    HostSelection::SelectText(story, RangeData(end, end));
    EXPECT_EQ(HostTextEditing::DeleteBackward() == kSuccess, c.takes);
    EXPECT_EQ(TextOf(story), c.takes ? PMString("Gulls follow the ferry!") : before);
  }
}

// The Type Tool pressed in the frame of a placed story file tells whoever
// listens; a listener that takes the story in and checks it out here gets
// the caret into it at its end, one that only tells gets none, and a story
// taken in but not held here is told about again, the keys kept out.
TEST_F(PlacedStoriesTest, TheTypeToolInAPlacedStorysFrameTellsAndTakesTheCaretWhereItIsTakenIn) {
  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  int told = 0;
  bool takeIn = false;
  HostTools::SetLinkedFramePressHandler([&](const UIDRef& frame) -> bool16 {
    ++told;
    EXPECT_EQ(frame, UIDRef(db_, frame_));
    if (!takeIn) return kTrue;
    const UIDRef story = TakeIn();
    return story.GetDataBase() && workflow_->DoCheckOut(UIDList(story), K2::kSuppressUI) == kSuccess ? kTrue : kFalse;
  });
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db_, frame_)));
  EXPECT_EQ(told, 1);
  EXPECT_NE(HostSelection::GetKind(), HostSelection::Kind::kText) << "only told: no caret";
  EXPECT_EQ(Content(), kInvalidUID);

  takeIn = true;
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db_, frame_)));
  EXPECT_EQ(told, 2);
  const UIDRef story(db_, Content());
  ASSERT_EQ(db_->GetClass(story.GetUID()), kStoryBoss);
  EXPECT_EQ(HostSelection::GetTextStory(), story);
  EXPECT_TRUE(HostSelection::GetTextRange() == RangeData(23, 23)) << "at the end of its text";
  EXPECT_EQ(HostTextEditing::TypeText(PMString("!")), kSuccess);

  takeIn = false;
  ASSERT_EQ(workflow_->DoCheckIn(UIDList(story), 1, 0, 0, 1, 0), kSuccess);
  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db_, frame_)));
  EXPECT_EQ(told, 3) << "a story not held here is told about again";
  EXPECT_NE(HostSelection::GetKind(), HostSelection::Kind::kText);
  EXPECT_EQ(TextOf(story), PMString("Gulls follow the ferry.!"));
  HostTools::SetLinkedFramePressHandler(nullptr);
  HostUIUser::ChooseTool(kPointerToolBoss);
}

}  // namespace

}  // namespace placed_stories_test
