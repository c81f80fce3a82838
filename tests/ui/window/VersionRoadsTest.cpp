// The versions of a job through the host's real window: Manage Versions...
// views and restores a version and says why where it cannot, and each version
// names who made it. Each road reads what the server holds afterwards.
#include <QStatusBar>

#include "IPageList.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class VersionRoadsTest : public RealWindowRoadTest {
 protected:
  static int VersionRows() { return VersionsDialog() ? static_cast<int>(VersionNumbers().size()) : -1; }
  // The person clicks the list's row `n` (on its number); the dialog
  // answers once its buttons or its line change.
  static bool ClickVersionRow(int n) {
    const std::vector<QWidget*> numbers = VersionNumbers();
    if (n >= static_cast<int>(numbers.size())) return false;
    const std::string before = VersionButtons() + VersionsReason();
    return Click(numbers[static_cast<size_t>(n)]) &&
           RunUntil([before] { return VersionButtons() + VersionsReason() != before; }, 3000);
  }
  // The notice before a version opens read-only.
  static QDialog* ReadOnlyNotice() {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->windowTitle().startsWith("Open a version of") && dialog->isActiveWindow()) return dialog;
    return nullptr;
  }
  // The line under the list, as shown; "" when it shows nothing.
  static std::string VersionsReason() {
    QDialog* dialog = VersionsDialog();
    auto* label = dialog ? qobject_cast<QLabel*>(Shown(kQZUIVersionsReasonWidgetID, dialog)) : nullptr;
    if (!label) return "no line";
    return (label->toolTip().isEmpty() ? label->text() : label->toolTip()).toStdString();
  }
  // The dialog's View and Restore buttons, greyed or not.
  static std::string VersionButtons() {
    QDialog* dialog = VersionsDialog();
    QWidget* view = dialog ? Shown(kQZUIViewVersionButtonWidgetID, dialog) : nullptr;
    QWidget* restore = dialog ? Shown(kOKButtonWidgetID, dialog) : nullptr;
    return std::string("View ") + (!view ? "missing" : view->isEnabled() ? "enabled" : "greyed") + ", Restore " +
           (!restore ? "missing" : restore->isEnabled() ? "enabled" : "greyed");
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
};

