// The jobs model's closing and withdrawing of job documents: the flags that
// decide whether closing asks the user, closing a job's document, giving up
// an open document through a withdrawn copy, and what happens to documents
// of jobs the user no longer holds.
#include "CQZJobsModel.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IStory.h"
#include "IQZMLayoutJobProcessor.h"
#include "IStringData.h"
#include "QZMDocumentCmdIDs.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

namespace {

// Every panel reloads its jobs.

bool IsValidDoc(const UIDRef& doc) { return doc.GetDataBase() != nullptr && doc.GetUID() != kInvalidUID; }

// Closing in the layout host offers the check-in; the story editor deals
// with the placed stories instead.
bool IsLayoutHost() { return CJobFileManager::GetApplicationName().Contains("indesign"); }

// The name is what follows the last slash, backslash or colon, so "C:\Jobs\a.indd" gives "a.indd".
// A path with none of these comes back whole, and one that ends in a separator gives an empty
// name.
PMString FileNameOf(const PMString& path) {
  const std::string text = path.GetUTF8String();
  const std::string::size_type slash = text.find_last_of("/\\:");
  return PMString(slash == std::string::npos ? text.c_str() : text.substr(slash + 1).c_str(),
                  PMString::kDontTranslateDuringCall);
}

}  // namespace

// The flag is set on the workspace's model, found by job ID, and not on the record passed in.
// Without a workspace model nothing is set.
void CQZJobsModel::SetCanConfirmForCloseOnWorkSpace(const CQZJobTO& job, int16 canConfirm) {
  InterfacePtr<IQZJobsModel> workspaceModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (workspaceModel) workspaceModel->SetCanConfirmForClose(job.GetJobID(), canConfirm);
}

// Answers kFalse for a job that has no record; otherwise the answer is that of the job's own
// Close.
int16 CQZJobsModel::CloseJob(const PMString& jobID, int16 canConfirm, int16 save) {
  ModelLogInfo(ClassName(), "CloseJob", PMString());
  ModelLogDebug(ClassName(), "CloseJob", PMString(" - strJobID : ") + jobID);
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return kFalse;
  // The close runs on a copy, so it does not depend on the list's record staying in place while
  // the document goes away.
  CQZJobTO copy(*job);
  // The flag has to stand before Close starts, since it decides whether closing asks the user.
  SetCanConfirmForCloseOnWorkSpace(copy, canConfirm);
  return copy.Close(save);
}

// The document must offer both a document and a story list interface before the job is asked; a
// null database, another kind of object or an unknown job all answer kFalse.
int16 CQZJobsModel::CanCloseLayout(const PMString& jobID, IDataBase* db, UID document) {
  if (!db) return kFalse;
  const UIDRef doc(db, document);
  InterfacePtr<IDocument> hostDocument(InstantiateInterface<IDocument>(doc));
  if (!hostDocument) return kFalse;
  InterfacePtr<IInCopyStoryList> stories(InstantiateInterface<IInCopyStoryList>(doc));
  if (!stories) return kFalse;
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->CanCloseLayout(*stories, doc) ? kTrue : kFalse;
}

// Only one of the two calls does any work: the first is made in the layout host alone, and
// HandleInCopyClose returns at once there.
void CQZJobsModel::SaveOnClose(const PMString& jobID) {
  ModelLogInfo(ClassName(), "SaveOnClose", PMString());
  if (IsLayoutHost()) {
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->SaveOnClose(jobID);
  }
  HandleInCopyClose(jobID);
}

// Finds the job's open document and hands each placed story that has a job to that job's own
// HandleInCopyClose. Does nothing in the layout host or when the document is not open.
void CQZJobsModel::HandleInCopyClose(const PMString& jobID) {
  ModelLogInfo(ClassName(), "HandleInCopyClose", PMString());
  if (IsLayoutHost()) return;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (!documents || !ui) return;
  const UIDRef doc = documents->GetJobDocRef(jobID, kTrue);
  if (!IsValidDoc(doc)) return;
  InterfacePtr<IInCopyStoryList> stories(InstantiateInterface<IInCopyStoryList>(doc));
  if (!stories) return;
  // The stories are taken first: a story's job takes it out of the other
  // layouts' lists while the walk goes on.
  K2Vector<UIDRef> refs;
  for (int32 i = 0; i < stories->GetUIDListLength(); ++i) refs.push_back(stories->GetNthUIDRef(i));
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    const UIDRef& story = *it;
    // A story that can be neither checked in nor checked out is passed over before its job is
    // looked up.
    if (!ui->CanCheckinStory(story) && !ui->CanCheckoutStory(story)) continue;
    const PMString storyJobID = documents->GetStoryJobID(story);
    if (storyJobID.IsEmpty()) continue;
    CQZJobTO* storyJob = LookUpJob(storyJobID, kTrue);
    if (!storyJob) break;
    CQZJobTO(*storyJob).HandleInCopyClose();
  }
}

// IDs without a record are skipped; the others still get the value.
void CQZJobsModel::SetCanCloseOnCheckin(const K2Vector<PMString>& jobIDs, int16 value) {
  for (const PMString& id : jobIDs)
    if (CQZJobTO* job = LookUpJob(id, kTrue)) job->SetCanCloseOnCheckin(value);
}

UIDRef CQZJobsModel::GetOpenDocRef(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetOpenDocRef() : kInvalidUIDRef;
}

