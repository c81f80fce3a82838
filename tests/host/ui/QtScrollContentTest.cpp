// A scroll panel's content that the model gives no size of its own (its
// rows lay it out) grows under Qt as rows are added to it, so rows added
// after the dialog opened lie inside it and can be scrolled to; and a
// content Qt lays out taller than the model measured it still shows its
// last row when the model scrolls to its end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include "CPanorama.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ITextControlData.h"
#include "IWidgetParent.h"
#include "WidgetIDs.h"
#include "InterfacePtr.h"

namespace qt_scroll_content_test {

using HostWidgets::Widget;

// The three tests register their dialogs under this one plug-in ID and tell them apart by resource
// ID: 9310 here, with 9312 and 9311 derived from it further down.
constexpr PluginID kScrollContentPlugIn = 0x7E0A10;
constexpr int32 kScrollContentRsrc = 9310;
constexpr ClassID kScrollContentDialogBoss{0x7E0A11};
constexpr WidgetID kScrollContentScroller = 0x1B5A11;
constexpr WidgetID kScrollContentRows = 0x1B5A12;
// The first test adds rows from 0x1B5A14 up to and including this ID, which makes twelve besides
// the one the dialog is made with.
constexpr WidgetID kScrollContentLastRow = 0x1B5A1F;

// The lambda is called on the spot to initialise the constant, so the boss is registered during
// static initialisation, before a test body asks for a dialog built on it. The bool exists only to
// give the call somewhere to run.
const bool gBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "QtScrollContentTest",
      {{kScrollContentDialogBoss,
        "kScrollContentDialogBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl}}}});
  return true;
}();

// A scroller whose panorama measures its content as the model does its
// own: a fixed height a row, here less than a check box takes under Qt.
constexpr ClassID kScrollGuessBoss{0x7E0A12};
constexpr ImplementationID kScrollGuessPanoramaImpl{0x7E0A13};
constexpr int kScrollGuessRows = 20;
// Twenty rows of 12 make a content 240 tall. In a scroller 100 tall that puts the model's end at
// 240 - 100 = 140, the position the last test expects.
constexpr double kScrollGuessRowHeight = 12;
class ScrollGuessPanorama : public CPanorama {
 public:
  explicit ScrollGuessPanorama(IPMUnknown* boss) : CPanorama(boss, 10) {}
  // The answer is fixed and takes no account of what Qt laid out, so the model's height and Qt's
  // are sure to differ once a check box is taller than 12.
  PMRect GetBounds() const override { return PMRect(0, 0, 200, kScrollGuessRows * kScrollGuessRowHeight); }
};
// Ties the class to the implementation ID that the boss table below lists under IID_IPANORAMA; the
// two must stay the same for the scroller to get this panorama.
CREATE_PMINTERFACE(ScrollGuessPanorama, kScrollGuessPanoramaImpl)

const bool gGuessBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "QtScrollContentTestGuess",
      {{kScrollGuessBoss,
        "kScrollGuessBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl},
         {IID_ISUBJECT, kSubjectImpl},
         {IID_IWIDGETPARENT, kWidgetParentImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
         {IID_IPANORAMA, kScrollGuessPanoramaImpl}}}});
  return true;
}();

// Finds the Qt widget for a model widget by its object name, which has to be the ID in lower-case
// hex without a prefix: 0x1B5A12 is looked up as "1b5a12". A widget that is hidden, or whose
// parent is, doesn't count, and the result is then null. The first match wins, so the tests give
// the widgets they look up IDs of their own.
QWidget* ShownWidget(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible()) return widget;
  return nullptr;
}

