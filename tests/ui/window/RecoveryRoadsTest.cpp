// Roads through the host's real window across restarts: after a host that
// was killed (nothing of its own end ran), the next start and log-in bring
// the user's panels back by name, once each; a palette hidden with its
// dock's close box stays hidden at the next start, and the menus' check
// marks follow whether each panel shows.

#include <QAbstractButton>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <set>

#include "HostPaletteWorkspace.h"
#include "QZUIColumnHeaderIDs.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

constexpr int kSecondFilterPanelWidgetID = kQZUIFilterPanel2WidgetID;
const QString kRecoveryDrafts = QString::fromUtf8("\u2022 Drafts");
const std::string kMyJobsTitle = "Quzara: My Jobs";
const std::string kDraftsTitle = "Quzara: Drafts";

// An entry of a menu as the person sees it open.
struct ShownMenuEntry {
  std::string text;
  bool enabled = false;
  bool checked = false;
};
std::string Described(const std::vector<ShownMenuEntry>& entries) {
  std::string text;
  for (const ShownMenuEntry& e : entries)
    text += "[" + e.text + (e.enabled ? "" : " (disabled)") + (e.checked ? " (checked)" : "") + "] ";
  return text;
}
// The entries' words that stand more than once.
std::vector<std::string> Repeated(const std::vector<ShownMenuEntry>& entries) {
  std::set<std::string> seen;
  std::vector<std::string> repeated;
  for (const ShownMenuEntry& e : entries)
    if (!seen.insert(e.text).second) repeated.push_back(e.text);
  return repeated;
}
const ShownMenuEntry* EntryOf(const std::vector<ShownMenuEntry>& entries, const std::string& text) {
  for (const ShownMenuEntry& e : entries)
    if (e.text == text) return &e;
  return nullptr;
}

// The shows and hides of the platform windows of the application window
// ("window") and of the palettes' docks ("panel") while it lives, in their
// order: what the window manager is handed to map and unmap.
class RecoveryMapsRecord : public QObject {
 public:
  RecoveryMapsRecord() { qApp->installEventFilter(this); }
  ~RecoveryMapsRecord() override { qApp->removeEventFilter(this); }
  RecoveryMapsRecord(const RecoveryMapsRecord&) = delete;
  RecoveryMapsRecord& operator=(const RecoveryMapsRecord&) = delete;
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* platform = qobject_cast<QWindow*>(object);
    if (!platform || (event->type() != QEvent::Show && event->type() != QEvent::Hide)) return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() != platform) continue;
      const char* what = qobject_cast<QDockWidget*>(top) ? "panel" : qobject_cast<QMainWindow*>(top) ? "window" : nullptr;
      if (what) maps_.push_back(std::string(event->type() == QEvent::Show ? "show " : "hide ") + what);
    }
    return false;
  }
  const std::vector<std::string>& Maps() const { return maps_; }

 private:
  std::vector<std::string> maps_;
};

class RecoveryRoadsTest : public RealWindowRoadTest {
 protected:
  void TearDown() override {
    HostWorkspace::KeepPalettesWritten(std::string());
    RealWindowRoadTest::TearDown();
  }
  std::string Workspace() const { return (documents_.path() / "workspace.xml").string(); }

  // The host starts as qzhost --gui does: the palettes put back from the
  // workspace file, which is then kept written as they change.
  void StartKeptHost() {
    ASSERT_NO_FATAL_FAILURE(StartHost(Workspace()));
    HostWorkspace::KeepPalettesWritten(Workspace());
  }
  // The host is killed: nothing it would do at its end is done. Its process
  // is gone (no more of the workspace written, no request reaching the
  // server: a layout save pending then is lost), and the next one starts
  // with nothing of it in memory (the session and the plug-ins' objects go
  // here as they would with the process).
  void KillHost() {
    HostWorkspace::KeepPalettesWritten(std::string());
    const std::string before = qztest::ReadFile(Workspace());
    server_->Stop();
    CloseWindow();
    EndSession();
    ASSERT_EQ(qztest::ReadFile(Workspace()), before) << "a killed host writes nothing";
    server_->Start();
    BeginSession();
  }
  // The host quits and starts again, as qzhost --gui does: the quit writes
  // the workspace itself.
  void QuitAndRestart() {
    HostWorkspace::KeepPalettesWritten(std::string());
    ASSERT_NO_FATAL_FAILURE(RestartHost());
    HostWorkspace::KeepPalettesWritten(Workspace());
  }