// Runs in a fixed order: the withdraw command, the confirm flag, the close, then the user's
// check-out. If the command or its data cannot be had, it returns before any of the later steps,
// so the document stays open and the check-out is kept.
void CQZJobsModel::WithdrawDocument(IDataBase* db, UID document, const PMString& jobID, int16 readOnlyCopy,
                                    int16 readOnlyPrevVersionCopy, int16 closeDocument, int16 cancelOwnCheckout,
                                    int16 schedule) {
  ModelLogInfo(ClassName(), "WithdrawDocument", PMString());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMWithdrawDocumentCmdBoss));
  if (!command) return;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  if (!workspace) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  const UIDRef doc(db, document);
  PMString docPath;
  // A caller without an open document passes a null database and an invalid UID; the path then
  // comes from the job's local file instead of the document.
  if (!IsValidDoc(doc))
    docPath = utils ? utils->GetLocalFile(jobID) : PMString();
  else if (documents)
    docPath = PMString(documents->GetDocFile(doc).GetPath().c_str(), PMString::kDontTranslateDuringCall);
  InterfacePtr<IStringData> docPathData(command.get(), IID_IQZMWITHDRAWDOCPATHDATA);
  InterfacePtr<IStringData> localFileData(command.get(), IID_IQZMWITHDRAWWORKFILEDATA);
  if (!docPathData || !localFileData) return;
  docPathData->Set(docPath);
  localFileData->Set(GetLocalFile(jobID));
  // The command has no items to act on: the two paths set above are its input.
  command->SetItemList(UIDList());
  // The withdrawal is queued (or done) before anything below can queue the
  // document's close: the copy is made from the document while it is open.
  if (schedule)
    CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
  else
    CmdUtils::ProcessCommand(command.get());

  // Read after the command and kept as a copy, so the holder test further down does not lean on a
  // pointer into the list across the close.
  const CQZJobTO* found = ReadJob(jobID, kTrue);
  const bool hasJob = found != nullptr;
  const CQZJobTO job = hasJob ? *found : CQZJobTO();
  // Turned off before the close is requested, so that closing does not ask the user about a
  // document already given up.
  if (hasJob) SetCanConfirmForCloseOnWorkSpace(job, kFalse);
  if (closeDocument) {
    if (InterfacePtr<IQZMLayoutJobProcessor> processor = UtilsBoss::Query<IQZMLayoutJobProcessor>())
      processor->CloseDocumentCmd(db, document, PMString(), kTrue, kFalse);
  }
  // A read-only copy is not the user's working document: giving it up never
  // gives up the user's check-out of the job.
  if (readOnlyCopy || readOnlyPrevVersionCopy || !cancelOwnCheckout || !hasJob || !utils) return;
  // Only the user's own check-out is cancelled. The IDs are compared without regard to case, so
  // "Anna" and "anna" are the same holder; a job nobody holds is left alone.
  const PMString holder = job.GetCheckedOutBy().GetCheckOutByID();
  if (holder.IsEmpty() || !holder.IsEqual(utils->GetUserID(), kFalse)) return;
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  // The last argument is the reverse of closeDocument: kTrue only when the document was not asked
  // to close here.
  AbortCheckout(ids, kFalse, closeDocument ? kFalse : kTrue);
  // Sent after the abort, so that panels reload once the check-out has been given up.
  utils->Broadcast(kQZMReloadJobsMsg, PMString());
}

// Takes out of the caller's list the InDesign jobs that cannot be checked in, after withdrawing
// their documents. Jobs that can be checked in and jobs with other kinds of files stay in it.
void CQZJobsModel::CheckForNotCheckedOutJobs(K2Vector<CQZJobTO>& jobs, int16 closeDocument) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!utils || !documents) return;
  // Walked from the end, so erasing entry i does not shift the entries still to be visited. With
  // three jobs i takes 2, 1, 0; an empty list never enters the loop, and the unsigned index is not
  // used after it wraps.
  for (size_t i = jobs.size(); i-- > 0;) {
    // A copy, because the entry may be erased while the job is still needed.
    const CQZJobTO job = jobs[i];
    if (job.CanCheckIn()) continue;
    const PMString workFile = job.GetWorkFile();
    if (!CJobFileManager::IsInDesignFile(workFile)) continue;
    const PMString trueID = job.GetTrueJobID();
    const UIDRef doc = documents->GetJobDocRef(job.GetJobID(), kTrue);
    const bool found = IsValidDoc(doc);
    const PMString docName =
        found ? FileNameOf(PMString(documents->GetDocFile(doc).GetPath().c_str(), PMString::kDontTranslateDuringCall))
              : PMString();
    // The job's working file is gone: nothing of it is left to check in.
    if (docName == job.GetTrueFileName() && !CJobFileManager::DoesFileExist(workFile)) {
      jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // While quitting, no alert is shown and nothing is withdrawn; the job stays in the caller's
    // list.
    if (utils->IsQuitting()) continue;
    PMString message("0x1a4f00kQZMJobNotCheckedOutAlertMsgKey", PMString::kTranslateDuringCall);
    message = utils->ReplaceFirst(message, "%jobname%", job.GetJobName());
    // The message now holds a job's name and is no longer a key to look up.
    message.SetTranslatable(kFalse);
    utils->ShowAlert("0x1aa100kQZUIWarningStringKey", message, kQZUIMessageDialogRsrcID);
    // Saved before the stories are checked in and the copy is withdrawn, so that the file holds
    // the latest edits by then.
    if (found) CJobFileManager::SaveDocument(doc);
    K2Vector<PMString> stories = found ? documents->GetPlacedICMLJobsForCheckIn(doc) : K2Vector<PMString>();
    if (!stories.empty()) CheckIn(stories, -1, PMString());
    // With cancelOwnCheckout off, the withdrawal ends before it could abort a check-out, and with
    // schedule on the command is queued instead of run here. When no document was found, the null
    // database makes it fall back to the local file's path.
    WithdrawDocument(found ? doc.GetDataBase() : nullptr, found ? doc.GetUID() : kInvalidUID, trueID, kFalse, kFalse,
                     closeDocument, kFalse, kTrue);
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
