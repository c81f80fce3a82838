#include "QZPlacementDocs.h"

#include "HostIDs.h"
#include "HostStoryExport.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPlaceGun.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "UtilsBoss.h"

namespace QZPlacementDocs {

namespace {

UIDRef Root(const UIDRef& any) {
  IDataBase* db = any.GetDataBase();
  return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef;
}

InterfacePtr<ILinkManager> LinksOf(const UIDRef& any) { return InstantiateInterface<ILinkManager>(Root(any)); }

}  // namespace

IDFile GetDocFile(const UIDRef& doc) {
  IDataBase* db = doc.GetDataBase();
  return db ? db->GetSysFile() : IDFile();
}

void AbortLoadedPlaceGun(const UIDRef& doc) {
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(Root(doc));
  if (gun) gun->Abort();
}

ErrorCode ImportImageAndLoadPlaceGun(const UIDRef& doc, const URI& resource, int32 uiFlags) {
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(Root(doc));
  if (!gun || resource.IsEmpty()) return kFailure;
  // The gun is loaded job by job; what an earlier job loaded stays in it.
  K2Vector<URI> resources;
  for (int32 i = 0; i < gun->GetItemCount(); ++i) resources.push_back(gun->GetNthItem(i));
  resources.push_back(resource);
  return gun->LoadPlaceGun(resources, uiFlags);
}

void DeselectPageItems() { HostSelection::Select(UIDList()); }

void SelectText(const UIDRef& item) {
  if (item.GetDataBase()) HostSelection::Select(UIDList(item));
}

ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, const PMString& jobID) {
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(frame);
  InterfacePtr<ILinkManager> links = LinksOf(frame);
  if (!item || !links || file.IsEmpty()) return kFailure;
  // The frame shows only the placed file from now on; its old links go only
  // once the new one exists, so a refused placement leaves the frame as it was.
  const UID content = item->GetContentUID();
  const UIDList before[] = {links->GetLinksOfObject(frame.GetUID()),
                            content == kInvalidUID || content == frame.GetUID() ? UIDList(frame.GetDataBase())
                                                                                : links->GetLinksOfObject(content)};
  const UID link = links->CreateLink(kPlacedFileLinkBoss, URI::FromFile(file), frame.GetUID());
  if (link == kInvalidUID) return kFailure;
  for (const UIDList& fed : before)
    for (int32 i = 0; i < fed.Length(); ++i)
      if (fed[i] != link) links->DeleteLink(fed[i]);
  item->SetContentUID(frame.GetUID());
  QZLabels::Write(UIDRef(frame.GetDataBase(), link), QZLabelKeys::kJobID, jobID);
  return kSuccess;
}

ErrorCode RelinkResource(const UIDRef& link, const PMString& path) {
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  if (!facade || path.IsEmpty()) return kFailure;
  return facade->RelinkLink(link, URI::FromFile(IDFile(path)), 0);
}

bool16 IsLinkedTextResource(const UIDRef& resource) {
  IDataBase* db = resource.GetDataBase();
  return db && db->IsValidUID(resource.GetUID()) && db->GetClass(resource.GetUID()) == kPlacedStoryLinkBoss ? kTrue
                                                                                                            : kFalse;
}

void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link, bool16 isPromise,
                          const PMString& fileID) {
  if (!link.GetDataBase()) return;
  PMString linkUID;
  linkUID.AppendNumber(link.GetUID().Get());
  QZLabels::Write(link, QZLabelKeys::kJobID, jobID);
  QZLabels::Write(link, QZLabelKeys::kLinkToID, linkToID);
  QZLabels::Write(link, QZLabelKeys::kLinkID, linkUID);
  QZLabels::Write(link, QZLabelKeys::kIsPromise, PMString(isPromise ? "true" : "false"));
  QZLabels::Write(link, QZLabelKeys::kFileID, fileID);
}

}  // namespace QZPlacementDocs
