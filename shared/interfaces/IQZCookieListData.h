#pragma once
// The session's cookies as libcurl's cookie-list lines, on the session
// workspace (interface 0x1A4F04).
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class IQZCookieListData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F04 };

  // Replaces the stored lines with a copy of the given ones.
  virtual void SetCookieList(const K2Vector<PMString>& lines) = 0;
  virtual K2Vector<PMString> GetCookieList() const = 0;
};
