// Stories, the story list of a document and the text editor's workflow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IInCopyWorkflowUtils.h"
#include "IStory.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

using HostStoryWorkflow::Op;

// GoogleTest builds a new fixture for each test, so a test starts with a document of its own. The
// constructor can already open documents because the base class is complete before its body runs.
// Both stories exist in the database but are not on the story list until a test adds them.
class StoriesTest : public qztest::SessionTest {
 protected:
  StoriesTest() {
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    db_ = doc_.GetDataBase();
    list_ = InstantiateInterface<IInCopyStoryList>(doc_);
    a_ = db_->NewUID(kStoryBoss);
    b_ = db_->NewUID(kStoryBoss);
  }
  // Asks for the interface anew at each call, so a check reads what the story holds at that
  // moment.
  InterfacePtr<IStoryState> State(UID story) const { return InstantiateInterface<IStoryState>(UIDRef(db_, story)); }

  UIDRef doc_;
  IDataBase* db_ = nullptr;
  InterfacePtr<IInCopyStoryList> list_;
  UID a_, b_;
};

// b_ goes in before a_, although a_ was made first, so the list's order can be told from the order
// of creation.
TEST_F(StoriesTest, TheStoryListHoldsStoriesOfItsDocumentOnce) {
  ASSERT_TRUE(list_);
  EXPECT_EQ(list_->GetUIDListLength(), 0);
  // A real object of the same database, so its refusal rests on its class and not on the UID being
  // unknown.
  const UID frame = db_->NewUID(kPageItemBoss);
  const UIDRef otherDoc = UtilsBoss::Query<IDocumentCommands>()->New("Other.indd");
  // The rows build on one another: the third fails because the first has already put b_ on the
  // list.
  const struct {
    const char* what;
    UID uid;
    ErrorCode result;
  } adds[] = {
      {"a story", b_, kSuccess},
      {"another story", a_, kSuccess},
      {"a story listed already", b_, kFailure},
      {"a frame", frame, kFailure},
      {"no object", UID(999), kFailure},
      {"the invalid UID", kInvalidUID, kFailure},
  };
  for (const auto& add : adds) EXPECT_EQ(list_->AddUID(add.uid), add.result) << add.what;
  (void)otherDoc;

  // Two of the six adds succeed, which leaves b_ at 0 and a_ at 1. Indexes 2 and -1 lie just
  // outside and answer the invalid values.
  ASSERT_EQ(list_->GetUIDListLength(), 2);
  EXPECT_EQ(list_->GetNthUID(0), b_) << "in the order added";
  EXPECT_EQ(list_->GetNthUIDRef(1), UIDRef(db_, a_));
  EXPECT_EQ(list_->GetNthUID(2), kInvalidUID);
  EXPECT_EQ(list_->GetNthUIDRef(-1), kInvalidUIDRef);

  // Removing b_ moves a_ from index 1 to 0; the second removal finds nothing and fails.
  EXPECT_EQ(list_->RemoveUID(b_), kSuccess);
  EXPECT_EQ(list_->RemoveUID(b_), kFailure);
  EXPECT_FALSE(list_->Contains(b_));
  EXPECT_EQ(list_->GetNthUID(0), a_);

  // The story is deleted through the database, with no RemoveUID, and the length still drops from
  // 1 to 0.
  ASSERT_EQ(db_->DeleteUID(a_), kSuccess);
  EXPECT_EQ(list_->GetUIDListLength(), 0) << "a deleted story leaves the list";
}

TEST_F(StoriesTest, EditingAStoryMarksItAndItsDocument) {
  // Cleared first, so that the modified flag seen at the end comes from the text edit and not from
  // making the document.
  db_->SetModified(kFalse);
  EXPECT_TRUE(State(a_)->IsUpToDate(kTrue));
  InterfacePtr<IStoryText>(InstantiateInterface<IStoryText>(UIDRef(db_, a_)))->SetText("new text");
  EXPECT_FALSE(State(a_)->IsUpToDate(kTrue)) << "an edited story answers false";
  // The neighbour b_ is the control: an edit must not spill over to other stories of the document.
  EXPECT_TRUE(State(b_)->IsUpToDate(kTrue));
  EXPECT_TRUE(db_->IsModified());
}

