#pragma once
// One line of libcurl's cookie list (seven TAB-separated items), split into
// its fields and composed again.
#include "PMString.h"
#include "PMTypes.h"

class CQZCookie {
 public:
  CQZCookie() = default;
  explicit CQZCookie(const PMString& line);

  // domain, TRUE/FALSE, path, TRUE/FALSE, expiry, name, quoted value.
  PMString ComposeLine() const;

  PMString GetName() const { return fName; }
  PMString GetValue() const { return fValue; }
  void SetValue(const PMString& value) { fValue = value; }
  PMString GetDomain() const { return fDomain; }
  PMString GetPath() const { return fPath; }
  bool IncludesSubdomains() const { return fIncludeSubdomains; }
  bool IsSecure() const { return fSecure; }
  // Seconds since 1970, 0 for a session cookie. 64 bits: expiries after 2038
  // are ordinary.
  int64 GetExpiry() const { return fExpiry; }

 private:
  PMString fDomain;
  bool fIncludeSubdomains = false;
  PMString fPath;
  bool fSecure = false;
  int64 fExpiry = 0;
  PMString fName;
  PMString fValue;
};
