#pragma once
// A stand-in for the download process boss, for the jobs model's tests of
// what it hands the process: the jobs, the mode and the panel, recorded by
// each process made while a capture lives. Nothing is downloaded.
#include <optional>
#include <string>
#include <vector>

#include "ComponentModel.h"

namespace qztest {

struct CapturedProcess {
  std::vector<std::string> jobIDs;
  int32 mode = -99;
  int32 panelID = -99;  // -99: never set
};

class DownloadProcessCapture {
 public:
  DownloadProcessCapture();
  ~DownloadProcessCapture();
  // Every process made since the capture began (or Clear), in order.
  const std::vector<CapturedProcess>& Processes() const;
  void Clear();

 private:
  std::optional<ComponentRegistry::ScopedBossOverride> override_;
};

}  // namespace qztest