// An update brings a story that is not checked out here up to date with its
// file; one checked out here keeps the user's edits.
TEST_F(StoriesTest, AnUpdateRefreshesOnlyStoriesNotCheckedOutHere) {
  InterfacePtr<IInCopyWorkflowUtils> workflow = UtilsBoss::Query<IInCopyWorkflowUtils>();
  ASSERT_TRUE(workflow);
  workflow->DoCheckOut(UIDList(UIDRef(db_, a_)), K2::kSuppressUI);
  // Both stories are edited alike, so the check-out of a_ is the one difference that can explain
  // the two outcomes.
  State(a_)->SetEdited(kTrue);
  State(b_)->SetEdited(kTrue);
  // Drops the recorded check-out, so the updates below are calls 0 and 1. The check-out itself
  // stays with the story, which is why a_ keeps its edits.
  HostStoryWorkflow::Reset();

  // Passing over a checked-out story is no error: this update succeeds although a_ stays edited.
  EXPECT_EQ(workflow->DoUpdate(UIDList(UIDRef(db_, a_)), 0, 0, 0), kSuccess);
  EXPECT_EQ(workflow->DoUpdate(UIDList(UIDRef(db_, b_)), 1, 0, 0), kSuccess);

  EXPECT_FALSE(State(a_)->IsUpToDate(kTrue)) << "the user's edits stay";
  EXPECT_TRUE(State(b_)->IsUpToDate(kTrue));
  const std::vector<HostStoryWorkflow::Call> calls = HostStoryWorkflow::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].op, Op::kUpdate);
  EXPECT_EQ(calls[1].args, (std::vector<int32>{1, 0, 0}));
}

// Takes a_ through check-out, save, check-in and release, then b_ through a failed and a
// successful cancel. The calls are compared at the end as one sequence, so a workflow call added
// in between needs a row in the table.
TEST_F(StoriesTest, WorkflowCallsAreRecordedWithTheirArgumentsAndChangeTheStories) {
  InterfacePtr<IInCopyWorkflowUtils> workflow = UtilsBoss::Query<IInCopyWorkflowUtils>();
  ASSERT_TRUE(workflow);
  const UIDList one(UIDRef(db_, a_));

  EXPECT_EQ(workflow->DoCheckOut(one, K2::kSuppressUI), kSuccess);
  EXPECT_TRUE(State(a_)->IsCheckedOut());
  // Without this edit the story would be up to date anyway, and the check after the save would
  // prove nothing.
  State(a_)->SetEdited(kTrue);
  EXPECT_EQ(workflow->DoSave(one, 2), kSuccess);
  EXPECT_TRUE(State(a_)->IsUpToDate(kTrue));
  EXPECT_TRUE(State(a_)->IsCheckedOut()) << "a save keeps the check-out";
  EXPECT_EQ(workflow->DoCheckIn(one, 1, 0, 0, 1, 0), kSuccess);
  EXPECT_FALSE(State(a_)->IsCheckedOut());
  EXPECT_EQ(workflow->DoRelease(one, 0, 1, 0, 0), kSuccess);

  // A host error answers the set code and leaves the story as it was.
  workflow->DoCheckOut(UIDList(UIDRef(db_, b_)), K2::kSuppressUI);
  // Edited as well as checked out, so the failed cancel has two states it must leave alone.
  State(b_)->SetEdited(kTrue);
  HostStoryWorkflow::SetResult(Op::kCancelCheckOut, 0x7001);
  EXPECT_EQ(workflow->DoCancelCheckOut(UIDList(UIDRef(db_, b_)), 1, 1, 0, 2), 0x7001);
  EXPECT_TRUE(State(b_)->IsCheckedOut());
  EXPECT_FALSE(State(b_)->IsUpToDate(kTrue));
  // With kSuccess set again the same call does its work and gives up the check-out.
  HostStoryWorkflow::SetResult(Op::kCancelCheckOut, kSuccess);
  EXPECT_EQ(workflow->DoCancelCheckOut(UIDList(UIDRef(db_, b_)), 1, 1, 0, 2), kSuccess);
  EXPECT_FALSE(State(b_)->IsCheckedOut());

  EXPECT_EQ(workflow->DoSave(UIDList(UIDRef(db_, UID(999))), 2), kFailure) << "no story";

  // The recorded result is the code set for the operation, not what the caller got: the save of
  // UID 999 returned kFailure, yet its row holds kSuccess. The arguments leave out the stories,
  // and kSuppressUI is recorded as 0.
  const struct {
    Op op;
    UID story;
    std::vector<int32> args;
    ErrorCode result;
  } expected[] = {
      {Op::kCheckOut, a_, {0}, kSuccess},          {Op::kSave, a_, {2}, kSuccess},
      {Op::kCheckIn, a_, {1, 0, 0, 1, 0}, kSuccess}, {Op::kRelease, a_, {0, 1, 0, 0}, kSuccess},
      {Op::kCheckOut, b_, {0}, kSuccess},          {Op::kCancelCheckOut, b_, {1, 1, 0, 2}, 0x7001},
      {Op::kCancelCheckOut, b_, {1, 1, 0, 2}, kSuccess}, {Op::kSave, UID(999), {2}, kSuccess},
  };
  const std::vector<HostStoryWorkflow::Call> calls = HostStoryWorkflow::Calls();
  // Stops here on a mismatch, since the loop below indexes the table by the number of calls.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].op, expected[i].op) << i;
    EXPECT_EQ(calls[i].db, db_) << i;
    EXPECT_EQ(calls[i].stories, std::vector<UID>{expected[i].story}) << i;
    EXPECT_EQ(calls[i].args, expected[i].args) << i;
    EXPECT_EQ(calls[i].result, expected[i].result) << i;
  }
}

