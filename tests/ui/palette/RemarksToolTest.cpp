// The remarks tool on a layout view, driven by the scripted user's pointer:
// a press on free space of a page shows the remarks panel ready for a new
// remark there, a press on a remark picks it up and a drag moves it, the
// layout view draws each remark's marker where it lies, and a press with
// another tool keeps a typed new remark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CQZRemarksTO.h"
#include "CmdUtils.h"
#include "HostLayoutView.h"
#include "HostTools.h"
#include "HostUIUser.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IScriptLabel.h"
#include "ISpread.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIRemarksIDs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace remarks_tool_test {

// Where the layout view draws pictures (the remark markers), on the pasteboard.
class PictureRecorder : public IGraphicsPort {
 public:
  // The offset is saved and put back in pairs, so a translation made for one item does not shift
  // the next. Each grestore needs an earlier gsave, because back() and pop_back() on an empty
  // vector are undefined.
  void gsave() override { stack_.push_back(offset_); }
  void grestore() override {
    offset_ = stack_.back();
    stack_.pop_back();
  }
  // Translations add up: moves of (72, 0) and then (10, 20) leave the offset at (82, 20).
  void translate(PMReal dx, PMReal dy) override { offset_ = PMPoint(offset_.X() + dx, offset_.Y() + dy); }
  // Scaling is not tracked, so a recorded corner is the sum of the translations and the picture's
  // own corner, nothing else.
  void scale(PMReal, PMReal) override {}
  void setrgbcolor(PMReal, PMReal, PMReal) override {}
  void setopacity(PMReal) override {}
  void fillrect(const PMRect&) override {}
  void strokerect(const PMRect&, PMReal) override {}
  void drawtext(const PMRect&, const PMString&, PMReal) override {}
  // Only the top left corner is kept, one entry per picture, so the size of the list is the number
  // of markers drawn. kTrue reports the picture as drawn.
  bool16 drawimagefile(const std::string&, const PMRect& r) override {
    corners.push_back(PMPoint(r.Left() + offset_.X(), r.Top() + offset_.Y()));
    return kTrue;
  }
  std::vector<PMPoint> corners;

 private:
  PMPoint offset_{0.0, 0.0};
  std::vector<PMPoint> stack_;
};

// Both times are the same fixed value, so a remark built here does not depend on the clock.
CQZRemarksTO Remark(const char* id, const char* text, double x, double y) {
  CQZRemarksTO remark;
  remark.SetUniqueIdentifier(id);
  remark.SetRemarks(text);
  remark.SetXCoordinate(x);
  remark.SetYCoordinate(y);
  remark.SetCreated("1000");
  remark.SetModified("1000");
  return remark;
}

// Every test starts logged in, with a remarks panel of its own, and opens its documents through
// Open so that TearDown can close them. Points are given relative to a page and turned into
// pasteboard points by OnPasteboard before the scripted pointer uses them.
class RemarksToolTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    documents_ = QueryDocumentList();
    remarks_ = UtilsBoss::Query<IQZRemarksUtil>();
    panels_ = InterfacePtr<IPanelMgr>(QueryPanelMgr());
    // A fatal failure here keeps the test body from running and stops SetUp before panels_ is
    // dereferenced below.
    ASSERT_TRUE(documents_ && remarks_ && panels_);
    // The test that expects PanelShown() to be false after a press relies on this call leaving the
    // panel hidden.
    CJobsPanelUtils::CreateRemarksPanel(PMString("Remarks"), kQZUIRemarksPanelActionID, kQZUIRemarksPanelWidget,
                                        PMString("Main:Window:Quzara"), 20);
    panel_ = panels_->GetPanelFromWidgetID(kQZUIRemarksPanelWidget);
    ASSERT_TRUE(panel_);
  }
  void TearDown() override {
    // The chosen tool and the registered panel are held outside the fixture, so they are put back
    // here or the next test would start with them.
    HostUIUser::ChooseTool(kPointerToolBoss);
    panels_->HidePanel(kQZUIRemarksPanelWidget);
    panels_->UnregisterPanel(kQZUIRemarksPanelWidget);
    for (const UIDRef& doc : opened_) documents_->CloseDoc(doc);
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  // An empty jobID leaves the document without the job label, which is how a test gets an
  // unmanaged layout. Pages are appended until the count reaches the number asked for, so pages
  // that NewDoc already made are counted.
  UIDRef Open(const char* name, const char* jobID, int32 pages = 2) {
    const UIDRef doc = documents_->NewDoc(name);
    if (*jobID) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.jobid", jobID);
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
    while (list->GetPageCount() < pages) list->InsertPage(list->GetPageCount(), 612, 792);
    opened_.push_back(doc);
    // As the model does when it loads the document's remarks.
    remarks_->AddRemarksAdornment(doc.GetDataBase(), doc.GetUID());
    return doc;
  }
  UIDRef PageRef(const UIDRef& doc, int32 index) {
    InterfacePtr<IPageList> list = InstantiateInterface<IPageList>(doc);
    return UIDRef(doc.GetDataBase(), list->GetNthPageUID(index));
  }
  InterfacePtr<IQZPageRemarksData> Page(const UIDRef& doc, int32 index) {
    return InstantiateInterface<IQZPageRemarksData>(PageRef(doc, index));
  }
  // Adds the page's top left corner on the pasteboard to a point measured from that corner. EXPECT
  // is used because ASSERT cannot stand in a function that returns a value; after a failure the
  // test goes on with a point that means nothing.
  PMPoint OnPasteboard(const UIDRef& doc, int32 pageIndex, double x, double y) {
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, db->GetRootUID()));
    PMRect bounds;
    EXPECT_TRUE(spread && spread->GetPagePasteboardBounds(PageRef(doc, pageIndex).GetUID(), bounds));
    return PMPoint(bounds.Left() + x, bounds.Top() + y);
  }
  bool PanelShown() { return panels_->IsPanelShown(kQZUIRemarksPanelWidget); }
  // False for a widget that is not found as well as for a disabled one, so a true result proves
  // both that it exists and that it is enabled.
  bool Enabled(WidgetID id) {
    InterfacePtr<IPanelControlData> data(panel_, IID_IPANELCONTROLDATA);
    IControlView* widget = data ? data->FindWidget(id, 9999) : nullptr;
    return widget && widget->IsEnabled();
  }
  // A new recorder for each call keeps markers of an earlier drawing out of the count.
  std::vector<PMPoint> DrawnMarkers(const UIDRef& doc, int32 flags = 0) {
    PictureRecorder port;
    HostLayoutView::Draw(doc, &port, flags);
    return port.corners;
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZRemarksUtil> remarks_;
  InterfacePtr<IPanelMgr> panels_;
  IControlView* panel_ = nullptr;
  std::vector<UIDRef> opened_;
};

