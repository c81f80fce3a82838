#include "TestSupport.h"

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "IPMStream.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MainLoop.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace qztest {

namespace {
std::filesystem::path TempRoot() {
  const char* env = std::getenv("QZ_TEST_TMP");
  std::filesystem::path root = env && *env ? env : std::filesystem::temp_directory_path() / "qz-tests";
  std::filesystem::create_directories(root);
  return root;
}
}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  for (;;) {
    auto candidate = TempRoot() / ("t" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                                   std::to_string(rd() % 100000));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
  // In one read of the file's size where it has one (a string stream grew in
  // steps and went through the bytes one at a time: a test reading a large
  // file hundreds of times spent seconds there), then whatever follows, so a
  // file without a size (a pipe, /proc) or grown meanwhile is read whole. A
  // file replaced meanwhile by a rename is read as it was when opened.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::string bytes;
  std::error_code ec;
  const auto size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (!ec && size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  char more[4096];
  while (in.read(more, sizeof more) || in.gcount() > 0) bytes.append(more, static_cast<size_t>(in.gcount()));
  return bytes;
}

std::string ReadAll(IPMStream* stream) {
  std::string bytes;
  unsigned char buffer[3];  // smaller than most files: read in several turns
  for (size_t n; (n = stream->XferByte(buffer, sizeof buffer)) > 0;) bytes.append(reinterpret_cast<char*>(buffer), n);
  return bytes;
}

std::filesystem::path FixturePath(const std::string& rel) {
  return std::filesystem::path(QZ_SOURCE_DIR) / "testing" / "fixtures" / rel;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}

SessionTest::SessionTest() : docsEnv_("QZ_DOCUMENTS_DIR", documents_.str()) {}
SessionTest::~SessionTest() = default;

int32 LiveTasks() {
  InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
  return tasks ? tasks->GetNumTasks() : 0;
}

bool PumpIdleTasks() {
  for (int turn = 0; turn < 20000 && LiveTasks() > 0; ++turn) {
    HostClock::Advance(50);
    HostMainLoop::RunOnce(0);
  }
  for (int turn = 0; turn < 100 && HostMainLoop::RunOnce(0) > 0; ++turn) {
  }
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  return LiveTasks() == 0;
}

}  // namespace qztest
