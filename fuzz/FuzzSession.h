#pragma once
// The host session of a fuzz target: started once, held for the life of the
// process (the fuzzer ends by exit() or by a crash), with its documents
// folder (model logs, job folders) in a private temporary folder removed at a
// normal exit, unless the caller names one in QZ_DOCUMENTS_DIR.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "HostSession.h"

namespace qzfuzz {

// A new private folder below the temporary folder, removed at a normal exit.
// Without $TMPDIR, in memory (/dev/shm) where there is such a folder: a
// session's start writes its files through a temporary and a rename, synced
// to disk, which on a disk took more time than the input itself.
inline std::string PrivateFolder(const char* prefix) {
  static std::string* owned = new std::string;  // one per process is all the targets need
  std::error_code ec;
  const char* tmpdir = std::getenv("TMPDIR");
  std::filesystem::path base =
      (!tmpdir || !*tmpdir) && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::perror("fuzzer: mkdtemp");
    std::abort();
  }
  const bool first = owned->empty();
  *owned += pattern + '\n';
  if (first) {
    std::atexit([] {
      size_t begin = 0;
      for (size_t end; (end = owned->find('\n', begin)) != std::string::npos; begin = end + 1) {
        std::error_code ignored;
        std::filesystem::remove_all(owned->substr(begin, end - begin), ignored);
      }
    });
  }
  return pattern;
}

inline void StartSessionOnce(const char* name) {
  static const bool started = [name] {
    const char* given = std::getenv("QZ_DOCUMENTS_DIR");
    if (!given || !*given) setenv("QZ_DOCUMENTS_DIR", PrivateFolder(name).c_str(), 1);
    // Held for the life of the process, from a static the leak check reads
    // (a bare `new` was reported as lost in an unoptimised build, where
    // nothing pointed at it); volatile, so no optimiser drops the store.
    static ScopedHostSession* volatile held = nullptr;
    held = new ScopedHostSession;
    return held != nullptr;
  }();
  (void)started;
}

// Reads a value so the optimiser keeps the call that made it.
inline volatile size_t gSink = 0;
template <class T>
void Use(const T& value) {
  gSink = gSink + static_cast<size_t>(value.size());
}

// Hands each code point of well-formed UTF-8 (no overlong forms, surrogates
// or points past U+10FFFF) to `accept`; false at the first malformed
// sequence or the first point `accept` refuses.
template <class Accept>
bool EachCodePoint(const std::string& text, Accept&& accept) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (!accept(static_cast<uint32_t>(c))) return false;
      ++i;
      continue;
    }
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) return false;
    uint32_t point = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    if (!accept(point)) return false;
    i += length;
  }
  return true;
}

// Whether the bytes are well-formed UTF-8: only such a text must come back
// as it went.
inline bool WellFormedUTF8(const std::string& text) {
  return EachCodePoint(text, [](uint32_t) { return true; });
}

}  // namespace qzfuzz

// Undefined behaviour is a crash like any other, whether the target runs from
// scripts/fuzz or by hand; the suppressions name third-party headers only.
#define QZ_FUZZ_UBSAN_OPTIONS                                                          \
  extern "C" const char* __ubsan_default_options() {                                  \
    return "halt_on_error=1:print_stacktrace=1:suppressions=" QZ_FUZZ_UBSAN_SUPPRESSIONS; \
  }
