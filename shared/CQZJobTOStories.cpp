// A story job in the host: checked out into the layouts that place it (or
// opened by itself), its placements marked with the job's check-out state.
#include <exception>
#include <memory>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IInCopyWorkflowUtils.h"
#include "ILink.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "QZMessageText.h"
#include "QZServices.h"
#include "QZStoryOpenResults.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

using QZServices::Utils;

// A reference needs both a database and a UID to count; kInvalidUIDRef has neither. Lookups here
// report "not found" by returning kInvalidUIDRef, so their results go through this test before
// use.
bool CQZJobTOStoriesIsValid(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

// What a branch answers when the layout the story opens in could not be had.
constexpr int16 kLayoutNotHad = -1;
// What a branch answers when the story's own file is there but would not open.
constexpr int16 kFileNotRead = -2;
constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;

// The user hears that the layout's file did not come (or would not open).
void TellLayoutNotHad(IQZUtils& utils, const PMString& layoutID) {
  // The key is translated at construction, so the layout's name can be appended to finished text.
  // Turning translation off afterwards keeps the joined text from being looked up as a key itself.
  PMString message("0x1a4f00kQZMDownloadFailureMessageKey", PMString::kTranslateDuringCall);
  message.Append(utils.GetJobName(layoutID));
  message.SetTranslatable(kFalse);
  utils.ShowAlert(PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), message, kMessageDialog);
}

// Marks one placement; without the UI plug-in nobody shows the state.
void MarkPlacement(IQZUtils& utils, int32 state, const UIDRef& item) {
  if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) ui->UpdatePlacedICMLState(state, item);
}

// A story opened by itself (no layout places it) that the user holds: the
// host is told that it is checked out here, as a placed story's check-out
// tells it, so that the host's own story actions (File > Check In, and no
// second check-out) see it as the user's. Its document is not made a
// changed one by that, nor is there an undo step back into a story that is
// not checked out.
void HoldUnplacedStory(IQZUtils& utils, const PMString& path) {
  const UIDRef document = utils.GetDocumentByPath(path);
  InterfacePtr<IDocument> opened = CQZJobTOStoriesIsValid(document) ? InstantiateInterface<IDocument>(document)
                                                                     : InterfacePtr<IDocument>();
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document);
  // A layout document stops here, as does a story document whose list is empty. The caller can
  // therefore pass the job's local file without knowing how the story was opened.
  if (!opened || !opened->IsStoryDocument() || !stories || stories->GetUIDListLength() < 1) return;
  const UIDRef story(document.GetDataBase(), stories->GetNthUID(0));
  InterfacePtr<IInCopyStoryState> state(UtilsBoss::Query<IInCopyStoryState>());
  InterfacePtr<IInCopyWorkflowUtils> workflow(UtilsBoss::Query<IInCopyWorkflowUtils>(IID_IINCOPYWORKFLOWUTILS));
  // A story the host already counts as checked out is left alone, so a repeated call for the same
  // document changes nothing.
  if (!state || !workflow || state->IsCheckedOut(story)) return;
  IDataBase* db = document.GetDataBase();
  // The modified flag is read before DoCheckOut touches the document. It is cleared afterwards
  // only if it was clear here, so a document that already had unsaved edits stays marked as
  // modified.
  const bool16 changed = db->IsModified();
  UIDList one(db);
  one.Append(story.GetUID());
  const ErrorCode result = workflow->DoCheckOut(one, 1);
  if (result != kSuccess) utils.LogError(result, "CQZJobTO", "HoldUnplacedStory");
  if (!changed) db->SetModified(kFalse);
  // The undo history is cleared whatever DoCheckOut returned; a failure is logged and does not end
  // the method early.
  if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) ui->ClearUndoStack(story);
}

}  // namespace

void CQZJobTO::LogStory(const char* method, const PMString& text) const {
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->Log("INFO", typeid(*this).name(), method, text);
}

