// The layout job processor's document work: preparing a layout for its
// creation and its check-in, its previews, the placed stories that go into a
// check-in, and closing it from the command queue.
#include "CQZMLayoutJobProcessor.h"

#include <memory>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "IInCopyWorkflowUtils.h"
#include "IQZJobsModel.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "ModelLog.h"
#include "QZMDocumentCmdIDs.h"
#include "QZMID.h"
#include "QZMProcessIDs.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

constexpr int32 kCQZMLayoutJobProcessorMessageDialogID = kQZUIMessageDialogRsrcID;

// Both halves must be set; this does not tell whether the document is still open.
// ProcessInCopyCheckin uses the same test on story references.
bool IsValidDoc(const UIDRef& doc) { return doc.GetDataBase() != nullptr && doc.GetUID() != kInvalidUID; }

// Queried afresh on each call and may come back null, so callers test it before use.
InterfacePtr<IQZJobsModel> WorkspaceModel() { return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }

// Translates the key at once, then marks the result as finished text so that it is not looked up
// again as a key when shown. Callers can therefore append names to it.
PMString TranslatedKey(const char* key) {
  PMString text(key, PMString::kTranslateDuringCall);
  text.SetTranslatable(kFalse);
  return text;
}

// Opens the job's working file; kInvalidUIDRef when it did not open.
UIDRef OpenJobDocument(CQZJobTO& job) {
  UIDRef doc = kInvalidUIDRef;
  // The open shows no UI, so failure shows only in the result. A zero result with an unusable
  // reference counts as failure too, which leaves callers one test to make.
  const int32 result = job.Open(doc, job.GetLocalFile(), 0, K2::kSuppressUI);
  return result == 0 && IsValidDoc(doc) ? doc : kInvalidUIDRef;
}

}  // namespace

// typeid on the object itself gives the run-time class, so a derived processor logs under its own
// name.
void CQZMLayoutJobProcessor::Info(const char* method) {
  ModelLogInfo(PMString(typeid(*this).name()), PMString(method), PMString());
}

// Opens the working file, updates its labels, links and preview, reads its placed items and closes
// it again. When the file does not open, all of that is skipped, but the data still receives the
// job with its work file set.
void CQZMLayoutJobProcessor::PreInDesignJobCreateProcess(CQZMCreateOrUpdateJobData& data) {
  Info("PreInDesignJobCreateProcess");
  if (!WorkspaceModel()) return;
  const K2Vector<CQZJobTO> jobs = data.GetJobTOs();
  // Only the first job is worked on; an empty list yields a default job instead of reading past
  // the end.
  CQZJobTO job = jobs.empty() ? CQZJobTO() : jobs[0];
  job.SetWorkFile(data.GetWorkFile());
  const UIDRef doc = OpenJobDocument(job);
  if (IsValidDoc(doc)) {
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (documents) documents->UpdateConvertedDoc(doc, job.GetLocalFile());
    ProcessDocumentAndLinks(data, job, doc);
    // A document never saved gets the job's file now and is then closed as
    // it stands: saving it again on close would write the same bytes twice.
    bool16 hadFile = kTrue;
    if (documents && documents->GetDocFile(doc).GetPath().empty()) {
      hadFile = kFalse;
      // Written before the close: the save-as runs from the queue.
      if (documents->SaveDocumentAs(doc, IDFile(job.GetLocalFile())))
        CmdUtils::ProcessScheduledCmds(ICommand::kNormalPriority);
    }
    if (IsValidDoc(doc)) {
      // The items are read from the document's database, so this has to come before the close
      // below.
      CQZLinkListTO links;
      links.SetLinkTOs(ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID()));
      job.SetLinkListTO(links);
    }
    // A document that already had a file is saved by this close, which is how the changes made
    // above reach the disk. From here on the document reference must not be used.
    CJobFileManager::CloseDocument(doc, hadFile, K2::kSuppressUI);
  }
  // The job was a copy, so its work file and links reach the caller only by being put back. The
  // list then holds exactly this one job.
  K2Vector<CQZJobTO> only;
  only.push_back(job);
  data.SetJobTOs(only);
}

