#include "QZVerboseSwitch.h"

#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "UtilsBoss.h"

bool IsVerboseCurlWanted() {
  if (GetVerboseLoggingEnabled()) return true;
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  return utils && utils->IsVerboseLoggingEnabled();
}