  // File > Quit, chosen while the application's event loop runs, as in
  // qzhost --gui: the quit ends that loop, which closes every window still
  // open then; the workspace is written as qzhost's end writes it, and the
  // host's session ends. The next StartKeptHost starts it again.
  void QuitWithTheMenu() {
    bool chosen = false;
    QTimer::singleShot(0, [&] { chosen = ChooseFromMenuBar("File", "Quit"); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(30000);
    const int status = QApplication::exec();
    ASSERT_TRUE(chosen);
    ASSERT_EQ(status, 0) << "the quit ends the event loop";
    ASSERT_TRUE(RunUntil([this] { return !window_; }, 10000)) << "the quit closes the window";
    // As qzhost ends: the kept writes stop, the file is written once.
    HostWorkspace::KeepPalettesWritten(std::string());
    ASSERT_EQ(HostWorkspace::SavePalettes(Workspace()), kSuccess);
    CloseWindow();
    EndSession();
    BeginSession();
  }

  // The jobs panel floated with its dock's float button, then put at
  // `place` (its frame's inside, on the screen) as the window manager puts
  // it at the end of a person's drag of its frame.
  void FloatThePanelAt(const QRect& place) {
    const auto floatBox = [this] { return PanelDock()->findChild<QAbstractButton*>("qt_dockwidget_floatbutton"); };
    ASSERT_TRUE(floatBox() && floatBox()->isVisible()) << "the dock has a float button";
    ASSERT_TRUE(Click(floatBox()));
    ASSERT_TRUE(RunUntil([this] { return PanelDock()->isFloating() && PanelDock()->isVisible(); }, 5000));
    // Once the window manager has it on the screen: a move before that is
    // the manager's to overrule.
    ASSERT_TRUE(RunUntil([this] { return PanelDock()->windowHandle() && PanelDock()->windowHandle()->isExposed(); }, 5000));
    PanelDock()->setGeometry(place);
    ASSERT_TRUE(RunUntil([this, place] { return PanelDock()->geometry() == place; }, 5000))
        << "the panel stands at " << ::testing::PrintToString(PanelDock()->geometry());
  }
  // The floating jobs panel back at `place`, give or take the few pixels a
  // window manager's placing of a frame may shift it by.
  void ExpectTheFloatingPanelAt(const QRect& place, const std::string& when) {
    const auto near = [place](const QRect& at) {
      return std::abs(at.left() - place.left()) <= 8 && std::abs(at.top() - place.top()) <= 8 &&
             std::abs(at.width() - place.width()) <= 8 && std::abs(at.height() - place.height()) <= 8;
    };
    const bool back = RunUntil([&] {
      QDockWidget* dock = PanelDock();
      return dock && dock->isVisible() && dock->isFloating() && dock->windowHandle() &&
             dock->windowHandle()->isExposed() && near(dock->geometry());
    });
    // And the person sees it: the screen shows there what the panel draws,
    // not the application window stacked over it.
    const bool inFront = back && RunUntil([this] { return SeenOnTheScreen(PanelDock()) > 0.9; }, 5000);
    Shot(when);
    QDockWidget* dock = PanelDock();
    ASSERT_TRUE(dock && dock->isVisible()) << when << ": the panel shows";
    EXPECT_TRUE(dock->isFloating()) << when << ": the panel floats as it was left";
    EXPECT_TRUE(back) << when << ": left at " << ::testing::PrintToString(place) << ", the panel stands at "
                      << ::testing::PrintToString(dock->geometry());
    EXPECT_TRUE(!back || inFront) << when << ": the screen shows " << SeenOnTheScreen(dock)
                                  << " of the panel where it stands";
    if (!back || !inFront) return;
    // The window it belongs to, raised (a click on its frame, a dialog over
    // it closed), stays behind it: the window manager knows the panel as
    // the window's own, whichever of the two came on the screen first.
    // Nothing tells when the manager has done the raise, so the screen is
    // watched for a while: a loaded machine can only make the watch miss a
    // covered panel, never see one that is not.
    // (Several looks in a row: one look may meet the panel's own repaint.)
    Window()->raise();
    int lowLooks = 0;
    const bool covered =
        RunUntil([this, &lowLooks] { return (lowLooks = SeenOnTheScreen(PanelDock()) < 0.9 ? lowLooks + 1 : 0) >= 5; }, 2000);
    EXPECT_FALSE(covered) << when << ", the window raised: the screen shows " << SeenOnTheScreen(PanelDock())
                          << " of the panel where it stands";
  }
  // What share of a window's own picture the screen shows where it stands
  // (sampled on a grid).
  static double SeenOnTheScreen(QWidget* window) {
    if (!window || !window->isVisible()) return 0;
    const QImage own = window->grab().toImage();
    const QRect at = window->geometry();
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), at.width(), at.height()).toImage();
    if (own.isNull() || screen.isNull()) return 0;
    const int width = std::min(own.width(), screen.width()), height = std::min(own.height(), screen.height());
    int same = 0, all = 0;
    for (int y = 2; y < height; y += 7)
      for (int x = 2; x < width; x += 7, ++all)
        if (own.pixelColor(x, y).rgb() == screen.pixelColor(x, y).rgb()) ++same;
    return all ? static_cast<double>(same) / all : 0;
  }
  // Whether the kept workspace file holds the palettes as they stand now.
  bool WorkspaceHoldsWhatShows() {
    const std::string now = (documents_.path() / "workspace-now.xml").string();
    return HostWorkspace::SavePalettes(now) == kSuccess && qztest::ReadFile(now) == qztest::ReadFile(Workspace());
  }

