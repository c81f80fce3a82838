// Spreads that split a document's pages, groups of page items (nested to any
// depth), the items that lie directly on a page, and the steps in which a
// document's changes are kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostDocumentFile.h"
#include "HostIDs.h"
#include "HostLayout.h"
#include "IDocumentCommands.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "ISpread.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

class PageItemHierarchyTest : public qztest::SessionTest {
 protected:
  // NewDoc gives one page and the two inserted ones follow it, so each test starts with three
  // pages. Their UIDs are kept because an index would shift when pages are added or removed.
  void SetUp() override {
    list_ = QueryDocumentList();
    doc_ = list_->NewDoc("Groups.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    pages->InsertPage(1, 400, 300);
    pages->InsertPage(2, 400, 300);
    for (int32 i = 0; i < 3; ++i) pages_[i] = pages->GetNthPageUID(i);
  }

  // Makes a frame of 20 by 20 whose coordinates are relative to its page, with the top at 10.
  UID Frame(int32 page, double left) {
    return HostLayout::CreateFrame(UIDRef(db_, pages_[page]), PMRect(left, 10, left + 20, 30));
  }
  UIDList ListOf(std::vector<UID> uids) {
    UIDList list(db_);
    for (UID u : uids) list.Append(u);
    return list;
  }
  // Plain numbers in list order, so that a failed comparison prints them and a wrong order is seen
  // as well.
  std::vector<int32> Ints(const UIDList& list) {
    std::vector<int32> out;
    for (int32 i = 0; i < list.Length(); ++i) out.push_back(list[i].Get());
    return out;
  }

  InterfacePtr<IDocumentList> list_;
  UIDRef doc_;
  // Belongs to doc_. Tests that close the document work with the reopened document's database from
  // then on.
  IDataBase* db_ = nullptr;
  UID pages_[3];
};

TEST_F(PageItemHierarchyTest, ASpreadAddedLaterTakesThePagesFromItsFirstPageOn) {
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(doc_);
  ASSERT_TRUE(spreads);
  EXPECT_EQ(spreads->GetSpreadCount(), 1);
  // The first spread has the UID of the database's root, which is why ISpread asked of doc_ itself
  // is the first spread.
  EXPECT_EQ(spreads->GetNthSpreadUID(0), db_->GetRootUID());
  InterfacePtr<ISpread> first = InstantiateInterface<ISpread>(doc_);
  EXPECT_EQ(first->GetNumPages(), 3) << "one spread holds every page";

  EXPECT_EQ(spreads->AddSpread(pages_[0]), kInvalidUID) << "the first page starts the first spread";
  EXPECT_EQ(spreads->AddSpread(UID(999)), kInvalidUID);
  // Splits the three pages before the second one: one page stays in the first spread, two go to
  // the new one.
  const UID second = spreads->AddSpread(pages_[1]);
  ASSERT_NE(second, kInvalidUID);
  EXPECT_EQ(spreads->AddSpread(pages_[1]), kInvalidUID) << "a page starts one spread";
  EXPECT_EQ(spreads->GetSpreadCount(), 2);
  EXPECT_EQ(spreads->GetNthSpreadUID(1), second);
  EXPECT_EQ(spreads->GetNthSpreadUID(2), kInvalidUID);

  InterfacePtr<ISpread> later = InstantiateInterface<ISpread>(UIDRef(db_, second));
  ASSERT_TRUE(later);
  // This object was obtained before the split and must still give the new count, so the page range
  // cannot be fixed when the interface is queried.
  EXPECT_EQ(first->GetNumPages(), 1);
  EXPECT_EQ(first->GetNthPageUID(1), kInvalidUID);
  EXPECT_EQ(later->GetNumPages(), 2);
  EXPECT_EQ(later->GetNthPageUID(0), pages_[1]);
  EXPECT_EQ(later->GetNthPageUID(1), pages_[2]);
  // All pages still lie on the one pasteboard: page 3 below page 2.
  PMRect bounds;
  ASSERT_TRUE(first->GetPagePasteboardBounds(pages_[2], bounds));
  // The 792 high first page, a gap of 36, the 300 high second page and another gap of 36 put the
  // third page's top at 1164. The bounds are asked of the first spread though the page now lies on
  // the other.
  EXPECT_DOUBLE_EQ(bounds.Top(), 792 + 36 + 300 + 36);
  EXPECT_EQ(later->GetNearestPageIndex(PMPoint(10, bounds.Top() + 5)), 1) << "an index among its own pages";
  // The same point, but this spread has only one page left to choose from.
  EXPECT_EQ(first->GetNearestPageIndex(PMPoint(10, bounds.Top() + 5)), 0);
  // A frame on a later spread's page converts through its page as before.
  const UID frame = Frame(2, 100);
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db_, frame));
  PMPoint point(105, bounds.Top() + 15);
  // Converts the point in place. The frame starts at 100 across and 10 below its page's top, so
  // 105 and top + 15 both become 5.
  ASSERT_EQ(geometry->TransformPasteboardPointToInner(point), kSuccess);
  EXPECT_DOUBLE_EQ(point.X(), 5);
  EXPECT_DOUBLE_EQ(point.Y(), 5);
}

