#include "QZUnknownJobs.h"

#include <set>
#include <string>

namespace QZUnknownJobs {

namespace {
// Per thread: a step on the main thread and a transfer on a worker never
// share answers.
thread_local int tDepth = 0;
thread_local std::set<std::string> tUnknown;

std::string Key(const PMString& jobID) {
  std::string id = jobID.GetUTF8String();
  const std::string::size_type at = id.find('@');
  return at == std::string::npos ? id : id.substr(0, at);
}
}  // namespace

Scope::Scope() { ++tDepth; }

Scope::~Scope() {
  if (--tDepth == 0) tUnknown.clear();
}

bool IsUnknown(const PMString& jobID) { return tDepth > 0 && tUnknown.count(Key(jobID)) > 0; }

void Remember(const PMString& jobID) {
  if (tDepth > 0 && !jobID.IsEmpty()) tUnknown.insert(Key(jobID));
}

}  // namespace QZUnknownJobs