  // A menu of the menu bar (and its sub-menu `sub`, when given) as the
  // person sees it open: each entry's words, enabled or not, checked or not.
  std::vector<ShownMenuEntry> ReadMenu(const QString& menu, const QString& sub = QString()) {
    std::vector<ShownMenuEntry> entries;
    if (!ClickMenuBar(Window()->menuBar(), menu) || !RunUntil([] { return OpenMenu() != nullptr; }, 3000)) {
      ADD_FAILURE() << "no menu " << menu.toStdString();
      return entries;
    }
    QMenu* shown = OpenMenu();
    if (!sub.isEmpty()) {
      QAction* opener = nullptr;
      for (QAction* action : shown->actions())
        if (action->menu() && action->text().remove('&') == sub) opener = action;
      if (!opener) {
        std::string items;
        for (QAction* action : shown->actions()) items += "[" + action->text().toStdString() + "] ";
        ADD_FAILURE() << "no sub-menu " << sub.toStdString() << " in " << menu.toStdString() << ": " << items;
        CloseEverythingOpen();
        return entries;
      }
      shown->setActiveAction(opener);
      shown = opener->menu();
      RunUntil([shown] { return shown->isVisible(); }, 3000);
    }
    for (QAction* action : shown->actions())
      if (!action->isSeparator() && !action->menu())
        entries.push_back({action->text().remove('&').toStdString(), action->isEnabled(), action->isChecked()});
    Shot("menu-" + menu.toStdString() + (sub.isEmpty() ? "" : "-" + sub.toStdString()));
    CloseEverythingOpen();
    RunUntil([] { return !OpenMenu(); }, 3000);
    return entries;
  }
  // Every entry of the menus that list panels: Quzara's own panel entries,
  // Quzara > Panels and the Window menu's panel entries. In none of them may
  // two entries read the same.
  struct PanelMenus {
    std::vector<ShownMenuEntry> quzara, quzaraPanels, windowPanels;
  };
  PanelMenus ReadPanelMenus(const std::string& when) {
    PanelMenus menus;
    for (const ShownMenuEntry& e : ReadMenu("Quzara"))
      if (e.text.rfind("Quzara: ", 0) == 0 || e.text == "Filter") menus.quzara.push_back(e);
    menus.quzaraPanels = ReadMenu("Quzara", "Panels");
    for (const ShownMenuEntry& e : ReadMenu("Window"))
      if (e.text.rfind("Quzara: ", 0) == 0 || e.text == "Filter") menus.windowPanels.push_back(e);
    for (const auto* menu : {&menus.quzara, &menus.quzaraPanels, &menus.windowPanels})
      EXPECT_EQ(Repeated(*menu), std::vector<std::string>{}) << when << ": " << Described(*menu);
    return menus;
  }
  // The panel's entry in the Quzara menu and in the Window menu: listed,
  // checked as the panel shows.
  static void ExpectListed(const PanelMenus& menus, const std::string& title, bool shown, const std::string& when) {
    for (const auto* menu : {&menus.quzara, &menus.windowPanels}) {
      const ShownMenuEntry* entry = EntryOf(*menu, title);
      EXPECT_TRUE(entry) << when << ": " << title << " is not listed in " << Described(*menu);
      if (entry) {
        EXPECT_EQ(entry->checked, shown) << when << ": " << title << " in " << Described(*menu);
      }
    }
  }
  // The docks shown in the window, by title, sorted.
  std::vector<std::string> ShownPanels() const {
    std::vector<std::string> titles;
    for (QDockWidget* dock : Window()->findChildren<QDockWidget*>())
      if (dock->isVisible() && dock->windowTitle().startsWith("Quzara")) titles.push_back(dock->windowTitle().toStdString());
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  QDockWidget* DockOf(int widgetID) const {
    return Window()->findChild<QDockWidget*>(QString("palette-%1").arg(widgetID, 0, 16));
  }

  // From Quzara > Panels, the one "Filter" entry: an empty panel opens.
  void OpenAnEmptyPanel() { ChooseFromPanelsMenu("Filter"); }
};

// My Jobs and a second panel showing Drafts, the host killed: the next start
// puts both palettes back, and the log-in names them; each is listed once,
// checked, with one "Filter" entry left to open an empty panel.
TEST_F(RecoveryRoadsTest, AfterAKilledHostTheNextLogInBringsThePanelsBackByNameOnceEach) {
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(OpenAnEmptyPanel());
  ASSERT_NO_FATAL_FAILURE(ChooseFilterOf(kSecondFilterPanelWidgetID, kRecoveryDrafts));
  ASSERT_TRUE(RunUntil([this] { return ShownPanels() == std::vector<std::string>{kDraftsTitle, kMyJobsTitle}; }))
      << ::testing::PrintToString(ShownPanels());
  Shot("1-two-panels");
  const PanelMenus before = ReadPanelMenus("before the kill");
  ExpectListed(before, kMyJobsTitle, true, "before the kill");
  ExpectListed(before, kDraftsTitle, true, "before the kill");

  ASSERT_NO_FATAL_FAILURE(KillHost());
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const auto bothBack = [this] { return ShownPanels() == std::vector<std::string>{kDraftsTitle, kMyJobsTitle}; };
  const bool back = RunUntil(bothBack);
  Shot("2-after-the-kill");
  ASSERT_TRUE(back) << "the panels shown after the kill: " << ::testing::PrintToString(ShownPanels());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in after the kill"));
  const PanelMenus after = ReadPanelMenus("after the kill");
  ExpectListed(after, kMyJobsTitle, true, "after the kill");
  ExpectListed(after, kDraftsTitle, true, "after the kill");
  std::vector<ShownMenuEntry> all = after.quzara;
  all.insert(all.end(), after.quzaraPanels.begin(), after.quzaraPanels.end());
  EXPECT_EQ(Repeated(all), std::vector<std::string>{}) << "one entry per panel in the Quzara menu: " << Described(all);
  EXPECT_TRUE(EntryOf(after.quzaraPanels, "Filter")) << "an empty panel can be opened: " << Described(after.quzaraPanels);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// My Jobs closed with its dock's close box: its menu entries lose their
// check mark; after a restart and a log-in it stays closed (still listed,
// unchecked), and its entry shows it again, checked.
TEST_F(RecoveryRoadsTest, APanelClosedWithItsCloseBoxStaysClosedAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ExpectListed(ReadPanelMenus("shown"), kMyJobsTitle, true, "shown");

  QDockWidget* dock = PanelDock();
  auto* closeBox = dock->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
  ASSERT_TRUE(closeBox && closeBox->isVisible()) << "the dock has a close box";
  ASSERT_TRUE(Click(closeBox));
  ASSERT_TRUE(RunUntil([dock] { return !dock->isVisible(); }, 5000)) << "the close box hides the panel";
  Shot("1-closed");
  ExpectListed(ReadPanelMenus("closed"), kMyJobsTitle, false, "closed");

  ASSERT_NO_FATAL_FAILURE(QuitAndRestart());
  // The log-in restores and settles the panels before it returns.
  ASSERT_NO_FATAL_FAILURE(LogIn());
  Shot("2-restarted");
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{}) << "closed before the restart, it stays closed";
  ExpectListed(ReadPanelMenus("after the restart"), kMyJobsTitle, false, "after the restart");

  ASSERT_TRUE(ChooseFromMenuBar("Window", QString::fromStdString(kMyJobsTitle)));
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("opened again from the menu"));
  ExpectListed(ReadPanelMenus("opened again"), kMyJobsTitle, true, "opened again");
  // Its header names its columns, as at a log-in that shows it.
  const auto titles = [this] {
    std::vector<std::string> shown;
    QWidget* header = Shown(kQZUIColumnHeaderWidgetID, PanelDock());
    for (QLabel* title : header ? header->findChildren<QLabel*>() : QList<QLabel*>())
      if (title->isVisible() && title->width() > 8 && !title->text().isEmpty() && title->objectName() != "qzSortArrow")
        shown.push_back(title->text().toStdString());
    return shown;
  };
  const bool named = RunUntil([&] {
    const std::vector<std::string> now = titles();
    return std::find(now.begin(), now.end(), "Name") != now.end() && std::find(now.begin(), now.end(), "Status") != now.end();
  }, 5000);
  Shot("3-opened-again");
  EXPECT_TRUE(named) << "the header's titles: " << ::testing::PrintToString(titles());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The jobs panel floated with its dock's float button and resized, then
// File > Quit while it floats: the quit writes the workspace as qzhost's
// does. The next log-in shows the panel and its menu entry is checked: the
// quit's closing of the windows still open is no person's close box.
TEST_F(RecoveryRoadsTest, APanelFloatingAtTheQuitShowsAgainAtTheNextLogIn) {
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const auto floatBox = [this] { return PanelDock()->findChild<QAbstractButton*>("qt_dockwidget_floatbutton"); };
  ASSERT_TRUE(floatBox() && floatBox()->isVisible()) << "the dock has a float button";
  ASSERT_TRUE(Click(floatBox()));
  ASSERT_TRUE(RunUntil([this] { return PanelDock()->isFloating() && PanelDock()->isVisible(); }, 5000));
  // As a person's drag of its frame: the window manager resizes it.
  PanelDock()->resize(PanelDock()->width() + 120, PanelDock()->height() + 80);
  Shot("1-floating");

  ASSERT_NO_FATAL_FAILURE(QuitWithTheMenu());
  const std::string written = qztest::ReadFile(Workspace());
  EXPECT_NE(written.find("title=\"Quzara: My Jobs\" shown=\"true\""), std::string::npos) << written;
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());

