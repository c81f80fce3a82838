/*
 * Works out which menu entries are enabled while the host updates a menu, and renames or ticks
 * some of them. UpdateActionStates walks the host's list and ApplyRule picks the rule by action
 * ID; the rules combine the login state with the tests further down, which put their questions to
 * the panel, the jobs, the front document and the host. When a rule greys an entry, WhyNot goes
 * through the likely reasons in order to find words for its tip. Two answers about the selection
 * are kept for the length of one update and dropped when it ends.
 */
#include "QZUIEnablingRules.h"

#include <cctype>
#include <string>

#include "HostShell.h"
#include "IActionComponent.h"
#include "QZUIID.h"

namespace {

// The plug-in's actions that have a rule (the others keep the host's state).
namespace qzrule {
// The action constants serve as case labels in ApplyRule and WhyNot, so they must stay
// compile-time constants, and two labels of one switch with the same value would not compile.
constexpr ActionID kShowLogFolder = kQZUIShowLogFolderActionID;
constexpr ActionID kLoginLogout = kQZUILoginLogoutActionID;
constexpr ActionID kAbout = kQZUIAboutActionID;
constexpr ActionID kChangePassword = kQZUIChangePasswordActionID;
constexpr ActionID kSwitchTenant = kQZUISwitchTenantActionID;
constexpr ActionID kAssignJobs = kQZUIAssignJobsActionID;
constexpr ActionID kDeleteJobs = kQZUIDeleteJobsActionID;
constexpr ActionID kDuplicateJobs = kQZUIDuplicateJobsActionID;
constexpr ActionID kShowJobDetails = kQZUIShowJobDetailsActionID;
constexpr ActionID kCheckout = kQZUICheckoutActionID;
constexpr ActionID kCheckoutWithChildren = kQZUICheckoutWithChildrenActionID;
constexpr ActionID kInsertText = kQZUIInsertTextActionID;
constexpr ActionID kSaveVersion = kQZUISaveVersionActionID;
constexpr ActionID kCheckIn = kQZUICheckInActionID;
constexpr ActionID kCancelCheckout = kQZUICancelCheckoutActionID;
constexpr ActionID kSwitchOrientation = kQZUISwitchOrientationActionID;
constexpr ActionID kRefreshAllPanels = kQZUIRefreshAllPanelsActionID;
constexpr ActionID kPlace = kQZUIPlaceActionID;
constexpr ActionID kSetProfile = kQZUISetProfileActionID;
constexpr ActionID kManageVersions = kQZUIManageVersionsActionID;
constexpr ActionID kRevertToPrevious = kQZUIRevertToPreviousActionID;
constexpr ActionID kUpdateWordsFlowJob = kQZUIUpdateWordsFlowJobActionID;
constexpr ActionID kReplaceWordsFlowJob = kQZUIReplaceWordsFlowJobActionID;
constexpr ActionID kWithdrawDocument = kQZUIWithdrawDocumentActionID;
constexpr ActionID kNewJob = kQZUINewJobActionID;
constexpr ActionID kNewJobFromDocument = kQZUINewJobFromDocumentActionID;
constexpr ActionID kCheckInActiveDocument = kQZUICheckInActiveDocumentActionID;
constexpr ActionID kNewChildJob = kQZUINewChildJobActionID;
constexpr ActionID kEditJob = kQZUIEditJobActionID;
constexpr ActionID kNewChildJobForPageItem = kQZUINewChildJobForPageItemActionID;
constexpr ActionID kSingleJobCheckIn = kQZUISingleJobCheckInActionID;
constexpr ActionID kUpdatePlacedItems = kQZUIUpdatePlacedItemsActionID;
constexpr ActionID kUpdateSelectedJobsDocuments = kQZUIUpdateSelectedJobsDocumentsActionID;
constexpr ActionID kOpenWorkingFile = kQZUIOpenWorkingFileActionID;
constexpr ActionID kExportFrameToICML = kQZUIExportFrameToICMLActionID;
constexpr ActionID kCheckPlacedItemsUpdates = kQZUICheckPlacedItemsUpdatesActionID;
constexpr ActionID kCheckSelectedJobUpdates = kQZUICheckSelectedJobUpdatesActionID;
constexpr ActionID kExportJobToICML = kQZUIExportJobToICMLActionID;
constexpr ActionID kManageFilters = kQZUIManageFiltersActionID;
constexpr ActionID kCheckOutAllStories = kQZUICheckOutAllStoriesActionID;
constexpr ActionID kCheckInAllStories = kQZUICheckInAllStoriesActionID;
constexpr ActionID kSaveVersionAllStories = kQZUISaveVersionAllStoriesActionID;
constexpr ActionID kMoveToRoot = kQZUIMoveToRootActionID;
constexpr ActionID kRenameWorkingFile = kQZUIRenameWorkingFileActionID;
constexpr ActionID kEditActiveLayoutJob = kQZUIEditActiveLayoutJobActionID;
constexpr ActionID kSaveVersionActiveDocument = kQZUISaveVersionActiveDocumentActionID;
constexpr ActionID kCancelCheckoutActiveDocument = kQZUICancelCheckoutActiveDocumentActionID;
constexpr ActionID kCheckoutAllChildren = kQZUICheckoutAllChildrenActionID;
constexpr ActionID kDownloadPlacedImages = kQZUIDownloadPlacedImagesActionID;
constexpr ActionID kDownloadPlacedJob = kQZUIDownloadPlacedJobActionID;
constexpr ActionID kOpenReadOnly = kQZUIOpenReadOnlyActionID;
constexpr ActionID kConvertFileName = kQZUIConvertFileNameActionID;
// The host's actions taken over.
constexpr ClassID kHostInCopyComponent{kHostInCopyActionComponentBoss};
}  // namespace qzrule

// An InCopy story's working file: its extension is "icml", in any case.
bool IsInCopyStory(const PMString& path) {
  std::string name = path.GetUTF8String();
  // The cast matters for names with non-ASCII letters: their UTF-8 bytes can be negative as plain
  // char, and std::tolower is undefined for such values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The length is tested first because size() - 5 would wrap round on a shorter name. "Story.ICML"
  // is lowered to "story.icml" and passes; "icml" has four characters and fails.
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".icml") == 0;
}