// Three versions of the layout. Manage Versions... shows them, the newest
// first: with no row picked, and with the current version picked, the line
// under the list says why Restore is greyed. The first version is viewed
// (it opens read-only), then restored: the server's current revision holds
// its bytes. In Approved, where the world gives no right to restore, the
// line says so.
TEST_F(VersionRoadsTest, ManageVersionsViewsAndRestoresAVersionAndSaysWhyWhereItCannot) {
  const std::string first = Stored().revisions.front().bytes;
  std::string second = first, third = first;
  second.replace(second.find("grey=\"200\""), 10, "grey=\"120\"");
  third.replace(third.find("grey=\"200\""), 10, "grey=\"60\"");
  server_->Jobs().AddRevision(kJobID, kFileName, second, 1767312000000LL, "Greyer", "2");
  server_->Jobs().AddRevision(kJobID, kFileName, third, 1767398400000LL, "Darker", "2");
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(ClickRow(RowStarting(kJobName)));
  ASSERT_TRUE(RunUntil([this] { return ShownText(kBreadcrumbWidgetID).find(kJobName) != std::string::npos; }, 5000));

  // The first look: nothing picked, then the current version, then the
  // first; View on the first.
  auto seen = std::make_shared<std::vector<std::string>>();
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog", [] { return VersionsDialog() && VersionRows() == 3; },
                      [this, seen] {
                        seen->push_back(VersionButtons() + " | " + VersionsReason());
                        Shot("1-versions");
                        ASSERT_TRUE(ClickVersionRow(0));
                        seen->push_back(VersionButtons() + " | " + VersionsReason());
                        Shot("2-current-picked");
                        ASSERT_TRUE(ClickVersionRow(2));
                        seen->push_back(VersionButtons() + " | " + VersionsReason());
                        Shot("3-first-picked");
                        ASSERT_TRUE(Click(Shown(kQZUIViewVersionButtonWidgetID, VersionsDialog())));
                      }},
                     {"the notice that the version opens read-only", [] { return ReadOnlyNotice() != nullptr; },
                      [this, seen] {
                        QDialog* notice = ReadOnlyNotice();
                        seen->push_back(DialogText(notice));
                        Shot("4-read-only-notice");
                        QAbstractButton* ok = Button(notice, "OK");
                        ASSERT_TRUE(ok ? Click(ok) : Click(Shown(kOKButtonWidgetID, notice)));
                      }}});
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(*seen, (std::vector<std::string>{
                       "View greyed, Restore greyed | Pick a version to view or restore it.",
                       "View enabled, Restore greyed | Restore: the version picked is the job's current one.",
                       "View enabled, Restore enabled | ",
                       "[The version is opened as a read-only copy. Changes to it cannot be checked in.] ",
                   }));
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "the version opens read-only; waiting for " << Pending();
  EXPECT_EQ(Stored().checkedOutByName, "") << "viewing checks nothing out";
  EXPECT_EQ(Stored().revisions.size(), 3u) << "viewing adds no revision";
  Shot("5-viewed");

  // Restore the first version.
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog again", [] { return VersionsDialog() && VersionRows() == 3; },
                      [this] {
                        ASSERT_TRUE(ClickVersionRow(2));
                        ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, VersionsDialog()))) << "Restore";
                      }}});
  EXPECT_TRUE(RunUntil([this] { return Stored().revisions.size() == 4 && Pending().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_EQ(Stored().revisions.back().bytes, first) << "the current revision holds the first version's file";
  EXPECT_EQ(Stored().revisions.back().userID, "2") << "restored by the user";
  EXPECT_EQ(Stored().checkedOutByName, "");
  Shot("6-restored");

  // In Approved the world gives no right to restore: the line says so.
  qzserver::StoredJob job = Stored();
  job.statusID = "S3";
  job.statusName = "Approved";
  server_->Jobs().Put(job);
  ASSERT_TRUE(RefreshThePanel());
  ASSERT_TRUE(RunUntil([this] { return RowOfTheJob().find("  Approved  ") != std::string::npos && Pending().empty(); }))
      << RowOfTheJob();
  ASSERT_TRUE(ClickRow(RowStarting(kJobName)));
  auto approved = std::make_shared<std::string>();
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog in Approved", [] { return VersionsDialog() && VersionRows() == 4; },
                      [this, approved] {
                        // The restored version, on top, names who restored it.
                        QWidget* row = VersionNumbers().front()->parentWidget();
                        auto* by = row ? row->findChild<QLabel*>(QString::number(kQZUIVersionCreatedByWidgetID, 16)) : nullptr;
                        *approved = "[" + (by ? by->text().toStdString() : std::string("no Created by")) + "] ";
                        ASSERT_TRUE(ClickVersionRow(1));
                        *approved += VersionButtons() + " | " + VersionsReason();
                        Shot("7-approved-picked");
                        Key(Qt::Key_Escape);
                      }}});
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(*approved,
            "[Erin Editor] View enabled, Restore greyed | Restore: the job's status \"Approved\" gives you no right to restore a "
            "version.");
  EXPECT_EQ(Stored().revisions.size(), 4u);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Manage Versions... lists who made each version, as the server recorded
