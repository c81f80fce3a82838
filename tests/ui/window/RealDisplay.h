#pragma once
// A real X display for the tests that drive the host's window as a person
// does: an X server of the test's own (Xvfb, 1600x1000 unless QZ_REAL_SCREEN
// says otherwise) on a display number
// it picks itself, with a small window manager on it, started once for the
// test program and stopped when the program ends. Where no X server can be
// started, Reason() says why, and the cases skip with it.
//
// And the person's hand on that display: mouse and key events given to the
// real top-level windows at the place the widget is mapped to, through the
// toolkit's window-system input (as the X server's events come in), so the
// windows' own dispatch finds the widget under the mouse, the focus widget
// takes the keys, and popups and modal dialogs hold input as they would.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "MainLoop.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListView>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace real_display {

// Starts `argv` with `display` in its environment (when not empty); it dies
// with this process. -1 when it cannot be started.
inline pid_t StartChild(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

inline void StopChild(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGTERM);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

// The X server and its window manager, for the program's lifetime.
class OwnDisplay {
 public:
  static OwnDisplay& Get() {
    static OwnDisplay display;
    return display;
  }
  // Starts them once; false, with the reason kept, when it cannot.
  bool Start() {
    if (started_) return reason_.empty();
    started_ = true;
    int fds[2];
    if (pipe(fds) != 0) return Fail("no pipe for the X server's display number");
    // -displayfd: the server takes the first free display number and writes
    // it once it accepts connections, so two programs never pick the same.
    // QZ_REAL_SCREEN ("1024x700") gives the screen another size.
    const char* size = std::getenv("QZ_REAL_SCREEN");
    server_ = StartChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                          std::string(size && *size ? size : "1600x1000") + "x24", "-nolisten", "tcp", "-noreset"},
                         "", fds[1]);
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    // Generous: on a loaded machine a server's start can take seconds, and
    // a road that skips (or, under CI, fails) for it would say nothing.
    constexpr qint64 kStartMs = 60000;
    while (number.find('\n') == std::string::npos && clock.elapsed() < kStartMs) {
      if (poll(&wait, 1, 100) <= 0) continue;
      char buffer[16];
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      StopChild(&server_);
      return Fail("no X server could be started (Xvfb missing or failing; scripts/setup installs it)");
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    manager_ = StartChild({"openbox", "--sm-disable"}, display_);
    // The windows are shown once the manager runs and gives a new window
    // the keyboard. Owning the screen's manager selection is not yet that:
    // the manager takes the selection first, redirects the windows' mapping
    // to itself after that, and a window mapped in between (or while it
    // still starts) is taken in as one that was there before it, which it
    // never gives the keyboard. So a window of the display's own is shown
    // once the manager redirects the mapping, and the manager is running
    // once it gives that window the keyboard.
    xcb_connection_t* x = xcb_connect(display_.c_str(), nullptr);
    if (!x || xcb_connection_has_error(x)) {
      if (x) xcb_disconnect(x);
      return Fail("the X server on " + display_ + " takes no connection");
    }
    const std::string managing = WaitForManager(x, kStartMs);
    xcb_disconnect(x);
    if (!managing.empty()) return Fail(managing + " (openbox; scripts/setup installs it)");
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
  }

  // Waits until a window manager runs on the display of `x`: it owns the
  // screen's manager selection, redirects the mapping of windows, and gives
  // a window mapped then the keyboard. "" then, else what it did not do
  // within `ms`.
  static std::string WaitForManager(xcb_connection_t* x, qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t root = screen->root;
    const auto waitFor = [&](const std::function<bool()>& done) {
      while (!done())
        if (clock.elapsed() > ms) return false;
        else poll(nullptr, 0, 20);
      return true;
    };
    const char* selection = "WM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(selection)), selection), nullptr);
    const bool owned = atom && waitFor([&] {
      xcb_get_selection_owner_reply_t* owner =
          xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atom->atom), nullptr);
      const bool taken = owner && owner->owner != XCB_NONE;
      std::free(owner);
      return taken;
    });
    std::free(atom);
    if (!owned) return "no window manager could be started";
    // The root window's events as all its clients select them: one of them
    // (only a window manager may) takes the mapping of the windows on it.
    const bool redirecting = waitFor([&] {
      xcb_get_window_attributes_reply_t* root_attributes =
          xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, root), nullptr);
      const bool taken =
          root_attributes && (root_attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
      std::free(root_attributes);
      return taken;
    });
    if (!redirecting) return "the window manager took the screen but does not manage its windows";
    // A window mapped while the manager still starts is managed but never
    // given the keyboard: such a probe goes, and another is mapped, given
    // longer each time (a loaded machine's manager takes its time).
    bool focused = false;
    for (qint64 turn = 500; !focused && clock.elapsed() <= ms; turn = std::min<qint64>(turn * 2, 8000)) {
      const xcb_window_t probe = xcb_generate_id(x);
      xcb_create_window(x, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 64, 64, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        screen->root_visual, 0, nullptr);
      xcb_map_window(x, probe);
      xcb_flush(x);
      const qint64 until = std::min(ms, clock.elapsed() + turn);
      while (!focused && clock.elapsed() <= until) {
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
        focused = focus && focus->focus == probe;
        std::free(focus);
        if (!focused) poll(nullptr, 0, 20);
      }
      // Gone before anything of the test's shows (its keyboard goes back
      // to no window with it), so the test's first window is the one given it.
      xcb_destroy_window(x, probe);
      std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    }
    return focused ? std::string() : "the window manager gives a new window no keyboard";
  }
  const std::string& Reason() const { return reason_; }
  const std::string& Name() const { return display_; }
  ~OwnDisplay() {
    StopChild(&manager_);
    StopChild(&server_);
  }

 private:
  bool Fail(const std::string& reason) {
    reason_ = reason;
    return false;
  }
  bool started_ = false;
  std::string reason_;
  std::string display_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
};