// Opens the story first and asks the server for the check-out afterwards, so a layout that cannot
// be had leaves the job's server state untouched. Returns 0 when the work file is not a story
// file, kStoryLayoutNotHad or kStoryFileNotRead when opening failed, and otherwise 1. A 1 does not
// prove a check-out: it is also the answer when the server refused or its answer is not known yet.
int16 CQZJobTO::HandleInCopyCheckOut(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion) {
  LogStory("HandleInCopyCheckOut", PMString());
  const PMString work = GetWorkFile();
  if (!CJobFileManager::IsInCopyFile(work)) return 0;
  int16 handled = 0;
  if (CJobFileManager::IsNativeFile(work) || readOnly) {
    handled = HandleInCopyCheckOutIC(openOption, uiFlags, readOnly, previousVersion);
  } else if (previousVersion) {
    // readOnly is known to be 0 in this branch, since a non-zero value was taken by the condition
    // above.
    handled = HandleInCopyCheckOutIC(openOption, uiFlags, 0, previousVersion);
  } else {
    handled = HandleInCopyCheckOutID(openOption, uiFlags);
  }
  // Nothing opened and nothing to check out: the caller answers failure.
  if (handled == kLayoutNotHad) return kStoryLayoutNotHad;
  if (handled == kFileNotRead) return kStoryFileNotRead;
  // Zero means no branch had a placement or document to work on, so no check-out is requested, yet
  // the caller still gets 1.
  if (handled == 0) return 1;
  // No request goes to the server on this path; the marks are brought up to date with the state
  // the job already has.
  if (readOnly || previousVersion || !CanCheckout()) {
    UpdatePlacedICMLState();
    InterfacePtr<IQZUtils> utils = Utils();
    // Covers a job the user already holds and opens again: the server has nothing to grant, but
    // the host still has to learn that the story is checked out.
    if (!readOnly && !previousVersion && utils && IsJobCheckedOutBycurrentUser()) HoldUnplacedStory(*utils, GetLocalFile());
    return 1;
  }
  // The model settles the check-out: a reply lost after the server granted
  // it still leaves the story checked out here, as it is on the server.
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!model) return 1;
  K2Vector<CQZJobTO> checkedOut;
  PMString refusal;
  // A result of 1 goes on to the broadcast and the marking. A negative one means the outcome is
  // open and shows a message, with -2 choosing the gateway wording. Any other value ends in the
  // return below without a message from this method.
  const int16 settled = model->CheckOutAtOnce(*this, checkedOut, refusal);
  if (settled < 0) {
    // Neither granted nor refused yet: the user is told so, not told no, and
    // whether a gateway answered or no reply came in time.
    if (InterfacePtr<IQZUtils> utils = Utils()) {
      PMString message = HostStrings::Translate(settled == -2 ? "0x1aad00kQZMCheckOutGatewayNotKnownYetMsgKey"
                                                              : "0x1a4f00kQZMCheckOutNotKnownYetMsgKey");
      // The job ID stands in when the job has no name, so the message still says which job is
      // meant.
      qzmessage::AppendParagraph(message, GetJobName().IsEmpty() ? GetJobID() : GetJobName());
      message.SetTranslatable(kFalse);
      utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMCheckoutWarningKey"), kMessageDialog);
    }
  }
  if (settled != 1) return 1;
  InterfacePtr<IQZUtils> utils = Utils();
  if (utils) utils->Broadcast(IQZJobsController::kJobsCheckedOutMsg, checkedOut);
  UpdatePlacedICMLState();
  // This acts only if the job's own local file is open as a story document. For a story opened
  // inside a layout the lookup by path finds no such document and nothing more happens.
  if (utils) HoldUnplacedStory(*utils, GetLocalFile());
  return 1;
}

// The number of distinct layouts linked to the job decides how it opens: none opens the story by
// itself, one opens it inside that layout, two or more go through the choice of a layout.
// Read-only and previous versions open by themselves however many layouts there are.
int16 CQZJobTO::HandleInCopyCheckOutIC(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion) {
  LogStory("HandleInCopyCheckOutIC", PMString());
  const K2Vector<CQZReferenceTO> layouts = MD().fJobsLinkedToThis.GetUniqueReferenceTOs();
  if (readOnly || previousVersion || layouts.empty()) {
    if (HandleUnplacedIC(openOption, uiFlags, readOnly, previousVersion)) return 1;
    // A file that is there and yet no document: it could not be read.
    InterfacePtr<IQZUtils> utils = Utils();
    const PMString path = readOnly ? GetReadOnlyFilePath() : previousVersion ? GetReadOnlyPrevVersionFilePath() : GetLocalFile();
    // All of these must hold before the file counts as unreadable: a path is known, the file
    // exists, and no document is open for it. A document that did open but has no story in it
    // gives 0 instead of kFileNotRead.
    const bool16 unread = utils && !path.IsEmpty() && CJobFileManager::DoesFileExist(path) &&
                          !CQZJobTOStoriesIsValid(utils->GetDocumentByPath(path));
    return unread ? kFileNotRead : 0;
  }
  if (layouts.size() == 1) return HandlePlacedInSingleIC(layouts[0].GetReferenceID(), openOption, uiFlags);
  return HandlePlacedInMultipleIC(openOption, uiFlags);
}

// Opens nothing: it marks the story in a layout that is already open. With no such layout it
// returns 0, and HandleInCopyCheckOut then stops before the server check-out.
int16 CQZJobTO::HandleInCopyCheckOutID(int16, K2::UIFlags) {
  LogStory("HandleInCopyCheckOutID", PMString());
  const UIDRef layout = MD().fJobsLinkedToThis.GetOpenJobRef();
  return CQZJobTOStoriesIsValid(layout) ? HandlePlacedInOpenDocID(layout) : 0;
}