TEST_F(PageItemHierarchyTest, GroupsNestAndOnlyTopLevelItemsLieOnThePage) {
  // The frames stand 30 apart and are 20 wide, so the rightmost ends at 90 + 20 = 110, the right
  // edge expected of the outer group below.
  const UID a = Frame(0, 0), b = Frame(0, 30), c = Frame(0, 60), d = Frame(0, 90), other = Frame(1, 0);
  const UID inner = HostLayout::GroupItems(ListOf({a, b, c}));
  ASSERT_NE(inner, kInvalidUID);
  EXPECT_EQ(db_->GetClass(inner), kGroupItemBoss);
  // A group may be a member of another, and it counts as one item beside the frame d.
  const UID outer = HostLayout::GroupItems(ListOf({inner, d}));
  ASSERT_NE(outer, kInvalidUID);

  InterfacePtr<IHierarchy> innerH = InstantiateInterface<IHierarchy>(UIDRef(db_, inner));
  InterfacePtr<IHierarchy> outerH = InstantiateInterface<IHierarchy>(UIDRef(db_, outer));
  EXPECT_EQ(innerH->GetParentUID(), outer);
  // An item that is in no group has no parent; its page is not given as one.
  EXPECT_EQ(outerH->GetParentUID(), kInvalidUID);
  ASSERT_EQ(innerH->GetChildCount(), 3);
  EXPECT_EQ(innerH->GetChildUID(0), a);
  EXPECT_EQ(innerH->GetChildUID(2), c);
  EXPECT_EQ(innerH->GetChildUID(3), kInvalidUID);
  EXPECT_EQ(InterfacePtr<IHierarchy>(InstantiateInterface<IHierarchy>(UIDRef(db_, a)))->GetParentUID(), inner);
  InterfacePtr<IGeometry> outerBounds = InstantiateInterface<IGeometry>(UIDRef(db_, outer));
  EXPECT_DOUBLE_EQ(outerBounds->GetStrokeBoundingBox().Right(), 110) << "the union of its members";

  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(doc_);
  // Of the six items on this page only the outermost group is listed, since the others are reached
  // through it.
  EXPECT_EQ(Ints(spread->GetItemsOnPage(0)), std::vector<int32>{outer.Get()});
  EXPECT_EQ(Ints(spread->GetItemsOnPage(1)), std::vector<int32>{other.Get()});
  EXPECT_TRUE(spread->GetItemsOnPage(3).Length() == 0);

  // What cannot be grouped groups nothing.
  const struct {
    const char* why;
    std::vector<UID> items;
  } refused[] = {
      {"empty", {}},
      {"a member of a group", {a, other}},
      {"items of two pages", {outer, other}},
      {"a page", {pages_[0]}},
      {"the same item twice", {other, other}},
  };
  for (const auto& r : refused) EXPECT_EQ(HostLayout::GroupItems(ListOf(r.items)), kInvalidUID) << r.why;
  // This frame was in three of the refused lists. A refusal must come before any member is
  // changed, or the frame would now have a parent.
  EXPECT_EQ(InterfacePtr<IHierarchy>(InstantiateInterface<IHierarchy>(UIDRef(db_, other)))->GetParentUID(),
            kInvalidUID);

  // A deleted member drops out; removing the page removes its groups too.
  db_->DeleteUID(b);
  // The count follows the deletion although the interface was queried before it.
  EXPECT_EQ(innerH->GetChildCount(), 2);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
  // Both groups must go, though only the outer one lies directly on the page.
  ASSERT_EQ(pages->RemovePage(pages_[0]), kSuccess);
  EXPECT_FALSE(db_->IsValidUID(outer));
  EXPECT_FALSE(db_->IsValidUID(inner));
}

