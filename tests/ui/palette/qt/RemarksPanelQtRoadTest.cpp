// The remarks panel as a person sees it on the Qt back end: its parts (the
// remark's frame, the replies' frame, the box to write in and the two rows
// of buttons) share the panel's height one under the next, with no band
// wider than the layout's spacing between them or under the last; a short
// remark's text takes the room its lines need, no more; the replies' list
// takes the room the others leave, and follows the panel when a person makes
// it taller or shorter, its scroll range (what the panel's scroll bar and
// code scroll by) following it too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "CQZRemarksTO.h"
#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanorama.h"
#include "IQZPageRemarksData.h"
#include "IScriptLabel.h"
#include "IScrollBarControlData.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIRemarksIDs.h"
#include "UITestSupport.h"

namespace remarks_panel_qt_road_test {

namespace {

CQZRemarksTO Remark(const char* id, const char* user, const char* text, const char* created,
                    const char* replyTo = "") {
  CQZRemarksTO remark;
  remark.SetUniqueIdentifier(id);
  remark.SetRemarks(text);
  remark.SetUserName(user);
  remark.SetPageNumber(0);
  remark.SetXCoordinate(100);
  remark.SetYCoordinate(100);
  remark.SetCreated(created);
  remark.SetModified(created);
  if (*replyTo) remark.SetReplyToID(replyTo);
  return remark;
}

QWidget* ShownWidget(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible()) return widget;
  return nullptr;
}

// The visible children of a widget, top to bottom, in its coordinates.
std::vector<QWidget*> PartsOf(QWidget* panel) {
  std::vector<QWidget*> parts;
  for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isVisible() && !child->isWindow()) parts.push_back(child);
  std::sort(parts.begin(), parts.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  return parts;
}

std::string Name(QWidget* widget) {
  std::string name = widget->metaObject()->className();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) name += " \"" + group->title().toStdString() + "\"";
  return name + " " + widget->objectName().toStdString();
}

class RemarksPanelQtRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    documents_ = QueryDocumentList();
    panels_ = InterfacePtr<IPanelMgr>(QueryPanelMgr());
    ASSERT_TRUE(documents_ && panels_);
    CJobsPanelUtils::CreateRemarksPanel(PMString("Remarks"), kQZUIRemarksPanelActionID, kQZUIRemarksPanelWidget,
                                        PMString("Main:Window:Quzara"), 20);
  }
  void TearDown() override {
    panels_->HidePanel(kQZUIRemarksPanelWidget);
    panels_->UnregisterPanel(kQZUIRemarksPanelWidget);
    for (const UIDRef& doc : opened_) documents_->CloseDoc(doc);
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  // A layout of one page with a short remark and its replies, shown in the
  // panel.
  void ShowAShortRemarkWithReplies(int replies) {
    const UIDRef doc = documents_->NewDoc("Layout.indd");
    opened_.push_back(doc);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    label->SetTag("com.corvash.quzara.jobid", "L1");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    if (pages->GetPageCount() < 1) pages->InsertPage(0, 612, 792);
    std::vector<CQZRemarksTO> remarks{Remark("A", "Ann", "Tighter.", "1000")};
    for (int i = 0; i < replies; ++i) {
      const std::string id = "R" + std::to_string(i);
      const std::string created = std::to_string(2000 + i);
      remarks.push_back(Remark(id.c_str(), i % 2 ? "Ann" : "Bob",
                               i % 2 ? "Done." : "I agree, but the second line of the headline should go as well.",
                               created.c_str(), "A"));
    }
    InterfacePtr<IQZPageRemarksData> data =
        InstantiateInterface<IQZPageRemarksData>(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)));
    data->SetRemarks(K2Vector<CQZRemarksTO>(remarks.begin(), remarks.end()));
    panels_->ShowPanel(kQZUIRemarksPanelWidget);
    Settle();
  }

  static void Settle() {
    for (int turn = 0; turn < 5; ++turn) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QApplication::processEvents();
    }
  }

  // Every part of the panel one under the next with no more than the
  // layout's spacing between them and under the last; the remark's text no
  // taller than its lines.
  void ExpectThePartsFillThePanel(const std::string& when) {
    QWidget* panel = ShownWidget(kQZUIRemarksPanelWidget);
    ASSERT_NE(panel, nullptr) << when;
    ASSERT_TRUE(panel->layout()) << when << ": the panel stacks its parts";
    const int spacing = std::max(panel->layout()->spacing(), 0);
    const int slack = spacing + 1;
    const std::vector<QWidget*> parts = PartsOf(panel);
    ASSERT_GE(parts.size(), 4u) << when;
    EXPECT_LE(parts.front()->y(), slack) << when << ": above " << Name(parts.front());
    for (size_t i = 1; i < parts.size(); ++i) {
      const int gap = parts[i]->y() - (parts[i - 1]->geometry().bottom() + 1);
      EXPECT_LE(gap, slack) << when << ": between " << Name(parts[i - 1]) << " and " << Name(parts[i]);
      EXPECT_GE(gap, 0) << when << ": " << Name(parts[i - 1]) << " overlaps " << Name(parts[i]);
    }
    const int below = panel->height() - (parts.back()->geometry().bottom() + 1);
    EXPECT_LE(below, slack) << when << ": under " << Name(parts.back());
    EXPECT_GE(below, 0) << when << ": " << Name(parts.back()) << " goes past the panel's bottom";

    // Inside the remark's frame: its text no taller than its one line (and
    // the box's margins), the parts under it following on.
    auto* text = qobject_cast<QPlainTextEdit*>(ShownWidget(kQZUIRemarkTextWidgetID));
    ASSERT_NE(text, nullptr) << when;
    EXPECT_EQ(text->toPlainText().toStdString(), "Tighter.") << when;
    const int line = text->fontMetrics().lineSpacing();
    EXPECT_FALSE(text->verticalScrollBar()->isVisible()) << when << ": the remark's line is shown whole";
    EXPECT_LE(text->height(), 2 * line) << when << ": a one-line remark leaves no empty area under its text";
    EXPECT_GE(text->height(), line) << when << ": the remark's line is whole";
    QWidget* frame = text->parentWidget();
    ASSERT_NE(frame, nullptr);
    const std::vector<QWidget*> inside = PartsOf(frame);
    for (size_t i = 1; i < inside.size(); ++i) {
      const int gap = inside[i]->y() - (inside[i - 1]->geometry().bottom() + 1);
      EXPECT_LE(gap, slack) << when << ": in the remark's frame, between " << Name(inside[i - 1]) << " and "
                            << Name(inside[i]);
    }
  }

  QScrollArea* Replies() { return qobject_cast<QScrollArea*>(ShownWidget(kQZUIRemarkReplyPanelWidgetID)); }
  IControlView* Part(WidgetID id) {
    IControlView* panel = panels_->GetPanelFromWidgetID(kQZUIRemarksPanelWidget);
    InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
    return data ? data->FindWidget(id, 9999) : nullptr;
  }
  IControlView* RepliesView() { return Part(kQZUIRemarkReplyPanelWidgetID); }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IPanelMgr> panels_;
  std::vector<UIDRef> opened_;
};

