/*
 * Turns a menu request on a jobs panel into calls on the hooks a derived class supplies, and
 * answers beforehand whether such a request applies. The guards compare or narrow the number of
 * qualifying selected jobs; the operations read the selection afresh, widen or trim their own copy
 * of the list and hand it on. No operation calls the matching counting guard, so a caller that
 * needs that answer asks first. Duplication is the exception: it runs its own guard, which may
 * question the user and end an edit. The class holds no state between calls.
 */
#include "QZPanelJobOps.h"

#include <set>
#include <string>

#include "CJobsUIUtils.h"
#include "QZUITextReplace.h"

namespace {
PMString QZPanelJobOpsDecimal(int64 value) { return PMString::Verbatim(std::to_string(value)); }
}  // namespace

K2Vector<PMString> QZPanelJobOps::RemoveDuplicates(const K2Vector<PMString>& jobIDs) {
  return CJobsUIUtils::RemoveDuplicate(jobIDs);
}

// With three jobs selected, three qualifying gives 3 and two gives 0. An empty selection gives 0
// as well, so 0 does not tell the two cases apart.
int32 QZPanelJobOps::CanCheckout() {
  LogInfo("CanCheckout", PMString());
  int32 result = 0;
  if (HasJobsController()) {
    const K2Vector<PMString> selected = SelectedJobs();
    const int32 count = CountQualifying(Count::kCheckout, selected);
    // Every selected job must qualify: a partial check-out from a menu would
    // leave the user guessing which jobs were taken.
    result = count == static_cast<int32>(selected.size()) ? count : 0;
  }
  LogInfo("CanCheckout", PMString("Can checkout : ") + QZPanelJobOpsDecimal(result));
  return result;
}

int16 QZPanelJobOps::CanAbortCheckout() {
  LogInfo("CanAbortCheckout", PMString());
  if (!HasJobsController()) return 0;
  return CountQualifying(Count::kAbortCheckout, SelectedJobs()) > 0 ? 1 : 0;
}

int16 QZPanelJobOps::CanCheckIn() {
  LogInfo("CanCheckIn", PMString());
  if (!HasJobsController()) return 0;
  const int32 count = CountQualifying(Count::kCheckIn, SelectedJobs());
  // The count is capped at 32767 before it is narrowed: 40000 cast straight to int16 would come
  // out as -25536 and no longer read as a positive count.
  return static_cast<int16>(count > 0x7FFF ? 0x7FFF : count);
}

int16 QZPanelJobOps::CanSaveVersion() {
  LogInfo("CanSaveVersion", PMString());
  if (!HasJobsController()) return 0;
  const int32 count = CountQualifying(Count::kSaveVersion, SelectedJobs());
  return static_cast<int16>(count > 0x7FFF ? 0x7FFF : count);
}

bool16 QZPanelJobOps::CanPlace() {
  LogInfo("CanPlace", PMString());
  if (!HasJobsController()) return kFalse;
  const K2Vector<PMString> selected = SelectedJobs();
  // Equality, not a test for more than zero, so one job that does not qualify turns the answer to
  // false.
  return CountQualifying(Count::kPlace, selected) == static_cast<int32>(selected.size()) ? kTrue : kFalse;
}

bool16 QZPanelJobOps::CanOpenWorkingFile() {
  LogInfo("CanOpenWorkingFile", PMString());
  if (!HasJobsModel()) return kFalse;
  const K2Vector<PMString> selected = SelectedJobs();
  return CountQualifying(Count::kOpenWorkingFile, selected) == static_cast<int32>(selected.size()) ? kTrue
                                                                                                   : kFalse;
}

int32 QZPanelJobOps::Checkout(int16 includeChildren) {
  LogInfo("Checkout", PMString("Include children : ") + BoolAsString(includeChildren != 0));
  if (!HasJobsController()) return 0;
  // The two lists come from different hooks; whichever is chosen goes on as it is, with no removal
  // of repeated IDs here.
  const K2Vector<PMString> jobs = includeChildren ? JobsToCheckout() : SelectedJobs();
  LogInfo("Checkout", PMString("No of jobs to checkout : ") + QZPanelJobOpsDecimal(jobs.size()));
  const int32 checkedOut = CheckoutJobs(jobs, PanelID());
  LogInfo("Checkout", PMString("Checked Out Jobs Count : ") + QZPanelJobOpsDecimal(checkedOut));
  return checkedOut;
}

void QZPanelJobOps::AddArticleComponentJobs(K2Vector<PMString>& jobIDs, bool abort) {
  LogInfo("AddArticleComponentJobs", PMString());
  if (HasJobsModel()) {
    // The list grows while it is walked: components appended for one article
    // are themselves looked at. An index, not an iterator, survives the growth;
    // the seen set keeps a component that names its article from looping.
    std::set<std::string> expanded;
    for (size_t i = 0; i < jobIDs.size(); ++i) {
      // A copy, not a reference: the appends below may move the vector's storage while the ID is
      // still in use.
      const PMString id = jobIDs[i];
      if (!expanded.insert(id.GetUTF8String()).second) continue;
      if (!IsArticleJob(id)) continue;
      for (const PMString& component : CheckedOutComponents(id, abort)) jobIDs.push_back(component);
    }
  }
  // Runs even without a jobs model. For article A with component C, both selected, the walk makes
  // A, C, C and this leaves A, C.
  jobIDs = RemoveDuplicates(jobIDs);
}