// The same test for a layout's ".indd". ShowMenuForIncopy uses it to tell whether a selection
// holds anything besides layouts.
bool IsInDesignDocument(const PMString& path) {
  std::string name = path.GetUTF8String();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".indd") == 0;
}

}  // namespace

using Panel = QZUIEnablingRules::PanelCount;
using Jobs = QZUIEnablingRules::JobsQuery;
using Job = QZUIEnablingRules::JobQuery;
using Doc = QZUIEnablingRules::DocFact;

// Reached from the catch block below, where the list may be null or half worked through. It
// overwrites the entries already enabled, so a failed update leaves no mixture of old and new
// states.
void QZUIEnablingRules::DisableActionStates(IActionStateList* list) {
  if (!list) return;
  for (int32 n = 0; n < list->Length(); ++n) list->SetNthActionState(n, IActionStateList::kDisabled_Unselected);
}

// By the time the catch block runs, unwinding has destroyed the Update object in
// DoUpdateActionStates, so the kept answers are gone and updating_ is false again even after a
// failure.
void QZUIEnablingRules::UpdateActionStates(IActionStateList* list) {
  try {
    DoUpdateActionStates(list);
  } catch (const std::exception& error) {
    // No dialog while the menu is being worked out: the entries are all
    // disabled and the model reports the failure later, once.
    DisableActionStates(list);
    DeferException(PMString::Verbatim(error.what()));
  }
}

void QZUIEnablingRules::DoUpdateActionStates(IActionStateList* list) {
  // The answers kept for this update go with it, however it ends. (Each
  // rule that uses them asks first whether the user is still logged in.)
  struct Update {
    QZUIEnablingRules& rules;
    // While updating_ is true, IsSelectionBeingCheckedIn and IsJobInEditModeInAnyPanel may reuse
    // their first answer. Outside an update they ask afresh.
    explicit Update(QZUIEnablingRules& r) : rules(r) { rules.updating_ = true; }
    ~Update() {
      rules.updating_ = false;
      rules.selectionBeingCheckedIn_.reset();
      rules.selectionInEditMode_.reset();
    }
  } update(*this);
  bool loggedIn = IsLoggedIn();
  // Done before the null test, so the route-article menu is rebuilt even when the host gives no
  // list, and whatever the login state is.
  RebuildRouteArticlesMenu();
  if (!list) return;
  for (int32 n = 0; n < list->Length(); ++n) {
    ApplyRule(list, n, loggedIn);
    // Asked again after each entry: if the session ends while one entry's rule runs, the next
    // entry is judged as logged out.
    loggedIn = IsLoggedIn();
  }
}

// The comparison is strict, so a floor of 0 means at least one. Without a panel controller the
// answer is false, which makes a negated call true; the checkout rules therefore test kCheckout,
// which needs the controller, before they negate kLocked.
bool QZUIEnablingRules::PanelCountAbove(PanelCount what, int32 floor) {
  return HasPanelController() && PanelAnswer(what, PMString()) > floor;
}

