// The utility service's document operations: documents, tenants and
// weblinks (the documents area maps weblinks; the document actions that need
// a user go to the UI plug-in's facade, and do nothing, or answer the failure
// named, without it), and the ICML export of a job.
#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZUIFacade.h"
#include "IScriptLabel.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZLinkConversion.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUtils.h"
#include "QZWebLinks.h"
#include "QZWorkspaceData.h"

namespace {
template <class R, class F>
R WithUIFacade(R fallback, F&& f) {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  return ui ? f(*ui) : fallback;
}
}  // namespace

// A document of the tenant the user switched away from still belongs to the
// user's session; its label decides first, the tenant folder of its file
// second.
bool16 QZUtils::DoesDocumentMatchTenant(const UIDRef& document) {
  IDataBase* db = document.GetDataBase();
  if (!db) return kFalse;
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(document);
  if (!labels) return kFalse;
  const PMString tenant = GetTenantID();
  const PMString oldTenant = GetOldTenantID();
  const PMString label = labels->GetTag(PMString(QZLabelKeys::kTenantID, PMString::kDontTranslateDuringCall));
  if (label.IsEqual(tenant) || label.IsEqual(oldTenant)) return kTrue;
  const PMString pathTenant = CJobFileManager::GetTenantIDFromFile(db->GetSysFile());
  return pathTenant.IsEqual(tenant) || pathTenant.IsEqual(oldTenant) ? kTrue : kFalse;
}

// A managed document of another tenant may not stay open while a user of
// this tenant is logged in: it is saved and closed without asking more.
void QZUtils::CheckFrontDocumentTenant() {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (!documents) return;
  const UIDRef front = documents->GetFrontDoc();
  if (!front.GetDataBase()) return;
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(front);
  if (!labels || labels->GetTag(PMString(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall)).IsEmpty()) return;
  if (DoesDocumentMatchTenant(front) || !IsLoggedIn()) return;
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(front);
  HandleDocTenantMismatch(document.get());
  CJobFileManager::CloseDocument(front, kTrue, 0);
}

void QZUtils::HandleDocTenantMismatch(IDocument* document) {
  if (!document) return;
  const bool16 inCopy = IsInCopy();
  PMString message(inCopy ? "0x1a4f00kQZMDocTenantMismatchInCopyMessageKey" : "0x1a4f00kQZMDocTenantMismatchMessageKey");
  message.Translate();
  message = ReplaceFirst(message, "%DocumentName%", document->GetName());
  message = ReplaceFirst(message, "%CurrentTenantName%", GetTenantName());
  PMString title("0x1a4f00kQZMDocTenantMismatchTitleKey");
  title.Translate();
  if (inCopy) {
    ShowAlert(title, message, kQZUIDocTenantMismatchInCopyDialogRsrcID);
    return;
  }
  // The user may keep the work as a new job of the current tenant.
  if (!ShowAlert(title, message, kQZUIDocTenantMismatchDialogRsrcID)) return;
  IDataBase* db = document->GetDocDataBase();
  if (db && !db->GetSysFile().IsEmpty()) CJobFileManager::SaveACopy(db->GetSysFile().GetPathString());
}

IDocumentList* QZUtils::GetDocumentList() { return QueryDocumentList().forget(); }

UIDRef QZUtils::GetDocumentByPath(const PMString& path) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (!documents || path.IsEmpty()) return kInvalidUIDRef;
  return documents->FindDoc(IDFile(path));
}

bool16 QZUtils::IsInCopy() { return CJobFileManager::GetApplicationName().Contains("incopy"); }

// The UI plug-in owns the dialogs: without its facade nothing is shown and
// nothing is affirmed.
bool16 QZUtils::ShowAlert(const PMString& title, const PMString& message, int32 dialogID) {
  return WithUIFacade(bool16(kFalse),
                      [&](IQZUIFacade& ui) { return ui.ShowAlert(title, message, dialogID) != 0 ? kTrue : kFalse; });
}

bool16 QZUtils::ShowDialog(int32 dialogID) {
  return WithUIFacade(bool16(kFalse), [&](IQZUIFacade& ui) { return bool16(ui.ShowDialog(dialogID)); });
}

int16 QZUtils::OpenFile(UIDRef* document, const PMString& path) {
  ModelLogInfo(ClassName(), "OpenFile", path);
  return WithUIFacade(int16(1), [&](IQZUIFacade& ui) { return int16(ui.OpenWithDrawnDoc(document, path)); });
}

void QZUtils::OpenURL(const PMString& url) {
  WithUIFacade(0, [&](IQZUIFacade& ui) {
    ui.OpenURL(url);
    return 0;
  });
}

void QZUtils::SaveOnClose(const PMString& jobID) {
  WithUIFacade(0, [&](IQZUIFacade& ui) {
    ui.SaveOnClose(jobID);
    return 0;
  });
}

void QZUtils::InvalidateOpenDocs() {
  ModelLogInfo(ClassName(), "InvalidateOpenDocs", PMString());
  WithUIFacade(0, [](IQZUIFacade& ui) {
    ui.InvalidateOpenDocs();
    return 0;
  });
}

PMString QZUtils::GetDocxFileName(const PMString& name) { return QZWebLinks::GetDocxFileName(name); }
bool16 QZUtils::IsWebLink(const PMString& text) { return QZWebLinks::IsWebLink(text); }
URI QZUtils::GetFileURI(const PMString& path) { return QZWebLinks::GetFileURI(path); }

PMString QZUtils::GetLocalPathFromURI(const URI& uri) {
  return QZWebLinks::GetLocalPath(CJobFileManager::GetWorkPath(PMString(), PMString()), uri);
}

bool16 QZUtils::DownloadPlacedJobs(const PMString& jobID) {
  ModelLogInfo(ClassName(), "DownloadPlacedJobs", PMString());
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return jobsModel ? jobsModel->DownloadPlacedJobs(jobID) : kFalse;
}

bool16 QZUtils::ConvertToLocalLinks(const PMString& jobID) {
  return QZLinkConversion::Convert("ConvertToLocalLinks", jobID, 1);
}

bool16 QZUtils::ConvertToWebLinks(const PMString& jobID) { return QZLinkConversion::Convert("ConvertToWebLinks", jobID, 0); }

bool16 QZUtils::ConvertToICML(CQZJobTO& job, PMString& icmlPath) {
  // The mark stays for the caller to clear once the new story is in.
  fReplacingJobID = job.GetJobID();
  return job.ExportToICML(icmlPath) ? kTrue : kFalse;
}
