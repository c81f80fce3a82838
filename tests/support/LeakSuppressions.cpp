// Linked into every test program. The leak checker of the sanitizer builds
// asks for this list at start: the system's font configuration library, which
// the UI toolkit loads, keeps allocations for the life of the process by
// design. Anything else it reports is ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
