// The host's loop turned from the toolkit's event loop. The toolkit's loop
// sleeps until an event comes; the host's work wakes it (a task posted from
// any thread, a timer started, a wait over) and its next timer is a timer of
// the toolkit's own, so an application that waits for a person, a modal
// dialog's loop included, costs no processor time. Polling the host's loop
// at a fixed beat instead kept a dialog's loop awake a hundred times a second.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

#include "MainLoop.h"
#include "QtBackend.h"

namespace {

// The window is brought in step with the host at most this often: a burst
// of events (a drag's moves) would otherwise bring it in step at each.
constexpr qint64 kQtHostPumpSyncMs = 10;

class HostPump : public QObject {
 public:
  HostPump() {
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&due_, &QTimer::timeout, this, [this] { Turn(); });
    // Each time the toolkit's loop (or a loop nested in it: a modal
    // dialog's, a menu's, a drag's) has handled what came and is about to
    // sleep: what the events did to the host is run and shown before it
    // sleeps. A dialog a host task opens runs inside that task's turn; the
    // host's other work goes on in its loop all the same.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
      blocking_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Turn(); });
    // From any thread, under the host loop's lock: only a wake-up is
    // posted, once until it is handled.
    HostMainLoop::SetWakeUp([this] {
      if (asked_.exchange(true)) return;
      QMetaObject::invokeMethod(
          this,
          [this] {
            asked_ = false;
            changed_ = true;
            Turn();
          },
          Qt::QueuedConnection);
    });
    // What comes from outside (the person's input, the window system's
    // word on the windows) may have reached the host through the widgets.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    Turn();
  }
  ~HostPump() override {
    HostMainLoop::SetWakeUp(nullptr);
    QObject::disconnect(blocking_);
  }
  HostPump(const HostPump&) = delete;
  HostPump& operator=(const HostPump&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->spontaneous()) changed_ = true;
    return QObject::eventFilter(watched, event);
  }

 private:
  void Turn() {
    // Inside a wait the windows only paint: nothing of the host runs or is
    // brought in step under the code that waits. Its end wakes this again.
    if (HostMainLoop::IsWaiting()) return;
    if (HostMainLoop::RunOnce(0) > 0) changed_ = true;
    if (HostMainLoop::IsWaiting()) return;
    int64 next = HostMainLoop::MsUntilWork();
    // Only after something happened: the window brought in step paints,
    // and that alone must not bring it in step again.
    if (changed_) {
      const qint64 since = synced_.isValid() ? synced_.elapsed() : kQtHostPumpSyncMs;
      if (since >= kQtHostPumpSyncMs) {
        changed_ = false;
        HostUIQt::SyncApplicationWindow();
        synced_.start();
      } else {
        // Once the beat has passed: what changed since is shown then.
        const int64 owed = kQtHostPumpSyncMs - since;
        next = next < 0 ? owed : std::min(next, owed);
      }
    }
    if (next < 0) {
      due_.stop();
      return;
    }
    due_.start(static_cast<int>(std::min<int64>(next, INT_MAX)));
  }

  QTimer due_;
  QElapsedTimer synced_;
  std::atomic<bool> asked_{false};
  // Something happened since the window was last brought in step.
  bool changed_ = true;
  QMetaObject::Connection blocking_;
};

}  // namespace

std::unique_ptr<QObject> HostUIQt::StartHostPump() { return std::make_unique<HostPump>(); }