// A bound given to a wait here is the plain build's: under a sanitizer the
// host runs several times slower (more still beside other such runs), and
// the login's password step outran its 10 s there. Every bound
// of a wait of the hand's (RunUntil, a step of When or Chain, a key's wait
// for its window) is stretched by this; a wait still ends as soon as what it
// waits for holds.
inline constexpr int kWaitStretch = qztest::kUnderSanitizer ? 5 : 1;

// Handles the toolkit's events (and, through the window's pump, the host's
// loop) until `done` holds or `ms` pass.
inline bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer clock;
  clock.start();
  const qint64 bound = qint64(ms) * kWaitStretch;
  while (!done()) {
    if (clock.elapsed() > bound) return false;
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

// Runs `action` once `ready` holds, from the toolkit's event loop, whichever
// loop runs it then: a menu's or a modal dialog's own, which an action of the
// test waits inside. Given up after `ms` (the step that waited for it then
// fails on what it finds).
inline void When(std::function<bool()> ready, std::function<void()> action, int ms = 10000) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, ready, action, ms] {
    if (clock->elapsed() > qint64(ms) * kWaitStretch) {
      timer->deleteLater();
      return;
    }
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start(20);
}

// A step of the person's at a window a step of the test's waits in: what it
// waits for, and what the hand does then.
struct Step {
  std::string name;
  std::function<bool()> ready;
  std::function<void()> act;
};
// The step not yet reached, or "" once every step of the last Chain ran.
inline std::string& Pending() {
  static std::string pending;
  return pending;
}
// Whether the last Chain gave up on the step Pending() names: no step waits
// for a window any more, so one that opens after it is nobody's to answer.
inline bool& GaveUp() {
  static bool gaveUp = false;
  return gaveUp;
}
// Where the host stood when the last Chain gave up; "" while none did.
// Some roads give a step up on purpose (no second menu comes): a case that
// fails tells it.
inline std::string& GaveUpWhere() {
  static std::string where;
  return where;
}
// Gives up: every popup and dialog shown is closed, so that the loops of
// the menus and modal dialogs the test waits in end, and the case fails on
// what it finds instead of hanging.
inline void CloseEverythingOpen() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();
}
// The steps in turn, each once it is ready and the host is not waiting for
// the server, from whatever event loop runs
// then (a step's hand may open a menu or a modal dialog whose own loop runs
// the next steps). A step not ready within `ms` ends the chain, telling
// where the host stood.
inline void Chain(std::vector<Step> steps, int ms = 10000) {
  GaveUp() = false;
  GaveUpWhere().clear();
  if (steps.empty()) {
    Pending().clear();
    return;
  }
  Pending() = steps.front().name;
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto all = std::make_shared<std::vector<Step>>(std::move(steps));
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, all, ms] {
    if (clock->elapsed() > qint64(ms) * kWaitStretch) {
      timer->stop();
      timer->deleteLater();
      QWidget* popup = QApplication::activePopupWidget();
      QWidget* modal = QApplication::activeModalWidget();
      GaveUpWhere() = "gave up on \"" + all->front().name + "\" after " + std::to_string(clock->elapsed()) +
                      " ms; the host " + (HostMainLoop::IsWaiting() ? "waited for the server" : "did not wait") +
                      "; open: " + (popup ? popup->metaObject()->className() : "no popup") +
                      (modal ? std::string(", ") + modal->metaObject()->className() + " \"" +
                                   modal->windowTitle().toStdString() + "\""
                             : std::string(", no modal window"));
      GaveUp() = true;
      CloseEverythingOpen();
      return;
    }
    // While the main thread waits for the server, the windows take no
    // input (the host keeps it off them): the hand waits too.
    if (HostMainLoop::IsWaiting() || !all->front().ready()) return;
    timer->stop();
    timer->deleteLater();
    const Step step = all->front();
    Chain(std::vector<Step>(all->begin() + 1, all->end()), ms);
    step.act();
  });
  timer->start(20);
}

