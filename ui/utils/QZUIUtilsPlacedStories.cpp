// Placed stories' check-out state in the host, brought in line with their
// jobs on the server, and the check-out intent label by which the command
// interceptor tells the system's own host check-outs from the user's.
#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IInCopyWorkflowUtils.h"
#include "IPageItem.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {

const char* const kIntentKey = "CheckoutIntent";
// SetIntent writes this on the story just before a DoCheckOut made here, and "None" replaces it
// right after, so the label covers only the host call itself.
const char* const kOwnCheckout = "UpdateICMLState";
const char* const kClass = "QZUIUtils";
// The one DoCheckOut result that leads to a cancel and a second try; other failures are only
// logged.
constexpr ErrorCode kRefusedCheckout = 2;

InterfacePtr<IInCopyWorkflowUtils> Workflow() { return UtilsBoss::Query<IInCopyWorkflowUtils>(); }
InterfacePtr<IInCopyStoryUtils> StoryUtils() { return UtilsBoss::Query<IInCopyStoryUtils>(); }
InterfacePtr<IInCopyStoryState> StoryState() { return UtilsBoss::Query<IInCopyStoryState>(); }

// Every occurrence, left to right; a replacement is never searched again.
PMString ReplaceAll(const PMString& text, const PMString& find, const PMString& replacement) {
  // The scan resumes behind each match by the length of find, so find must have at least one
  // character. With "Job %jobname% is in" and "%jobname%", the match is at 4, "Job " and the
  // replacement are copied, and the search goes on from 4 + 9 = 13.
  PMString out;
  int32 from = 0;
  for (int32 at; (at = text.IndexOfString(find, from)) >= 0; from = at + find.CharCount()) {
    out.Append(text.Substring(from, at - from));
    out.Append(replacement);
  }
  // The rest behind the last match, or the whole text when nothing matched.
  out.Append(text.Substring(from, text.CharCount() - from));
  return out;
}

void LogHostError(ErrorCode code, const char* method) {
  if (code == kSuccess) return;
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->LogError(code, kClass, method);
}

}  // namespace

void QZUIUtils::SetIntent(const UIDRef& story, PMString value) {
  if (InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils())
    docs->UpdateScriptTagValue(story, PMString(kIntentKey), value);
}

PMString QZUIUtils::GetIntent(const UIDRef& story) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  return docs ? docs->GetScriptTagValue(story, PMString(kIntentKey)) : PMString();
}

void QZUIUtils::UpdatePlacedICMLState() {
  LogInfo(kClass, "UpdatePlacedICMLState", PMString());
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  if (!docs) return;
  // Called once, ahead of the loop, because the overload for a document reads each item's job
  // state from here on.
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->UpdatePlacedICMLJobs();
  for (int32 i = 0; i < docs->GetDocCount(); ++i) UpdatePlacedICMLState(docs->GetNthDoc(i));
}

void QZUIUtils::UpdatePlacedICMLState(const UIDRef& doc) {
  LogInfo(kClass, "UpdatePlacedICMLState", PMString());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!docs) return;
  const UIDList items = docs->GetAllItemsUIDList(doc);
  for (int32 i = 0; i < items.Length(); ++i) {
    const UIDRef item = items.GetRef(i);
    const PMString jobID = docs->GetFrameJobID(item);
    // Items that carry no job, or a job that is not ICML, are passed over; each of the others gets
    // its own state, so one document may take several branches below.
    if (!jobID.IsEmpty() && IsICMLJob(jobID)) UpdatePlacedICMLState(GetCheckedoutState(jobID, item), item);
  }
}

// Brings one placed story in line with its job's state: 0 checks it out in the host, 1 checks it
// out under the holder's name and locks it, 2 cancels the host check-out. With any other state, 4
// and 5 aside, the check-out is cancelled only if the host still has one.
void QZUIUtils::UpdatePlacedICMLState(int32 state, const UIDRef& item) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  InterfacePtr<IInCopyWorkflowUtils> workflow = Workflow();
  InterfacePtr<IInCopyStoryUtils> storyUtils = StoryUtils();
  LogInfo(kClass, "UpdatePlacedICMLState",
          PMString("nJobCheckoutState : ") + (utils ? utils->GetAsString(state) : PMString()));
  // An error already standing when the call begins; it is logged once the item proves to be an
  // InCopy story, and a branch below then overwrites it with its own result.
  int32 error = ErrorUtils::PMGetGlobalErrorCode();
  if (!utils || !docs || !workflow || !storyUtils) return;
  if (state == 4 || state == 5 || !CJobFileManager::IsInCopyFile(docs->GetLinkPath(item))) return;
  LogHostError(error, "UpdatePlacedICMLState");
  const UIDRef story = docs->QueryItemTextModel(item);
  if (!story.GetDataBase()) return;
  const UIDList one(story);
  if (state == 1) {
    const PMString jobID = GetIncopyJobID(story);
    // The cancel must come first: ProcessCheckoutForCheckedoutUser does nothing unless the story
    // can be checked out. It is made only when the story could be checked in here although the
    // server names another user as holder.
    if (CanCheckinStory(story) && utils->GetUserID() != CJobsUIUtils::GetCheckOutByID(jobID)) DoCancelCheckout(story);
    ProcessCheckoutForCheckedoutUser(story, jobID);
    error = storyUtils->LockStory(story, kTrue);
  } else if (state == 0) {
    // A story that can be checked in already has the wanted state, so neither a check-out nor an
    // intent label is needed.
    if (!CanCheckinStory(story)) {
      SetIntent(story, kOwnCheckout);
      error = workflow->DoCheckOut(one, 1, PMString(), 0, 2);
      // The second try runs while the intent is still set, so the interceptor sees it as the
      // system's own too. "None" may be written only after both tries.
      if (error == kRefusedCheckout) CancelAndCheckoutAgain(error, story);
      SetIntent(story, "None");
      utils->ClearUndoStack(story);
    }
  } else if (state == 2 || IsCheckedOut(story)) {
    PMString path;
    // Without a file path the story is left alone altogether: this return also passes over the
    // DoUpdate at the end.
    if (!storyUtils->GetStoryFilePath(story, path)) return;
    error = workflow->DoCancelCheckOut(one, 1, 1, 0, 0);
    utils->ClearUndoStack(story);
  }
  LogHostError(error, "UpdatePlacedICMLState");
  // Runs after each branch that gets this far, even when its check-out, lock or cancel failed.
  LogHostError(workflow->DoUpdate(one, 1, 0, 2), "UpdatePlacedICMLState");
}

