// Roads through the jobs panel in the host's real window, with the mouse and
// the keys: a job the panel lists twice (at the top and inside its open
// folder) is one job when clicked; the sort arrow and the rows agree after a
// filter change and after a restart; the column header's Columns menu
// marks the shown columns and is the only menu its click opens; a search
// selects and marks its match, and a search with no hit says so.

#include <QHeaderView>
#include <QTest>

#include "CTreeViewWidgetMgr.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "QZUIColumnHeaderIDs.h"
#include "QtTreeModel.h"
#include "RealWindowRoad.h"
#include "WidgetIDs.h"
#include "QZUIJobsPaletteObserver.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

using qzpalette::kBreadcrumbWidgetID;
using qzpalette::kJobsCountWidgetID;
constexpr const char* kFolderName = "Harbour Issue";
constexpr const char* kTwiceName = "Harbour Spread";
// A saved query every user shares: the menus mark it so.
const QString kDrafts = QString::fromUtf8("\u2022 Drafts");

std::vector<std::string> Sorted(std::vector<std::string> values, bool descending) {
  std::stable_sort(values.begin(), values.end());
  if (descending) std::reverse(values.begin(), values.end());
  return values;
}

class PanelRoadsTest : public RealWindowRoadTest {
 protected:
  // The person clicks into the search box, empties it and types the words.
  void Search(const QString& words) {
    auto* box = qobject_cast<QLineEdit*>(Shown(kQZUISearchTextWidgetID, PanelDock()));
    ASSERT_TRUE(box);
    ASSERT_TRUE(Click(box));
    ASSERT_TRUE(RunUntil([box] { return box->hasFocus(); }, kKeyboardMs));
    Key(Qt::Key_End);
    for (int n = box->text().size(); n > 0; --n) Key(Qt::Key_Backspace);
    ASSERT_TRUE(Type(words));
    EXPECT_EQ(box->text(), words);
  }
  std::vector<QModelIndex> RowsOf(const QString& name) const {
    std::vector<QModelIndex> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.data().toString().startsWith(name)) rows.push_back(index);
    return rows;
  }
  // The column header's titles left to right, and the title of the column
  // the sort arrow stands in with the arrow ("Profile ▼").
  QWidget* Header() const { return Shown(kQZUIColumnHeaderWidgetID, PanelDock()); }
  std::vector<QLabel*> Titles() const {
    std::vector<QLabel*> titles;
    QWidget* header = Header();
    if (!header) return titles;
    for (QLabel* label : header->findChildren<QLabel*>())
      if (label->isVisible() && label->objectName() != "qzSortArrow" && label->text().size() > 1) titles.push_back(label);
    std::sort(titles.begin(), titles.end(), [header](QLabel* a, QLabel* b) {
      return a->mapTo(header, QPoint(0, 0)).x() < b->mapTo(header, QPoint(0, 0)).x();
    });
    return titles;
  }
  std::string SortArrow() const {
    QWidget* header = Header();
    auto* arrow = header ? header->findChild<QLabel*>("qzSortArrow") : nullptr;
    if (!arrow || !arrow->isVisible()) return "no arrow";
    const int x = arrow->mapTo(header, QPoint(0, 0)).x();
    for (QLabel* title : Titles()) {
      const int left = title->mapTo(header, QPoint(0, 0)).x();
      if (x >= left && x < left + title->width() + 4)
        return (title->toolTip().isEmpty() ? title->text() : title->toolTip()).toStdString() + " " +
               arrow->text().toStdString();
    }
    return "an arrow over no title";
  }
  // The top-level rows' texts, in the tree's order.
  std::vector<std::string> TopRows() const {
    std::vector<std::string> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (int n = 0; n < tree->model()->rowCount(); ++n)
      rows.push_back(tree->model()->index(n, 0).data().toString().toStdString());
    return rows;
  }
  // The rows' profile names (the world's four), in the rows' order.
  std::vector<std::string> Profiles() const {
    std::vector<std::string> profiles;
    for (const std::string& row : TopRows())
      for (const char* profile : {"Folder", "Article", "Layout", "Image"})
        if (row.find(std::string("  ") + profile + "  ") != std::string::npos) profiles.push_back(profile);
    return profiles;
  }
  // The person clicks the column's title.
  bool ClickTitle(const QString& title) {
    for (QLabel* label : Titles())
      if (label->text() == title || label->toolTip() == title) return Click(label);
    return false;
  }
  // From the palette's menu button, the Filter sub-menu's entry; the
  // entries ticked while it shows are kept.
  void ChooseFilter(const QString& filter) {
    ChooseFilterOf(kQZUIFilterPanel1WidgetID, filter, [this](QMenu* menu) {
      filterMarks_.clear();
      for (QAction* action : menu->actions())
        if (action->isChecked()) filterMarks_.push_back(action->text().remove('&').toStdString());
      Shot("filter-menu");
    });
  }
  // The person clicks the Profile title until its arrow points down.
  void SortByProfileDescending() {
    for (int click = 0; click < 2 && SortArrow() != "Profile \u25BC"; ++click) {
      const std::string before = SortArrow();
      ASSERT_TRUE(ClickTitle("Profile"));
      ASSERT_TRUE(RunUntil([this, before] { return SortArrow() != before; }, 5000)) << SortArrow();
    }
    ASSERT_EQ(SortArrow(), "Profile \u25BC");
    EXPECT_TRUE(RunUntil([this] { return RowsAgainstTheArrow().empty(); }, 5000)) << RowsAgainstTheArrow();
  }
  // "" when the top-level rows stand in the order the arrow shows (by Name
  // or by Profile), else what is out of order.
  std::string RowsAgainstTheArrow() const {
    const std::string arrow = SortArrow();
    const bool descending = arrow.find("\u25BC") != std::string::npos;
    std::vector<std::string> values;
    if (arrow.rfind("Profile", 0) == 0) {
      values = Profiles();
      if (values.size() != TopRows().size()) return "rows without a profile: " + ::testing::PrintToString(TopRows());
    } else if (arrow.rfind("Name", 0) == 0) {
      for (const std::string& row : TopRows()) values.push_back(row.substr(0, row.find("  ")));
    } else {
      return "the arrow: " + arrow;
    }
    if (values == Sorted(values, descending)) return "";
    return arrow + " over rows " + ::testing::PrintToString(TopRows());
  }
  std::vector<std::string> filterMarks_;
};


