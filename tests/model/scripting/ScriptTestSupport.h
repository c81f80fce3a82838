#pragma once
// Runs JavaScript files on the host's engine for the scripting tests, with
// what they print.
#include <filesystem>
#include <string>
#include <vector>

#include "HostScripts.h"
#include "ModelTestSupport.h"

namespace qztest {

struct ScriptRun {
  HostScripts::Result result;
  std::vector<std::string> printed;
  std::string Out() const {
    std::string all;
    for (const auto& l : printed) all += l + "\n";
    return all;
  }
};

// Writes the source to `folder`/script.js and runs it.
inline ScriptRun RunScriptIn(const std::filesystem::path& folder, const std::string& source) {
  const auto path = folder / "script.js";
  WriteFile(path, source);
  ScriptRun run;
  run.result = HostScripts::RunScriptFile(path.string(), [&](const std::string& line) { run.printed.push_back(line); });
  return run;
}

}  // namespace qztest
