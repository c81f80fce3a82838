#pragma once
// What a job dialog's observer works for: the view the open dialog whose
// panel is `anyInterfaceOfPanel`'s boss was opened over (borrowed), nil when
// the dialog is not open or has no owner. Controllers have the same through
// CGenericJobDialogController.
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "InterfacePtr.h"
#include "WidgetIDs.h"

inline IControlView* QZJobDialogOwner(const IPMUnknown* anyInterfaceOfPanel) {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IControlView> panel(anyInterfaceOfPanel, IID_ICONTROLVIEW);
  if (!mgr || !panel) return nullptr;
  for (IDialog* dialog : mgr->GetOpenDialogs())
    if (dialog->GetDialogPanel() == panel.get()) return dialog->GetOwner();
  return nullptr;
}