// Settles entry n from its action ID, with `in` being the login state read just before. An ID
// without a case keeps the state it came with, so a new action needs a case here to be greyed at
// all.
void QZUIEnablingRules::ApplyRule(IActionStateList* list, int32 n, bool in) {
  using namespace qzrule;
  const ActionID id = list->GetNthAction(n);
  // The rule's whole condition has been evaluated by the time this runs. WhyNot then puts its own
  // questions, so its tests have to be kept in step with the rule when either changes.
  auto set = [&](bool enabled) {
    list->SetNthActionState(n, enabled ? IActionStateList::kEnabledAction : IActionStateList::kDisabled_Unselected);
    // A greyed job action tells why, on its item.
    if (!enabled) {
      const PMString why = WhyNot(id);
      if (!why.IsEmpty()) list->SetNthActionTip(n, why);
    }
  };
  // Each rule's tests run in order and stop at the first that fails.
  switch (id) {
    case kAbout:
      // Who made the plug-in and which version it is: a person may ask at
      // any time, logged in or not.
      set(true);
      return;
    case kShowLogFolder:
    case kRefreshAllPanels:
    case kNewJob:
      set(in);
      return;
    // The entry names what choosing it will do: the logout words while logged in, the login words
    // otherwise. It stays enabled in both states, as it is also the way back in.
    case kLoginLogout:
      list->SetNthActionName(n, PMString(in ? "0x1aa100kQuzaraLogoutKey" : "0x1aa100kQuzaraLoginKey"));
      set(true);
      return;
    case kChangePassword:
      set(in && CanChangeJobData());
      return;
    case kSwitchTenant:
      set(in && TenantCount() > 0);
      return;
    case kAssignJobs:
      set(in && CanAssign());
      return;
    // The model is asked about deleting last, once there is a selection and no job in it is being
    // edited or checked in.
    case kDeleteJobs:
      set(in && HasPanelController() && !GetSelectedJobs().empty() && !IsJobInEditModeInAnyPanel() && !IsSelectionBeingCheckedIn() &&
          HasWidget() && JobsAnswer(Jobs::kDelete, GetSelectedJobs()) > 0);
      return;
    case kDuplicateJobs:
      set(in && HasPanelController() && !GetSelectedJobs().empty() && !IsSelectionBeingCheckedIn() &&
          CanDuplicateJobs(GetSelectedJobs()));
      return;
    // The name follows the pane's visibility: hide while it shows, show otherwise. Without a panel
    // controller the pane counts as hidden, and the entry stays enabled.
    case kShowJobDetails: {
      const bool shown = HasPanelController() && PanelWidgetVisible(kQZUIDetailPaneWidgetID);
      list->SetNthActionName(n, PMString(shown ? "0x1aa100kQZUIHideJobDetailsMenuKey"
                                               : "0x1aa100kQZUIShowJobDetailsMenuKey"));
      set(true);
      return;
    }
    // One locked job blocks the whole selection. If the panel answers 2 for kCheckout and 1 for
    // kLocked the entry is greyed; with 2 and 0 it is enabled, provided ShowMenuForIncopy agrees.
    case kCheckout:
      set(in && PanelCountAbove(Panel::kCheckout, 0) && !PanelCountAbove(Panel::kLocked, 0) && ShowMenuForIncopy());
      return;
    case kCheckoutWithChildren:
      set(in && PanelCountAbove(Panel::kCheckout, 0) && IsHavingChildren(GetSelectedJobs()) &&
          !PanelCountAbove(Panel::kLocked, 0) && ShowMenuForIncopy());
      return;
    case kInsertText:
      set(in && CanInsertText());
      return;
    case kSaveVersion:
      set(in && ShowMenuForIncopy() && CanSaveVersion());
      return;
    case kCheckIn:
      set(in && CanCheckIn() && ShowMenuForIncopy());
      return;
    case kCancelCheckout:
      set(in && PanelCountAbove(Panel::kAbortCheckout, 0) && ShowMenuForIncopy());
      return;
    case kSwitchOrientation:
      set(HasPanelController() && PanelWidgetVisible(kQZUIDetailPaneWidgetID));
      return;
    case kPlace:
      set(in && CanPlace());
      return;
    case kSetProfile:
      set(in && CanSetProfile());
      return;
    // CanManageVersions accepts a longer selection and looks at its first job, so the limit to
    // exactly one job is set here. The revert rule below does the same.
    case kManageVersions:
      set(in && GetSelectedJobs().size() == 1 && CanManageVersions() && ShowMenuForIncopy());
      return;
    case kRevertToPrevious:
      set(in && GetSelectedJobs().size() == 1 && CanRevertToPrevious() && ShowMenuForIncopy());
      return;
    case kQZUIActiveDocumentPanelActionID: {
      PMString name = Translate("0x1aa100kQuzaraPanelNamekey");
      name.Append(ActiveDocumentPanelName());
      // The name is finished text by now, a translated prefix followed by the panel's own name, so
      // it is marked as not to be looked up as a string key.
      name.SetTranslatable(kFalse);
      list->SetNthActionName(n, name);
      // The item shows and hides the panel, like the other panels' items:
      // checked while the panel shows, and then always there to hide it,
      // with or without a job's document in front.
      if (IsActiveDocumentPanelShown()) {
        // Combining the two flags with | gives an int, hence the cast back to the state's 16-bit
        // type. The early return keeps the rule below from replacing the tick.
        list->SetNthActionState(n, static_cast<int16>(IActionStateList::kEnabledAction | IActionStateList::kSelectedAction));
        return;
      }
      set(in && IsQuzaraManagedDoc(false));
      return;
    }
    case kUpdateWordsFlowJob:
      set(CanUpdateWFJob());
      return;
    case kReplaceWordsFlowJob:
      set(CanReplaceWFJob());
      return;
    // Passing false accepts a read-only document too: withdrawing needs the front document to
    // belong to a job, not to be editable.
    case kWithdrawDocument:
      set(in && RunningInDesign() && IsQuzaraManagedDoc(false));
      return;
    // The document must exist, have been saved and belong to no job yet. IsQuzaraManagedDoc looks
    // at the path's job and the job ID label, so in InCopy a document for which kManagedICML holds
    // has to be refused separately.
    case kNewJobFromDocument:
      set(in && DocFactOf(Doc::kExists) && !IsQuzaraManagedDoc(false) &&
          !(RunningInCopy() && DocFactOf(Doc::kManagedICML)) && !DocFactOf(Doc::kUnsaved));
      return;
    case kCheckInActiveDocument:
      set(in && CanCheckInActiveDocument());
      return;
    case kNewChildJob:
      set(in && CanHaveNewChildrenOfSelection());
      return;
    case kEditJob:
      set(in && CanEditJob());
      return;
    case kNewChildJobForPageItem:
      set(in && CanHaveNewChildrenOfFrontDocument());
      return;
    case kSingleJobCheckIn:
      set(in && CanCheckInSingleJob() && ShowMenuForIncopy());
      return;
    case kUpdatePlacedItems:
    case kCheckPlacedItemsUpdates:
      // The two applications need separate branches because CanCheckInActiveDocument is false
      // throughout InCopy. InDesign also asks for managed links in the document, while InCopy is
      // content with an editable managed one. In neither application the entry is greyed.
      if (!in) set(false);
      else if (RunningInDesign()) set(CanCheckInActiveDocument() && DocFactOf(Doc::kExists) && DocFactOf(Doc::kManagedLinks));
      else if (RunningInCopy()) set(IsQuzaraManagedDoc(true));
      else set(false);
      return;
    case kUpdateSelectedJobsDocuments:
    case kCheckSelectedJobUpdates:
      set(in && CanUpdatePlacedItems());
      return;
    case kOpenWorkingFile:
      set(in && CanOpenWorkingFile());
      return;
    case kExportFrameToICML:
      set(in && IsQuzaraManagedDoc(true) && IsQuzaraManagedTextFrame() && CanExportSelectedFrameToICML());
      return;
    case kExportJobToICML:
      set(in && CanExportSelectedJobToICML());
      return;
    case kManageFilters:
      set(in && CanShowOtherUsersJobs());
      return;
    case kCheckOutAllStories:
    case HostShell::kInCopyCheckInAllActionID:
    case kCheckInAllStories:
    case kSaveVersionAllStories: {
      // The host's check-in-all and the plug-in's own both fall through to kForCheckIn. That value
      // also opens the second way below, through the story in front, which checking out and saving
      // versions do not have.
      const PlacedStories which = id == kCheckOutAllStories  ? PlacedStories::kForCheckOut
                                  : id == kSaveVersionAllStories ? PlacedStories::kForSaveVersion
                                                                 : PlacedStories::kForCheckIn;
      // In the companion editor the story in front is checked in with the
      // others: "all" holds it too when no layout places stories to check in.
      set(in && ((DocFactOf(Doc::kExists) && IsQuzaraManagedDoc(true) && HasPlacedStories(which)) ||
                 (which == PlacedStories::kForCheckIn && CanCheckInStoryInFront())));
      return;
    }
    case kMoveToRoot: {
      // Not when a selected job already sits at the top level of the panel.
      bool rootJobExists = false;
      // Without a widget, panel controller or jobs model nothing can be looked up and
      // rootJobExists stays false. One job without a parent is enough to refuse the move, so the
      // loop stops there.
      if (HasWidget() && HasPanelController() && HasPanelJobsModel())
        for (const PMString& jobID : GetSelectedJobs())
          if (!JobAnswer(Job::kHasParent, jobID)) {
            rootJobExists = true;
            break;
          }
      // The list stays empty without a panel controller, which greys the entry by itself. The
      // model is asked about this list, not about the whole selection tested above.
      const K2Vector<PMString> topLevel = HasPanelController() ? TopLevelSelection() : K2Vector<PMString>();
      set(in && !rootJobExists && !topLevel.empty() && JobsAnswer(Jobs::kMoveToRoot, topLevel) > 0);
      return;
    }
    case kRenameWorkingFile:
      set(in && CanEnableRenameWorkingFile());
      return;
    case kEditActiveLayoutJob:
      set(in && DocFactOf(Doc::kExists) && IsQuzaraManagedDoc(true) && CanEditLayoutJob());
      return;
    case kSaveVersionActiveDocument:
      set(in && CanSaveVersionActiveDocument());
      return;
    case kCancelCheckoutActiveDocument:
      set(in && CanCancelCheckoutActiveDocument());
      return;
    // The question goes to the front document's job, not to the panel's selection, so the entry
    // works with nothing selected in the panel.
    case kCheckoutAllChildren:
      set(in && IsQuzaraManagedDoc(true) && JobAnswer(Job::kCheckoutChildren, FrontDocJobID()));
      return;
    // A read-only document is accepted, but not one for which kReadOnlyPrevVersion holds. Without
    // managed links there is nothing to download and the entry is greyed.
    case kDownloadPlacedImages:
      set(in && IsQuzaraManagedDoc(false) && !DocFactOf(Doc::kReadOnlyPrevVersion) &&
          DocFactOf(Doc::kManagedLinks));
      return;
    case kDownloadPlacedJob:
      set(in && IsQuzaraManagedDoc(false) && CanDownloadPlacedJob());
      return;
    case kOpenReadOnly:
      set(in && CanOpenReadOnly());
      return;
    // Login plays no part here: the rule looks at the selected text frames alone, and is off in
    // InCopy.
    case kQZUICopyWithoutLinkActionID:
      set(!RunningInCopy() && HasSelectedTextFramesWithLinks());
      return;
    case kConvertFileName:
      set(in && CanConvertFileName());
      return;
    // --- the host's actions taken over ---
    case kHostInCopyCancelCheckOutActionID:
    case kHostInCopyCancelCheckOutAltActionID:
      // When the item is not managed by the plug-in, the host's own component works out the state
      // and login is not considered. PassToHost takes the list without the index n.
      if (IsNonQuzaraManagedItem()) {
        PassToHost(kHostInCopyComponent, list);
      } else {
        const K2Vector<PMString> story = ActiveInCopyJobIDs();
        set(in && HasJobsController() && JobsAnswer(Jobs::kAbortCheckout, story) > 0);
      }
      return;
    case kHostInCopyCheckOutActionID:
      if (IsNonQuzaraManagedItem()) {
        PassToHost(kHostInCopyComponent, list);
      } else {
        const K2Vector<PMString> story = ActiveInCopyJobIDs();
        // The test is made in two steps so that story[0] is read only when the list is known to
        // hold something. The story's file must then be an ICML one and its job must allow the
        // checkout.
        bool can = in && IsQuzaraManagedDoc(true) && HasJobsController() && !story.empty();
        if (can) {
          can = IsInCopyStory(WorkFile(story[0], false)) && JobsAnswer(Jobs::kCheckout, story) > 0;
        }
        set(can);
      }
      return;
    case kHostInCopyCheckInActionID:
    case kHostInCopyCheckInAltActionID:
      // A managed story goes to the plug-in's check-in (as the action does):
      // whether it can run is its job's to say, not the host's record of the
      // story, which a story placed as a linked file in a layout lacks.
      if (IsNonQuzaraManagedItem() || DocFactOf(Doc::kReadOnly))
        PassToHost(kHostInCopyComponent, list);
      else
        set(in && CanCheckInStoryInFront());
      return;
    case HostShell::kHighResOutputActionID:
    case HostShell::kHighQualityDisplayActionID:
      // The plug-in takes these actions over when they run but puts no condition of its own on
      // their state, so login does not matter. The output action below is answered by a different
      // host component, so the cases cannot be merged.
      PassToHost(kHostOutputActionComponentBoss, list);
      return;
    case HostShell::kOutputActionID:
      PassToHost(kHostPackageActionComponentBoss, list);
      return;
    default:
      return;
  }
}

