#pragma once
// The controller of the plug-in's message and question dialogs: the message
// the opener stored, and whether the user confirmed. Dialogs that choose
// something (the select-layout dialogs) build on it.
#include "CDialogController.h"

class QZUIMessageDialogController : public CDialogController {
 public:
  explicit QZUIMessageDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;

 protected:
  // A ticked box of the output-placement warning stops further warnings.
  void ProcessOutputPlacementPromptOption();
};
