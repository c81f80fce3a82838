// The interceptor's dispatch and its handlers of the text editor's story
// check-out and check-in: a managed story is checked out on the server
// before the host checks it out, and managed stories are checked in by the
// jobs model in place of the host.
#include "QZUICommandInterception.h"

#include <exception>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "HostCommands.h"
#include "IInCopyWorkflowUtils.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "MainLoop.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

const char* const kClass = "CQZUICommandInterceptor";
// The model's broadcast that the placed stories' state is to be read again.
// How long the host's check-out of a story waits for the model's check-out of
// its job: a story's file is small, but the line may be slow.
constexpr int64 kQZUIStoryCheckOutWaitMs = 120 * 1000;

// Made from the product's functions on first use and not deleted, so the seam outlives the file's
// other statics. The reference is to the live object: QZUIInterceptorSeamScope overwrites it in
// place.
QZUIInterceptorSeam& CurrentSeam() {
  static QZUIInterceptorSeam* seam = new QZUIInterceptorSeam(QZUIInterceptorSeam::Product());
  return *seam;
}

// Runs a handler under the retry rule: a renewed session runs it once more;
// a second failure is reported and the command goes on as not handled.
bool16 RunHandler(const std::function<bool16()>& handler) {
  // A retry starts the handler from its beginning, so whatever it did before the exception is done
  // again. Only exceptions derived from std::exception are caught here.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      return handler();
    } catch (const std::exception& failure) {
      if (!QZUIUtils::HandleExceptionOnce(failure, attempt)) return kFalse;
    }
  }
  // Reached when HandleExceptionOnce answers true after the second attempt too; the command then
  // counts as not handled.
  return kFalse;
}

ICommandInterceptor::InterceptResult ResultOf(bool16 handled) {
  return handled ? ICommandInterceptor::kCmdHandled : ICommandInterceptor::kCmdNotHandled;
}

bool InDesign() { return !QZUIUtils::IsIncopyApplication(); }

// The root of the item's database stands for its document. An item without a database gives
// kInvalidUIDRef, which callers pass on as it is.
UIDRef DocumentOf(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef;
}

void ShowJobBeingEditedWarning() {
  QZUIUtils::ShowMessageDialog("0x1aa100kQZUIQuzaraWarningDialogTitleKey", "0x1aa100kQZUIJobIsBeingEditedMessageKey",
                               kQZUIMessageDialogRsrcID);
}

PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  // The text is already translated; marking it so keeps it from being looked up again as a key
  // when it is shown.
  text.SetTranslatable(kFalse);
  return text;
}

// Clears the check-out mark on every way out of the check-out handler.
class HandlingInCopyCheckoutScope {
 public:
  explicit HandlingInCopyCheckoutScope(IQZUtils* utils) : utils_(utils) {
    if (utils_) utils_->SetHandlingInCopyCheckout(1);
  }
  ~HandlingInCopyCheckoutScope() {
    if (utils_) utils_->SetHandlingInCopyCheckout(0);
  }

 private:
  // Borrowed without a reference: the caller's InterfacePtr must be declared before the scope, so
  // that it is released after the mark is cleared.
  IQZUtils* utils_;
};

}  // namespace

// --- the seam ---

