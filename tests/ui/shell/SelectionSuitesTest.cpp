// The plug-in's selection suites over the host's real selection: the layout
// suite's items, the text suite's story and range, and text typed in at the
// caret or after a selected word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostLayout.h"
#include "HostSelection.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IQZUISelectionSuite.h"
#include "IStory.h"
#include "UITestSupport.h"
#include "URI.h"

namespace selection_suites_test {

// A layout of one page: a text frame showing "Hello world" and two empty
// frames.
class SelectionSuitesTest : public qzuitest::UISessionTest {
 protected:
  // The order matters: the database comes from the new document, and the page, story and frames
  // are all made in that database.
  void SetUp() override {
    doc_ = QueryDocumentList()->NewDoc("Suites.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    const UIDRef page(db_, pages->GetNthPageUID(0));
    // The call hands back two objects: its return value is the story's UID, wrapped with db_ into
    // story_, while the UID of the frame showing it arrives through &textFrame_.
    story_ = UIDRef(db_, HostLayout::PlaceStory(page, PMRect(72, 72, 300, 200), PMString("Hello world"),
                                               URI("file:///tmp/hello.icml"), &textFrame_));
    first_ = HostLayout::CreateFrame(page, PMRect(72, 300, 200, 400));
    second_ = HostLayout::CreateFrame(page, PMRect(300, 300, 400, 400));
  }
  // The selection is the host's, not the fixture's, so it would otherwise carry over into the next
  // test.
  void TearDown() override { HostSelection::DeselectAll(); }

  // Binds the UIDs to db_, so it can only be used once SetUp has run; they are appended in the
  // order given.
  UIDList Items(std::initializer_list<UID> uids) const {
    UIDList list(db_);
    for (UID uid : uids) list.Append(uid);
    return list;
  }
  // Queries the story afresh on each call, so it sees text typed a moment before. The fallback
  // matches no expected text, so a missing interface fails the comparison instead of dereferencing
  // null.
  std::string StoryText() const {
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story_);
    return text ? text->GetText().GetUTF8String() : "(no story)";
  }

  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UIDRef story_;
  UID textFrame_ = kInvalidUID;
  UID first_ = kInvalidUID;
  UID second_ = kInvalidUID;
};

// Drops the database and keeps the order, so that a comparison also catches items returned in the
// wrong sequence.
std::vector<UID> UIDsOf(const UIDList& list) {
  std::vector<UID> uids;
  for (int32 i = 0; i < list.Length(); ++i) uids.push_back(list[i]);
  return uids;
}

TEST_F(SelectionSuitesTest, TheLayoutSuiteReadsTheSelectedItemsInTheirOrder) {
  // IID_ISTORYTEXT sits on stories, never on a frame.
  const struct {
    const char* name;
    std::vector<UID> selected;
    bool canApply;
    std::vector<UID> listOfPageItems;
  } cases[] = {
      {"nothing selected", {}, false, {}},
      {"one frame", {first_}, true, {first_}},
      {"two frames, the later first", {second_, first_}, true, {second_, first_}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIDList selection(db_);
    for (UID uid : c.selected) selection.Append(uid);
    HostSelection::Select(selection);
    // Queried after each Select, so the suite belongs to this row's selection. It must exist even
    // for the empty row, where only CanApplySelection turns false.
    InterfacePtr<IQZUISelectionSuite> suite = QueryActiveSelectionSuite<IQZUISelectionSuite>();
    ASSERT_TRUE(suite);
    EXPECT_EQ(bool(suite->CanApplySelection()), c.canApply);
    UIDList items = Items({textFrame_});  // overwritten, whatever it held
    suite->GetSelectedUIDList(items);
    EXPECT_EQ(UIDsOf(items), c.selected);
    // No row selects the text frame, so a call that appended to the list or left it alone would
    // show up here, even when nothing is selected.
    UIDList pageItems = Items({textFrame_});
    suite->GetUIDListOf(pageItems, IID_IPAGEITEM);
    EXPECT_EQ(UIDsOf(pageItems), c.listOfPageItems);
    UIDList stories = Items({textFrame_});
    suite->GetUIDListOf(stories, IID_ISTORYTEXT);
    EXPECT_TRUE(UIDsOf(stories).empty()) << "no selected item carries it";
  }
}

TEST_F(SelectionSuitesTest, TheTextSuiteReadsTheStoryAndRangeAndInsertsAfterTheRange) {
  const struct {
    const char* name;
    // Equal ends make a caret. "Hello world" has 11 characters: 2 falls after "He", 11 is the end,
    // and (0, 5) covers "Hello", so the comma goes in at 5.
    RangeData range;
    const char* typed;
    const char* after;
  } cases[] = {
      {"caret inside a word", RangeData(2, 2), "XY", "HeXYllo world"},
      {"caret at the end", RangeData(11, 11), "!", "Hello world!"},
      {"a selected word stays, the text follows it", RangeData(0, 5), ",", "Hello, world"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous row's typing before the range is selected: after "HeXYllo world", 11
    // would no longer be the end.
    InstantiateInterface<IStoryText>(story_)->SetText(PMString("Hello world"));
    HostSelection::SelectText(story_, c.range);
    InterfacePtr<IQZUITextSelectionSuite> suite = QueryActiveSelectionSuite<IQZUITextSelectionSuite>();
    ASSERT_TRUE(suite);
    UIDRef story;
    suite->GetStoryUIDRef(story);
    EXPECT_EQ(story, story_);
    // Equal to no row's range, so a call that leaves it untouched fails.
    RangeData range(99, 99);
    suite->GetRangeData(range);
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(suite->DoInsertText(PMString(c.typed)), kSuccess);
    EXPECT_EQ(StoryText(), c.after);
  }
}

TEST_F(SelectionSuitesTest, EachSuiteIsAbsentWhileTheSelectionIsOfTheOtherKind) {
  // A bare caret already counts as a text selection.
  HostSelection::SelectText(story_, RangeData(0, 0));
  EXPECT_FALSE(QueryActiveSelectionSuite<IQZUISelectionSuite>()) << "text is selected, no page item";
  // Replaces the caret directly, with no deselecting in between.
  HostSelection::Select(Items({first_}));
  EXPECT_FALSE(QueryActiveSelectionSuite<IQZUITextSelectionSuite>()) << "page items are selected, no text";
  // The query must still answer null with the document gone, and TearDown's DeselectAll runs after
  // this too.
  QueryDocumentList()->CloseDoc(doc_);
  EXPECT_FALSE(QueryActiveSelectionSuite<IQZUITextSelectionSuite>());
}

}  // namespace selection_suites_test