// it: the user's own draft and the check-in after it, and a world's file of
// a job nobody is assigned, saved by the desk.
TEST_F(VersionRoadsTest, EachVersionNamesWhoMadeIt) {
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

// With the keyboard on the View button (reached with Tab), Return views
// the version picked, as a click does: whether Restore, the dialog's
// default, is greyed (the current version picked) or not (the first one).
// The version opens read-only and nothing is restored.
TEST_F(VersionRoadsTest, ReturnOnTheFocusedViewButtonViewsTheVersion) {
  const std::string first = Stored().revisions.front().bytes;
  std::string second = first;
  second.replace(second.find("grey=\"200\""), 10, "grey=\"120\"");
  server_->Jobs().AddRevision(kJobID, kFileName, second, 1767312000000LL, "Greyer", "2");
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const struct {
    const char* name;
    int row;
    const char* buttons;
  } cases[] = {
      {"the current version, Restore greyed", 0, "View enabled, Restore greyed"},
      {"the first version, Restore ready", 1, "View enabled, Restore enabled"},
  };
  int opened = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto buttons = std::make_shared<std::string>("(the dialog did not open)");
    auto focused = std::make_shared<std::string>();
    ChooseFromRowMenu(
        "Manage Versions...",
        {{"the versions dialog", [] { return VersionsDialog() && VersionRows() == 2; },
          [this, c, buttons, focused] {
            ASSERT_TRUE(ClickVersionRow(c.row));
            *buttons = VersionButtons();
            QWidget* view = Shown(kQZUIViewVersionButtonWidgetID, VersionsDialog());
            ASSERT_TRUE(view);
            for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != view; ++tabs) Key(Qt::Key_Tab);
            *focused = QApplication::focusWidget() == view ? "View" : "not View";
            Shot(std::string("1-view-focused-row-") + std::to_string(c.row));
            ASSERT_EQ(*focused, "View");
            ASSERT_TRUE(Key(Qt::Key_Return));
          }},
         {"the notice that the version opens read-only", [] { return ReadOnlyNotice() != nullptr; },
          [this, c] {
            QDialog* notice = ReadOnlyNotice();
            Shot(std::string("2-read-only-notice-row-") + std::to_string(c.row));
            QAbstractButton* ok = Button(notice, "OK");
            ASSERT_TRUE(ok ? Click(ok) : Click(Shown(kOKButtonWidgetID, notice)));
          }}});
    ++opened;
    EXPECT_TRUE(RunUntil([opened] { return Pending().empty() && Dialogs().empty() && DocCount() == opened; }))
        << "the version opens read-only; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_EQ(*buttons, c.buttons);
    EXPECT_EQ(*focused, "View");
    EXPECT_EQ(Stored().revisions.size(), 2u) << "nothing is restored";
    EXPECT_EQ(Stored().checkedOutByName, "");
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// An earlier version opened read-only refuses edits and says why: typed
// keys (the Type Tool in its frame) and Layout > Add Page change nothing,
// the status line naming the copy as read-only; its close asks nothing (no
// question offers to save changes to the job's working file, which it would
// not write), and the copy on disk is as it was opened.
TEST_F(VersionRoadsTest, AnEarlierVersionRefusesEditsAndClosesWithoutAQuestion) {
  std::string second = Stored().revisions.front().bytes;
  second.replace(second.find("grey=\"200\""), 10, "grey=\"120\"");
  server_->Jobs().AddRevision(kJobID, kFileName, second, 1767312000000LL, "Greyer", "2");
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(ClickRow(RowStarting(kJobName)));
  ASSERT_TRUE(RunUntil([this] { return ShownText(kBreadcrumbWidgetID).find(kJobName) != std::string::npos; }, 5000));
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog", [] { return VersionsDialog() && VersionRows() == 2; },
                      [] {
                        ASSERT_TRUE(ClickVersionRow(1));
                        ASSERT_TRUE(Click(Shown(kQZUIViewVersionButtonWidgetID, VersionsDialog())));
                      }},
                     {"the notice that the version opens read-only", [] { return ReadOnlyNotice() != nullptr; },
                      [] {
                        QDialog* notice = ReadOnlyNotice();
                        QAbstractButton* ok = Button(notice, "OK");
                        ASSERT_TRUE(ok ? Click(ok) : Click(Shown(kOKButtonWidgetID, notice)));
                      }}});
  ASSERT_TRUE(RunUntil([this] { return Pending().empty() && DocCount() == 1 && LayoutView(); }))
      << "the version opens; waiting for " << Pending();
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000)) << "the open's work is done";
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  const UIDRef copy = documents->GetFrontDoc();
  const std::string path = copy.GetDataBase()->GetSysFile().GetPath();
  const std::string opened = qztest::ReadFile(path);
  ASSERT_NE(opened.find("grey=\"200\""), std::string::npos) << "the first version opened: " << path;
  const auto status = [this] { return Window()->statusBar()->currentMessage().toStdString(); };
  const std::string refused = "is a read-only copy: it cannot be changed.";

  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return LayoutView()->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Type("Ferry"));
  EXPECT_TRUE(RunUntil([&] { return status().find(refused) != std::string::npos; }, 5000))
      << "the status line says \"" << status() << "\"";
  Shot("1-typing-refused");
  EXPECT_FALSE(copy.GetDataBase()->IsModified()) << "the keys changed the read-only copy";

  ASSERT_TRUE(ChooseFromMenuBar("Layout", "Add Page"));
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(copy);
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->GetPageCount(), 1) << "a page was added to the read-only copy";
  EXPECT_FALSE(copy.GetDataBase()->IsModified());
  QMdiSubWindow* tab = Window()->findChild<QMdiArea*>()->activeSubWindow();
  EXPECT_FALSE(tab && tab->isWindowModified()) << "its tab is marked changed";

  // Whatever is asked at the close is read and cancelled: nothing should be.
  auto asked = std::make_shared<std::string>();
  When([] { return !ShownWindows<QMessageBox>().empty() || !Dialogs().empty(); },
       [asked] {
         const std::vector<QDialog*> open = ShownWindows<QDialog>();
         *asked = open.empty() ? std::string("a question") : open.front()->windowTitle().toStdString() + " " + DialogText(open.front());
         CloseEverythingOpen();
       },
       10000);
  ASSERT_TRUE(Key(Qt::Key_W, Qt::ControlModifier));
  EXPECT_TRUE(RunUntil([] { return DocCount() == 0; }, 5000)) << "Ctrl+W closes the copy; asked: " << *asked;
  EXPECT_EQ(*asked, "");
  EXPECT_EQ(qztest::ReadFile(path), opened) << "the copy on disk is as it was opened";
  EXPECT_EQ(Stored().revisions.size(), 2u);
  EXPECT_EQ(Stored().checkedOutByName, "");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
