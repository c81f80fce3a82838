// The job record's document: opening its working file in the host, saving
// and closing it, a converted document made the working file, and the ICML
// export of a placed story.
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "IDocumentCommands.h"
#include "IHostTextEditing.h"
#include "IDocumentList.h"
#include "IInCopyWorkflowUtils.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IStory.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZStoryOpenResults.h"
#include "QZUIDialogRsrcIDs.h"
#include "UtilsBoss.h"

namespace {

using QZServices::Utils;

bool IsDocumentPath(const PMString& path) {
  return CJobFileManager::IsInDesignFile(path) || CJobFileManager::IsInCopyFile(path);
}

bool CQZJobTODocumentsIsValid(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

UIDRef OpenDocumentOf(IQZUtils& utils, const PMString& path) {
  return path.IsEmpty() ? kInvalidUIDRef : utils.GetDocumentByPath(path);
}

}  // namespace

int32 CQZJobTO::OpenFile(int16 openWindow, K2::UIFlags uiFlags, int16 viaCheckout) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return 1;
  utils->Log("INFO", typeid(*this).name(), "OpenFile", PMString());
  if (HandleVornithCheckOut(openWindow, uiFlags)) return 0;
  if (GetTrueFileName().IsEmpty()) return 1;
  const PMString trueID = GetTrueJobID();
  const bool16 readOnly = utils->IsOpenReadOnly(trueID);
  const bool16 previousVersion = utils->IsOpenReadOnlyPrevVersion(trueID);
  const PMString path = readOnly ? GetReadOnlyFilePath() : previousVersion ? GetReadOnlyPrevVersionFilePath() : GetLocalFile();

  int32 result = 1;
  const int16 story = HandleInCopyCheckOut(openWindow, uiFlags, readOnly, previousVersion);
  if (story == kStoryLayoutNotHad) {
    // The layout it opens in could not be had: nothing opened.
    result = 1;
  } else if (story == kStoryFileNotRead) {
    // Its own file would not open: nothing opened, the caller tells why.
    result = kStoryFileNotRead;
  } else if (story) {
    // The story was handed to the layouts that place it (or opened by
    // itself): there is nothing left to open.
    result = 0;
  } else if (IsDocumentPath(path)) {
    UIDRef document = kInvalidUIDRef;
    result = viaCheckout ? OpenCheckedoutJob(openWindow, uiFlags) : Open(document, path, openWindow, uiFlags);
  } else if (!FileUtils::IsDirectory(IDFile(path))) {
    // One convention for every kind of file: 0 when it opened.
    result = FileUtils::OpenFileInEditor(IDFile(path)) ? 0 : 1;
  }

  if (previousVersion) {
    utils->RemoveFromOpenReadOnlyPrevVersionJobs(trueID);
  } else if (readOnly) {
    utils->RemoveFromOpenReadOnlyJobs(trueID);
  }
  return result;
}

int32 CQZJobTO::Open(UIDRef& document, const PMString& path, int16 openWindow, K2::UIFlags uiFlags) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return kFailure;
  utils->Log("INFO", typeid(*this).name(), "Open", PMString());
  if (utils->IsQuitting()) return 0;
  // A half-typed edit is taken as done before another document opens.
  HostTextEditing::EndIfEditing();
  document = utils->GetDocumentByPath(path);
  if (CQZJobTODocumentsIsValid(document)) {
    utils->RemoveFromCheckoutProcess(GetTrueJobID());
    return 0;
  }
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  if (!commands) return kFailure;
  // A read-only copy (of the job, or of an earlier version) opens read-only
  // in the host: it refuses edits and is never saved over, not taken for
  // a document whose changes could go to the job's working file.
  const bool readOnlyCopy = path == GetReadOnlyFilePath() || path == GetReadOnlyPrevVersionFilePath();
  const ErrorCode result =
      commands->Open(&document, IDFile(path), uiFlags,
                     readOnlyCopy ? IDocumentCommands::kOpenReadOnly : IDocumentCommands::kOpenDefault,
                     IDocumentCommands::kUseLockFile, openWindow ? kTrue : kFalse, 0);
  if (result != kSuccess) {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return result;
  }
  return 0;
}

