// Roads through the host's real window: a job the panel lists twice is one job
// to select and act on, a selected job that leaves the list leaves the
// selection, a job a script creates under a folder shows in the folder's row,
// a row's menu opens at the row clicked, and each version names who made it.
// Each road reads what the server holds afterwards and what the window shows.
#include <QCursor>
#include <QScreen>
#include <QTest>

#include <optional>

#include "CTreeViewWidgetMgr.h"
#include "HostScripts.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "QZDetailPaneIDs.h"
#include "QZUIJobsPaletteObserver.h"
#include "QtTreeModel.h"
#include "RealWindowRoad.h"
#include "WidgetIDs.h"

namespace real_window_road_test {

namespace {

class WorldRoads4Test : public RealWindowRoadTest {
 protected:
  static constexpr int kBreadcrumbWidgetID = qzpalette::kBreadcrumbWidgetID;
  static constexpr int kJobsCountWidgetID = qzpalette::kJobsCountWidgetID;
  static constexpr const char* kFolderName = "Harbour Issue";
  static constexpr const char* kFolderID = "7000";

  bool ClickExpander(const QString& name) {
    QTreeView* tree = Tree();
    auto* model = tree ? dynamic_cast<QtTreeModel*>(tree->model()) : nullptr;
    const QModelIndex index = RowStarting(name);
    IControlView* row = model && index.isValid() ? model->RowWidgetAt(index) : nullptr;
    InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
    IControlView* expander = parts ? parts->FindWidget(kTreeNodeExpanderWidgetID) : nullptr;
    if (!expander) return false;
    double x = expander->GetFrame().Width().GetValue() / 2, y = expander->GetFrame().Height().GetValue() / 2;
    for (IControlView* up = expander; up && up != row; up = HostWidgets::GetParentWidget(up)) {
      x += up->GetFrame().Left().GetValue();
      y += up->GetFrame().Top().GetValue();
    }
    x += row->GetFrame().Left().GetValue() - tree->horizontalScrollBar()->value();
    const QRect rect = tree->visualRect(index);
    return Click(tree->viewport(), Qt::LeftButton, QPoint(static_cast<int>(x), rect.top() + static_cast<int>(y)));
  }
  // The rows shown inside the row that starts with `name`.
  std::vector<std::string> ChildRows(const QString& name) const {
    std::vector<std::string> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.parent().isValid() && index.parent().data().toString().startsWith(name))
        rows.push_back(index.data().toString().toStdString());
    return rows;
  }
  // The "Created by" of the versions dialog's rows as shown, top down.
  static std::vector<std::string> CreatedBy() {
    std::vector<std::string> names;
    QDialog* dialog = VersionsDialog();
    QWidget* list = dialog ? Shown(kQZUIVersionsListBoxWidgetID, dialog) : nullptr;
    if (!list) return names;
    std::vector<QLabel*> cells;
    for (QLabel* cell : list->findChildren<QLabel*>(QString::number(kQZUIVersionCreatedByWidgetID, 16)))
      if (cell->isVisible()) cells.push_back(cell);
    std::sort(cells.begin(), cells.end(), [list](QLabel* a, QLabel* b) {
      return a->mapTo(list, QPoint(0, 0)).y() < b->mapTo(list, QPoint(0, 0)).y();
    });
    for (QLabel* cell : cells) names.push_back(cell->text().toStdString());
    return names;
  }
  // The person right-clicks the job's lowest row and chooses `item` from its
  // menu; what the item opens runs before this returns (chain its steps).
  void ChooseFromRowMenu(const char* job, const QString& item, std::vector<Step> then) {
    const std::vector<QModelIndex> rows = RowsOf(job);
    ASSERT_FALSE(rows.empty()) << "no row shows " << job;
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint at = viewport->mapTo(top, PointOf(rows.back()));
    std::vector<Step> steps{{"the row's menu opens", [] { return OpenMenu() != nullptr; },
                             [window, at, item] {
                               QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
                               EXPECT_TRUE(ClickOpenMenuItem(item));
                             }}};
    steps.insert(steps.end(), then.begin(), then.end());
    Chain(steps);
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
  }
  using RealWindowRoadTest::ChooseFromRowMenu;
  // The rows that show the job of that name, in the tree's order.
  std::vector<QModelIndex> RowsOf(const QString& name) const {
    std::vector<QModelIndex> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.data().toString().startsWith(name + "  ")) rows.push_back(index);
    return rows;
  }
  // The job's name in the detail pane, or what it shows for several jobs.
  std::string PaneName() const {
    QWidget* pane = Shown(kQZUIDetailPaneWidgetID, PanelDock());
    if (!pane) return "no pane";
    for (int id : {kPaneNameWidgetID, kPaneNamesWidgetID}) {
      QWidget* shown = Shown(id, pane);
      if (auto* label = qobject_cast<QLabel*>(shown)) return label->text().toStdString();
      if (auto* line = qobject_cast<QLineEdit*>(shown)) return line->text().toStdString();
    }
    return "";
  }
  // The items of the row menu the right-click on `index` opens, each
  // greyed or not; the menu is then closed with nothing chosen.
  std::string RowMenuItems(const QModelIndex& index, const std::vector<QString>& names) {
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint at = viewport->mapTo(top, PointOf(index));
    auto shown = std::make_shared<std::string>("the menu did not open");
    Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
            [this, shown, window, at, names] {
              QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
              Shot("row-menu");
              shown->clear();
              for (const QString& name : names) {
                QAction* action = MenuItem(OpenMenu(), name);
                *shown += "[" + name.toStdString() + (!action ? " missing" : action->isEnabled() ? "" : " greyed") + "] ";
              }
              CloseEverythingOpen();
            }}});
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }, 5000)) << "waiting for " << Pending();
    return *shown;
  }
  // The detail pane shown, from the row menu of the road's own job.
  void ShowThePane() {
    if (!Shown(kQZUIDetailPaneWidgetID, PanelDock())) {
      ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Show Job Details"));
    }
    ASSERT_TRUE(RunUntil([this] { return Shown(kQZUIDetailPaneWidgetID, PanelDock()) && Pending().empty(); }))
        << "the detail pane shows; waiting for " << Pending();
    // Its Metadata section opened, where the job's name shows.
    if (QWidget* expand = Shown(kQZUIExpandMetaDataWidgetID, PanelDock())) {
      ASSERT_TRUE(RunUntil([expand] { return expand->isEnabled(); }, 5000)) << "the Metadata section can be opened";
      ASSERT_TRUE(Click(expand));
    }
    ASSERT_TRUE(RunUntil([this] { return PaneName() == kJobName; }, 5000)) << "the pane names the job: "" << PaneName() << """;
  }
  // The folder opened with its expander: the job shows at the top and in it.
  void OpenTheFolder() {
    ASSERT_TRUE(ClickExpander(kFolderName));
    const bool twice = RunUntil([this] { return RowsOf(kTwice).size() == 2 && Pending().empty(); });
    Shot("folder-open");
    ASSERT_TRUE(twice) << ::testing::PrintToString(RowTexts());
  }
  static constexpr int kPaneNameWidgetID = qzdetail::kJobNameWidgetID;
  static constexpr int kPaneNamesWidgetID = qzdetail::kJobNameMultipleWidgetID;
  // A layout of the user's in the folder: listed at the top and, with the
  // folder open, inside it.
  static constexpr const char* kTwice = "Harbour Spread";
  static constexpr const char* kTwiceID = "7002";
  void ChooseFilter(const QString& filter) {
    QWidget* button = nullptr;
    for (QWidget* widget : window_->findChildren<QWidget*>(QString("palette-menu-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16)))
      if (widget->isVisible()) button = widget;
    ASSERT_TRUE(button) << "the panel's menu button";
    Chain({{"the palette's menu", [] { return OpenMenu() != nullptr; },
            [] {
              QAction* sub = nullptr;
              for (QAction* action : OpenMenu()->actions())
                if (action->menu() && action->text().remove('&').contains("Filter")) sub = action;
              ASSERT_TRUE(sub) << "a Filter sub-menu";
              OpenMenu()->setActiveAction(sub);
            }},
           {"the Filter sub-menu", [] { return OpenMenu() && OpenMenu()->title().remove('&').contains("Filter"); },
            [filter] { EXPECT_TRUE(ClickOpenMenuItem(filter)); }}});
    ASSERT_TRUE(Click(button));
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && !OpenMenu(); })) << "waiting for " << Pending();
  }
};

