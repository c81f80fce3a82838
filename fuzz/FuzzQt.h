#pragma once
// The host's Qt back end in a fuzz target: the session, the back end loaded
// as qzhost --gui loads it, and the application on Qt's offscreen platform
// (no display needed, nothing shown to anyone), started once and held for
// the life of the process like the session.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSession.h"
#include "HostUI.h"
#include "QtBackend.h"

// The system's font configuration library, which Qt loads, keeps
// allocations for the life of the process by design: only leaks on its own
// stacks are left out, so anything the leak check still reports is ours.
#define QZ_FUZZ_QT_LEAK_SUPPRESSIONS                                 \
  extern "C" const char* __lsan_default_suppressions() {             \
    return "leak:libfontconfig.so\n";                                \
  }

namespace qzfuzz {

inline void StartQtOnce(const char* name) {
  static const bool started = [name] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartSessionOnce(name);
    std::string error;
    if (!HostUI::LoadBackend(&error)) {
      std::fprintf(stderr, "fuzzer: no Qt back end: %s\n", error.c_str());
      std::abort();
    }
    HostUIQt::EnsureApplication();
    return true;
  }();
  (void)started;
}

}  // namespace qzfuzz
