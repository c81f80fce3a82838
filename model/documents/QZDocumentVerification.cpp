// The document responder's steps around a document's open: the backup copy
// of a work file, and the verification of a job's working file that either
// makes it fit for work or fails the host's open.
#include "QZDocumentVerification.h"

#include "QZDocObservers.h"
#include "QZDuplicatedLinks.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "HostFileLinks.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentMigrationUtil.h"
#include "IQZMDocumentUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZUIFacade.h"
#include "IQuzaraFilterData.h"
#include "IScriptLabel.h"
#include "ISubject.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "IQZRemarksUtil.h"
#include "QZMObserverIDs.h"
#include "QZServices.h"
#include "QZUnknownJobs.h"
#include "QZWorkspaceData.h"

namespace QZDocumentVerification {
namespace {

// The verification flag: a valid managed document is being prepared.
bool16 gVerifying = kFalse;

// Interfaces the verification uses when they are there: the document's
// observer, and the utilities' remarks.

PMString Key(const char* key) { return PMString(key, PMString::kDontTranslateDuringCall); }

PMString Untranslated(const PMString& text) {
  PMString copy(text);
  copy.SetTranslatable(kFalse);
  return copy;
}

PMString Quoted(const PMString& text) {
  PMString quoted("'");
  quoted.Append(text);
  quoted.Append("'");
  return quoted;
}

// Clears the flag, whatever way the steps that set it end.
class VerifyingScope {
 public:
  VerifyingScope() { gVerifying = kTrue; }
  ~VerifyingScope() { gVerifying = kFalse; }
  VerifyingScope(const VerifyingScope&) = delete;
  VerifyingScope& operator=(const VerifyingScope&) = delete;
};

// The abortable command sequence the checks of a document run in, with the
// document's modified state from before it. Unless it was ended, leaving the
// scope (an exception on its way to the responder) aborts the sequence and
// puts the modified state back.
class SequenceScope {
 public:
  explicit SequenceScope(IDataBase* db) : fDB(db), fWasModified(db && db->IsModified()) {
    fSequence = CmdUtils::BeginAbortableCmdSeq();
  }
  ~SequenceScope() {
    if (fSequence) Abort();
  }
  SequenceScope(const SequenceScope&) = delete;
  SequenceScope& operator=(const SequenceScope&) = delete;

  // A save inside the sequence stands: the document is modified only when
  // it was before and still is.
  void End() {
    if (fDB) fDB->SetModified(fWasModified && fDB->IsModified() ? kTrue : kFalse);
    CmdUtils::EndCommandSequence(std::exchange(fSequence, nullptr));
  }
  void Abort() {
    CmdUtils::AbortCommandSequence(std::exchange(fSequence, nullptr));
    RestoreModified();
  }

 private:
  void RestoreModified() {
    if (fDB) fDB->SetModified(fWasModified ? kTrue : kFalse);
  }
  IDataBase* fDB;
  bool fWasModified;
  ICommandSequence* fSequence = nullptr;
};

class Verifier {
 public:
  Verifier(const PMString& className, const UIDRef& doc, const IDFile& file)
      : fClass(className), fDoc(doc), fFile(file) {}

  void Info(const char* method, const PMString& message = PMString()) const { ModelLogInfo(fClass, method, message); }
  void Error(const char* method, const PMString& message) const { ModelLogError(fClass, method, message); }

  void ProcessAfterOpen(const IDocumentSignalData& data) {
    fDocs->SetUpdateCheckSuppressed(fDoc, kFalse);
    if (!ShouldProcessAfterOpen(data)) return;
    const PMString jobID = CJobFileManager::GetJobIDFromFile(fFile);
    const PMString tenantID = CJobFileManager::GetTenantIDFromFile(fFile);
    const PMString labelJobID = fDocs->GetLabel(fDoc, QZLabelKeys::kJobID);
    if (jobID.IsEmpty()) {
      CleanDocument();
      return;
    }
    const PMString workingName = fUtils->GetWorkingFileName(jobID);
    const PMString fileName = Untranslated(fFile.GetFileName());
    PMString withdrawnSuffix("0x1a4f00kWithdrawnSuffix");
    withdrawnSuffix.Translate();
    // A withdrawn copy is left alone.
    if (fileName.Contains(withdrawnSuffix) && !fileName.IsEqual(workingName)) return;
    if (labelJobID.IsEmpty() && !fileName.IsEqual(workingName)) {
      HandleUnlabelledCopy();
      return;
    }
    if (CJobFileManager::IsInDesignFile(fFile.GetPathString())) SetDocumentJobLabels(jobID, tenantID);
    const bool16 forCheckout = fUtils->IsCheckoutInProcess(jobID);
    Info("ProcessAfterOpen");
    Info("ProcessAfterOpen", PMString("tWorkFile = ") + fFile.GetPathString());
    Info("ProcessAfterOpen", PMString("bIsForCheckout = ") + fUtils->GetBoolAsString(forCheckout));
    HandleQuzaraDocument(forCheckout);
    if (forCheckout) fUtils->RemoveFromCheckoutProcess(jobID);
    fUtils->Broadcast(kQZMDeferredInvalidateOpenDocsMsg, PMString());
  }