// Unlike the creation, this leaves the document open, and it returns with the data untouched when
// the file does not open. The stories are dealt with before the layout is saved, so the saved file
// includes what that step changed in the document.
void CQZMLayoutJobProcessor::PreInDesignJobCheckInProcess(CQZMCreateOrUpdateJobData& data) {
  Info("PreInDesignJobCheckInProcess");
  InterfacePtr<IQZJobsModel> model(WorkspaceModel());
  if (!model) return;
  const K2Vector<CQZJobTO> jobs = data.GetJobTOs();
  CQZJobTO job = jobs.empty() ? CQZJobTO() : jobs[0];
  job.SetWorkFile(data.GetWorkFile());
  const UIDRef doc = OpenJobDocument(job);
  if (!IsValidDoc(doc)) return;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (documents) documents->UpdateConvertedDoc(doc, job.GetLocalFile());
  ProcessDocumentAndLinks(data, job, doc);
  // The list narrows in steps: placed InCopy jobs that can be checked in, then those edited in
  // this document, then those whose stories were saved and released. With three placed and one
  // edited, at most one remains. A failed story save empties the list, but the layout's own
  // preparation goes on.
  K2Vector<CQZJobTO> icml = GetValidICMLJobsToCheckin(GetICMLJobs(job), doc);
  icml = ProcessInCopyCheckin(icml, doc);
  data.SetICMLJobsToCheckIn(icml);
  // The check-in closes or keeps the document itself: nobody is asked.
  model->SetCanConfirmForClose(job.GetJobID(), kFalse);
  if (documents && documents->GetDocFile(doc).GetPath().empty()) {
    // The upload reads the file: the save-as, run from the queue, comes first.
    if (documents->SaveDocumentAs(doc, IDFile(job.GetLocalFile())))
      CmdUtils::ProcessScheduledCmds(ICommand::kNormalPriority);
  } else
    CJobFileManager::SaveDocument(doc);
  K2Vector<CQZJobTO> only;
  only.push_back(job);
  data.SetJobTOs(only);
}

// Shared by the creation and the check-in. The preview comes last so that it is made after the
// labels and unmanaged links have been dealt with; saving is left to the caller.
void CQZMLayoutJobProcessor::ProcessDocumentAndLinks(CQZMCreateOrUpdateJobData& data, CQZJobTO& job,
                                                     const UIDRef& document) {
  Info("ProcessDocumentAndLinks");
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (documents) documents->UpdateDocScriptTags(document, CQZJobTO(job));
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
    utils->SetPanelNotification(TranslatedKey("0x1a4f00kQZMProcessingDocumentMsgkey"));
  ProcessUnmanagedLinks(data, job, document);
  CreatePreview(job, document.GetDataBase(), document.GetUID(), job.GetLocalFile());
}

// The lighter pass for a document that is already open: labels and preview only, with no link
// processing and no save here.
void CQZMLayoutJobProcessor::Update(CQZJobTO& job, IDataBase* db, UID document, const PMString& workingFile) {
  Info("Update");
  const UIDRef doc(db, document);
  if (!IsValidDoc(doc)) return;
  if (InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils())
    documents->UpdateDocScriptTags(doc, CQZJobTO(job));
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->SetPanelNotification(TranslatedKey("0x1a4f00kQZMProcessingDocumentMsgkey"));
  // An empty path means the job keeps the work file it has. This precedes the preview, which is
  // given the job's local file.
  if (!workingFile.IsEmpty()) job.SetWorkFile(workingFile);
  CreatePreview(job, db, document, job.GetLocalFile());
  if (utils) utils->ClearPanelNotification();
}

void CQZMLayoutJobProcessor::CreatePreview(CQZJobTO& job, IDataBase* db, UID document, const PMString& filePath) {
  Info("CreatePreview");
  job.DoExportPreview(0, UIDRef(db, document), PMString(filePath));
}

// Replaces the caller's list, or leaves it as it was when the reference is not valid. The jobs are
// neither filtered by edits nor saved here, unlike in PreInDesignJobCheckInProcess.
void CQZMLayoutJobProcessor::CheckInNormal(CQZJobTO& job, IDataBase* db, UID document,
                                           K2Vector<CQZJobTO>& icmlJobs) {
  Info("CheckInNormal");
  if (!IsValidDoc(UIDRef(db, document))) return;
  icmlJobs = GetICMLJobs(job);
  if (InterfacePtr<IQZJobsModel> model = WorkspaceModel()) model->SetCanConfirmForClose(job.GetJobID(), kFalse);
}

K2Vector<CQZJobTO> CQZMLayoutJobProcessor::GetICMLJobs(const CQZJobTO& job) {
  Info("GetICMLJobs");
  K2Vector<CQZJobTO> result;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZJobsModel> model(WorkspaceModel());
  if (!documents || !model) return result;
  // The document is found through the job's ID, not passed in, so an ID with no document gives an
  // empty list.
  const UIDRef doc = documents->GetJobDocRef(job.GetJobID(), kTrue);
  if (!IsValidDoc(doc)) return result;
  for (const PMString& id : documents->GetPlacedJobIDs(doc)) {
    // The pointer owns the found job for this pass only; the result receives a copy. IDs that
    // yield no job are skipped.
    std::unique_ptr<CQZJobTO> placed(IQZJobsModel::Known(model->FindJob(id)));
    if (!placed) continue;
    if (placed->GetCheckoutState(doc) == 0 && CJobFileManager::IsInCopyFile(placed->GetTrueFileName()) &&
        placed->CanCheckIn())
      result.push_back(*placed);
  }
  return result;
}

