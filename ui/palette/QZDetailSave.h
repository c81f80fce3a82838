#pragma once
// Saving the detail pane's metadata edit of one or several jobs: what the
// user changed is read from the editors and applied to each job's latest
// record on the server, so that another user's change to a field this user
// left alone is kept; one save request carries the records. The palette
// observer forwards here; the panel, its widgets and the model answer
// through the hooks, so tests answer them with a table.
//
// A save that is declined (the several-jobs warning) or fails keeps the
// editor open with the user's edits; a failed save is not left pending, so
// another save's broadcast never closes this editor.
#include <optional>
#include <vector>

#include "CQZCustomMetaDataValueTO.h"
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "K2Vector.h"
#include "PMString.h"

class QZDetailSave {
 public:
  virtual ~QZDetailSave() = default;

  enum class Outcome { kSaved, kDeclined, kNotRead, kFailed, kNothing };
  // The check-in state a save passes: from the save-edits message, from the
  // save button with the name also edited, or alone.
  static constexpr int32 kStateRequested = 0;
  static constexpr int32 kStateNameStillEdited = 1;
  static constexpr int32 kStateDone = 2;

  // The save button (requested false) or the save-edits message (true).
  Outcome SaveJobDetails(bool requested);
  // The save-edits message: the name and the metadata saved; an editor
  // closes only when its save went through.
  void SaveEdit();
  bool ConfirmMultipleValuesEditChanges();
  // The editor's values applied to the given records (nothing is sent):
  // what a hidden panel keeps of an open edit to show again.
  void ApplyEditorValues(K2Vector<CQZJobTO>& jobs);

  // One custom metadata row as the editor shows it.
  struct Row {
    PMString fieldID;
    int32 type = -1;
    bool modified = false;
    PMString value;
  };

  // --- what changed (each over the records of the selected jobs) ---
  bool IsAssigneeEdited(const K2Vector<CQZJobTO>& jobs);
  bool IsStatusEdited(const K2Vector<CQZJobTO>& jobs);
  // The changes applied to one job's record; file values to upload are
  // added to `uploads`.
  void ApplyEdits(CQZJobTO& job, const K2Vector<CQZJobTO>& edited, const K2Vector<PMString>& checked,
                  const K2Vector<PMString>& unchecked, const std::vector<Row>& rows,
                  K2Vector<CQZCustomMetaDataValueTO>& uploads);
  void SetMediaType(CQZJobTO& job, const K2Vector<PMString>& checked, const K2Vector<PMString>& unchecked);

 protected:
  // --- the panel ---
  virtual int32 SelectedJobCount() = 0;
  virtual bool IsNameInEditMode() = 0;
  virtual bool IsMetaDataInEditMode() = 0;
  virtual bool AskMultipleValuesWarning() = 0;
  // The records the edit began with (copies).
  virtual K2Vector<CQZJobTO> EditedJobs() = 0;
  // The selected jobs' records now.
  virtual K2Vector<CQZJobTO> SelectedJobs() = 0;
  // The job as the server has it now; nothing when it cannot be read.
  virtual std::optional<CQZJobTO> LatestJob(const PMString& jobID) = 0;
  // --- the editors ---
  virtual bool HasAssigneeEditor() = 0;
  virtual PMString ChosenAssignee() = 0;
  virtual PMString AssigneeID(const PMString& name) = 0;
  virtual bool IsStatusEditorShown() = 0;
  virtual PMString ChosenStatus() = 0;
  virtual PMString TransitionID(const PMString& statusName) = 0;
  virtual bool NotifyAssignee() = 0;
  // The working file chosen, when it may be changed in this edit.
  virtual PMString WorkingFile() = 0;
  virtual bool IsMediaTypeModified() = 0;
  virtual void MediaTypesWithState(K2Vector<PMString>& checked, K2Vector<PMString>& unchecked) = 0;
  virtual PMString MediaTypeID(const PMString& name) = 0;
  virtual std::vector<Row> CustomMetaDataRows() = 0;
  virtual bool AnyCustomMetaDataModified() = 0;
  virtual bool FileExists(const PMString& path) = 0;
  // --- the save ---
  virtual void SetSavePending(bool pending) = 0;
  virtual bool Save(const CQZMCreateOrUpdateJobData& data, int32 checkInState) = 0;
  virtual void ShowErrorMessage() = 0;
  virtual void ShowNotReadMessage() = 0;
  virtual void SetJobsToEdit() = 0;
  // Whether the server took the name (its name-saved broadcast follows).
  virtual bool SaveJobName(bool requested) = 0;
  virtual void CloseMetaDataEditor() = 0;
  virtual void CloseNameEditor() = 0;
};
