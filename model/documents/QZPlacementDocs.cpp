/*
 * Fills layout frames with files through the document's place gun and keeps the links behind those
 * frames in step. The gun and the link manager both sit on the database's root object, so a
 * reference to any object in the document is enough to reach them. PlaceFileInFrame loads the gun,
 * drops the frame's job link, has PlaceGunItemIntoFrame consume the gun's first item, and then
 * labels the resulting links. That order matters, because placing fails unless the gun is already
 * loaded.
 */
#include "QZPlacementDocs.h"

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "ICommand.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMPlaceData.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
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

// Turns a reference to any object into one to its document's root. A reference without a database
// gives kInvalidUIDRef, so callers test the interface they query from the result.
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

// Rebuilds the whole list for the gun, earlier items first: a gun holding A and B is loaded again
// with A, B and the new C. An empty resource is refused before the gun is touched.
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

// Selects the item as a whole, not a range of its text. Without a database the current selection
// stays, whereas passing an empty list would clear it.
void SelectText(const UIDRef& item) {
  if (item.GetDataBase()) HostSelection::Select(UIDList(item));
}

ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, int32 uiFlags, const PMString& jobID) {
  if (!frame.GetDataBase() || frame.GetUID() == kInvalidUID) return kFailure;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMPlaceItemCmdBoss));
  if (!command) return kFailure;
  // The data interface belongs to the command's own boss, so what is set here travels with the
  // command; the frame goes separately, as its item list.
  InterfacePtr<IQZMPlaceData> data(command.get(), IID_IQZMPLACEDATA);
  if (!data) return kFailure;
  data->SetFile(file);
  data->SetUIFlags(uiFlags);
  data->SetJobID(jobID);
  command->SetItemList(UIDList(frame));
  return CmdUtils::ProcessCommand(command.get());
}

ErrorCode PlaceGunItemIntoFrame(const UIDRef& frame, UIDList& placed) {
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(frame);
  InterfacePtr<ILinkManager> links = LinksOf(frame);
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(Root(frame));
  // Everything that can be missing is checked before the first change to the document.
  if (!item || !links || !gun || !gun->IsLoaded()) return kFailure;
  const URI resource = gun->GetNthItem(0);
  // The frame shows only the placed file from now on; its old links go only
  // once the new one exists, so a refused placement leaves the frame as it was.
  const UID content = item->GetContentUID();
  // Both lists are taken before the new link exists. The second stays empty when the frame has no
  // content or is its own content, so the frame's links are not collected twice.
  const UIDList before[] = {links->GetLinksOfObject(frame.GetUID()),
                            content == kInvalidUID || content == frame.GetUID() ? UIDList(frame.GetDataBase())
                                                                                : links->GetLinksOfObject(content)};
  const UID link = links->CreateLink(kPlacedFileLinkBoss, resource, frame.GetUID());
  if (link == kInvalidUID) return kFailure;
  for (const UIDList& fed : before)
    for (int32 i = 0; i < fed.Length(); ++i)
      if (fed[i] != link) links->DeleteLink(fed[i]);
  // The frame becomes its own content, so the next placement finds content equal to the frame and
  // gathers only the frame's links.
  item->SetContentUID(frame.GetUID());
  gun->Unload(resource);
  placed.Append(frame.GetUID());
  return kSuccess;
}

ErrorCode PlaceFileInFrame(const IDFile& file, const UIDRef& frame, int32 uiFlags, const PMString& jobID) {
  const PMString self("CQZMPlaceItemCmd");
  ModelLogInfo(self, "PlaceFileInFrame", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(Root(frame));
  if (!utils || !documents || !gun || file.IsEmpty()) return kFailure;
  const URI resource = utils->GetFileURI(file.GetPathString());
  ModelLogInfo(self, "PlaceFileInFrame", PMString("tItemToPlaceURI - ") + PMString(resource.GetURI()));
  K2Vector<URI> toLoad;
  toLoad.push_back(resource);
  // An empty URI counts as a failed load, and any load error returns before the frame's job link
  // is removed.
  const ErrorCode loaded = resource.IsEmpty() ? ErrorCode(kFailure) : gun->LoadPlaceGun(toLoad, uiFlags);
  if (loaded != kSuccess) return loaded;
  // The frame's old job link goes before the new file takes its place.
  if (InterfacePtr<IQZJobsModel> model = InterfacePtr<IQZJobsModel>(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL)))
    model->ProcessRemoveJobLink(frame.GetDataBase(), frame.GetUID());
  UIDList placed(frame.GetDataBase());
  const ErrorCode result = PlaceGunItemIntoFrame(frame, placed);
  if (result != kSuccess) return result;
  const UIDRef doc = Root(frame);
  const PMString name = file.GetFileName();
  for (int32 i = 0; i < placed.Length(); ++i) {
    const UIDRef item = placed.GetRef(i);
    utils->UpdateItemAdornments(UIDList(item));
    // A link matched through the frame and the placed item is preferred; the search by file name
    // alone is only the fallback.
    UIDRef link = documents->GetMatchingLink(doc, name, frame, item);
    if (!link.GetDataBase()) link = documents->GetMatchingLink(doc, name, 1);
    // Every placement is a link record of its own on the server.
    if (link.GetDataBase()) documents->AddScriptTagsForLink(jobID, utils->GenerateUUID(), link, kTrue, PMString());
  }
  return kSuccess;
}

// The file check uses the local path, but the link receives the URI made from the original path. A
// weblink therefore stays a weblink, and is refused when its local file does not exist.
ErrorCode RelinkResource(const UIDRef& link, const PMString& path) {
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !utils || path.IsEmpty()) return kFailure;
  // A weblink's file is the local file it stands for.
  const URI resource = utils->GetFileURI(path);
  const PMString local = utils->IsWebLink(path) ? utils->GetLocalPathFromURI(resource) : path;
  if (!resource.IsValid() || local.IsEmpty() || !FileUtils::DoesFileExist(IDFile(local))) return kFailure;
  return facade->RelinkLink(link, resource, 0);
}

bool16 IsLinkedTextResource(const UIDRef& resource) {
  IDataBase* db = resource.GetDataBase();
  // The UID is validated before its class is read, so a stale reference answers kFalse.
  return db && db->IsValidUID(resource.GetUID()) && db->GetClass(resource.GetUID()) == kPlacedStoryLinkBoss ? kTrue
                                                                                                            : kFalse;
}

// Stores everything as text labels on the link itself. The link ID is the link's own UID written
// as a number, such as "512", and is separate from the link-to ID the caller supplies.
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
