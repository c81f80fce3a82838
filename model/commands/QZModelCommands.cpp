/*
 * Turns plain function calls into host commands. Each function creates a command by its boss
 * class, writes its arguments into the command's data interfaces, gives it an item list and an
 * undo mode, and then either queues it or processes it before returning. The filling has to come
 * first, because a processed command runs inside the call and a queued one later reads only what
 * it carries. The broadcast functions share NewBroadcast, and the queued calls go through
 * Schedule, except HandleCloseLayoutPref, which addresses its command to a layout. A queued call's
 * success says nothing about how the command later ends.
 */
#include "QZModelCommands.h"

#include "IQZMDocumentUtils.h"

#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "IBoolData.h"
#include "IQZMIntData.h"
#include "IQZMJobDetailData.h"
#include "IQZMRelinkData.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMObserverIDs.h"
#include "QZMReportCommandIDs.h"

namespace {

// The log calls below pass this as their class name, so their entries appear under it and not
// under QZModelCommands.
const PMString kClassName("7QZUtils");

InterfacePtr<ICommand> Create(ClassID boss) { return InterfacePtr<ICommand>(CmdUtils::CreateCommand(boss)); }

// The workspace as the item and no undo; false without a workspace, so the
// caller drops the command.
bool Address(ICommand& cmd) {
  if (!qzcommands::Workspace()) return false;
  cmd.SetItemList(UIDList());
  cmd.SetUndoability(ICommand::kRegularUndo);
  return true;
}

// Creates and fills a broadcast without sending it, so callers can add more data first. If either
// data interface is missing the result is an empty pointer, never a half-filled command, so
// testing the pointer is enough.
InterfacePtr<ICommand> NewBroadcast(int32 messageID, const PMString& text) {
  InterfacePtr<ICommand> cmd(Create(kQZMBroadcastCmdBoss));
  if (!cmd) return cmd;
  InterfacePtr<IQZMIntData> messageData(cmd, IID_IQZMBROADCASTMSGIDDATA);
  InterfacePtr<IStringData> textData(cmd, IID_IQZMBROADCASTMSGTEXTDATA);
  if (!messageData || !textData) return InterfacePtr<ICommand>();
  messageData->Set(messageID);
  textData->Set(text);
  return cmd;
}

// Accepts an empty pointer, which lets callers hand over a creation result untested. The order of
// the && chain matters: the pointer is tested before it is dereferenced, and a command that could
// not be addressed never reaches the queue.
bool Schedule(const InterfacePtr<ICommand>& cmd) {
  return cmd && Address(*cmd) && CmdUtils::ScheduleCommand(cmd, ICommand::kNormalPriority) == kSuccess;
}

}  // namespace

bool QZModelCommands::Broadcast(int32 messageID, const PMString& text) {
  return Schedule(NewBroadcast(messageID, text));
}

ErrorCode QZModelCommands::BroadcastNow(int32 messageID, const PMString& text) {
  InterfacePtr<ICommand> cmd(NewBroadcast(messageID, text));
  // Address takes a reference, so the pointer has to be tested first.
  if (!cmd || !Address(*cmd)) return kFailure;
  return CmdUtils::ProcessCommand(cmd);
}

bool QZModelCommands::BroadcastWithData(int32 messageID, const PMString& data) {
  InterfacePtr<ICommand> cmd(NewBroadcast(messageID, data));
  InterfacePtr<IBoolData> carriesData(cmd, IID_IBOOLDATA);
  if (!cmd || !carriesData) return false;
  // Marks the text as data, which lets an empty text count as a value. It must be set before the
  // command is queued.
  carriesData->Set(kTrue);
  return Schedule(cmd);
}

bool QZModelCommands::BroadcastJobs(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs) {
  // The broadcast's own text stays empty; the layout's ID and the job IDs travel in two further
  // string interfaces.
  InterfacePtr<ICommand> cmd(NewBroadcast(kQZMDeferredUpdateLinksMsg, PMString()));
  if (!cmd) return false;
  InterfacePtr<IStringData> layout(cmd, IID_IQZMBROADCASTSECONDTEXT);
  InterfacePtr<IStringData> jobIDs(cmd, IID_IQZMBROADCASTJOBIDSDATA);
  if (!layout || !jobIDs) return false;
  layout->Set(layoutJobID);
  std::string joined;
  for (const CQZJobTO& job : jobs) {
    // The separator goes in only once something has been joined: IDs 12 and 15 give "12,15", and
    // an empty list gives an empty text that is still queued. Nothing escapes a comma, so an ID
    // must not contain one.
    if (!joined.empty()) joined += ',';
    joined += job.GetJobID().GetUTF8String();
  }
  jobIDs->Set(PMString(joined));
  return Schedule(cmd);
}

