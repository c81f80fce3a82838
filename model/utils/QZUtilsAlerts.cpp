// Alerts of the model: the UI plug-in owns the dialogs, so without its facade
// nothing is shown and nothing is affirmed.
#include "IQZUIFacade.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

bool16 QZUtils::ShowAlert(const PMString& title, const PMString& message, int32 dialogID) {
  InterfacePtr<IQZUIFacade> ui(QueryWorkspaceData<IQZUIFacade>(IID_IQZUIFACADE));
  return ui && ui->ShowAlert(title, message, dialogID) != 0 ? kTrue : kFalse;
}
