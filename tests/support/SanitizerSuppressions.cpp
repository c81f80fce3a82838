// Linked into every test program; the sanitizers ask for these lists at
// start. Only reports on other libraries' own stacks are left out, so anything
// the sanitizers still report is ours:
// - the system's font configuration library, which the UI toolkit loads, keeps
//   allocations for the life of the process by design; so does the system's
//   message-bus library, which the toolkit opens on a real display;
// - the UI toolkit's libraries (and the event-loop library its X11 platform
//   runs on) are not built with the thread sanitizer, so what their own
//   worker threads share is invisible to it and reads as races;
// - the stand-in server's HTTP library shares a buffer between two of its own
//   worker threads when a client drops an upload halfway through its body.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
  return "race:libQt6Core.so\n"
         "race:libQt6Gui.so\n"
         "race:libQt6Widgets.so\n"
         "race:libQt6XcbQpa.so\n"
         "race:libQt6DBus.so\n"
         "race:libglib-2.0.so\n"
         "race:libcpp-httplib.so\n";
}