// --- tests on the panel's selection ---

K2Vector<PMString> QZUIEnablingRules::GetSelectedJobs() {
  // A missing panel controller gives an empty list, so callers that test for an empty selection
  // cover both cases. The list is returned by value, and each call asks the panel again.
  return HasPanelController() ? PanelSelection() : K2Vector<PMString>();
}

// One job being checked in is enough for true; an empty list gives false.
bool QZUIEnablingRules::IsJobsBeingCheckedIn(const K2Vector<PMString>& jobIDs) {
  for (const PMString& id : jobIDs)
    if (JobAnswer(Job::kCheckinInProcess, id)) return true;
  return false;
}

bool QZUIEnablingRules::IsSelectionBeingCheckedIn() {
  // The test is whether an answer is kept, not what it is, so a kept false is reused as well. With
  // 40 jobs selected and none being checked in, the first rule asks 40 questions and later rules
  // of the same update ask none.
  if (updating_ && selectionBeingCheckedIn_) return *selectionBeingCheckedIn_;
  const bool answer = IsJobsBeingCheckedIn(GetSelectedJobs());
  if (updating_) selectionBeingCheckedIn_ = answer;
  return answer;
}

bool QZUIEnablingRules::IsJobInEditModeInAnyPanel() {
  // Kept for the update in the same way as above. Both answers assume that the selection does not
  // change while the list is being worked through; a rule that changed it would have to reset
  // them.
  if (updating_ && selectionInEditMode_) return *selectionInEditMode_;
  bool answer = false;
  for (const PMString& id : GetSelectedJobs())
    if (JobAnswer(Job::kInEditModeInAnyPanel, id)) {
      answer = true;
      break;
    }
  if (updating_) selectionInEditMode_ = answer;
  return answer;
}