QZUIInterceptorSeam QZUIInterceptorSeam::Product() {
  QZUIInterceptorSeam seam;
  seam.GetIncopyJobID = [](const UIDRef& item) { return QZUIUtils::GetIncopyJobID(item); };
  // The product's check takes no job, so the ID the handler passes is dropped here; a replacement
  // seam may use it.
  seam.CanProcessCheckout = [](const PMString&) { return QZUIUtils::CanProcessCheckout(); };
  seam.IsAnyJobBeingEdited = [] { return QZUIUtils::IsAnyJobBeingEdited(); };
  seam.IsJobInEditModeInAnyPanel = [](const PMString& jobID) {
    return CJobsPanelUtils::IsJobInEditModeInAnyPanel(jobID);
  };
  seam.SaveJob = [](const PMString& jobID) { QZUIUtils::SaveJob(jobID); };
  seam.CanCheckinStory = [](const UIDRef& story) { return QZUIUtils::CanCheckinStory(story); };
  seam.AbortCheckoutForSelectedQuzaraManagedStory = [] { QZUIUtils::AbortCheckoutForSelectedQuzaraManagedStory(); };
  seam.DownloadPlacedAssets = [](const PMString& jobID, int32 option) {
    return CJobsUIUtils::DownloadPlacedAssets(jobID, option);
  };
  seam.IsTextToolActive = [] { return QZUIUtils::IsTextToolActive(); };
  seam.ClearUndoStack = [] { QZUIUtils::ClearUndoStack(); };
  seam.InvalidateOpenDocs = [] { QZUIUtils::InvalidateOpenDocs(); };
  seam.ShowSaveDocPrompt = [](const K2Vector<PMString>& jobIDs, bool16 onExit) {
    return CJobsUIUtils::ShowSaveDocPrompt(jobIDs, onExit);
  };
  seam.GetQuzaraPanelID = [] { return CJobsPanelUtils::GetQuzaraPanelID(); };
  seam.GetOpenQuzaraDocJobs = [] { return CJobsUIUtils::GetOpenQuzaraDocJobs(); };
  return seam;
}

// The current seam is copied before the body overwrites it. Scopes may nest as long as they end in
// reverse order, each putting back what it found.
QZUIInterceptorSeamScope::QZUIInterceptorSeamScope(const QZUIInterceptorSeam& seam) : previous_(CurrentSeam()) {
  CurrentSeam() = seam;
}

QZUIInterceptorSeamScope::~QZUIInterceptorSeamScope() { CurrentSeam() = previous_; }

// Handlers ask for the seam at each use instead of keeping a copy, so a replacement takes effect
// at the next call.
const QZUIInterceptorSeam& QZUICommandInterception::Seam() { return CurrentSeam(); }

// --- the dispatch ---

QZUICommandInterception::Result QZUICommandInterception::InterceptProcessCommand(ICommand* cmd) {
  if (!cmd) return ICommandInterceptor::kCmdNotHandled;
  const ClassID cls = cmd->GetClass();
  // The answer is fixed: the plug-in does its part, and the host processes the cancelled quit in
  // any case.
  if (cls == kQuitCancelledCmdBoss) {
    HandleQuitCancelled();
    return ICommandInterceptor::kCmdNotHandled;
  }
  if (cls == kCheckOutStoryCmdBoss) return ResultOf(RunHandler([&] { return HandleIncopyCheckout(cmd); }));
  if (cls == kCheckInStoryCmdBoss) return ResultOf(RunHandler([&] { return HandleInCopyCheckIn(cmd); }));
  if (cls == kPrintActionCmdBoss) return ResultOf(RunHandler([&] { return bool16(HandlePrintAction() != 0); }));
  if (cls == kRevertDocCmdBoss) return ResultOf(RunHandler([&] { return bool16(HandleRevertDocCmd(cmd) != 0); }));
  if (cls == kDeletePageItemCmdBoss) {
    // Asked before the handler runs, so a delete that does not concern items goes straight to the
    // host.
    if (!IsforItemDelete(cmd)) return ICommandInterceptor::kCmdNotHandled;
    return ResultOf(RunHandler([&] { return bool16(HandleDeletePageItemCommand(cmd) != 0); }));
  }
  if (cls == kEmbedLinkCmdBoss) {
    // The handler's answer is dropped on purpose of the fixed result below: its work comes first,
    // then the host embeds the link whatever it returned.
    RunHandler([&] { return bool16(HandleEmbeddLinkCommand(cmd) != 0); });
    return ICommandInterceptor::kCmdNotHandled;
  }
  if (cls == kCloseDocCmdBoss) return ResultOf(RunHandler([&] { return bool16(HandleCloseDocCommand(cmd) != 0); }));
  return ICommandInterceptor::kCmdNotHandled;
}

