#pragma once
// The fixture of the roads through the host's real window: an X display of
// the test's own, the stand-in server with its world, the host started as
// qzhost --gui starts it, and the person's hand and eyes on the window.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDrag>
#include <QFileDialog>
#include <QLabel>
#include <QToolBar>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CTreeViewWidgetMgr.h"
#include "CmdUtils.h"
#include "HostCommands.h"
#include "HostLayoutView.h"
#include "HostLinksPanel.h"
#include "HostPaletteWorkspace.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZDetailPaneIDs.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIRemarksIDs.h"
#include "QtBackend.h"
#include "QtTreeModel.h"
#include "RealDisplay.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "QZUIJobsPaletteObserver.h"

// How a failure shows a rectangle of the window.
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << "x" << rect.height() << " at " << rect.x() << "," << rect.y();
}

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

using namespace real_display;

// The jobs panel's Refresh Panel button.
constexpr int kRefreshButtonWidgetID = qzpalette::kRefreshPanelWidgetID;

constexpr const char* kUser = "editor";
constexpr const char* kPassword = "editor-Pass1";
constexpr const char* kUserName = "Erin Editor";
constexpr const char* kTenant = "Tenant B & Co";
constexpr const char* kTenantID = "22";
constexpr const char* kJobID = "7100";
constexpr const char* kJobName = "Harbour Front";
constexpr const char* kFileName = "harbour front.indd";
// The frame as the layout file writes it once moved 50 points right, 30 down.
constexpr const char* kMovedFrame = "left=\"122\" top=\"102\" right=\"422\" bottom=\"302\"";
// A one-page layout with one empty frame, in the host's document format.
constexpr const char* kLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<hostdocument format=\"2\" kind=\"layout\" name=\"harbour front.indd\" nextuid=\"7\" workspaceflag=\"0\">\n"
    " <labels/>\n"
    " <sections><section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/></sections>\n"
    " <pages><page uid=\"3\" width=\"612\" height=\"792\"/></pages>\n"
    " <stories/>\n"
    " <items>\n"
    "  <item uid=\"6\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"72\" right=\"372\" bottom=\"272\" content=\"0\" "
    "grey=\"200\"><labels/></item>\n"
    " </items>\n"
    " <links/>\n"
    " <storylist/>\n"
    "</hostdocument>\n";

class RealWindowRoadTest : public qztest::LoggedInTest {
 protected:
  // How long the window manager may take to hand a window the keyboard (at
  // the start, after a dialog, after a click). On a loaded machine that is
  // seconds, not a step's wait; a wait ends as soon as the keyboard is there.
  static constexpr int kKeyboardMs = kWindowManagerMs;
  // How long the server's side of a step may take once the person has
  // answered (an upload and a version on a loaded machine): the wait ends as
  // soon as the server holds it.
  static constexpr int kServerWorkMs = 30000;
  void SetUp() override {
    // CI sets QZ_REQUIRE_REAL_WINDOW (.ci/run): there a road that cannot
    // reach a real window fails, where a developer's machine without an X
    // server only skips it.
    const bool required = std::getenv("QZ_REQUIRE_REAL_WINDOW") != nullptr;
    if (!OwnDisplay::Get().Start()) {
      const std::string reason = "no X display for the real window: " + OwnDisplay::Get().Reason();
      if (required) FAIL() << reason;
      GTEST_SKIP() << reason;
    }
    std::string error;
    ASSERT_TRUE(HostUI::LoadBackend(&error)) << error;
    HostUIQt::EnsureApplication();
    if (QGuiApplication::platformName() != "xcb") {
      const std::string reason =
          "the toolkit runs on " + QGuiApplication::platformName().toStdString() + ", not on X";
      if (required) FAIL() << reason;
      GTEST_SKIP() << reason;
    }
    Trace::Get().Begin();
    qzuitest::RegisterUIStrings();
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    serverOptions_.requireSession = true;
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    PutUsersDraft(kJobID, kJobName, "P-LAY", "Layout", kFileName, kLayout);
    server_->Start();
    utils_->Logout();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    if (const char* dir = std::getenv("QZ_SCREENS_DIR"))
      screens_ = std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << Trace::Get().Told();
    Trace::Get().End();
    if (HasFailure() && !GaveUpWhere().empty()) std::fprintf(stderr, "[  STEP   ] %s\n", GaveUpWhere().c_str());
    // A step the case left waiting (it failed before the step's window
    // came) is the case's own failure, not the next case's.
    EndSteps();
    CloseWindow();
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The host starts as qzhost --gui does: the plug-ins' start-up services,
  // then the application window, its event loop turning the host's loop.
  // With a workspace file, the palettes come back where it says, as
  // qzhost --gui brings them back from the last run's.
  void StartHost(const std::string& workspace = std::string()) {
    HostStartup::Startup();
    while (HostMainLoop::RunOnce(0) > 0) {
    }
    if (!workspace.empty()) HostWorkspace::RestorePalettes(workspace);
    window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost (indesign)"), PMString("Plug-ins loaded"));
    ASSERT_TRUE(window_);
    if (startSize_.isValid()) window_->resize(startSize_);
    // The host's loop turns as in qzhost --gui: from the toolkit's loop.
    pump_ = HostUIQt::StartHostPump();
    // The window manager's first window on a loaded machine can take longer
    // than a step of the road: it is given the time it needs.
    ASSERT_TRUE(RunUntil([this] { return window_->isActiveWindow(); }, kKeyboardMs))
        << "the window manager gives it the keyboard";
    // A dialog nobody on the road expects (no step waits for one, or the
    // step that did gave up before it came) fails the case, pictured, and
    // is closed, so the loop it runs ends and the case goes on to tell what
    // else it finds instead of hanging. So does a menu that opens once its
    // step gave up: its loop would hold the case until its time-out. A
    // dialog a step's hand is still in (the last step's too, when no step
    // is pending any more) is that step's, however long it takes.
    stray_ = std::make_unique<QTimer>();
    QObject::connect(stray_.get(), &QTimer::timeout, [this] {
      ++strayLooks_;
      std::vector<QDialog*> open = ShownWindows<QDialog>();
      open.erase(std::remove_if(open.begin(), open.end(), [](QDialog* dialog) { return IsInHand(dialog); }), open.end());
      const bool expected = !Pending().empty() && !GaveUp();
      QWidget* menu = GaveUp() ? QApplication::activePopupWidget() : nullptr;
      if (expected || (open.empty() && !menu) || HostMainLoop::IsWaiting()) {
        strayClock_.invalidate();
        return;
      }
      if (!strayClock_.isValid()) strayClock_.start();
      if (strayClock_.elapsed() < strayPatienceMs_) return;
      strayClock_.invalidate();
      // Read before the picture: taking it turns the event loop, in which
      // the dialog may go.
      const std::string title = menu ? "a menu" : open.front()->windowTitle().toStdString();
      const std::string words = menu ? std::string() : DialogText(open.front());
      strays_.push_back(title);
      Shot("unexpected-" + std::to_string(strays_.size()));
      ADD_FAILURE() << (menu ? "a menu opened after its step gave up stays open"
                             : "a dialog nobody expected stays open: " + title + " " + words);
      CloseEverythingOpen();
    });
    stray_->start(100);
  }
  static std::string DialogText(QWidget* dialog) {
    std::string text;
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisible()) text += "[" + label->text().toStdString() + "] ";
    return text;
  }
  void CloseWindow() {
    stray_.reset();
    pump_.reset();
    if (window_) {
      delete window_.data();
    }
  }

