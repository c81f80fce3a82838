// A request on the main thread with the host's Qt back end loaded
// (offscreen), against the stand-in server holding its reply: the windows
// go on painting while the user's input stays off them, the waiting
// indicator shows after its delay on the host's clock, and its Cancel ends
// the request as the user's cancel. A request answered within the delay
// shows no indicator. A process's request on its own thread keeps the
// windows and the indicator going the same way. Keys typed during the wait
// reach their view in order once it is over; a shortcut's chord does not.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "CIdleTaskThread.h"
#include "ComponentModel.h"
#include "DuringTheWait.h"
#include "HostClock.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "MainLoop.h"
#include "TransportTestSupport.h"

namespace wait_indicator_qt_test {

namespace {

using qzserver::kEchoPath;

// Generous: only reached when something is broken.
constexpr auto kPatience = std::chrono::seconds(20);

// An idle task that runs what the case gives it on its own thread, as a
// process does.
constexpr ClassID kRequestTaskBoss{0x1AB610};
constexpr ImplementationID kRequestTaskImpl{0x1AB611};
std::function<void()> gTaskBody;
std::atomic<bool> gTaskEnded{false};

class RequestTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  const char* GetTaskName() const override { return "Request task"; }
  void RunThread(uint32) override {
    if (gTaskBody) gTaskBody();
    gTaskEnded = true;
  }
};
CREATE_PMINTERFACE(RequestTask, kRequestTaskImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable("WaitIndicatorQtTest",
                                       {{kRequestTaskBoss, "kRequestTaskBoss", {{IID_IIDLETASK, kRequestTaskImpl}}}});
  return true;
}();

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A window of the application with a button a person might press.
struct Window {
  Window() {
    auto* layout = new QVBoxLayout(&widget);
    button = new QPushButton("Do something");
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    widget.installEventFilter(&counter);
    widget.resize(200, 100);
    widget.show();
    QApplication::processEvents();
  }
  QWidget widget;
  QPushButton* button = nullptr;
  PaintCounter counter;
  int clicks = 0;
};

// A person's click on `target`, as the window system hands it to Qt.
void PostClick(QWidget* target) {
  const QPointF at(5, 5);
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The case's steps inside the wait; past the patience the wait is cancelled.
void DuringTheWait(std::function<bool()> step) {
  qztest::DuringTheWait(std::move(step), kPatience, "the case did not finish within its patience");
}

class WaitIndicatorQtTest : public qztest::TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    ASSERT_TRUE(HostUI::GetBackend()) << "the Qt back end is loaded";
    // The back end makes the application when it first shows something;
    // this case's own window may come first.
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "wait-indicator-test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
      QApplication::setQuitOnLastWindowClosed(false);
    }
    HostClock::UseVirtualClock();
  }
  void TearDown() override {
    HostMainLoop::Reset();
    TransportTest::TearDown();
  }
};

// With QZ_SCREENS_DIR set (scripts/screens), the waiting window as a person
// sees it, as "1AA100-wait.png".
void PictureTheWaitingWindow() {
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  if (!screens) return;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() != "waitIndicator" || !top->isVisible()) continue;
    const std::string path = std::string(screens) + "/1AA100-wait.png";
    EXPECT_TRUE(top->grab().save(QString::fromStdString(path), "PNG")) << path;
    return;
  }
  ADD_FAILURE() << "no waiting window to picture";
}