// One job that can be assigned is enough, but one that is being edited or checked in refuses the
// whole selection.
bool QZUIEnablingRules::CanAssign() {
  return PanelCountAbove(Panel::kAssign, 0) && !IsJobInEditModeInAnyPanel() && !IsSelectionBeingCheckedIn();
}

bool QZUIEnablingRules::CanSaveVersion() {
  return PanelCountAbove(Panel::kSaveVersion, 0) && !IsSelectionBeingCheckedIn();
}

// Covers two or more selected jobs; a single one has its own entry and goes through
// CanCheckInSingleJob. With three selected, one that can be checked in is enough.
bool QZUIEnablingRules::CanCheckIn() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return selection.size() >= 2 && PanelCountAbove(Panel::kCheckIn, 0) && !IsSelectionBeingCheckedIn();
}

// The size is tested first, which makes selection[0] safe to read. A checkout still running also
// blocks the check-in, a case CanCheckIn does not ask about.
bool QZUIEnablingRules::CanCheckInSingleJob() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return selection.size() == 1 && HasPanelController() && PanelAnswer(Panel::kCheckIn, PMString()) == 1 &&
         !JobAnswer(Job::kCheckoutInProcess, selection[0]) && !JobAnswer(Job::kCheckinInProcess, selection[0]);
}

