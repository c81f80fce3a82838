#include "QZLinkRelinks.h"

#include "CJobFileManager.h"
#include "CQZMDocumentLinks.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace QZLinkRelinks {


UIDRef GetDocRefOfItem(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db) return kInvalidUIDRef;
  const UIDRef root(db, db->GetRootUID());
  return InterfacePtr<IDocument>(InstantiateInterface<IDocument>(root)) ? root : kInvalidUIDRef;
}

PMString GetAssetIdFromPath(const PMString& path) {
  const std::u16string text = path.GetUTF16();
  std::u16string names[2];
  std::u16string current;
  const auto take = [&]() {
    if (current.empty()) return;
    names[0] = std::move(names[1]);
    names[1] = std::move(current);
    current.clear();
  };
  for (char16_t c : text) {
    if (c == u'/' || c == u'\\' || c == u':')
      take();
    else
      current.push_back(c);
  }
  take();
  if (names[0].empty() || names[1].empty()) return PMString();
  return PMString(names[0] + u"/" + names[1]);
}

PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link) {
  const PMString path = QZDocumentLinks::GetLinkPath(doc, link);
  if (path.IsEmpty()) return PMString();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils && utils->IsWebLink(path)) return PMString(URI(path.GetUTF8String()).GetAuthority());
  return CJobFileManager::GetJobIDFromFile(IDFile(path));
}

std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc) {
  std::map<PMString, PMString> placed;
  const UIDList all = QZDocumentLinks::AllLinks(doc);
  for (int32 i = 0; i < all.Length(); ++i) {
    const PMString jobID = QZLabels::Read(all.GetRef(i), QZLabelKeys::kJobID);
    if (!jobID.IsEmpty()) placed.emplace(jobID, QZLabels::Read(all.GetRef(i), QZLabelKeys::kLinkToID));
  }
  return placed;
}

K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!model) return K2Vector<CQZJobTO>();
  const PMString reply = model->GetLinkedJobs(jobID);
  if (!CQZMXmlUtils::IsSuccess(reply)) return K2Vector<CQZJobTO>();
  return model->BuildJobTOArray(reply);
}

int32 RelinkLink(const UIDRef& link, const PMString& target) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!hostLink || !facade || !utils || target.IsEmpty()) return 2;
  const URI resource = utils->GetFileURI(target);
  if (resource.IsEmpty()) return 2;
  // A weblink already in place only needs its state brought up to date.
  if (utils->IsWebLink(target) && hostLink->GetResourceURI() == resource) {
    facade->UpdateLinks(UIDList(link), kTrue, K2::kSuppressUI);
    return 1;
  }
  const URI before = hostLink->GetResourceURI();
  if (facade->RelinkLink(link, resource, K2::kSuppressUI) != kSuccess) {
    // A resource that is not there is no relink: the link keeps what it had.
    if (!(hostLink->GetResourceURI() == before)) {
      hostLink->SetResourceURI(before);
      facade->UpdateLinks(UIDList(link), kTrue, K2::kSuppressUI);
    }
    return 2;
  }
  return 0;
}

void SetLinkResourceModTime(const UIDRef& link, const PMString& path) {
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  IDTime modified;
  if (!facade || path.IsEmpty() || !AFile::GetAttribute(IDFile(path), AFile::kModificationTime, &modified)) return;
  facade->SetResourceModTime(link, modified);
}

}  // namespace QZLinkRelinks
