/*
 * Decides whether a drag may land on a job row and carries out the drop. CouldAcceptTypes answers
 * while the drag is over the row; ProcessDrop then picks the handler for files, jobs or layout
 * frames. Several files or frames pass ReadyForChildJobs and then a creating method that records
 * each result in a member map. These maps, the chosen profile and the collected errors are never
 * cleared here, so one object serves one drop and its reruns.
 */
#include "QZJobNodeDrop.h"
#include "QZServerCodes.h"
#include "QZUIDialogRsrcIDs.h"

#include <exception>

bool QZJobNodeDrop::CouldAcceptTypes() {
  const PMString rowID = RowJobID();
  const Job row = FindJob(rowID);
  if (!row.found) return false;
  // A job whose details are being edited takes nothing, without feedback.
  if (IsRowJobInEditMode(rowID)) return false;
  bool accept = true;
  const PMString sourceID = SourceJobID();
  K2Vector<PMString> dragged;
  const bool hasList = DraggedJobIDs(dragged);
  // The last test lets a row without room for new children still pass when it can have assets and
  // may be checked out, or may be checked in while it has no assets yet.
  if (LayoutSelectionMixed())
    accept = false;
  else if (sourceID.IsEmpty() && hasList && !dragged.empty())
    accept = false;  // a preview icon's drag
  else if (!(row.canHaveNewChildren ||
             (row.canHaveAssets && (row.canCheckout || (row.canCheckIn && !row.hasAssets)))))
    accept = false;
  if (accept && !sourceID.IsEmpty()) {
    // Every dragged job must be a child the row job can take. This runs at
    // every move of the mouse: each profile is asked about once.
    if (!hasList || dragged.empty()) accept = false;
    // Keyed by profile, not by job: twenty dragged jobs of two profiles cost at most two calls to
    // RowCanHaveChild.
    std::map<std::string, bool> takes;
    PMString profileID;
    for (const PMString& id : dragged) {
      if (!accept) break;
      if (!DraggedJobProfile(id, profileID)) {
        accept = false;
        break;
      }
      auto known = takes.find(profileID.GetUTF8String());
      if (known == takes.end()) known = takes.emplace(profileID.GetUTF8String(), RowCanHaveChild(profileID)).first;
      if (!known->second) accept = false;
    }
  }
  // Without a controller the answer stands as it is, and neither the files nor the cursor are
  // touched.
  if (!HasController()) return accept;
  if (IsFileDrag()) {
    // Comes before the question about the files, as it comes before DroppedFiles in ProcessDrop.
    InternalizeDrag();
    if (AnyDroppedFileIsDirectory()) accept = false;
  }
  SetCursor(accept ? -1 : kCursorRefused);
  return accept;
}

void QZJobNodeDrop::ProcessDrop() {
  K2Vector<PMString> dragged;
  DraggedJobIDs(dragged);
  // A job dropped on its own row, or a selection led by it, stays put.
  if (!dragged.empty() && dragged[0] == RowJobID()) return;
  if (IsFileDrag()) {
    InternalizeDrag();
    HandleExternalFile(DroppedFiles());
    return;
  }
  if (IsJobNodeDrag()) {
    HandleJobDrop();
    return;
  }
  PMString frameJobID;
  bool unmanaged = false;
  if (!DraggedFrame(frameJobID, unmanaged)) return;
  // Unmanaged frames take precedence: when the selection holds some, a job ID found on the first
  // frame is not used.
  if (unmanaged)
    HandleUnmanagedFrame();
  else if (!frameJobID.IsEmpty())
    HandleManagedFrame(frameJobID);
}