PMString QZUIEnablingRules::WhyNot(ActionID id) {
  using namespace qzrule;
  // Stays true for the actions that take exactly one job; the cases that take several clear it.
  // The host's checkout leaves it true but returns before it is used.
  bool oneJob = true;
  switch (id) {
    case kCheckout:
    case kPlace:
    case kMoveToRoot:
    case kDeleteJobs: oneJob = false; break;
    case kEditJob:
    case kManageVersions:
    case kSetProfile:
    case kRenameWorkingFile:
    case kHostInCopyCheckOutActionID: break;
    // The remaining actions have no words, and the empty string makes ApplyRule leave the tip
    // alone.
    default: return PMString();
  }
  const QZUITranslate translate = [this](const char* key) { return Translate(key); };
  const auto words = [&translate](const char* key, const PMString& value = PMString()) {
    return QZUIWhyNotWords(translate, key, value);
  };
  // Tested before the selection, so that a logged-out user is told to look at the login first and
  // not at the jobs.
  if (!IsLoggedIn()) return words("0x1aa100kQZUIWhyNotLoggedInKey");
  if (id == kHostInCopyCheckOutActionID) {
    // The story in front's job, not the panel's selection: who holds it,
    // else what its status allows.
    const K2Vector<PMString> story = ActiveInCopyJobIDs();
    if (story.empty() || story[0].IsEmpty()) return PMString();
    return QZUIWhyNotCheckOut(HoldOf(story[0]), translate);
  }
  if (!HasPanelController()) return PMString();
  const K2Vector<PMString> selection = GetSelectedJobs();
  // The words depend on what the action accepts. Editing with three jobs selected gives the
  // one-job text, checkout with none selected gives the any-job text, and checkout with three goes
  // on to the tests below.
  if (selection.empty() || (oneJob && selection.size() != 1))
    return words(oneJob ? "0x1aa100kQZUIWhyNotOneJobKey" : "0x1aa100kQZUIWhyNotAnyJobKey");
  if (id == kPlace && !RunningInDesign()) return words("0x1aa100kQZUIWhyNotPlaceHereKey");
  if (IsSelectionBeingCheckedIn()) return words("0x1aa100kQZUIWhyNotCheckingInKey");
  if (JobAnswer(Job::kInEditModeInAnyPanel, selection[0])) return words("0x1aa100kQZUIWhyNotEditingKey");
  // The words below name what the job lacks: only where the panel says it
  // cannot and the status's rights say why, lest a reason be told that is
  // not it (a folder cannot be checked out in any status).
  const JobHold hold = HoldOf(selection[0]);
  if (id == kCheckout && !PanelCountAbove(Panel::kCheckout, 0)) return QZUIWhyNotCheckOut(hold, translate);
  if (id == kEditJob && !PanelCountAbove(Panel::kEdit, 0) && !hold.canEditMetadata)
    return words("0x1aa100kQZUIWhyNotEditJobKey", hold.statusName);
  if (id == kPlace && !PanelCountAbove(Panel::kPlace, 0) && !hold.canAccessReadOnly)
    return words("0x1aa100kQZUIWhyNotPlaceKey", hold.statusName);
  // A job that sits at the top already is not moved there; a job checked
  // out is moved, renamed or given another profile once it is checked in.
  if (id == kMoveToRoot)
    for (const PMString& job : selection)
      if (!JobAnswer(Job::kHasParent, job)) return words("0x1aa100kQZUIWhyNotMoveTopKey");
  // Null for the actions that have no words for a job the user holds, which skips the loop below
  // for them.
  const char* heldByYou = id == kMoveToRoot           ? "0x1aa100kQZUIWhyNotMoveHeldByYouKey"
                          : id == kRenameWorkingFile ? "0x1aa100kQZUIWhyNotRenameHeldByYouKey"
                          : id == kSetProfile        ? "0x1aa100kQZUIWhyNotProfileHeldByYouKey"
                                                     : nullptr;
  // The first job with a reason supplies the tip. The hold of selection[0] is already at hand, so
  // HoldOf is asked for the other jobs alone.
  if (heldByYou)
    for (const PMString& job : selection)
      if (const PMString why = QZUIWhyNotHeld(job == selection[0] ? hold : HoldOf(job), translate, heldByYou);
          !why.IsEmpty())
        return why;
  // Comes after the loop above, so a job that is held is explained by its holder before its status
  // is blamed.
  if (id == kSetProfile && !hold.canChangeProfile) return words("0x1aa100kQZUIWhyNotProfileKey", hold.statusName);
  // Any selected job the model refuses to delete refuses the whole delete:
  // the first that says why is named.
  if (id == kDeleteJobs && JobsAnswer(Jobs::kDelete, selection) == 0)
    for (const PMString& job : selection)
      if (const PMString why = QZUIWhyNotDelete(job == selection[0] ? hold : HoldOf(job), translate); !why.IsEmpty())
        return why;
  // No known reason fits: the entry is greyed without a new tip, as a guess could mislead.
  return PMString();
}

bool QZUIEnablingRules::CanPlace() { return RunningInDesign() && PanelCountAbove(Panel::kPlace, 0); }

bool QZUIEnablingRules::CanSetProfile() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return selection.size() == 1 && !JobAnswer(Job::kInEditModeInAnyPanel, selection[0]) && HasPanelController() &&
         JobAnswer(Job::kSetProfile, selection[0]);
}

// The job must not be in edit mode in any panel already, which keeps a second edit of the same job
// from being started here.
bool QZUIEnablingRules::CanEditJob() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return selection.size() == 1 && PanelCountAbove(Panel::kEdit, 0) &&
         !JobAnswer(Job::kInEditModeInAnyPanel, selection[0]) && !JobAnswer(Job::kCheckinInProcess, selection[0]);
}

bool QZUIEnablingRules::CanOpenWorkingFile() {
  return PanelCountAbove(Panel::kOpenWorkingFile, 0) && !IsSelectionBeingCheckedIn();
}

// --- tests the jobs controller or model answers ---

bool QZUIEnablingRules::CanEnableRenameWorkingFile() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  if (selection.size() != 1) return false;
  bool found = false;
  // The call fills `found` as well as giving its answer, so it has to come before the return line.
  // A job that was not found is refused whatever the answer was.
  const bool canRename = CanRenameWorkingFile(selection[0], found);
  return found && !JobAnswer(Job::kInEditModeInAnyPanel, selection[0]) && canRename;
}

