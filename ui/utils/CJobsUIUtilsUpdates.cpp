// Placed jobs that changed on the server: the user is asked, the new
// working files downloaded and relinked, the records replaced; and before an
// output, the placed assets whose files changed are offered for download.
#include <algorithm>

#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "QZMID.h"
#include "QZMessageText.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// Up to this many names fit the plain question; more take the long list.
constexpr size_t kShortListNames = 20;
}  // namespace

// Brings placed jobs up to date with the server and reports whether the update went ahead.
// ProcessUpdateLinks splits off the InCopy jobs this user has checked out, sends the rest through
// HandleModifiedJobs for the question and the download, and only when that returns kTrue deals
// with the other jobs and the user's own InCopy jobs. A refusal is recorded on the controller and
// on the panels. DownloadPlacedAssets is a separate path: it finds the changed assets, asks, and
// starts a background download.
bool16 CJobsUIUtils::ProcessUpdateLinks(const PMString& layoutJobID, K2Vector<CQZJobTO> newerJobs,
                                        K2Vector<CQZJobTO> otherJobs, InterfacePtr<IQZJobsController> controller,
                                        int16 ask) {
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  // Runs before the split below, so the check sees the full list of newer jobs.
  if (utils) utils->CheckICMLCheckoutConflict(layoutJobID, newerJobs, otherJobs);
  K2Vector<CQZJobTO> ownICMLJobs;
  const K2Vector<CQZJobTO> rest = RemoveICMLJobs(newerJobs, ownICMLJobs);
  // With nothing left after the split this returns kTrue, so the user's own InCopy jobs are still
  // handled.
  const bool16 wentAhead = HandleModifiedJobs(layoutJobID, rest, controller, ask);
  if (!wentAhead || !utils) return wentAhead;
  if (!otherJobs.empty()) {
    utils->Broadcast(kQZMJobsUpdatedMsg, otherJobs);
    for (CQZJobTO& job : otherJobs) job.UpdatePlacedICMLState();
  }
  if (!ownICMLJobs.empty()) {
    utils->Broadcast(kQZMJobsModifiedMsg, ownICMLJobs);
    // All the user's own jobs are announced above, but only those that CanDownload accepts are
    // fetched.
    const K2Vector<CQZJobTO> downloadable = GetICMLJobsToDownload(ownICMLJobs);
    if (!downloadable.empty() && controller) controller->DownloadAndUpdateLinks(layoutJobID, downloadable);
  }
  return wentAhead;
}

bool16 CJobsUIUtils::HandleModifiedJobs(const PMString& layoutJobID, K2Vector<CQZJobTO> jobs,
                                        InterfacePtr<IQZJobsController> controller, int16 ask) {
  if (jobs.empty()) return kTrue;
  if (!controller) return kFalse;
  const K2Vector<PMString> names = controller->BuildJobNames(jobs);
  if (ask) {
    // A short list goes under the question in one text; a long one's dialog
    // asks its question above the box that scrolls the names alone.
    const bool shortList = names.size() <= kShortListNames;
    PMString message;
    if (shortList) {
      // Translated now because the names are appended to it; the joined text is no string key,
      // hence the kFalse below.
      message = PMString("0x1aa100kQZUICheckForUpdatesPlacedJobsMessageBody");
      message.Translate();
    }
    qzmessage::AppendParagraph(message, QZUIUtils::BuildUpdatedPlacedJobsMessage(names));
    message.SetTranslatable(kFalse);
    const int32 dialog = shortList ? kQZUIQuestionDialogRsrcID : kQZUIUpdatePlacedJobsLongDialogRsrcID;
    if (!QZUIUtils::ShowMessageDialog("0x1aa100kQZUICheckForUpdatesPlacedJobsMessageTitle", message, dialog)) {
      controller->SetCurrentJob(jobs, layoutJobID);
      SetUpdatesCancelledFlag(kTrue);
      return kFalse;
    }
  }
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  // Sent before the connection is tested, so listeners hear of the change even when the download
  // cannot run.
  if (utils) utils->Broadcast(kQZMJobsModifiedMsg, jobs);
  InterfacePtr<IQZServerFacade> server = QZServices::ServerFacade();
  if (!server || !server->IsConnected()) return kFalse;
  if (utils && utils->IsHandlingInCopyCheckout()) {
    // The model's broadcast command downloads and relinks them once the
    // InCopy check-out it is handling is done.
    utils->BroadcastJobs(layoutJobID, jobs);
    // kTrue here means the update is handed over, not finished, so the message about updated jobs
    // is not shown.
    return kTrue;
  }
  controller->DownloadAndUpdateLinks(layoutJobID, jobs);
  // Asked again because the connection can drop during the download; in that case the user is not
  // told that the jobs were updated.
  if (!server->IsConnected()) return kFalse;
  QZUIUtils::ShowUpdatedPlacedJobsMessage(names);
  return kTrue;
}

