/*
 * Turns what the user changed in the detail editors into one save request for one or several jobs.
 * SaveJobDetails lays the edits over a newly read copy of each edited job through ApplyEdits, then
 * hands the records to Save together. The assignee and status checks compare the editors with the
 * job records, so an untouched assignee or status is not sent as a change. SaveEdit runs the name
 * save before the metadata save, and ApplyEditorValues runs the same edits over given records
 * without sending them.
 */
#include "QZDetailSave.h"

#include "CJobsPanelUtils.h"
#include "QZUIUtils.h"

namespace {
// The pointers lead into `jobs` itself, so they hold only while that vector lives and keeps its
// size.
K2Vector<CQZJobTO*> Pointers(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<CQZJobTO*> pointers;
  for (const CQZJobTO& job : jobs) pointers.push_back(const_cast<CQZJobTO*>(&job));
  return pointers;
}
}  // namespace

bool QZDetailSave::ConfirmMultipleValuesEditChanges() {
  if (SelectedJobCount() < 2) return true;
  const K2Vector<CQZJobTO> jobs = SelectedJobs();
  const bool applyToAll = IsAssigneeEdited(jobs) || IsMediaTypeModified() || AnyCustomMetaDataModified();
  return applyToAll ? AskMultipleValuesWarning() : true;
}

bool QZDetailSave::IsAssigneeEdited(const K2Vector<CQZJobTO>& jobs) {
  if (!HasAssigneeEditor()) return false;
  const PMString chosen = ChosenAssignee();
  // Both stay empty when the jobs have different assignees. Any name chosen then counts as an
  // edit: with one job held by A and one by B, choosing A assigns both to A.
  PMString common, commonID;
  if (!jobs.empty()) {
    CQZJobTO first = jobs[0];
    if (CJobsPanelUtils::IsSameAssignee(first.GetAssigneeName(), Pointers(jobs))) {
      common = first.GetAssigneeName();
      commonID = first.GetAssignedTo()->GetAssignedToID();
    }
  }
  if (chosen.IsEmpty() || chosen == common) return false;
  // The same person under the name the server's list gives them is no new
  // assignment.
  return commonID.IsEmpty() || AssigneeID(chosen) != commonID;
}

bool QZDetailSave::IsStatusEdited(const K2Vector<CQZJobTO>& jobs) {
  if (jobs.empty() || !IsStatusEditorShown()) return false;
  const PMString status = jobs[0].GetStatusName();
  // A selection of several statuses never changes status.
  if (!CJobsPanelUtils::IsSameStatus(status, Pointers(jobs))) return false;
  // The comparison is by name; SaveJobDetails turns the chosen name into a transition ID later.
  return ChosenStatus() != status;
}

// Types in neither list keep the state each job has, which matters when the selected jobs differ.
// A job with A and B, given C checked and A unchecked, ends with B and C.
void QZDetailSave::SetMediaType(CQZJobTO& job, const K2Vector<PMString>& checked, const K2Vector<PMString>& unchecked) {
  K2Vector<CQZReferenceTO> refs = job.GetTargetMediaRefTOs()->GetReferenceTOs();
  K2Vector<PMString> current;
  for (const CQZReferenceTO& ref : refs) current.push_back(ref.GetReferenceName());
  for (const PMString& name : checked) {
    if (QZUIUtils::IsStringFound(name, current)) continue;
    CQZReferenceTO added;
    added.SetReferenceName(name);
    added.SetReferenceID(MediaTypeID(name));
    refs.push_back(added);
    // Keeps a name that stands twice in `checked` from being added twice.
    current.push_back(name);
  }
  // Runs backwards because an erase shifts the later entries down; a forward loop would step over
  // the one after it.
  for (int32 i = int32(refs.size()) - 1; i >= 0; --i)
    if (QZUIUtils::IsStringFound(refs[i].GetReferenceName(), unchecked)) refs.erase(refs.begin() + i);
  job.GetTargetMediaRefTOs()->SetReferenceTOs(refs);
}

