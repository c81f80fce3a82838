// The UI back end registry, dialog failure reports and the text a widget
// shows. No toolkit here: the back end brings its own.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "MainLoop.h"
#include "UIInternal.h"

namespace {
HostUIBackend* gBackend = nullptr;
// Main thread only, as the widgets are.
IControlView* gFocus = nullptr;
std::atomic<int32> gModalDepth{0};
// The thread the back end was registered on: its toolkit's widgets are that
// thread's alone.
std::thread::id gUIThread;

// Back-end calls made on another thread, waiting for the main loop.
struct DeferredCall {
  IControlView* view;  // dropped when this widget goes first; null: never
  std::function<void(HostUIBackend&)> call;
};
std::mutex gDeferredMutex;
std::vector<DeferredCall> gDeferred;

void RunDeferred() {
  std::vector<DeferredCall> due;
  {
    std::lock_guard<std::mutex> lock(gDeferredMutex);
    due.swap(gDeferred);
  }
  for (DeferredCall& deferred : due)
    if (gBackend) deferred.call(*gBackend);
}
HostUI::FailureHandler& Handler() {
  static HostUI::FailureHandler handler;
  return handler;
}
}  // namespace

namespace HostUI {

HostUIBackend* GetBackend() { return gBackend; }
int32 GetModalDepth() { return gModalDepth.load(); }
void SetBackend(HostUIBackend* backend) {
  gBackend = backend;
  gUIThread = std::this_thread::get_id();
}

bool16 LoadBackend(std::string* error, const std::string& path) {
  if (gBackend) return kTrue;
  std::string library = path;
  if (library.empty()) {
    // Beside this library: the back end is built and installed with it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadBackend), &info) && info.dli_fname) {
      library = info.dli_fname;
      const auto slash = library.rfind('/');
      library = (slash == std::string::npos ? std::string() : library.substr(0, slash + 1)) + "libQuzaraHostUI.so";
    } else {
      library = "libQuzaraHostUI.so";
    }
  }
  // Kept loaded for the rest of the process: its widgets may outlive any
  // scope that could unload it.
  if (!dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
    if (error) *error = dlerror();
    return kFalse;
  }
  if (!gBackend && error) *error = library + " loaded but registered no back end";
  return gBackend ? kTrue : kFalse;
}

void SetFocus(IControlView* view) {
  // A hidden widget cannot take it: the focus stays where it was.
  if (view && !view->IsVisible()) return;
  gFocus = view;
  if (gFocus)
    HostUIInternal::ToBackend(gFocus, [view](HostUIBackend& backend) {
      backend.WidgetChanged(view, WidgetAspect::kFocus);
    });
}

IControlView* GetFocus() { return gFocus; }

void SetFailureHandler(FailureHandler handler) { Handler() = std::move(handler); }

void ReportFailure(const std::string& what, const PMString& dialogTitle) {
  if (Handler()) {
    Handler()(what, dialogTitle);
    return;
  }
  std::fprintf(stderr, "host: dialog \"%s\" failed: %s\n", dialogTitle.GetUTF8String().c_str(), what.c_str());
}

namespace {
std::mutex gSessionLineMutex;
PMString& SessionLine() {
  static PMString line;
  return line;
}
}  // namespace

void SetSessionLine(const PMString& line) {
  {
    std::lock_guard<std::mutex> lock(gSessionLineMutex);
    SessionLine() = line;
  }
  // The window shows it at its next turn, which nothing else may bring soon.
  HostMainLoop::WakeUp();
}

PMString GetSessionLine() {
  std::lock_guard<std::mutex> lock(gSessionLineMutex);
  return SessionLine();
}

namespace {
PMString& StatusMessage() {
  static PMString line;
  return line;
}
uint32 gStatusMessages = 0;
}  // namespace

void ShowStatusMessage(const PMString& line) {
  {
    std::lock_guard<std::mutex> lock(gSessionLineMutex);
    StatusMessage() = ShownText(line);
    ++gStatusMessages;
  }
  HostMainLoop::WakeUp();
}

