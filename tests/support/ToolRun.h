#pragma once
// Running the command line tools a user would open our files with (unzip,
// gzip, xmllint, curl), so tests check files as they leave the system.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qztest {

struct ToolRun {
  int status = -1;  // the exit status, -1 when the shell did not end normally
  std::string output;
};

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command line with a UTF-8 locale and the usual umask, as a
// user's terminal has them; its standard output and error together.
inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  const std::string line = "umask 022; LC_ALL=C.UTF-8 " + command + " 2>&1";
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline bool HasProgram(const char* name) { return RunTool(std::string("command -v ") + name).status == 0; }

}  // namespace qztest