// "Harbour Spread" is listed at the top and inside its open folder. Clicks
// on its two rows (a click, then a Ctrl+click on the other copy; or the
// other way round) select the one job: the breadcrumb and the detail pane
// name it, its row menu offers Check Out, Edit Job... and Manage Versions...
// for it; a double click on the copy inside the folder checks it out.
TEST_F(WorldRoads4Test, AJobListedTwiceIsSelectedOnceWhicheverOfItsRowsAreClicked) {
  struct Case {
    const char* name;
    // The rows clicked in turn (0: the copy inside the folder, 1: the one
    // at the top), the later ones with Ctrl held.
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"the copy in the folder", {0}},
      {"the copy at the top", {1}},
      {"the top copy, then Ctrl+click on the folder's", {1, 0}},
      {"the folder's copy, then Ctrl+click on the top one", {0, 1}},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ShowThePane());
  ASSERT_NO_FATAL_FAILURE(OpenTheFolder());
  const std::vector<QString> items{"Check Out", "Edit Job...", "Manage Versions..."};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another job first, so each case starts from a selection of its own.
    ASSERT_TRUE(ClickRow(RowOf(kJobName)));
    ASSERT_TRUE(RunUntil([this] { return ShownText(kBreadcrumbWidgetID).find(kJobName) != std::string::npos; }, 5000));
    for (size_t n = 0; n < c.rows.size(); ++n) {
      ASSERT_TRUE(ClickRow(RowsOf(kTwice)[static_cast<size_t>(c.rows[n])], n == 0 ? Qt::NoModifier : Qt::ControlModifier));
    }
    const auto namesTheJob = [this] {
      return ShownText(kBreadcrumbWidgetID).find(kTwice) != std::string::npos && PaneName() == kTwice;
    };
    EXPECT_TRUE(RunUntil(namesTheJob, 5000)) << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID)
                                             << "\", the pane \"" << PaneName() << "\"";
    Shot(std::string("selected-") + c.name);
    EXPECT_EQ(RowMenuItems(RowsOf(kTwice)[static_cast<size_t>(c.rows.back())], items),
              "[Check Out] [Edit Job...] [Manage Versions...] ");
    EXPECT_TRUE(namesTheJob()) << "after the menu: \"" << ShownText(kBreadcrumbWidgetID) << "\", \"" << PaneName() << "\"";
  }

  // A double click on the copy in the folder checks the job out.
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), PointOf(RowsOf(kTwice)[0])));
  EXPECT_TRUE(RunUntil([this] { return server_->Jobs().Get(kTwiceID)->checkedOutByName == kUserName && DocCount() == 1 && Pending().empty(); }))
      << "checked out by \"" << server_->Jobs().Get(kTwiceID)->checkedOutByName << "\", " << DocCount()
      << " documents open; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  Shot("checked-out");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A selected job that leaves the list leaves the selection: deleted or
