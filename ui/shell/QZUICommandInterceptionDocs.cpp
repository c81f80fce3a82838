// The interceptor's handlers of the host's document, page-item and quit
// commands. Besides guarding the workflow (a job being checked in is not
// closed, a print waits for its placed jobs), they make sure nothing the
// user edited is lost without being asked: a job document with unsaved
// changes is not reverted or closed without a question, frames of
// checked-out stories are not deleted unless the user says what becomes of
// the stories, and a quit asks about each edited job document, as its close
// does, before anything is written or offered for check-in.
#include <algorithm>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "ErrorUtils.h"
#include "HostCommands.h"
#include "HostLayout.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IHierarchy.h"
#include "IIntData.h"
#include "IPageItem.h"
#include "IQZJobsController.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IStory.h"
#include "IUIDData.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUICommandInterception.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

const char* const kQZUICommandInterceptionDocsClass = "CQZUICommandInterceptor";

bool QZUICommandInterceptionDocsInDesign() { return !QZUIUtils::IsIncopyApplication(); }

UIDRef QZUICommandInterceptionDocsDocumentOf(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef;
}

bool LoggedIn() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->IsLoggedIn();
}

// The job name shown in the prompts: the document's name.
PMString DocumentName(const UIDRef& doc) {
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  PMString name = document ? document->GetName() : PMString();
  name.SetTranslatable(kFalse);
  return name;
}

PMString MessageFor(const char* key, const UIDRef& doc) {
  PMString text(key);
  text.Translate();
  text = QZUIUtils::TextReplace(text, "%docname%", DocumentName(doc));
  text.SetTranslatable(kFalse);
  return text;
}

// A job document whose unsaved changes a save can keep: it carries a job
// and the host could write it over its working file.
bool HasUnsavedJobChanges(const UIDRef& doc) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
  if (!docs || !files || !doc.GetDataBase()) return false;
  return !docs->GetItemJobID(doc).IsEmpty() && doc.GetDataBase()->IsModified() && files->CanSave(doc);
}

// Writes the document over its working file; a failure is told and answers
// false (the document keeps its changes, unsaved).
bool SaveJobDocument(const UIDRef& doc) {
  InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
  if (files && files->Save(doc, 0) == kSuccess) return true;
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  QZUIUtils::ShowMessageDialog(PMString(), MessageFor("0x1aa100kQZUIJobDocumentNotSavedMsgKey", doc),
                               kQZUIMessageDialogRsrcID);
  return false;
}

// What the person answered about a job document's unsaved changes.
enum class UnsavedAnswer { kSaved, kNotSaved, kKept };

// Asks about a job document's unsaved changes: Save writes them (a save that
// fails keeps the document open, as a cancel does), Don't Save leaves the
// working file as it was last saved, Cancel keeps everything as it is.
UnsavedAnswer AskAboutUnsavedChanges(const UIDRef& doc) {
  const int32 answer = QZUIUtils::ShowCustomMessageDialog(
      kQZUICloseModifiedJobPromptRsrcID, PMString(), MessageFor("0x1aa100kQZUICloseModifiedJobMsgKey", doc));
  if (answer == kQZUICloseWithoutSavingButtonWidgetID) return UnsavedAnswer::kNotSaved;
  if (answer == kOKButtonWidgetID && SaveJobDocument(doc)) return UnsavedAnswer::kSaved;
  return UnsavedAnswer::kKept;
}

// Asks before a job document's unsaved changes go with its close: true when
// the close may go on (saved, or the user chose to drop the changes).
bool ConfirmCloseOfModifiedJobDocument(const UIDRef& doc) {
  if (!HasUnsavedJobChanges(doc)) return true;
  return AskAboutUnsavedChanges(doc) != UnsavedAnswer::kKept;
}

// The job documents the person answered Don't Save for in the quit under
// way: the host's close of each at the quit does not ask again.
std::vector<const IDataBase*>& NotSavedAtQuit() {
  static auto* documents = new std::vector<const IDataBase*>;
  return *documents;
}

bool AnsweredNotSavedAtQuit(const UIDRef& doc) {
  const std::vector<const IDataBase*>& answered = NotSavedAtQuit();
  return std::find(answered.begin(), answered.end(), doc.GetDataBase()) != answered.end();
}

// The host's command ends as not done: its caller hears the refusal.
int16 Refused() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  return kTrue;
}

}  // namespace

// --- print ---

