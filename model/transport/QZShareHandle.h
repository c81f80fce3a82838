#pragma once
// The libcurl share handle through which every request handle of the model
// and the transfer thread's downloads share cookies, DNS entries and TLS
// sessions. libcurl calls its lock callbacks from every thread that uses it;
// they serialise the accesses with one mutex per kind of shared data.
//
// Held by shared pointer: a handle replaced by ResetShare is released only
// when the last worker or request that still uses it lets go.
#include <curl/curl.h>

#include <memory>
#include <mutex>

class QZShareHandle {
 public:
  // A new share handle with its lock callbacks; throws std::runtime_error
  // when libcurl cannot make one.
  static std::shared_ptr<QZShareHandle> Create();
  ~QZShareHandle();
  QZShareHandle(const QZShareHandle&) = delete;
  QZShareHandle& operator=(const QZShareHandle&) = delete;

  CURLSH* Get() const { return fShare; }

 private:
  QZShareHandle() = default;
  static void Lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
  static void Unlock(CURL* handle, curl_lock_data data, void* self);

  CURLSH* fShare = nullptr;
  std::mutex fLocks[CURL_LOCK_DATA_LAST];
};
