/*
 * Sets up the share in one chain of option calls, then serves libcurl's lock callbacks from the
 * object's own mutexes until the destructor cleans the share up.
 */
#include "QZShareHandle.h"

#include <stdexcept>
#include <string>

#include "QZCurlHandles.h"

std::shared_ptr<QZShareHandle> QZShareHandle::Create() {
  QZCurl::GlobalInit();
  // The constructor is private, so make_shared cannot reach it. With the object owned from here, a
  // throw below still runs the destructor.
  std::shared_ptr<QZShareHandle> handle(new QZShareHandle);
  handle->fShare = curl_share_init();
  if (!handle->fShare) throw std::runtime_error("curl: cannot create share handle");
  CURLSHcode code = curl_share_setopt(handle->fShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  if (code == CURLSHE_OK) code = curl_share_setopt(handle->fShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  if (code == CURLSHE_OK) code = curl_share_setopt(handle->fShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  if (code == CURLSHE_OK) code = curl_share_setopt(handle->fShare, CURLSHOPT_USERDATA, handle.get());
  if (code == CURLSHE_OK) code = curl_share_setopt(handle->fShare, CURLSHOPT_LOCKFUNC, &QZShareHandle::Lock);
  if (code == CURLSHE_OK) code = curl_share_setopt(handle->fShare, CURLSHOPT_UNLOCKFUNC, &QZShareHandle::Unlock);
  if (code != CURLSHE_OK) throw std::runtime_error("curl: share handle option failed: " + std::to_string(code));
  return handle;
}

QZShareHandle::~QZShareHandle() {
  // Null when curl_share_init failed. The mutexes are members and outlive this body, so cleanup
  // can still call the lock callbacks.
  if (fShare) curl_share_cleanup(fShare);
}

// The access kind is ignored: shared and single access both lock exclusively.
void QZShareHandle::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  if (static_cast<int>(data) < 0 || static_cast<int>(data) >= CURL_LOCK_DATA_LAST) return;
  static_cast<QZShareHandle*>(self)->fLocks[data].lock();
}

void QZShareHandle::Unlock(CURL*, curl_lock_data data, void* self) {
  if (static_cast<int>(data) < 0 || static_cast<int>(data) >= CURL_LOCK_DATA_LAST) return;
  static_cast<QZShareHandle*>(self)->fLocks[data].unlock();
}