// The shown widget of the widget model's ID (its window part is named by
// the ID in hex), in `within` when given.
inline QWidget* Shown(int widgetID, QWidget* within = nullptr) {
  const QString name = QString::number(widgetID, 16);
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == name && widget->isVisible() && (!within || within->isAncestorOf(widget)))
      return widget;
  return nullptr;
}

// The shown top-level windows of a class (QDialog, QMenu, QMessageBox...),
// the active one first.
template <class T>
std::vector<T*> ShownWindows() {
  std::vector<T*> shown;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<T*>(top); window && window->isVisible()) {
      if (top == QApplication::activeWindow() || top == QApplication::activePopupWidget())
        shown.insert(shown.begin(), window);
      else
        shown.push_back(window);
    }
  return shown;
}

// The person's hand: the mouse at `at` in `widget` (its centre when null),
// given to the widget's top-level window.
inline bool Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(-1, -1),
                  Qt::KeyboardModifiers keys = Qt::NoModifier) {
  if (!widget || !widget->isVisible()) return false;
  if (at == QPoint(-1, -1)) at = widget->rect().center();
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  if (!window) return false;
  QTest::mouseClick(window, button, keys, widget->mapTo(top, at));
  return true;
}
inline bool DoubleClick(QWidget* widget, QPoint at) {
  if (!widget || !widget->isVisible()) return false;
  QWidget* top = widget->window();
  const QPoint where = widget->mapTo(top, at);
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, where);
  QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, where);
  return true;
}
inline bool Drag(QWidget* widget, QPoint from, QPoint to) {
  if (!widget || !widget->isVisible()) return false;
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, from));
  const int steps = 6;
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(window, widget->mapTo(top, from + (to - from) * i / steps));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, to));
  return true;
}
// Keys typed into the window that has the keyboard (the focus widget in it
// takes them).
inline bool Type(const QString& text) {
  QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeWindow();
  if (!top || !top->windowHandle()) return false;
  for (QChar c : text) {
    const char ascii = c.toLatin1();
    if (ascii == 0) return false;
    QTest::keyClick(top->windowHandle(), ascii);
  }
  return true;
}
inline bool Key(Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  // A modal window just shown gets the keyboard only once the window manager
  // activated it, later on a loaded machine: the key waits for that, as a
  // person's would land in the window in front.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible() && !QApplication::activePopupWidget())
    (void)QTest::qWaitFor([modal] { return !modal->isVisible() || modal->isActiveWindow(); }, 10000 * kWaitStretch);
  QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeWindow();
  if (!top || !top->windowHandle()) return false;
  QTest::keyClick(top->windowHandle(), key, keys);
  return true;
}