  bool Ready() const { return fUtils && fDocs; }
  // Whether the verification failed the document's open.
  bool Failed() const { return fFailed; }

 private:
  // An InDesign after-open that follows one sent from a source of class
  // 0xE66, or whose source ran in state 2, is the host's own reopening.
  bool ShouldProcessAfterOpen(const IDocumentSignalData& data) {
    static int32 remembered = 0;
    const PMString app = CJobFileManager::GetApplicationName();
    const bool inDesign = app.Contains("indesign");
    IPMUnknown* source = data.GetSourceObject();
    const int32 previous = remembered;
    remembered = source ? static_cast<int32>(GetBossClass(source).Get()) : 0;
    if (inDesign && previous == 0xE66) return false;
    if (!source) return true;
    InterfacePtr<ISignalSourceState> state(source, IID_ISIGNALSOURCESTATE);
    if (!state) return true;
    return !inDesign || state->GetState() != 2;
  }

  void HandleUnlabelledCopy() {
    if (!fUtils->IsInCopy() || !CJobFileManager::IsInCopyFile(fFile.GetPathString())) return;
    SetReadOnlyTag();
    SetReadOnlyVersionTag();
  }

  // Written at once, outside the command sequence: they stay when the open
  // fails.
  void SetDocumentJobLabels(const PMString& jobID, const PMString& tenantID) {
    fDocs->UpdateScriptTagValue(fDoc, Key(QZLabelKeys::kTenantID), tenantID);
    fDocs->UpdateScriptTagValue(fDoc, Key(QZLabelKeys::kJobID), jobID);
  }

  void HandleQuzaraDocument(bool16 forCheckout) {
    Info("HandleQuzaraDocument");
    const PMString jobID = CJobFileManager::GetJobIDFromFile(fFile);
    int32 code = VerifyOnOpen(jobID);
    fDocs->UpdateScriptTagValue(fDoc, Key(QZLabelKeys::kCheckoutStateIgnored), PMString(code == kNotVerified ? "true" : "false"));
    if (code == kNotVerified) return;
    if (fDocs->HasJobIDTag(fDoc)) MigrateDocument();
    const bool inDesignFile = CJobFileManager::IsInDesignFile(fFile.GetPathString());
    SequenceScope sequence(fDoc.GetDataBase());
    if (inDesignFile) code = ValidateDocument(jobID);
    if (inDesignFile && code == kVerified) code = HandleValidQuzaraDocument(jobID, forCheckout);
    if (code == kVerified || code == kNotVerified) {
      sequence.End();
      fUtils->SetJobOpened(jobID, kTrue);
      return;
    }
    // The host fails its open on this code; the sequence's changes go.
    fFailed = true;
    ErrorUtils::PMSetGlobalErrorCode(2);
    sequence.Abort();
  }

  bool16 IsReadOnly(const PMString& jobID) {
    return fDocs->HasReadOnlyTag(fDoc) || fUtils->IsOpenReadOnly(jobID) || fDocs->HasReadOnlyPrevVersionTag(fDoc) ||
                   fUtils->IsOpenReadOnlyPrevVersion(jobID)
               ? kTrue
               : kFalse;
  }

  int32 VerifyOnOpen(const PMString& jobID) {
    Info("VerifyOnOpen");
    int32 code = kVerified;
    if (!IsReadOnly(jobID) && !fUtils->IsLoggedIn()) {
      // The UI answers 4 when the user logged in.
      code = fUtils->PromptAndLogInUser() == 4 ? kVerified : kNotVerified;
    }
    Info("VerifyOnOpen", PMString("nErrorCode = ") + fUtils->GetAsString(code));
    return code;
  }

