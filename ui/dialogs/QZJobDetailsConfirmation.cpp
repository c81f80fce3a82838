/*
 * Runs the confirmation of the job-details dialog as a fixed sequence over the abstract steps.
 * Validate is the entry: it first lets ValidatePanels look for a refusal, then has ValidateAndSave
 * apply and save, and starts over if an exception led to a renewed session. Results travel as
 * widget IDs, where kInvalidWidgetID means go on and another ID names the widget that holds the
 * dialog open. No state is kept here between calls; it lives behind the steps and in the dialog
 * data they lend.
 */
#include "QZJobDetailsConfirmation.h"

#include "QZUIJobDetailsDialog.h"
#include "QZUIUtils.h"

namespace QZJobDetailsConfirmation {

namespace {
constexpr const char* kClassName = "CQZUIJobDetailsDialogController";
}

WidgetID ValidateLinkPanel(QZJobDetailsSteps& steps) {
  QZUIUtils::LogInfo(kClassName, "ValidateLinkPanel", "");
  IQZUIJobDetailsDlgData* data = steps.Data();
  if (!data || data->CanCheckOutJob() || data->IsEditJobFunctionType() || data->GetUnManagedLinks().empty())
    return kInvalidWidgetID;
  // Links that are already set to be added now need no warning.
  if (data->GetAddNowStatus() == IQZUIJobDetailsDlgData::kAddNowStatusAddNow) return kInvalidWidgetID;
  QZUIUtils::LogInfo(kClassName, "ShowLinksWarningAlert", "");
  if (!steps.CanShowLinkWarning()) return kInvalidWidgetID;
  const int32 answer = steps.ShowLinksWarning();
  // Only the continue button lets the confirmation pass. Showing the links, or closing the warning
  // with no button (0), refuses with the links panel.
  if (answer == kQZUIJobDlgLinksWarningContinueWidgetID) return kInvalidWidgetID;
  if (answer == kQZUIJobDlgLinksWarningShowLinksWidgetID) steps.ShowLinksPanel();
  return kQZUIJobDlgLinksPanelWidgetID;
}

WidgetID ValidatePanels(QZJobDetailsSteps& steps) {
  QZUIUtils::LogInfo(kClassName, "ValidateDialogPanels", "");
  const int32 count = steps.PanelCount();
  for (int32 i = 0; i < count; ++i) {
    WidgetID refused = kInvalidWidgetID;
    // The links panel is judged even when it was never initialised, because its rule reads the
    // dialog's data and not the panel's fields.
    if (steps.PanelWidgetID(i) == kQZUIJobDlgLinksPanelWidgetID)
      refused = ValidateLinkPanel(steps);
    else if (steps.PanelInitialized(i))
      refused = steps.ValidatePanel(i);
    if (refused != kInvalidWidgetID) return refused;
  }
  return kInvalidWidgetID;
}

bool16 ValidateAndSave(QZJobDetailsSteps& steps) {
  QZUIUtils::LogInfo(kClassName, "ValidateAndSaveJob", "");
  const int32 count = steps.PanelCount();
  // Applying comes before the save because Save works on the data these panels fill.
  for (int32 i = 0; i < count; ++i)
    if (steps.PanelInitialized(i)) steps.ApplyPanel(i);
  IQZUIJobDetailsDlgData* data = steps.Data();
  if (!data) return kFalse;
  QZUIUtils::LogInfo(kClassName, "SaveActiveDocument", "");
  // A front document that fails to save stops everything before the job is saved, and it is closed
  // only after the job's save succeeded, so a refusal leaves it open.
  if (steps.IsJobOfFrontDocument() && steps.SaveFrontDocument() != kSuccess) return kFalse;
  if (!data->Save()) return kFalse;
  QZUIUtils::LogInfo(kClassName, "ProcessCloseActiveDocument", "");
  if (steps.IsJobOfFrontDocument()) steps.CloseFrontDocument();
  return kTrue;
}

WidgetID Validate(QZJobDetailsSteps& steps) {
  QZUIUtils::LogInfo(kClassName, "ValidateDialogFields", "");
  // Runs again only after the session was renewed, and once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      // A second attempt starts here again, so the panels are validated and applied anew and the
      // links warning may reappear.
      const WidgetID refused = ValidatePanels(steps);
      if (refused != kInvalidWidgetID) return refused;
      if (!ValidateAndSave(steps)) {
        steps.ShowSaveError();
        return kQZUIJobDlgChooseWorkingFileWidgetID;
      }
      return kInvalidWidgetID;
    } catch (const std::exception& failure) {
      // A failed confirmation is no applied dialog: the dialog stays open
      // until the close the exception handler asked for reaches it.
      if (!steps.HandleException(failure, attempt)) return kQZUIJobDlgJobNameWidgetID;
    }
  }
  // Reached only when the handler asked for another run after the second failure too.
  return kQZUIJobDlgJobNameWidgetID;
}

}  // namespace QZJobDetailsConfirmation
