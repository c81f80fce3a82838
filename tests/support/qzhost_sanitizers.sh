# Sourced by the scripts that run qzhost (or scripts/screens) under a
# sanitizer build; qzhost is no test program and does not carry the test
# programs' suppression lists (tests/support/SanitizerSuppressions.cpp), so
# they are given to it here. Only other libraries' own stacks are left out:
# - the font configuration library Qt loads, glib and the loader keep
#   allocations for the life of the process by design, the TLS library its
#   one-time set-up. glib's and the TLS library's are named by their own
#   allocating functions, which are on the stack of what they allocate and
#   never of what we do: a library's name would match any frame of it, and
#   glib's event loop is on the stack of every callback of ours, so with the
#   whole stack recorded (fast_unwind_on_malloc=0) a leak of ours made in a
#   timer's or a socket's callback was hidden
#   (tests/support/event_loop_leak_check.sh holds that it is reported);
# - the leak checker of this compiler crashes reading the dynamic
#   thread-local storage of Qt's threads with this C library, so TLS is not
#   taken as a root (use_tls=0), which can only report more, never hide a
#   leak; what glib and the loader hold only there is suppressed by name;
# - the UI toolkit's libraries are not built with the thread sanitizer, so
#   what their own pooled threads share (image scaling, for one) reads as
#   races. They are seen only through the C library's calls they make, and
#   `called_from_lib` leaves out just those: a `race:` entry would hide every
#   race of ours whose reader runs under the toolkit's event loop. The X
#   connection library's reader thread is left out the same way.
#   qz_sanitizer_options DIR   writes the lists into DIR and exports them
qz_sanitizer_options() {
  # The leak list has one home, beside this file: the program tests that
  # start qzhost and qzdemo give it to them too.
  cp "$(dirname "${BASH_SOURCE[0]}")/qzhost_lsan.supp" "$1/lsan.supp"
  export LSAN_OPTIONS="suppressions=$1/lsan.supp:use_tls=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  printf 'called_from_lib:%s\n' libQt6Core.so libQt6Gui.so libQt6Widgets.so libQt6XcbQpa.so \
    libQt6DBus.so libglib-2.0.so libxcb.so >"$1/tsan.supp"
  export TSAN_OPTIONS="suppressions=$1/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
}
