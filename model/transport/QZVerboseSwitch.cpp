/*
 * Reads the session's preference only when the process-wide switch is off; without utils the
 * answer is no.
 */
#include "QZVerboseSwitch.h"

#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZServices.h"

bool IsVerboseCurlWanted() {
  if (GetVerboseLoggingEnabled()) return true;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->IsVerboseLoggingEnabled();
}
