// The file manager's document operations: saving and closing host documents,
// the scheduled save-a-copy, and deleting a file whose document may be open.
#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "QZClassLog.h"
#include "QZMID.h"
#include "QZServices.h"
#include "UtilsBoss.h"

namespace {

const char kCJobFileManagerDocumentsClassName[] = "CJobFileManager";

const QZClassLog CJobFileManagerDocumentsLog(kCJobFileManagerDocumentsClassName);

InterfacePtr<IDocFileHandler> FileHandler() { return UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER); }

// Gives kInvalidUIDRef both when no open document is found for the file and when the document
// service is unavailable, so callers test the result with IsValid.
UIDRef OpenDocumentOf(const IDFile& file) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  return documents ? documents->GetDocRefFromFilePath(file.GetPathString()) : kInvalidUIDRef;
}

// Both halves count: callers dereference GetDataBase() right after this check.
bool IsValid(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

}  // namespace

bool16 CJobFileManager::SaveDocument(const UIDRef& document) {
  CJobFileManagerDocumentsLog("INFO", "SaveDocument", PMString());
  InterfacePtr<IDocFileHandler> handler = FileHandler();
  if (!handler) return kFalse;
  // The outcome of the save is read back from the global error code, so it is cleared first; an
  // error left by earlier work would otherwise be reported as this save's failure.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  if (handler->CanSave(document)) handler->Save(document, K2::kFullUI);
  return ErrorUtils::PMGetGlobalErrorCode() == kSuccess ? kTrue : kFalse;
}

bool16 CJobFileManager::CloseDocument(const UIDRef& document, bool16 save, int32 uiFlags) {
  CJobFileManagerDocumentsLog("INFO", "CloseDocument", PMString());
  InterfacePtr<IDocFileHandler> handler = FileHandler();
  if (!IsValid(document) || !handler) return kFalse;
  // Done before the close, so that the handler meets a document without pending changes when they
  // are to be dropped.
  if (!save) document.GetDataBase()->SetModified(kFalse);
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (documents) documents->ManageMissingDocFile(document);
  return handler->CloseDocument(document, save, uiFlags, kFalse, 1) == kSuccess ? kTrue : kFalse;
}

// The path travels in the command's own string data because the command is only scheduled here.
// kTrue means it was queued, not that the copy is already written.
bool16 CJobFileManager::SaveACopy(const PMString& path) {
  CJobFileManagerDocumentsLog("INFO", "SaveACopy", PMString());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMSaveACopyCmdBoss));
  if (!command) return kFalse;
  InterfacePtr<IStringData> data(command.get(), IID_IQZMSAVEACOPYDATA);
  if (!data) return kFalse;
  data->Set(path);
  command->SetItemList(UIDList());
  command->SetUndoability(ICommand::kRegularUndo);
  return CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority) == kSuccess ? kTrue : kFalse;
}

// kTrue means no open document was found or its close succeeded. A document with unsaved changes
// is left open and gives kFalse, which makes DeleteFile keep the file.
bool16 CJobFileManager::CloseDocumentOfFile(const IDFile& file) {
  const UIDRef document = OpenDocumentOf(file);
  if (!IsValid(document)) return kTrue;
  InterfacePtr<IDocFileHandler> handler = FileHandler();
  if (!handler || document.GetDataBase()->IsModified()) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils)
      utils->Log("WARN", kCJobFileManagerDocumentsClassName, "CloseDocumentOfFile",
                 PMString("Not closing the changed document of '") + file.GetPathString() + PMString("'"));
    return kFalse;
  }
  // Closing without saving or asking loses nothing, as modified documents were turned away above.
  const ErrorCode closed = handler->CloseDocument(document, kFalse, K2::kSuppressUI, kFalse, 1);
  // Queued commands are run before returning, since DeleteFile removes the file next. The result
  // was taken beforehand and reflects the close alone.
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  return closed == kSuccess ? kTrue : kFalse;
}

// A file that is already gone counts as deleted, so a repeated call succeeds.
bool16 CJobFileManager::DeleteFile(const IDFile& file) {
  if (!FileUtils::DoesFileExist(file)) return kTrue;
  if (!CloseDocumentOfFile(file)) return kFalse;
  return FileUtils::DeleteFile(file);
}