// An item of the open menu (a popup of the menu bar's or a context menu)
// whose words are `text` (without its mnemonic's "&"); null when none.
inline QAction* MenuItem(QMenu* menu, const QString& text) {
  if (!menu) return nullptr;
  for (QAction* action : menu->actions())
    if (QString(action->text()).remove('&') == text) return action;
  return nullptr;
}
inline QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
// Clicks the open menu's item; false when it is not there or disabled.
inline bool ClickMenuItem(const QString& text) {
  QMenu* menu = OpenMenu();
  QAction* item = MenuItem(menu, text);
  if (!item || !item->isEnabled()) return false;
  return Click(menu, Qt::LeftButton, menu->actionGeometry(item).center());
}
// Clicks a menu of the window's menu bar open.
inline bool ClickMenuBar(QMenuBar* bar, const QString& title) {
  if (!bar) return false;
  for (QAction* action : bar->actions())
    if (QString(action->text()).remove('&') == title) return Click(bar, Qt::LeftButton, bar->actionGeometry(action).center());
  return false;
}

// Opens the drop-down list with the mouse and picks the item `text`: the
// button goes down on the list's box, the list opens, the hand moves to the
// item and comes up there (a release too soon after the list opened is
// ignored by the list, so the item is then clicked).
inline ::testing::AssertionResult ChooseInList(QComboBox* combo, const QString& text) {
  const int index = combo ? combo->findText(text) : -1;
  if (index < 0) return ::testing::AssertionFailure() << "no item " << text.toStdString();
  if (!combo->isVisible() || !combo->isEnabled()) return ::testing::AssertionFailure() << "the list is not shown";
  QWidget* top = combo->window();
  QTest::mousePress(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, combo->mapTo(top, combo->rect().center()));
  QAbstractItemView* list = combo->view();
  if (!RunUntil([list] { return list->isVisible() && QApplication::activePopupWidget(); }, 3000))
    return ::testing::AssertionFailure() << "pressing the box does not open the list";
  QWidget* popup = QApplication::activePopupWidget();
  const QPoint at = list->viewport()->mapTo(popup, list->visualRect(list->model()->index(index, combo->modelColumn())).center());
  QTest::mouseMove(popup->windowHandle(), at);
  QTest::mouseRelease(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  if (list->isVisible() && !Click(list->viewport(), Qt::LeftButton, list->viewport()->mapFrom(popup, at)))
    return ::testing::AssertionFailure() << "the open list is not shown";
  if (!RunUntil([combo, index, list] { return combo->currentIndex() == index && !list->isVisible(); }, 3000))
    return ::testing::AssertionFailure() << "picking " << text.toStdString() << " does not choose it";
  return ::testing::AssertionSuccess();
}

// A button of a window by its words (a message box's, a file dialog's).
inline QAbstractButton* Button(QWidget* window, const QString& text) {
  if (!window) return nullptr;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->isVisible() && QString(button->text()).remove('&') == text) return button;
  return nullptr;
}

}  // namespace real_display