  int32 ValidateDocument(const PMString& jobID) {
    Info("ValidateDocument");
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(fDoc);
    if (!labels) return kVerified;
    labels->SetTag(Key(QZLabelKeys::kJobID), jobID);
    return CheckDocumentTenant();
  }

  int32 CheckDocumentTenant() {
    const PMString label = fDocs->GetLabel(fDoc, QZLabelKeys::kTenantID);
    if (label.IsEmpty() || fUtils->DoesDocumentMatchTenant(fDoc)) {
      fDocs->UpdateScriptTagValue(fDoc, Key(QZLabelKeys::kTenantID), fUtils->GetTenantID());
      return kVerified;
    }
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(fDoc);
    fUtils->HandleDocTenantMismatch(document.get());
    return kOtherTenant;
  }

  int32 HandleValidQuzaraDocument(const PMString& jobID, bool16 forCheckout) {
    Info("HandleValidQuzaraDocument");
    if (!fUtils->IsLoggedIn()) return kVerified;
    // Freed on every way out, an exception's too.
    const std::unique_ptr<CQZJobTO> job(GetJobForDocument(jobID, forCheckout));
    if (!job) {
      // Only a job the server no longer has takes the document's job labels
      // with it: a request that failed or was refused says nothing of the
      // job, and a working file stripped of its labels is lost to its job.
      if (!forCheckout && !IsGoneFromServer(jobID)) return kNotVerified;
      CleanDocument();
      return kVerified;
    }
    if (!forCheckout && !fUtils->IsHandlingUpload()) {
      const int32 code = VerifyCheckoutState(*job);
      if (code != kVerified) return code;
    }
    const VerifyingScope verifying;
    fUtils->StartWatching(fDoc);
    SetReadOnlyTag();
    SetReadOnlyVersionTag();
    HandleIncopyCheckOuts();
    AttachDocumentObserver();
    fUtils->HandleDocumentFilterPanel();
    RebuildRemarks();
    fUtils->WarnInAccessiblePlacedJobs(fDoc.GetDataBase(), fDoc.GetUID());
    QZDuplicatedLinks::HandleDuplicatedJobWithChildren(fClass, jobID, fDoc);
    fUtils->InterrogateLinks(fDoc.GetDataBase(), fDoc.GetUID());
    fDocs->UnCacheWebLinks(fDoc);
    AddDocumentFilter(*job);
    SaveDocument(jobID);
    fUtils->SetDocItemsAdornment(fDoc);
    fUtils->AddRouteArticlesDynamicMenu(fDoc);
    fUtils->ClearUndoStack(fDoc);
    return kVerified;
  }

  bool IsGoneFromServer(const PMString& jobID) {
    InterfacePtr<IQZJobsModel> model(fUtils->GetJobsModel(-1));
    return model && model->IsJobDeleted(jobID, kFalse);
  }

  CQZJobTO* GetJobForDocument(const PMString& jobID, bool16 forCheckout) {
    InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    if (!controller) return nullptr;
    if (forCheckout) return controller->FindJob(jobID);
    CQZJobTO* job = controller->GetJobDetails(jobID, kFalse);
    // Every jobs model takes the fresh record; the message itself is one
    // the panels pass over.
    if (job && !fUtils->IsOpenReadOnly(jobID) && !fUtils->IsOpenReadOnlyPrevVersion(jobID))
      fUtils->Broadcast(-1, K2Vector<CQZJobTO>{*job});
    return job;
  }

  int32 VerifyCheckoutState(CQZJobTO& job) {
    Info("VerifyCheckoutState");
    InterfacePtr<IQZJobsModel> model(fUtils->GetJobsModel(-1));
    if (!model) return kNotVerified;
    const PMString jobID = job.GetJobID();
    if (IsReadOnly(jobID)) return kVerified;
    const PMString local = model->GetLocalFile(jobID);
    if (!local.IsEmpty() && !SameFile(local)) return kNotVerified;
    if (fUtils->IsInCopy() && CJobFileManager::IsInDesignFile(fFile.GetPathString())) return kVerified;
    // The UI asks the server and the user: 0 the job is still the user's,
    // 2 withdraw the document, 3 refuse it, anything else carry on unchecked.
    switch (fUtils->VerifyCheckoutState(&job, fDoc)) {
      case 0:
        return kVerified;
      case 2:
        model->WithdrawDocument(fDoc.GetDataBase(), fDoc.GetUID(), PMString(), 0, 0, 0, 0, 1);
        return kWithdrawn;
      case 3:
        return kRefused;
      default:
        return kNotVerified;
    }
  }

