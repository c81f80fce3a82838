// The jobs panel's column header as a person reads it on the Qt back end:
// the titles the header's widgets show, read from the Qt labels themselves,
// are the columns' names, not the keys of the string table that names them;
// each title reads whole in its column, clear of the sort arrow, and the
// line above the columns says what it counts. In a panel narrower than its
// columns, the titles past the header's edge lie in the strip the list's
// sideways scroll brings into view, not past the header.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "HostUIUser.h"
#include "QtReadable.h"
#include "IStartupShutdownService.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

namespace jobs_header_qt_road_test {

namespace {

QWidget* ShownWidget(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible()) return widget;
  return nullptr;
}

// The titles left to right; a title cut short to its column counts whole
// (its tip holds it).
std::vector<std::string> ShownTitles(QWidget* header) {
  std::vector<QLabel*> labels;
  for (QLabel* label : header->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) labels.push_back(label);
  std::sort(labels.begin(), labels.end(), [header](QLabel* a, QLabel* b) {
    return a->mapTo(header, QPoint(0, 0)).x() < b->mapTo(header, QPoint(0, 0)).x();
  });
  std::vector<std::string> titles;
  for (QLabel* label : labels)
    titles.push_back((label->toolTip().isEmpty() ? label->text() : label->toolTip()).toStdString());
  return titles;
}

class JobsHeaderQtRoadTest : public qztest::LoggedInTest {
 protected:
  JobsHeaderQtRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    LogInToNewServer();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }
};

TEST_F(JobsHeaderQtRoadTest, TheHeaderShowsTheColumnNames) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  QApplication::processEvents();
  QWidget* header = ShownWidget(kQZUIColumnHeaderWidgetID);
  ASSERT_NE(header, nullptr) << "the panel's column header is shown";
  const std::vector<std::string> titles = ShownTitles(header);
  ASSERT_GE(titles.size(), 3u);
  for (const std::string& title : titles) EXPECT_NE(title.rfind("0x", 0), 0u) << "a key shown as a title: " << title;
  for (const char* name : {"Name", "Profile", "Status"})
    EXPECT_NE(std::find(titles.begin(), titles.end(), name), titles.end()) << name << " is not among the titles";
}

TEST_F(JobsHeaderQtRoadTest, EveryTitleReadsWholeBesideTheSortArrow) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  QApplication::processEvents();
  QWidget* header = ShownWidget(kQZUIColumnHeaderWidgetID);
  ASSERT_NE(header, nullptr);
  auto* arrow = header->findChild<QLabel*>("qzSortArrow");
  const int arrowWidth = arrow ? arrow->fontMetrics().horizontalAdvance(QStringLiteral("\u25B2")) : 0;
  int titles = 0;
  for (QLabel* label : header->findChildren<QLabel*>()) {
    if (label == arrow || !label->isVisible() || label->text().isEmpty()) continue;
    const QString title = label->toolTip().isEmpty() ? label->text() : label->toolTip();
    SCOPED_TRACE(title.toStdString());
    const QRect inHeader(label->mapTo(header, QPoint(0, 0)), label->size());
    EXPECT_GE(inHeader.left(), 0) << "a column's start lies left of the header";
    // The check-out mark and the other icons are one glyph; a title is a
    // column's name, the arrow at its right end when it is the sorted one.
    if (title.size() == 1) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(title), label->width()) << "an icon cut";
      continue;
    }
    ++titles;
    EXPECT_EQ(label->text().toStdString(), title.toStdString()) << "shown cut short";
    EXPECT_LE(label->fontMetrics().horizontalAdvance(title) + arrowWidth, label->width())
        << "the title and the sort arrow overlap or are cut";
  }
  EXPECT_GE(titles, 3) << "the titles were read";
}

// The readability check over the panel, each sort column in turn: nothing
// of the header lies outside it or over another of its parts.
TEST_F(JobsHeaderQtRoadTest, InAPanelNarrowerThanItsColumnsTheHeaderReadsClean) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  QApplication::processEvents();
  QWidget* header = ShownWidget(kQZUIColumnHeaderWidgetID);
  ASSERT_NE(header, nullptr);
  int right = 0;
  for (QLabel* title : header->findChildren<QLabel*>())
    right = std::max(right, title->mapTo(header, QPoint(title->width(), 0)).x());
  ASSERT_GT(right, header->width()) << "the columns reach past the header";
  for (const int32 column : {1, 2}) {
    SCOPED_TRACE("sorted by column " + std::to_string(column));
    ASSERT_TRUE(HostUIUser::ClickHeaderColumn(kQZUIColumnHeaderWidgetID, column, started.panel));
    QApplication::processEvents();
    std::string said;
    for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(header->window()))
      if (problem.id == "1b56f0" || problem.id.rfind("1aa1b2", 0) == 0 || problem.widget.find("qzSortArrow") != std::string::npos)
        said += problem.Describe() + "\n";
    EXPECT_EQ(said, "");
  }
}

}  // namespace

}  // namespace jobs_header_qt_road_test