TEST_F(RemarksToolTest, TheToolIsInTheToolboxAndShowsItsCursorOverAManagedLayout) {
  Open("Layout.indd", "L1");
  ASSERT_TRUE(HostUIUser::ChooseTool(kQZUIRemarksToolBoss));
  EXPECT_EQ(HostTools::GetCursor(PMPoint(100, 100)).cursorID, kQZUIRemarksToolCursorRsrcID);
  EXPECT_EQ(HostTools::GetCursor(PMPoint(100, 100)).plugIn, kQZUIPluginID);
  // The tool stays chosen and the point is the same, so the login alone accounts for the change of
  // cursor.
  utils_->Logout();
  EXPECT_EQ(HostTools::GetCursor(PMPoint(100, 100)).cursorID, CursorSpec::kBaseCursor) << "not logged in";
}

TEST_F(RemarksToolTest, APressOnFreeSpacePlacesANewRemarkThatTheViewDrawsWhereItWasPlaced) {
  const UIDRef doc = Open("Layout.indd", "L1");
  ASSERT_TRUE(HostUIUser::ChooseTool(kQZUIRemarksToolBoss));
  // The second page is used so that a page number or a coordinate wrongly taken from the first
  // page or from the pasteboard would show.
  const PMPoint at = OnPasteboard(doc, 1, 150, 220);
  // No points between and the same start and end make this a click without a drag.
  ASSERT_TRUE(HostUIUser::PressDragRelease(at, {}, at));
  EXPECT_TRUE(PanelShown()) << "the tool shows the remarks panel";
  EXPECT_TRUE(Enabled(kQZUIRemarkEntryWidgetID)) << "ready for a new remark";
  ASSERT_TRUE(HostUIUser::SetText(kQZUIRemarkEntryWidgetID, PMString("move this"), panel_));
  ASSERT_TRUE(HostUIUser::Press(kQZUIRemarkSaveButtonWidgetID, panel_));

  const K2Vector<CQZRemarksTO> all = remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse);
  ASSERT_EQ(all.size(), 1u);
  // Page numbers count from zero here, and the stored coordinates are relative to the page, not to
  // the pasteboard.
  EXPECT_EQ(all[0].GetPageNumber(), 1);
  EXPECT_NEAR(static_cast<double>(all[0].GetXCoordinate()), 150, 1e-6);
  EXPECT_NEAR(static_cast<double>(all[0].GetYCoordinate()), 220, 1e-6);
  Page(doc, 1)->ResetPosition();
  const std::vector<PMPoint> markers = DrawnMarkers(doc);
  ASSERT_EQ(markers.size(), 1u);
  // The marker's corner lies 10 above and 10 left of the remark's point: for (150, 220) on the
  // page it is at (140, 210).
  EXPECT_NEAR(static_cast<double>(markers[0].X()), static_cast<double>(at.X()) - 10, 1e-6);
  EXPECT_NEAR(static_cast<double>(markers[0].Y()), static_cast<double>(at.Y()) - 10, 1e-6);
  EXPECT_TRUE(DrawnMarkers(doc, IAdornmentShape::kPrinting).empty()) << "remarks are never printed";
  EXPECT_TRUE(DrawnMarkers(doc, IAdornmentShape::kSnapshot).empty()) << "nor part of page previews";
}

