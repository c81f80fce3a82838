// The jobs panel's detail pane as a person sees it on the Qt back end: with a
// job selected and the pane shown at the panel's default size, beside the
// tree and below it, every row of the job's standard fields lies whole in
// the visible pane, under nothing else the pane shows (its previews), and no
// two rows overlap. A note written and added shows in the notes list at once,
// where a person can read it, the pane scrolled to it when the list has grown
// past the part shown. Each section's open or close toggle has the
// section's name beside it; in edit mode Save and Cancel stand apart, each
// wide enough for its word and inside the pane. However far a person drags
// the divider towards the tree's side, the job's name still reads (whole or
// cut short with an ellipsis) beside its Rename button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "MainLoop.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IPanelControlData.h"
#include "ISplitterPanelControlData.h"
#include "IStartupShutdownService.h"
#include "QZDetailPaneIDs.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

namespace detail_pane_qt_road_test {

namespace {

constexpr ActionID kShowJobDetailsActionID = kQZUIShowJobDetailsActionID;

const char* const kWorld = R"(<world>
  <profiles><profile id="P-ART" name="Article"/></profiles>
  <jobs>
    <job id="8101" name="Tide Tables" profile="P-ART" status="S1" statusName="Draft" assignee="1"
         assigneeName="Demo User" file="tide.txt">t</job>
    <job id="8102" name="Pier Notes" profile="P-ART" status="S1" statusName="Draft" assignee="1"
         assigneeName="Demo User" file="pier.txt">pier notes</job>
  </jobs>
</world>)";

// The world with a job whose name is far longer than the pane is wide: only
// where a case needs it, as the tree cuts it short in every other picture.
std::string WorldWithALongName() {
  std::string world = kWorld;
  world.insert(world.find("  </jobs>"),
               R"(    <job id="8103" name="Harbour Wall Repairs: Winter Schedule for the Western Quay" profile="P-ART"
         status="S1" statusName="Draft" assignee="1" assigneeName="Demo User" file="wall.txt">w</job>
)");
  return world;
}

QWidget* ShownWidget(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible()) return widget;
  return nullptr;
}

// The row's label, as a person reads it.
std::string LabelOf(QWidget* row) {
  for (QLabel* label : row->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) return label->text().toStdString();
  return "?";
}

// Where a widget draws its text: a box's viewport (which covers all of a
// frameless box, leaving the box itself no region of its own), else itself.
QWidget* Drawn(QWidget* widget) {
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return box->viewport();
  return widget;
}

// Where a label draws its text: as wide as the text it shows, within its
// contents and aligned as it aligns them.
QRect TextDrawn(QLabel* label, QWidget* in) {
  const QRect inside = label->contentsRect();
  const QSize text(std::min(label->fontMetrics().horizontalAdvance(label->text()), inside.width()), inside.height());
  const QRect drawn =
      QStyle::alignedRect(label->layoutDirection(), label->alignment() & Qt::AlignHorizontal_Mask, text, inside);
  return QRect(label->mapTo(in, drawn.topLeft()), drawn.size());
}

class DetailPaneQtRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server, kWorld); });
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }

  // The panel started with "Tide Tables" selected, the detail pane shown
  // and its metadata section open.
  void ShowTidesMetaData(qzuitest::StartedFilterPanel& started) {
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    IJobsPanelController* controller = started.controller.get();
    const PMString tide = Listed(started.model.get(), "8101");
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(tide)}, started.panel));
    if (!controller->IsWidgetVisible(kQZUIDetailPaneWidgetID)) {
      InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
      IControlView* tree = controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
      actions->DoAction(HostUI::GetActiveContext(tree), kShowJobDetailsActionID, GSysPoint(), tree);
    }
    if (controller->IsWidgetVisible(kQZUIExpandMetaDataWidgetID)) {
      ASSERT_TRUE(HostUIUser::Press(kQZUIExpandMetaDataWidgetID, started.panel));
    }
  }

  PMString Listed(IQZJobsModel* model, const char* id) {
    for (int32 i = 0; i < model->GetJobCount(PMString(), kFalse); ++i) {
      const PMString listed = model->GetJobID(i, PMString());
      if (listed.GetUTF8String().rfind(id, 0) == 0) return listed;
    }
    return PMString();
  }

  // Selects the pier's job, shows its details and opens their notes.
  void ShowThePiersNotes(qzuitest::StartedFilterPanel& started) {
    IJobsPanelController* controller = started.controller.get();
    const PMString pier = Listed(started.model.get(), "8102");
    ASSERT_FALSE(pier.IsEmpty());
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(pier)}, started.panel));
    if (!controller->IsWidgetVisible(kQZUIDetailPaneWidgetID)) {
      InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
      IControlView* tree = controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
      actions->DoAction(HostUI::GetActiveContext(tree), kShowJobDetailsActionID, GSysPoint(), tree);
    }
    if (controller->IsWidgetVisible(kQZUIExpandNotesWidgetID) &&
        controller->GetWidgetControlView(kQZUIExpandNotesWidgetID)->IsEnabled()) {
      ASSERT_TRUE(HostUIUser::Press(kQZUIExpandNotesWidgetID, started.panel));
    }
    QApplication::processEvents();
  }

  // Every standard row of a job with a working file lies whole in the
  // shown pane, under nothing else, and no two overlap.
  void ExpectRowsWholeInThePane() {
    QWidget* pane = ShownWidget(kQZUIDetailPaneWidgetID);
    ASSERT_NE(pane, nullptr) << "the detail pane is shown";
    struct Row {
      WidgetID id;
      const char* label;
    } const expected[] = {{qzdetail::kNameRowWidgetID, "Name"},
                          {qzdetail::kProfileRowWidgetID, "Profile"},
                          {qzdetail::kAssigneeRowWidgetID, "Assigned to"},
                          {qzdetail::kStatusRowWidgetID, "Status"},
                          {qzdetail::kWorkingFileRowWidgetID, "Working file"}};
    std::vector<std::pair<std::string, QRect>> placed;
    for (const Row& row : expected) {
      SCOPED_TRACE(row.label);
      QWidget* shown = ShownWidget(row.id);
      ASSERT_NE(shown, nullptr) << "the row is shown";
      EXPECT_EQ(LabelOf(shown), row.label);
      const QRect inPane(shown->mapTo(pane, QPoint(0, 0)), shown->size());
      EXPECT_TRUE(pane->rect().contains(inPane))
          << "the row at (" << inPane.left() << ", " << inPane.top() << ") to (" << inPane.right() << ", "
          << inPane.bottom() << ") of a pane " << pane->width() << " by " << pane->height();
      // Not cut by the scrolling panel it sits in, nor covered by a sibling.
      EXPECT_EQ(shown->visibleRegion(), QRegion(shown->rect()))
          << "only " << shown->visibleRegion().boundingRect().width() << " by "
          << shown->visibleRegion().boundingRect().height() << " of its " << shown->width() << " by "
          << shown->height() << " pixels show; the pane shows "
          << pane->visibleRegion().boundingRect().width() << " by " << pane->visibleRegion().boundingRect().height()
          << " of " << pane->width() << " by " << pane->height() << ", its window " << pane->window()->width() << " by "
          << pane->window()->height();
      placed.emplace_back(row.label, inPane);
    }
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_FALSE(placed[i].second.intersects(placed[j].second)) << placed[i].first << " overlaps " << placed[j].first;
  }
};

