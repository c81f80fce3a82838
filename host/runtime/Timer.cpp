#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "ITimer.h"
#include "MainLoop.h"

namespace {

class Timer : public CPMUnknown<ITimer> {
 public:
  using CPMUnknown::CPMUnknown;
  ~Timer() override { Stop(); }

  bool16 Start(Callback callback, int32 intervalMs, void* data) override {
    if (!callback) return kFalse;
    Stop();
    const int64 interval = intervalMs > 0 ? intervalMs : 0;
    // The loop's copy holds no pointer to this object: a callback that
    // releases its timer leaves nothing dangling.
    id_ = HostMainLoop::StartTimer(interval, interval > 0 ? interval : 1, [callback, data] { callback(data); });
    return kTrue;
  }

  void Stop() override {
    if (id_ != 0) HostMainLoop::CancelTimer(id_);
    id_ = 0;
  }

  bool16 IsRunning() const override { return id_ != 0 ? kTrue : kFalse; }

 private:
  HostMainLoop::TimerID id_ = 0;
};
CREATE_PMINTERFACE(Timer, kTimerImpl)

}  // namespace
