/*
 * Follows a placed job's link out of a managed layout, on the document side and in the job
 * records. ProcessRemoveJobLink only reads labels and changes no job record itself.
 * RemoveLayoutLink edits the layout's record first and saves it afterwards, so it holds on to the
 * old link list until the server has answered. DetachPlacedJob changes the placed job's own record
 * and broadcasts it without saving.
 */
#include "QZJobLinkRemoval.h"

#include <typeinfo>

#include "CQZMXmlUtils.h"
#include "HostIDs.h"
#include "IQZJobsModel.h"
#include "IDataBase.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

namespace qzjobs {

namespace {
// The labels of a placement live on its link: the item is the link, or
// the first of the links found inside it.
UIDRef LabelledLink(IQZMDocumentUtils& documents, IDataBase* db, UID item) {
  const ClassID itemClass = db->GetClass(item);
  if (itemClass == kPlacedFileLinkBoss || itemClass == kPlacedStoryLinkBoss) return UIDRef(db, item);
  const UIDList contents = documents.GetContentItems(UIDRef(db, item));
  // An item without links yields kInvalidUIDRef, whose null database makes the caller stop before
  // it reads any label.
  return contents.Length() > 0 ? contents.GetRef(0) : kInvalidUIDRef;
}

}  // namespace

void ProcessRemoveJobLink(const PMString& className, IDataBase* db, UID item) {
  ModelLogInfo(className, "ProcessRemoveJobLink", PMString());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documents || !utils || !db || item == kInvalidUID) return;
  const UIDRef document = documents->GetDocRefOfItem(UIDRef(db, item));
  if (!document.GetDataBase()) return;
  // The layout's job ID is read from the document, while the two labels below come from the link.
  const PMString layoutJobID = documents->GetItemJobID(document);
  const UIDRef link = LabelledLink(*documents, db, item);
  if (!link.GetDataBase()) return;
  const PMString linkToID = documents->GetLabel(link, QZLabelKeys::kLinkToID);
  const PMString placedJobID = documents->GetLabel(link, QZLabelKeys::kJobID);
  if (layoutJobID.IsEmpty() || linkToID.IsEmpty()) return;
  // No replacement running holds the empty ID, which would match a link
  // that lost its job label.
  if (!placedJobID.IsEmpty() && utils->IsJobBeingReplaced(placedJobID)) return;
  utils->HandleUndoRedo();
}

LinkRemoval RemoveLayoutLink(IQZJobsModel& model, CQZJobTO& layout, const PMString& linkToID) {
  LinkRemoval removal;
  const CQZLinkListTO before = layout.GetLinkListTO();
  const int32 index = before.GetLinkIndex(linkToID);
  // Read before the removal, while the index still points at the link; a negative index leaves
  // placedJobID empty.
  if (index >= 0) removal.placedJobID = before.GetLinkJobID(index);
  if (!layout.RemoveJobLink(linkToID)) return removal;

  PMString reply;
  try {
    reply = layout.SaveJobDetails(PMString(), kFalse, PMString(), PMString(), CQZJobTO::kQZJobCheckInIfLocked, -1);
  } catch (...) {
    // The exchange broke off: nothing says the server dropped the link.
    layout.SetLinkListTO(before);
    throw;
  }
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    // The list goes back before the alert, so the record already matches the server while the
    // message is shown.
    layout.SetLinkListTO(before);
    ModelLogError(PMString(typeid(model).name()), "SaveLinkChanges",
                  PMString("The layout job was not saved; its link is kept: ") + CQZMXmlUtils::GetMessage(reply));
    const PMString message = CQZMXmlUtils::GetMessage(reply);
    if (utils && !message.IsEmpty()) utils->ShowAlert("0x1a4f00kQZMPlaceFailedDlgTitleKey", message, kQZUIMessageDialogRsrcID);
    return removal;
  }
  // Set before the reply's jobs are read: a success that lists no job still counts as saved, and
  // the layout then keeps its locally edited list.
  removal.saved = true;
  const K2Vector<CQZJobTO> jobs = model.BuildJobTOArray(reply);
  if (!jobs.empty()) {
    // This can replace the record behind `layout`, so from here on only jobs[0] is used.
    model.UpdateJob(jobs[0]);
    K2Vector<CQZJobTO> one;
    one.push_back(jobs[0]);
    if (utils) utils->Broadcast(-1, one);
  }
  return removal;
}

void DetachPlacedJob(CQZJobTO& placed, const PMString& layoutJobID, const PMString& linkToID) {
  placed.RemoveLinkedJob(layoutJobID);
  // A check-out made through another link has a different context and keeps it.
  if (placed.GetCheckoutContext() == linkToID) placed.SetCheckoutContext(PMString());
  K2Vector<CQZJobTO> one;
  one.push_back(placed);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Broadcast(kQZMJobLinkRemovedMsg, one);
}

}  // namespace qzjobs
