// Updates of the jobs placed in a layout: the check for newer versions, the
// guards of the front layout's check-out and cancel-check-out, and the list
// of what was updated.
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IJobsPanelController.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// Up to this many names fit the plain message; more take the long list.
constexpr size_t kQZUIUtilsPlacedUpdatesShortListNames = 20;

// kTrue lets the command go on. That is also the answer when there is nothing to check: no front
// job, no document for it, or no managed links. A skipped layout gives kFalse, so the command
// stops without the refusal message.
bool16 GuardFrontLayout(const char* refusalKey) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  const PMString layoutJobID = documents ? documents->GetFrontDocJobID() : PMString();
  if (!QZUIUtils::CanCheckForUpdates(layoutJobID)) return kTrue;
  bool16 skipped = kFalse;
  const bool16 updated = QZUIUtils::CheckForUpdates(layoutJobID, skipped, kFalse);
  // A skipped layout was explained by the model; no second message.
  if (updated || skipped) return updated;
  QZUIUtils::ShowMessageDialog("0x1aa100kQZUIWarningStringKey", refusalKey, kQZUIMessageDialogRsrcID);
  return kFalse;
}
}  // namespace

// kTrue means the links were processed or nothing needed it; kFalse means a missing interface, a
// skipped layout or a failed update. skipped is only ever set here, never cleared, so the caller
// must start it at kFalse.
bool16 QZUIUtils::CheckForUpdates(const PMString& layoutJobID, InterfacePtr<IQZJobsController>& controller,
                                  bool16 showWhenNothingToUpdate, bool16& skipped) {
  if (!controller) return kFalse;
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  if (!model || !utils) return kFalse;
  if (!utils->VerifyDocumentJob(layoutJobID)) {
    skipped = kTrue;
    return kFalse;
  }
  // Taken before the update runs; the timestamps of these layouts are reset whether it succeeds or
  // fails.
  const K2Vector<CQZJobTO> openLayouts = model->GetOpenLayoutJobs();
  K2Vector<CQZJobTO> changed = controller->FetchModfiedJobs(layoutJobID);
  const K2Vector<CQZJobTO> upToDate = model->RemoveUpToDateJobs(changed);
  if (changed.empty() && showWhenNothingToUpdate)
    ShowMessageDialog("0x1aa100kQZUIUpdatedPlacedJobsMessageTitle", "0x1aa100kQZUINoplacedJobsToUpdateMessageKey",
                      kQZUIMessageDialogRsrcID);
  bool16 result = kTrue;
  // Up-to-date jobs alone are enough to process the links, so this can run even after the message
  // that there is nothing to update.
  if (!changed.empty() || !upToDate.empty()) {
    result = CJobsUIUtils::ProcessUpdateLinks(layoutJobID, changed, upToDate, controller, kTrue);
    if (InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils()) {
      const UIDRef document = documents->GetJobDocRef(layoutJobID, kTrue);
      // Done before the result is looked at, so a failed update clears the document's undo stack
      // as well.
      if (document.GetDataBase()) ClearUndoStack(document);
    }
    if (!result) {
      // After a failure the jobs that should have been updated are reset together with the open
      // layouts, and the return below keeps the layouts from being reset twice.
      K2Vector<CQZJobTO> notUpdated(openLayouts);
      AddNotUpdatedJobs(model.get(), notUpdated, changed);
      if (!notUpdated.empty()) utils->ResetCheckForUpdateJobsTimestamp(notUpdated);
      return result;
    }
  }
  if (!openLayouts.empty()) utils->ResetCheckForUpdateJobsTimestamp(openLayouts);
  return result;
}

// The two flags stand in the opposite order to the overload above; both are bool16, so the
// compiler does not catch a swap.
bool16 QZUIUtils::CheckForUpdates(const PMString& layoutJobID, bool16& skipped, bool16 showWhenNothingToUpdate) {
  InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Query<IQZJobsController>();
  if (!controller) return kFalse;
  return CheckForUpdates(layoutJobID, controller, showWhenNothingToUpdate, skipped);
}

// A document without a job gives kFalse. The skipped flag is dropped here, so the caller cannot
// tell a skipped layout from a failed update.
bool16 QZUIUtils::UpdatePlacements(const UIDRef& document) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  const PMString layoutJobID = documents ? documents->GetItemJobID(document) : PMString();
  if (layoutJobID.IsEmpty()) return kFalse;
  bool16 skipped = kFalse;
  return CheckForUpdates(layoutJobID, skipped, kFalse);
}

// Appends the model's own entries for the given jobs and keeps what the list already holds;
// without a model nothing is added.
void QZUIUtils::AddNotUpdatedJobs(IQZJobsModel* model, K2Vector<CQZJobTO>& list, const K2Vector<CQZJobTO>& jobs) {
  if (!model) return;
  for (const CQZJobTO& current : model->GetCurrentJobs(jobs)) list.push_back(current);
}

// A kFalse here makes GuardFrontLayout let the command through unchecked, so it has to mean
// "nothing to check" and not "refused".
bool16 QZUIUtils::CanCheckForUpdates(const PMString& layoutJobID) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (!documents || layoutJobID.IsEmpty()) return kFalse;
  const UIDRef document = documents->GetJobDocRef(layoutJobID, kTrue);
  if (!document.GetDataBase() || document.GetUID() == kInvalidUID) return kFalse;
  return documents->HasManagedLinks(document);
}

bool16 QZUIUtils::CanProcessCheckout() { return GuardFrontLayout("0x1aa100kQZUICannotContinueCheckoutMessageKey"); }

bool16 QZUIUtils::CanProcessCancelCheckout() {
  return GuardFrontLayout("0x1aa100kQZUICannotContinuecancelCheckoutMessageKey");
}

// The first panel found in edit mode settles it. Panels without a controller are passed over, and
// without the utilities the answer is kFalse.
bool16 QZUIUtils::IsAnyJobBeingEdited() {
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  if (!utils) return kFalse;
  for (WidgetID panelID : CJobsPanelUtils::GetPanelIDs()) {
    InterfacePtr<IJobsPanelController> controller(utils->GetPanelByWidgetID(panelID), IID_IJOBSPANELCONTROLLER);
    if (controller && controller->IsJobInEditMode()) return kTrue;
  }
  return kFalse;
}

// The last name gets a line break too: "A" and "B" give "A\nB\n", and an empty list gives an empty
// text.
PMString QZUIUtils::BuildUpdatedPlacedJobsMessage(const K2Vector<PMString>& names) {
  PMString text;
  for (const PMString& name : names) {
    text.Append(name);
    text.Append("\n");
  }
  return text;
}

void QZUIUtils::ShowUpdatedPlacedJobsMessage(const K2Vector<PMString>& names) {
  PMString text = BuildUpdatedPlacedJobsMessage(names);
  text.SetTranslatable(kFalse);
  // With 20 names the plain message is still used; the 21st brings the long list.
  ShowMessageDialog("0x1aa100kQZUIUpdatedPlacedJobsMessageTitle", text,
                    names.size() <= kQZUIUtilsPlacedUpdatesShortListNames ? kQZUIMessageDialogRsrcID : kQZUIUpdatedPlacedJobsLongDialogRsrcID);
}
