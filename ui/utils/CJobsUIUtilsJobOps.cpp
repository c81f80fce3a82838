// Assigning, deleting and duplicating jobs, their notes, and the assign-to
// drop-down: each one jobs-controller call with the controller chosen, and
// for deletion and duplication the server's refusal told to the user.
#include <memory>

#include "CJobsUIUtils.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
// Hands job actions to a jobs controller and brings its answer back. The methods that need a
// controller log their name, take the caller's controller or else the workspace's, and pass their
// arguments on; without one they do nothing and return null, kFalse or an empty string where they
// return a value. The drop-down is filled separately, from assignment data such as
// GetAssignedToList returns.
const PMString kCJobsUIUtilsJobOpsClassName("CJobsUIUtils");

void LogEntry(const char* method) { QZUIUtils::LogInfo(kCJobsUIUtilsJobOpsClassName, PMString(method), PMString()); }

// The given controller, else the workspace's; the caller's pointer is never
// changed and the workspace's reference goes with the returned pointer.
InterfacePtr<IQZJobsController> ChooseController(InterfacePtr<IQZJobsController>& given) {
  if (given) {
    // An InterfacePtr built from a raw pointer takes over a reference without adding one. This
    // AddRef supplies it; otherwise the caller's pointer and the returned one would both release
    // the same reference.
    given->AddRef();
    return InterfacePtr<IQZJobsController>(given.get());
  }
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? InterfacePtr<IQZJobsController>(workspace.get(), IID_IQZJOBSCONTROLLER)
                   : InterfacePtr<IQZJobsController>();
}

// Entries go in at the end, so the order of the calls is the order in the list. The entry is a
// copy, so the flag does not reach the caller's string: kTrue is for string keys, kFalse for names
// that must show as they are.
void AppendEntry(InterfacePtr<IStringListControlData>& list, PMString entry, bool16 translatable) {
  entry.SetTranslatable(translatable);
  list->AddString(entry, IStringListControlData::kEnd, kTrue, kTrue);
}

}  // namespace

CQZAssignmentDataTO* CJobsUIUtils::GetAssignedToList(K2Vector<PMString> jobIDs,
                                                      InterfacePtr<IQZJobsController>& controller) {
  LogEntry("GetAssignedToList");
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  return chosen ? chosen->GetAssignedToList(jobIDs) : nullptr;
}

// With two groups and three users the entries are 0 blank, 1 unassigned, 2 "-", 3 and 4 groups, 5
// "-", 6 to 8 users. Both "-" entries go in even when there are no groups, so code that turns a
// selected position into a group or user has to count them.
void CJobsUIUtils::PopulateAssignToDropDown(IControlView* dropDown, CQZAssignmentDataTO& assignments) {
  LogEntry("PopulateAssignToDropDown");
  QZUIUtils::ClearDropDownList(dropDown);
  if (!dropDown) return;
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!list) return;
  AppendEntry(list, PMString(), kFalse);
  AppendEntry(list, PMString("0x1aa100kUnassignedUserKey"), kTrue);
  AppendEntry(list, PMString("-"), kFalse);
  AddGroupNames(assignments, list);
  AppendEntry(list, PMString("-"), kFalse);
  AddUserNames(assignments, list);
}

void CJobsUIUtils::AddGroupNames(CQZAssignmentDataTO& assignments, InterfacePtr<IStringListControlData>& list) {
  if (!list) return;
  for (const CQZReferenceTO& group : assignments.GetGroups()) AppendEntry(list, group.GetReferenceName(), kFalse);
}

void CJobsUIUtils::AddUserNames(CQZAssignmentDataTO& assignments, InterfacePtr<IStringListControlData>& list) {
  if (!list) return;
  for (const CQZReferenceTO& user : assignments.GetUsers()) AppendEntry(list, user.GetReferenceName(), kFalse);
}

PMString CJobsUIUtils::AssignJobs(PMString assigneeID, K2Vector<PMString> jobIDs, int16 notify, PMString note,
                                  InterfacePtr<IQZJobsController>& controller) {
  LogEntry("AssignJobs");
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  return chosen ? chosen->AssignJobs(assigneeID, jobIDs, notify ? kTrue : kFalse, note) : PMString();
}

// An empty answer means there is no refusal to report, but it also comes back with no controller
// or no IDs. A non-empty one has already been shown to the user by the time it is returned.
PMString CJobsUIUtils::DeleteJobs(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController>& controller) {
  LogEntry("DeleteJobs");
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  if (!chosen || jobIDs.empty()) return PMString();
  // The delete dialog asked already, naming the jobs and their files here:
  // a second question would ask the same, and its "no" read as success.
  PMString answer = chosen->DeleteJobs(jobIDs);
  if (!answer.IsEmpty()) {
    answer.SetTranslatable(kFalse);
    QZUIUtils::ShowMessageDialog(PMString("0x1aa100kDeleteJobFailed"), answer, kQZUIMessageDialogRsrcID);
  }
  return answer;
}

PMString CJobsUIUtils::DuplicateJobs(K2Vector<PMString> jobIDs, int16 includeChildren, PMString newParentID,
                                     InterfacePtr<IQZJobsController>& controller) {
  LogEntry("DuplicateJobs");
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  if (!chosen) return PMString();
  // Only the value 1 asks for the children: 2 or -1 is sent as 0, unlike the notify flag in
  // AssignJobs, where anything but 0 counts as kTrue.
  const PMString answer = chosen->DuplicateJobs(jobIDs, includeChildren == 1 ? 1 : 0, newParentID, kTrue);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils) return answer;
  // The outcome is read from the stored response, not from the answer, so both reads must come
  // before the record is cleared below.
  const bool16 success = utils->GetServerSuccess(IID_IQZDUPLICATEDJOBSRESPONSEDATA);
  PMString message = utils->GetServerResponseMessage(IID_IQZDUPLICATEDJOBSRESPONSEDATA);
  message.SetTranslatable(kFalse);
  if (!success && !message.IsEmpty())
    QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUIDuplicateJobDialogTitleKey"), message,
                                 kQZUIMessageDialogRsrcID);
  // Cleared after success and failure alike, so the next duplication does not find this reply.
  utils->ClearServerResponseData(IID_IQZDUPLICATEDJOBSRESPONSEDATA);
  return answer;
}

bool16 CJobsUIUtils::IsHavingChildren(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController>& controller) {
  LogEntry("IsHavingChildren");
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  return chosen ? chosen->IsHavingChildren(jobIDs) : kFalse;
}

PMString CJobsUIUtils::AddNoteToJob(PMString note, PMString jobID, InterfacePtr<IQZJobsController>& controller) {
  LogEntry("AddNoteToJob");
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  return chosen ? chosen->AddNoteToJob(note, jobID) : PMString();
}

void CJobsUIUtils::RemoveNoteFromJob(PMString noteID, InterfacePtr<IQZJobsController>& controller, PMString jobID) {
  LogEntry("RemoveNoteFromJob");
  InterfacePtr<IQZJobsController> chosen = ChooseController(controller);
  if (chosen) chosen->RemoveNoteFromJob(noteID, jobID);
}
