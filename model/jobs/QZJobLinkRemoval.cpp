#include "QZJobLinkRemoval.h"

#include "HostIDs.h"
#include "IDataBase.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZServices.h"

namespace qzjobs {

namespace {
// The labels of a placement live on its link: the item is the link, or the
// frame that shows what a link feeds.
UIDRef LabelledLink(IQZMDocumentUtils& documents, IDataBase* db, UID item) {
  const ClassID itemClass = db->GetClass(item);
  if (itemClass == kPlacedFileLinkBoss || itemClass == kPlacedStoryLinkBoss) return UIDRef(db, item);
  return documents.GetLinkFromItemRef(UIDRef(db, item));
}

}  // namespace

void ProcessRemoveJobLink(const PMString& className, IDataBase* db, UID item) {
  ModelLogInfo(className, "ProcessRemoveJobLink", PMString());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documents || !utils || !db || item == kInvalidUID) return;
  const UIDRef document = documents->GetDocRefOfItem(UIDRef(db, item));
  if (!document.GetDataBase()) return;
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

}  // namespace qzjobs