TEST_F(DetailPaneQtRoadTest, EveryRowOfTheSelectedJobLiesWholeInTheShownPane) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  IJobsPanelController* controller = started.controller.get();
  const PMString tide = Listed(started.model.get(), "8101");
  ASSERT_FALSE(tide.IsEmpty());
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(tide)}, started.panel));
  if (!controller->IsWidgetVisible(kQZUIDetailPaneWidgetID)) {
    InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    IControlView* tree = controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    actions->DoAction(HostUI::GetActiveContext(tree), kShowJobDetailsActionID, GSysPoint(), tree);
  }
  // The sections a person opens, where loading the preferences closed them.
  for (WidgetID expand : {kQZUIExpandMetaDataWidgetID, WidgetID(kQZUIExpandNotesWidgetID)})
    if (controller->IsWidgetVisible(expand) && controller->GetWidgetControlView(expand)->IsEnabled()) {
      ASSERT_TRUE(HostUIUser::Press(expand, started.panel));
    }
  ASSERT_TRUE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  QApplication::processEvents();

  // Beside the tree as the pane first shows, then turned below it: the
  // pane is lower there, and its parts follow its size.
  struct Where {
    const char* name;
    int32 orientation;
  } const places[] = {{"beside the tree", 1}, {"below the tree", 0}};
  for (const Where& where : places) {
    SCOPED_TRACE(where.name);
    if (controller->GetDetailPanelOrientation() != where.orientation) controller->SetSwitchOrientation();
    ASSERT_EQ(controller->GetDetailPanelOrientation(), where.orientation);
    QApplication::processEvents();
    ExpectRowsWholeInThePane();
  }
}

TEST_F(DetailPaneQtRoadTest, EachSectionToggleHasTheSectionsNameBesideIt) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  IJobsPanelController* controller = started.controller.get();
  const PMString tide = Listed(started.model.get(), "8101");
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(tide)}, started.panel));
  if (!controller->IsWidgetVisible(kQZUIDetailPaneWidgetID)) {
    InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    IControlView* tree = controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    actions->DoAction(HostUI::GetActiveContext(tree), kShowJobDetailsActionID, GSysPoint(), tree);
  }
  QApplication::processEvents();
  QWidget* pane = ShownWidget(kQZUIDetailPaneWidgetID);
  ASSERT_NE(pane, nullptr);
  // Open or closed, whichever toggle of the section shows.
  struct Section {
    const char* name;
    WidgetID open, close;
  } const sections[] = {{"Previews", kQZUIExpandPreviewsWidgetID, kQZUICollapsePreviewsWidgetID},
                        {"Metadata", kQZUIExpandMetaDataWidgetID, kQZUICollapseMetaDataWidgetID},
                        {"Notes", kQZUIExpandNotesWidgetID, kQZUICollapseNotesWidgetID}};
  for (const Section& section : sections) {
    SCOPED_TRACE(section.name);
    QWidget* toggle = ShownWidget(section.open) ? ShownWidget(section.open) : ShownWidget(section.close);
    ASSERT_NE(toggle, nullptr) << "no toggle shows";
    const QRect at(toggle->mapTo(pane, QPoint(0, 0)), toggle->size());
    bool captioned = false;
    for (QLabel* label : pane->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text() != QString::fromUtf8(section.name)) continue;
      const QRect caption(label->mapTo(pane, QPoint(0, 0)), label->size());
      // On the toggle's row, right of it.
      captioned |= caption.left() >= at.right() && caption.top() < at.bottom() && caption.bottom() > at.top();
    }
    EXPECT_TRUE(captioned) << "the toggle at (" << at.left() << ", " << at.top() << ") has no caption beside it";
  }
}

