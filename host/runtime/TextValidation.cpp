// The host's side of text validation: when validators are asked, and what a
// refusal does.
#include "HostAlerts.h"
#include "HostTextValidation.h"
#include "HostUI.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITextDataValidation.h"
#include "InterfacePtr.h"
#include "WidgetIDs.h"

namespace HostTextValidation {

namespace {

// Asks; a legal entry becomes the one a later refusal puts back.
bool16 Ask(ITextDataValidation* validator, IControlView* widget) {
  // A refused entry returns before the store, so the last legal one survives.
  if (!validator->IsEntryLegal()) return kFalse;
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  if (text) validator->SetLastLegalEntry(text->GetString());
  return kTrue;
}

}  // namespace

// The quiet check: a refusal shows no alert and restores nothing. A widget without a validator
// passes.
bool16 AskAfterEdit(IControlView* widget) {
  InterfacePtr<ITextDataValidation> validator(widget, IID_ITEXTDATAVALIDATION);
  return validator ? Ask(validator.get(), widget) : kTrue;
}

// The full check: a refusal warns, puts back the last legal entry if the validator wants that, and
// returns the focus to the widget.
bool16 Validate(IControlView* widget) {
  InterfacePtr<ITextDataValidation> validator(widget, IID_ITEXTDATAVALIDATION);
  if (!validator || Ask(validator.get(), widget)) return kTrue;
  CAlert::WarningAlert(validator->GetErrorString());
  if (validator->GetRestoreLastValueOnError()) {
    InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
    if (text) text->SetString(validator->GetLastLegalEntry(), kTrue, kTrue);
  }
  HostUI::SetFocus(widget);
  return kFalse;
}

// Takes the present texts of the whole tree as legal without asking the validators, so call it
// once the widgets are filled in.
void RememberEntries(IControlView* root) {
  if (!root) return;
  InterfacePtr<ITextDataValidation> validator(root, IID_ITEXTDATAVALIDATION);
  InterfacePtr<ITextControlData> text(root, IID_ITEXTCONTROLDATA);
  if (validator && text) validator->SetLastLegalEntry(text->GetString());
  InterfacePtr<IPanelControlData> children(root, IID_IPANELCONTROLDATA);
  for (int32 i = 0; children && i < children->Length(); ++i) RememberEntries(children->GetWidget(i));
}

// Goes depth first, parent before children, and stops at the first refusal, so at most one warning
// is shown. A hidden or disabled widget is skipped along with everything inside it.
IControlView* FirstRefused(IControlView* root) {
  if (!root || !root->IsVisible() || !root->IsEnabled()) return nullptr;
  if (!Validate(root)) return root;
  InterfacePtr<IPanelControlData> children(root, IID_IPANELCONTROLDATA);
  for (int32 i = 0; children && i < children->Length(); ++i)
    if (IControlView* refused = FirstRefused(children->GetWidget(i))) return refused;
  return nullptr;
}

}  // namespace HostTextValidation
