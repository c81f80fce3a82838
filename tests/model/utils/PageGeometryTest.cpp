// Where pasteboard points lie on a document's pages, as the remark utilities
// ask the utility service to pin remarks.
#include <gtest/gtest.h>

#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "ModelTestSupport.h"
#include "PMPoint.h"

namespace {

// A Letter page, a 400 x 300 page and a Letter page; on the pasteboard at
// y 0..792, 828..1128 and 1164..1956, left edges at 0.
class PageGeometryTest : public qztest::SessionTest {
 protected:
  // The new document already has its first page, so the insertions at 1 and 2 append the narrow
  // page and the second Letter page. The loop then keeps the UIDs in page order, so pages_[i] is
  // the page with index i.
  void SetUp() override {
    ASSERT_TRUE(utils_);
    list_ = QueryDocumentList();
    doc_ = list_->NewDoc("Pages.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    pages->InsertPage(1, 400, 300);
    pages->InsertPage(2, IPageList::kLetterWidth, IPageList::kLetterHeight);
    for (int32 i = 0; i < 3; ++i) pages_[i] = pages->GetNthPageUID(i);
  }
  // Also called from within a test, after which the framework calls it again; the loop then finds
  // no document and does nothing. The check of list_ covers a SetUp that stopped before the list
  // was queried.
  void TearDown() override {
    while (list_ && list_->GetDocCount() > 0) list_->CloseDoc(list_->GetNthDoc(0));
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IDocumentList> list_;
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UID pages_[3];
};

TEST_F(PageGeometryTest, PointsOnThePasteboardLandOnTheirNearestPage) {
  const UID spread = db_->GetRootUID();
  // The inner point is the pasteboard point less the page's top edge: 900 - 828 = 72 and 1200 -
  // 1164 = 36. At y 815 the first page ends 23 above and the second begins 13 below, so the second
  // wins and y becomes -13. Points off the page are not clamped: x 500 stays 500 on a page 400
  // wide.
  struct Case {
    PMPoint pasteboard;
    int32 page;
    PMPoint inner;
  } const cases[] = {
      {{100, 100}, 0, {100, 100}},
      {{110, 900}, 1, {110, 72}},
      {{100, 815}, 1, {100, -13}},  // in the gap, nearer the second page
      {{500, 1000}, 1, {500, 172}},  // beside the narrow page
      {{20, 1200}, 2, {20, 36}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils_->GetPageIndexOfItem(db_, spread, c.pasteboard), c.page) << c.pasteboard.Y();
    EXPECT_EQ(utils_->GetPageItemPosition(db_, spread, c.pasteboard), c.inner) << c.pasteboard.Y();
    EXPECT_EQ(utils_->GetPagePoint(db_, spread, c.pasteboard, c.page), c.inner) << c.pasteboard.Y();
  }
}

TEST_F(PageGeometryTest, PagesByIndexAndIndexesOfPages) {
  EXPECT_EQ(utils_->GetDocumentPageIndex(db_, pages_[2]), 2);
  EXPECT_EQ(utils_->GetDocumentPageRef(1), UIDRef(db_, pages_[1]));
  EXPECT_EQ(utils_->GetDocumentPageRef(3), kInvalidUIDRef) << "no such page";

  // The front document answers.
  const UIDRef other = list_->NewDoc("Other.indd");
  // No database is passed, so the answer follows the document opened last. Index 1 was valid for
  // Pages.indd and is invalid now, as the new document has a single page.
  EXPECT_EQ(utils_->GetDocumentPageRef(0).GetDataBase(), other.GetDataBase());
  EXPECT_EQ(utils_->GetDocumentPageRef(1), kInvalidUIDRef);
  TearDown();
  EXPECT_EQ(utils_->GetDocumentPageRef(0), kInvalidUIDRef) << "no document open";
}

TEST_F(PageGeometryTest, WhatCannotBeFoundLeavesThePointAndGivesTheFirstPage) {
  // This point lies on the second page, where a successful lookup gives index 1 and (110, 72). An
  // unchanged point or index 0 can therefore only be the fallback.
  const PMPoint point(110, 900);
  EXPECT_EQ(utils_->GetPagePoint(db_, db_->GetRootUID(), point, 7), point) << "no such page";
  EXPECT_EQ(utils_->GetPagePoint(db_, pages_[1], point, 1), point) << "a page is no document";
  EXPECT_EQ(utils_->GetPagePoint(nullptr, db_->GetRootUID(), point, 1), point);
  EXPECT_EQ(utils_->GetPageIndexOfItem(db_, pages_[1], point), 0) << "a page is no spread";
  EXPECT_EQ(utils_->GetPageIndexOfItem(nullptr, db_->GetRootUID(), point), 0);
  EXPECT_EQ(utils_->GetPageItemPosition(nullptr, db_->GetRootUID(), point), point);
  EXPECT_EQ(utils_->GetDocumentPageIndex(nullptr, pages_[1]), 0);
}

}  // namespace