QZUICommandInterception::Result QZUICommandInterception::InterceptScheduleCommand(ICommand* cmd) {
  if (!cmd) return ICommandInterceptor::kCmdNotHandled;
  const ClassID cls = cmd->GetClass();
  // HandleBeforeQuit answers whether the quit may go on, hence the negation: false becomes kTrue
  // and so kCmdHandled, while a failure that ends RunHandler gives kFalse and so kCmdNotHandled.
  if (cls == kQuitCmdBoss) {
    // A cancel at the save-on-exit prompt takes the quit over so the host
    // never closes a document; a failure inside lets the quit go on.
    return ResultOf(RunHandler([] { return bool16(!HandleBeforeQuit()); }));
  }
  // Closing a document is caught here as well as in InterceptProcessCommand, so the handler sees
  // the command whether it is scheduled or processed directly.
  if (cls == kCloseDocCmdBoss) return ResultOf(RunHandler([&] { return bool16(HandleCloseDocCommand(cmd) != 0); }));
  return ICommandInterceptor::kCmdNotHandled;
}

// --- the story check-out ---

bool16 QZUICommandInterception::HandleIncopyCheckout(ICommand* cmd) {
  // The checks below run in order, and one that refuses sets handled to kTrue, which keeps the
  // host from checking the story out. Reaching the end with kFalse lets the host go on, after the
  // job's check-out on the server where one was needed.
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!utils || !docs || !cmd) return kFalse;
  // Set only once the services are known to exist. If an exception leaves the handler, unwinding
  // clears the mark, and a retry sets it again.
  HandlingInCopyCheckoutScope mark(utils.get());
  utils->Log("INFO", kClass, "HandleIncopyCheckout", "ENTER");
  cmd->SetUndoability(ICommand::kRegularUndo);
  bool16 handled = kFalse;
  // Captures handled by reference and returns its value at the moment of the call, so each path
  // has to set it before calling done.
  const auto done = [&] {
    if (utils->IsLoggedIn())
      utils->Log("INFO", kClass, "HandleIncopyCheckout",
                 PMString("EXIT- bHandled : ") + utils->GetBoolAsString(handled));
    return handled;
  };
  const UIDList* items = cmd->GetItemList();
  if (!items || items->Length() == 0) return done();
  // Only the first story of the command is looked at; its job decides for the whole command.
  const UIDRef story = items->GetRef(0);
  const PMString jobID = Seam().GetIncopyJobID(story);
  if (jobID.IsEmpty()) return done();

  const PMString intent = QZUIUtils::GetIntent(story);
  // With this intent the login-independent check just below and the server check-out further down
  // are skipped, but the editing, status and read-only checks still apply.
  const bool ownCheckout = intent == PMString("UpdateICMLState");
  if (!ownCheckout && !Seam().CanProcessCheckout(jobID)) {
    handled = kTrue;
    // Taking the command over would by itself read as success, so in the layout application the
    // error code tells the host that the check-out failed.
    if (InDesign()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return done();
  }
  if (Seam().IsAnyJobBeingEdited()) {
    ShowJobBeingEditedWarning();
    handled = kTrue;
    if (InDesign()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return done();
  }
  // A job in edit mode in a panel does not refuse the check-out: it is saved first, before its
  // status is read and the server is asked.
  if (Seam().IsJobInEditModeInAnyPanel(jobID)) Seam().SaveJob(jobID);

  const PMString status = utils->GetStatusTORefID(jobID);
  // An empty status does not refuse: only a known status that forbids check-out stops here.
  if (!status.IsEmpty() && !utils->CanCheckOutInStatus(status)) {
    utils->ShowAlert(PMString(), Translated("0x1aa100kQZUIDeniedAccessForCheckoutKey"), kQZUIMessageDialogRsrcID);
    handled = kTrue;
    if (InDesign()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return done();
  }

  const UIDRef doc = DocumentOf(story);
  // Read-only is looked up both by the document's tags and by the job ID, for the current and for
  // a previous version; one hit is enough to refuse.
  if (docs->HasReadOnlyTag(doc) || utils->IsOpenReadOnly(jobID) || docs->HasReadOnlyPrevVersionTag(doc) ||
      utils->IsOpenReadOnlyPrevVersion(jobID)) {
    handled = kTrue;
    // The refusal is silent in one case only: in the companion editor, when the document has no
    // job ID tag. In the layout application the error is set with or without the tag.
    if (!(QZUIUtils::IsIncopyApplication() && !docs->HasJobIDTag(doc))) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return done();
  }

  // Kept from before the login prompt, because a login there changes what IsLoggedIn answers. A
  // user who logs in at the prompt goes on to the server check-out below, but handled stays kTrue,
  // so this command does not reach the host, and the last check of the method is skipped.
  const bool wasLoggedIn = utils->IsLoggedIn();
  if (!wasLoggedIn) {
    HandleIncopyCheckoutAfterLogout();
    handled = kTrue;
  }
  // The login is read again after the prompt. For a user logged in from the start, the plug-in's
  // own intent or an ignored check-out returns kFalse here, and the host checks the story out
  // without the server being asked.
  if (!utils->IsLoggedIn() || ownCheckout || IsCheckoutIgnored(story)) return done();

  K2Vector<PMString> list;
  list.push_back(jobID);
  utils->RefreshLocalFiles(list);
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!model) return done();
  if (model->CanEnableInCopyCheckout(jobID)) {
    // Zero means go on, for this call and for VerifyInCopyCheckout. Any other answer skips the
    // server check-out, and the CanCheckIn test at the end then decides.
    if (utils->HandleInCopyCheckout(list, 1) == 0) {
      utils->UpdateLinkedJobs(list, controller.get());
      if (utils->VerifyInCopyCheckout(list, controller.get()) == 0) {
        // The context has to be in place before Checkout starts, since it ties the job to this
        // story's frame and document.
        model->SetCheckoutContext(jobID, docs->GetStoryFrameRef(story), doc);
        // Checkout returns before the server's answer is known, so the wait follows it, at most
        // 120 * 1000 = 120000 ms. The wait's own result is not used: after a time-out, too,
        // CanCheckIn below decides.
        model->Checkout(list, 0);
        // The model checks the job out on the server from its download
        // process: the host's own check-out follows only once that process
        // has said whether the server gave the job to the user.
        HostMainLoop::RunUntil([&] { return !utils->IsCheckoutInProcess(jobID) && !utils->IsJobDownloading(jobID); },
                               kQZUIStoryCheckOutWaitMs);
      }
    }
  } else if (!model->IsJobCheckedOutByCurrentUser(jobID) && InDesign()) {
    // Reached only in the layout application, for a job that is not already the user's own. A job
    // the user already has checked out passes without an alert.
    utils->ShowAlert(PMString(), "0x1aa100kQZUICannotCheckoutJobAlertKey", kQZUIMessageDialogRsrcID);
    utils->Broadcast(kQZMPlacedICMLStateChangedMsg, PMString());
  }
  // The host checks the story out only when the server check-out happened.
  if (wasLoggedIn && model->CanCheckIn(list) == 0) {
    // Being able to check the job in is the proof that the server gave it to the user. Zero stops
    // the host's check-out, and the error is set in both applications.
    handled = kTrue;
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  return done();
}

void QZUICommandInterception::HandleIncopyCheckoutAfterLogout() {
  QZUIUtils::LogInfo(kClass, "HandleIncopyCheckoutAfterLogout", "ENTER");
  // The pending check-out is aborted before the prompt opens, whatever the user then answers.
  // Nothing is returned: the caller reads IsLoggedIn again to learn the outcome.
  Seam().AbortCheckoutForSelectedQuzaraManagedStory();
  if (QZUIUtils::ShowCustomMessageDialog(kQZUILogInForCheckoutPromptRsrcID, PMString(), PMString()) ==
      kQZUILogInForCheckoutButtonWidgetID)
    QZUIUtils::ProcessLogin();
}

int16 QZUICommandInterception::IsCheckoutIgnored(const UIDRef& story) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!docs) return kFalse;
  // Only the exact text "true" counts; a missing label or another value means the check-out is not
  // ignored.
  return docs->GetScriptTagValue(DocumentOf(story), QZLabelKeys::kCheckoutStateIgnored) == PMString("true");
}