TEST_F(RemarksToolTest, APressOnARemarkPicksItUpAndADragMovesIt) {
  const UIDRef doc = Open("Layout.indd", "L1");
  Page(doc, 0)->SetRemarks({Remark("A", "here", 100, 100)});
  ASSERT_TRUE(HostUIUser::ChooseTool(kQZUIRemarksToolBoss));
  // The press is 5 off the remark's point in both directions, so it has to hit the marker's area,
  // not the exact point.
  const PMPoint from = OnPasteboard(doc, 0, 105, 105);
  const PMPoint to = OnPasteboard(doc, 0, 305, 405);
  ASSERT_TRUE(HostUIUser::PressDragRelease(from, {OnPasteboard(doc, 0, 200, 200)}, to));

  const K2Vector<CQZRemarksTO> all = remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].GetUniqueIdentifier().GetUTF8String(), "A");
  // The remark takes the release point itself. Moving it by the length of the drag, (200, 300),
  // would have given (300, 400) instead of (305, 405).
  EXPECT_NEAR(static_cast<double>(all[0].GetXCoordinate()), 305, 1e-6);
  EXPECT_NEAR(static_cast<double>(all[0].GetYCoordinate()), 405, 1e-6);
  EXPECT_FALSE(all[0].IsMoving()) << "the release puts it down";
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(qzuitest::TextOf(kQZUIRemarkTextWidgetID, panel_), "here") << "the panel shows the remark hit";
  EXPECT_EQ(DrawnMarkers(doc).size(), 1u);
}

TEST_F(RemarksToolTest, NotLoggedInOrOnAnUnmanagedLayoutAPressPlacesNothing) {
  const struct {
    const char* name;
    // The logged out row has to stay last: nothing logs in again between rows, so a row after it
    // would pass for the wrong reason.
    const char* jobID;
    bool logOut;
  } cases[] = {{"unmanaged", "", false}, {"logged out", "L1", true}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const UIDRef doc = Open(row.name, row.jobID);
    if (row.logOut) utils_->Logout();
    ASSERT_TRUE(HostUIUser::ChooseTool(kQZUIRemarksToolBoss));
    const PMPoint at = OnPasteboard(doc, 0, 50, 50);
    // The press itself still succeeds; what must be missing is its effect on the panel and on the
    // page.
    ASSERT_TRUE(HostUIUser::PressDragRelease(at, {}, at));
    EXPECT_FALSE(PanelShown());
    // kTrue counts a remark that is placed but not yet saved, which a kFalse query would miss.
    EXPECT_FALSE(Page(doc, 0)->GetRemarks(kTrue).size() > 0) << "no pending remark";
  }
}

TEST_F(RemarksToolTest, APressWithAnotherToolKeepsATypedNewRemark) {
  const UIDRef doc = Open("Layout.indd", "L1");
  ASSERT_TRUE(HostUIUser::ChooseTool(kQZUIRemarksToolBoss));
  const PMPoint at = OnPasteboard(doc, 0, 60, 70);
  ASSERT_TRUE(HostUIUser::PressDragRelease(at, {}, at));
  // Save is not pressed, so only the next press can store this text.
  ASSERT_TRUE(HostUIUser::SetText(kQZUIRemarkEntryWidgetID, PMString("typed, not saved"), panel_));

  ASSERT_TRUE(HostUIUser::ChooseTool(kPointerToolBoss));
  const PMPoint elsewhere = OnPasteboard(doc, 1, 300, 300);
  ASSERT_TRUE(HostUIUser::PressDragRelease(elsewhere, {}, elsewhere));
  const K2Vector<CQZRemarksTO> all = remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].GetRemarks().GetUTF8String(), "typed, not saved");
  // The remark stays at the point where it was begun, 60, and does not take the 300 of the later
  // press.
  EXPECT_NEAR(static_cast<double>(all[0].GetXCoordinate()), 60, 1e-6);
}

TEST_F(RemarksToolTest, PressingTheToolAgainKeepsTheTypedRemarkBeforeTakingTheNewPoint) {
  const UIDRef doc = Open("Layout.indd", "L1");
  ASSERT_TRUE(HostUIUser::ChooseTool(kQZUIRemarksToolBoss));
  const PMPoint first = OnPasteboard(doc, 0, 60, 70);
  ASSERT_TRUE(HostUIUser::PressDragRelease(first, {}, first));
  ASSERT_TRUE(HostUIUser::SetText(kQZUIRemarkEntryWidgetID, PMString("first"), panel_));
  const PMPoint second = OnPasteboard(doc, 0, 400, 500);
  ASSERT_TRUE(HostUIUser::PressDragRelease(second, {}, second));
  // kFalse leaves out the second point, which is still waiting for text, so one remark is expected
  // although two points were pressed.
  const K2Vector<CQZRemarksTO> all = remarks_->GetRemarks(doc.GetDataBase(), doc.GetUID(), kFalse);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].GetRemarks().GetUTF8String(), "first");
  EXPECT_TRUE(Enabled(kQZUIRemarkEntryWidgetID)) << "the second point waits for its own text";
  // The entry must be empty again, or the text of the first remark would carry over to the second
  // point.
  EXPECT_EQ(qzuitest::TextOf(kQZUIRemarkEntryWidgetID, panel_), "");
}

}  // namespace remarks_tool_test