void QZDetailSave::ApplyEdits(CQZJobTO& job, const K2Vector<CQZJobTO>& edited, const K2Vector<PMString>& checked,
                              const K2Vector<PMString>& unchecked, const std::vector<Row>& rows,
                              K2Vector<CQZCustomMetaDataValueTO>& uploads) {
  // Judged over `edited`, not over `job`, so each job of one save gets the same answer even if its
  // latest record names someone else.
  if (IsAssigneeEdited(edited)) {
    const PMString name = ChosenAssignee();
    job.GetAssignedTo()->SetAssignedToName(name);
    job.GetAssignedTo()->SetAssignedToID(AssigneeID(name));
  }
  SetMediaType(job, checked, unchecked);
  // Rows the user left alone keep the job's own value.
  for (const Row& row : rows) {
    if (!row.modified || row.fieldID.IsEmpty()) continue;
    // A field the job's record does not take is skipped, and its file is not uploaded either.
    if (!job.UpdateCustomMetaData(row.fieldID, row.value)) continue;
    // The value object is fetched after the update above. `uploads` grows over all the jobs, so
    // one such row on two jobs gives two entries.
    if (row.type == 5 && !row.value.IsEmpty() && FileExists(row.value))
      uploads.push_back(job.GetCustomMetaDataValue().GetCMDValueTOFromFieldRef(row.fieldID));
  }
}

QZDetailSave::Outcome QZDetailSave::SaveJobDetails(bool requested) {
  if (!ConfirmMultipleValuesEditChanges()) return Outcome::kDeclined;
  const K2Vector<CQZJobTO> edited = EditedJobs();
  if (edited.empty()) return Outcome::kNothing;
  // Each job as the server has it now, so that what this user did not
  // change stays as others left it; the lock and holder are the edit's.
  K2Vector<CQZJobTO> working;
  // One unreadable job ends the save here, before anything is sent, so a selection is not saved in
  // part.
  for (const CQZJobTO& job : edited) {
    std::optional<CQZJobTO> latest = LatestJob(job.GetJobID());
    if (!latest) {
      ShowNotReadMessage();
      return Outcome::kNotRead;
    }
    latest->SetJobLock(job.IsJobLocked());
    latest->SetCheckedOutBy(job.GetCheckedOutBy());
    working.push_back(*latest);
  }
  K2Vector<PMString> checked, unchecked;
  MediaTypesWithState(checked, unchecked);
  const std::vector<Row> rows = CustomMetaDataRows();
  K2Vector<CQZCustomMetaDataValueTO> uploads;
  CQZMCreateOrUpdateJobData data;
  for (CQZJobTO& job : working) {
    ApplyEdits(job, edited, checked, unchecked, rows, uploads);
    data.AddJobTO(job);
  }
  // One transition serves all the records, which works because IsStatusEdited is false unless they
  // share one status.
  data.SetTransitionID(IsStatusEdited(edited) ? TransitionID(ChosenStatus()) : PMString());
  data.SetNotifyAssignee(NotifyAssignee() ? 1 : 0);
  data.SetWorkFile(WorkingFile());
  data.SetCMDValueTOs(uploads);
  // `requested` goes first: a requested save passes kStateRequested even while the name is still
  // being edited.
  const int32 state = requested ? kStateRequested : IsNameInEditMode() ? kStateNameStillEdited : kStateDone;
  SetSavePending(true);
  if (!Save(data, state)) {
    // Not pending: only this panel's next successful save closes its editor.
    SetSavePending(false);
    ShowErrorMessage();
    return Outcome::kFailed;
  }
  if (state == kStateNameStillEdited) SetJobsToEdit();
  return Outcome::kSaved;
}

void QZDetailSave::ApplyEditorValues(K2Vector<CQZJobTO>& jobs) {
  if (jobs.empty()) return;
  K2Vector<PMString> checked, unchecked;
  MediaTypesWithState(checked, unchecked);
  const std::vector<Row> rows = CustomMetaDataRows();
  // A copy, because the loop changes `jobs` while ApplyEdits still compares the chosen assignee
  // with the records as they were.
  const K2Vector<CQZJobTO> edited = jobs;
  // Needed only as an argument; what is collected here is dropped at the end.
  K2Vector<CQZCustomMetaDataValueTO> uploads;
  for (CQZJobTO& job : jobs) ApplyEdits(job, edited, checked, unchecked, rows, uploads);
}

void QZDetailSave::SaveEdit() {
  const bool name = IsNameInEditMode();
  const bool metadata = IsMetaDataInEditMode();
  if (name) {
    SetSavePending(true);
    // The argument is true only when no metadata save follows this one.
    if (!SaveJobName(!metadata)) SetSavePending(false);
  }
  bool metadataSaved = true;
  if (metadata) {
    const Outcome outcome = SaveJobDetails(true);
    // Having nothing to save counts as done, so that the editor does not stay open over an empty
    // edit.
    metadataSaved = outcome == Outcome::kSaved || outcome == Outcome::kNothing;
  }
  // A declined or failed save keeps its editor with the user's edits.
  if (metadataSaved) CloseMetaDataEditor();
  if (name) CloseNameEditor();
}