bool16 CQZJobTO::HandleUnplacedIC(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion) {
  LogStory("HandleUnplacedIC", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return kFalse;
  // readOnly wins over previousVersion when both are set. HandleInCopyCheckOutIC picks its path in
  // the same order, so its check for an unreadable file looks at the file that was tried here.
  const PMString path = readOnly ? GetReadOnlyFilePath() : previousVersion ? GetReadOnlyPrevVersionFilePath() : GetLocalFile();
  UIDRef document = kInvalidUIDRef;
  Open(document, path, openOption, uiFlags);
  // Success is judged by the reference Open filled in; it starts as kInvalidUIDRef, so an Open
  // that sets nothing is a failure.
  if (!CQZJobTOStoriesIsValid(document)) return kFalse;
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document);
  if (!stories || stories->GetUIDListLength() < 1) return kFalse;
  const UIDRef story(document.GetDataBase(), stories->GetNthUID(0));
  // With no layout there is no frame to mark, so the mark goes on the story itself. The placed
  // cases mark the frame found through the link.
  MarkPlacement(*utils, GetJobCheckedoutState(1, story), story);
  return kTrue;
}

int16 CQZJobTO::HandlePlacedInSingleIC(const PMString& layoutID, int16 openOption, K2::UIFlags uiFlags) {
  LogStory("HandlePlacedInSingleIC", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  if (!utils || !documentUtils) return 0;
  // A layout the user may not even read is not opened. The story is opened by itself instead, and
  // the 0 keeps HandleInCopyCheckOut from asking for a check-out. An empty layout ID skips this
  // test.
  if (!layoutID.IsEmpty() && !utils->CanJobAccessReadOnly(layoutID)) {
    HandleUnplacedIC(openOption, uiFlags, 0, 0);
    return 0;
  }
  const UIDRef layout = OpenLinkedLayout(layoutID, openOption, uiFlags);
  if (!CQZJobTOStoriesIsValid(layout)) return kLayoutNotHad;
  const UIDList links = documentUtils->GetLinksOfJob(layout, GetJobID());
  if (links.Length() == 0) return 0;
  // Only the first placement is taken into the layout's story list and marked here. Once the
  // check-out is granted, UpdatePlacedICMLState goes through the job's remaining placements.
  const UIDRef first = links.GetRef(0);
  if (!InterfacePtr<ILink>(InstantiateInterface<ILink>(first))) return 0;
  // The layout shows the story as its file until the story is taken in for
  // editing: its text then is a story of the layout, in the frame.
  if (InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout))
    stories->AddPlacedStory(first.GetUID());
  // The state is asked for the link, but the mark is set on the frame that shows the story.
  MarkPlacement(*utils, GetJobCheckedoutState(1, first), documentUtils->GetFrameUIDRefFromLinkID(first));
  return 1;
}

// Returns the open layout document, or kInvalidUIDRef, which HandlePlacedInSingleIC passes on as
// kLayoutNotHad. A layout opened here has its story list emptied from the last index down: with
// three entries it removes 2, 1, 0, so a removal cannot shift an entry that is still to be
// visited.
UIDRef CQZJobTO::OpenLinkedLayout(const PMString& layoutID, int16 openOption, K2::UIFlags uiFlags) {
  LogStory("OpenLinkedLayout", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return kInvalidUIDRef;
  InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(-1));
  if (!model) return kInvalidUIDRef;
  // A layout that is not here, or older than the server's, is fetched
  // first: the story opens only inside a layout that opened.
  PMString path;
  try {
    path = model->DownloadJob(layoutID, 0, PMString());
  } catch (const std::exception& failure) {
    LogStory("OpenLinkedLayout", PMString(failure.what()));
    // An exception is reduced to an empty path, so a failed download and a file that is not on
    // disk share the alert and the return below.
    path = PMString();
  }
  if (path.IsEmpty() || !CJobFileManager::DoesFileExist(path)) {
    TellLayoutNotHad(*utils, layoutID);
    return kInvalidUIDRef;
  }
  const UIDRef open = utils->GetDocumentByPath(path);
  // A layout that was already open is returned as it is. Its story list is not emptied, so stories
  // being worked on in it stay listed.
  if (CQZJobTOStoriesIsValid(open)) return open;
  UIDRef document = kInvalidUIDRef;
  Open(document, path, openOption, uiFlags);
  if (!CQZJobTOStoriesIsValid(document)) {
    TellLayoutNotHad(*utils, layoutID);
    return kInvalidUIDRef;
  }
  // A layout opened for the check-out presents only the stories checked
  // out through it.
  if (InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document))
    for (int32 n = stories->GetUIDListLength() - 1; n >= 0; --n) stories->RemoveUID(stories->GetNthUID(n));
  return document;
}