K2Vector<CQZJobTO> CJobsUIUtils::RemoveICMLJobs(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& ownICMLJobs) {
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  const PMString userID = utils ? utils->GetUserID() : PMString();
  K2Vector<CQZJobTO> rest;
  for (const CQZJobTO& job : jobs) {
    // Without the test for an empty user ID, an InCopy job whose check-out ID is empty would match
    // it and pass as the user's own.
    const bool own = CJobFileManager::IsInCopyFile(job.GetWorkFile()) && !userID.IsEmpty() &&
                     job.GetCheckedOutBy().GetCheckOutByID() == userID;
    (own ? ownICMLJobs : rest).push_back(job);
  }
  return rest;
}

K2Vector<CQZJobTO> CJobsUIUtils::GetICMLJobsToDownload(K2Vector<CQZJobTO> jobs) {
  K2Vector<CQZJobTO> downloadable;
  for (const CQZJobTO& job : jobs)
    if (job.CanDownload(job.GetLocalFile())) downloadable.push_back(job);
  return downloadable;
}

void CJobsUIUtils::SetUpdatesCancelledFlag(int16 flag) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  for (WidgetID panelID : CJobsPanelUtils::GetPanelIDs()) {
    InterfacePtr<IJobsPanelController> controller(panels->GetPanelFromWidgetID(panelID), IID_IJOBSPANELCONTROLLER);
    if (controller) controller->SetUpdatesCancelledFlag(flag);
  }
}

K2Vector<PMString> CJobsUIUtils::GetPlacedAssetsToDownload(const PMString& layoutJobID) {
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  InterfacePtr<IQZJobsModel> model(utils ? utils->GetJobsModel(-1) : nullptr);
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (!model || !documents) return K2Vector<PMString>();
  const UIDRef document = documents->GetJobDocRef(layoutJobID, kTrue);
  K2Vector<PMString> placed;
  // An asset placed several times is asked about once: A, B, A becomes A, B.
  for (const PMString& id : documents->GetPlacedJobIDs(document))
    if (std::find(placed.begin(), placed.end(), id) == placed.end()) placed.push_back(id);
  if (placed.empty()) return K2Vector<PMString>();
  return model->GetPlacedJobsToUpdate(placed);
}

// 0 comes back only when the user declines. No model, nothing changed and a requested download all
// give 1, so 1 does not prove that anything was fetched.
int32 CJobsUIUtils::DownloadPlacedAssets(const PMString& layoutJobID, int32 option) {
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  InterfacePtr<IQZJobsModel> model(utils ? utils->GetJobsModel(CJobsPanelUtils::GetQuzaraPanelID()) : nullptr);
  if (!model) return 1;
  const K2Vector<PMString> changed = GetPlacedAssetsToDownload(layoutJobID);
  if (changed.empty()) return 1;
  // Asked only once something is known to have changed, so no question appears for an empty list.
  if (!GetUserOption(option)) return 0;
  model->DownloadBackground(changed, -1, 1);
  return 1;
}

bool16 CJobsUIUtils::GetUserOption(int32 option) {
  const char* key = "0x1aa100kQZUIDownloadPlacedJobHighResPromptKey";
  // An option that matches neither constant keeps the key set above.
  if (option == kQZDownloadPlacedImageHighRes) key = "0x1aa100kQZUIDownloadPlacedImageHighResPromptKey";
  if (option == kQZDownloadPlacedJob) key = "0x1aa100kQZUIDownloadPlacedJobPromptKey";
  PMString message(key);
  message.Translate();
  message.SetTranslatable(kFalse);
  // The dialog's result is compared with the download button's widget ID; any other result counts
  // as no.
  return QZUIUtils::ShowCustomMessageDialog(kQZUIDownloadPlacedAssetsDialogRsrcID, PMString(), message) ==
                 kQZUIDownloadPlacedAssetsButtonWidgetID
             ? kTrue
             : kFalse;
}
