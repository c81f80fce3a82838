// The selection in the host's real window: a job the panel lists twice is
// one job to select and act on, and a selected job that leaves the list
// leaves the selection.
#include <QTest>

#include "QZDetailPaneIDs.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class SelectionRoadsTest : public RealWindowRoadTest {
 protected:
  static constexpr int kJobsCountWidgetID = qzpalette::kJobsCountWidgetID;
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
  static constexpr int kPaneNameWidgetID = qzdetail::kJobNameWidgetID;
  static constexpr int kPaneNamesWidgetID = qzdetail::kJobNameMultipleWidgetID;
};

// "Harbour Spread" is listed at the top and inside its open folder. Clicks
// on its two rows (a click, then a Ctrl+click on the other copy; or the
// other way round) select the one job: the breadcrumb and the detail pane
// name it, its row menu offers Check Out, Edit Job... and Manage Versions...
// for it; a double click on the copy inside the folder checks it out.
TEST_F(SelectionRoadsTest, AJobListedTwiceIsSelectedOnceWhicheverOfItsRowsAreClicked) {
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
TEST_F(SelectionRoadsTest, ASelectedJobThatLeavesTheListLeavesTheSelection) {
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
    // In the breadcrumb's place the line counts the jobs left (none: and
    // says what to do).
    const auto counted = [this] {
      const size_t jobs = JobsShown();
      if (jobs == 0) return std::string("0 jobs in this list: choose another filter from the panel's menu");
      return std::to_string(jobs) + (jobs == 1 ? " job" : " jobs");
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

}  // namespace

}  // namespace real_window_road_test