// assigned to another user on the server (the panel refreshed), or outside
// the filter chosen, its rows go, and the breadcrumb and the detail pane no
// longer name it. The jobs listed twice have both their rows selected.
TEST_F(WorldRoads4Test, ASelectedJobThatLeavesTheListLeavesTheSelection) {
  struct Case {
    const char* name;
    const char* job;
    const char* jobID;
    // Both its rows selected (a click, then a Ctrl+click), else its one.
    bool bothRows;
    // What takes the job out of the panel's list.
    std::function<void()> change;
  };
  const auto onTheServer = [this](const char* id, std::function<void(qzserver::StoredJob&)> edit) {
    return [this, id, edit] {
      qzserver::StoredJob job = *server_->Jobs().Get(id);
      edit(job);
      server_->Jobs().Put(job);
      ASSERT_TRUE(RefreshThePanel());
    };
  };
  const Case cases[] = {
      {"deleted", kTwice, kTwiceID, true, onTheServer(kTwiceID, [](qzserver::StoredJob& job) { job.deleted = true; })},
      {"assigned to another user", kJobName, kJobID, false, onTheServer(kJobID, [](qzserver::StoredJob& job) {
         job.assigneeID = "1";
         job.assigneeName = "Demo User";
       })},
      {"outside the filter chosen", "Harbour & Mayor", "7001", true,
       [this] { ChooseFilter(QString::fromUtf8("\u2022 Checked out by me")); }},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ShowThePane());
  ASSERT_NO_FATAL_FAILURE(OpenTheFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows after the change before (a refresh opens the folder again).
    const size_t listed = c.bothRows ? 2u : 1u;
    ASSERT_TRUE(RunUntil([this, c, listed] { return RowsOf(c.job).size() == listed && Pending().empty(); }, 5000))
        << ::testing::PrintToString(RowTexts());
    const std::vector<QModelIndex> rows = RowsOf(c.job);
    ASSERT_TRUE(ClickRow(rows[0]));
    if (c.bothRows) {
      ASSERT_TRUE(ClickRow(rows[1], Qt::ControlModifier));
    }
    ASSERT_TRUE(RunUntil([this, c] { return ShownText(kBreadcrumbWidgetID) == c.job && PaneName() == c.job; }, 5000))
        << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\", the pane \"" << PaneName() << "\"";
    ASSERT_NO_FATAL_FAILURE(c.change());
    // In the breadcrumb's place the line counts the rows left (none: and
    // says what to do).
    const auto counted = [this] {
      const size_t rows = RowTexts().size();
      if (rows == 0) return std::string("0 jobs in this list: choose another filter from the panel's menu");
      return std::to_string(rows) + (rows == 1 ? " job" : " jobs");
    };
    const auto gone = [this, c, counted] {
      return Pending().empty() && RowsOf(c.job).empty() && ShownText(kBreadcrumbWidgetID).find(c.job) == std::string::npos &&
             PaneName().find(c.job) == std::string::npos && ShownText(kJobsCountWidgetID) == counted();
    };
    EXPECT_TRUE(RunUntil(gone, 5000)) << "rows " << ::testing::PrintToString(RowTexts()) << ", the breadcrumb reads \""
                                      << ShownText(kBreadcrumbWidgetID) << "\", the count \"" << ShownText(kJobsCountWidgetID)
                                      << "\", the pane \"" << PaneName() << "\"";
    Shot(std::string("gone-") + c.name);
    EXPECT_EQ(server_->Jobs().Get(c.jobID)->checkedOutByName, "") << "nothing was checked out";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A script run while the window is up creates a job under the folder by its
// path, with a working file or without: the server keeps it under the
// folder, and the folder's row shows it inside beside the others (opened
// beforehand, without a hand on the panel; closed, once its expander is
// clicked).
TEST_F(WorldRoads4Test, AJobAScriptCreatesUnderAFolderShowsInsideTheFoldersRow) {
  struct Case {
    const char* name;
    const char* job;
    bool openBefore;
    bool withFile;
  };
  const Case cases[] = {
      {"the folder open", "Tide Tables", true, false},
      {"the folder closed", "Ferry Notes", false, false},
      {"the folder open, with a file", "Pier Notes", true, true},
      {"the folder closed, with a file", "Gull Notes", false, true},
      {"the folder open, without a file again", "Buoy Notes", true, false},
  };
  const std::filesystem::path file = documents_.path() / "notes.txt";
  qztest::WriteFile(file, "Notes for the desk.\n");
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.openBefore != Tree()->isExpanded(RowStarting(kFolderName))) {
      ASSERT_TRUE(ClickExpander(kFolderName));
      ASSERT_TRUE(RunUntil([this, c] { return Tree()->isExpanded(RowStarting(kFolderName)) == c.openBefore && Pending().empty(); }));
    }
    const std::vector<std::string> before = ChildRows(kFolderName);
    const std::filesystem::path script = documents_.path() / "create.js";
    qztest::WriteFile(script, std::string("var job = app.CreateJob('/") + kFolderName + "', encodeURIComponent('" + c.job +
                                  "')" + (c.withFile ? ", 'Article', '" + file.string() + "'" : std::string()) +
                                  ");\nprint(job.GetParentJob().jobName);\n");
    std::vector<std::string> printed;
    const HostScripts::Result result =
        HostScripts::RunScriptFile(script.string(), [&printed](const std::string& line) { printed.push_back(line); });
    ASSERT_EQ(result.error, kSuccess) << result.value.GetUTF8String() << " at " << result.line;
    EXPECT_EQ(printed, std::vector<std::string>{kFolderName});
    std::optional<qzserver::StoredJob> created;
    ASSERT_TRUE(RunUntil([this, c, &created] {
      for (const qzserver::StoredJob& job : server_->Jobs().All())
        if (job.name == c.job && !job.deleted) created = job;
      return created.has_value() && Pending().empty();
    })) << "the server keeps the job";
    EXPECT_EQ(created->parentID, kFolderID);
    if (!c.openBefore) {
      ASSERT_TRUE(ClickExpander(kFolderName));
    }
    const auto inside = [this, c] {
      const std::vector<std::string> rows = ChildRows(kFolderName);
      return std::any_of(rows.begin(), rows.end(), [c](const std::string& row) { return row.rfind(std::string(c.job) + "  ", 0) == 0; });
    };
    const bool shown = RunUntil(inside, 5000);
    Shot(std::string("created-") + c.name);
    EXPECT_TRUE(shown) << "the folder's row shows " << ::testing::PrintToString(ChildRows(kFolderName)) << "; before "
                       << ::testing::PrintToString(before) << "; all rows " << ::testing::PrintToString(RowTexts());
    // Each of the folder's jobs once, the new one among them.
    size_t kept = 0;
    for (const qzserver::StoredJob& job : server_->Jobs().All()) kept += job.parentID == kFolderID && !job.deleted ? 1 : 0;
    EXPECT_EQ(ChildRows(kFolderName).size(), kept) << ::testing::PrintToString(ChildRows(kFolderName));
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The jobs panel docked low in the window, made tall: a right click on a
// row opens the row's menu at the click. Its left edge is at the click; it
// opens down from there where the screen has room for it, else it stands on
// the screen's bottom edge, still beside the click (not at the top of the
// screen). So it does with the pointer still over the row, and with the
// pointer gone on elsewhere by the time the menu opens.
TEST_F(WorldRoads4Test, TheRowMenuOpensAtTheRowClickedLowInATallDock) {
  struct Case {
    const char* job;
    // The pointer stays over the row; else it is far off, at the screen's
    // top left.
    bool pointerOverTheRow;
  };
  const Case cases[] = {
      {kJobName, true},
      {kTwice, true},
      {kTwice, false},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(OpenTheFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.job) + (c.pointerOverTheRow ? ", the pointer over the row" : ", the pointer elsewhere"));
    // The lowest row of the job.
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint local = PointOf(RowsOf(c.job).back());
    const QPoint at = viewport->mapTo(top, local);
    const QPoint pointer = viewport->mapToGlobal(local);
    ASSERT_GT(pointer.y(), top->mapToGlobal(QPoint(0, top->height() / 2)).y()) << "the row sits in the window's lower half";
    // The person's hand, then the right button on the row.
    const QPoint hand = c.pointerOverTheRow ? pointer : QPoint(10, 10);
    QCursor::setPos(hand);
    ASSERT_TRUE(RunUntil([hand] { return QCursor::pos() == hand; }, 3000)) << "the pointer moved";
    auto shown = std::make_shared<QRect>();
    Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
            [this, window, at, shown] {
              QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
              *shown = OpenMenu()->geometry();
              Shot("row-menu");
              CloseEverythingOpen();
            }}});
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }, 5000)) << "waiting for " << Pending();
    const QRect screen = top->screen()->geometry();
    const QRect menu = *shown;
    const bool roomBelow = pointer.y() + menu.height() <= screen.bottom() + 1;
    EXPECT_LE(std::abs(menu.left() - pointer.x()), 2) << "the menu at " << ::testing::PrintToString(menu) << ", the click at "
                                                      << pointer.x() << "," << pointer.y();
    EXPECT_TRUE(menu.top() <= pointer.y() && pointer.y() <= menu.bottom())
        << "the menu at " << ::testing::PrintToString(menu) << ", the click at " << pointer.x() << "," << pointer.y();
    if (roomBelow) {
      EXPECT_LE(std::abs(menu.top() - pointer.y()), 2) << "opens down from the click: " << ::testing::PrintToString(menu);
    } else {
      EXPECT_GE(menu.bottom(), screen.bottom() - 2) << "stands on the screen's bottom edge: " << ::testing::PrintToString(menu)
                                                    << " on a screen of " << ::testing::PrintToString(screen);
    }
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Manage Versions... lists who made each version, as the server recorded
// it: the user's own draft and the check-in after it, and a world's file of
// a job nobody is assigned, saved by the desk.
TEST_F(WorldRoads4Test, EachVersionNamesWhoMadeIt) {
  struct Case {
    const char* job;
    // The "Created by" of each version, the newest first.
    std::vector<std::string> createdBy;
  };
  const Case cases[] = {
      {kJobName, {kUserName, kUserName}},
      {"Quay at Dusk", {"Chris Chief"}},
  };
  server_->Jobs().AddRevision(kJobID, kFileName, Stored().revisions.front().bytes, 1767312000000LL, "Greyer", "2");
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(OpenTheFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    ASSERT_TRUE(ClickRow(RowOf(c.job)));
    ASSERT_TRUE(RunUntil([this, c] { return ShownText(kBreadcrumbWidgetID).find(c.job) != std::string::npos; }, 5000));
    auto shown = std::make_shared<std::vector<std::string>>();
    const size_t rows = c.createdBy.size();
    ChooseFromRowMenu(c.job, "Manage Versions...",
                      {{"the versions dialog", [rows] { return VersionsDialog() && CreatedBy().size() == rows; },
                        [this, shown, c] {
                          *shown = CreatedBy();
                          Shot(std::string("versions-") + c.job);
                          Key(Qt::Key_Escape);
                        }}});
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
    EXPECT_EQ(*shown, c.createdBy);
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