// Prefers a layout that is already open for the check-out context and asks the user only when
// there is none. If no layout comes out of either step, the result is 0 and no check-out follows.
int16 CQZJobTO::HandlePlacedInMultipleIC(int16 openOption, K2::UIFlags uiFlags) {
  LogStory("HandlePlacedInMultipleIC", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return 0;
  int16 openAll = 0;
  PMString layoutID = MD().fJobsLinkedToThis.GetOpenDocJobID(GetCheckoutContext());
  if (layoutID.IsEmpty()) {
    if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) layoutID = ui->SelectLayout(GetJobName(), GetJobID(), openAll);
  }
  if (!layoutID.IsEmpty() && !utils->CanJobAccessReadOnly(layoutID)) {
    HandleUnplacedIC(openOption, uiFlags, 0, 0);
    return 0;
  }
  const int16 result = layoutID.IsEmpty() ? 0 : HandlePlacedInSingleIC(layoutID, openOption, uiFlags);
  // openAll can become non-zero only through SelectLayout, so it stays 0 when an open layout was
  // found. The return value speaks for the chosen layout alone; results for the others are
  // dropped.
  if (openAll) {
    // With layouts A, B and C and B chosen, B has been handled above, and this loop handles A and
    // C.
    for (const CQZReferenceTO& layout : GetValidLayouts(0))
      if (layout.GetReferenceID() != layoutID) HandlePlacedInSingleIC(layout.GetReferenceID(), openOption, uiFlags);
    InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    if (documentUtils && documents) {
      // Opening the others may have put one of them in front, so the chosen layout is brought
      // forward last.
      const UIDRef chosen = documentUtils->GetJobDocRef(layoutID, kTrue);
      if (CQZJobTOStoriesIsValid(chosen)) documents->SetFrontDoc(chosen);
    }
  }
  return result;
}

// Marks the job's placements in one open layout, unlike HandlePlacedInSingleIC, which marks the
// first alone. It returns 1 as soon as the layout has a link of the job, and 0 tells the caller
// there is nothing to check out.
int16 CQZJobTO::HandlePlacedInOpenDocID(const UIDRef& layout) {
  LogStory("HandlePlacedInOpenDocID", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  if (!utils || !documentUtils) return 0;
  const UIDList links = documentUtils->GetLinksOfJob(layout, GetJobID());
  if (links.Length() == 0) return 0;
  for (int32 i = 0; i < links.Length(); ++i) {
    const UIDRef ref = links.GetRef(i);
    // The first reference without an ILink ends the marking, and the links after it are not
    // visited.
    if (!InterfacePtr<ILink>(InstantiateInterface<ILink>(ref))) break;
    MarkPlacement(*utils, GetJobCheckedoutState(1, ref), documentUtils->GetFrameUIDRefFromLinkID(ref));
  }
  return 1;
}

// Goes through all open documents, not just the layouts linked to the job, and sets the mark again
// on each frame that shows the story. It runs both after a granted check-out and when no check-out
// was asked for.
void CQZJobTO::UpdatePlacedICMLState() {
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  if (!utils || !documentUtils || !documents) return;
  for (int32 d = 0; d < documents->GetDocCount(); ++d) {
    const UIDList links = documentUtils->GetLinksOfJob(documents->GetNthDoc(d), GetJobID());
    for (int32 i = 0; i < links.Length(); ++i) {
      const UIDRef frame = documentUtils->GetFrameUIDRefFromLinkID(links.GetRef(i));
      // A link can lead to no frame; such a placement has nothing to carry the mark and is
      // skipped.
      if (CQZJobTOStoriesIsValid(frame)) MarkPlacement(*utils, GetJobCheckedoutState(1, frame), frame);
    }
  }
  utils->InvalidateOpenDocs();
}

// ---- check-in, abort and close ------------------------------------------------

namespace {

InterfacePtr<IInCopyWorkflowUtils> Workflow() {
  return UtilsBoss::Query<IInCopyWorkflowUtils>(IID_IINCOPYWORKFLOWUTILS);
}

// The host's workflow calls take a list of stories; this wraps the single story of a job, in the
// story's own database.
UIDList OneStory(const UIDRef& story) {
  UIDList list(story.GetDataBase());
  list.Append(story.GetUID());
  return list;
}

// An object without IStoryState counts as not edited, so callers may pass the object of a link
// without checking first that it is a story.
bool IsEdited(const UIDRef& story) {
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
  return state && !state->IsUpToDate(kTrue);
}

void ClearUndo(IQZUtils& utils, const UIDRef& story) {
  if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) ui->ClearUndoStack(story);
}

}  // namespace

