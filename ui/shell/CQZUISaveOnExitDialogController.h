#pragma once
// The save-document prompt's controller: it fills the dialog from the job
// list the prompt was opened with. Its observer (same dialog boss) calls the
// list operations through the boss's IDialogController.
#include "CDialogController.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IViewListBoxControlData.h"
#include "K2Vector.h"
#include "PMString.h"

class CQZUISaveOnExitDialogController : public CDialogController {
 public:
  explicit CQZUISaveOnExitDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext* context) override;
  WidgetID ValidateDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;

  // One row per job of the dialog's list, in its order, under the quit
  // variant's message; the list group shown.
  virtual void BuildDocumentList();
  virtual void EnableOrDisableWidget(WidgetID widgetID, int16 enable);
  virtual K2Vector<PMString> GetModifiedJobs();
  // Borrowed; nullptr without the widget.
  virtual IControlView* GetWidgetControlView(WidgetID widgetID);
  virtual bool16 IsSaveOnExit();
  virtual bool16 IsWidgetVisible(WidgetID widgetID);
  virtual void ShowOrHideWidget(WidgetID widgetID, int16 show);

  // The close variant's message: whether the job's file was changed.
  PMString BuildMessageString();
  void AddJobDetailsRow(IViewListBoxControlData* listBox, const PMString& jobID);
  PMString GetDocumentName(const PMString& jobID);
  void AttachNodeWidgetToObserver(IPanelControlData* rowPanel, WidgetID widgetID, PMIID protocol);
};