// Each standard row's name reads whole, the longest ("Checked out by")
// included.
TEST_F(DetailPaneQtRoadTest, EachRowsNameReadsWhole) {
  qzuitest::StartedFilterPanel started;
  ASSERT_NO_FATAL_FAILURE(ShowTidesMetaData(started));
  QApplication::processEvents();
  for (WidgetID id : {qzdetail::kNameRowWidgetID, qzdetail::kProfileRowWidgetID, qzdetail::kAssigneeRowWidgetID,
                      qzdetail::kStatusRowWidgetID, qzdetail::kWorkingFileRowWidgetID, qzdetail::kFileSizeRowWidgetID,
                      qzdetail::kMediaTypeRowWidgetID, qzdetail::kCheckedOutByRowWidgetID}) {
    QWidget* row = ShownWidget(id);
    if (!row) continue;
    // The row's name: its leftmost label.
    QLabel* name = nullptr;
    for (QLabel* label : row->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty() &&
          (!name || label->mapTo(row, QPoint(0, 0)).x() < name->mapTo(row, QPoint(0, 0)).x()))
        name = label;
    if (!name) continue;
    const QString whole = name->toolTip().isEmpty() ? name->text() : name->toolTip();
    EXPECT_EQ(name->text().toStdString(), whole.toStdString()) << "a row's name is cut";
    EXPECT_LE(name->fontMetrics().horizontalAdvance(whole), name->width()) << whole.toStdString();
  }
}

TEST_F(DetailPaneQtRoadTest, SaveAndCancelStandApartWholeInsideThePane) {
  qzuitest::StartedFilterPanel started;
  ASSERT_NO_FATAL_FAILURE(ShowTidesMetaData(started));
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, started.panel));
  QApplication::processEvents();
  QWidget* pane = ShownWidget(kQZUIDetailPaneWidgetID);
  ASSERT_NE(pane, nullptr);
  const auto rectOf = [&](QWidget* widget) { return QRect(widget->mapTo(pane, QPoint(0, 0)), widget->size()); };
  auto* save = qobject_cast<QPushButton*>(ShownWidget(qzdetail::kSaveMetaDataWidgetID));
  auto* cancel = qobject_cast<QPushButton*>(ShownWidget(qzdetail::kCancelMetaDataWidgetID));
  ASSERT_TRUE(save && cancel) << "Save and Cancel show while editing";
  for (QPushButton* button : {save, cancel}) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width()) << "its word is cut";
    EXPECT_LE(rectOf(button).right(), pane->rect().right()) << "past the pane's right edge";
  }
  EXPECT_GE(rectOf(cancel).left() - rectOf(save).right(), 3) << "Save and Cancel touch";
}

// The name's row, shown and then edited: each of its buttons (Rename; then
// Save and x) reads whole, stands apart from the other, lies inside the pane
// and clear of the name, its box and the "multiple values" text. Save was
// narrower than its word and ran into the name's box.
TEST_F(DetailPaneQtRoadTest, TheNamesButtonsReadWholeClearOfTheName) {
  qzuitest::StartedFilterPanel started;
  ASSERT_NO_FATAL_FAILURE(ShowTidesMetaData(started));
  const struct {
    const char* state;
    WidgetID press;  // what the person presses first (none: as shown)
    std::vector<WidgetID> buttons;
  } cases[] = {
      {"shown", kInvalidWidgetID, {qzdetail::kEditNameWidgetID}},
      {"renamed", qzdetail::kEditNameWidgetID, {qzdetail::kSaveNameWidgetID, qzdetail::kCancelNameWidgetID}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.press != kInvalidWidgetID) {
      ASSERT_TRUE(HostUIUser::Press(c.press, started.panel));
    }
    QApplication::processEvents();
    QWidget* pane = ShownWidget(kQZUIDetailPaneWidgetID);
    ASSERT_NE(pane, nullptr);
    const auto rectOf = [&](QWidget* widget) { return QRect(widget->mapTo(pane, QPoint(0, 0)), widget->size()); };
    std::vector<QPushButton*> buttons;
    for (WidgetID id : c.buttons) {
      auto* button = qobject_cast<QPushButton*>(ShownWidget(id));
      ASSERT_NE(button, nullptr) << std::hex << id << " is not shown";
      buttons.push_back(button);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      QPushButton* button = buttons[i];
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width()) << "its word is cut";
      EXPECT_LE(rectOf(button).right(), pane->rect().right()) << "past the pane's right edge";
      for (WidgetID name : {qzdetail::kJobNameWidgetID, qzdetail::kJobNameEditWidgetID, qzdetail::kJobNameMultipleWidgetID})
        if (QWidget* shown = ShownWidget(name)) {
          EXPECT_FALSE(rectOf(button).intersects(rectOf(shown))) << "over " << std::hex << name;
        }
      if (i > 0) {
        EXPECT_GE(rectOf(button).left() - rectOf(buttons[i - 1]).right(), 3) << "the buttons touch";
      }
    }
  }
}