// Returns 0 when the work file is not a story file, -1 when the host could not check the story in,
// and 1 otherwise. On -1 the story is neither removed from its layouts nor flagged as handed over.
int16 CQZJobTO::HandleInCopyCheckIn(int16 fromThread) {
  InterfacePtr<IQZUtils> utils = Utils();
  if (utils) LogStory("HandleInCopyCheckIn", PMString("bFromThread : ") + utils->GetBoolAsString(fromThread));
  const PMString work = GetWorkFile();
  if (!CJobFileManager::IsInCopyFile(work)) return 0;
  if (CJobFileManager::IsNativeFile(work)) {
    // A story the host could not check in stays open where it is: its file
    // is not up to date, so the caller must not send it to the server.
    if (HandleInCopyCheckInIC() == 0) return -1;
    // Comes after the check-in because it closes the story's own document and takes the story off
    // the layouts' lists; the check-in needs it still open. fromThread is passed on as the
    // schedule argument.
    RemoveStoryFromOtherLayouts(fromThread);
  } else if (HandleInCopyCheckInID() == 0) {
    return -1;
  }
  // Set only once the host's check-in has not failed; both failure paths return before this line.
  M().fStoryHandedToHost = 1;
  return 1;
}

// This and the ID variant run the same steps; the method name they pass is used for logging alone.
int16 CQZJobTO::HandleInCopyCheckInIC() { return CheckInEditedStory("HandleInCopyCheckInIC"); }

int16 CQZJobTO::HandleInCopyCheckInID() { return CheckInEditedStory("HandleInCopyCheckInID"); }