// On entry errorCode holds the refusal, which is logged; on return it holds the result of the
// second check-out, or still the refusal when there is no workflow interface. There is one retry
// and no loop. The caller sets and resets the intent.
void QZUIUtils::CancelAndCheckoutAgain(int32& errorCode, const UIDRef& story) {
  LogInfo(kClass, "CancelAndCheckoutAgain", "ENTER");
  LogHostError(errorCode, "CancelAndCheckoutAgain");
  DoCancelCheckout(story);
  if (InterfacePtr<IInCopyWorkflowUtils> workflow = Workflow())
    errorCode = workflow->DoCheckOut(UIDList(story), 1, PMString(), 0, 2);
  LogInfo(kClass, "CancelAndCheckoutAgain", "EXIT");
}

void QZUIUtils::DoCancelCheckout(const UIDRef& story) {
  InterfacePtr<IInCopyWorkflowUtils> workflow = Workflow();
  PMString path;
  if (InterfacePtr<IInCopyStoryUtils> storyUtils = StoryUtils()) storyUtils->GetStoryFilePath(story, path);
  // A refused cancel is not the user's to hear about.
  if (workflow && workflow->DoCancelCheckOut(UIDList(story), 0, 1, 0, 0) != kSuccess)
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// Checks the story out with the holder's name handed to the host. Nothing happens when the current
// user is the holder or the story cannot be checked out. The caller locks the story whatever the
// outcome, so a failure is cleared from the global error and not reported.
void QZUIUtils::ProcessCheckoutForCheckedoutUser(const UIDRef& story, PMString jobID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IInCopyWorkflowUtils> workflow = Workflow();
  if (!utils || !workflow) return;
  if (!CanCheckoutStory(story) || utils->GetUserID() == CJobsUIUtils::GetCheckOutByID(jobID)) return;
  const PMString holder = utils->GetCheckedOutUser(jobID);
  SetIntent(story, kOwnCheckout);
  const ErrorCode result = workflow->DoCheckOut(UIDList(story), 1, holder, 0, 0);
  SetIntent(story, "None");
  if (result != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

bool16 QZUIUtils::IsCheckedOut(const UIDRef& story) {
  InterfacePtr<IInCopyStoryState> state = StoryState();
  return state && state->IsCheckedOut(story) ? kTrue : kFalse;
}

// Answers 0, with no dialog, when the current user holds the job; otherwise the user is asked, and
// the answer is 1 or 2 for the dialog's buttons of those numbers and 3 for anything else.
int16 QZUIUtils::VerifyCheckoutState(CQZJobTO* job, const UIDRef& doc) {
  LogInfo("QZUtils", "VerifyCheckoutState", PMString());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  PMString message;
  PMString jobName;
  if (!job || job->IsJobDeleted()) {
    message = "0x1aa100kQZUIJobDeletedAlertMsgKey";
    // A null job counts as deleted and has no name to give, so the name comes from the document's
    // own label, or stays empty without the document utilities.
    jobName = job ? job->GetJobName() : docs ? docs->GetScriptTagValue(doc, QZLabelKeys::kJobName) : PMString();
  } else if (job->IsJobCheckedOut()) {
    if (job->IsJobCheckedOutBycurrentUser()) return 0;
    message = "0x1aa100kQZUIJobCheckedOutToAnotherUserMsgKey";
    // Translated before the replacement, since %username% stands in the translated text and not in
    // the key.
    message.Translate();
    message = ReplaceAll(message, "%username%", job->GetCheckedOutByUserName());
    jobName = job->GetJobName();
  } else {
    message = "0x1aa100kQZUIJobCheckedInAlertMsgKey";
    jobName = job->GetJobName();
  }
  message.Translate();
  message = ReplaceAll(message, "%jobname%", jobName);
  // The text now holds names and is no longer a key, so it must not be looked up again.
  message.SetTranslatable(kFalse);
  int32 dialog = kQZUIVerifyCheckoutStateDialogRsrcID;
  // Both must hold, the application being InCopy and the document itself an InCopy file; a layout
  // opened in InCopy gets the general dialog.
  if (IsIncopyApplication() && docs && CJobFileManager::IsInCopyFile(docs->GetDocFile(doc).GetPathString()))
    dialog = kQZUIVerifyCheckoutStateInCopyDialogRsrcID;
  const int32 pressed = ShowCustomMessageDialog(dialog, PMString(), message);
  if (pressed == kQZUIVerifyCheckoutStateButton2WidgetID) return 2;
  if (pressed == kQZUIVerifyCheckoutStateButton1WidgetID) return 1;
  // Close (and any other answer): 3 makes the open that is verifying the
  // document fail, and the host drops the document then. Closing it here
  // would pull it away from under the verification still working on it.
  return 3;
}