// "Harbour Spread" is the user's and stands at the top; its folder open, it
// shows inside it too. One click on either row selects that one job: the
// breadcrumb names it, and its row menu offers the job's own actions.
TEST_F(PanelRoadsTest, AJobListedTwiceSelectsAsOneJob) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_TRUE(ClickExpander(kFolderName));
  const bool open = RunUntil([this] { return RowsOf(kTwiceName).size() == 2; });
  Shot("1-folder-open");
  ASSERT_TRUE(open) << ::testing::PrintToString(RowTexts());
  for (int which : {1, 0}) {
    SCOPED_TRACE(which == 1 ? "the row in the folder" : "the row at the top");
    ASSERT_TRUE(ClickRow(RowsOf(kTwiceName)[static_cast<size_t>(which)]));
    EXPECT_TRUE(RunUntil([this] { return ShownText(kBreadcrumbWidgetID).find(kTwiceName) != std::string::npos; }, 5000))
        << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\"";
    EXPECT_EQ(ShownText(kBreadcrumbWidgetID).find("Multiple"), std::string::npos) << ShownText(kBreadcrumbWidgetID);
    Shot(which == 1 ? "2-child-selected" : "3-top-selected");
  }
  // The job's own menu: Check Out is offered (one layout job, free).
  QTreeView* tree = Tree();
  const QModelIndex row = RowsOf(kTwiceName)[1];
  const QRect rect = tree->visualRect(row);
  const QPoint at(rect.left() + std::min(60, rect.width() / 2), rect.center().y());
  auto offered = std::make_shared<bool>(false);
  Chain({{"the row's menu", [] { return OpenMenu() != nullptr; },
          [this, offered, tree, at] {
            QTest::mouseRelease(tree->viewport()->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                                tree->viewport()->mapTo(tree->viewport()->window(), at));
            QAction* item = MenuItem(OpenMenu(), "Check Out");
            *offered = item && item->isEnabled();
            Shot("4-row-menu");
            CloseEverythingOpen();
          }}});
  QTest::mousePress(tree->viewport()->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                    tree->viewport()->mapTo(tree->viewport()->window(), at));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && !OpenMenu(); }));
  EXPECT_TRUE(*offered) << "Check Out is offered for the one job";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Sorted by Profile, descending, the rows follow the arrow. A filter change