  bool SameFile(const PMString& path) const {
    const IDFile other(path);
    return other == fFile || other.GetPathString().IsEqual(fFile.GetPathString());
  }

  // The read-only labels go through the label command's effect: the label,
  // and the job out of the model's list that made it a copy.
  void SetReadOnlyTag() { MarkCopy("SetReadOnlyTag", QZLabelKeys::kReadOnly, false); }
  void SetReadOnlyVersionTag() { MarkCopy("SetReadOnlyVersionTag", QZLabelKeys::kReadOnlyPrevVersion, true); }

  void MarkCopy(const char* method, const char* key, bool previousVersion) {
    if (!fDocs->HasJobIDTag(fDoc) && !fDocs->IsQuzaraManagedICML(fDoc)) return;
    const PMString jobID = CJobFileManager::GetJobIDFromFile(fFile);
    const PMString workingName = fUtils->GetWorkingFileName(jobID);
    const PMString fileName = Untranslated(fFile.GetFileName());
    const bool listed = previousVersion
                            ? fUtils->IsOpenReadOnlyPrevVersion(jobID) != kFalse
                            : fUtils->IsOpenReadOnly(jobID) || fUtils->IsOpenReadOnlyPrevVersion(jobID);
    if (!listed || fileName.IsEqual(workingName)) {
      UpdateScriptTagValueCmd(jobID, key, PMString("false"));
      return;
    }
    Info(method);
    UpdateScriptTagValueCmd(jobID, key, PMString("true"));
    if (!fDocs->IsConvertedDocument(fDoc) && FileUtils::DoesFileExist(fFile) && fUtils->IsInCopy())
      fDocs->SaveDocument(fDoc, kTrue);
    else
      fDocs->SaveDocumentAs(fDoc, fFile);
  }

  void HandleIncopyCheckOuts() {
    Info("HandleIncopyCheckOuts");
    UIDList items = fDocs->GetAllItemsUIDList(fDoc);
    if (items.Length() == 0) return;
    if (InterfacePtr<IQZMLayoutJobProcessor> processor = UtilsBoss::Query<IQZMLayoutJobProcessor>())
      processor->ProcessInCopyCheckOut(&items);
  }

  void AttachDocumentObserver() {
    if (InterfacePtr<IObserver> observer = InstantiateInterface<IObserver>(fDoc, IID_IQZMDOCOBSERVER))
      observer->AutoAttach();
    QZDocObservers::AttachDatabaseObserver(fDoc);
  }

  void MigrateDocument() {
    // The migration relinks and relabels links itself: taken as the user's
    // relinks, they would be labelled again as new placements.
    const VerifyingScope verifying;
    if (InterfacePtr<IQZMDocumentMigrationUtil> migration = UtilsBoss::Query<IQZMDocumentMigrationUtil>())
      migration->MigrateDocument(fDoc.GetDataBase(), fDoc.GetUID(), fFile);
  }

  void RebuildRemarks() {
    if (InterfacePtr<IQZRemarksUtil> remarks = UtilsBoss::Query<IQZRemarksUtil>())
      remarks->RebuildRemarks(fDoc.GetDataBase(), fDoc.GetUID());
    else  // the model registers it on the utilities boss: only a broken registration comes here
      Error("RebuildRemarks", "the remarks utility is not registered");
  }

  void AddDocumentFilter(const CQZJobTO& job) {
    Info("AddDocumentFilter");
    if (fDocs->HasReadOnlyTag(fDoc)) return;
    InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
    if (!filters) return;
    PMString name("0x1a4f00kDocumentMenuPrefixKey");
    name.Translate();
    name.Append(job.GetJobName());
    filters->AddLocalFilter(Untranslated(name), fDocs->GetItemJobID(fDoc), 0, kTrue);
  }

  void SaveDocument(const PMString& jobID) {
    Info("SaveDocument");
    if (fDocs->IsConvertedDocument(fDoc)) {
      if (InterfacePtr<IQZJobsModel> model = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL))
        model->SetConverted(jobID, fDoc);
      return;
    }
    fDocs->SaveDocument(fDoc, kTrue);
  }

  // --- what the document utilities do not offer in the form this needs ---