bool QZModelCommands::NotifyOpenJobs(const K2Vector<PMString>& jobKeys, int32 protocol) {
  InterfacePtr<ICommand> cmd(Create(kQZMNotifyOpenJobsCmdBoss));
  InterfacePtr<IStringData> keys(cmd, IID_IQZMBROADCASTJOBIDSDATA);
  InterfacePtr<IQZMIntData> protocolData(cmd, IID_IQZMOPENJOBSPROTOCOLDATA);
  // One test covers the command and both interfaces before anything is written, so an incomplete
  // command is dropped and not queued.
  if (!cmd || !keys || !protocolData) return false;
  std::string joined;
  for (const PMString& key : jobKeys) {
    if (!joined.empty()) joined += ',';
    joined += key.GetUTF8String();
  }
  keys->Set(PMString(joined));
  protocolData->Set(protocol);
  return Schedule(cmd);
}

ErrorCode QZModelCommands::SetActiveDisplaySetID(int32 id) {
  InterfacePtr<ICommand> cmd(Create(kQZMSetActiveDisplaysetIDCmdBoss));
  InterfacePtr<IQZMIntData> data(cmd, IID_IQZMDISPLAYSETIDDATA);
  if (!cmd || !data || !Address(*cmd)) return kFailure;
  data->Set(id);
  return CmdUtils::ProcessCommand(cmd);
}

ErrorCode QZModelCommands::SetBaseURL(const PMString& serverURL, const PMString& regionName) {
  ModelLogInfo(kClassName, "SetBaseURLCommand", PMString());
  // Starts as failure and changes only when the command is processed, so the closing log line and
  // the return value also cover a missing interface or workspace.
  ErrorCode result = kFailure;
  InterfacePtr<ICommand> cmd(Create(kQZMSetServerCmdBoss));
  InterfacePtr<IStringData> server(cmd, IID_ISTRINGDATA);
  InterfacePtr<IStringData> region(cmd, IID_IQZREGIONSTRINGDATA);
  if (cmd && server && region) {
    server->Set(serverURL);
    ModelLogDebug(kClassName, "SetBaseURLCommand", PMString(" - strQuzaraServer :") + serverURL);
    region->Set(regionName);
    ModelLogDebug(kClassName, "SetBaseURLCommand", PMString(" - strRegionName :") + regionName);
    if (Address(*cmd)) result = CmdUtils::ProcessCommand(cmd);
  }
  ModelLogDebug(kClassName, "SetBaseURLCommand", result == kSuccess ? "Success" : "Failure!");
  return result;
}

ErrorCode QZModelCommands::SetUserData(const PMString& userName, bool16 savedLoginFlag) {
  ModelLogInfo(kClassName, "SetUserDataCommand", PMString());
  InterfacePtr<ICommand> cmd(Create(kQZMSetUserDataCmdBoss));
  InterfacePtr<IStringData> user(cmd, IID_ISTRINGDATA);
  InterfacePtr<IBoolData> saved(cmd, IID_IBOOLDATA);
  if (!cmd || !user || !saved) return kFailure;
  user->Set(userName);
  saved->Set(savedLoginFlag);
  return Address(*cmd) ? CmdUtils::ProcessCommand(cmd) : kFailure;
}

ErrorCode QZModelCommands::ShowBackgroundMessage(const PMString& message, const PMString& title, int32 dialogID) {
  ModelLogInfo(kClassName, "ShowBackgroundMessage", PMString());
  InterfacePtr<ICommand> cmd(Create(kQZMShowBackgroundMsgCmdBoss));
  InterfacePtr<IStringData> text(cmd, IID_IQZMBGMESSAGEDATA);
  InterfacePtr<IStringData> heading(cmd, IID_IQZMBGTITLEDATA);
  InterfacePtr<IQZMIntData> dialog(cmd, IID_IQZMBGDIALOGIDDATA);
  // CQZMShowBackgroundMsgCmd reads these same three interfaces when it runs and fails if one is
  // missing, so an incomplete command is refused here, where the caller can still be told.
  if (!cmd || !text || !heading || !dialog) return kFailure;
  text->Set(message);
  heading->Set(title);
  dialog->Set(dialogID);
  return Schedule(cmd) ? kSuccess : kFailure;
}