TEST_F(PageItemHierarchyTest, SpreadsAndGroupsSurviveSavingAndReopening) {
  const UID a = Frame(0, 0), b = Frame(0, 30), c = Frame(0, 60), other = Frame(2, 0);
  // Deliberately not in order of creation: a reader that sorted members by UID would be caught
  // below.
  const UID inner = HostLayout::GroupItems(ListOf({b, a}));
  const UID outer = HostLayout::GroupItems(ListOf({c, inner}));
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(doc_);
  const UID second = spreads->AddSpread(pages_[2]);
  const IDFile file((documents_.path() / "Groups.indd").string());
  ASSERT_EQ(HostDocumentFile::Write(doc_, file), kSuccess);
  // The document is closed first, so what is checked below comes from the file and not from the
  // open document.
  ASSERT_EQ(list_->CloseDoc(doc_), kSuccess);

  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  UIDRef reopened = kInvalidUIDRef;
  ASSERT_EQ(commands->Open(&reopened, file, K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
  IDataBase* db = reopened.GetDataBase();
  InterfacePtr<ISpreadList> readSpreads = InstantiateInterface<ISpreadList>(reopened);
  ASSERT_EQ(readSpreads->GetSpreadCount(), 2);
  // UIDs are the same after reopening, which lets the checks below use those taken before the file
  // was written.
  EXPECT_EQ(readSpreads->GetNthSpreadUID(1), second);
  InterfacePtr<ISpread> first = InstantiateInterface<ISpread>(reopened);
  InterfacePtr<ISpread> later = InstantiateInterface<ISpread>(UIDRef(db, second));
  EXPECT_EQ(first->GetNumPages(), 2);
  EXPECT_EQ(Ints(first->GetItemsOnPage(0)), std::vector<int32>{outer.Get()});
  // Index 0 here is the document's third page, the only one in the later spread.
  EXPECT_EQ(Ints(later->GetItemsOnPage(0)), std::vector<int32>{other.Get()});
  InterfacePtr<IHierarchy> readInner = InstantiateInterface<IHierarchy>(UIDRef(db, inner));
  InterfacePtr<IHierarchy> readOuter = InstantiateInterface<IHierarchy>(UIDRef(db, outer));
  ASSERT_EQ(readInner->GetChildCount(), 2);
  EXPECT_EQ(readInner->GetChildUID(0), b) << "members keep their order";
  EXPECT_EQ(readInner->GetChildUID(1), a);
  EXPECT_EQ(readInner->GetParentUID(), outer);
  EXPECT_EQ(readOuter->GetChildUID(0), c);
}

// Writes a good file, then spoils the member list in one copy after another; opening must refuse
// each copy as a whole rather than drop the bad group.
TEST_F(PageItemHierarchyTest, AFileWhoseGroupsDoNotHoldIsNoDocument) {
  const UID a = Frame(0, 0), b = Frame(0, 30);
  const UID group = HostLayout::GroupItems(ListOf({a, b}));
  const IDFile file((documents_.path() / "Good.indd").string());
  ASSERT_EQ(HostDocumentFile::Write(doc_, file), kSuccess);
  std::ifstream in(file.GetPath());
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string members = "members=\"" + std::to_string(a.Get()) + " " + std::to_string(b.Get()) + "\"";
  // Ties the test to how the file spells the list. Without a match, the replace below would throw
  // for a position outside the text.
  ASSERT_NE(good.find(members), std::string::npos);
  const struct {
    const char* why;
    std::string members;
  } broken[] = {
      {"a member that is no item", "members=\"" + std::to_string(pages_[0].Get()) + "\""},
      {"a member that is not there", "members=\"9999\""},
      {"a group inside itself", "members=\"" + std::to_string(group.Get()) + "\""},
      {"a member held twice", "members=\"" + std::to_string(a.Get()) + " " + std::to_string(a.Get()) + "\""},
      {"not a list of numbers", "members=\"1 x\""},
  };
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  for (const auto& c : broken) {
    std::string text = good;
    // Starts from the good text each time, so each copy has just one fault.
    text.replace(text.find(members), members.size(), c.members);
    const IDFile bad((documents_.path() / "Bad.indd").string());
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is opened.
    std::ofstream(bad.GetPath(), std::ios::trunc) << text;
    UIDRef opened = kInvalidUIDRef;
    EXPECT_NE(commands->Open(&opened, bad, K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess) << c.why;
    // A refused file must also leave the caller's reference unset.
    EXPECT_EQ(opened, kInvalidUIDRef) << c.why;
  }
}

TEST_F(PageItemHierarchyTest, ChangesInsideATransactionMakeOneStep) {
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc_);
  // Steps are compared with this count, so whatever setting up the document added does not matter.
  const int32 before = db_->GetChangeSteps();
  labels->SetTag("a", "1");
  labels->SetTag("b", "2");
  EXPECT_EQ(db_->GetChangeSteps(), before + 2) << "each change outside a transaction is a step";

  db_->BeginTransaction();
  db_->BeginTransaction();
  EXPECT_TRUE(db_->IsInTransaction());
  labels->SetTag("c", "3");
  // Closes only the inner level. The change to "d" still belongs to the outer transaction, so "c"
  // and "d" together make one step.
  db_->EndTransaction();
  labels->SetTag("d", "4");
  EXPECT_EQ(db_->GetChangeSteps(), before + 2) << "an open transaction's step is not closed yet";
  db_->EndTransaction();
  EXPECT_FALSE(db_->IsInTransaction());
  EXPECT_EQ(db_->GetChangeSteps(), before + 3);

  db_->BeginTransaction();
  db_->EndTransaction();
  db_->EndTransaction();  // no transaction open: ignored
  EXPECT_EQ(db_->GetChangeSteps(), before + 3) << "a transaction that changed nothing makes no step";
  // Also shows that the surplus EndTransaction did no harm: a nesting count below zero would upset
  // this step.
  labels->SetTag("e", "5");
  EXPECT_EQ(db_->GetChangeSteps(), before + 4);
}

// A plug-in's own class of page item (a remark item, say) lies on its page as
// a frame does: listed among the page's items, gone with its page; a class
// without the page-item interfaces makes nothing; the item is not saved.
TEST_F(PageItemHierarchyTest, APlugInsOwnPageItemLiesOnItsPageLikeAFrame) {
  constexpr ClassID kPlugInItem{0x1AA4F0};
  constexpr ClassID kNoPageItem{0x1AA4F1};
  // A named local lasts until the test ends, whereas an unnamed temporary would be destroyed with
  // its own statement.
  const ComponentRegistry::ScopedBossOverride item(kPlugInItem, {{IID_ISCRIPTLABEL, kScriptLabelImpl},
                                                                 {IID_IGEOMETRY, kGeometryImpl},
                                                                 {IID_IPAGEITEM, kPageItemImpl},
                                                                 {IID_IHIERARCHY, kHierarchyImpl}});
  const ComponentRegistry::ScopedBossOverride labelOnly(kNoPageItem, {{IID_ISCRIPTLABEL, kScriptLabelImpl}});
  // One frame is made before the plug-in's item and one after it, so the lists below also check
  // that items keep the order in which they were made.
  const UID before = Frame(1, 0);
  const UID made = HostLayout::CreatePageItem(UIDRef(db_, pages_[1]), PMRect(40, 50, 60, 70), kPlugInItem);
  const UID after = Frame(1, 100);
  ASSERT_NE(made, kInvalidUID);
  EXPECT_EQ(db_->GetClass(made), kPlugInItem);
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db_, made));
  InterfacePtr<IPageItem> onPage = InstantiateInterface<IPageItem>(UIDRef(db_, made));
  ASSERT_TRUE(geometry && onPage);
  EXPECT_EQ(geometry->GetStrokeBoundingBox(), PMRect(40, 50, 60, 70));
  EXPECT_EQ(onPage->GetPageUID(), pages_[1]);
  // The item has a page like a frame, but nothing placed in it.
  EXPECT_EQ(onPage->GetContentUID(), kInvalidUID);
  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(doc_);
  EXPECT_EQ(Ints(spread->GetItemsOnPage(1)), (std::vector<int32>{before.Get(), made.Get(), after.Get()}));
  EXPECT_EQ(Ints(spread->GetItemsOnPage(0)), std::vector<int32>{});
  EXPECT_EQ(HostLayout::GroupItems(ListOf({before, made})), kInvalidUID) << "only frames and groups are grouped";

  const struct {
    const char* why;
    UIDRef page;
    ClassID cls;
  } refused[] = {
      {"a class without page item", UIDRef(db_, pages_[1]), kNoPageItem},
      {"a class no table knows", UIDRef(db_, pages_[1]), ClassID(0x1AA4F2)},
      {"no page", UIDRef(db_, before), kPlugInItem},
  };
  for (const auto& r : refused) {
    // The page's list is compared after each refusal too, since an item made first and rejected
    // later could stay behind. The last row passes a frame where a page belongs.
    EXPECT_EQ(HostLayout::CreatePageItem(r.page, PMRect(0, 0, 10, 10), r.cls), kInvalidUID) << r.why;
    EXPECT_EQ(Ints(spread->GetItemsOnPage(1)), (std::vector<int32>{before.Get(), made.Get(), after.Get()})) << r.why;
  }

  // Its page removed, an item goes with it.
  const UID onLast = HostLayout::CreatePageItem(UIDRef(db_, pages_[2]), PMRect(0, 0, 10, 10), kPlugInItem);
  ASSERT_NE(onLast, kInvalidUID);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
  // Removing the last page leaves the indexes of the others alone, so index 1 still means the same
  // page after reopening.
  ASSERT_EQ(pages->RemovePage(pages_[2]), kSuccess);
  EXPECT_FALSE(db_->IsValidUID(onLast));
  EXPECT_TRUE(db_->IsValidUID(made));

  // Saved and opened again, the document holds its frames and not the item.
  const IDFile file((documents_.path() / "WithItem.indd").string());
  ASSERT_EQ(HostDocumentFile::Write(doc_, file), kSuccess);
  ASSERT_EQ(list_->CloseDoc(doc_), kSuccess);
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  UIDRef reopened = kInvalidUIDRef;
  ASSERT_EQ(commands->Open(&reopened, file, K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
  InterfacePtr<ISpread> readSpread = InstantiateInterface<ISpread>(reopened);
  // Both frames return with their UIDs and in their order, with no gap or placeholder for the item
  // between them.
  EXPECT_EQ(Ints(readSpread->GetItemsOnPage(1)), (std::vector<int32>{before.Get(), after.Get()}));
}

}  // namespace