// shows the new filter's own layout, its rows in its arrow's order; back at
// the first filter its sort is still the one chosen there, and after a
// restart the panel shows the sort chosen last, its rows in that order.
TEST_F(PanelRoadsTest, TheSortArrowMatchesTheRowsAfterAFilterChangeAndARestart) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(SortByProfileDescending());
  Shot("1-sorted");
  ASSERT_NO_FATAL_FAILURE(ChooseFilter(kDrafts));
  EXPECT_EQ(filterMarks_, std::vector<std::string>{"My Jobs"}) << "the Filter menu marks the panel's filter";
  ASSERT_TRUE(RunUntil([this] { return PanelDock()->windowTitle().contains("Drafts") && TopRows().size() >= 5; }))
      << PanelDock()->windowTitle().toStdString() << ::testing::PrintToString(TopRows());
  EXPECT_TRUE(RunUntil([this] { return RowsAgainstTheArrow().empty(); }, 5000)) << "after the filter change" << ": " << RowsAgainstTheArrow();
  Shot("2-drafts");
  ASSERT_NO_FATAL_FAILURE(ChooseFilter("My Jobs"));
  ASSERT_TRUE(RunUntil([this] { return PanelDock()->windowTitle().contains("My Jobs") && TopRows().size() == 5; }))
      << PanelDock()->windowTitle().toStdString() << ::testing::PrintToString(TopRows());
  // The layout comes from the server after the list: waited for.
  EXPECT_TRUE(RunUntil([this] { return SortArrow() == "Profile \u25BC"; }, 5000))
      << "My Jobs keeps the sort chosen there: " << SortArrow();
  EXPECT_TRUE(RunUntil([this] { return RowsAgainstTheArrow().empty(); }, 5000)) << "back at My Jobs" << ": " << RowsAgainstTheArrow();
  Shot("3-my-jobs-again");
  // Turned round just before the restart.
  ASSERT_TRUE(ClickTitle("Profile"));
  ASSERT_TRUE(RunUntil([this] { return SortArrow() == "Profile \u25B2" && RowsAgainstTheArrow().empty(); }, 5000))
      << RowsAgainstTheArrow();
  ASSERT_NO_FATAL_FAILURE(RestartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return PanelDock() && PanelDock()->isVisible(); }));
  TallPanel();
  ASSERT_TRUE(RunUntil([this] { return TopRows().size() == 5; })) << ::testing::PrintToString(TopRows());
  EXPECT_TRUE(RunUntil([this] { return SortArrow() == "Profile \u25B2"; }, 5000))
      << "the sort chosen just before the restart: " << SortArrow();
  EXPECT_TRUE(RunUntil([this] { return RowsAgainstTheArrow().empty(); }, 5000)) << "after the restart" << ": " << RowsAgainstTheArrow();
  Shot("4-restarted");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A right click on the column header opens the Columns menu, its shown