// Saving the story of a story document writes the document's file, so that
// the file a check-in sends holds what was typed; a document that cannot be
// written (opened read-only) fails the save and the story stays edited.
TEST_F(StoriesTest, SavingAStoryDocumentsStoryWritesItsFile) {
  // onDisk is the text the file must hold after the save. In the read-only case it is the old
  // sentence, which shows that the file was left alone.
  const struct {
    const char* name;
    int32 openFlags;
    ErrorCode saved;
    const char* onDisk;
  } cases[] = {
      {"writable", IDocumentCommands::kOpenDefault, kSuccess, "Ferries at night."},
      {"opened read-only", IDocumentCommands::kOpenReadOnly, kFailure, "Ferries every hour."},
  };
  InterfacePtr<IInCopyWorkflowUtils> workflow = UtilsBoss::Query<IInCopyWorkflowUtils>();
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = documents_.path() / (std::string(c.name) + ".icml");
    {
      // The inner block closes the stream, so the text is on disk before Open reads it.
      std::ofstream out(file);
      out << "<Document><Story><Content>Ferries every hour.</Content></Story></Document>";
    }
    UIDRef doc;
    ASSERT_EQ(commands->Open(&doc, IDFile(file.string()), K2::kSuppressUI, c.openFlags, 0, kFalse, 0), kSuccess);
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc);
    // Opening the file has already listed its one story; no AddUID is needed.
    ASSERT_TRUE(stories && stories->GetUIDListLength() == 1);
    const UIDRef story = stories->GetNthUIDRef(0);
    InstantiateInterface<IStoryText>(story)->SetText(PMString("Ferries at night."));
    EXPECT_EQ(workflow->DoSave(UIDList(story), 2), c.saved);
    const std::string written = qztest::ReadFile(file);
    EXPECT_NE(written.find(c.onDisk), std::string::npos) << written;
    // Both flags follow from the save: after kSuccess the document is unmodified and the story up
    // to date, after kFailure the reverse.
    EXPECT_EQ(doc.GetDataBase()->IsModified(), c.saved != kSuccess);
    EXPECT_EQ(InstantiateInterface<IStoryState>(story)->IsUpToDate(kTrue), c.saved == kSuccess);
    commands->Close(doc, K2::kSuppressUI);
  }
}

