/*
 * Finds, saves, restores and exports documents by asking the host for its interfaces on each call,
 * so nothing is held between calls. An in-place save runs through checks first, then the restoring
 * of a vanished working file, then a save command that is either processed or queued. Save-as
 * shares the open-document check but only ever queues its command. The cache path and the version
 * number are worked out from text alone, without a look at the disk.
 */
#include "QZDocumentFiles.h"

#include "QZDocumentCleaning.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "HostSaveCommands.h"
#include "IBoolData.h"
#include "HostStoryExport.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "UtilsBoss.h"

namespace {

const PMString kQZDocumentFilesClassName("CQZMDocumentUtils");

void Info(const char* method, const PMString& text) { ModelLogInfo(kQZDocumentFilesClassName, method, text); }

InterfacePtr<IDocFileHandler> FileHandler() { return UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER); }

// Open here means that the reference yields an IDocument which has a database of its own; a valid
// UID alone is not enough. Both save paths rely on this before they build a command.
bool IsOpenDocument(const UIDRef& doc) {
  if (!doc.GetDataBase() || doc.GetUID() == kInvalidUID) return false;
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  return document && document->GetDocDataBase() != nullptr;
}

PMString Quoted(const PMString& path) { return PMString("'") + path + PMString("'"); }

}  // namespace

namespace qzdocs {

// Searches open documents only: a file that exists on disk but is not open is not found by this
// lookup.
UIDRef GetDocRefFromFilePath(const PMString& path) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (!documents || path.IsEmpty()) return kInvalidUIDRef;
  return documents->FindDoc(IDFile(path));
}

UIDRef GetFrontDocRef() {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  return documents ? documents->GetFrontDoc() : kInvalidUIDRef;
}

bool16 IsDocumentConverted(const UIDRef& doc) {
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  return document && document->IsConverted() ? kTrue : kFalse;
}

// Returns 1 when the save is refused before any command runs, otherwise the host's error code, so
// 1 means failure here, unlike in ExportToICML.
int32 SaveDocument(const UIDRef& doc, bool16 schedule) {
  Info("SaveDocument", PMString("Saving document begin."));
  InterfacePtr<IDocFileHandler> handler = FileHandler();
  if (!IsOpenDocument(doc) || !handler || !handler->CanSave(doc)) return 1;
  // Comes after the checks, so a refused save leaves the disk alone, and before the command, so
  // that a queued save also has its file back in place.
  ManageMissingDocFile(doc);
  InterfacePtr<ICommand> command(HostSaveCommands::CreateSaveCommand(doc, K2::kSuppressUI));
  if (!command) return 1;
  command->SetUndoability(ICommand::kRegularUndo);
  // A scheduled save runs when the host empties its command queue; the
  // answer then says only whether it was queued. A caller that needs the
  // file written before it goes on empties the queue itself.
  const ErrorCode result = schedule ? CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority)
                                    : CmdUtils::ProcessCommand(command.get());
  Info("SaveDocument", PMString("Saving document end."));
  return result;
}

InterfacePtr<ICommand> SaveAsCommand(const UIDRef& doc, const IDFile& file) {
  if (!IsOpenDocument(doc)) return InterfacePtr<ICommand>();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSaveAsDocCmdBoss));
  InterfacePtr<ISysFileData> target(command.get(), IID_ISYSFILEDATA);
  InterfacePtr<IUIFlagData> flags(command.get(), IID_IUIFLAGDATA);
  InterfacePtr<IBoolData> flag(command.get(), IID_IBOOLDATA);
  // One missing interface drops the whole command, so a caller never gets one that is only partly
  // filled in.
  if (!command || !target || !flags || !flag) return InterfacePtr<ICommand>();
  command->SetItemList(UIDList(doc));
  target->Set(file);
  flags->Set(K2::kSuppressUI);
  flag->Set(kFalse);
  command->SetUndoability(ICommand::kRegularUndo);
  return command;
}

// kTrue means queued, not written; kFalse also covers a document that is not open.
bool16 SaveDocumentAs(const UIDRef& doc, const IDFile& file) {
  Info("SaveDocumentAs", file.GetPathString());
  InterfacePtr<ICommand> command = SaveAsCommand(doc, file);
  return command && CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority) == kSuccess ? kTrue : kFalse;
}

void ManageMissingDocFile(const UIDRef& doc) {
  if (QZLabels::Read(doc, QZLabelKeys::kJobID).IsEmpty() || !doc.GetDataBase()) {
    Info("ManageMissingDocFile", PMString("Not a Managed Document"));
    return;
  }
  // The managed document's own file is the job's local working file.
  QZDocumentCleaning::ManageMissingDocFile(doc.GetDataBase()->GetSysFile().GetPathString());
}

PMString GetCacheFile(const IDFile& workFile) {
  Info("GetCacheFile", PMString());
  const std::string path = workFile.GetPath();
  // The "work" level right below the Quzara folder, never a "work" that is
  // part of the documents folder's own path.
  for (const char* marker : {"/Quzara/work/InDesign", "/Quzara/work/InCopy"}) {
    const size_t at = path.find(marker);
    if (at == std::string::npos) continue;
    std::string cache = path;
    // "/Quzara/" is 8 characters, so the 4 replaced are exactly "work":
    // "/Docs/Quzara/work/InDesign/7/a.indd" becomes "/Docs/Quzara/cache/InDesign/7/a.indd". A
    // change to the marker's start must change these numbers too.
    cache.replace(at + 8, 4, "cache");
    return PMString(cache);
  }
  ModelLogError(kQZDocumentFilesClassName, "GetCacheFile",
           PMString("File is not QZ managed file! (") + workFile.GetPathString() + PMString(")"));
  return PMString();
}

// Returns 1 for success and 0 for failure, including no front document or an empty path.
int16 ExportToICML(const PMString& path) {
  Info("ExportToICML", path);
  if (!GetFrontDocRef().GetDataBase() || path.IsEmpty()) return 0;
  const IDFile target(path);
  // The new file replaces an old one only once it is complete.
  if (FileUtils::DoesFileExist(target)) Info("ExportToICML", PMString("Deleting file ") + Quoted(path));
  return HostStoryExport::ExportSelectedStory(target) == kSuccess ? 1 : 0;
}

}  // namespace qzdocs

namespace qzdocs {

// Expects a bare name, since a dot in a folder name could be taken for the extension's.
// "Story-v12.icml" gives the stem "Story-v12", the marker at 5 and the digits from 7, "12". Only
// the last "-v" counts: "Plan-v2-view.indd" leaves "iew" and gives "", not "2". The digits stay
// text, so "-v007" gives "007".
PMString VersionNumberOfName(const PMString& name) {
  const std::string text = name.GetUTF8String();
  const size_t dot = text.find_last_of('.');
  const std::string stem = dot == std::string::npos ? text : text.substr(0, dot);
  const size_t marker = stem.rfind("-v");
  if (marker == std::string::npos || marker == 0) return PMString();
  const std::string digits = stem.substr(marker + 2);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return PMString();
  return PMString(digits);
}

}  // namespace qzdocs
