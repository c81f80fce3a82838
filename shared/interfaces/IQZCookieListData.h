#pragma once
// The session's cookies as libcurl's cookie-list lines, on the session
// workspace (interface 0x1A4F04).
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class IQZCookieListData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZCOOKIELISTDATA.Get() };

  // Replaces the stored lines with a copy of the given ones.
  virtual void SetCookieList(const K2Vector<PMString>& lines) = 0;
  virtual K2Vector<PMString> GetCookieList() const = 0;
  // The value of the first cookie of that name (exact case), "" when none.
  virtual PMString GetCookieValue(const PMString& name) const = 0;
  // Position of the first line of that cookie name, -1 when none.
  virtual int32 GetCookieIndex(const PMString& name) const = 0;
  // Rewrites that line with the new value (quoted); its position, or -1
  // and no change when there is no such cookie.
  virtual int32 SetCookieValue(const PMString& name, const PMString& value) = 0;
};