int32 QZPanelJobOps::AbortCheckout() {
  LogInfo("AbortCheckout", PMString());
  K2Vector<PMString> jobs = SelectedJobs();
  int32 result = 0;
  if (HasJobsController()) {
    // The flag is only passed through to the component lookup: true for a cancelled check-out,
    // false for a check-in.
    AddArticleComponentJobs(jobs, true);
    result = AbortCheckoutJobs(jobs);
  }
  LogInfo("AbortCheckout", PMString(result > 0 ? "Success" : "Failure"));
  return result;
}

int32 QZPanelJobOps::SaveVersion() {
  LogInfo("SaveVersion", PMString());
  K2Vector<PMString> jobs = SelectedJobs();
  if (!HasJobsController()) return 0;
  AddPlacedICMLJobs(jobs);
  return SaveVersionOfJobs(jobs, PanelID());
}

// The order matters. Jobs that may not be checked in here are dropped first, so that their
// components are not gathered; layouts are saved while their documents are still open, before the
// check-in, and the documents close last.
void QZPanelJobOps::CheckIn() {
  LogInfo("CheckIn", PMString());
  K2Vector<PMString> jobs = SelectedJobs();
  if (!HasJobsController()) return;
  DropJobsNotCheckedInHere(jobs);
  AddArticleComponentJobs(jobs, false);
  SaveLayoutJobs(jobs);
  CheckInJobs(jobs);
  CloseDocuments(jobs);
}

int32 QZPanelJobOps::Place() {
  LogInfo("Place", PMString());
  const K2Vector<PMString> jobs = SelectedJobs();
  bool place = true;
  // Ten jobs go straight through; eleven bring up the question, and a refusal skips the placing.
  if (static_cast<int32>(jobs.size()) > kPlaceWithoutAsking) {
    PMString message = QZUIReplaceEvery(Translate("0x1aa100kQZUIPlaceJobsConfirmationMsgKey"),
                                        PMString("%NoOfJobs%"), QZPanelJobOpsDecimal(jobs.size()));
    // The text is already translated and has the number filled in, so it must not be looked up
    // again as a string key.
    message.SetTranslatable(kFalse);
    place = ShowMessageDialog(PMString("0x1aa100kQZUIPlaceJobsWarningDlgTitleKey"), message, kPlaceQuestionDialog);
  }
  if (place && HasJobsModel()) PlaceJobs(jobs);
  LogInfo("Place", PMString("nPlacedCount : 0"));
  return 0;
}

// When a job edit and a note are both open, only the note question is asked, yet a confirmation
// ends both modes. A refusal leaves both as they were.
bool16 QZPanelJobOps::CanDuplicate() {
  LogInfo("CanDuplicate", PMString());
  const bool editing = IsJobInEditMode();
  const bool writingNote = IsNoteInEditMode();
  if (!editing && !writingNote) return kTrue;
  const bool confirmed =
      writingNote ? ShowMessageDialog(PMString("0x1aa100kQZUISaveNoteWarningTitlekey"),
                                      PMString("0x1aa100kQZUISaveNoteConfirmationMsgKey"), kNoteQuestionDialog)
                  : ShowMessageDialog(PMString("0x1aa100kQZUISaveJobDetailsTitlekey"),
                                      PMString("0x1aa100kQZUISaveJobDetailConfirmationMsgKey"), kDetailsQuestionDialog);
  if (!confirmed) return kFalse;
  ToggleFromEditMode();
  ToggleNoteEditMode(false);
  return kTrue;
}

void QZPanelJobOps::HandleDuplicateJobs(IControlView* panelView) {
  LogInfo("HandleDuplicateJobs", PMString());
  if (!CanDuplicate()) return;
  const K2Vector<PMString> selected = SelectedJobs();
  if (selected.empty()) return;
  const K2Vector<PMString> allowed = JobsToDuplicate();
  // With five jobs selected and three allowed, the user is told that some are denied and the
  // dialog still opens. Whether it is the one with children depends on the three allowed jobs
  // alone.
  if (allowed.size() < selected.size()) {
    PMString text = QZUIReplaceEvery(Translate("0x1aa100kQZUIAccessDeniedMultipleJobskey"),
                                     PMString("%ActionBeingPerformed%"), Translate("0x1aa100kQZUIDuplicatationKey"));
    text.SetTranslatable(kFalse);
    ShowMessageDialog(PMString(), text, kMessageDialog);
  }
  const bool anyChildren = IsHavingChildren(allowed, panelView);
  OpenDuplicateDialog(anyChildren ? kDuplicateWithChildrenDialog : kDuplicateDialog, panelView);
}

void QZPanelJobOps::ProcessSubJobs(const PMString& jobID) {
  LogInfo("ProcessSubJobs", PMString());
  if (HasJobsModel()) FetchSubJobs(jobID);
}
