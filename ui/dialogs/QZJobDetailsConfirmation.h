#pragma once
// What happens when the user confirms the job-details dialog, apart from the
// host: the panels are validated in order (the links panel by the links
// warning's rules), the shown panels apply their fields into the dialog's
// data, the front document the job is made from is saved, the job is saved,
// and that document is closed. The job-details dialog's controller answers
// the steps from its dialog and the host; tests answer them from tables.
#include <exception>

#include "IQZUIJobDetailsDlgData.h"
#include "PMTypes.h"
#include "QZUIJobDetailsDialog.h"
#include "WidgetIDs.h"

// Widgets and the links warning's resource and buttons.
constexpr int32 kQZUIJobDlgChooseWorkingFileWidgetID = 0x1B5546;
constexpr RsrcID kQZUIJobDlgLinksWarningRsrcID = 63310;
constexpr int32 kQZUIJobDlgLinksWarningShowLinksWidgetID = 0x1B559E;
constexpr int32 kQZUIJobDlgLinksWarningContinueWidgetID = 0x1B559F;

class QZJobDetailsSteps {
 public:
  virtual ~QZJobDetailsSteps() = default;
  virtual int32 PanelCount() = 0;
  virtual WidgetID PanelWidgetID(int32 index) = 0;
  // A panel that has no controller, or was never initialised, counts as not
  // initialised: it is neither validated nor applied.
  virtual bool16 PanelInitialized(int32 index) = 0;
  virtual WidgetID ValidatePanel(int32 index) = 0;
  virtual void ApplyPanel(int32 index) = 0;
  // The dialog's data (borrowed), nil when it has none.
  virtual IQZUIJobDetailsDlgData* Data() = 0;
  virtual bool16 CanShowLinkWarning() = 0;
  // The links warning; the widget ID of the button that closed it, 0 when
  // none did.
  virtual int32 ShowLinksWarning() = 0;
  // Shows the links panel and initialises its fields.
  virtual void ShowLinksPanel() = 0;
  // The job is being made from the front document, which is not managed.
  virtual bool16 IsJobOfFrontDocument() = 0;
  virtual ErrorCode SaveFrontDocument() = 0;
  virtual void CloseFrontDocument() = 0;
  // Tells the user why the model refused the save.
  virtual void ShowSaveError() = 0;
  // Reports the failure; true when the session was renewed and the
  // confirmation is to run again. `attempt` 0 for the first failure: a
  // failure after a renewal is told, not offered for renewal once more.
  virtual bool16 HandleException(const std::exception& failure, int32 attempt) = 0;
};

namespace QZJobDetailsConfirmation {
// The widget to select while the dialog may not close; 0 when it may (the
// job is saved). A failure is reported and answers the job name's box: the
// dialog is not applied.
WidgetID Validate(QZJobDetailsSteps& steps);
WidgetID ValidatePanels(QZJobDetailsSteps& steps);
WidgetID ValidateLinkPanel(QZJobDetailsSteps& steps);
// Applies the shown panels, saves the front document when the job is made
// from it, saves the job; true when the job was saved.
bool16 ValidateAndSave(QZJobDetailsSteps& steps);
}  // namespace QZJobDetailsConfirmation

