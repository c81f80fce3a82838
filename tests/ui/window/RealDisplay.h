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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "MainLoop.h"
#include "QtMnemonics.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListView>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace real_display {

// The program `name` as execve takes it: found on PATH unless it names a
// path itself; `name` unchanged when not found (execve then fails).
inline std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

// Starts `argv` with `display` in its environment (when not empty); it dies
// with this process. Its output goes to the file `output` when given. -1
// when it cannot be started.
//
// Everything the child needs is made before the fork: the test program has
// threads (the toolkit's, the stand-in server's), and one of them may hold
// the allocator's lock at the fork, so a child that allocated (a setenv, a
// vector) could wait on it for ever and the display would never come. The
// child only makes system calls until it runs the program.
inline pid_t StartChild(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1,
                        const std::string& output = std::string()) {
  const std::string program = FindProgram(argv.at(0));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::string displayEntry = "DISPLAY=" + display;
  std::vector<char*> env;
  for (char** entry = environ; *entry; ++entry)
    if (display.empty() || std::strncmp(*entry, "DISPLAY=", 8) != 0) env.push_back(*entry);
  if (!display.empty()) env.push_back(const_cast<char*>(displayEntry.c_str()));
  env.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  const int out = output.empty() ? -1 : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(null, 0);
  dup2(out >= 0 ? out : null, 1);
  dup2(out >= 0 ? out : null, 2);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  execve(program.c_str(), args.data(), env.data());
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
    // The X server's and the window manager's output go to a folder of the
    // program's own: when either cannot start, what it said is the reason.
    char folder[] = "/tmp/qz-window-manager-XXXXXX";
    if (mkdtemp(folder)) folder_ = folder;
    int fds[2];
    if (pipe(fds) != 0) return Fail("no pipe for the X server's display number");
    // -displayfd: the server takes the first free display number and writes
    // it once it accepts connections, so two programs never pick the same.
    // QZ_REAL_SCREEN ("1024x700") gives the screen another size.
    const char* size = std::getenv("QZ_REAL_SCREEN");
    server_ = StartChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                          std::string(size && *size ? size : "1600x1000") + "x24", "-nolisten", "tcp", "-noreset"},
                         "", fds[1], folder_.empty() ? std::string() : ServerLog());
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
      // A server that closed its end of the pipe without a number is ending
      // (or could not be run): it is given a moment to be gone.
      int status = 0;
      bool ended = false;
      if (server_ > 0 && clock.elapsed() < kStartMs) {
        QElapsedTimer gone;
        gone.start();
        while (!(ended = waitpid(server_, &status, WNOHANG) == server_) && gone.elapsed() < 5000) poll(nullptr, 0, 10);
      }
      if (ended) server_ = -1;
      StopChild(&server_);
      std::string said;
      if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        said = "Xvfb could not be run";
      else if (ended)
        said = "Xvfb ended at its start" + LastLines(ServerLog(), 3);
      else
        said = "Xvfb gave no display number within " + std::to_string(kStartMs / 1000) + " s" + LastLines(ServerLog(), 3);
      return Fail("no X server could be started (" + said + "; scripts/setup installs Xvfb)");
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    // The manager tells what it does with the keyboard into a log of the
    // program's own (its cache folder too, where it keeps another), read
    // when a case fails: the windows' side alone does not say whether the
    // manager was asked for the keyboard, or gave it elsewhere.
    // Line by line (stdbuf), so a case's lines are in the log when it ends.
    manager_ = StartChild({"env", "XDG_CACHE_HOME=" + (folder_.empty() ? std::string("/tmp") : folder_), "stdbuf",
                           "-oL", "openbox", "--sm-disable", "--debug-focus"},
                          display_, -1, folder_.empty() ? std::string() : ManagerLog());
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
  // The window manager held still (stopped) while it lives: what the
  // windows ask of it waits, as on a machine too busy to run it, and is
  // done once it goes.
  class HeldManager {
   public:
    explicit HeldManager(pid_t manager) : manager_(manager) {
      if (manager_ > 0) kill(manager_, SIGSTOP);
    }
    ~HeldManager() {
      if (manager_ > 0) kill(manager_, SIGCONT);
    }
    HeldManager(const HeldManager&) = delete;
    HeldManager& operator=(const HeldManager&) = delete;

   private:
    pid_t manager_;
  };
  std::unique_ptr<HeldManager> HoldManager() const { return std::make_unique<HeldManager>(manager_); }
  // The window manager's log: its size now, and what it wrote from `from`
  // on (the last `most` bytes of it).
  std::string ManagerLog() const { return folder_.empty() ? std::string() : folder_ + "/openbox.out"; }
  std::string ServerLog() const { return folder_.empty() ? std::string() : folder_ + "/Xvfb.out"; }
  // The last `count` lines of the file at `path`, after ": ", or "" when
  // it says nothing.
  static std::string LastLines(const std::string& path, int count) {
    std::string text;
    if (FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "r")) {
      char buffer[4096];
      size_t got = 0;
      while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
      std::fclose(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return std::string();
    size_t from = text.size();
    for (int line = 0; line < count && from != std::string::npos && from > 0; ++line)
      from = text.rfind('\n', from - 1);
    text = text.substr(from == std::string::npos ? 0 : from + 1);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text.empty() ? std::string() : ": " + text;
  }
  off_t ManagerLogSize() const {
    struct stat status{};
    return !folder_.empty() && stat(ManagerLog().c_str(), &status) == 0 ? status.st_size : 0;
  }
  std::string ManagerLogFrom(off_t from, off_t most = 24000) const {
    const off_t size = ManagerLogSize();
    if (size <= from) return std::string();
    from = std::max(from, size - most);
    const int fd = open(ManagerLog().c_str(), O_RDONLY);
    if (fd < 0) return std::string();
    std::string text(static_cast<size_t>(size - from), '\0');
    const ssize_t got = pread(fd, text.data(), text.size(), from);
    close(fd);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
  }
  ~OwnDisplay() {
    StopChild(&manager_);
    StopChild(&server_);
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }

 private:
  bool Fail(const std::string& reason) {
    reason_ = reason;
    return false;
  }
  bool started_ = false;
  std::string reason_;
  std::string display_;
  std::string folder_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
};