// --- the story check-in ---

bool16 QZUICommandInterception::HandleInCopyCheckIn(ICommand* cmd) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  // Without a login the command is left to the host, unlike the check-out, which prompts for one.
  if (!utils || !docs || !cmd || !utils->IsLoggedIn()) return kFalse;
  if (Seam().IsAnyJobBeingEdited()) {
    ShowJobBeingEditedWarning();
    if (InDesign()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kTrue;
  }
  utils->Log("INFO", kClass, "HandleInCopyCheckIn", "ENTER");
  bool16 handled = kFalse;
  const auto done = [&] {
    if (utils->IsLoggedIn())
      utils->Log("INFO", kClass, "HandleInCopyCheckIn", PMString("EXIT- bHandled") + utils->GetBoolAsString(handled));
    return handled;
  };
  const UIDList* items = cmd->GetItemList();
  if (!items || items->Length() == 0) return done();
  // The save comes before the jobs are gathered and handed to the model. Without the workflow
  // service the check-in goes on unsaved by this step.
  if (InterfacePtr<IInCopyWorkflowUtils> workflow = UtilsBoss::Query<IInCopyWorkflowUtils>())
    workflow->DoSave(*items, 2);

  K2Vector<PMString> checkIn;
  bool stoppedAtUpdateDesign = false;
  bool anyJobStory = false;
  for (int32 i = 0; i < items->Length(); ++i) {
    const UIDRef story = items->GetRef(i);
    const PMString jobID = Seam().GetIncopyJobID(story);
    if (jobID.IsEmpty()) continue;
    // Set before the checks below, so a managed story that is then skipped still keeps the command
    // from the host. With one such story, checkIn stays empty, HandleCheckIn does nothing and the
    // result is kTrue.
    anyJobStory = true;
    if (IsForUpdateDesign(jobID)) {
      const UIDRef layout = utils->GetOpenDocRef(jobID);
      // IsForUpdateDesign has just found this document open and its flag set. Clearing the flag
      // makes it count for one check-in only.
      utils->SetUpdateDesignFlag(docs->GetItemJobID(layout), kFalse);
      stoppedAtUpdateDesign = true;
      // Later stories are not looked at, but jobs already gathered are still checked in. With
      // stories A, B and C and the flag on B's document, A goes to the model if it passed its
      // checks, C is not examined, and the command returns to the host.
      break;
    }
    if (!Seam().CanCheckinStory(story)) continue;
    if (docs->IsReadOnlyDocument(DocumentOf(story))) continue;
    checkIn.push_back(jobID);
  }
  // Stories of no job are the host's own: taking the command over would
  // check nothing in and still answer success.
  if (!anyJobStory) return done();
  // Asked again because the session may have ended since the check at the top. With nothing to
  // check in, no alert is needed.
  if (!checkIn.empty() && !utils->IsLoggedIn()) {
    utils->ShowAlert(PMString(), Translated("0x1aa100kQZUILogoutCheckInAlertMessage"), kQZUIMessageDialogRsrcID);
    handled = kTrue;
  } else {
    HandleCheckIn(checkIn);
    handled = stoppedAtUpdateDesign ? kFalse : kTrue;
  }
  return done();
}