TEST(QtScrollContentTest, RowsAddedToAScrollPanelsUnsizedContentLieInsideIt) {
  ScopedHostSession session;
  HostUIUser::Reset();
  ViewResource dialog;
  dialog.plugInID = kScrollContentPlugIn;
  dialog.rsrcID = kScrollContentRsrc;
  dialog.title = PMString::Verbatim("Scrolled rows");
  dialog.root = Widget(WidgetKind::kPanel, 0x1B5A10);
  dialog.root.boss = kScrollContentDialogBoss;
  WidgetSpec scroller = Widget(WidgetKind::kScrollPanel, kScrollContentScroller);
  // Only the scroller gets a frame. The rows panel below is left without one, which is the case
  // under test.
  scroller.frame = PMRect(0, 0, 200, 100);
  WidgetSpec rows = Widget(WidgetKind::kPanel, kScrollContentRows);
  rows.children = {Widget(WidgetKind::kStaticText, 0x1B5A13, "first row")};
  // The specs are filled from the inside out because each assignment copies: a row added to rows
  // after this line would not reach the dialog.
  scroller.children = {rows};
  dialog.root.children = {scroller, Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")};
  HostWidgets::RegisterViewResource(dialog);

  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> shown(mgr->CreateNewDialog(RsrcSpec{0, kScrollContentPlugIn, 0x56494557, kScrollContentRsrc}));
  ASSERT_TRUE(shown);
  bool ran = false;
  // The turn is queued before Open because it has to run while the dialog is open; ran is checked
  // as soon as Open returns. An ASSERT inside the lambda leaves only the lambda, so the check and
  // the Reset after Open still happen.
  HostUIUser::QueueTurn({kScrollContentRsrc,
                         [&] {
                           ran = true;
                           InterfacePtr<IPanelControlData> root(shown->GetDialogPanel(), IID_IPANELCONTROLDATA);
                           InterfacePtr<IPanelControlData> content(root->FindWidget(kScrollContentRows),
                                                                   IID_IPANELCONTROLDATA);
                           ASSERT_TRUE(content);
                           // The rows go in through the model's panel and no Qt widget is touched,
                           // so the geometry read below shows what the host made of the additions.
                           for (WidgetID id = 0x1B5A14; id <= kScrollContentLastRow; ++id) {
                             InterfacePtr<IControlView> row(
                                 HostWidgets::CreateWidget(Widget(WidgetKind::kStaticText, id, "a row added later")));
                             content->AddWidget(row.get());
                           }
                           // Qt lays out again when it handles its pending events, so sizes read
                           // before this could still be the old ones.
                           HostUI::GetBackend()->ProcessEvents();
                           QWidget* holder = ShownWidget(kScrollContentRows);
                           QWidget* last = ShownWidget(kScrollContentLastRow);
                           ASSERT_TRUE(holder && last);
                           // The last row's geometry is in its parent's coordinates and rect() in
                           // the holder's own, so the comparison relies on the row being a direct
                           // child of the holder. With a holder 260 tall, a row at 240 that is 20
                           // tall ends at pixel 259 and just fits.
                           EXPECT_TRUE(holder->rect().contains(last->geometry()))
                               << "content " << holder->height() << " px tall, last row at "
                               << last->geometry().bottom();
                         },
                         kCancelButtonWidgetID});
  shown->Open();
  EXPECT_TRUE(ran);
  HostUIUser::Reset();
}

// A panel placed in a scroll panel's content without a height of its own is
// as tall as its rows were when it was placed; a row's text filled in later
// (a field's name set after the panel was made) makes the rows taller, and
// the panel grows with them: its last row is not cut off at its old bottom.
TEST(QtScrollContentTest, APanelPlacedWithoutAHeightGrowsWhenItsRowsNeedMore) {
  ScopedHostSession session;
  HostUIUser::Reset();
  ViewResource dialog;
  dialog.plugInID = kScrollContentPlugIn;
  dialog.rsrcID = kScrollContentRsrc + 2;
  dialog.title = PMString::Verbatim("Growing rows");
  dialog.root = Widget(WidgetKind::kPanel, 0x1B5A60);
  dialog.root.boss = kScrollContentDialogBoss;
  WidgetSpec scroller = Widget(WidgetKind::kScrollPanel, 0x1B5A61);
  scroller.frame = PMRect(0, 0, 200, 100);
  WidgetSpec rows = Widget(WidgetKind::kPanel, 0x1B5A62);
  // The first row starts without text, so the panel's first height allows for little more than the
  // button below it.
  rows.children = {Widget(WidgetKind::kStaticText, 0x1B5A63), Widget(WidgetKind::kButton, 0x1B5A64, "Below")};
  scroller.children = {rows};
  dialog.root.children = {scroller, Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")};
  HostWidgets::RegisterViewResource(dialog);

  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> shown(mgr->CreateNewDialog(RsrcSpec{0, kScrollContentPlugIn, 0x56494557, dialog.rsrcID}));
  ASSERT_TRUE(shown);
  bool ran = false;
  HostUIUser::QueueTurn({dialog.rsrcID,
                         [&] {
                           ran = true;
                           HostUI::GetBackend()->ProcessEvents();
                           QWidget* holder = ShownWidget(0x1B5A62);
                           ASSERT_TRUE(holder);
                           // The height is taken after the first layout has settled and before the
                           // text changes; holder stays the same widget, so its height can be read
                           // again later.
                           const int before = holder->height();
                           InterfacePtr<IPanelControlData> root(shown->GetDialogPanel(), IID_IPANELCONTROLDATA);
                           InterfacePtr<ITextControlData> text(root->FindWidget(0x1B5A63), IID_ITEXTCONTROLDATA);
                           ASSERT_TRUE(text);
                           // Five lines in place of none push the button down by several line
                           // heights.
                           text->SetString(PMString::Verbatim("one\ntwo\nthree\nfour\nfive"));
                           HostUI::GetBackend()->ProcessEvents();
                           QWidget* last = ShownWidget(0x1B5A64);
                           ASSERT_TRUE(last);
                           // Growth alone would not be enough, as the panel could grow by less
                           // than the text did; the next check makes sure the button still fits.
                           EXPECT_GT(holder->height(), before);
                           EXPECT_TRUE(holder->rect().contains(last->geometry()))
                               << "panel " << holder->height() << " px tall, its last row ending at "
                               << last->geometry().bottom();
                         },
                         kCancelButtonWidgetID});
  shown->Open();
  EXPECT_TRUE(ran);
  HostUIUser::Reset();
}

// Where a row stands in the scroller's visible part: its top and bottom in
// the area's viewport.
std::pair<int, int> InViewport(QWidget* row, QScrollArea* area) {
  // mapTo needs the viewport to be an ancestor of the row. The top is negative for a row scrolled
  // off above, and the bottom is one past the last pixel, so a row that ends flush with a viewport
  // 100 tall gives 100.
  const QPoint top = row->mapTo(area->viewport(), QPoint(0, 0));
  return {top.y(), top.y() + row->height()};
}

TEST(QtScrollContentTest, ATallerContentThanTheModelMeasuredShowsItsLastRowAtTheModelsEnd) {
  ScopedHostSession session;
  HostUIUser::Reset();
  ViewResource dialog;
  dialog.plugInID = kScrollContentPlugIn;
  dialog.rsrcID = kScrollContentRsrc + 1;
  dialog.title = PMString::Verbatim("Scrolled boxes");
  dialog.root = Widget(WidgetKind::kPanel, 0x1B5A30);
  dialog.root.boss = kScrollContentDialogBoss;
  WidgetSpec scroller = Widget(WidgetKind::kScrollPanel, 0x1B5A31);
  // Swaps in the boss with the fixed-height panorama; the other two tests leave the scroller's
  // boss as Widget made it.
  scroller.boss = kScrollGuessBoss;
  scroller.frame = PMRect(0, 0, 200, 100);
  WidgetSpec rows = Widget(WidgetKind::kPanel, 0x1B5A32);
  // The boxes take the IDs 0x1B5A40 to 0x1B5A53, and the turn below finds the last one by the same
  // sum.
  for (int i = 0; i < kScrollGuessRows; ++i)
    rows.children.push_back(Widget(WidgetKind::kCheckBox, 0x1B5A40 + i, "a box"));
  scroller.children = {rows};
  dialog.root.children = {scroller, Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")};
  HostWidgets::RegisterViewResource(dialog);

  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> shown(mgr->CreateNewDialog(RsrcSpec{0, kScrollContentPlugIn, 0x56494557, dialog.rsrcID}));
  ASSERT_TRUE(shown);
  bool ran = false;
  HostUIUser::QueueTurn({dialog.rsrcID,
                         [&] {
                           ran = true;
                           InterfacePtr<IPanelControlData> root(shown->GetDialogPanel(), IID_IPANELCONTROLDATA);
                           InterfacePtr<IPanorama> panorama(root->FindWidget(0x1B5A31), IID_IPANORAMA);
                           ASSERT_TRUE(panorama);
                           // qobject_cast passes null through and gives null for another type, so
                           // the one ASSERT below covers both a missing scroller and one that
                           // isn't a QScrollArea.
                           auto* area = qobject_cast<QScrollArea*>(ShownWidget(0x1B5A31));
                           QWidget* first = ShownWidget(0x1B5A40);
                           QWidget* last = ShownWidget(0x1B5A40 + kScrollGuessRows - 1);
                           ASSERT_TRUE(area && first && last);
                           // Without this the test would prove nothing: were Qt's rows no taller
                           // than the model's, the model's end would show the last row anyway.
                           ASSERT_GT(last->height() + 0.0, kScrollGuessRowHeight) << "Qt's rows are taller";
                           const int shownHeight = area->viewport()->height();

                           // Far past the end on purpose, so that the model has to stop at its own
                           // limit of 140.
                           panorama->ScrollTo(PMPoint(0, 1e6), kTrue);
                           HostUI::GetBackend()->ProcessEvents();
                           EXPECT_EQ(panorama->GetScrollPosition().Y().GetValue(),
                                     kScrollGuessRows * kScrollGuessRowHeight - 100)
                               << "the model stops at its own end";
                           // Say Qt's boxes are 20 tall: the content is 400 and the last row
                           // starts at 380. Taking the model's 140 as pixels would show 140 to 240
                           // and miss it, so the model's end has to land on Qt's end, at 300.
                           const auto [lastTop, lastBottom] = InViewport(last, area);
                           EXPECT_GE(lastTop, 0);
                           EXPECT_LE(lastBottom, shownHeight) << "the last row lies below the shown part";

                           // The start has to match as well: a fixed shift that brought the end
                           // into view would leave the first row off the top here.
                           panorama->ScrollTo(PMPoint(0, 0), kTrue);
                           HostUI::GetBackend()->ProcessEvents();
                           EXPECT_EQ(InViewport(first, area).first, 0) << "back at the start";
                         },
                         kCancelButtonWidgetID});
  shown->Open();
  EXPECT_TRUE(ran);
  HostUIUser::Reset();
}

}  // namespace qt_scroll_content_test