int32 CQZJobTO::OpenCheckedoutJob(int16 openWindow, K2::UIFlags uiFlags) {
  const int32 result = OpenFile(openWindow, uiFlags, 0);
  if (result == 0) return 0;
  InterfacePtr<IQZUtils> utils(Utils());
  const PMString local = GetLocalFile();
  // A file no application here opens (a text job's, with no default
  // application for it): the job would stay held with nothing open to edit
  // it in. The check-out is taken back, and the person told why.
  const bool16 notOpenedElsewhere = !IsDocumentPath(local) && !local.IsEmpty() &&
                                    CJobFileManager::DoesFileExist(local) && !FileUtils::IsDirectory(IDFile(local));
  if (utils && notOpenedElsewhere) {
    if (InterfacePtr<IQZJobsModel> model = InterfacePtr<IQZJobsModel>(utils->GetJobsModel(-1))) {
      const PMString trueID = GetTrueJobID();
      utils->RemoveFromCheckoutProcess(trueID);
      K2Vector<PMString> jobIDs;
      jobIDs.push_back(trueID);
      model->AbortCheckout(jobIDs, 1, 1);
    }
    PMString message = HostStrings::Translate("0x1a4f00kQZMWorkingFileNotOpenedMsgKey");
    message = utils->ReplaceAll(message, PMString("%job%"), GetJobName().IsEmpty() ? GetJobID() : GetJobName());
    message = utils->ReplaceAll(message, PMString("%file%"), IDFile(local).GetFileName());
    message.SetTranslatable(kFalse);
    utils->ShowAlert(PMString("0x1a4f00kQZMCheckoutWarningKey"), message, kQZUIMessageDialogRsrcID);
    return result;
  }
  if (utils && IsDocumentPath(local) && !CQZJobTODocumentsIsValid(OpenDocumentOf(*utils, local))) {
    InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(-1));
    if (model) {
      const PMString trueID = GetTrueJobID();
      utils->RemoveFromCheckoutProcess(trueID);
      K2Vector<PMString> jobIDs;
      jobIDs.push_back(trueID);
      model->AbortCheckout(jobIDs, 1, 1);
    }
    // A story or layout whose file could not be read: the job would
    // otherwise go free again without a word, the person left wondering why
    // nothing opened.
    if (result == kStoryFileNotRead || result == IDocumentCommands::kDocumentFormatError) {
      PMString message = HostStrings::Translate("0x1a4f00kQZMWorkingFileNotReadMsgKey");
      message = utils->ReplaceAll(message, PMString("%job%"), GetJobName().IsEmpty() ? GetJobID() : GetJobName());
      message = utils->ReplaceAll(message, PMString("%file%"), IDFile(local).GetFileName());
      message.SetTranslatable(kFalse);
      utils->ShowAlert(PMString("0x1a4f00kQZMCheckoutWarningKey"), message, kQZUIMessageDialogRsrcID);
    }
  }
  return result;
}

int16 CQZJobTO::Save() {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils) return 0;
  utils->Log("INFO", typeid(*this).name(), "Save", PMString());
  const PMString local = GetLocalFile();
  if (CJobFileManager::IsInCopyFile(local)) {
    // A story is saved through the story workflow, the one the user edits,
    // in its own document or inside a layout; the answer is 0 whatever the
    // host says, as callers of a story's save expect.
    const UIDRef edited = GetEditedInCopyStory();
    InterfacePtr<IInCopyWorkflowUtils> workflow(UtilsBoss::Query<IInCopyWorkflowUtils>(IID_IINCOPYWORKFLOWUTILS));
    if (CQZJobTODocumentsIsValid(edited) && workflow) {
      UIDList story(edited.GetDataBase());
      story.Append(edited.GetUID());
      workflow->DoSave(story, 2);
    }
    utils->Log("INFO", typeid(*this).name(), "Save", PMString());
    return 0;
  }
  const UIDRef document = OpenDocumentOf(*utils, local);
  if (!QueryDocumentList()) return 0;
  if (!CQZJobTODocumentsIsValid(document)) return 1;
  return documentUtils->SaveDocument(document, 0) == 0 ? 1 : 0;
}

int16 CQZJobTO::SaveAndClose() {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SaveAndClose", PMString());
  return Close(1);
}