// Returns 1 also when there is nothing to check in, for example when no edited or held story is
// found, so the caller goes on with the file as it is. A 0 means that the host reported an error
// in one of the steps.
int16 CQZJobTO::CheckInEditedStory(const char* method) {
  LogStory(method, PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IInCopyWorkflowUtils> workflow = Workflow();
  // A placed story saved since it was typed into is still checked out in
  // the host: it is checked in too, not left held in the layout.
  UIDRef story = GetEditedInCopyStory();
  if (!CQZJobTOStoriesIsValid(story)) story = GetHeldPlacedStory();
  if (!utils || !workflow || !CQZJobTOStoriesIsValid(story)) return 1;
  const UIDList stories = OneStory(story);
  // Save, check-in and release build on each other, and each later step runs only if the one
  // before gave kSuccess. If DoCheckIn fails, for example, DoRelease is skipped and the story
  // stays held in the host.
  ErrorCode result = workflow->DoSave(stories, 2);
  LogStory(method, PMString());
  if (result == kSuccess) result = workflow->DoCheckIn(stories, 1, 0, 0, 1, 0);
  if (result == kSuccess) result = workflow->DoRelease(stories, 0, 1, 0, 0);
  // result still holds the code of the step that failed, so one log call serves all three.
  if (result != kSuccess) utils->LogError(result, typeid(*this).name(), method);
  // The story's edits are in the host's file or lost with the error either
  // way: undoing past this point would undo into a checked-in story.
  ClearUndo(*utils, story);
  return result == kSuccess ? 1 : 0;
}

void CQZJobTO::AbortInCopyCheckout() {
  LogStory("AbortInCopyCheckout", PMString());
  const PMString work = GetWorkFile();
  if (!CJobFileManager::IsInCopyFile(work)) return;
  // Both branches cancel the story in the same way through CancelStoryCheckout. The difference is
  // that this one also closes the story's own document and takes the story out of the layouts.
  if (CJobFileManager::IsNativeFile(work) && GetJobCheckedoutState(0, kInvalidUIDRef) == 0) {
    AbortInCopyCheckoutInIC();
    RemoveStoryFromOtherLayouts(0);
  } else {
    AbortInCopyCheckoutInID();
  }
}

void CQZJobTO::AbortInCopyCheckoutInIC() { CancelStoryCheckout("AbortInCopyCheckoutInIC"); }

void CQZJobTO::AbortInCopyCheckoutInID() { CancelStoryCheckout("AbortInCopyCheckoutInID"); }

void CQZJobTO::CancelStoryCheckout(const char* method) {
  LogStory(method, PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IInCopyWorkflowUtils> workflow = Workflow();
  // With no document given, the lookup tries the document of the job's local file first and then
  // the front document.
  const UIDRef story = GetInCopyStoryUIDRef(kInvalidUIDRef);
  if (!utils || !workflow || !CQZJobTOStoriesIsValid(story)) return;
  // No DoSave comes before this release, in contrast to CheckInEditedStory, so this method does
  // not write the edits to the story file.
  const ErrorCode result = workflow->DoRelease(OneStory(story), 1, 1, 0, 2);
  if (result != kSuccess) utils->LogError(result, typeid(*this).name(), method);
  ClearUndo(*utils, story);
}

void CQZJobTO::HandleInCopyClose() {
  LogStory("HandleInCopyClose", PMString());
  RemoveStoryFromOtherLayouts(0);
}

void CQZJobTO::RemoveStoryFromOtherLayouts(int16 schedule) {
  LogStory("RemoveStoryFromOtherLayouts", PMString());
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  // The layouts are read before CloseUnplacedICML runs. The story's own document is closed even
  // when the document utilities are not available and the layouts have to be skipped.
  const K2Vector<CQZReferenceTO> layouts = GetValidLayouts(0);
  CloseUnplacedICML();
  if (!documentUtils) return;
  for (const CQZReferenceTO& layout : layouts) {
    const UIDRef document = documentUtils->GetJobDocRef(layout.GetReferenceID(), kTrue);
    // A layout that is not open gives an invalid reference here and has no story list to change.
    if (CQZJobTOStoriesIsValid(document)) RemoveFromStoryList(document, schedule);
  }
}

// Takes the job's story out of one layout's list, or hands the whole layout to
// ProcessStoryListCommand when CanCloseLayout finds no work of the user that still needs it.
void CQZJobTO::RemoveFromStoryList(const UIDRef& layout, int16 schedule) {
  LogStory("RemoveFromStoryList", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  if (!utils || !documents) return;
  // Asks for the edited story first; after a check-in there is usually none, and the UID is then
  // found through the job's first link below.
  UID story = GetInCopyStoryUIDRef(layout).GetUID();
  const UIDRef front = documents->GetFrontDoc();
  // Without a front document the method ends here, even if a valid layout was passed in.
  if (!CQZJobTOStoriesIsValid(front)) return;
  const UIDRef document = CQZJobTOStoriesIsValid(layout) ? layout : front;
  // After a check-in the story is up to date, no longer "edited": it is
  // then the one the job's first link in the layout feeds.
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  const UIDList links = documentUtils ? documentUtils->GetLinksOfJob(document, GetJobID()) : UIDList();
  if (story == kInvalidUID && links.Length() > 0) {
    if (InterfacePtr<ILink> link = InstantiateInterface<ILink>(links.GetRef(0))) story = link->GetObject();
  }
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document);
  if (!stories) return;
  // While the layout has to stay open only this story leaves the list. Otherwise the command gets
  // the layout's database and UID together with the schedule value.
  if (!CanCloseLayout(*stories, document)) {
    stories->RemoveUID(story);
  } else {
    utils->ProcessStoryListCommand(GetJobID(), schedule, document.GetDataBase(), document.GetUID());
  }
}

void CQZJobTO::CloseUnplacedICML() {
  LogStory("CloseUnplacedICML", PMString());
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  if (!utils || !documents) return;
  // Matched by the path of the job's local file, so a layout that places the story is not closed
  // here.
  const UIDRef document = utils->GetDocumentByPath(GetLocalFile());
  if (CQZJobTOStoriesIsValid(document)) documents->CloseDoc(document);
}

// Answers 1 when no story is in edit mode. If one is, the check-out records decide: a single
// listed job held by the current user gives 0. With jobs A held by a colleague and B held by the
// user, the loop passes A, stops at B and returns 0; with A alone it returns 1. If the list is
// empty or there is no model, edit mode by itself gives 0.
int16 CQZJobTO::CanCloseLayout(const IInCopyStoryList& stories, const UIDRef& layout) const {
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return 0;
  int16 answer = 1;
  if (IsAnyStoryInEditMode(stories, layout)) {
    answer = 0;
    InterfacePtr<IQZJobsModel> model(stories.GetUIDListLength() > 0 ? utils->GetJobsModel(-1) : nullptr);
    const K2Vector<PMString> jobIDs = model ? GetUniqueStories(stories, layout) : K2Vector<PMString>();
    if (model) {
      answer = 1;
      const PMString user = utils->GetUserID();
      for (const PMString& jobID : jobIDs) {
        // The unique_ptr takes over the record from the model and frees it at the end of each
        // pass. A job without a record does not keep the layout open.
        const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(jobID)));
        if (job && job->GetCheckedOutBy().GetCheckOutByID() == user) {
          answer = 0;
          break;
        }
      }
    }
  }
  LogStory("CanCloseLayout", utils->GetBoolAsString(answer));
  return answer;
}

// Asks the UI whether a listed story could be checked in and stops at the first yes. Without the
// UI plug-in the loop does not run, and the answer rests on the other open layouts alone.
int16 CQZJobTO::IsAnyStoryInEditMode(const IInCopyStoryList& stories, const UIDRef& layout) const {
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return 0;
  int16 answer = 0;
  InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade();
  for (int32 n = stories.GetUIDListLength() - 1; n >= 0 && ui && !answer; --n)
    answer = ui->CanCheckinStory(UIDRef(layout.GetDataBase(), stories.GetNthUID(n))) ? 1 : 0;
  if (!answer) answer = IsAnyStoryInEditModeInOtherLayout(layout);
  LogStory("IsAnyStoryInEditMode", utils->GetBoolAsString(answer));
  return answer;
}

