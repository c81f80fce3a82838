/*
 * Checks, before stories are checked out, whether a layout they are placed in stands in the way,
 * and brings local check-out records into line with the server's. The two guards look up the
 * layout through the document utilities, tell or ask the user, and return a code the caller acts
 * on. The refresh functions write to the workspace's jobs model, and some also broadcast the
 * change or update the panels' own models. No state is held here between calls: services are
 * queried anew, and a missing one ends the work early or skips its step.
 */
#include "QZStoryCheckouts.h"
#include "QZMessageText.h"

#include <memory>

#include "CQZJobTO.h"
#include "IControlView.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"

namespace QZStoryCheckouts {

namespace {

const char kClassName[] = "7QZUtils";
constexpr int16 kGoOn = 0;
constexpr int16 kStop = 2;
constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
constexpr int32 kSaveLayoutVersionDialog = kQZUISaveLayoutVersionDialogRsrcID;
constexpr int32 kUpdatePlacementsDialog = kQZUIUpdatePlacementsDialogRsrcID;

using QZServices::DocumentUtils;

PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// A UIDRef without a database stands for no document, so lookups that found nothing are recognised
// here before the reference is used.
bool IsOpen(const UIDRef& doc) { return doc.GetDataBase() != nullptr; }

// A missing facade and a failed update both give kFalse, so the caller stops the check-out in
// either case.
bool16 UpdatePlacements(const UIDRef& doc) {
  ModelLogInfo(kClassName, "UpdatePlacements", PMString());
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  return ui && ui->UpdatePlacements(doc) ? kTrue : kFalse;
}

// The text editor cannot save a layout version: the user is told to bring
// the placements up to date, or asked whether to do so now.
int16 PromptUpdatePlacements(IQZUtils& utils, const UIDRef& doc, int16 promptOnly) {
  // With promptOnly set, the user is only informed and the check-out stops. Otherwise it goes on
  // only if the user agrees and the update then succeeds.
  if (promptOnly) {
    utils.ShowAlert("0x1aa100kQZUIUpdatePlacementPromptTitleKey", "0x1a4f00kQZMUpdatePlacementPromptMsgKey",
                    kMessageDialog);
    return kStop;
  }
  if (!utils.ShowAlert(PMString(), PMString(), kUpdatePlacementsDialog)) return kStop;
  return UpdatePlacements(doc) ? kGoOn : kStop;
}

// The user edits a story of a layout that someone else holds: the stories
// checked out through the layout are checked in and the layout is withdrawn.
void WithdrawLayoutNotCheckedOut(IQZUtils& utils, IQZMDocumentUtils& documents, const PMString& layoutJobID,
                                 const UIDRef& doc) {
  // The text is translated first because the placeholder stands in the translated message, not in
  // its key.
  PMString message = utils.ReplaceFirst(Translated("0x1a4f00kQZMJobNotCheckedOutAlertMsgKey"), "%jobname%",
                                        utils.GetJobName(layoutJobID));
  // The placed stories are collected while the layout is still there to be read; the same list
  // serves the message and the check-in below.
  const K2Vector<PMString> placed = documents.GetPlacedICMLJobsForCheckIn(doc);
  if (!placed.empty()) {
    qzmessage::AppendParagraph(message, Translated("0x1a4f00kQZMPlacedICMLJobsCheckinMessageKey") +
                                            utils.BuildStringFromList(utils.GetJobNames(placed), ","));
  }
  utils.ShowAlert(PMString(), message, kMessageDialog);
  // The check-in comes before the withdrawal, since the stories were checked out through this
  // layout.
  utils.CheckInForeground(placed);
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (jobsModel) jobsModel->WithdrawDocument(doc.GetDataBase(), doc.GetUID(), layoutJobID, 0, 0, 1, 0, 1);
}

}  // namespace

// Stops the check-out when one of the jobs is placed in the front document through a link the
// server does not know yet. Without a front document, a job ID on it or such links there is
// nothing to guard, and the answer is kGoOn.
int16 HandleInCopyCheckout(IQZUtils& utils, const K2Vector<PMString>& jobIDs, int16 promptOnly) {
  InterfacePtr<IQZJobsModel> jobsModel(utils.GetJobsModel(-1));
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  if (!jobsModel || !documents) return kGoOn;
  const UIDRef front = documents->GetFrontDocRef();
  const PMString frontJobID = IsOpen(front) ? documents->GetItemJobID(front) : PMString();
  if (frontJobID.IsEmpty()) return kGoOn;
  const std::map<std::string, UIDRef> storyLinks = documents->GetUnregisteredTextJobLinks(front);
  if (storyLinks.empty()) return kGoOn;
  bool placedHere = false;
  for (const PMString& jobID : jobIDs) {
    const auto found = storyLinks.find(jobID.GetUTF8String());
    // One match is enough, as the remedy concerns the whole layout: with jobs A, B and C and a new
    // link for B, the loop ends at B.
    if (found != storyLinks.end() && IsOpen(found->second) && found->second.GetUID() != kInvalidUID) {
      placedHere = true;
      break;
    }
  }
  if (!placedHere) return kGoOn;
  if (utils.IsInCopy()) return PromptUpdatePlacements(utils, front, promptOnly);
  // The server learns of the new story links only from a version of the layout.
  if (utils.ShowAlert(PMString(), PMString(), kSaveLayoutVersionDialog)) {
    K2Vector<PMString> layout;
    layout.push_back(frontJobID);
    jobsModel->SaveVersion(layout, -1, kTrue);
  }
  // The check-out stops whether or not the user agreed to save, so it has to be started again
  // after the version exists.
  return kStop;
}

// Withdraws the open layouts that the stories are linked to when their check-out state is not 0.
// One such layout is enough to make the answer kStop, but the loop still deals with the others.
int16 VerifyInCopyCheckout(IQZUtils& utils, const K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  if (utils.IsInCopy()) return kGoOn;
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  if (!documents) return kGoOn;
  K2Vector<PMString> handled;
  int16 answer = kGoOn;
  for (const PMString& jobID : jobIDs) {
    if (!utils.IsICMLJob(jobID)) continue;
    const PMString layoutJobID = utils.GetLinkedJobForCheckoutContext(jobID, controller);
    // Stories can share a layout: if A and B both lead to L, A's turn withdraws it and B's turn
    // finds L in the handled list, so the user is not alerted twice.
    if (layoutJobID.IsEmpty() || utils.IsStringInList(handled, layoutJobID)) continue;
    const UIDRef layout = documents->GetJobDocRef(layoutJobID, kTrue);
    if (!IsOpen(layout)) continue;
    if (utils.GetJobCheckedoutState(layoutJobID, kFalse, nullptr, kInvalidUID) == 0) continue;
    WithdrawLayoutNotCheckedOut(utils, *documents, layoutJobID, layout);
    answer = kStop;
    handled.push_back(layoutJobID);
  }
  return answer;
}

// Finds the layout job a story belongs to. A recorded check-out context decides which linked
// document is meant; without one, the linked job of an open document is taken. Empty when the
// model or the job is not found.
PMString GetLinkedJobForCheckoutContext(const PMString& jobID, IPMUnknown* jobsBoss) {
  InterfacePtr<IQZJobsModel> jobsModel(jobsBoss, IID_IQZJOBSMODEL);
  if (!jobsModel) return PMString();
  // The unique_ptr owns the returned record and frees it on each way out.
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(jobsModel->FindJob(jobID)));
  if (!job) return PMString();
  const PMString context = job->GetCheckoutContext();
  if (context.IsEmpty()) return job->GetJobsLinkedToThis().GetOpenDocJobID(PMString());
  return job->GetJobsLinkedToThis().GetContextDocID(context, kFalse);
}

