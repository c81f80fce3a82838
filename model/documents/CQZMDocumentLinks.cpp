#include "CQZMDocumentLinks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "CJobFileManager.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "QZWebLinks.h"
#include "IDFile.h"
#include "IDocumentCommands.h"
#include "IQZUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "URI.h"
#include "QZLabels.h"
#include "QZServices.h"
#include "UtilsBoss.h"

namespace QZDocumentLinks {

// Every link of the document, in link order.
UIDList AllLinks(const UIDRef& doc) {
  IDataBase* db = doc.GetDataBase();
  UIDList all(db);
  if (!db) return all;
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  if (!links) return all;
  for (int32 i = 0; i < links->GetLinkCount(); ++i) all.Append(links->GetNthLinkUID(i));
  return all;
}

namespace {

// Links are listed in UID order, so the host's label index, which answers
// in UID order, gives them in link order without reading every link.
bool IsLink(const IDataBase* db, UID uid) {
  const ClassID cls = db->GetClass(uid);
  return cls == kPlacedFileLinkBoss || cls == kPlacedStoryLinkBoss;
}

PMString Key(const char* key) { return PMString(key, PMString::kDontTranslateDuringCall); }

}  // namespace

UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID) {
  IDataBase* db = doc.GetDataBase();
  UIDList found(db);
  if (jobID.IsEmpty() || !db) return found;
  for (UID uid : ScriptLabels::ObjectsWith(db, Key(QZLabelKeys::kJobID), jobID))
    if (IsLink(db, uid)) found.Append(uid);
  return found;
}

PMString GetStoryJobID(const UIDRef& story) {
  const UIDList all = AllLinks(story);
  for (int32 i = 0; i < all.Length(); ++i) {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(all.GetRef(i));
    if (link && link->GetObject() == story.GetUID()) return QZLabels::Read(all.GetRef(i), QZLabelKeys::kJobID);
  }
  return PMString();
}

K2Vector<PMString> GetPlacedJobIDs(const UIDRef& doc) {
  K2Vector<PMString> jobs;
  IDataBase* db = doc.GetDataBase();
  if (!db) return jobs;
  for (const auto& labelled : ScriptLabels::ObjectsWithKey(db, Key(QZLabelKeys::kJobID))) {
    if (!IsLink(db, labelled.first)) continue;
    bool known = false;
    for (const PMString& job : jobs) known = known || job == labelled.second;
    if (!known) jobs.push_back(labelled.second);
  }
  return jobs;
}

PMString GetLinkPath(const UIDRef& doc, UID link) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(UIDRef(doc.GetDataBase(), link));
  return hostLink ? GetLinkPath(*hostLink) : PMString();
}

PMString GetLinkPath(const ILink& link) {
  PMString path = link.GetResourcePath();
  return path.IsEmpty() ? PMString(link.GetResourceURI().GetURI()) : path;
}

PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID) {
  const UIDList links = GetLinksOfJob(doc, jobID);
  return links.Length() == 0 ? PMString() : QZLabels::Read(links.GetRef(0), QZLabelKeys::kLinkToID);
}

std::map<std::string, UIDRef> GetDocumentLinks(const UIDRef& doc) {
  std::map<std::string, UIDRef> found;
  IDataBase* db = doc.GetDataBase();
  if (!db) return found;
  // The host answers each link-to ID once, with its first link, in the order
  // of the UTF-8 keys: the map is filled at its end. Two IDs that are apart
  // as text but give one UTF-8 key (halves of a character, each alone) keep
  // the first link of the two.
  for (const auto& link : LinkLabels::FirstLinkOfEachValue(db, Key(QZLabelKeys::kLinkToID))) {
    const size_t before = found.size();
    const auto entry = found.emplace_hint(found.end(), link.first.GetUTF8String(), UIDRef(db, link.second));
    if (found.size() == before && link.second.Get() < entry->second.GetUID().Get())
      entry->second = UIDRef(db, link.second);
  }
  return found;
}

void UpdateLinkToID(const UIDRef& doc, const PMString& oldID, const PMString& newID) {
  IDataBase* db = doc.GetDataBase();
  if (oldID.IsEmpty() || !db) return;
  for (UID uid : ScriptLabels::ObjectsWith(db, Key(QZLabelKeys::kLinkToID), oldID)) {
    if (!IsLink(db, uid)) continue;
    QZLabels::Write(UIDRef(db, uid), QZLabelKeys::kLinkToID, newID);
    return;
  }
}

void ClearQuzaraLinkReferences(const UIDRef& link, const PMString& tenantID) {
  for (const char* key : {QZLabelKeys::kJobID, QZLabelKeys::kLinkID, QZLabelKeys::kLinkToID, QZLabelKeys::kIsPromise})
    QZLabels::Write(link, key, PMString());
  // The tenant the link's file was last known under.
  QZLabels::Write(link, QZLabelKeys::kTenantID, tenantID);
}

void ConvertWebLinkToLocalLink(const UIDRef& link, const PMString& tenantID) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  if (!hostLink || !utils || !facade) return;
  const PMString path = GetLinkPath(link, link.GetUID());
  if (!utils->IsWebLink(path)) return;
  // The tenant's work folder, the current tenant's for none. A weblink
  // that names no plain job and file there is left alone: no folder is made
  // for it.
  const PMString local = QZWebLinks::GetLocalPath(CJobFileManager::GetWorkPath(tenantID, PMString()),
                                                  URI(path.GetUTF8String()));
  if (local.IsEmpty()) return;
  FileUtils::CreateFolderIfNeeded(IDFile(local).GetParent());
  const ErrorCode result = facade->RelinkLink(link, utils->GetFileURI(local), K2::kSuppressUI);
  if (result != kSuccess)
    utils->LogError(result, PMString("CQZMDocumentUtils"), PMString("ConvertWebLinkToLocalLink"));
}

}  // namespace QZDocumentLinks
