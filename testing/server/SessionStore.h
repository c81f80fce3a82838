#pragma once
// Live sessions of the stand-in server: random session IDs mapped to users
// and to the tenant each works in. The tenant is the server's to keep, as a
// server keeps it: what a client sends (a cookie) never moves a session.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qzserver {

class SessionStore {
 public:
  explicit SessionStore(size_t maxSessions = 10000) : maxSessions_(maxSessions) {}

  // A new session for the user in the tenant (its ID; "" until one is
  // set); the oldest session goes once the store is full.
  std::string Create(const std::string& userName, const std::string& tenantID = std::string());
  // The session's user (and tenant), or false when the ID names no live session.
  bool Lookup(const std::string& sessionId, std::string* userName, std::string* tenantID = nullptr) const;
  // Moves a live session into the tenant; false when the ID names none.
  bool SetTenant(const std::string& sessionId, const std::string& tenantID);
  bool Remove(const std::string& sessionId);
  void Clear();
  size_t Size() const;

 private:
  static std::string RandomId();

  mutable std::mutex mutex_;
  size_t maxSessions_;
  struct Session {
    std::string userName;
    std::string tenantID;
  };
  std::unordered_map<std::string, Session> users_;
  std::deque<std::string> order_;  // oldest first
};

}  // namespace qzserver
