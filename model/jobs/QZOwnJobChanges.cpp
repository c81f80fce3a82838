#include "QZOwnJobChanges.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

namespace {

// Replies are read on the main thread and on the processes' idle tasks.
std::mutex gQZOwnJobChangesMutex;
std::map<std::string, int64> gQZOwnJobChangesStamps;

// The job's key: the server and user asking, and the job's true ID; empty
// when the session names neither.
std::string QZOwnJobChangesKey(const CQZJobTO& job) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return std::string();
  const std::string server = utils->GetBaseURL().GetUTF8String();
  const std::string user = utils->GetUserID().GetUTF8String();
  const std::string id = job.GetTrueJobID().GetUTF8String();
  if (server.empty() || user.empty() || id.empty()) return std::string();
  return server + '|' + user + '|' + id;
}

int64 QZOwnJobChangesStamp(const CQZJobTO& job) {
  return std::strtoll(job.GetLastModified().GetUTF8String().c_str(), nullptr, 10);
}

}  // namespace

namespace QZOwnJobChanges {

// The jobs alone, not the subtrees a reply may carry with them: a child
// someone else assigned is news even when it came along.
void Record(const K2Vector<CQZJobTO>& jobs) {
  for (const CQZJobTO& job : jobs) {
    const std::string key = QZOwnJobChangesKey(job);
    const int64 stamp = QZOwnJobChangesStamp(job);
    if (key.empty() || stamp <= 0) continue;
    std::lock_guard<std::mutex> lock(gQZOwnJobChangesMutex);
    int64& held = gQZOwnJobChangesStamps[key];
    if (stamp > held) held = stamp;
  }
}

K2Vector<CQZJobTO> WithoutOwnChanges(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<CQZJobTO> news;
  for (const CQZJobTO& job : jobs) {
    const std::string key = QZOwnJobChangesKey(job);
    bool own = false;
    if (!key.empty()) {
      std::lock_guard<std::mutex> lock(gQZOwnJobChangesMutex);
      const auto found = gQZOwnJobChangesStamps.find(key);
      own = found != gQZOwnJobChangesStamps.end() && QZOwnJobChangesStamp(job) <= found->second;
    }
    if (!own) news.push_back(job);
  }
  return news;
}

}  // namespace QZOwnJobChanges