// The divider dragged towards the tree's side as far as a person may: the
// job's name, short or long, reads beside Rename (whole, or its beginning
// and an ellipsis), and Rename lies whole in the pane, clear of the name and
// of the row's own name; renamed there, Save and x stand whole beside the
// name's box. Dragged narrower than its rows fit, the pane showed the name as
// a bare ellipsis, then nothing, and Rename slid over the row's name and out
// of the pane.
TEST_F(DetailPaneQtRoadTest, TheNameReadsBesideRenameHoweverFarTheDividerIsDragged) {
  const std::string world = WorldWithALongName();
  ASSERT_NO_FATAL_FAILURE(LogInToNewServer([&](qzserver::StandInServer& server) { qzserver::InstallWorld(server, world); }));
  qzuitest::StartedFilterPanel started;
  ASSERT_NO_FATAL_FAILURE(ShowTidesMetaData(started));
  IJobsPanelController* controller = started.controller.get();
  IControlView* splitter = controller->GetWidgetControlView(kQZUIDetailSplitterWidgetID);
  ASSERT_NE(splitter, nullptr);
  InterfacePtr<ISplitterPanelControlData> split(splitter, IID_ISPLITTERPANELCONTROLDATA);
  ASSERT_TRUE(split && split->GetOrientation()) << "the pane shows beside the tree";
  const int32 splitterWidth = int32(splitter->GetFrame().Width().GetValue());
  const auto rectIn = [](QWidget* widget, QWidget* in) {
    return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size());
  };
  // Whole in the pane and wide enough for its word.
  const auto expectWhole = [&](QPushButton* button, QWidget* pane) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_TRUE(pane->rect().contains(rectIn(button, pane)))
        << "at " << rectIn(button, pane).left() << " to " << rectIn(button, pane).right() << " of a pane "
        << pane->width() << " wide";
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width()) << "its word is cut";
  };

  // The widths the person drags the pane to (none: as it first shows).
  const int32 paneWidths[] = {0, 200, 100, 40};
  const struct {
    const char* id;
    const char* name;
  } jobs[] = {{"8101", "Tide Tables"}, {"8103", "Harbour Wall Repairs: Winter Schedule for the Western Quay"}};
  for (int32 paneWidth : paneWidths) {
    SCOPED_TRACE("the pane dragged to " + std::to_string(paneWidth));
    if (paneWidth > 0) {
      ASSERT_TRUE(HostUIUser::DragSplitter(kQZUIDetailSplitterWidgetID,
                                           splitterWidth - ISplitterPanelControlData::kDividerSize - paneWidth,
                                           started.panel));
    }
    for (const auto& job : jobs) {
      SCOPED_TRACE(job.name);
      ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID,
                                             {QZJobsTONodeID::Create(Listed(started.model.get(), job.id))},
                                             started.panel));
      QApplication::processEvents();
      QWidget* pane = ShownWidget(kQZUIDetailPaneWidgetID);
      ASSERT_NE(pane, nullptr);
      auto* name = qobject_cast<QLabel*>(ShownWidget(qzdetail::kJobNameWidgetID));
      auto* rename = qobject_cast<QPushButton*>(ShownWidget(qzdetail::kEditNameWidgetID));
      ASSERT_NE(name, nullptr) << "the job's name is not shown";
      ASSERT_NE(rename, nullptr) << "Rename is not shown";
      // The name whole, or its beginning and an ellipsis; never the
      // ellipsis alone, nor nothing.
      const QString shown = name->text(), whole = QString::fromUtf8(job.name);
      const bool cutShort = shown.size() > 1 && shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1));
      EXPECT_TRUE(shown == whole || cutShort)
          << "the name reads \"" << shown.toStdString() << "\" in a label " << name->width() << " wide";
      expectWhole(rename, pane);
      EXPECT_FALSE(rectIn(rename, pane).intersects(TextDrawn(name, pane))) << "Rename lies over the job's name";
      QWidget* row = ShownWidget(qzdetail::kNameRowWidgetID);
      ASSERT_NE(row, nullptr);
      for (QLabel* label : row->findChildren<QLabel*>())
        if (label != name && label->isVisible() && !label->text().isEmpty()) {
          EXPECT_FALSE(rectIn(rename, pane).intersects(TextDrawn(label, pane)))
              << "Rename lies over \"" << label->text().toStdString() << "\"";
        }
    }
  }

  // Renamed at the narrowest: the box, then Save and x, each whole.
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, started.panel));
  QApplication::processEvents();
  QWidget* pane = ShownWidget(kQZUIDetailPaneWidgetID);
  ASSERT_NE(pane, nullptr);
  QWidget* box = ShownWidget(qzdetail::kJobNameEditWidgetID);
  auto* save = qobject_cast<QPushButton*>(ShownWidget(qzdetail::kSaveNameWidgetID));
  auto* cancel = qobject_cast<QPushButton*>(ShownWidget(qzdetail::kCancelNameWidgetID));
  ASSERT_TRUE(box && save && cancel) << "the name's box, Save and x show while renaming";
  EXPECT_GT(box->width(), 0) << "the name's box has no room";
  for (QPushButton* button : {save, cancel}) {
    expectWhole(button, pane);
    EXPECT_FALSE(rectIn(button, pane).intersects(rectIn(box, pane))) << button->text().toStdString() << " over the box";
  }
}

