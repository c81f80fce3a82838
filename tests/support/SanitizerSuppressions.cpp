// Linked into every test program; the sanitizers ask for these lists at
// start. Only reports on other libraries' own stacks are left out, so anything
// the sanitizers still report is ours:
// - the system's font configuration library, which the UI toolkit loads, keeps
//   allocations for the life of the process by design; so does the system's
//   message-bus library, which the toolkit opens on a real display;
// - the UI toolkit's libraries (and the event-loop library its X11 platform
//   runs on) are not built with the thread sanitizer, so what their own
//   worker threads share is invisible to it and reads as races;
// - the X connection library the toolkit's X11 platform reads events through
//   fills its buffers on a reader thread the toolkit started; how that memory
//   is handed on inside those libraries is invisible, so its next user (the
//   transfer library opening its wake-up socket pair, for one) reads as
//   racing with that thread;
// - the stand-in server's HTTP library shares a buffer between two of its own
//   worker threads when a client drops an upload halfway through its body.
// Those libraries are not instrumented, so the sanitizer sees them only
// through the C library's calls they make (copies, frees); `called_from_lib`
// stops exactly those from counting as accesses. A `race:` entry would match
// their frames anywhere on either stack, and so hide every race of ours whose
// reader runs under the toolkit's event loop (a callback, a timer, a paint):
// tests/support/ui_thread_race_check.sh holds that such a race is reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so\n"
         "called_from_lib:libQt6Gui.so\n"
         "called_from_lib:libQt6Widgets.so\n"
         "called_from_lib:libQt6XcbQpa.so\n"
         "called_from_lib:libQt6DBus.so\n"
         "called_from_lib:libglib-2.0.so\n"
         "called_from_lib:libxcb.so\n"
         "called_from_lib:libcpp-httplib.so\n";
}
