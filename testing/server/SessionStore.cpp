/*
 * Keeps sessions in a map by ID, beside a queue of the same IDs in order of creation that picks
 * which to evict. Public methods hold the one mutex throughout, so map and queue change together.
 * The mutex is not recursive: none of them may call another.
 */
#include "SessionStore.h"

#include <algorithm>
#include <random>

namespace qzserver {

std::string SessionStore::RandomId() {
  static const char kHex[] = "0123456789ABCDEF";
  std::random_device random;
  std::string id;
  // Gives 64 hex digits, each word's low byte first: 0x12345678 becomes "78563412".
  for (int i = 0; i < 8; ++i) {
    uint32_t word = random();
    for (int j = 0; j < 4; ++j) {
      id += kHex[(word >> 4) & 0xF];
      id += kHex[word & 0xF];
      word >>= 8;
    }
  }
  return id;
}

std::string SessionStore::Create(const std::string& userName, const std::string& tenantID) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string id;
  do {
    id = RandomId();
  } while (users_.count(id) != 0);
  // Evicts before inserting, so a positive limit is never exceeded; 0 means unlimited. With a
  // limit of 2 and A, B held, C drops A, however recently A was looked up.
  while (maxSessions_ > 0 && users_.size() >= maxSessions_ && !order_.empty()) {
    users_.erase(order_.front());
    order_.pop_front();
  }
  users_.emplace(id, Session{userName, tenantID});
  order_.push_back(id);
  return id;
}

bool SessionStore::Lookup(const std::string& sessionId, std::string* userName, std::string* tenantID) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = users_.find(sessionId);
  if (it == users_.end()) return false;
  // Null outputs are skipped; a failed lookup leaves both untouched.
  if (userName) *userName = it->second.userName;
  if (tenantID) *tenantID = it->second.tenantID;
  return true;
}

bool SessionStore::SetTenant(const std::string& sessionId, const std::string& tenantID) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = users_.find(sessionId);
  if (it == users_.end()) return false;
  it->second.tenantID = tenantID;
  return true;
}

bool SessionStore::Remove(const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (users_.erase(sessionId) == 0) return false;
  // Scans the whole queue; a leftover ID would linger until eviction reached it.
  order_.erase(std::remove(order_.begin(), order_.end(), sessionId), order_.end());
  return true;
}

void SessionStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  users_.clear();
  order_.clear();
}

size_t SessionStore::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return users_.size();
}

}  // namespace qzserver