int16 QZUICommandInterception::HandlePrintAction() {
  if (!LoggedIn()) return kFalse;
  QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandlePrintAction", "ENTER");
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  const PMString jobID = docs ? docs->GetFrontDocJobID() : PMString();
  if (jobID.IsEmpty()) return kFalse;
  // Declined: the print does not take place, and the host hears so.
  return Seam().DownloadPlacedAssets(jobID, 4) == 0 ? Refused() : kFalse;
}

// --- revert ---

int16 QZUICommandInterception::HandleRevertDocCmd(ICommand* cmd) {
  const UIDList* items = cmd ? cmd->GetItemList() : nullptr;
  if (!items || items->Length() == 0) return kFalse;
  const UIDRef doc = QZUICommandInterceptionDocsDocumentOf(items->GetRef(0));
  // A revert drops the job document's unsaved changes for good: the user
  // says so first, and a "no" keeps them (the host's revert is refused).
  if (HasUnsavedJobChanges(doc)) {
    const int32 answer = QZUIUtils::ShowCustomMessageDialog(kQZUIRevertJobPromptRsrcID, PMString(),
                                                            MessageFor("0x1aa100kQZUIRevertJobMsgKey", doc));
    if (answer != kOKButtonWidgetID) return Refused();
  }
  if (!LoggedIn()) return kFalse;
  QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandleRevertDocCmd", "ENTER");
  // The close inside the revert offers no check-in.
  if (InterfacePtr<IBoolData> reverted = InstantiateInterface<IBoolData>(doc, IID_IQZMDOCUMENTREVERTED))
    reverted->Set(kTrue);
  return kFalse;
}

// --- close ---

int16 QZUICommandInterception::HandleCloseDocCommand(ICommand* cmd) {
  InterfacePtr<IUIDData> data(cmd, IID_ICLOSEDOCCMDDATA);
  const UIDRef doc = data ? data->GetRef() : kInvalidUIDRef;
  const bool loggedIn = LoggedIn();
  int16 handled = kFalse;
  if (loggedIn) {
    if (Seam().IsAnyJobBeingEdited()) {
      QZUIUtils::ShowMessageDialog("0x1aa100kQZUIQuzaraWarningDialogTitleKey",
                                   "0x1aa100kQZUIJobIsBeingEditedMessageKey", kQZUIMessageDialogRsrcID);
      return Refused();
    }
    QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandleCloseDocCommand", "ENTER");
    if (doc.GetDataBase() && !CanClose(doc)) {
      if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
        utils->ShowAlert(PMString(), "0x1a4f00kQZMCannotCloseLayoutMsgKey", kQZUIMessageDialogRsrcID);
      handled = Refused();
    }
  }
  if (!handled && doc.GetDataBase()) {
    const bool asked = HasUnsavedJobChanges(doc);
    if (asked && AnsweredNotSavedAtQuit(doc)) {
      if (InterfacePtr<IIntData> saving{cmd, IID_ICLOSEDOCSAVINGDATA}) saving->Set(HostCommands::kCloseDiscarding);
    } else if (!ConfirmCloseOfModifiedJobDocument(doc)) {
      handled = Refused();
    } else if (asked) {
      // The person answered for this job document here: the host's own
      // question about unsaved changes is not asked again.
      InterfacePtr<IIntData> saving(cmd, IID_ICLOSEDOCSAVINGDATA);
      if (saving) saving->Set(HostCommands::kCloseDiscarding);
    }
  }
  if (loggedIn) QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandleCloseDocCommand", "EXIT");
  return handled;
}

int16 QZUICommandInterception::CanClose(const UIDRef& doc) {
  QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "CanClose", "");
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  bool16 canClose = kTrue;
  const PMString jobID = docs ? docs->GetItemJobID(doc) : PMString();
  if (utils && !jobID.IsEmpty() && utils->CanClose(jobID)) canClose = !utils->IsCheckinInProcess(jobID);
  QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "CanClose",
                     PMString("bCanClose : ") + (utils ? utils->GetBoolAsString(canClose) : PMString()));
  return canClose;
}

// --- delete page items ---

int16 QZUICommandInterception::IsforItemDelete(ICommand* cmd) {
  if (!cmd) return kFalse;
  InterfacePtr<IIntData> count(cmd, IID_IINTDATA);
  return count && count->Get() >= 1;
}