  // The label command's effect, at once. The utilities' UpdateScriptTagValueCmd
  // schedules the command: its label would land after the save that follows,
  // so the saved file would lack it and the document would stay modified.
  void UpdateScriptTagValueCmd(const PMString& jobID, const char* key, const PMString& value) {
    fDocs->UpdateScriptTagValue(fDoc, Key(key), value);
    if (PMString(key) == PMString(QZLabelKeys::kReadOnlyPrevVersion)) fUtils->RemoveFromOpenReadOnlyPrevVersionJobs(jobID);
    else fUtils->RemoveFromOpenReadOnlyJobs(jobID);
  }

  // The document is no job's: its job labels are emptied, its links' too.
  void CleanDocument() { fDocs->CleanDocument(fDoc); }

  PMString fClass;
  UIDRef fDoc;
  IDFile fFile;
  InterfacePtr<IQZUtils> fUtils = QZServices::Utils();
  InterfacePtr<IQZMDocumentUtils> fDocs = QZServices::DocumentUtils();
  bool fFailed = false;
};

}  // namespace

bool16 IsVerifying() { return gVerifying; }

void ProcessBeforeOpen(const PMString& className, const IDocumentSignalData& data) {
  ModelLogInfo(className, "ProcessBeforeOpen", PMString());
  const IDFile file = data.GetFile();
  if (CJobFileManager::GetJobIDFromFile(file).IsEmpty()) return;
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  const PMString cache = docs ? docs->GetCacheFile(file) : PMString();
  if (cache.IsEmpty()) {
    ModelLogError(className, "ProcessBeforeOpen",
                  PMString("Could not get the cache file for ") + Quoted(file.GetPathString()));
    return;
  }
  ModelLogInfo(className, "ProcessBeforeOpen",
               PMString("Copying ") + Quoted(file.GetPathString()) + PMString(" to ") + Quoted(cache));
  const IDFile cacheFile(cache);
  FileUtils::CreateFolderIfNeeded(cacheFile.GetParent());
  // Every writer of a working file replaces it by a rename, the host's save
  // too: a link to the file as it is now keeps these bytes whatever is
  // saved over the working file later.
  if (!FileUtils::LinkOrCopyFile(file, cacheFile))
    ModelLogError(className, "ProcessBeforeOpen", PMString("Copy Failed!"));
}

namespace {

// The backup the before-open step made lives until the document closes; a
// document whose open failed never closes, so its backup goes here. The
// working file is as it was before the open (nothing of the refused document
// was saved), so the backup holds nothing the working file does not.
void RemoveBackupOfFailedOpen(const PMString& className, const IDFile& file) {
  if (CJobFileManager::GetJobIDFromFile(file).IsEmpty()) return;
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  const PMString cache = docs ? docs->GetCacheFile(file) : PMString();
  if (cache.IsEmpty() || !CJobFileManager::DoesFileExist(cache)) return;
  ModelLogInfo(className, "ProcessAfterOpen", PMString("The open failed; deleting its backup ") + Quoted(cache));
  const IDFile cacheFile(cache);
  FileUtils::DeleteFile(cacheFile);
  const IDFile folder = cacheFile.GetParent();
  if (CJobFileManager::IsFolderEmpty(folder)) {
    std::error_code error;
    // Not recursive: the folder was found empty.
    std::filesystem::remove(folder.GetPath(), error);
  }
}

}  // namespace

void ProcessAfterOpen(const PMString& className, const IDocumentSignalData& data) {
  const UIDRef doc = data.GetDocument();
  Verifier verifier(className, doc, data.GetFile());
  if (!verifier.Ready()) return;
  // The open looks its job up from many places: a job the server does not
  // have is asked about once.
  const QZUnknownJobs::Scope oneOpen;
  IDataBase* db = doc.GetDataBase();
  const bool modifiedAtOpen = db && db->IsModified();
  verifier.ProcessAfterOpen(data);
  // The labels the verification wrote are no change of the user's: a
  // document it did not save is as modified as the host opened it (the
  // labels are written again at every open).
  if (db && !verifier.Failed()) db->SetModified(modifiedAtOpen && db->IsModified() ? kTrue : kFalse);
  // Only a failed verification fails the open: what the steps' own host
  // calls left in the global error code does not.
  ErrorUtils::PMSetGlobalErrorCode(verifier.Failed() ? 2 : kSuccess);
  if (verifier.Failed()) RemoveBackupOfFailedOpen(className, data.GetFile());
}

}  // namespace QZDocumentVerification