int16 CQZJobTO::Close(int16 save) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER));
  if (!utils || !documentUtils || !files) return 0;
  utils->Log("INFO", typeid(*this).name(), "Close", PMString());
  const PMString local = GetLocalFile();
  const UIDRef document = CQZJobTODocumentsIsValid(MD().fDocRef) ? MD().fDocRef : OpenDocumentOf(*utils, local);
  if (!CQZJobTODocumentsIsValid(document)) return 0;
  documentUtils->ManageMissingDocFile(document);
  if (save && documentUtils->IsConvertedDocument(document) && FileUtils::DoesFileExist(IDFile(local))) {
    // A converted document cannot be saved over its file: the save-as writes
    // it in the current format. When that fails the document stays open
    // rather than losing its changes.
    // The save-as runs from the command queue: it has to have run before
    // the document closes, and a document still converted afterwards was
    // not written.
    const bool16 scheduled = documentUtils->SaveDocumentAs(document, IDFile(local));
    if (scheduled) CmdUtils::ProcessScheduledCmds(ICommand::kNormalPriority);
    if (!scheduled || documentUtils->IsConvertedDocument(document)) {
      utils->Log("ERROR", typeid(*this).name(), "Close", PMString("Save as failed: ") + local);
      return 0;
    }
    save = 0;
  }
  const ErrorCode result = files->CloseDocument(document, save ? kTrue : kFalse, K2::kSuppressUI, kFalse, 1);
  CmdUtils::ProcessScheduledCmds();
  if (result != kSuccess) return 0;
  if (MD().fDocRef == document) MD().fDocRef = kInvalidUIDRef;
  return 1;
}

void CQZJobTO::PrepareForEditing() {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (documentUtils) documentUtils->SaveDocumentAs(MD().fDocRef, IDFile(GetLocalFile()));
  SetDocRef(kInvalidUIDRef);
  SetConverted(0);
  if (!utils) return;
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(CQZJobTO(this));
  utils->Broadcast(-1, jobs);
}

void CQZJobTO::SetConverted(int16 converted) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SetConverted", utils->GetBoolAsString(converted));
  M().fConverted = converted != 0;
}

int16 CQZJobTO::IsConverted() const {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "IsConverted", utils->GetBoolAsString(M().fConverted));
  return M().fConverted;
}

void CQZJobTO::SetCanCloseOnCheckin(int16 canClose) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SetCanCloseOnCheckin", utils->GetBoolAsString(canClose));
  M().fCanCloseOnCheckin = canClose != 0;
}

void CQZJobTO::SetCanConfirmForClose(int16 canConfirm) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SetCanConfirmForClose", utils->GetBoolAsString(canConfirm));
  M().fCanConfirmForClose = canConfirm != 0;
}

int16 CQZJobTO::CanConfirmForClose() const {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils)
    utils->Log("INFO", typeid(*this).name(), "CanConfirmForClose", utils->GetBoolAsString(M().fCanConfirmForClose));
  return M().fCanConfirmForClose;
}

void CQZJobTO::SetJobOpened(int16 opened) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SetJobOpened", PMString());
  M().fJobOpened = opened != 0;
}

PMString CQZJobTO::GetJobContent() const {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || !IsTextFile() || GetTrueFileName().Contains(PMString(".icml"))) return PMString();
  return utils->GetTailOfFile(GetLocalFile(), 0);
}

int16 CQZJobTO::ExportToICML(PMString& icmlPath) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  PMString path = GetLocalFile();
  // Only the file name's last extension goes: a "." in a folder name is
  // never cut, and a file without an extension keeps its name.
  const int32 dot = path.LastIndexOfString(PMString("."));
  const int32 separator = path.LastIndexOfString(FileUtils::GetDirectorySeparator());
  if (dot > 0 && dot > separator + 1) path.Remove(dot, path.CharCount() - dot);
  path.Append(".icml");
  const int16 exported = documentUtils && !GetLocalFile().IsEmpty() ? documentUtils->ExportToICML(path) : 0;
  icmlPath = exported ? path : PMString();
  if (utils) utils->Log("INFO", typeid(*this).name(), "ExportToICML", PMString("strWorkFile : ") + path);
  return exported;
}