// What the windows, the keyboard and the window manager did in a case, told
// only when it fails. A step that waits for a window or the keyboard fails,
// on a loaded machine, on what it did not find; this says what came
// instead: each top-level window shown, hidden, activated; the keyboard's
// window and widget; the host's waits for the server; the steps of a Chain;
// and the window manager's own account of the keyboard.
class Trace : public QObject, public QAbstractNativeEventFilter {
 public:
  static Trace& Get() {
    // Never destroyed: it may outlive the application.
    static Trace* trace = new Trace;
    return *trace;
  }
  void Begin() {
    lines_.clear();
    clock_.start();
    managerFrom_ = OwnDisplay::Get().ManagerLogSize();
    waiting_ = false;
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
    focus_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
      Note("keyboard " + Name(from) + " -> " + Name(to));
    });
    // The host's waits, as the pumps see them.
    poll_ = std::make_unique<QTimer>();
    QObject::connect(poll_.get(), &QTimer::timeout, this, [this] {
      if (HostMainLoop::IsWaiting() == waiting_) return;
      waiting_ = !waiting_;
      Note(waiting_ ? "the host waits for the server" : "the host's wait ends");
    });
    poll_->start(10);
  }
  // Holds (and lets go again) the trace's own look at the host's waits, a
  // timer that wakes the event loop: a case that measures what a waiting
  // application costs must not measure the test's own clock.
  void Hold(bool held) {
    if (!poll_) return;
    if (held) poll_->stop();
    else poll_->start(10);
  }
  // Whether the X server has the keyboard at `window`'s own X window now
  // (asked of the server: the toolkit hears of a change only later).
  bool XKeyboardAt(const QWidget* window) {
    return window && window->internalWinId() && XFocus() == Hex(window->internalWinId());
  }
  // Also after a case that skipped or failed before Begin(), when there may
  // be no application at all (no X server could be started).
  void End() {
    poll_.reset();
    QObject::disconnect(focus_);
    if (QCoreApplication* app = QCoreApplication::instance()) {
      app->removeEventFilter(this);
      app->removeNativeEventFilter(this);
    }
    clock_.invalidate();
  }
  // The X server's word on the keyboard and the mapping of the windows, as
  // the toolkit receives it (before it acts on it).
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        Note(std::string("X ") + ((event->response_type & 0x7f) == XCB_FOCUS_IN ? "FocusIn" : "FocusOut") + " " +
             Hex(focus->event) + " mode " + std::to_string(focus->mode) + " detail " + std::to_string(focus->detail));
        break;
      }
      case XCB_MAP_NOTIFY:
        Note("X MapNotify " + Hex(static_cast<const xcb_map_notify_event_t*>(message)->window));
        break;
      case XCB_UNMAP_NOTIFY:
        Note("X UnmapNotify " + Hex(static_cast<const xcb_unmap_notify_event_t*>(message)->window));
        break;
      case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        const std::string kind = AtomName(client->type);
        Note("X ClientMessage " + Hex(client->window) + " " + kind + " " +
             (kind == "WM_PROTOCOLS" ? AtomName(client->data.data32[0]) : std::to_string(client->data.data32[0])));
        break;
      }
      default:
        break;
    }
    return false;
  }
  void Note(const std::string& line) {
    if (!clock_.isValid()) return;
    lines_.push_back(std::to_string(clock_.elapsed()) + " ms: " + line);
    if (lines_.size() > 800) lines_.pop_front();
  }
  // The windows as they stand.
  std::string Windows() {
    std::string text;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) text += "  shown " + Name(top) + (top->isActiveWindow() ? ", active" : "") + "\n";
    text += "  application's active window " + Name(QApplication::activeWindow()) + ", modal " +
            Name(QApplication::activeModalWidget()) + ", popup " + Name(QApplication::activePopupWidget()) +
            ", keyboard " + Name(QApplication::focusWidget()) + "\n";
    text += "  toolkit's focus window " + Name(QGuiApplication::focusWindow()) + "; X keyboard at " + XFocus() + "\n";
    return text;
  }
  std::string Told() {
    std::string text = "What the windows did in this case:\n";
    for (const std::string& line : lines_) text += "  " + line + "\n";
    text += "The windows now:\n" + Windows();
    const std::string manager = OwnDisplay::Get().ManagerLogFrom(managerFrom_);
    if (!manager.empty()) text += "The window manager's focus log in this case (its end):\n" + manager;
    return text;
  }
  // What a dialog says (its labels' words), cut short.
  static std::string Words(const QWidget* window) {
    if (!qobject_cast<const QDialog*>(window)) return std::string();
    std::string words;
    for (const QLabel* label : window->findChildren<QLabel*>())
      if (!label->text().isEmpty()) words += " [" + label->text().left(160).toStdString() + "]";
    return words;
  }
  static std::string Hex(unsigned long id) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%lx", id);
    return buffer;
  }
  static std::string Name(QObject* object) {
    if (!object) return "none";
    std::string name = object->metaObject()->className();
    if (!object->objectName().isEmpty()) name += " " + object->objectName().toStdString();
    if (auto* widget = qobject_cast<QWidget*>(object)) {
      if (widget->isWindow()) {
        if (!widget->windowTitle().isEmpty()) name += " \"" + widget->windowTitle().toStdString() + "\"";
        if (widget->internalWinId()) name += " " + Hex(widget->internalWinId());
      }
    } else if (auto* window = qobject_cast<QWindow*>(object)) {
      if (window->handle()) name += " " + Hex(window->winId());
    }
    return name;
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const char* what = nullptr;
    switch (event->type()) {
      case QEvent::Show: what = "shown"; break;
      case QEvent::Hide: what = "hidden"; break;
      case QEvent::WindowActivate: what = "activated"; break;
      case QEvent::WindowDeactivate: what = "deactivated"; break;
      case QEvent::FocusIn: what = "gets the keyboard"; break;
      case QEvent::FocusOut: what = "loses the keyboard"; break;
      case QEvent::Close: what = "closed"; break;
      case QEvent::ToolTip:
        // Asked for its tip: the pointer rested on it.
        Note(Name(object) + " asked for its tip");
        return false;
      default: return false;
    }
    // Windows only: the toolkit's (the keyboard) and the widgets' top-level ones.
    const auto* widget = qobject_cast<QWidget*>(object);
    if (object->isWindowType() ? event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut
                               : widget && widget->isWindow() && event->type() != QEvent::FocusIn &&
                                     event->type() != QEvent::FocusOut)
      Note(Name(object) + " " + what + (event->type() == QEvent::Show ? Words(widget) : std::string()));
    return false;
  }

 private:
  std::string XFocus() {
    if (!x_) x_ = xcb_connect(OwnDisplay::Get().Name().c_str(), nullptr);
    if (!x_ || xcb_connection_has_error(x_)) return "unknown";
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr);
    const std::string at = focus ? Hex(focus->focus) : "unknown";
    std::free(focus);
    return at;
  }
  // An atom's name, or its number where it names none.
  std::string AtomName(uint32_t atom) {
    if (const auto known = atoms_.find(atom); known != atoms_.end()) return known->second;
    std::string name = std::to_string(atom);
    if (!x_) x_ = xcb_connect(OwnDisplay::Get().Name().c_str(), nullptr);
    if (x_ && !xcb_connection_has_error(x_) && atom > 0 && atom < 100000) {
      xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(x_, xcb_get_atom_name(x_, atom), nullptr);
      if (reply) name.assign(xcb_get_atom_name_name(reply), static_cast<size_t>(xcb_get_atom_name_name_length(reply)));
      std::free(reply);
    }
    return atoms_[atom] = name;
  }
  std::map<uint32_t, std::string> atoms_;
  std::deque<std::string> lines_;
  QElapsedTimer clock_;
  off_t managerFrom_ = 0;
  bool waiting_ = false;
  std::unique_ptr<QTimer> poll_;
  QMetaObject::Connection focus_;
  xcb_connection_t* x_ = nullptr;
};
// A bound given to a wait here is the plain build's: under a sanitizer the
// host runs several times slower (more still beside other such runs), and
// the login's password step outran its 10 s there. Every bound
// of a wait of the hand's (RunUntil, a step of When or Chain, a key's wait
// for its window) is stretched by this; a wait still ends as soon as what it
// waits for holds.
inline constexpr int kWaitStretch = qztest::kUnderSanitizer ? 5 : 1;
// How long the window manager may take to hand a window the keyboard. A
// step of When or Chain waits for its window to be the active one, a key
// for its modal window, and a plain wait often for a Chain's steps, so each
// is given this bound: on a loaded machine activation takes seconds, and a
// shorter bound there gave up on a window that was on its way.
inline constexpr int kWindowManagerMs = 30000;

