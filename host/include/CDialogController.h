#pragma once
// Base of plug-in dialog controllers: every step does nothing and accepts,
// and helpers read and write the dialog's widgets by ID.
#include "CPMUnknown.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "PMString.h"

class CDialogController : public CPMUnknown<IDialogController> {
 public:
  explicit CDialogController(IPMUnknown* boss) : CPMUnknown<IDialogController>(boss) {}

  void InitializeDialogFields(IActiveContext*) override {}
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
  void UserCancelled() override {}
  void ResetDialogFields(IActiveContext*) override {}
  void ClosingDialog() override {}

 protected:
  // The dialog's panel (this boss), borrowed.
  IPanelControlData* GetPanelControlData() const;
  // A widget of the dialog, borrowed; nullptr when it has none of that ID.
  IControlView* FindWidget(WidgetID widgetID) const;
  // Texts, check boxes and drop-downs by widget ID; a missing widget reads
  // empty, unselected or -1 and is not written.
  void SetTextControlData(WidgetID widgetID, const PMString& text, bool16 notify = kFalse);
  PMString GetTextControlData(WidgetID widgetID) const;
  void SetTriStateControlData(WidgetID widgetID, bool16 selected, bool16 notify = kFalse);
  bool16 GetTriStateControlData(WidgetID widgetID) const;
  void SelectDropDownListElement(WidgetID widgetID, int32 index, bool16 notify = kFalse);
  int32 GetSelectedDropDownListElement(WidgetID widgetID) const;
};
