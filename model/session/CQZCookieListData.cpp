/*
 * Holds raw cookie lines and parses them on demand. Lookups by name go through GetCookieIndex,
 * which parses line by line up to the first match, and SetCookieValue rewrites just that line in
 * place.
 */
#include "CPMUnknown.h"
#include "CQZCookie.h"
#include "ComponentModel.h"
#include "IQZCookieListData.h"

// The cookie lines the transport last exported, in libcurl's order.
class CQZCookieListData : public CPMUnknown<IQZCookieListData> {
 public:
  explicit CQZCookieListData(IPMUnknown* boss) : CPMUnknown<IQZCookieListData>(boss) {}

  void SetCookieList(const K2Vector<PMString>& lines) override { fCookieList = lines; }
  K2Vector<PMString> GetCookieList() const override { return fCookieList; }

  PMString GetCookieValue(const PMString& name) const override {
    const int32 index = GetCookieIndex(name);
    return index < 0 ? PMString() : CQZCookie(fCookieList[index]).GetValue();
  }

  int32 GetCookieIndex(const PMString& name) const override {
    for (size_t i = 0; i < fCookieList.size(); ++i) {
      if (CQZCookie(fCookieList[i]).GetName() == name) return static_cast<int32>(i);
    }
    return -1;
  }

  // Changes an existing cookie only: an unknown name gives -1 and adds nothing. The other six
  // fields are parsed and composed again, and the order of the list stays.
  int32 SetCookieValue(const PMString& name, const PMString& value) override {
    const int32 index = GetCookieIndex(name);
    if (index < 0) return index;
    CQZCookie cookie(fCookieList[index]);
    cookie.SetValue(value);
    fCookieList[index] = cookie.ComposeLine();
    return index;
  }

 private:
  K2Vector<PMString> fCookieList;
};

CREATE_PMINTERFACE(CQZCookieListData, kQZMCookieListDataImpl)
