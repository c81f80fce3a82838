#include "QZDocumentSignals.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "CJobFileManager.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostFileLinks.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IQuzaraFilterData.h"
#include "ISubject.h"
#include "ModelLog.h"
#include "QZDocumentCleaning.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZMObserverIDs.h"
#include "QZMessageText.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"

namespace QZDocumentSignals {

namespace {

PMString Quoted(const PMString& path) { return PMString("'") + path + PMString("'"); }

class Signals {
 public:
  explicit Signals(const PMString& className) : fClass(className) {}

  void Info(const char* method, const PMString& message = PMString()) const { ModelLogInfo(fClass, method, message); }
  void Error(const char* method, const PMString& message) const { ModelLogError(fClass, method, message); }

  bool IsManaged(const UIDRef& doc) const {
    return fDocs && doc.GetDataBase() && (fDocs->HasJobIDTag(doc) || fDocs->IsQuzaraManagedICML(doc));
  }
  bool HasJobID(const UIDRef& doc) const { return fDocs && doc.GetDataBase() && fDocs->HasJobIDTag(doc); }

  void ProcessBeforeSave(const IDocumentSignalData& data) {
    Info("ProcessBeforeSave");
    const UIDRef doc = data.GetDocument();
    const IDFile file = data.GetFile();
    // A working file deleted while its document was open comes back from
    // the cache before the host saves over it; the save goes on regardless.
    if (IsManaged(doc) && !FileUtils::DoesFileExist(file)) fDocs->ManageMissingDocFile(file.GetPathString());
  }

  void ProcessAfterSave(const IDocumentSignalData& data) {
    Info("ProcessAfterSave");
    const UIDRef doc = data.GetDocument();
    const IDFile file = data.GetFile();
    if (!IsManaged(doc)) return;
    if (fUtils) fUtils->ClearUndoStack(doc);
    const PMString cache = fDocs->GetCacheFile(file);
    if (cache.IsEmpty()) {
      Error("ProcessAfterSave", PMString("Could not get the cache file for ") + Quoted(file.GetPathString()));
      return;
    }
    Info("ProcessAfterSave", PMString("Copying ") + Quoted(file.GetPathString()) + PMString(" to ") + Quoted(cache));
    const IDFile cacheFile(cache);
    FileUtils::CreateFolderIfNeeded(cacheFile.GetParent());
    // The saved file, linked where it can be: the next save replaces the
    // working file by a rename and leaves this one as saved.
    if (!FileUtils::LinkOrCopyFile(file, cacheFile)) Error("ProcessAfterSave", PMString("Copy Failed!"));
  }

  void ProcessBeforeClose(const UIDRef& doc, const IDFile& file, int32 uiFlags) {
    if (fUtils && fUtils->IsLoggedIn()) Info("ProcessBeforeClose");
    if (uiFlags != 0 && ShouldSaveOnClose(doc)) {
      try {
        SaveOnClose(doc);
      } catch (const std::exception& e) {
        // The document goes whatever happened to the offer: what it held is
        // released once, and the failure is told unless the user is leaving.
        CleanUpClosingDocument(doc, file);
        if (fUtils && fUtils->IsQuitting()) return;
        throw std::runtime_error(e.what());
      }
    }
    CleanUpClosingDocument(doc, file);
  }

  bool ShouldSaveOnClose(const UIDRef& doc) const {
    if (fDocs && fDocs->HasReadOnlyTag(doc)) return false;
    // The UI marks a document the host is reverting: no check-in is offered.
    if (InterfacePtr<IBoolData> reverted = InstantiateInterface<IBoolData>(doc, IID_IQZMDOCUMENTREVERTED))
      return !reverted->Get();
    return true;
  }

  void SaveOnClose(const UIDRef& doc) {
    Info("SaveOnClose");
    const bool inCopy = CJobFileManager::GetApplicationName().Contains("incopy");
    if (!fUtils || !fDocs || !fUtils->IsLoggedIn()) return;
    if (!inCopy && !fDocs->HasJobIDTag(doc)) return;
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!model) return;
    const PMString jobID = inCopy ? fDocs->GetICMLJobID(doc) : fDocs->GetItemJobID(doc);
    if (jobID.IsEmpty() || !model->CanConfirmForClose(jobID) || fUtils->IsQuitting()) return;
    if (model->GetJobsToCheckIn(K2Vector<PMString>{jobID}, 0).empty()) return;
    if (fUtils->IsModalDialogOpen()) {
      NotifyWorkspace(jobID, static_cast<int32>(kQZUISaveOnCloseDocumentMsg.Get()));
      return;
    }
    fDocs->ManageMissingDocFile(doc);
    // Both hosts end in the UI's offer to check the job in; in the layout
    // host the jobs model makes it, and deals with the placed stories.
    if (inCopy)
      fUtils->SaveOnClose(jobID);
    else
      model->SaveOnClose(jobID);
  }

  void CleanUpClosingDocument(const UIDRef& doc, const IDFile& file) {
    if (!HasJobID(doc)) return;
    const PMString jobID = fDocs->GetItemJobID(doc);
    RemoveDocumentFilter(doc);
    StopWatchingDocument(doc);
    if (fUtils) fUtils->StopWatching(doc);
    DeleteCacheFile(file);
    if (fUtils) fUtils->SetJobOpened(jobID, kFalse);
  }