TEST_F(RemarksPanelQtRoadTest, ThePartsShareThePanelsHeightAndTheRepliesTakeWhatIsLeft) {
  ShowAShortRemarkWithReplies(6);
  QScrollArea* replies = Replies();
  ASSERT_NE(replies, nullptr);
  QWidget* panel = ShownWidget(kQZUIRemarksPanelWidget);
  ASSERT_NE(panel, nullptr);

  const struct {
    const char* when;
    int height;
  } sizes[] = {{"as it opens at its smallest", 0}, {"made 240 taller", 240}, {"made shorter again", 60}};
  const int least = panel->height();
  int repliesBefore = -1, panelBefore = -1;
  const int slack = std::max(panel->layout()->spacing(), 0) + 1;
  for (const auto& size : sizes) {
    if (size.height > 0) {
      ASSERT_TRUE(HostUIUser::ResizePalette(kQZUIRemarksPanelWidget, PMPoint(panel->width(), least + size.height)));
      Settle();
    }
    ExpectThePartsFillThePanel(size.when);
    // The replies' list, the part that can grow, takes what the panel gains
    // or loses; the others keep their size.
    if (repliesBefore >= 0) {
      EXPECT_EQ(replies->height() - repliesBefore, panel->height() - panelBefore)
          << size.when << ": the replies follow the panel";
    }
    // What the panel's code scrolls by is the list's height a person sees:
    // the last reply can be scrolled into view, and no further.
    IControlView* view = RepliesView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::lround(view->GetFrame().Height().GetValue()), replies->height())
        << size.when << ": the replies' scroll range follows the height shown";
    InterfacePtr<IPanorama> panorama(view, IID_IPANORAMA);
    InterfacePtr<IScrollBarControlData> range(Part(kQZUIRemarkReplyScrollBarWidgetID), IID_ISCROLLBARCONTROLDATA);
    ASSERT_TRUE(panorama && range);
    const long hidden = std::max(0L, std::lround(panorama->GetBounds().Height().GetValue()) - replies->height());
    EXPECT_EQ(range->GetMaximum() - range->GetMinimum(), hidden) << size.when << ": the scroll bar scrolls what is hidden";
    EXPECT_EQ(Part(kQZUIRemarkReplyScrollBarWidgetID)->IsEnabled(), hidden > 0) << size.when;
    QWidget* bar = ShownWidget(kQZUIRemarkReplyScrollBarWidgetID);
    EXPECT_EQ(bar->height(), replies->height()) << size.when << ": the scroll bar as tall as the replies";
    // At the right of the replies' frame, beside the replies.
    QWidget* frame = bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
    ASSERT_TRUE(qobject_cast<QGroupBox*>(frame)) << size.when;
    const int right = frame->contentsRect().right() - bar->mapTo(frame, QPoint(bar->width() - 1, 0)).x();
    EXPECT_GE(right, 0) << size.when << ": the scroll bar inside the replies' frame";
    EXPECT_LE(right, slack) << size.when << ": the scroll bar at the replies' frame's right edge";
    EXPECT_LE(bar->x() - (replies->geometry().right() + 1), slack) << size.when << ": beside the replies";
    if (size.height == 0) {
      EXPECT_GT(hidden, 0) << "six replies are more than the smallest panel shows";
    }
    repliesBefore = replies->height();
    panelBefore = panel->height();
  }
  EXPECT_GT(panelBefore, least) << "the panel was made taller";
}

}  // namespace

}  // namespace remarks_panel_qt_road_test