// A story document's story checked out, saved and checked in (as a check-in
// of its job does): the file then sent holds the story as checked in, so that
// whoever opens it next does not find it held here.
TEST_F(StoriesTest, AStoryDocumentCheckedInWritesItsFileAsCheckedIn) {
  InterfacePtr<IInCopyWorkflowUtils> workflow = UtilsBoss::Query<IInCopyWorkflowUtils>();
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
  const std::filesystem::path file = documents_.path() / "ferries.icml";
  // The temporary stream is destroyed at the end of the statement, which closes the file before it
  // is opened below.
  std::ofstream(file) << "<Document><Story><Content>Ferries every hour.</Content></Story></Document>";
  UIDRef doc;
  ASSERT_EQ(commands->Open(&doc, IDFile(file.string()), K2::kSuppressUI, IDocumentCommands::kOpenDefault, 0, kFalse, 0),
            kSuccess);
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc);
  ASSERT_TRUE(stories && stories->GetUIDListLength() == 1);
  const UIDList story(stories->GetNthUIDRef(0));
  ASSERT_EQ(workflow->DoCheckOut(story, 1), kSuccess);
  InstantiateInterface<IStoryText>(story.GetRef(0))->SetText(PMString("Ferries at night."));
  ASSERT_EQ(workflow->DoSave(story, 2), kSuccess);
  // Shows that the mark does reach the file. Otherwise its absence after the check-in could not
  // tell a rewritten file from one that never had it.
  EXPECT_NE(qztest::ReadFile(file).find("checkedout=\"1\""), std::string::npos) << "saved while checked out";
  ASSERT_EQ(workflow->DoCheckIn(story, 1, 0, 0, 1, 0), kSuccess);
  // No save comes between the check-in and this read, so the check-in itself must have rewritten
  // the file.
  const std::string written = qztest::ReadFile(file);
  EXPECT_NE(written.find("Ferries at night."), std::string::npos) << written;
  EXPECT_EQ(written.find("checkedout=\"1\""), std::string::npos) << written;
  EXPECT_FALSE(doc.GetDataBase()->IsModified());
  commands->Close(doc, K2::kSuppressUI);
  // The first document is closed by now, so the state checked below comes from the file.
  UIDRef again;
  ASSERT_EQ(commands->Open(&again, IDFile(file.string()), K2::kSuppressUI, IDocumentCommands::kOpenDefault, 0, kFalse, 0),
            kSuccess);
  InterfacePtr<IInCopyStoryList> reopened = InstantiateInterface<IInCopyStoryList>(again);
  ASSERT_TRUE(reopened && reopened->GetUIDListLength() == 1);
  EXPECT_FALSE(InstantiateInterface<IStoryState>(reopened->GetNthUIDRef(0))->IsCheckedOut());
  commands->Close(again, K2::kSuppressUI);
}

// Uses no fixture, because it needs two sessions one after the other: the inner block ends the
// first before the second begins.
TEST(StoryWorkflowSessionTest, ANewSessionStartsWithNoCallsAndNoSetResults) {
  {
    ScopedHostSession session;
    HostStoryWorkflow::SetResult(Op::kSave, 5);
    // An empty story list still counts as one recorded call.
    UtilsBoss::Query<IInCopyWorkflowUtils>()->DoSave(UIDList(), 2);
    EXPECT_EQ(HostStoryWorkflow::Calls().size(), 1u);
  }
  ScopedHostSession session;
  EXPECT_TRUE(HostStoryWorkflow::Calls().empty());
  const UIDRef doc = UtilsBoss::Query<IDocumentCommands>()->New("x");
  // A real story is needed here: a save of an unknown one fails by itself, which would hide
  // whether the 5 set earlier is gone.
  const UID story = doc.GetDataBase()->NewUID(kStoryBoss);
  EXPECT_EQ(UtilsBoss::Query<IInCopyWorkflowUtils>()->DoSave(UIDList(UIDRef(doc.GetDataBase(), story)), 2), kSuccess);
}

}  // namespace