void QZJobNodeDrop::HandleJobDrop() {
  K2Vector<PMString> dragged;
  if (!DraggedJobIDs(dragged)) return;
  const PMString rowID = RowJobID();
  if (!FindJob(rowID).found || dragged.empty()) return;
  // The rights of every job that would move: a job the user may not move
  // is never moved because the first one may.
  bool canMove = true, canDuplicate = true;
  // An empty ID ends the list and the row's own job is passed over; the loop that acts below skips
  // in the same way, so it handles just the jobs whose rights were asked here.
  for (const PMString& id : dragged) {
    if (id.IsEmpty()) break;
    if (id == rowID) continue;
    canMove = canMove && CanMove(id);
    canDuplicate = canDuplicate && CanDuplicate(id);
  }
  // A move is ruled out when the row lies below a dragged job, since the job would end up under
  // itself, and when a dragged job is already a child of the row. If duplicating is not allowed
  // either, the chain below ends in the refusal message, even with canMove true.
  const bool duplicateOnly = RowIsBelowAny(dragged) || RowHasChildAmong(dragged) || (!canMove && canDuplicate);
  WidgetID button = kInvalidWidgetID;
  if (duplicateOnly && canDuplicate) {
    button = ShowChoice(kDuplicateOnlyDialog);
  } else if (canMove && canDuplicate) {
    button = ShowChoice(kMoveOrDuplicateDialog);
  } else if (canMove && !duplicateOnly) {
    button = ShowChoice(kMoveOnlyDialog);
  } else {
    ShowMessage(PMString(), PMString("0x1aa100kQZUIDeniedAccessForMoveAndDuplicateJobKey"), kQZUIMessageDialogRsrcID);
    return;
  }
  // The one answer given above holds for all the jobs, though each duplicate may still ask about
  // its own children.
  for (const PMString& id : dragged) {
    if (id.IsEmpty()) break;
    if (id == rowID) continue;
    HandleManagedFrame(id, button);
  }
}

void QZJobNodeDrop::HandleManagedFrame(const PMString& jobID) {
  HandleManagedFrame(jobID, ShowChoice(kMoveOrDuplicateDialog));
}

// Closing the dialog with some other button leaves the job where it is.
void QZJobNodeDrop::HandleManagedFrame(const PMString& jobID, WidgetID button) {
  if (button == kDuplicateButton)
    HandleDuplicateJob(jobID);
  else if (button == kMoveButton)
    HandleMoveJob(jobID);
}

void QZJobNodeDrop::HandleMoveJob(const PMString& jobID) {
  if (!FindJob(RowJobID()).found) return;
  // Checked before the move is asked for, so a name clash changes nothing.
  if (RowHasChildNamed(JobName(jobID))) {
    ShowMessage(PMString(), PMString("0x1aa100kQZUIJobNameExistMessageKey"), kQZUIMessageDialogRsrcID);
    return;
  }
  if (HasJobsController()) MoveJobs(jobID, RowJobID());
}

void QZJobNodeDrop::HandleDuplicateJob(const PMString& jobID) {
  if (!HasJobsController()) return;
  bool withChildren = false;
  // Only a job with children raises the question, and leaving it without choosing cancels the
  // duplicate.
  if (HasChildren(jobID)) {
    const WidgetID button = ShowChoice(kChildrenDialog);
    if (button == kWithChildrenButton)
      withChildren = true;
    else if (button != kWithoutChildrenButton)
      return;
  }
  const PMString rowID = RowJobID();
  // The first try passes false for `assert`. If the server answers with a warning that can be
  // confirmed, the user sees its words, and a yes sends the same request once more with true.
  const PMString reply = DuplicateJobs(jobID, withChildren, rowID, false);
  if (IsSuccess(reply) || !IsWarningWithPrompt(reply)) return;
  if (Confirm(PMString("0x1aa100kQZUIDuplicateJobDialogTitleKey"), ReplyMessage(reply), kQZUIQuestionDialogRsrcID))
    DuplicateJobs(jobID, withChildren, rowID, true);
}

// The choice turns on whether the row has assets, then on its profile and rights. A row with
// assets, an ordinary profile, checkout allowed and no new children gives 63570; one without
// assets that also takes new children gives 63590. canCheckIn counts only for a row without
// assets.
int32 QZJobNodeDrop::SingleFileDialog(const RowFacts& row) {
  if (row.hasAssets) {
    if (row.specialProfile || !row.canCheckout) return 63610;
    return row.newChildren ? 63600 : 63570;
  }
  if (row.specialProfile) return row.newChildren ? 63610 : kQZUIMessageDialogRsrcID;
  if (row.canCheckout || row.canCheckIn) return row.newChildren ? 63590 : 63560;
  return row.newChildren ? 63610 : kQZUIMessageDialogRsrcID;
}

