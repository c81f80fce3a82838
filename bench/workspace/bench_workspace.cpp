// Times taking the docks that hold jobs panels out of a workspace text
// (QZWorkspaceDocks::ExtractFilterPanelDocks) against one pass of
// std::string::find for "kFilterMenuKey" over the same text. The text holds
// `docks` docks with a jobs panel and as many without, each a few hundred
// palette elements long, so that together they make `megabytes` MB. The
// result must hold every jobs-panel dock, numbered from 1000 (the run fails
// otherwise). Prints the medians of the runs, then
//   docks_vs_scan: R      (ours / one scan)
// Usage: bench_workspace [megabytes, default 5] [docks, default 50] [runs, default 9]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QZWorkspaceDocks.h"

#include "BenchSupport.h"

namespace {

using qzbench::Median;

using Clock = std::chrono::steady_clock;

std::string Palette(int id, const char* menu) {
  return "<palette id=\"" + std::to_string(id) + "\" name=\"Panel " + std::to_string(id) +
         "\" visible=\"true\" bounds=\"10 20 300 400\" menu=\"" + menu + "\"/>\n";
}

std::string WorkspaceText(size_t bytes, int docks) {
  const size_t perDock = bytes / (2 * static_cast<size_t>(docks));
  std::string text = "<?xml version=\"1.0\"?>\n<workspace version=\"3\">\n";
  int id = 1;
  for (int d = 0; d < 2 * docks; ++d) {
    const bool jobsPanel = d % 2 == 0;
    const size_t start = text.size();
    text += "<dock active-palette=\"" + std::to_string(id) + "\" side=\"right\">\n";
    bool placed = !jobsPanel;
    while (text.size() - start < perDock) {
      // The jobs panel sits in the middle of its dock.
      const bool here = !placed && text.size() - start >= perDock / 2;
      placed = placed || here;
      text += Palette(id++, here ? "kFilterMenuKey" : "kPanelMenuKey");
    }
    text += "</dock>\n";
  }
  text += "</workspace>\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 5;
  const int docks = argc > 2 ? std::atoi(argv[2]) : 50;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
  const std::string text = WorkspaceText(megabytes << 20, docks);

  std::vector<double> ours, scan;
  size_t found = 0;
  std::string result;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    result = QZWorkspaceDocks::ExtractFilterPanelDocks(text);
    ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

    start = Clock::now();
    found = 0;
    for (size_t at = text.find("kFilterMenuKey"); at != std::string::npos; at = text.find("kFilterMenuKey", at + 1))
      ++found;
    scan.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }

  // Every jobs-panel dock, in order, numbered from 1000.
  size_t taken = 0;
  for (size_t at = result.find("<dock"); at != std::string::npos; at = result.find("<dock", at + 1)) {
    const std::string expected = "<dock active-palette=\"" + std::to_string(1000 + taken) + "\"";
    if (result.compare(at, expected.size(), expected) != 0) {
      std::fprintf(stderr, "dock %zu is not numbered %zu\n", taken, 1000 + taken);
      return 1;
    }
    ++taken;
  }
  if (taken != static_cast<size_t>(docks) || found != static_cast<size_t>(docks)) {
    std::fprintf(stderr, "took %zu docks, the text has %zu jobs panels, expected %d\n", taken, found, docks);
    return 1;
  }

  const double oursMs = Median(ours);
  const double scanMs = Median(scan);
  std::printf("text: %zu bytes, %d jobs-panel docks of %d\n", text.size(), docks, 2 * docks);
  std::printf("extract docks: %.3f ms (median of %d)\n", oursMs, runs);
  std::printf("one find scan: %.3f ms (median of %d)\n", scanMs, runs);
  std::printf("docks_vs_scan: %.2f\n", scanMs > 0 ? oursMs / scanMs : 0.0);
  return 0;
}