int16 QZUICommandInterception::HandleDeletePageItemCommand(ICommand* cmd) {
  if (!LoggedIn() || Seam().IsTextToolActive()) return kFalse;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandleDeletePageItemCommand", "ENTER");
  int16 handled = kFalse;
  const auto done = [&] {
    if (LoggedIn()) QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandleDeletePageItemCommand", "EXIT");
    return handled;
  };
  const UIDList* items = cmd ? cmd->GetItemList() : nullptr;
  cmd->SetUndoability(ICommand::kRegularUndo);
  if (!items || !items->GetDataBase() || !utils || !docs) return done();
  const UIDRef doc = QZUICommandInterceptionDocsDocumentOf(items->GetRef(0));
  if (docs->HasReadOnlyTag(doc) || docs->HasReadOnlyPrevVersionTag(doc)) {
    handled = kTrue;
    if (QZUICommandInterceptionDocsInDesign()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return done();
  }
  const K2Vector<PMString> jobs = GetCheckedOutJobIDs(*items);
  if (jobs.empty()) return done();
  const int32 answer = QZUIUtils::ShowCustomMessageDialog(kQZUIDeletePageItemsPromptRsrcID, PMString(), PMString());
  if (answer == kQZUIDeleteCheckInButtonWidgetID) {
    Seam().ClearUndoStack();
    utils->CheckInForeground(jobs);
    // The check-in ran to its end: a story still checked out did not go to
    // the server, so its frame stays and the user hears why.
    for (const PMString& jobID : jobs) {
      if (!utils->CanCheckIn(jobID)) continue;
      QZUIUtils::ShowMessageDialog(PMString(), "0x1aa100kQZUIDeleteCheckInFailedMsgKey", kQZUIMessageDialogRsrcID);
      handled = Refused();
      break;
    }
  } else if (answer == kQZUIDeleteCancelCheckoutButtonWidgetID) {
    Seam().ClearUndoStack();
    utils->CancelCheckout(jobs);
  } else {
    // Keep, or the prompt closed without an answer: nothing is deleted.
    handled = Refused();
  }
  return done();
}

K2Vector<PMString> QZUICommandInterception::GetCheckedOutJobIDs(const UIDList& items) {
  K2Vector<PMString> jobs;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return jobs;
  for (int32 i = 0; i < items.Length(); ++i) {
    const UIDRef item = items.GetRef(i);
    const PMString jobID = Seam().GetIncopyJobID(item);
    if (jobID.IsEmpty()) continue;
    if (utils->IsOpenReadOnly(jobID) || utils->IsOpenReadOnlyPrevVersion(jobID)) continue;
    if (!CJobFileManager::IsInCopyFile(utils->GetWorkingFileName(jobID))) continue;
    if (utils->GetJobCheckedoutState(jobID, 1, item.GetDataBase(), item.GetUID()) == 0 && !IsChained(item))
      jobs.push_back(jobID);
  }
  return jobs;
}

int16 QZUICommandInterception::IsChained(const UIDRef& item) {
  // A text frame threaded to another: its story goes on in the other frame,
  // so deleting this one keeps the story.
  const UIDRef frameRef = GetTextFrameMultiColumnUIDRef(item);
  if (!frameRef.GetDataBase()) return kFalse;
  InterfacePtr<IPageItem> frame = InstantiateInterface<IPageItem>(frameRef);
  if (!frame) return kFalse;
  return HostLayout::GetFramesShowing(QZUICommandInterceptionDocsDocumentOf(frameRef), frame->GetContentUID()).Length() > 1 ? kTrue : kFalse;
}

UIDRef QZUICommandInterception::GetTextFrameMultiColumnUIDRef(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db || item.GetUID() == kInvalidUID || !db->IsValidUID(item.GetUID())) return kInvalidUIDRef;
  if (InterfacePtr<IPageItem> frame = InstantiateInterface<IPageItem>(item); frame) {
    const UID content = frame->GetContentUID();
    if (content != kInvalidUID && db->IsValidUID(content) && InstantiateInterface<IStoryText>(UIDRef(db, content)))
      return item;
  }
  // A group leads to the text frame among its members, the backmost first.
  if (InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(item); hierarchy) {
    for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) {
      const UIDRef found = GetTextFrameMultiColumnUIDRef(UIDRef(db, hierarchy->GetChildUID(i)));
      if (found.GetDataBase()) return found;
    }
  }
  return kInvalidUIDRef;
}

// --- embed link ---

