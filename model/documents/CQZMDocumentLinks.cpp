#include "CQZMDocumentLinks.h"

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

UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID) {
  UIDList found(doc.GetDataBase());
  if (jobID.IsEmpty()) return found;
  const UIDList all = AllLinks(doc);
  for (int32 i = 0; i < all.Length(); ++i)
    if (QZLabels::Read(all.GetRef(i), QZLabelKeys::kJobID).IsEqual(jobID)) found.Append(all[i]);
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
  const UIDList all = AllLinks(doc);
  for (int32 i = 0; i < all.Length(); ++i) {
    const PMString jobID = QZLabels::Read(all.GetRef(i), QZLabelKeys::kJobID);
    bool known = jobID.IsEmpty();
    for (const PMString& job : jobs) known = known || job == jobID;
    if (!known) jobs.push_back(jobID);
  }
  return jobs;
}

PMString GetLinkPath(const UIDRef& doc, UID link) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(UIDRef(doc.GetDataBase(), link));
  if (!hostLink) return PMString();
  const PMString path = hostLink->GetResourcePath();
  return path.IsEmpty() ? PMString(hostLink->GetResourceURI().GetURI()) : path;
}

PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID) {
  const UIDList links = GetLinksOfJob(doc, jobID);
  return links.Length() == 0 ? PMString() : QZLabels::Read(links.GetRef(0), QZLabelKeys::kLinkToID);
}

std::map<std::string, UIDRef> GetDocumentLinks(const UIDRef& doc) {
  std::map<std::string, UIDRef> found;
  const UIDList all = AllLinks(doc);
  for (int32 i = 0; i < all.Length(); ++i) {
    const PMString linkToID = QZLabels::Read(all.GetRef(i), QZLabelKeys::kLinkToID);
    if (!linkToID.IsEmpty()) found.emplace(linkToID.GetUTF8String(), all.GetRef(i));
  }
  return found;
}

void UpdateLinkToID(const UIDRef& doc, const PMString& oldID, const PMString& newID) {
  if (oldID.IsEmpty()) return;
  const UIDList all = AllLinks(doc);
  for (int32 i = 0; i < all.Length(); ++i) {
    if (!QZLabels::Read(all.GetRef(i), QZLabelKeys::kLinkToID).IsEqual(oldID)) continue;
    QZLabels::Write(all.GetRef(i), QZLabelKeys::kLinkToID, newID);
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