TEST_F(DetailPaneQtRoadTest, ANoteAddedShowsInTheNotesListAtOnce) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  ASSERT_NO_FATAL_FAILURE(ShowThePiersNotes(started));
  constexpr WidgetID kNoteEditWidgetID = kQZUINoteEditWidgetID;
  constexpr WidgetID kAddNoteWidgetID = kQZUIAddNoteWidgetID;
  // Empty, the box says it is where a new note is written.
  auto* editor = qobject_cast<QPlainTextEdit*>(ShownWidget(kNoteEditWidgetID));
  ASSERT_NE(editor, nullptr) << "the box for a new note is shown";
  EXPECT_EQ(editor->placeholderText().toStdString(), "Write a note for the job");
  ASSERT_TRUE(HostUIUser::TypeKeys(kNoteEditWidgetID, PMString("Check the tide times"), started.panel));
  ASSERT_TRUE(HostUIUser::Press(kAddNoteWidgetID, started.panel));
  // The widget that shows the note's text, as a label or a read-only box.
  const QString note = QStringLiteral("Check the tide times");
  QWidget* shown = nullptr;
  HostMainLoop::RunUntil(
      [&] {
        QApplication::processEvents();
        for (QWidget* widget : ShownWidget(kQZUIDetailPaneWidgetID)->findChildren<QWidget*>()) {
          // The box the note was written in is no place it is listed.
          if (!widget->isVisible() || widget->objectName() == QString::number(kNoteEditWidgetID, 16)) continue;
          auto* label = qobject_cast<QLabel*>(widget);
          auto* box = qobject_cast<QPlainTextEdit*>(widget);
          if ((label && label->text() == note) || (box && box->toPlainText() == note)) shown = widget;
        }
        return shown != nullptr;
      },
      5000);
  ASSERT_NE(shown, nullptr) << "the note added is in no shown widget of the pane";
  QWidget* list = ShownWidget(kQZUINewNoteWidgetID);
  ASSERT_NE(list, nullptr) << "the notes list is shown";
  EXPECT_TRUE(list->isAncestorOf(shown)) << "the note is shown outside the notes list, in " << shown->objectName().toStdString();
  // Whole across the list, and where the pane shows it (the pane's own
  // scrolling aside).
  const QRect inList(shown->mapTo(list, QPoint(0, 0)), shown->size());
  EXPECT_LE(inList.right(), list->rect().right()) << "the note runs past its list's right edge";
  EXPECT_FALSE(Drawn(shown)->visibleRegion().isEmpty()) << "the note's text is hidden";
  EXPECT_EQ(Drawn(shown)->visibleRegion().boundingRect().width(), Drawn(shown)->width()) << "the note is cut across";
  // Its date whole beside the author (the long form was cut to "Thursday, J…").
  bool dated = false;
  for (auto* label : list->findChildren<QLabel*>(QString::number(kQZUINoteDateWidgetID, 16))) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    dated = true;
    EXPECT_FALSE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
  }
  EXPECT_TRUE(dated) << "no note shows its date";
  // With QZ_SCREENS_DIR set (scripts/screens), the note as the pane lists it.
  InterfacePtr<IPanelControlData> notes(started.controller->GetWidgetControlView(kQZUINewNoteWidgetID),
                                        IID_IPANELCONTROLDATA);
  qzuitest::PicturePart(notes && notes->Length() > 0 ? notes->GetWidget(notes->Length() - 1) : nullptr,
                        kQZUINoteRsrcID, "note");
}