int16 CQZJobTO::IsAnyStoryInEditModeInOtherLayout(const UIDRef& layout) const {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  if (!documents || !layout.GetDataBase()) return 0;
  for (int32 d = 0; d < documents->GetDocCount(); ++d) {
    const UIDRef other = documents->GetNthDoc(d);
    // Documents are told apart by their database, so the layout itself is passed over and only the
    // others are compared with it.
    if (other.GetDataBase() != layout.GetDataBase() && IsPlacedICMlStoriesEdited(layout, other)) return 1;
  }
  return 0;
}

// The two documents have different parts: A supplies the story jobs to look for, and B is searched
// for edited placements of them. Swapping the arguments can change the answer.
int16 CQZJobTO::IsPlacedICMlStoriesEdited(const UIDRef& documentA, const UIDRef& documentB) const {
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  if (!utils || !documentUtils) return 0;
  for (const PMString& jobID : documentUtils->GetPlacedQZJobs(documentA)) {
    if (!utils->IsICMLJob(jobID)) continue;
    const UIDList links = documentUtils->GetLinksOfJob(documentB, jobID);
    if (links.Length() > 0 && CQZJobTOStoriesIsValid(GetEditedStoryRef(links))) return 1;
  }
  return 0;
}

// Gives each job ID once, in the order of the story list, so that CanCloseLayout looks up a job
// once even if several of its stories are listed.
K2Vector<PMString> CQZJobTO::GetUniqueStories(const IInCopyStoryList& stories, const UIDRef& layout) const {
  K2Vector<PMString> jobIDs;
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  if (!documentUtils) return jobIDs;
  for (int32 n = 0; n < stories.GetUIDListLength(); ++n) {
    const PMString jobID = documentUtils->GetStoryJobID(UIDRef(layout.GetDataBase(), stories.GetNthUID(n)));
    if (!IsJobFound(jobID, jobIDs)) jobIDs.push_back(jobID);
  }
  return jobIDs;
}

// Returns the first edited story among the links, or kInvalidUIDRef if none is edited. The search
// ends at the first reference without an ILink.
UIDRef CQZJobTO::GetEditedStoryRef(const UIDList& links) const {
  for (int32 i = 0; i < links.Length(); ++i) {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(links.GetRef(i));
    if (!link) break;
    const UIDRef story(links.GetDataBase(), link->GetObject());
    if (IsEdited(story)) return story;
  }
  return kInvalidUIDRef;
}

// Searches one document: the given one, else the document of the job's local file, else the front
// document. If that document has links of the job, only an edited story is returned. Without links
// it must be the job's own story document, and its story is returned whether edited or not.
// Callers that need an edited story therefore test again with IsEdited.
UIDRef CQZJobTO::GetInCopyStoryUIDRef(const UIDRef& document) const {
  InterfacePtr<IQZUtils> utils = Utils();
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  if (!utils || !documentUtils) return kInvalidUIDRef;
  UIDRef where = document;
  if (!CQZJobTOStoriesIsValid(where)) where = utils->GetDocumentByPath(GetLocalFile());
  if (!CQZJobTOStoriesIsValid(where)) where = documentUtils->GetFrontDocRef();
  const UIDList links = documentUtils->GetLinksOfJob(where, GetJobID());
  return links.Length() == 0 ? GetStoryFromIncopyDocument(where) : GetEditedStoryRef(links);
}

UIDRef CQZJobTO::GetStoryFromIncopyDocument(const UIDRef& document) const {
  IDataBase* db = document.GetDataBase();
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document);
  // Exactly one story is required, since with several there would be no telling which one belongs
  // to the job.
  if (!db || !stories || stories->GetUIDListLength() != 1) return kInvalidUIDRef;
  // Each job's file lives in a folder named after the job: a story document
  // elsewhere is not this job's.
  if (db->GetSysFile().GetParent().GetFileName() != GetTrueJobID()) return kInvalidUIDRef;
  return UIDRef(db, stories->GetNthUID(0));
}

UIDRef CQZJobTO::GetEditedInCopyStory() const {
  const K2Vector<UIDRef> layouts = MD().fJobsLinkedToThis.GetAllOpenJobRef();
  // With no layout open, the story of the job's own document comes back even when it is unedited,
  // so CheckInEditedStory still saves, checks in and releases it.
  if (layouts.empty()) return GetInCopyStoryUIDRef(kInvalidUIDRef);
  for (const UIDRef& layout : layouts) {
    const UIDRef story = GetInCopyStoryUIDRef(layout);
    // GetInCopyStoryUIDRef may return an unedited story from a document without links, so the edit
    // state is checked here as well.
    if (CQZJobTOStoriesIsValid(story) && IsEdited(story)) return story;
  }
  // A story typed into in its own document while a layout placing it is
  // open too: its edits are in that document, and go with the check-in.
  InterfacePtr<IQZUtils> utils = Utils();
  const UIDRef own = utils ? utils->GetDocumentByPath(GetLocalFile()) : kInvalidUIDRef;
  if (!CQZJobTOStoriesIsValid(own)) return kInvalidUIDRef;
  const UIDRef story = GetStoryFromIncopyDocument(own);
  return CQZJobTOStoriesIsValid(story) && IsEdited(story) ? story : kInvalidUIDRef;
}