// Spreads the facts over separate interfaces, so that the command does not depend on the exception
// object, which may be gone by the time it runs.
ErrorCode QZModelCommands::HandleException(const PMString& text, const QuzaraException::Facts& facts) {
  InterfacePtr<ICommand> cmd(Create(kQZMHandleExceptionCmdBoss));
  InterfacePtr<IStringData> data(cmd, IID_ISTRINGDATA);
  InterfacePtr<IQZMIntData> code(cmd, IID_IQZMEXCEPTIONCODEDATA);
  InterfacePtr<IStringData> words(cmd, IID_IQZMEXCEPTIONWORDSDATA);
  InterfacePtr<IQZMIntData> status(cmd, IID_IQZMEXCEPTIONSTATUSDATA);
  InterfacePtr<IBoolData> refused(cmd, IID_IQZMEXCEPTIONREFUSEDDATA);
  if (!cmd || !data || !code || !words || !status || !refused) return kFailure;
  data->Set(text);
  code->Set(facts.code);
  PMString factWords = PMString::Verbatim(facts.words);
  // The words are to be shown as they stand and not looked up as a string key.
  factWords.SetTranslatable(kFalse);
  words->Set(factWords);
  status->Set(static_cast<int32>(facts.httpStatus));
  refused->Set(facts.serverRefused ? kTrue : kFalse);
  return Schedule(cmd) ? kSuccess : kFailure;
}

ErrorCode QZModelCommands::RelinkLinks(const K2Vector<CQZJobTO>& jobs, bool16 reload) {
  ModelLogInfo(kClassName, "RelinkLinkCommand", PMString());
  InterfacePtr<ICommand> cmd(Create(kQZMRelinkLinkCmdBoss));
  InterfacePtr<IQZMRelinkData> data(cmd, IID_IQZMRELINKDATA);
  if (!cmd || !data) return kFailure;
  data->SetJobs(jobs);
  data->SetReloadFlag(reload ? 1 : 0);
  return Schedule(cmd) ? kSuccess : kFailure;
}

ErrorCode QZModelCommands::ReopenJobDialog(const CQZMCreateOrUpdateJobData& data, int32 functionType) {
  ModelLogInfo(kClassName, "ReopenJobDialog", PMString());
  InterfacePtr<ICommand> cmd(Create(kQZMReopenJobDialogCmdBoss));
  InterfacePtr<IQZMJobDetailData> details(cmd, IID_IQZMJOBDETAILDATA);
  if (!cmd || !details) return kFailure;
  // The command holds a copy of the data, so the caller's object need not outlive this call.
  details->SetJobData(data);
  details->SetFunctionType(functionType);
  return Schedule(cmd) ? kSuccess : kFailure;
}

ErrorCode QZModelCommands::HandleCloseLayoutPref(const PMString& jobID, bool16 schedule, IDataBase* db, UID document) {
  InterfacePtr<ICommand> cmd(Create(kQZMHandleCloseLayoutPrefCmdBoss));
  // Returning before the update check is suppressed matters: without a command, nothing queued
  // here would follow the suppression.
  if (!cmd) return kFailure;
  // The layout is not checked for updated placed jobs until the command has
  // applied the preference.
  if (InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils())
    documents->SetUpdateCheckSuppressed(UIDRef(db, document), kTrue);
  // A missing job ID interface does not stop the command; it goes on without the ID.
  if (InterfacePtr<IStringData> job = InterfacePtr<IStringData>(cmd, IID_IQZMCLOSELAYOUTJOBIDDATA)) job->Set(jobID);
  // The item is the layout itself, so Address is not used and no workspace is needed.
  UIDList layout(db);
  layout.Append(document);
  cmd->SetItemList(layout);
  cmd->SetUndoability(ICommand::kRegularUndo);
  return schedule ? CmdUtils::ScheduleCommand(cmd, ICommand::kNormalPriority) : CmdUtils::ProcessCommand(cmd);
}