int16 QZUICommandInterception::HandleEmbeddLinkCommand(ICommand* cmd) {
  QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandleEmbeddLinkCommand", "ENTER");
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  const UIDList* items = cmd ? cmd->GetItemList() : nullptr;
  if (utils && docs && items && items->Length() > 0) {
    const UIDRef link = items->GetRef(0);
    const UIDRef frame = docs->GetFrameUIDRefFromLinkID(link);
    const UIDRef doc = QZUICommandInterceptionDocsDocumentOf(frame.GetDataBase() ? frame : link);
    const PMString jobID = frame.GetDataBase() ? docs->GetFrameJobID(frame) : PMString();
    if (!jobID.IsEmpty()) {
      utils->DownloadJob(jobID, PMString(), 0);
      utils->RemoveJobLink(frame.GetDataBase(), frame.GetUID());
      docs->ConvertWebLinkToLocalLink(link, doc, PMString());
      docs->ClearQuzaraLinkReferences(link, PMString());
      Seam().InvalidateOpenDocs();
    }
  }
  QZUIUtils::LogInfo(kQZUICommandInterceptionDocsClass, "HandleEmbeddLinkCommand", "EXIT");
  return kFalse;
}

// --- quit ---

namespace {
// What the idle tasks asked for pending events before a quit replaced it,
// for when the quit does not happen after all.
IIdleTaskMgr::EventsPendingProc& QZUICommandInterceptionDocsEventsBeforeQuit() {
  static IIdleTaskMgr::EventsPendingProc before = nullptr;
  return before;
}
}  // namespace

bool16 QZUICommandInterception::HandleBeforeQuit() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return kTrue;
  utils->SetQuitting(1);
  NotSavedAtQuit().clear();
  if (!utils->IsLoggedIn()) return kTrue;
  // Each edited job document is asked about as its close asks, before
  // anything is written: Save puts the edits in the working file (a check-in
  // sends them, a job kept checked out finds them there at the next start),
  // Don't Save leaves the file as last saved, and Cancel ends the quit with
  // nothing written.
  K2Vector<PMString> notSavedJobs;
  if (InterfacePtr<IDocumentList> open = QueryDocumentList()) {
    for (int32 i = 0; i < open->GetDocCount(); ++i) {
      const UIDRef doc = open->GetNthDoc(i);
      if (!HasUnsavedJobChanges(doc)) continue;
      const UnsavedAnswer answer = AskAboutUnsavedChanges(doc);
      if (answer == UnsavedAnswer::kKept) {
        NotSavedAtQuit().clear();
        utils->SetQuitting(0);
        return kFalse;
      }
      if (answer == UnsavedAnswer::kNotSaved) {
        NotSavedAtQuit().push_back(doc.GetDataBase());
        if (InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils())
          notSavedJobs.push_back(docs->GetItemJobID(doc));
      }
    }
  }
  InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
  const IIdleTaskMgr::EventsPendingProc previous = tasks ? tasks->GetEventsPendingFunction() : nullptr;
  QZUICommandInterceptionDocsEventsBeforeQuit() = previous;
  if (tasks) tasks->SetEventsPendingFunction(&QZUICommandInterception::EventsPendingFunction);
  // The check-in box offers what was saved. A job whose edits the person
  // did not save stays checked out with its file as last saved: checking it
  // in would write the edits they chose to drop.
  K2Vector<PMString> jobs = Seam().GetOpenQuzaraDocJobs();
  jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                            [&](const PMString& jobID) {
                              return std::find(notSavedJobs.begin(), notSavedJobs.end(), jobID) != notSavedJobs.end();
                            }),
             jobs.end());
  utils->GetJobsForCheckIn(K2Vector<PMString>(jobs), 0);
  jobs = RemoveCheckedInJobs(jobs);
  if (jobs.empty() || Seam().ShowSaveDocPrompt(jobs, kTrue)) return kTrue;
  // Cancelled: the session goes on as before the quit was asked for, user
  // events included.
  NotSavedAtQuit().clear();
  utils->SetQuitting(0);
  if (tasks) tasks->SetEventsPendingFunction(previous);
  return kFalse;
}

int32 QZUICommandInterception::EventsPendingFunction() { return 0; }

// The host stopped the quit at a document the person would not close: the
// session goes on as before the quit was asked for (its save-on-close
// questions and the user's events included).
void QZUICommandInterception::HandleQuitCancelled() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  NotSavedAtQuit().clear();
  if (!utils || !utils->IsQuitting()) return;
  utils->SetQuitting(0);
  InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
  if (tasks && tasks->GetEventsPendingFunction() == &QZUICommandInterception::EventsPendingFunction)
    tasks->SetEventsPendingFunction(QZUICommandInterceptionDocsEventsBeforeQuit());
}

K2Vector<PMString> QZUICommandInterception::RemoveCheckedInJobs(const K2Vector<PMString>& jobIDs) {
  K2Vector<PMString> remaining;
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!controller || jobIDs.empty()) return remaining;
  for (const CQZJobTO& job : controller->GetJobDetails(jobIDs))
    if (job.CanCheckIn()) remaining.push_back(job.GetJobID());
  return remaining;
}