K2Vector<CQZJobTO> CQZMLayoutJobProcessor::GetValidICMLJobsToCheckin(const K2Vector<CQZJobTO>& jobs,
                                                                     const UIDRef& document) {
  Info("GetValidICMLJobsToCheckin");
  K2Vector<CQZJobTO> result;
  for (const CQZJobTO& job : jobs)
    if (job.IsEditedInCopyStory(document)) result.push_back(job);
  return result;
}

// All or nothing: the edited stories are saved and released as one batch, and their jobs are
// returned only if both steps succeed.
K2Vector<CQZJobTO> CQZMLayoutJobProcessor::ProcessInCopyCheckin(const K2Vector<CQZJobTO>& jobs,
                                                                const UIDRef& document) {
  Info("ProcessInCopyCheckin");
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IInCopyWorkflowUtils> workflow(UtilsBoss::Query<IInCopyWorkflowUtils>());
  // The list is bound to this document's database and takes bare UIDs, so the stories added must
  // belong to this document.
  UIDList stories(document.GetDataBase());
  K2Vector<CQZJobTO> withStory;
  for (const CQZJobTO& job : jobs) {
    const UIDRef story = job.GetEditedInCopyStory();
    // A job without a story reference drops out of the result as well: of three jobs with one
    // such, two are returned.
    if (!IsValidDoc(story)) continue;
    stories.Append(story.GetUID());
    withStory.push_back(job);
  }
  if (stories.Length() == 0 || !utils || !workflow) return withStory;
  const PMString className(typeid(*this).name());
  ErrorCode result = workflow->DoSave(stories, 2);
  utils->Log("INFO", className, "ProcessInCopyCheckin", PMString());
  // Released only after a successful save, since letting go first could lose the edits. Either
  // failure lands in the same branch below.
  if (result == kSuccess) result = workflow->DoCancelCheckOut(stories, 0, 1, 0, 0);
  if (result != kSuccess) {
    utils->LogError(result, className, "ProcessInCopyCheckin");
    // The stories' edits are not in their files (or the stories are still
    // held here): checking their jobs in would send stale text, and clearing
    // their undo would take the user's way back. They stay out, and the user
    // is told which.
    K2Vector<PMString> names;
    // The batch returns a single code that does not say which story failed, so the message names
    // every job in it.
    for (const CQZJobTO& job : withStory) names.push_back(job.GetJobName());
    PMString message = TranslatedKey("0x1a4f00kQZMStorySaveFailedMsgKey");
    message.Append(utils->BuildStringFromList(names, PMString(",")));
    message.SetTranslatable(kFalse);
    utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), kCQZMLayoutJobProcessorMessageDialogID);
    return K2Vector<CQZJobTO>();
  }
  // Reached only once the edits are saved and the stories released; on failure the undo history
  // stays.
  for (int32 i = 0; i < stories.Length(); ++i) utils->ClearUndoStack(stories.GetRef(i));
  return withStory;
}

// Only queues the close: the document is still open when this returns. The arguments travel in the
// command's data because it runs later.
void CQZMLayoutJobProcessor::CloseDocumentCmd(IDataBase* db, UID document, const PMString& filePath, int16 save,
                                              int16 keepCloseConfirmation) {
  Info("CloseDocumentCmd");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMCloseDocumentCmdBoss));
  if (!command) return;
  InterfacePtr<IStringData> path(command.get(), IID_IQZMCLOSEDOCPATHDATA);
  InterfacePtr<IUIDData> doc(command.get(), IID_IUIDDATA);
  InterfacePtr<IBoolData> saveData(command.get(), IID_IBOOLDATA);
  InterfacePtr<IBoolData> keep(command.get(), IID_IQZMKEEPCLOSECONFIRMDATA);
  // Checked before anything is set, so a command lacking one of its data interfaces is never
  // queued half filled.
  if (!path || !doc || !saveData || !keep) return;
  path->Set(filePath);
  doc->Set(db, document);
  // Any non-zero value counts as yes, so 2 is stored as kTrue.
  saveData->Set(save ? kTrue : kFalse);
  keep->Set(keepCloseConfirmation ? kTrue : kFalse);
  // The workspace is the command's item, as for the other model commands.
  command->SetItemList(UIDList());
  CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
}

// Runs the command at once, unlike CloseDocumentCmd, so it has been processed on return. A null
// pointer is passed on as an empty list.
void CQZMLayoutJobProcessor::ProcessInCopyCheckOut(UIDList* stories) {
  Info("ProcessInCopyCheckOut");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMIncopyCheckoutCmdBoss));
  if (!command) return;
  command->SetItemList(stories ? *stories : UIDList());
  command->SetUndoability(ICommand::kRegularUndo);
  CmdUtils::ProcessCommand(command.get());
}

CREATE_PMINTERFACE(CQZMLayoutJobProcessor, kQZMLayoutJobProcessorImpl)