TEST_F(WaitIndicatorQtTest, AHeldRequestShowsTheIndicatorKeepsPaintingAndEndsOnItsCancel) {
  qzserver::Fault held;
  held.delayMs = 120000;  // far beyond the case's own time-out
  Server().SetFault(kEchoPath, held);
  Window window;
  bool taskRan = false;
  HostMainLoop::PostTask([&] { taskRan = true; });

  int stage = 0;
  int paintsBefore = 0;
  PMString shownText;
  bool cancelPressed = false;
  DuringTheWait([&] {
    switch (stage) {
      case 0:
        // The server holds the request now.
        if (RequestsTo(kEchoPath).empty()) return false;
        EXPECT_TRUE(HostUIUser::WaitIndicatorText().IsEmpty()) << "no indicator at once";
        paintsBefore = window.counter.paints;
        window.widget.update();
        PostClick(window.button);
        // The window's close box: refused while the program waits.
        EXPECT_FALSE(window.widget.close());
        HostClock::Jump(HostUI::kWaitIndicatorDelayMs - 1);
        stage = 1;
        return false;
      case 1:
        // A turn later: the window painted; the indicator waits for its delay.
        if (window.counter.paints == paintsBefore) return false;
        EXPECT_TRUE(HostUIUser::WaitIndicatorText().IsEmpty()) << "not before its delay";
        HostClock::Jump(1);
        stage = 2;
        return false;
      default:
        shownText = HostUIUser::WaitIndicatorText();
        if (shownText.IsEmpty()) return false;
        EXPECT_FALSE(taskRan) << "only wait-safe work runs inside the wait";
        EXPECT_EQ(window.clicks, 0) << "a person's click does not reach the windows";
        EXPECT_TRUE(window.widget.isVisible()) << "nor does the close box";
        PictureTheWaitingWindow();
        cancelPressed = HostUIUser::PressWaitCancel() != kFalse;
        return true;
    }
  });

  const std::string thrown = qztest::ThrownText([&] { Facade()->CallServlet(Base(), kEchoPath, "", 0); });
  EXPECT_EQ(qztest::MessageOf(thrown), "0x1a4f00kQZMRequestCancelledErrorKey") << thrown;
  EXPECT_EQ(shownText.GetUTF8String(), "Waiting for the server\xE2\x80\xA6");
  EXPECT_TRUE(cancelPressed);
  EXPECT_EQ(RequestsTo(kEchoPath).size(), 1u) << "a cancelled request is not sent again";
  EXPECT_TRUE(HostUIUser::WaitIndicatorText().IsEmpty()) << "the indicator goes with the wait";
  EXPECT_FALSE(HostUIUser::PressWaitCancel());

  // After the wait the loop runs what waited; the input held off the
  // windows is not replayed.
  HostMainLoop::RunOnce(0);
  QApplication::processEvents();
  EXPECT_TRUE(taskRan);
  EXPECT_EQ(window.clicks, 0);
  EXPECT_TRUE(window.widget.isVisible());
  // And the windows take a person's input again.
  window.button->click();
  EXPECT_EQ(window.clicks, 1);
}

// A process's request on its own thread, the main thread blocked for the
// process: the windows paint, the input stays off them, the indicator shows
// after its delay and its Cancel ends the request with the cancelled error.
TEST_F(WaitIndicatorQtTest, AProcesssHeldRequestKeepsTheWindowsAndEndsOnTheIndicatorsCancel) {
  qzserver::Fault held;
  held.delayMs = 120000;  // far beyond the case's own time-out
  Server().SetFault(kEchoPath, held);
  Window window;
  bool taskRan = false;
  int stage = 0;
  int paintsBefore = 0;
  PMString shownText;
  bool cancelPressed = false;
  std::string thrown;
  // Posted by the process's thread as it starts, so that they wait in the
  // queue for the request's wait (the main thread's work is its alone).
  gTaskBody = [&] {
    HostMainLoop::PostTask([&] { taskRan = true; });
    DuringTheWait([&] {
      switch (stage) {
        case 0:
          if (RequestsTo(kEchoPath).empty()) return false;
          EXPECT_TRUE(HostUIUser::WaitIndicatorText().IsEmpty()) << "no indicator at once";
          paintsBefore = window.counter.paints;
          window.widget.update();
          PostClick(window.button);
          HostClock::Jump(HostUI::kWaitIndicatorDelayMs);
          stage = 1;
          return false;
        default:
          shownText = HostUIUser::WaitIndicatorText();
          if (shownText.IsEmpty() || window.counter.paints == paintsBefore) return false;
          EXPECT_FALSE(taskRan) << "only wait-safe work runs inside the wait";
          EXPECT_EQ(window.clicks, 0) << "a person's click does not reach the windows";
          cancelPressed = HostUIUser::PressWaitCancel() != kFalse;
          return true;
      }
    });
    thrown = qztest::ThrownText([&] { Facade()->CallServlet(Base(), kEchoPath, "", 0); });
  };
  gTaskEnded = false;
  {
    InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kRequestTaskBoss));
    ASSERT_TRUE(task);
    task->InstallTask(0);
  }
  const bool ended = HostMainLoop::RunUntil([] { return gTaskEnded.load(); }, 60000);
  gTaskBody = nullptr;
  ASSERT_TRUE(ended);
  EXPECT_EQ(qztest::MessageOf(thrown), "0x1a4f00kQZMRequestCancelledErrorKey") << thrown;
  EXPECT_EQ(shownText.GetUTF8String(), "Waiting for the server\xE2\x80\xA6");
  EXPECT_TRUE(cancelPressed);
  EXPECT_EQ(RequestsTo(kEchoPath).size(), 1u) << "a cancelled request is not sent again";
  EXPECT_TRUE(HostUIUser::WaitIndicatorText().IsEmpty()) << "the indicator goes with the wait";
  HostMainLoop::RunOnce(0);
  QApplication::processEvents();
  EXPECT_TRUE(taskRan);
  EXPECT_EQ(window.clicks, 0);
}