int32 QZJobNodeDrop::OptionOf(WidgetID button) {
  // Setting and replacing are one option, since SetWorkingFile does the same for both.
  if (button == kSetWorkingFileButton || button == kReplaceWorkingFileButton) return 1;
  if (button == kChildJobButton) return 2;
  return 0;
}

void QZJobNodeDrop::HandleExternalFile(const K2Vector<PMString>& paths) {
  // Nothing dropped, nothing to ask.
  if (paths.empty()) return;
  if (paths.size() == 1)
    HandleSingleFileDrop(paths[0]);
  else
    HandleMultiFileDrop(paths);
}

void QZJobNodeDrop::HandleSingleFileDrop(const PMString& path, bool fromFrame) {
  if (IsInCopy() && IsInDesignFile(path)) {
    ShowMessage(PMString(), PMString("0x1aa100kQZUIInDesignFileErrorKey"), kQZUIMessageDialogRsrcID);
    return;
  }
  const PMString rowID = RowJobID();
  if (!FindJob(rowID).found) return;
  const int32 option = OptionOf(ShowChoice(SingleFileDialog(RowFactsOf(rowID))));
  if (option == 2)
    OpenNewChildJobDialog(rowID, path, fromFrame);
  else if (option == 1)
    SetWorkingFile(path, fromFrame);
}

bool QZJobNodeDrop::SetWorkingFile(const PMString& path, bool fromFrame) {
  const PMString rowID = RowJobID();
  if (!FindJob(rowID).found) return false;
  // Asked before the row's job is touched, so a refused file leaves its working file as it was.
  if (!CanUpload(path, rowID)) {
    ShowModelError();
    return false;
  }
  SetWorkFileOfRow(path);
  // Must follow SetWorkFileOfRow, because the preview is made from the row job's working file.
  ProcessInDesignDocument();
  K2Vector<PMString> jobs, paths;
  jobs.push_back(rowID);
  paths.push_back(path);
  // The two lists run in parallel: each job stands at the same place as its file, here and in the
  // methods that create child jobs.
  SetRevisions(jobs, paths);
  // A file from the desktop has no frame to be placed into.
  if (fromFrame) PlaceRowJobIntoFrame();
  return true;
}

bool QZJobNodeDrop::ReadyForChildJobs() {
  const PMString rowID = RowJobID();
  const Job row = FindJob(rowID);
  if (!row.found) return false;
  if (!row.canHaveNewChildren) {
    ShowMessage(PMString("0x1aa100kQZUIErrorTitleKey"), PMString("0x1aa100kQZUIMultipleDropMessageKey"), kQZUIMessageDialogRsrcID);
    return false;
  }
  // Asked once per drop: a rerun after a new login keeps the choice.
  if (!profileChosen_) {
    if (!ChooseProfile(rowID, chosenProfile_)) return false;
    // Set only after a choice was made, so a cancelled question is asked again next time.
    profileChosen_ = true;
  }
  return true;
}

void QZJobNodeDrop::HandleMultiFileDrop(const K2Vector<PMString>& paths) {
  if (!ReadyForChildJobs()) return;
  // One such file refuses the whole drop, before a job is made for the others.
  if (IsInCopy())
    for (const PMString& path : paths)
      if (IsInDesignFile(path)) {
        ShowMessage(PMString(), PMString("0x1aa100kQZUIInDesignFileErrorKey"), kQZUIMessageDialogRsrcID);
        return;
      }
  if (CreateChildJobs(paths, chosenProfile_)) Broadcast(kFilesDroppedMsg);
}