  // A picture of the whole screen (the X root window) after a step, once a
  // fixture of its own has looked at the step.
  void Shot(const std::string& step) {
    if (step.empty()) return;
    LookAt(step);
    if (screens_.empty()) return;
    QApplication::processEvents();
    std::error_code ignored;
    std::filesystem::create_directories(screens_, ignored);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(screen.save(QString::fromStdString(screens_ + "/" + step + ".png"), "PNG")) << step;
  }

  // What a fixture of its own does at each step Shot() is given.
  virtual void LookAt(const std::string& /*step*/) {}

  QMainWindow* Window() const { return window_.data(); }
  // The jobs panel's dock, its tree and the texts of its rows, as shown.
  QDockWidget* PanelDock() const {
    return window_ ? window_->findChild<QDockWidget*>(QString("palette-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16))
                   : nullptr;
  }
  QTreeView* Tree() const {
    QDockWidget* dock = PanelDock();
    return dock ? qobject_cast<QTreeView*>(Shown(kQZUIJobsTreeWidgetID, dock)) : nullptr;
  }
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> texts;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return texts;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      texts.push_back(index.data().toString().toStdString());
    return texts;
  }
  // How many jobs the rows show: a job listed at the top and again inside
  // its open folder is one (the world's jobs have names of their own).
  size_t JobsShown() const {
    std::set<std::string> names;
    for (const std::string& row : RowTexts()) names.insert(row.substr(0, row.find("  ")));
    return names.size();
  }
  // The place of the job's row in the tree's viewport; invalid when no row
  // shows the job's name.
  QModelIndex RowOf(const QString& name) const {
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return QModelIndex();
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.data().toString().contains(name)) return index;
    return QModelIndex();
  }
  // The first row, in the tree's order, whose text starts with `name`.
  QModelIndex RowStarting(const QString& name) const {
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return QModelIndex();
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.data().toString().startsWith(name)) return index;
    return QModelIndex();
  }
  // Where a person clicks the row: scrolled into view, on its name.
  QPoint PointOf(const QModelIndex& index) const {
    QTreeView* tree = Tree();
    tree->scrollTo(index);
    const QRect rect = tree->visualRect(index);
    return QPoint(rect.left() + std::min(60, rect.width() / 2), rect.center().y());
  }
  QPoint RowPoint(const QString& name) const {
    const QModelIndex row = RowOf(name);
    return row.isValid() ? PointOf(row) : QPoint(-1, -1);
  }
  bool ClickRow(const QModelIndex& index, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    if (!Tree() || !index.isValid()) return false;
    return Click(Tree()->viewport(), Qt::LeftButton, PointOf(index), keys);
  }
  QDockWidget* RemarksDock() const {
    return window_ ? window_->findChild<QDockWidget*>(QString("palette-%1").arg(kQZUIRemarksPanelWidget, 0, 16))
                   : nullptr;
  }
  // The notice before a job opens read-only.
  static QDialog* ReadOnlyNotice() {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->windowTitle().startsWith("Open \"") && dialog->isActiveWindow()) return dialog;
    return nullptr;
  }
  // The person drags the panel's dock taller, so that every row shows.
  void TallPanel() {
    window_->resizeDocks({PanelDock()}, {700}, Qt::Vertical);
    RunUntil([this] { return PanelDock()->height() >= 600; }, 3000);
  }
  // A label of the panel as shown (its whole text where it is cut short);
  // "" when it is not shown.
  std::string ShownText(int widgetID) const {
    auto* label = qobject_cast<QLabel*>(Shown(widgetID, PanelDock()));
    if (!label) return std::string();
    return (label->toolTip().isEmpty() ? label->text() : label->toolTip()).toStdString();
  }

  // The open modal dialogs of the plug-ins, the front one first.
  static std::vector<QDialog*> Dialogs() {
    std::vector<QDialog*> dialogs = ShownWindows<QDialog>();
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                                 [](QDialog* d) { return qobject_cast<QMessageBox*>(d) || qobject_cast<QFileDialog*>(d); }),
                  dialogs.end());
    return dialogs;
  }
  static std::string Titles(const std::vector<QDialog*>& dialogs) {
    std::string titles;
    for (QDialog* d : dialogs) titles += "[" + d->windowTitle().toStdString() + "] ";
    return titles;
  }

  // The person opens a menu of the window's menu bar and clicks its item.
  // What the item opens (a modal dialog) runs before this returns: the steps
  // that answer it are chained first.
  ::testing::AssertionResult ChooseFromMenuBar(const QString& menu, const QString& item) {
    // While the main thread waits for the server the windows take no input:
    // a click then would open nothing. The hand waits, as Chain's does.
    if (!RunUntil([] { return !HostMainLoop::IsWaiting(); }))
      return ::testing::AssertionFailure() << "the host still waits for the server";
    if (!ClickMenuBar(Window()->menuBar(), menu)) return ::testing::AssertionFailure() << "no menu " << menu.toStdString();
    if (!RunUntil([&] { return MenuItem(OpenMenu(), item) != nullptr; }, 3000)) {
      std::string items;
      if (QMenu* open = OpenMenu())
        for (QAction* action : open->actions()) items += "[" + action->text().toStdString() + "] ";
      CloseEverythingOpen();
      return ::testing::AssertionFailure() << "no item " << item.toStdString() << " in " << menu.toStdString() << ": " << items;
    }
    if (!ClickMenuItem(item)) {
      CloseEverythingOpen();
      return ::testing::AssertionFailure() << item.toStdString() << " is disabled";
    }
    return ::testing::AssertionSuccess();
  }
  // Quzara > Panels > the entry, with the mouse: the sub-menu opens from its
  // item before the entry is clicked.
  void ChooseFromPanelsMenu(const QString& entry) {
    ASSERT_TRUE(ClickMenuBar(Window()->menuBar(), "Quzara"));
    ASSERT_TRUE(RunUntil([] { return OpenMenu() != nullptr; }, 3000));
    // The bar's menus are made again as the plug-ins' menus change: the
    // item may go while the hand waits.
    QPointer<QAction> panels;
    for (QAction* action : OpenMenu()->actions())
      if (action->menu() && action->text().remove('&') == "Panels") panels = action;
    ASSERT_TRUE(panels);
    OpenMenu()->setActiveAction(panels);
    ASSERT_TRUE(RunUntil([panels] { return panels && panels->menu()->isVisible() && OpenMenu() == panels->menu(); }, 3000))
        << (panels ? "Panels does not open" : "the Panels item went with its menu");
    ASSERT_TRUE(ClickOpenMenuItem(entry));
    ASSERT_TRUE(RunUntil([] { return !OpenMenu(); }, 3000));
  }
  // The dialog in front, when it is the plug-ins', has the keyboard (the
  // window manager gave it) and shows the widget.
  static QDialog* FrontDialogWith(int widgetID) {
    const std::vector<QDialog*> dialogs = Dialogs();
    return !dialogs.empty() && dialogs.front()->isActiveWindow() && Shown(widgetID, dialogs.front()) ? dialogs.front()
                                                                                                  : nullptr;
  }
  static QDialog* FrontDialogTitled(const QString& title) {
    const std::vector<QDialog*> dialogs = Dialogs();
    return !dialogs.empty() && dialogs.front()->isActiveWindow() && dialogs.front()->windowTitle() == title
               ? dialogs.front()
               : nullptr;
  }
  // The person types into the box: a click in it, Ctrl+A over what it
  // holds (a remembered user name), then the keys.
  static void TypeInto(int widgetID, const QString& text) {
    // The hand's events turn the event loop, in which its dialog may go.
    QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(Shown(widgetID));
    ASSERT_TRUE(box) << std::hex << widgetID << " is not shown";
    // The keys go where the X server sends them: once a window in front
    // went (the wait's indicator), the window manager may hand the keyboard
    // to another window for a moment before the box's gets it back, and
    // keys typed then would go there. The hand waits for the server's word.
    ASSERT_TRUE(RunUntil([box] { return !box || (box->window()->isActiveWindow() && Trace::Get().XKeyboardAt(box->window())); },
                         kWindowManagerMs))
        << "the X server gives the keyboard to the box's window";
    ASSERT_TRUE(box) << "the box went while the hand waited";
    ASSERT_TRUE(Click(box));
    ASSERT_TRUE(Key(Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(Type(text));
    ASSERT_TRUE(box) << "the box went while it was typed into";
    EXPECT_EQ(box->text(), text);
  }
  static void PressOK() {
    const std::vector<QDialog*> dialogs = Dialogs();
    ASSERT_FALSE(dialogs.empty());
    ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, dialogs.front())));
  }

  // From the plug-in's menu: Log In, the login dialog answered with the
  // user's name, password and tenant (the harbour desk unless told), with
  // the mouse and keys.
  // Steps `then` answer what the log-in opens after the system messages.
  void LogIn(const char* tenant = kTenant, const char* tenantID = kTenantID, std::vector<Step> then = {}) {
    std::vector<Step> steps{
        {"the login dialog asks for the user's name", [] { return FrontDialogWith(kQZUILoginUserNameWidgetID); },
         [this] {
           TypeInto(kQZUILoginUserNameWidgetID, kUser);
           Shot("1-login");
           PressOK();
         }},
        {"the login dialog asks for the password", [] { return FrontDialogWith(kQZUILoginPasswordWidgetID); },
         [this] {
           TypeInto(kQZUILoginPasswordWidgetID, password_);
           Shot("1-password");
           Key(Qt::Key_Return);
         }},
        {"the login dialog asks for the tenant", [] { return FrontDialogWith(kQZUILoginTenantDropDownWidgetID); },
         [this, tenant] {
           auto* tenants = qobject_cast<QComboBox*>(Shown(kQZUILoginTenantDropDownWidgetID));
           ASSERT_TRUE(tenants);
           EXPECT_EQ(tenants->count(), 2);
           ASSERT_TRUE(ChooseInList(tenants, tenant));
           Shot("1-tenant");
           PressOK();
         }},
        {"the server's system messages are shown", [] { return FrontDialogTitled("System messages"); },
         [this] {
           Shot("1-system-messages");
           PressOK();
         }},
    };
    steps.insert(steps.end(), then.begin(), then.end());
    Chain(steps);
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log In..."));
    ASSERT_TRUE(RunUntil([this] { return utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
    EXPECT_EQ(qztest::U8(utils_->GetTenantID()), tenantID);
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
  }

  // The open context menu's item, clicked; a failure names the items there.
  static ::testing::AssertionResult ClickOpenMenuItem(const QString& item) {
    QMenu* open = OpenMenu();
    if (ClickMenuItem(item)) return ::testing::AssertionSuccess();
    std::string items;
    if (open)
      for (QAction* action : open->actions())
        items += "[" + action->text().toStdString() + (action->isEnabled() ? "" : " (disabled)") + "] ";
    CloseEverythingOpen();
    return ::testing::AssertionFailure() << "no enabled " << item.toStdString() << " in the menu: " << items;
  }
  // The person right-clicks the job's row (the harbour layout's unless
  // told) and chooses `item` from its menu; what the item opens runs before
  // this returns (chain its steps first).
  void ChooseFromRowMenu(const QString& item, std::vector<Step> then = {}, const QString& job = kJobName) {
    const QPoint row = RowPoint(job);
    ASSERT_NE(row, QPoint(-1, -1)) << "no row shows the job";
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint at = viewport->mapTo(top, row);
    // The menu opens as the button goes down; a person's hand comes up
    // while it shows (the release goes to the menu), then clicks the item.
    auto released = std::make_shared<bool>(false);
    std::vector<Step> steps{{"the row's menu opens", [] { return OpenMenu() != nullptr; },
                             [this, item, window, at, released] {
                               *released = true;
                               QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
                               Shot("row-menu-" + item.toStdString());
                               EXPECT_TRUE(ClickOpenMenuItem(item));
                             }}};
    steps.insert(steps.end(), then.begin(), then.end());
    Chain(steps);
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    if (!*released && window) QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
  }
  // The person presses on the job's row in the panel, drags it over the
  // window and lets go at `at` in `target`: a real drag, carried by the
  // toolkit's own drag loop from the moves and the release of the hand.
  ::testing::AssertionResult DragRowOnto(const QString& name, QWidget* target, QPoint at) {
    QTreeView* tree = Tree();
    const QPoint row = RowPoint(name);
    if (!tree || row == QPoint(-1, -1)) return ::testing::AssertionFailure() << "no row shows " << name.toStdString();
    if (!target || !target->isVisible()) return ::testing::AssertionFailure() << "no target shown";
    QWidget* top = tree->viewport()->window();
    if (target->window() != top) return ::testing::AssertionFailure() << "the target lies in another window";
    QPointer<QWindow> window = top->windowHandle();
    const QPoint from = tree->viewport()->mapTo(top, row);
    const QPoint to = target->mapTo(top, at);
    auto dropped = std::make_shared<bool>(false);
    const QPointer<QTreeView> dragged(tree);
    Chain({{"the drag runs", [dragged] { return dragged && dragged->findChild<QDrag*>() != nullptr; },
            [window, from, to, dropped] {
              const int steps = 8;
              for (int i = 1; i <= steps; ++i) QTest::mouseMove(window, from + (to - from) * i / steps);
              QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
              *dropped = true;
            }}});
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    // Past the distance a drag starts at: the drag's loop runs from here
    // until the hand lets go.
    QTest::mouseMove(window, from + QPoint(QApplication::startDragDistance() + 8, 0));
    if (!RunUntil([dropped] { return *dropped && Pending().empty(); }, 10000)) {
      if (window) QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
      return ::testing::AssertionFailure() << "the drag never ran: waiting for " << Pending();
    }
    return ::testing::AssertionSuccess();
  }
  // The rows of the layout's Links panel, as shown.
  std::vector<std::string> LinkRows() const {
    std::vector<std::string> rows;
    QDockWidget* dock = window_ ? window_->findChild<QDockWidget*>(QString("palette-%1").arg(kLinksPanelWidgetID, 0, 16))
                                : nullptr;
    auto* tree = dock ? qobject_cast<QTreeView*>(Shown(kLinksTreeWidgetID, dock)) : nullptr;
    if (!tree || !tree->model()) return rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      rows.push_back(index.data().toString().toStdString());
    return rows;
  }
  // The server's links of the layout to the job of that ID.
  size_t LinksTo(const std::string& jobID) const {
    size_t count = 0;
    for (const qzserver::StoredLink& link : Stored().links)
      if (link.jobID == jobID) ++count;
    return count;
  }
  QWidget* LayoutView() const {
    for (QWidget* view : window_->findChildren<QWidget*>("layoutview"))
      if (view->isVisible()) return view;
    return nullptr;
  }
  // Where the layout view shows a point of the front document's pasteboard.
  QPoint ViewPoint(const PMPoint& pasteboard) const {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const PMPoint view = HostLayoutView::PasteboardToView(documents->GetFrontDoc(), pasteboard);
    return QPoint(static_cast<int>(view.X().GetValue()), static_cast<int>(view.Y().GetValue()));
  }
  QPoint FrameCentre() const {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const PMRect frame = HostLayoutView::GetPasteboardBounds(UIDRef(documents->GetFrontDoc().GetDataBase(), UID(6)));
    return ViewPoint(PMPoint((frame.Left() + frame.Right()) / 2, (frame.Top() + frame.Bottom()) / 2));
  }
  PMRect FrameBounds() const {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    return InstantiateInterface<IGeometry>(UIDRef(documents->GetFrontDoc().GetDataBase(), UID(6)))->GetStrokeBoundingBox();
  }
  bool ChooseTool(const QString& name) {
    for (QToolBar* bar : window_->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (action->text() == name) return Click(bar->widgetForAction(action));
    return false;
  }
  static int DocCount() {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    return documents ? documents->GetDocCount() : 0;
  }
  // The job's working file as the host last wrote it.
  std::string WorkingFile() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
      if (entry.path().filename() == kFileName) return qztest::ReadFile(entry.path());
    return std::string();
  }
  qzserver::StoredJob Stored() const { return *server_->Jobs().Get(kJobID); }
  // The line above a jobs panel's columns, as shown.
  static std::string CountLine(QDockWidget* dock) {
    auto* label = dock ? qobject_cast<QLabel*>(Shown(qzpalette::kJobsCountWidgetID, dock)) : nullptr;
    return label ? label->text().toStdString() : std::string("(no line)");
  }
  // The road's layout, with a second empty frame (UID 7) below the first,
  // checked out by the user: the host started, logged in, the layout's row
  // shown and checked out from its menu.
  void StartWithTheTwoFrameLayoutCheckedOut() {
    std::string layout = kLayout;
    const std::string second =
        "  <item uid=\"7\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"400\" right=\"372\" bottom=\"600\" "
        "content=\"0\" grey=\"200\"><labels/></item>\n";
    layout.insert(layout.find(" </items>"), second);
    layout.replace(layout.find("nextuid=\"7\""), 11, "nextuid=\"8\"");
    PutUsersDraft(kJobID, kJobName, "P-LAY", "Layout", kFileName, layout);
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(RunUntil([this] { return RowOf(kJobName).isValid(); })) << ::testing::PrintToString(RowTexts());
    ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  }
  // A Draft job of the road's user on the server, with its file (the
  // user's work: its version names the user as who made it).
  void PutUsersDraft(const char* id, const char* name, const char* profileID, const char* profileName,
                     const char* file, const std::string& content) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = name;
    job.profileID = profileID;
    job.profileName = profileName;
    job.statusID = "S1";
    job.statusName = "Draft";
    job.assigneeID = "2";
    job.assigneeName = kUserName;
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(id, file, content, 1767225600000LL, std::string(), job.assigneeID);
  }
  // The versions dialog in front, with its list.
  static QDialog* VersionsDialog() { return FrontDialogWith(kQZUIVersionsListBoxWidgetID); }
  // The versions list's rows as the dialog shows them, top down: each
  // row's version number.
  static std::vector<QWidget*> VersionNumbers() {
    std::vector<QWidget*> numbers;
    QDialog* dialog = VersionsDialog();
    QWidget* list = dialog ? Shown(kQZUIVersionsListBoxWidgetID, dialog) : nullptr;
    if (!list) return numbers;
    for (QWidget* number : list->findChildren<QWidget*>(QString::number(kQZUIVersionNumberWidgetID, 16)))
      if (number->isVisible()) numbers.push_back(number);
    std::sort(numbers.begin(), numbers.end(), [list](QWidget* a, QWidget* b) {
      return a->mapTo(list, QPoint(0, 0)).y() < b->mapTo(list, QPoint(0, 0)).y();
    });
    return numbers;
  }
  // The check-in's details dialog in front, with the keyboard.
  static QDialog* DetailsDialog() { return FrontDialogWith(kQZUIJobDlgStatusWidgetID); }
  static bool RowMarked(const std::vector<std::string>& rows) {
    for (const std::string& row : rows)
      if (row.find(kJobName) == 0) return row.find("\u25CF") != std::string::npos;
    return false;
  }
  std::string RowOfTheJob() const {
    for (const std::string& row : RowTexts())
      if (row.find(kJobName) == 0) return row;
    return std::string();
  }

  // The panel is docked in the window under its filter's name and lists
  // the user's jobs, ours among them.
  void ExpectThePanel(const std::string& when) {
    const bool shown = RunUntil([this] { return PanelDock() && PanelDock()->isVisible() && RowOf(kJobName).isValid(); });
    if (!shown) Shot("no-panel");
    ASSERT_TRUE(shown && RunUntil([this] { return PanelDock() && PanelDock()->isVisible() && RowOf(kJobName).isValid(); }))
        << when << ": " << (PanelDock() ? "the panel \"" + PanelDock()->windowTitle().toStdString() + "\"" : "no panel")
        << (PanelDock() && PanelDock()->isVisible() ? " shown" : " not shown") << ", rows "
        << ::testing::PrintToString(RowTexts());
    EXPECT_EQ(PanelDock()->windowTitle().toStdString(), "Quzara: My Jobs") << when;
    // The harbour desk's folder with the user's text, spread and column, and the road's job.
    EXPECT_EQ(RowTexts().size(), 5u) << when << ": " << ::testing::PrintToString(RowTexts());
  }
  // From the row's menu: Check Out. The layout opens in a tab of its own,
  // the server holds the job for the user and the row shows the mark.
  void CheckOut(const std::string& step) {
    const size_t revisions = Stored().revisions.size();
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check Out"));
    ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_EQ(Stored().checkedOutByName, kUserName);
    EXPECT_EQ(Stored().revisions.size(), revisions) << "a check-out adds no revision";
    auto* area = Window()->findChild<QMdiArea*>();
    ASSERT_TRUE(area && area->activeSubWindow());
    EXPECT_EQ(area->activeSubWindow()->windowTitle().remove("[*]").toStdString(), kFileName)
        << "the tab names the document (\"[*]\" is where a modified one shows its mark)";
    EXPECT_TRUE(RunUntil([this] { return RowMarked(RowTexts()); }, 5000)) << RowOfTheJob();
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    Shot(step);
  }
  // From the row's menu: Check In..., the details dialog answered: the
  // status changed to another when `changeStatus`, the note typed. The
  // server takes the edited layout as a new revision, the job is free, the
  // layout closes and the row loses its mark. The status the job has then.
  std::string CheckIn(const std::string& step, bool changeStatus, const QString& note) {
    const size_t revisions = Stored().revisions.size();
    const std::string before = Stored().statusName;
    auto chosen = std::make_shared<std::string>(before);
    ChooseFromRowMenu("Check In...",
                      {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                        [this, step, changeStatus, note, chosen] {
                          // Choosing in the list waits: the dialog may go meanwhile.
                          const QPointer<QDialog> dialog = DetailsDialog();
                          auto* status = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgStatusWidgetID, dialog));
                          ASSERT_TRUE(status);
                          EXPECT_EQ(status->currentText().toStdString(), *chosen) << "the job's status is shown";
                          if (changeStatus) {
                            const int other = status->currentIndex() == 0 ? 1 : 0;
                            ASSERT_LT(other, status->count()) << "another status to choose";
                            *chosen = status->itemText(other).toStdString();
                            ASSERT_TRUE(ChooseInList(status, status->itemText(other)));
                          }
                          ASSERT_TRUE(dialog) << "the details dialog went while its status was chosen";
                          if (!note.isEmpty()) {
                            ASSERT_NO_FATAL_FAILURE(TypeNote(dialog, note));
                          }
                          Shot(step + "-details");
                          PressOK();
                        }}});
    EXPECT_TRUE(RunUntil([this] { return Stored().checkedOutByName.empty() && Pending().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !RowMarked(RowTexts()); }))
        << "the layout closes and the row loses its mark: " << RowOfTheJob();
    const qzserver::StoredJob stored = Stored();
    EXPECT_EQ(stored.revisions.size(), revisions + 1);
    if (!stored.revisions.empty()) {
      EXPECT_EQ(stored.revisions.back().note, note.toStdString());
    }
    EXPECT_EQ(stored.statusName, *chosen);
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    Shot(step);
    return stored.statusName;
  }
  // The person scrolls the details dialog's form with the wheel until the
  // Note box shows, clicks into it and types.
  static void TypeNote(QDialog* dialog, const QString& note) {
    // The hand's events turn the event loop, in which the dialog may go.
    const QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(Shown(kQZUIJobDlgNoteWidgetID, dialog));
    ASSERT_TRUE(box) << "the details dialog has a Note box";
    auto* area = qobject_cast<QScrollArea*>(Shown(kQZUIJobDlgMetaDataScrollPanelWidgetID, dialog));
    const auto inView = [box, dialog] {
      const QRect shown = QRect(box->mapTo(dialog, QPoint(0, 0)), box->size());
      QWidget* clip = box->parentWidget();
      while (clip && !qobject_cast<QScrollArea*>(clip->parentWidget())) clip = clip->parentWidget();
      const QRect visible = clip ? QRect(clip->mapTo(dialog, QPoint(0, 0)), clip->size()) : dialog->rect();
      return visible.contains(shown) && dialog->rect().contains(shown);
    };
    // (The box is the dialog's: while it is there, so are the dialog and its form.)
    for (int turn = 0; turn < 20 && box && area && !inView(); ++turn) Wheel(area->viewport());
    ASSERT_TRUE(box) << "the Note box went while its form was scrolled";
    ASSERT_TRUE(inView()) << "the Note box can be brought into view: it lies at "
                          << ::testing::PrintToString(QRect(box->mapTo(dialog, QPoint(0, 0)), box->size()))
                          << " in a dialog of " << ::testing::PrintToString(dialog->rect())
                          << (area ? ", its form scrolls " + std::to_string(area->verticalScrollBar()->maximum()) +
                                         " pixels, its content " + ::testing::PrintToString(area->widget()->geometry()) +
                                         " in a view of " + ::testing::PrintToString(area->viewport()->rect())
                                   : std::string(", its form does not scroll"));
    ASSERT_TRUE(Click(box));
    ASSERT_TRUE(RunUntil([box] { return !box || box->hasFocus(); }, kKeyboardMs)) << "a click gives the Note box the keyboard";
    ASSERT_TRUE(box) << "the Note box went while it waited for the keyboard";
    ASSERT_TRUE(Type(note));
    ASSERT_TRUE(box) << "the Note box went while it was typed into";
    EXPECT_EQ(box->text(), note);
  }

  // The host quits and starts again as qzhost --gui does: the window
  // closes, the palettes' places are written, the plug-ins shut down and the
  // session ends; a new session starts the plug-ins and the window again.
  void RestartHost() {
    const std::string workspace = (documents_.path() / "workspace.xml").string();
    CloseWindow();
    ASSERT_EQ(HostWorkspace::SavePalettes(workspace), kSuccess);
    EndSession();
    BeginSession();
    ASSERT_NO_FATAL_FAILURE(StartHost(workspace));
  }
  // The plug-ins shut down and the session ends, as the host's process
  // does; then a new session, with nothing of the last one in memory.
  void EndSession() {
    HostStartup::Shutdown();
    utils_.reset();
    prefs_.reset();
    HostSession::Stop();
  }
  void BeginSession() {
    HostSession::Start();
    utils_ = qztest::Utils();
    prefs_ = qztest::WorkspaceData<IQZMPrefData>();
  }
  // The panel's Refresh button, clicked.
  bool RefreshThePanel() { return Click(Shown(kRefreshButtonWidgetID, PanelDock())); }

  static constexpr int kBreadcrumbWidgetID = qzpalette::kBreadcrumbWidgetID;
  // The job's row clicked (and Show Job Details chosen from its menu when
  // the pane is hidden): the detail pane shows the job.
  void ShowTheJobsDetails(const char* name) {
    ASSERT_TRUE(ClickRow(RowStarting(name)));
    ASSERT_TRUE(RunUntil([this, name] { return ShownText(kBreadcrumbWidgetID).find(name) != std::string::npos; }, 5000))
        << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\"";
    if (!Shown(kQZUIDetailPaneWidgetID, PanelDock())) {
      ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Show Job Details", {}, name));
    }
    ASSERT_TRUE(RunUntil([this] { return Shown(kQZUIDetailPaneWidgetID, PanelDock()) && Pending().empty(); }))
        << "the detail pane shows; waiting for " << Pending();
  }
  // The pane's sections opened by their captions' toggles (all of them
  // unless told).
  void OpenTheSections(std::vector<int> toggles = {kQZUIExpandPreviewsWidgetID, kQZUIExpandMetaDataWidgetID,
                                                   kQZUIExpandNotesWidgetID}) {
    for (int toggle : toggles)
      if (QWidget* expand = Shown(toggle, PanelDock()); expand && expand->isEnabled()) {
        ASSERT_TRUE(Click(expand));
      }
    ASSERT_TRUE(RunUntil([] { return Pending().empty(); }));
  }
  // The world's folder, which holds a layout of the user's that the panel
  // lists at the top as well.
  static constexpr const char* kFolderName = "Harbour Issue";
  static constexpr const char* kFolderID = "7000";
  // A layout of the user's in the folder: listed at the top and, with the
  // folder open, inside it.
  static constexpr const char* kTwice = "Harbour Spread";
  static constexpr const char* kTwiceID = "7002";
  // The row's own expander, clicked where the row draws it.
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
  // The rows that show the job of that name, in the tree's order.
  std::vector<QModelIndex> RowsOf(const QString& name) const {
    std::vector<QModelIndex> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.data().toString().startsWith(name + "  ")) rows.push_back(index);
    return rows;
  }
  // The folder opened with its expander: the job shows at the top and in it.
  void OpenTheFolder() {
    ASSERT_TRUE(ClickExpander(kFolderName));
    const bool twice = RunUntil([this] { return RowsOf(kTwice).size() == 2 && Pending().empty(); });
    Shot("folder-open");
    ASSERT_TRUE(twice) << ::testing::PrintToString(RowTexts());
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
  // From the menu button of the panel `widgetID`, the Filter sub-menu's
  // entry; `look` reads the sub-menu while it shows, before the click.
  void ChooseFilterOf(int widgetID, const QString& filter, std::function<void(QMenu*)> look = {}) {
    QWidget* button = nullptr;
    ASSERT_TRUE(RunUntil([&] {
      for (QWidget* widget : window_->findChildren<QWidget*>(QString("palette-menu-%1").arg(widgetID, 0, 16)))
        if (widget->isVisible()) button = widget;
      return button != nullptr;
    })) << "the panel's menu button";
    Chain({{"the palette's menu", [] { return OpenMenu() != nullptr; },
            [] {
              QAction* sub = nullptr;
              for (QAction* action : OpenMenu()->actions())
                if (action->menu() && action->text().remove('&').contains("Filter")) sub = action;
              ASSERT_TRUE(sub) << "a Filter sub-menu";
              OpenMenu()->setActiveAction(sub);
            }},
           {"the Filter sub-menu", [] { return OpenMenu() && OpenMenu()->title().remove('&').contains("Filter"); },
            [filter, look] {
              if (look) look(OpenMenu());
              EXPECT_TRUE(ClickOpenMenuItem(filter));
            }}});
    ASSERT_TRUE(Click(button));
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && !OpenMenu(); })) << "waiting for " << Pending();
  }
  // The same in the first jobs panel.
  void ChooseFilter(const QString& filter) { ChooseFilterOf(kQZUIFilterPanel1WidgetID, filter); }
  // The row's menu opened by a right-click, and what `read` finds in it
  // while it shows; the menu is then closed with nothing chosen.
  std::string ReadRowMenu(const std::function<std::string(QMenu*)>& read) {
    const QPoint row = RowPoint(kJobName);
    if (row == QPoint(-1, -1)) return "no row shows the job";
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint at = viewport->mapTo(top, row);
    auto shown = std::make_shared<std::string>("the menu did not open");
    Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
            [this, shown, window, at, read] {
              QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
              Shot("row-menu");
              *shown = read(OpenMenu());
              CloseEverythingOpen();
            }}});
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }, 5000)) << "waiting for " << Pending();
    return *shown;
  }

  qzserver::PublishedFileHost regions_;
  // The password LogIn types: the user's, until a road changed it.
  QString password_ = kPassword;
  // The application window's size once opened; an invalid size keeps the
  // one the window opened at.
  QSize startSize_{1500, 900};
  std::string screens_;
  QPointer<QMainWindow> window_;
  std::unique_ptr<QObject> pump_;
  std::unique_ptr<QTimer> stray_;
  QElapsedTimer strayClock_;
  // How long a window stays open, nobody's, before the watch calls it a
  // stray: long enough that a loaded machine's slow turn is not taken for
  // one; it only keeps a case from hanging on one.
  qint64 strayPatienceMs_ = 15000;
  // How many times the watch has looked at the windows (it looks every
  // tenth of a second).
  int strayLooks_ = 0;
  std::vector<std::string> strays_;
};

}  // namespace

}  // namespace real_window_road_test