// The fallback of CheckInEditedStory for when no edited story is found. It goes by what the host
// would let be checked in, not by unsaved edits, and returns the first such story in the open
// layouts.
UIDRef CQZJobTO::GetHeldPlacedStory() const {
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  InterfacePtr<IInCopyStoryState> state(UtilsBoss::Query<IInCopyStoryState>());
  if (!documentUtils || !state) return kInvalidUIDRef;
  for (const UIDRef& layout : MD().fJobsLinkedToThis.GetAllOpenJobRef()) {
    const UIDList links = documentUtils->GetLinksOfJob(layout, GetJobID());
    for (int32 i = 0; i < links.Length(); ++i) {
      InterfacePtr<ILink> link = InstantiateInterface<ILink>(links.GetRef(i));
      const UIDRef story = link ? UIDRef(links.GetDataBase(), link->GetObject()) : kInvalidUIDRef;
      if (CQZJobTOStoriesIsValid(story) && InterfacePtr<IStoryState>(InstantiateInterface<IStoryState>(story)) &&
          state->CanCheckIn(story))
        return story;
    }
  }
  return kInvalidUIDRef;
}

bool16 CQZJobTO::IsEditedInCopyStory(const UIDRef& document) const {
  const UIDRef story = GetInCopyStoryUIDRef(document);
  return CQZJobTOStoriesIsValid(story) && IsEdited(story) ? kTrue : kFalse;
}

// The comparison is exact; GetUniqueStories relies on it to keep its list free of duplicates.
int16 CQZJobTO::IsJobFound(const PMString& jobID, const K2Vector<PMString>& jobIDs) {
  for (const PMString& id : jobIDs)
    if (id == jobID) return 1;
  return 0;
}

bool16 CQZJobTO::IsICMLJobCheckedOutByCurrentUser() const {
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils || !CJobFileManager::IsInCopyFile(GetWorkFile())) return kFalse;
  const PMString user = utils->GetUserID();
  // An empty user ID is ruled out first. Otherwise an unknown user would match a job that nobody
  // holds, because both IDs would be empty.
  return !user.IsEmpty() && MD().fCheckOutBy.GetCheckOutByID() == user ? kTrue : kFalse;
}

K2Vector<PMString> CQZJobTO::GetCheckedOutICMLJobs() const {
  K2Vector<PMString> jobIDs;
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return jobIDs;
  // Being held by the user is not enough: the check-out context must match too, so a job checked
  // out in another context is left out.
  for (const PMString& jobID : GetPlacedJobsList())
    if (utils->IsICMLJobCheckedOutByCurrentUser(jobID) && DoesCheckoutContextMatch(jobID)) jobIDs.push_back(jobID);
  return jobIDs;
}

bool16 CQZJobTO::CopyToSavedJobsFolder(const UIDRef& document) {
  if (!CJobFileManager::IsInCopyFile(GetWorkFile())) return kFalse;
  const UIDRef story = GetInCopyStoryUIDRef(document);
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils || !CQZJobTOStoriesIsValid(story)) return kFalse;
  // Goes on only when the host and the job record disagree. Checked out in the host and held by
  // the user gives 1 and 1, and the method returns kFalse; checked out in the host but no longer
  // the user's gives 1 and 0, and the copy is made. Both sides are reduced to 1 or 0 so that
  // different true values compare equal.
  if ((utils->IsStoryCheckedOut(story) ? 1 : 0) == (IsICMLJobCheckedOutByCurrentUser() ? 1 : 0)) return kFalse;
  // The host's edits are kept in the story file before the story is let go,
  // so the saved copy holds what the user typed.
  if (InterfacePtr<IInCopyWorkflowUtils> workflow = Workflow()) {
    const UIDList stories = OneStory(story);
    const ErrorCode result = workflow->DoSave(stories, 2);
    if (result != kSuccess) {
      // After a failed save the story is not released and the check-out record is not reset, so
      // the edits stay with the open story.
      utils->LogError(result, typeid(*this).name(), "CopyToSavedJobsFolder");
    } else {
      // Released only after the save succeeded, and the check-out holder is reset after that.
      workflow->DoRelease(stories, 0, 1, 0, 0);
      utils->ResetCheckOutBy(GetJobID(), GetCheckedOutBy());
    }
  }
  return CJobFileManager::CopyToSavedJobsFolder(*this);
}