int16 QZUICommandInterception::IsForUpdateDesign(const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!utils || !docs) return kFalse;
  const UIDRef doc = utils->GetOpenDocRef(jobID);
  if (!doc.GetDataBase()) return kFalse;
  // The flag belongs to the job of the open document, which is looked up from the story's job; a
  // document without a job ID does not count.
  const PMString docJobID = docs->GetItemJobID(doc);
  return !docJobID.IsEmpty() && utils->IsUpdateDesignFlagSet(docJobID);
}

void QZUICommandInterception::HandleCheckIn(K2Vector<PMString> jobIDs) {
  QZUIUtils::LogInfo(kClass, "HandleCheckIn", "ENTER");
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!utils || !model) return;
  // Backwards, so that erasing moves only entries already checked: with three jobs and index 1
  // erased, the old index 2 moves to 1 and the loop goes on at 0. The signed index starts at -1
  // for an empty list and ends the loop at once. The list is the method's own copy, so the
  // caller's stays whole.
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i)
    if (utils->IsCheckinInProcess(jobIDs[i]) || !utils->CanCheckIn(jobIDs[i])) jobIDs.erase(jobIDs.begin() + i);
  // Jobs already being checked in, or not allowed to be, are gone by now; if none is left, the
  // model is not called.
  if (!jobIDs.empty()) model->CheckIn(jobIDs, Seam().GetQuzaraPanelID(), PMString());
  QZUIUtils::LogInfo(kClass, "HandleCheckIn", "EXIT");
}
