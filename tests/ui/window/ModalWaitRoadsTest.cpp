// A modal window that waits for the person costs no processor time: the
// process's own processor time over a span of the wall clock in which a
// dialog of the plug-ins (the About box) or a host question stands open,
// untouched, is a small share of that span. The bound is an upper one, so a
// loaded machine (which can only give the process less) cannot fail it; a
// loop that wakes at a beat or spins while the dialog waits used the whole
// span (the About box) or half of it (a question).
#include <time.h>

#include <memory>

#include "HostAlerts.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class ModalWaitRoadsTest : public RealWindowRoadTest {
 protected:
  // The span measured, on the wall clock.
  static constexpr qint64 kSpanMs = 1500;
  // What the wait may take of it: painting and the window manager's last
  // words after the dialog showed are a few milliseconds; a loop awake at a
  // 10 ms beat took far more than this.
  static constexpr qint64 kMostCpuMs = kSpanMs / 20;
  // The event loop's wake-ups in the span it may take (an X event or two).
  static constexpr int kMostWakeUps = 30;

  struct Cost {
    qint64 wallMs = -1;
    qint64 cpuMs = -1;
    int wakeUps = 0;
  };
  static qint64 ProcessCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  }
  // The harness's own timers (the look for stray dialogs, the trace's look
  // at the host's waits) held, so that only the application runs.
  void HoldTheHarness(bool held) {
    Trace::Get().Hold(held);
    if (!stray_) return;
    if (held) stray_->stop();
    else stray_->start(100);
  }
  // Once the modal window `front` finds has the keyboard, measures the
  // span, then presses Escape in it. `open` opens it (and returns once it
  // closed, having waited in its loop).
  Cost MeasureWhileOpen(const std::function<QWidget*()>& front, const std::function<void()>& open) {
    auto cost = std::make_shared<Cost>();
    auto done = std::make_shared<bool>(false);
    Chain({{"the modal window waits", [front] { return front() != nullptr; },
            [this, front, cost, done] {
              HoldTheHarness(true);
              auto wakes = std::make_shared<int>(0);
              QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
              auto awake = std::make_shared<QMetaObject::Connection>(
                  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [wakes] { ++*wakes; }));
              const qint64 cpu = ProcessCpuMicros();
              auto wall = std::make_shared<QElapsedTimer>();
              wall->start();
              QTimer::singleShot(kSpanMs, [this, front, cost, done, cpu, wall, wakes, awake] {
                cost->cpuMs = (ProcessCpuMicros() - cpu) / 1000;
                cost->wallMs = wall->elapsed();
                cost->wakeUps = *wakes;
                QObject::disconnect(*awake);
                HoldTheHarness(false);
                Shot("waiting");
                if (front()) Key(Qt::Key_Escape);
                *done = true;
              });
            }}});
    open();
    EXPECT_TRUE(RunUntil([done] { return *done && Pending().empty(); })) << "waiting for " << Pending();
    EXPECT_TRUE(RunUntil([front] { return front() == nullptr && ShownWindows<QMessageBox>().empty(); }))
        << "Escape closes it";
    return *cost;
  }
  static QWidget* FrontQuestion() {
    const std::vector<QMessageBox*> boxes = ShownWindows<QMessageBox>();
    return !boxes.empty() && boxes.front()->isActiveWindow() ? boxes.front() : nullptr;
  }
};

TEST_F(ModalWaitRoadsTest, AnOpenDialogWaitsForThePersonWithoutTheProcessor) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  const struct {
    const char* name;
    std::function<QWidget*()> front;
    std::function<void()> open;
  } cases[] = {
      {"the About box (a dialog of the plug-ins)", [] { return static_cast<QWidget*>(FrontDialogTitled("About Quzara")); },
       [this] { EXPECT_TRUE(ChooseFromMenuBar("Quzara", "About Quzara...")); }},
      {"a question of the host's", FrontQuestion,
       [] {
         HostAlerts::ShowAlert(PMString("Waiting"), PMString("Nobody answers this yet."), 0,
                               {PMString("Cancel"), PMString("Go On")}, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Cost cost = MeasureWhileOpen(c.front, c.open);
    ASSERT_GE(cost.wallMs, kSpanMs) << "the span was measured";
    EXPECT_LE(cost.cpuMs, kMostCpuMs) << "the process used " << cost.cpuMs << " ms of processor time in "
                                      << cost.wallMs << " ms while the dialog waited";
    EXPECT_LE(cost.wakeUps, kMostWakeUps) << "the event loop woke " << cost.wakeUps << " times in " << cost.wallMs
                                          << " ms while the dialog waited";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