// Notes added one after another grow the list past the pane's visible
// part: each new note, once listed, is scrolled into view whole, where the
// person who wrote it reads it.
TEST_F(DetailPaneQtRoadTest, EachNoteAddedIsScrolledIntoView) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  ASSERT_NO_FATAL_FAILURE(ShowThePiersNotes(started));
  constexpr WidgetID kNoteEditWidgetID = kQZUINoteEditWidgetID;
  constexpr WidgetID kAddNoteWidgetID = kQZUIAddNoteWidgetID;
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE("note " + std::to_string(i));
    const std::string text = "Tide note " + std::to_string(i) + ": check the times at the pier before noon";
    ASSERT_TRUE(HostUIUser::TypeKeys(kNoteEditWidgetID, PMString::Verbatim(text), started.panel));
    ASSERT_TRUE(HostUIUser::Press(kAddNoteWidgetID, started.panel));
    QWidget* shown = nullptr;
    HostMainLoop::RunUntil(
        [&] {
          QApplication::processEvents();
          QWidget* list = ShownWidget(kQZUINewNoteWidgetID);
          for (QWidget* widget : list ? list->findChildren<QWidget*>() : QList<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(widget);
            auto* box = qobject_cast<QPlainTextEdit*>(widget);
            if ((label && label->text().toStdString() == text) || (box && box->toPlainText().toStdString() == text))
              shown = widget;
          }
          return shown != nullptr;
        },
        5000);
    ASSERT_NE(shown, nullptr) << "the note is not listed";
    QWidget* pane = ShownWidget(kQZUIDetailPaneWidgetID);
    ASSERT_NE(pane, nullptr);
    // Where the pane shows it: none of its text cut off by the pane's edge.
    const QRect inPane(shown->mapTo(pane, QPoint(0, 0)), shown->size());
    EXPECT_EQ(Drawn(shown)->visibleRegion().boundingRect(), Drawn(shown)->rect())
        << "the note at (" << inPane.left() << ", " << inPane.top() << ") to (" << inPane.right() << ", "
        << inPane.bottom() << ") of a pane " << pane->width() << " by " << pane->height() << "; "
        << Drawn(shown)->visibleRegion().boundingRect().height() << " of its " << Drawn(shown)->height()
        << " rows of pixels show";
    // And its text whole inside its own box: a text that wraps to two lines
    // is not left to the box's own scroll bar.
    if (auto* box = qobject_cast<QPlainTextEdit*>(shown)) {
      EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << "the note's text scrolls inside a box " << box->height()
                                                        << " pixels high";
    }
  }
}

}  // namespace

}  // namespace detail_pane_qt_road_test
