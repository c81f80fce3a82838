// Pages on the pasteboard: where each lies, which is nearest to a point,
// pasteboard points in a page's or a page item's own coordinates; and the
// script runner's recordings.
#include <gtest/gtest.h>

#include "HostLayout.h"
#include "HostScripts.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "ISpread.h"
#include "TestSupport.h"

namespace {

// A Letter page, a 400 x 300 page and a Letter page: on the pasteboard at
// y 0..792, 828..1128 and 1164..1956, left edges at 0.
class SpreadTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    list_ = QueryDocumentList();
    doc_ = list_->NewDoc("Spread.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    pages->InsertPage(1, 400, 300);
    pages->InsertPage(2, IPageList::kLetterWidth, IPageList::kLetterHeight);
    for (int32 i = 0; i < 3; ++i) pages_[i] = pages->GetNthPageUID(i);
    spread_ = InstantiateInterface<ISpread>(doc_);
    ASSERT_TRUE(spread_) << "the document is its own spread";
  }

  PMPoint Inner(UID object, PMPoint point, ErrorCode expected = kSuccess) {
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(doc_.GetDataBase(), object));
    EXPECT_EQ(geometry->TransformPasteboardPointToInner(point), expected);
    return point;
  }

  InterfacePtr<IDocumentList> list_;
  UIDRef doc_;
  UID pages_[3];
  InterfacePtr<ISpread> spread_;
};

TEST_F(SpreadTest, PagesLieTopToBottomAndTheNearestOneIsFound) {
  EXPECT_EQ(spread_->GetNumPages(), 3);
  PMRect bounds;
  ASSERT_TRUE(spread_->GetPagePasteboardBounds(pages_[1], bounds));
  EXPECT_EQ(bounds, PMRect(0, 828, 400, 1128));
  ASSERT_TRUE(spread_->GetPagePasteboardBounds(pages_[2], bounds));
  EXPECT_EQ(bounds, PMRect(0, 1164, 612, 1956));
  EXPECT_FALSE(spread_->GetPagePasteboardBounds(doc_.GetUID(), bounds)) << "no page";

  struct Case {
    PMPoint point;
    int32 page;
  } const cases[] = {
      {{100, 100}, 0},   {{100, 900}, 1},  {{100, 815}, 1} /* in the gap, nearer the second */,
      {{100, 805}, 0},   {{500, 900}, 1} /* right of the narrow page, still nearest */,
      {{-50, 2000}, 2},  {{612, 792}, 0} /* the corner belongs to the page */,
  };
  for (const Case& c : cases)
    EXPECT_EQ(spread_->GetNearestPageIndex(c.point), c.page) << c.point.X() << "," << c.point.Y();
}

TEST_F(SpreadTest, PasteboardPointsInPageAndItemCoordinates) {
  EXPECT_EQ(Inner(pages_[1], PMPoint(110, 900)), PMPoint(110, 72));
  EXPECT_EQ(Inner(pages_[0], PMPoint(110, 900)), PMPoint(110, 900)) << "the first page starts at the origin";
  const UID frame = HostLayout::CreateFrame(UIDRef(doc_.GetDataBase(), pages_[1]), PMRect(10, 20, 60, 70));
  EXPECT_EQ(Inner(frame, PMPoint(15, 850)), PMPoint(5, 2));

  // An item on no page of the document: the point stays as it was.
  const UID loose = HostLayout::CreateFrame(UIDRef(doc_.GetDataBase(), pages_[0]), PMRect(0, 0, 10, 10));
  InterfacePtr<IPageItem>(InstantiateInterface<IPageItem>(UIDRef(doc_.GetDataBase(), loose)))->SetPageUID(doc_.GetUID());
  EXPECT_EQ(Inner(loose, PMPoint(3, 4), kFailure), PMPoint(3, 4));
}

TEST(ScriptRunnerTest, ScriptsAreRecordedAndAnsweredByTheResponder) {
  ScopedHostSession session;
  EXPECT_EQ(HostScripts::RunJavaScript("a;").error, kFailure) << "without a responder the engine runs it: no a";
  HostScripts::SetResponder([](const std::string& script) {
    return HostScripts::Result{script == "b;" ? kFailure : kSuccess, PMString("value of ") + PMString(script)};
  });
  const HostScripts::Result b = HostScripts::RunJavaScript("b;");
  EXPECT_EQ(b.error, kFailure);
  EXPECT_EQ(b.value.GetUTF8String(), "value of b;");
  EXPECT_EQ(HostScripts::RecordedScripts(), (std::vector<std::string>{"a;", "b;"}));
}

TEST(ScriptRunnerTest, ANewSessionForgetsScriptsAndResponder) {
  {
    ScopedHostSession session;
    HostScripts::SetResponder([](const std::string&) { return HostScripts::Result{kFailure, PMString()}; });
    HostScripts::RunJavaScript("old;");
  }
  ScopedHostSession session;
  EXPECT_TRUE(HostScripts::RecordedScripts().empty());
  EXPECT_EQ(HostScripts::RunJavaScript("old;").error, kFailure) << "the engine answers: no old";
}

}  // namespace
