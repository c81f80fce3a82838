#pragma once
// Helpers shared by the test suites: real temporary folders and a host
// session whose documents folder is one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostSession.h"
#include "PMString.h"

class IPMStream;

namespace qztest {

// A build under a sanitizer runs several times slower than a plain one, and
// slower still beside other such runs: bounds chosen for the plain build are
// stretched by this, and the longest repeat-it-many-times cases run fewer
// rounds (the checkers see a fault in the first rounds as well as the last).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// Everything a read stream gives, read a few bytes at a time so that reads
// across the stream's own buffering are exercised.
std::string ReadAll(IPMStream* stream);

// Path of a file under the source tree's testing/fixtures.
std::filesystem::path FixturePath(const std::string& rel);

// Sets an environment variable for the scope and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// A host string's UTF-8 bytes: assertions compare and print them as text.
inline std::string U8(const PMString& text) { return text.GetUTF8String(); }

// The idle tasks alive in the running session (the model's processes among
// them); 0 without a session.
int32 LiveTasks();

// Runs the main loop on the virtual clock, 50 ms a turn, until no idle task
// is left (at most 20,000 turns: 1,000 s of virtual time); then the turns
// that still find work (what the tasks posted to the loop) and the
// low-priority commands they scheduled. True when the tasks ended.
bool PumpIdleTasks();

// A test with its own documents folder and a running host session.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest();
  ~SessionTest() override;
  TempDir documents_;

 private:
  ScopedEnv docsEnv_;
  ScopedHostSession session_;
};

}  // namespace qztest
