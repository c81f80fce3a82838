#include "CQZMDocumentLinks.h"

#include "ComponentModel.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "URI.h"

namespace QZDocumentLinks {

namespace {
PMString Label(const UIDRef& item, const char* key) {
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
  return label ? label->GetTag(PMString(key, PMString::kDontTranslateDuringCall)) : PMString();
}
}  // namespace

UIDRef GetFrontDocRef() {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  return documents ? documents->GetFrontDoc() : kInvalidUIDRef;
}

UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID) {
  IDataBase* db = doc.GetDataBase();
  UIDList found(db);
  if (!db || jobID.IsEmpty()) return found;
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  if (!links) return found;
  for (int32 i = 0; i < links->GetLinkCount(); ++i) {
    const UID link = links->GetNthLinkUID(i);
    if (Label(UIDRef(db, link), QZLabelKeys::kJobID).IsEqual(jobID)) found.Append(link);
  }
  return found;
}

PMString GetLinkPath(const UIDRef& doc, UID link) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(UIDRef(doc.GetDataBase(), link));
  if (!hostLink) return PMString();
  const PMString path = hostLink->GetResourcePath();
  return path.IsEmpty() ? PMString(hostLink->GetResourceURI().GetURI()) : path;
}

PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID) {
  const UIDList links = GetLinksOfJob(doc, jobID);
  return links.Length() == 0 ? PMString() : Label(links.GetRef(0), QZLabelKeys::kLinkToID);
}

}  // namespace QZDocumentLinks