// columns checked, and no other menu after it.
TEST_F(PanelRoadsTest, TheColumnsMenuMarksTheShownColumnsAndIsTheOnlyMenu) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  std::vector<QLabel*> titles = Titles();
  ASSERT_GE(titles.size(), 3u);
  QLabel* status = nullptr;
  for (QLabel* title : titles)
    if (title->text() == "Status") status = title;
  ASSERT_TRUE(status);
  auto checked = std::make_shared<std::vector<std::string>>();
  auto menus = std::make_shared<int>(0);
  auto second = std::make_shared<std::string>();
  Chain({{"the Columns menu", [] { return OpenMenu() != nullptr; },
          [this, checked, menus] {
            ++*menus;
            for (QAction* action : OpenMenu()->actions())
              if (action->isChecked()) checked->push_back(action->text().remove('&').toStdString());
            Shot("1-columns-menu");
            Key(Qt::Key_Escape);
          }},
         // Whatever pops up once the Columns menu is gone is a second menu:
         // it is read and closed (the step gives up when none comes).
         {"a second menu", [] { return OpenMenu() != nullptr; },
          [menus, second] {
            ++*menus;
            for (QAction* action : OpenMenu()->actions()) *second += "[" + action->text().toStdString() + "] ";
            CloseEverythingOpen();
          }}},
        3000);
  QWidget* top = status->window();
  const QPoint at = status->mapTo(top, status->rect().center());
  QTest::mousePress(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  RunUntil([] { return Pending().empty(); }, 5000);
  Pending().clear();
  CloseEverythingOpen();
  EXPECT_EQ(*second, "") << "a second menu after the Columns menu";
  EXPECT_EQ(*menus, 1);
  EXPECT_NE(std::find(checked->begin(), checked->end(), "Status"), checked->end())
      << "the shown Status column is checked: " << ::testing::PrintToString(*checked);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Typing "Quay" finds the image in its folder: the row shows, selected and
// marked, without its siblings; "Quayside" finds nothing and the panel
// says so; with no filter the panel asks for one.
TEST_F(PanelRoadsTest, ASearchSelectsItsMatchAndAnEmptySearchSaysSo) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ChooseFilter(kDrafts));
  ASSERT_TRUE(RunUntil([this] { return TopRows().size() >= 5 && Pending().empty(); }));
  ASSERT_NO_FATAL_FAILURE(Search("Quay"));
  Key(Qt::Key_Return);
  const auto matchShown = [this] {
    const QModelIndex row = RowOf("Quay at Dusk");
    return row.isValid() && Tree()->selectionModel()->isSelected(row);
  };
  EXPECT_TRUE(RunUntil(matchShown, 15000)) << ::testing::PrintToString(RowTexts());
  Shot("1-search");
  EXPECT_FALSE(RowOf("Harbour & Mayor").isValid()) << "no sibling that does not match: " << ::testing::PrintToString(RowTexts());
  EXPECT_NE(ShownText(kBreadcrumbWidgetID).find("Quay at Dusk"), std::string::npos) << ShownText(kBreadcrumbWidgetID);
  ASSERT_NO_FATAL_FAILURE(Search("Quayside"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(RunUntil([this] { return ShownText(kJobsCountWidgetID).find("No job matches") != std::string::npos; }, 15000))
      << "the panel says \"" << ShownText(kJobsCountWidgetID) << "\", rows " << ::testing::PrintToString(RowTexts());
  EXPECT_NE(ShownText(kJobsCountWidgetID).find("Quayside"), std::string::npos) << ShownText(kJobsCountWidgetID);
  Shot("2-no-hit");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test

namespace real_window_road_test {
namespace {

// The detail pane's sections as a person folds and opens them: a click on a
// section's caption does what a click on its triangle does, and so does
// Return or Space on the triangle with the keyboard's focus, which stays on
// the section's triangle as it folds and opens.
TEST_F(PanelRoadsTest, ASectionsCaptionAndItsFocusedTriangleFoldAndOpenIt) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(Click(Tree()->viewport(), Qt::LeftButton, RowPoint(kJobName)));
  if (!Shown(kQZUIDetailPaneWidgetID, PanelDock())) {
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Show Job Details"));
  }
  ASSERT_TRUE(RunUntil([this] { return Shown(kQZUIDetailPaneWidgetID, PanelDock()) && Pending().empty(); }))
      << "waiting for " << Pending();
  const auto open = [this] { return Shown(kQZUICollapseNotesWidgetID, PanelDock()) != nullptr; };
  const auto folded = [this] { return Shown(kQZUIExpandNotesWidgetID, PanelDock()) != nullptr; };
  ASSERT_TRUE(RunUntil([&] { return open() || folded(); }, 5000)) << "the notes section's triangle shows";
  if (folded()) {
    ASSERT_TRUE(Click(Shown(kQZUIExpandNotesWidgetID, PanelDock())));
  }
  ASSERT_TRUE(RunUntil(open, 5000)) << "its triangle opens the notes section";
  QWidget* caption = Shown(kQZUINotesHeaderWidgetID, PanelDock());
  ASSERT_TRUE(caption);
  Shot("1-notes-open");

  ASSERT_TRUE(Click(caption));
  EXPECT_TRUE(RunUntil(folded, 5000)) << "a click on the caption folds the section";
  EXPECT_FALSE(Shown(kQZUINoteEditWidgetID, PanelDock())) << "nothing of the notes shows below the folded caption";
  Shot("2-caption-folded");
  ASSERT_TRUE(Click(Shown(kQZUINotesHeaderWidgetID, PanelDock())));
  EXPECT_TRUE(RunUntil(open, 5000)) << "a click on the caption opens it again";

  // The keyboard alone: the triangle with the focus, Return, then Space.
  QWidget* triangle = Shown(kQZUICollapseNotesWidgetID, PanelDock());
  ASSERT_TRUE(triangle);
  triangle->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(RunUntil([triangle] { return triangle->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Key(Qt::Key_Return));
  EXPECT_TRUE(RunUntil(folded, 5000)) << "Return on the triangle folds the section";
  EXPECT_TRUE(RunUntil([this] {
    QWidget* expand = Shown(kQZUIExpandNotesWidgetID, PanelDock());
    return expand && expand->hasFocus();
  }, 5000)) << "the focus stays on the section's triangle";
  Shot("3-return-folded");
  ASSERT_TRUE(Key(Qt::Key_Space));
  EXPECT_TRUE(RunUntil(open, 5000)) << "Space on the triangle opens it";
  EXPECT_TRUE(RunUntil([this] {
    QWidget* collapse = Shown(kQZUICollapseNotesWidgetID, PanelDock());
    return collapse && collapse->hasFocus();
  }, 5000)) << "the focus stays on the section's triangle";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace
}  // namespace real_window_road_test
