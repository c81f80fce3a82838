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
#include "ErrorUtils.h"
#include "ModelLog.h"
#include "QZWebLinks.h"

namespace QZLinkRelinks {


UIDRef GetDocRefOfItem(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db) return kInvalidUIDRef;
  const UIDRef root(db, db->GetRootUID());
  return InterfacePtr<IDocument>(InstantiateInterface<IDocument>(root)) ? root : kInvalidUIDRef;
}

PMString GetAssetIdFromPath(const PMString& path) {
  // A weblink's names are encoded; the asset ID is the same for both forms.
  const bool web = QZWebLinks::IsWebLink(path);
  const PMString decoded = web ? FileUtils::URLToPMString(path) : PMString();
  const std::u16string& text = web ? decoded.GetUTF16() : path.GetUTF16();
  // The last two names of the path, whatever separates them.
  const auto separator = [](char16_t c) { return c == u'/' || c == u'\\' || c == u':'; };
  size_t end = text.size();
  size_t names[2][2] = {{0, 0}, {0, 0}};  // [begin, end) of the last name, then the one before
  int found = 0;
  while (found < 2 && end > 0) {
    while (end > 0 && separator(text[end - 1])) --end;
    size_t begin = end;
    while (begin > 0 && !separator(text[begin - 1])) --begin;
    if (begin == end) break;
    names[found][0] = begin;
    names[found][1] = end;
    ++found;
    end = begin;
  }
  if (found < 2) return PMString();
  std::u16string id;
  id.reserve(names[1][1] - names[1][0] + 1 + names[0][1] - names[0][0]);
  id.append(text, names[1][0], names[1][1] - names[1][0]).append(1, u'/').append(text, names[0][0], names[0][1] - names[0][0]);
  return PMString(std::move(id));
}

PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link) {
  const PMString path = QZDocumentLinks::GetLinkPath(doc, link);
  if (path.IsEmpty()) return PMString();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils && utils->IsWebLink(path)) return QZWebLinks::GetJobID(URI(path.GetUTF8String()));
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
  return model ? model->GetLinkedJobTOs(jobID) : K2Vector<CQZJobTO>();
}

// The migration must tell a failed request from a job with no linked jobs,
// which the model's list answer cannot.

bool FetchLinkedJobs(const PMString& jobID, K2Vector<CQZJobTO>* jobs) {
  jobs->clear();
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!model) return false;
  const PMString reply = model->GetLinkedJobs(jobID);
  if (!CQZMXmlUtils::IsSuccess(reply)) return false;
  *jobs = model->BuildJobTOArray(reply);
  return true;
}

namespace {

const char kSelf[] = "CQZMDocumentUtils";

// Whether the new path names another file than the link's current path.
bool Differs(const PMString& newPath, const PMString& current) {
  if (QZWebLinks::IsWebLink(newPath) || QZWebLinks::IsWebLink(current)) return !(newPath == current);
  return !(IDFile(newPath) == IDFile(current));
}

}  // namespace

int32 DoRelinkLink(const UIDRef& link, const URI& resource, bool16 isWeb, const PMString& newPath,
                   const PMString&) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!hostLink || !facade || !utils) return isWeb ? -1 : kFailure;
  const bool differs = Differs(newPath, QZDocumentLinks::GetLinkPath(link, link.GetUID()));
  // A weblink that already names its target points where the job wants it:
  // its state is brought up to date and it counts as relinked (0), so that
  // the job labels it and the layout's record of it is checked, as after any
  // relink. Only a file link left where it was answers -1.
  if (!differs && isWeb) {
    facade->UpdateLinks(UIDList(link), kTrue, K2::kSuppressUI);
    return 0;
  }
  if (!differs && !facade->CanRelinkLink(link, resource)) return -1;
  const URI before = hostLink->GetResourceURI();
  const ErrorCode result = facade->RelinkLink(link, resource, 0);
  if (result != kSuccess) {
    // A resource that is not there is no relink: the link keeps what it had.
    if (!(hostLink->GetResourceURI() == before)) {
      hostLink->SetResourceURI(before);
      facade->UpdateLinks(UIDList(link), kTrue, K2::kSuppressUI);
    }
    utils->LogError(result, PMString(kSelf), PMString("DoRelinkLink"));
    return result;
  }
  facade->UpdateLinks(UIDList(link), kTrue, K2::kSuppressUI);
  return 0;
}

int32 RelinkLink(const UIDRef& link, const PMString& newPath, const PMString& localFilePath) {
  const ErrorCode pending = ErrorUtils::PMGetGlobalErrorCode();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  if (!utils || !facade || !hostLink) return kFailure;
  const URI resource = utils->GetFileURI(newPath);
  ModelLogInfo(PMString(kSelf), "RelinkLink", PMString("oFileURI = ") + PMString(resource.GetURI()));
  const bool16 isWeb = utils->IsWebLink(newPath);
  const bool differs = Differs(newPath, QZDocumentLinks::GetLinkPath(link, link.GetUID()));
  const bool relink = resource.IsValid() && (isWeb || (differs && CJobFileManager::DoesFileExist(localFilePath)));
  if (pending != kSuccess) utils->LogError(pending, PMString(kSelf), PMString("RelinkLink"));
  int32 result;
  if (relink) {
    result = DoRelinkLink(link, resource, isWeb, newPath, localFilePath);
  } else if (newPath.IndexOfString("weblink") == 0) {
    // A weblink whose address is no URI: only its state is brought up to date.
    facade->UpdateLinks(UIDList(link), kTrue, K2::kSuppressUI);
    return kFailure;
  } else {
    // Nothing was relinked: the link already points there (-1) or the new
    // file is missing (1); a host error already pending is passed on.
    result = pending != kSuccess ? pending : (differs ? kFailure : -1);
  }
  if (result == 0) utils->ClearUndoStack(link);
  return result;
}

void SetLinkResourceModTime(const UIDRef& link, const PMString& path) {
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  IDTime modified;
  if (!facade || path.IsEmpty() || !AFile::GetAttribute(IDFile(path), AFile::kModificationTime, &modified)) return;
  facade->SetResourceModTime(link, modified);
}

}  // namespace QZLinkRelinks
