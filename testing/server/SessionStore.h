#pragma once
// Live sessions of the stand-in server: random session IDs mapped to users.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qzserver {

class SessionStore {
 public:
  explicit SessionStore(size_t maxSessions = 10000) : maxSessions_(maxSessions) {}

  // A new session for the user; the oldest session goes once the store is full.
  std::string Create(const std::string& userName);
  // The session's user, or false when the ID names no live session.
  bool Lookup(const std::string& sessionId, std::string* userName) const;
  bool Remove(const std::string& sessionId);
  void Clear();
  size_t Size() const;

 private:
  static std::string RandomId();

  mutable std::mutex mutex_;
  size_t maxSessions_;
  std::unordered_map<std::string, std::string> users_;
  std::deque<std::string> order_;  // oldest first
};

}  // namespace qzserver
