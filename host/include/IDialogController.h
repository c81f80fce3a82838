#pragma once
// A dialog's controller, on the dialog's panel boss (IID_IDIALOGCONTROLLER).
// The host calls it through the dialog's life:
//   InitializeDialogFields  when the dialog opens;
//   ValidateDialogFields    when OK is pressed; a widget ID refuses (the
//                           dialog stays open with that widget selected),
//                           kInvalidWidgetID accepts;
//   ApplyDialogFields       after an accepted OK, before the dialog closes;
//   UserCancelled           when Cancel is pressed, before it closes;
//   ResetDialogFields       when Reset is pressed;
//   ClosingDialog           last, however the dialog closes.
// An exception from InitializeDialogFields or ApplyDialogFields closes the
// dialog and goes to the host's failure handler (HostUI::ReportFailure).
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class IActiveContext;

class IDialogController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDIALOGCONTROLLER.Get() };
  virtual void InitializeDialogFields(IActiveContext* context) = 0;
  virtual WidgetID ValidateDialogFields(IActiveContext* context) = 0;
  virtual void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) = 0;
  virtual void UserCancelled() = 0;
  virtual void ResetDialogFields(IActiveContext* context) = 0;
  virtual void ClosingDialog() = 0;
};