PMString GetStatusMessage(uint32* count) {
  std::lock_guard<std::mutex> lock(gSessionLineMutex);
  if (count) *count = gStatusMessages;
  return StatusMessage();
}

PMString ShownText(const PMString& text) {
  if (!text.GetTranslatable() || text.HasTranslated()) return text;
  return HostStrings::Translate(text);
}

}  // namespace HostUI

namespace HostUIInternal {
int32 ModalDepth() { return gModalDepth.load(); }
void AddModalDepth(int32 delta) { gModalDepth += delta; }

void Changed(const IPMUnknown* anyInterfaceOfWidget, WidgetAspect aspect) {
  if (!anyInterfaceOfWidget) return;
  InterfacePtr<IControlView> view(anyInterfaceOfWidget, IID_ICONTROLVIEW);
  if (!view) return;
  // A focus change is the host's to keep, back end or not.
  if (aspect == WidgetAspect::kFocus) {
    HostUI::SetFocus(view.get());
    return;
  }
  IControlView* changed = view.get();
  ToBackend(changed, [changed, aspect](HostUIBackend& backend) { backend.WidgetChanged(changed, aspect); });
}

void ToBackend(IControlView* view, std::function<void(HostUIBackend&)> call) {
  if (!gBackend) return;
  if (std::this_thread::get_id() == gUIThread) {
    call(*gBackend);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(gDeferredMutex);
    gDeferred.push_back({view, std::move(call)});
  }
  // One task per call: a task the loop's reset dropped leaves none waiting
  // for the next.
  HostMainLoop::PostTask(RunDeferred);
}

void ForgetDeferred(const IControlView* view) {
  std::lock_guard<std::mutex> lock(gDeferredMutex);
  gDeferred.erase(std::remove_if(gDeferred.begin(), gDeferred.end(),
                                 [view](const DeferredCall& deferred) { return deferred.view == view; }),
                  gDeferred.end());
}

void ForgetFocus(const IControlView* view) {
  if (gFocus == view) gFocus = nullptr;
}
}  // namespace HostUIInternal

namespace HostRuntime {

namespace {
// The back end that keeps the current wait, and the timer that shows its
// indicator; the main thread's alone.
HostUIBackend* gWaitKeeper = nullptr;
HostMainLoop::TimerID gIndicatorTimer = 0;

// Nothing of the back end may unwind into the code that waits.
template <class F>
void Quietly(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host: the UI back end failed while the program waited: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "host: the UI back end failed while the program waited\n");
  }
}
}  // namespace

void WaitBegan() {
  // Only the back end's own thread may touch its windows; headless there is
  // nothing to keep.
  if (!gBackend || std::this_thread::get_id() != gUIThread) return;
  gWaitKeeper = gBackend;
  Quietly([] { gWaitKeeper->WaitBegan(); });
  // A wait-safe timer: it fires inside this wait, on the host's clock.
  gIndicatorTimer = HostMainLoop::StartWaitSafeTimer(HostUI::kWaitIndicatorDelayMs, 0, [] {
    gIndicatorTimer = 0;
    if (gWaitKeeper) Quietly([] { gWaitKeeper->ShowWaitIndicator(kTrue); });
  });
}

void WaitTurned() {
  if (gWaitKeeper) Quietly([] { gWaitKeeper->WaitTurned(); });
}

void WaitEnded() {
  if (!gWaitKeeper) return;
  if (gIndicatorTimer) HostMainLoop::CancelTimer(gIndicatorTimer);
  gIndicatorTimer = 0;
  HostUIBackend* keeper = gWaitKeeper;
  gWaitKeeper = nullptr;
  Quietly([keeper] {
    keeper->ShowWaitIndicator(kFalse);
    keeper->WaitEnded();
  });
}

}  // namespace HostRuntime
