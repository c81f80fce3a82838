#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZCookieListData.h"

// The cookie lines the transport last exported, in libcurl's order.
class CQZCookieListData : public CPMUnknown<IQZCookieListData> {
 public:
  explicit CQZCookieListData(IPMUnknown* boss) : CPMUnknown<IQZCookieListData>(boss) {}

  void SetCookieList(const K2Vector<PMString>& lines) override { fCookieList = lines; }
  K2Vector<PMString> GetCookieList() const override { return fCookieList; }

 private:
  K2Vector<PMString> fCookieList;
};

CREATE_PMINTERFACE(CQZCookieListData, kQZMCookieListDataImpl)