// Answered within the delay, a request shows no indicator, then or later.
TEST_F(WaitIndicatorQtTest, ARequestAnsweredWithinTheDelayShowsNoIndicator) {
  qzserver::Fault slow;
  slow.delayMs = 200;
  Server().SetFault(kEchoPath, slow);
  int turns = 0;
  bool everShown = false;
  DuringTheWait([&] {
    if (++turns == 1) HostClock::Jump(HostUI::kWaitIndicatorDelayMs - 1);
    everShown = everShown || !HostUIUser::WaitIndicatorText().IsEmpty();
    return false;  // every turn until the reply
  });
  const std::string reply = Facade()->CallServlet(Base(), kEchoPath, "", 0);
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(reply))) << reply;
  EXPECT_GE(turns, 1);
  // The clock moves on past the delay after the wait: still none.
  HostClock::Advance(10 * HostUI::kWaitIndicatorDelayMs);
  QApplication::processEvents();
  EXPECT_FALSE(everShown);
  EXPECT_TRUE(HostUIUser::WaitIndicatorText().IsEmpty());
}

// A person types while the request is held: the keys stay off the windows
// during the wait, then reach the box they were typed into, in order, with
// what is typed after the wait behind them. A chord typed meanwhile (a
// shortcut's) and a click are not replayed.
TEST_F(WaitIndicatorQtTest, KeysTypedDuringAWaitReachTheirBoxInOrderAfterIt) {
  qzserver::Fault slow;
  slow.delayMs = 300;
  Server().SetFault(kEchoPath, slow);
  Window window;
  auto* box = new QLineEdit;
  window.widget.layout()->addWidget(box);
  box->show();
  const auto postKey = [box](int key, const QString& text, Qt::KeyboardModifiers chords = Qt::NoModifier) {
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, chords, text));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, chords, text));
  };
  bool typed = false;
  std::string duringTheWait = "(not seen)";
  DuringTheWait([&] {
    if (RequestsTo(kEchoPath).empty()) return false;
    if (!typed) {
      for (const char* letter : {"a", "b"}) postKey(QChar(letter[0]).toUpper().unicode(), QString(letter));
      postKey(Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
      PostClick(window.button);
      postKey(Qt::Key_C, "c");
      typed = true;
      return false;
    }
    // A turn later the posted input has been through the filter.
    duringTheWait = box->text().toStdString();
    return true;
  });
  const std::string reply = Facade()->CallServlet(Base(), kEchoPath, "", 0);
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(reply))) << reply;
  EXPECT_EQ(duringTheWait, "") << "no key reaches the box while the program waits";
  postKey(Qt::Key_D, "d");
  QApplication::processEvents();
  EXPECT_EQ(box->text().toStdString(), "abcd");
  EXPECT_EQ(window.clicks, 0);
}

}  // namespace

}  // namespace wait_indicator_qt_test