  const bool shown = RunUntil([this] { return PanelDock() && PanelDock()->isVisible(); });
  Shot("2-after-the-quit");
  ASSERT_TRUE(shown) << "the panels shown after the quit: " << ::testing::PrintToString(ShownPanels());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in after the quit"));
  ExpectListed(ReadPanelMenus("after the quit"), kMyJobsTitle, true, "after the quit");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The jobs panel floated and moved (and resized) by a person, the host then
// killed: the workspace it kept written holds the arrangement the person
// made, and the next start and log-in bring the panel back there.
TEST_F(RecoveryRoadsTest, AFloatingPanelMovedBeforeAKillComesBackWhereItWasLeft) {
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const QRect place(820, 240, 560, 460);
  ASSERT_NO_FATAL_FAILURE(FloatThePanelAt(place));
  Shot("1-moved");
  // Written once the person stopped, on the host's loop: no quit comes.
  EXPECT_TRUE(RunUntil([this] { return WorkspaceHoldsWhatShows(); }, 10000))
      << "the kept workspace does not hold the panel as the person left it";

  ASSERT_NO_FATAL_FAILURE(KillHost());
  {
    // The panel reaches the window manager once, after the window it
    // belongs to: shown before it and hidden again at once, the manager
    // at times left it unmapped on a loaded machine.
    const RecoveryMapsRecord record;
    ASSERT_NO_FATAL_FAILURE(StartKeptHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    EXPECT_EQ(record.Maps(), (std::vector<std::string>{"show window", "show panel"}));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectTheFloatingPanelAt(place, "2-after-the-kill"));
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in after the kill"));
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The jobs panel floated and moved, then File > Quit: the next start and
// log-in bring it back where it was left, not at the screen's corner.
TEST_F(RecoveryRoadsTest, AFloatingPanelComesBackWhereItWasLeftAfterAQuit) {
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const QRect place(900, 180, 520, 500);
  ASSERT_NO_FATAL_FAILURE(FloatThePanelAt(place));
  Shot("1-moved");

  ASSERT_NO_FATAL_FAILURE(QuitWithTheMenu());
  ASSERT_NO_FATAL_FAILURE(StartKeptHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectTheFloatingPanelAt(place, "2-after-the-quit"));
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in after the quit"));
  const auto countLine = [this] {
    auto* label = qobject_cast<QLabel*>(Shown(qzpalette::kJobsCountWidgetID, PanelDock()));
    return label ? label->text().toStdString() : std::string();
  };
  // Its count line says what it lists, not the logged-out words it was
  // put back with.
  EXPECT_TRUE(RunUntil([&] { return !countLine().empty() && countLine().find("Log in") == std::string::npos; }, 8000))
      << "the count line reads \"" << countLine() << "\" with the jobs listed";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