// Handles the toolkit's events (and, through the window's pump, the host's
// loop) until `done` holds or `ms` pass.
inline bool RunUntil(const std::function<bool()>& done, int ms = kWindowManagerMs) {
  QElapsedTimer clock;
  clock.start();
  const qint64 bound = qint64(ms) * kWaitStretch;
  // The loop sleeps until an event comes, as the application's does (and,
  // as there, turns the host's loop before it sleeps); `done` may turn true
  // through another thread without one, so it is looked at every 10 ms.
  QTimer look;
  look.start(10);
  while (!done()) {
    if (clock.elapsed() > bound) return false;
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The timers of the steps still waiting (When's and Chain's). A step holds
// what its case gave it (the case's fixture, its windows): one left waiting
// by a case that failed would run in the next case, on a fixture gone, and
// crash it. EndSteps, at each case's end, stops them.
inline std::vector<QPointer<QTimer>>& StepTimers() {
  static std::vector<QPointer<QTimer>> timers;
  return timers;
}
inline QTimer* NewStepTimer() {
  std::vector<QPointer<QTimer>>& timers = StepTimers();
  timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
  auto* timer = new QTimer;
  timers.emplace_back(timer);
  return timer;
}
// Runs `action` once `ready` holds, from the toolkit's event loop, whichever
// loop runs it then: a menu's or a modal dialog's own, which an action of the
// test waits inside. Given up after `ms` (the step that waited for it then
// fails on what it finds).
inline void When(std::function<bool()> ready, std::function<void()> action, int ms = kWindowManagerMs) {
  QTimer* timer = NewStepTimer();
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
// The windows shown as each step still at work began, one list a step (a
// step's act may open a modal window whose loop runs the next step's): its
// hand is in them until its act returns, typing a path into a file dialog
// for seconds on a loaded machine, so none of them is left over by a step,
// though Pending() is "" once the last step has begun.
inline std::vector<std::vector<QPointer<QWidget>>>& InHand() {
  static std::vector<std::vector<QPointer<QWidget>>> inHand;
  return inHand;
}
// Whether a step still at work began with `window` shown.
inline bool IsInHand(const QWidget* window) {
  for (const std::vector<QPointer<QWidget>>& step : InHand())
    for (const QPointer<QWidget>& held : step)
      if (held == window) return true;
  return false;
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
inline void Chain(std::vector<Step> steps, int ms = kWindowManagerMs) {
  GaveUp() = false;
  GaveUpWhere().clear();
  if (steps.empty()) {
    Pending().clear();
    return;
  }
  Pending() = steps.front().name;
  QTimer* timer = NewStepTimer();
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto all = std::make_shared<std::vector<Step>>(std::move(steps));
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, all, ms] {
    if (clock->elapsed() > qint64(ms) * kWaitStretch) {
      timer->stop();
      timer->deleteLater();
      Trace::Get().Note("step \"" + all->front().name + "\" not ready, given up; the windows:\n" +
                        Trace::Get().Windows());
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
    Trace::Get().Note("step \"" + step.name + "\"");
    Chain(std::vector<Step>(all->begin() + 1, all->end()), ms);
    struct AtWork {
      AtWork() {
        std::vector<QPointer<QWidget>> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->isVisible()) shown.emplace_back(top);
        InHand().push_back(std::move(shown));
      }
      ~AtWork() { InHand().pop_back(); }
      AtWork(const AtWork&) = delete;
      AtWork& operator=(const AtWork&) = delete;
    } atWork;
    step.act();
  });
  timer->start(20);
}

// The case is over: no step of it runs any more (see StepTimers), and the
// next case starts with no step pending, given up or in hand.
inline void EndSteps() {
  for (const QPointer<QTimer>& timer : StepTimers()) delete timer.data();
  StepTimers().clear();
  Pending().clear();
  GaveUp() = false;
  GaveUpWhere().clear();
  InHand().clear();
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
// The wheel turned `turns` notches down (up when negative) with the mouse
// at `at` in `widget` (its centre when null). Each notch goes to whatever
// lies under the mouse at that notch, and on to its parents until one takes
// it, as the toolkit passes on the window system's wheel (an event a test
// gives a widget itself goes to that widget alone): so a widget built again
// between notches takes the next one, and a text box under the mouse takes
// the wheel for its own text. False, with no notch given, once `widget` is
// gone or hidden.
inline bool Wheel(QWidget* widget, int turns = 1, QPoint at = QPoint(-1, -1)) {
  const QPointer<QWidget> over = widget;
  for (int turn = 0; turn < std::abs(turns); ++turn) {
    if (!over || !over->isVisible()) return false;
    QWidget* top = over->window();
    const QPoint inTop = over->mapTo(top, at == QPoint(-1, -1) ? over->rect().center() : at);
    QWidget* under = top->childAt(inTop);
    for (QPointer<QWidget> taker = under ? under : top; taker;) {
      QWheelEvent wheel(QPointF(taker->mapFrom(top, inTop)), QPointF(top->mapToGlobal(inTop)), QPoint(),
                        QPoint(0, turns < 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(taker, &wheel);
      if (wheel.isAccepted() || !taker || taker->isWindow() || taker->testAttribute(Qt::WA_NoMousePropagation)) break;
      taker = taker->parentWidget();
    }
    QCoreApplication::processEvents();
  }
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
  // (It may close, and go, while the key waits.)
  const QPointer<QWidget> modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible() && !QApplication::activePopupWidget())
    (void)QTest::qWaitFor([modal] { return !modal || !modal->isVisible() || modal->isActiveWindow(); },
                          kWindowManagerMs * kWaitStretch);
  QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeWindow();
  if (!top || !top->windowHandle()) return false;
  // Press and release apart: the press may close the window it went to (a
  // quit, a dialog's Return), and its release then goes to no window, as a
  // person's key let go over a window just gone.
  // A window the press hid (its platform window gone while the object
  // stays, as a quit's question leaves the main window) takes no release
  // either: Qt's key delivery to a window without its platform window frees
  // what it never had.
  const QPointer<QWindow> window = top->windowHandle();
  QTest::keyPress(window.data(), key, keys);
  if (window && window->handle() && window->isVisible()) QTest::keyRelease(window.data(), key, keys);
  return true;
}

// An item of the open menu (a popup of the menu bar's or a context menu)
// whose words are `text` (without its mnemonic's "&"); null when none.
inline QAction* MenuItem(QMenu* menu, const QString& text) {
  if (!menu) return nullptr;
  // An entry read without its letter's mark (a digit after its words too).
  for (QAction* action : menu->actions())
    if (HostUIQt::WithoutMnemonic(action->text()).remove('&') == text) return action;
  return nullptr;
}
// How a failure names a menu: the menu bar, or a menu by its title, or by
// its first entries where it has none (a row's or a panel's own menu).
inline std::string MenuName(QWidget* menu) {
  if (!menu) return "no menu";
  if (qobject_cast<QMenuBar*>(menu)) return "the menu bar";
  auto* popup = qobject_cast<QMenu*>(menu);
  const QString title = popup ? HostUIQt::WithoutMnemonic(popup->title()).remove('&') : QString();
  if (!title.isEmpty()) return "the menu \"" + title.toStdString() + "\"";
  std::string first;
  int named = 0;
  for (QAction* entry : menu->actions())
    if (!entry->isSeparator() && named++ < 2) first += " \"" + entry->text().toStdString() + "\"";
  return "the menu of" + first;
}
// The entries of the menu (itself, not the menus under it) that share a
// letter with another, by letter; separators and hidden entries do not
// count, greyed ones do.
inline std::map<QChar, std::vector<QAction*>> SharedLetters(QWidget* menu) {
  std::map<QChar, std::vector<QAction*>> users;
  for (QAction* entry : menu->actions()) {
    if (entry->isSeparator() || !entry->isVisible()) continue;
    if (const int at = HostUIQt::MnemonicAt(entry->text()); at >= 0) users[entry->text()[at].toLower()].push_back(entry);
  }
  for (auto it = users.begin(); it != users.end();) it = it->second.size() > 1 ? std::next(it) : users.erase(it);
  return users;
}
inline std::string SharedLetterText(QChar letter, const std::vector<QAction*>& sharing, QWidget* menu) {
  std::string text = "\"" + QString(letter).toStdString() + "\" is shared by";
  for (QAction* entry : sharing) text += " \"" + entry->text().toStdString() + "\"";
  return text + " in " + MenuName(menu);
}
// Each entry of the menu (and of the menus under it) has a letter no other
// entry of its menu has, enabled or greyed. "" when so, else what is wrong,
// naming the menu.
inline std::string MenuLetterFaults(QMenu* menu) {
  std::string wrong;
  for (QAction* entry : menu->actions()) {
    if (entry->isSeparator() || !entry->isVisible()) continue;
    if (HostUIQt::MnemonicAt(entry->text()) < 0)
      wrong += "\"" + entry->text().toStdString() + "\" has no letter in " + MenuName(menu) + "; ";
    else if (entry->menu())
      wrong += MenuLetterFaults(entry->menu());
  }
  for (const auto& [letter, sharing] : SharedLetters(menu)) wrong += SharedLetterText(letter, sharing, menu) + "; ";
  return wrong;
}
// The key of the letter that chooses the entry with these words (read
// without the mark of its letter) in the menu or the menu bar;
// Qt::Key_unknown, with why in `wrong`, when the entry is not there, has no
// letter or shares it with another entry there. A shared letter chooses
// neither entry (it only moves between them): a step that pressed it and
// waited for what the entry opens would wait out its time, and one inside a
// context menu's own loop would hold the case until its time-out.
inline Qt::Key LetterKey(QWidget* menu, const QString& words, std::string* wrong) {
  const QAction* item = nullptr;
  for (QAction* entry : menu ? menu->actions() : QList<QAction*>())
    if (!entry->isSeparator() && HostUIQt::WithoutMnemonic(entry->text()).remove('&') == words) item = entry;
  const int at = item ? HostUIQt::MnemonicAt(item->text()) : -1;
  if (at < 0) {
    *wrong = "\"" + words.toStdString() + "\" " + (item ? "has no letter" : "is not there") + " in " + MenuName(menu);
    return Qt::Key_unknown;
  }
  const QChar letter = item->text()[at].toLower();
  const std::map<QChar, std::vector<QAction*>> shared = SharedLetters(menu);
  if (const auto sharing = shared.find(letter); sharing != shared.end()) {
    *wrong = SharedLetterText(letter, sharing->second, menu);
    return Qt::Key_unknown;
  }
  wrong->clear();
  return static_cast<Qt::Key>(item->text()[at].toUpper().unicode());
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
inline ::testing::AssertionResult ChooseInList(QComboBox* box, const QString& text) {
  // The hand's events turn the event loop, in which the list's window (and
  // the list with it) may go.
  const QPointer<QComboBox> combo(box);
  const auto gone = [] { return ::testing::AssertionFailure() << "the list went while it was used"; };
  const int index = combo ? combo->findText(text) : -1;
  if (index < 0) return ::testing::AssertionFailure() << "no item " << text.toStdString();
  if (!combo->isVisible() || !combo->isEnabled()) return ::testing::AssertionFailure() << "the list is not shown";
  QWidget* top = combo->window();
  QTest::mousePress(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, combo->mapTo(top, combo->rect().center()));
  if (!combo) return gone();
  const QPointer<QAbstractItemView> list = combo->view();
  if (!RunUntil([list] { return !list || (list->isVisible() && QApplication::activePopupWidget()); }, 3000))
    return ::testing::AssertionFailure() << "pressing the box does not open the list";
  if (!combo || !list) return gone();
  const QPointer<QWidget> popup = QApplication::activePopupWidget();
  const QPoint at = list->viewport()->mapTo(popup, list->visualRect(list->model()->index(index, combo->modelColumn())).center());
  QTest::mouseMove(popup->windowHandle(), at);
  if (!popup || !list) return gone();
  QTest::mouseRelease(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  if (!combo || !list) return gone();
  if (list->isVisible() && !(popup && Click(list->viewport(), Qt::LeftButton, list->viewport()->mapFrom(popup, at))))
    return ::testing::AssertionFailure() << "the open list is not shown";
  if (!RunUntil([combo, index, list] { return !combo || !list || (combo->currentIndex() == index && !list->isVisible()); },
                3000))
    return ::testing::AssertionFailure() << "picking " << text.toStdString() << " does not choose it";
  if (!combo || !list) return gone();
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
