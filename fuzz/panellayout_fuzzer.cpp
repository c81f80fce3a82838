// Arbitrary bytes as the host's workspace text (the layout of its palettes
// and docks), from which the jobs panels' docks are taken for the user's
// workspace on the server (QZWorkspaceDocks::ExtractFilterPanelDocks, on the
// road of IQZJobGridColumnInfo's workspace save).
//
// The answer is checked against a plain reading of the rule the header
// states, walked from the front: each dock runs from a "<dock" to the first
// "</dock>" after it, the next begins after that; the docks that hold
// "kFilterMenuKey" are taken in order, the quoted values after the first
// "active-palette=\"" and the first "<palette id=\"" of each replaced by its
// number (1000 on). A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSession.h"
#include "QZWorkspaceDocks.h"

namespace {

[[noreturn]] void Fail(const std::string& input, const std::string& expected, const std::string& answer) {
  std::fprintf(stderr, "panellayout_fuzzer: the docks taken differ\ninput:    %s\nexpected: %s\nanswer:   %s\n",
               input.c_str(), expected.c_str(), answer.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Renumbered(const std::string& dock, int number) {
  struct Value {
    size_t start, end;
  } values[2];
  int found = 0;
  for (const char* marker : {"active-palette=\"", "<palette id=\""}) {
    const size_t at = dock.find(marker);
    if (at == std::string::npos) continue;
    const size_t start = at + std::string_view(marker).size();
    const size_t end = dock.find('"', start);
    if (end == std::string::npos) continue;
    values[found++] = {start, end};
  }
  if (found == 2 && values[1].start < values[0].start) std::swap(values[0], values[1]);
  std::string out;
  size_t copied = 0;
  for (int i = 0; i < found; ++i) {
    if (values[i].start < copied) continue;  // the second value lies inside the first: the first is replaced
    out += dock.substr(copied, values[i].start - copied) + std::to_string(number);
    copied = values[i].end;
  }
  return out + dock.substr(copied);
}

std::string Reference(const std::string& text) {
  std::string out;
  int number = QZWorkspaceDocks::kFirstDockNumber;
  for (size_t from = 0;;) {
    const size_t begin = text.find("<dock", from);
    if (begin == std::string::npos) break;
    const size_t close = text.find("</dock>", begin);
    if (close == std::string::npos) break;
    const size_t end = close + 7;
    const std::string dock = text.substr(begin, end - begin);
    if (dock.find("kFilterMenuKey") != std::string::npos) out += Renumbered(dock, number++);
    from = end;
  }
  return out;
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string answer = QZWorkspaceDocks::ExtractFilterPanelDocks(text);
  const std::string expected = Reference(text);
  if (answer != expected) Fail(text, expected, answer);
  return 0;
}