// The whole selection must qualify. With three jobs selected and two convertible, 2 is not 3 and
// the entry is greyed.
bool QZUIEnablingRules::CanConvertFileName() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return !selection.empty() && !IsJobInEditModeInAnyPanel() &&
         JobsAnswer(Jobs::kConvertFileName, selection) == static_cast<int32>(selection.size());
}

// Needs a front document with a job ID label as well as a selection, and one job that can be
// updated is enough. CanReplaceWFJob differs only in the question it puts, so a change to the
// shared conditions belongs in both.
bool QZUIEnablingRules::CanUpdateWFJob() {
  return IsWordsFlowEnabled() && !GetSelectedJobs().empty() && DocFactOf(Doc::kExists) &&
         DocFactOf(Doc::kJobIDLabel) && JobsAnswer(Jobs::kUpdateWF, GetSelectedJobs()) > 0;
}

bool QZUIEnablingRules::CanReplaceWFJob() {
  return IsWordsFlowEnabled() && !GetSelectedJobs().empty() && DocFactOf(Doc::kExists) &&
         DocFactOf(Doc::kJobIDLabel) && JobsAnswer(Jobs::kReplaceWF, GetSelectedJobs()) > 0;
}

// Looks at the first job alone; the rule that calls it has already limited the selection to one.
bool QZUIEnablingRules::CanRevertToPrevious() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return !selection.empty() && !JobAnswer(Job::kInEditModeInAnyPanel, selection[0]) &&
         JobAnswer(Job::kRevertToPrevious, selection[0]);
}

bool QZUIEnablingRules::CanManageVersions() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return !selection.empty() && JobAnswer(Job::kManageVersions, selection[0]) && !IsSelectionBeingCheckedIn();
}

bool QZUIEnablingRules::CanHaveNewChildrenOfSelection() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return selection.size() == 1 && JobAnswer(Job::kHaveNewChildren, selection[0]);
}

bool QZUIEnablingRules::CanOpenReadOnly() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return !selection.empty() && JobsAnswer(Jobs::kOpenReadOnly, selection) > 0;
}

// One job that can be duplicated enables the entry for a mixed selection; an empty list gives
// false.
bool QZUIEnablingRules::CanDuplicateJobs(const K2Vector<PMString>& jobIDs) {
  for (const PMString& id : jobIDs)
    if (JobAnswer(Job::kDuplicate, id)) return true;
  return false;
}

// Objects in one case: InCopy with a selection made up entirely of ".indd" files. "a.indd" with
// "b.icml" gives true, "a.indd" alone gives false. True also covers having no jobs model or no
// selection, so the rules pair it with tests of their own.
bool QZUIEnablingRules::ShowMenuForIncopy() {
  if (!RunningInCopy()) return true;
  if (!HasPanelJobsModel()) return true;
  const K2Vector<PMString> selection = GetSelectedJobs();
  if (selection.empty()) return true;
  for (const PMString& id : selection)
    if (!IsInDesignDocument(WorkFile(id, true))) return true;
  return false;
}

// Both sides have to fit: the front document must be an editable managed one in InDesign, and the
// selected job must be a placed text job for which kVornithTextComponent does not hold.
bool QZUIEnablingRules::CanExportSelectedJobToICML() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return selection.size() == 1 && RunningInDesign() && IsQuzaraManagedDoc(true) &&
         JobAnswer(Job::kPlaced, selection[0]) && JobAnswer(Job::kTextJob, selection[0]) &&
         !JobAnswer(Job::kVornithTextComponent, selection[0]);
}

// --- tests on the front document ---

bool QZUIEnablingRules::IsQuzaraManagedDoc(bool editable) {
  if (!DocFactOf(Doc::kExists)) return false;
  // Two marks must agree: the document's path has to lead to a job, and the document has to carry
  // the job ID label. A file with just one of them counts as unmanaged.
  const PMString jobID = FrontDocPathJobID();
  if (jobID.IsEmpty() || !DocFactOf(Doc::kJobIDLabel)) return false;
  if (!editable) return true;
  if (DocFactOf(Doc::kReadOnly)) return false;
  // In InDesign an editable document must also have a job that can be checked in; elsewhere not
  // being read-only is enough.
  return !RunningInDesign() || CanCheckInJob(jobID);
}

// Joins two places: the text selection in the front document, where the text goes, and the one job
// selected in the panel, which must be a kTxtJob.
bool QZUIEnablingRules::CanInsertText() {
  const K2Vector<PMString> selection = GetSelectedJobs();
  return IsQuzaraManagedDoc(true) && CanInsertAtTextSelection() && selection.size() == 1 &&
         JobAnswer(Job::kTxtJob, selection[0]);
}

bool QZUIEnablingRules::CanEditLayoutJob() {
  if (!HasJobsController()) return false;
  const PMString jobID = FrontDocJobID();
  // JobsAnswer takes a list, so the front document's job is wrapped in one. The answer is then 0
  // or more for that single job.
  K2Vector<PMString> one;
  one.push_back(jobID);
  return JobsAnswer(Jobs::kEdit, one) > 0 && !JobAnswer(Job::kInEditModeInAnyPanel, jobID) &&
         !JobAnswer(Job::kCheckinInProcess, jobID);
}