void UpdatePlacedICMLJobs(IQZUtils& utils) {
  InterfacePtr<IDocumentList> documentList = QueryDocumentList();
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  if (!documentList || !documents) return;
  K2Vector<PMString> jobIDs;
  for (int32 i = 0; i < documentList->GetDocCount(); ++i) {
    const UIDRef doc = documentList->GetNthDoc(i);
    const PMString docJobID = documents->GetItemJobID(doc);
    if (docJobID.IsEmpty()) continue;
    jobIDs.push_back(docJobID);
    // Placed jobs are gathered with their document, so one server request covers them all.
    for (const PMString& placed : documents->GetPlacedQZJobs(doc)) jobIDs.push_back(placed);
  }
  if (jobIDs.empty()) return;
  const K2Vector<CQZJobTO> local = utils.BuildJobTOArray(jobIDs);
  const K2Vector<CQZJobTO> server = utils.GetJobDetails(jobIDs);
  K2Vector<CQZJobTO> changed;
  // Pairs records by job ID and keeps the server's copy where the states differ. If J differs and
  // K agrees, only J is passed on; a job without a local record is skipped.
  for (const CQZJobTO& fresh : server) {
    for (const CQZJobTO& held : local) {
      if (held.GetJobID() != fresh.GetJobID()) continue;
      if (held.GetJobCheckedoutState(kFalse, kInvalidUIDRef) != fresh.GetJobCheckedoutState(kFalse, kInvalidUIDRef))
        changed.push_back(fresh);
      break;
    }
  }
  ModelLogInfo(kClassName, "ResetJobsTimestamp", PMString());
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (jobsModel) jobsModel->ResetJobsTimestamp(changed);
  utils.Broadcast(-1, changed);
}

void CheckICMLCheckoutConflict(IQZUtils& utils, const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                               const K2Vector<CQZJobTO>& otherJobs) {
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  if (!documents) return;
  const UIDRef layout = documents->GetJobDocRef(layoutJobID, kTrue);
  if (!IsOpen(layout)) return;
  int32 rescued = 0;
  // Both lists are gone through before the user is told, so three rescued files still give one
  // alert. The copy is made on a temporary, which leaves the caller's records untouched.
  for (const K2Vector<CQZJobTO>* list : {&jobs, &otherJobs})
    for (const CQZJobTO& job : *list)
      if (CQZJobTO(job).CopyToSavedJobsFolder(layout)) ++rescued;
  if (rescued == 0) return;
  utils.ShowAlert("0x1a4f00kQZMICMLCheckoutConflictMsgTitle", "0x1a4f00kQZMICMLCheckoutConflictMsgKey", kMessageDialog);
  utils.Broadcast(IQZJobsController::kJobsUpdatedMsg, PMString());
}

// A panel the facade still lists after it closed, or one without a jobs model
// of its own, is passed over: the panels after it are still told.
void ResetCheckOutBy(IQZUtils& utils, const PMString& jobID, const CQZCheckOutBy& checkOutBy) {
  // The workspace's model is updated first and does not depend on the facade; without a facade
  // only the panels miss the change.
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (jobsModel) jobsModel->SetJobCheckedOutBy(jobID, checkOutBy);
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel(utils.GetPanelByWidgetID(widgetID), IID_IQZJOBSMODEL);
    if (panelModel) panelModel->SetJobCheckedOutBy(jobID, checkOutBy);
  }
}

}  // namespace QZStoryCheckouts