  void RemoveDocumentFilter(const UIDRef& doc) {
    Info("RemoveDocumentFilter");
    if (!HasJobID(doc)) return;
    InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
    if (!filters) return;
    const PMString jobID = fDocs->GetItemJobID(doc);
    filters->RemoveFilter(jobID);
    if (fUtils) fUtils->Broadcast(kQZMClearFilterMsg, jobID);
    NotifyWorkspace(jobID, static_cast<int32>(kQZMClearFilterPanelMsg.Get()));
  }

  void StopWatchingDocument(const UIDRef& doc) {
    if (InterfacePtr<IObserver> observer = InstantiateInterface<IObserver>(doc, IID_IQZMDOCOBSERVER))
      observer->AutoDetach();
    fDocs->DetachDatabaseObserver(doc);
  }

  void DeleteCacheFile(const IDFile& file) {
    Info("DeleteCacheFile");
    if (CJobFileManager::GetJobIDFromFile(file).IsEmpty()) return;
    const PMString cache = fDocs->GetCacheFile(file);
    if (cache.IsEmpty()) {
      Error("DeleteCacheFile", PMString("Could not get the cache file for ") + Quoted(file.GetPathString()));
      return;
    }
    if (!CJobFileManager::DoesFileExist(cache)) return;
    Info("DeleteCacheFile", PMString("Deleting cache file ") + Quoted(cache));
    const IDFile cacheFile(cache);
    FileUtils::DeleteFile(cacheFile);
    const IDFile folder = cacheFile.GetParent();
    if (CJobFileManager::IsFolderEmpty(folder)) {
      Info("DeleteCacheFile", PMString("Deleting empty folder ") + Quoted(folder.GetPathString()));
      std::error_code error;
      // Not recursive: the folder was found empty.
      std::filesystem::remove(folder.GetPath(), error);
    }
  }

  // The observers of the workspace hear of it at once, before the host's
  // operation ends; the text is this sender's and lives until they have all
  // returned (an observer copies what it keeps and frees nothing).
  void NotifyWorkspace(const PMString& text, int32 messageID) {
    InterfacePtr<ISubject> subject(QueryWorkspaceData<ISubject>(IID_ISUBJECT));
    if (!subject) return;
    PMString changedBy(text);
    subject->Change(kWorkspaceBoss, PMIID(messageID), &changedBy);
  }

  void HandleAddOrReplaceLink(ISignalMgr& signalMgr) {
    if (QZDocumentCleaning::IsIgnoringLinkChanges()) return;
    InterfacePtr<ILinkSignalData> data(&signalMgr, IID_ILINKSIGNALDATA);
    if (!data || !fDocs) return;
    const UIDList items = data->GetItems();
    if (items.Length() == 0 || !items.GetDataBase()) return;
    if (fDocs->IsQZReadOnlyDoc(items.GetDataBase())) return;
    Info("HandleAddOrReplaceLink");
    // Every item placed at once gets its job link, as every removed link
    // loses its own.
    for (int32 i = 0; i < items.Length(); ++i) fDocs->ProcessPlacedItem(items.GetRef(i));
    if (fUtils) fUtils->Broadcast(kQZMDeferredInvalidateOpenDocsMsg, PMString());
  }

  void HandleRelinkFailureLinks(const UIDRef& doc, const UIDList& links) {
    Info("HandleRelinkFailureLinks");
    if (!fDocs || !fUtils) return;
    const K2Vector<PMString> names = fDocs->GetUniqueQZLinkNames(doc, links);
    if (names.empty()) return;
    PMString message = Translated("0x1a4f00kQZMRelinkFailureMsgKey");
    qzmessage::AppendParagraph(message, fUtils->BuildStringFromList(names, PMString("\n")));
    qzmessage::AppendParagraph(message, Translated("0x1a4f00kQZMRelinkFailureConfirmationMsgKey"));
    if (!fUtils->ShowAlert(PMString("0x1a4f00kQZMRelinkFailureTitleKey"), message, kQZUIRelinkFailureDialogRsrcID))
      return;
    for (int32 i = 0; i < links.Length(); ++i) fDocs->ClearQuzaraLinkReferences(links.GetRef(i), PMString());
  }

 private:
  static PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
  }

  PMString fClass;
  InterfacePtr<IQZUtils> fUtils = QZServices::Utils();
  InterfacePtr<IQZMDocumentUtils> fDocs = QZServices::DocumentUtils();
};

}  // namespace

void ProcessBeforeSave(const PMString& className, const IDocumentSignalData& data) {
  Signals(className).ProcessBeforeSave(data);
}
void ProcessAfterSave(const PMString& className, const IDocumentSignalData& data) {
  Signals(className).ProcessAfterSave(data);
}
void ProcessBeforeClose(const PMString& className, const UIDRef& doc, const IDFile& file, int32 uiFlags) {
  Signals(className).ProcessBeforeClose(doc, file, uiFlags);
}
void HandleAddOrReplaceLink(const PMString& className, ISignalMgr& signalMgr) {
  Signals(className).HandleAddOrReplaceLink(signalMgr);
}
void HandleRelinkFailureLinks(const PMString& className, const UIDRef& doc, const UIDList& links) {
  Signals(className).HandleRelinkFailureLinks(doc, links);
}

}  // namespace QZDocumentSignals