// The single selected page item must have no job yet, while the document it sits in must have one
// that can take new children.
bool QZUIEnablingRules::CanHaveNewChildrenOfFrontDocument() {
  return IsQuzaraManagedDoc(true) && IsUnmanagedLink() && JobAnswer(Job::kHaveNewChildren, FrontDocJobID());
}

// False throughout InCopy, where CanCheckInStoryInFront answers for the story instead. One job is
// asked about, so the count has to be exactly 1.
bool QZUIEnablingRules::CanCheckInActiveDocument() {
  if (!HasJobsController() || RunningInCopy() || !IsQuzaraManagedDoc(true)) return false;
  const PMString jobID = FrontDocJobID();
  K2Vector<PMString> one;
  one.push_back(jobID);
  return JobsAnswer(Jobs::kCheckIn, one) == 1 && !JobAnswer(Job::kCheckinInProcess, jobID);
}

bool QZUIEnablingRules::CanSaveVersionActiveDocument() {
  if (!HasJobsController()) return false;
  K2Vector<PMString> jobIDs;
  // InCopy works on the stories being edited, InDesign on the layout's own job. If neither gives
  // an ID the list stays empty and the answer is false, before the model is asked.
  if (RunningInCopy()) {
    jobIDs = ActiveInCopyJobIDs();
  } else if (IsQuzaraManagedDoc(true)) {
    const PMString jobID = FrontDocJobID();
    if (!jobID.IsEmpty()) jobIDs.push_back(jobID);
  }
  return !jobIDs.empty() && JobsAnswer(Jobs::kSaveVersion, jobIDs) >= 1 && !IsJobsBeingCheckedIn(jobIDs);
}

bool QZUIEnablingRules::CanCancelCheckoutActiveDocument() {
  if (!HasJobsController() || RunningInCopy() || !IsQuzaraManagedDoc(true)) return false;
  K2Vector<PMString> one;
  one.push_back(FrontDocJobID());
  return JobsAnswer(Jobs::kAbortCheckout, one) > 0;
}

// The document tests concern the front document, but the last question concerns the panel's
// selection, so both are needed. InCopy is let off the managed links.
bool QZUIEnablingRules::CanUpdatePlacedItems() {
  return HasJobsController() && DocFactOf(Doc::kExists) && IsQuzaraManagedDoc(true) &&
         (DocFactOf(Doc::kManagedLinks) || RunningInCopy()) && JobsAnswer(Jobs::kUpdateJobs, GetSelectedJobs()) > 0;
}

// The managed story being edited (the text selection's, the selected
// frames', or in the companion editor the story in front) is the user's to
// check in now.
bool QZUIEnablingRules::CanCheckInStoryInFront() {
  if (!HasJobsController() || IsNonQuzaraManagedItem()) return false;
  K2Vector<PMString> story;
  // Blank IDs stand for stories without a job and are dropped, so the model is asked about real
  // jobs only. If all are blank, the list stays empty and the check-in is refused.
  for (const PMString& id : ActiveInCopyJobIDs())
    if (!id.IsEmpty()) story.push_back(id);
  return !story.empty() && JobsAnswer(Jobs::kCheckIn, story) > 0 && !IsJobsBeingCheckedIn(story);
}

// --- tests on the selected page items ---

bool QZUIEnablingRules::IsUnmanagedLink() {
  // The list holds an entry per selected item, with an empty ID for an item that has no job. Its
  // size therefore counts items, and one empty ID means a single unmanaged item.
  const K2Vector<PMString> items = SelectedItemJobIDs();
  return items.size() == 1 && items[0].IsEmpty();
}

bool QZUIEnablingRules::IsQuzaraManagedTextFrame() {
  const K2Vector<PMString> items = SelectedItemJobIDs();
  return items.size() == 1 && IsSelectedItemTextFrame() && !items[0].IsEmpty();
}

// A frame whose job already has an ICML working file is refused, as there is nothing left to
// export. The first item decides; the rule has made sure beforehand that it is the only one.
bool QZUIEnablingRules::CanExportSelectedFrameToICML() {
  const K2Vector<PMString> items = SelectedItemJobIDs();
  if (items.empty() || items[0].IsEmpty()) return false;
  return !IsInCopyStory(WorkFile(items[0], false)) && !JobAnswer(Job::kVornithTextComponent, items[0]);
}

bool QZUIEnablingRules::CanDownloadPlacedJob() {
  const K2Vector<PMString> items = SelectedItemJobIDs();
  return HasJobsController() && items.size() == 1 && !items[0].IsEmpty();
}

K2Vector<PMString> QZUIEnablingRules::GetRevisionFiles(const K2Vector<PMString>& jobIDs) {
  K2Vector<PMString> names;
  for (const PMString& jobID : jobIDs) {
    // Jobs without a fetched name are left out, so the result can be shorter than the input and
    // positions do not correspond: three IDs with one name missing give two names.
    const PMString name = FetchedTrueFileName(jobID);
    if (!name.IsEmpty()) names.push_back(name);
  }
  return names;
}

// One matching name is enough, and an empty list gives false. "Plan.DOCX" is lowered to
// "plan.docx" and matches.
bool QZUIEnablingRules::IsDocXFile(const K2Vector<PMString>& names) {
  for (const PMString& name : names) {
    // The extension is ASCII: lowering ASCII letters is enough to compare.
    std::string lowered = name.GetUTF8String();
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered.find(".docx") != std::string::npos) return true;
  }
  return false;
}
