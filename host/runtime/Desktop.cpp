// The desktop's openers, recorded: there is no desktop to hand files and
// addresses to.
#include <mutex>

#include "FileUtils.h"
#include "HostDesktop.h"
#include "HostScripts.h"
#include "HostWordsFlow.h"
#include "IInCopyWorkflowUtils.h"
#include "LoopHooks.h"

namespace {

// Stands in for the desktop by noting each request in a list and answering with a result, without
// launching anything. The openers append to one process-wide record under its mutex, and the
// getters return copies made under the same mutex, so a caller can walk a list while other threads
// add to it. FileUtils' open and show calls go through these same openers, and ResetRecorders
// empties this record together with the other recorders.
struct Recorded {
  std::mutex mutex;
  std::vector<std::string> files;
  std::vector<std::string> urls;
  std::vector<std::string> revealed;
  std::vector<std::string> drops;
  ErrorCode result = kSuccess;
};
Recorded& Desktop() {
  // Created on first use and never deleted, so the reference stays valid even for code that runs
  // during static destruction.
  static Recorded* recorded = new Recorded;
  return *recorded;
}

}  // namespace

namespace HostDesktop {

ErrorCode OpenWithDefaultApplication(const IDFile& file) {
  // Checked before the lock is taken, so file system access does not hold up other users of the
  // record.
  const bool exists = FileUtils::DoesFileExist(file) != kFalse;
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.files.push_back(file.GetPath());
  // The request is recorded either way, but a missing file gives kFailure whatever result was set.
  return exists ? d.result : kFailure;
}

void OpenURL(const PMString& url) {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.urls.push_back(url.GetUTF8String());
}

ErrorCode RevealFile(const IDFile& file) {
  // An empty path counts as found, so only a named file that does not exist fails.
  const bool found = file.IsEmpty() || FileUtils::DoesFileExist(file) != kFalse;
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.revealed.push_back(file.GetPath());
  return found ? kSuccess : kFailure;
}

void ReceiveDrop(const std::string& bytes) {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.drops.push_back(bytes);
}

std::vector<std::string> DroppedOnDesktop() {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.drops;
}

std::vector<std::string> OpenedFiles() {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.files;
}

std::vector<std::string> OpenedURLs() {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.urls;
}

std::vector<std::string> RevealedFiles() {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.revealed;
}

void SetDefaultApplicationResult(ErrorCode result) {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.result = result;
}

void Reset() {
  Recorded& d = Desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.files.clear();
  d.urls.clear();
  d.revealed.clear();
  d.drops.clear();
  // A failure set for one run must not carry over into the next.
  d.result = kSuccess;
}

}  // namespace HostDesktop

bool16 FileUtils::OpenFileInEditor(const IDFile& file, const PMString& application) {
  // No other application is known here: every opening goes to the default one.
  (void)application;
  return HostDesktop::OpenWithDefaultApplication(file) == kSuccess ? kTrue : kFalse;
}

ErrorCode FileUtils::ShowFile(const IDFile& file) { return HostDesktop::RevealFile(file); }

namespace HostRuntime {
void ResetRecorders() {
  HostDesktop::Reset();
  HostStoryWorkflow::Reset();
  HostScripts::Reset();
  HostWordsFlow::Reset();
  ResetStartup();
  ResetShell();
}
}  // namespace HostRuntime