bool QZJobNodeDrop::CreateChildJobs(const K2Vector<PMString>& paths, const PMString& profileID) {
  // Once an entry exists, the files passed this check in an earlier run and are not checked again.
  if (createdForFile_.empty() && !CanUploadFiles(paths)) {
    ShowModelError();
    return false;
  }
  const PMString rowID = RowJobID();
  for (const PMString& path : paths) {
    // A job made before the session was renewed is not made again.
    if (createdForFile_.count(path.GetUTF8String())) continue;
    const PMString jobID = AddChildJob(path, rowID, profileID);
    // Written only after AddChildJob returns. If it throws on the second of three files, the map
    // holds the first, and a rerun starts at the second. An empty ID is recorded too, so a file
    // that got no job is not tried again.
    createdForFile_[path.GetUTF8String()] = jobID;
  }
  K2Vector<PMString> jobs, files;
  // Builds the lists from the map rather than in the loop above, so that jobs made in an earlier
  // run also get their revisions.
  for (const PMString& path : paths) {
    const PMString& jobID = createdForFile_[path.GetUTF8String()];
    if (jobID.IsEmpty()) continue;
    jobs.push_back(jobID);
    files.push_back(path);
  }
  if (jobs.empty()) return false;
  SetRevisions(jobs, files);
  return true;
}

void QZJobNodeDrop::HandleUnmanagedFrame() {
  const K2Vector<PMString> paths = UnmanagedFrameFiles();
  if (paths.empty()) return;
  if (paths.size() == 1) {
    // A frame whose link names no file has nothing to give.
    if (paths[0].IsEmpty()) return;
    HandleSingleFileDrop(paths[0], true);
  } else {
    HandleUnManagedMultiFileDrop(paths);
  }
  // Sent even when the user cancelled the question, but not after the early returns above.
  Broadcast(kJobsDuplicatedMsg);
}

void QZJobNodeDrop::HandleUnManagedMultiFileDrop(const K2Vector<PMString>& paths) {
  if (!ReadyForChildJobs()) return;
  if (CreateUnManagedChildJobs(paths, chosenProfile_)) Broadcast(kFilesDroppedMsg);
}

bool QZJobNodeDrop::CreateUnManagedChildJobs(const K2Vector<PMString>& paths, const PMString& profileID) {
  if (createdForFrame_.empty() && !CanUploadFiles(paths)) {
    ShowModelError();
    return false;
  }
  const PMString rowID = RowJobID();
  for (size_t i = 0; i < paths.size(); ++i) {
    // The key is the frame's place, not its path: two frames linked to the same file each get a
    // job of their own.
    const int32 index = static_cast<int32>(i);
    // A frame done before the session was renewed is not done again.
    if (createdForFrame_.count(index)) continue;
    try {
      // The right side is evaluated before the map entry is made, so a throw leaves no entry
      // behind. Were the entry made first, a rerun would take the lost frame for done and skip it.
      createdForFrame_[index] = AddChildJobForFrame(index, paths[i], rowID, profileID);
    } catch (const std::exception& failure) {
      const int32 code = ErrorCodeOf(failure);
      // A lost session or login is the drop's to handle; it comes back here.
      if (code == QZServerCode::kSessionExpired || code == QZServerCode::kUnreachable) throw;
      // The failure's words as it carries them (a JSON refusal's too).
      frameErrors_.Append(WordsOf(failure));
      frameErrors_.Append("\n");
      // The empty ID marks the frame as dealt with, so a rerun neither tries it again nor collects
      // its error twice.
      createdForFrame_[index] = PMString();
    }
  }
  K2Vector<PMString> jobs, files;
  for (size_t i = 0; i < paths.size(); ++i) {
    const PMString& jobID = createdForFrame_[static_cast<int32>(i)];
    if (jobID.IsEmpty()) continue;
    jobs.push_back(jobID);
    files.push_back(paths[i]);
  }
  if (!jobs.empty()) SetRevisions(jobs, files);
  // The user hears why frames made no job, also when none was made.
  if (!frameErrors_.IsEmpty()) {
    // The text is made of finished words, not a string key, so the copy is marked as not to be
    // translated.
    PMString errors = frameErrors_;
    errors.SetTranslatable(kFalse);
    ShowMessage(PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), errors, kQZUIMessageDialogRsrcID);
  }
  // One job made is enough for true, even when other frames were refused.
  return !jobs.empty();
}
