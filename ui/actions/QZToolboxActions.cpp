/*
 * Decides which toolbox entries are enabled and runs a chosen entry, either once for the main menu
 * or job by job for a panel selection. Script names are sorted into classes by fixed lists, and
 * those classes drive the rules of UpdateActionStates, where a later rule can overturn an earlier
 * one. DoAction owns the retry loop: it resets the state of the route, then hands a panel's
 * selection to HandleContextMenuAction, which records each job's progress so that a second pass
 * resumes. Script failures of a single job are caught one level lower, in ExceuteAction, with a
 * retry of their own.
 */
#include "QZToolboxActions.h"
#include "QZMessageText.h"
#include "QZUIUtils.h"

namespace {

K2Vector<PMString> Names(std::initializer_list<const char*> items) {
  K2Vector<PMString> names;
  for (const char* item : items) names.push_back(PMString(item));
  return names;
}

bool Listed(const K2Vector<PMString>& list, const PMString& name) {
  for (const PMString& entry : list)
    if (entry == name) return true;
  return false;
}

}  // namespace

const K2Vector<PMString>& QZToolboxActions::GetExportActions() {
  // Built on the first call and kept for the life of the plug-in, so the reference handed out
  // stays valid.
  static const K2Vector<PMString> names =
      Names({"exportDPSArticle", "exportEPS", "exportFlash", "exportHTML", "exportIDML", "exportInteractivePDF",
             "exportJPG", "exportPNG", "exportPreflightReport", "exportPrint", "exportSWF", "exportXML",
             "watermarkApply", "watermarkRemove"});
  return names;
}

const K2Vector<PMString>& QZToolboxActions::GetTaggingActions() {
  static const K2Vector<PMString> names =
      Names({"hyperlinksApplyTag", "hyperlinksConvertToTags", "hyperlinksFindAndCreate", "transformUsingSavedQueries",
             "taggingMapStylesToTags", "configFootnoteOptions", "notesAddUserName", "notesRemoveUserName",
             "notesReportText"});
  return names;
}

// Turns the activation word into the case that UpdateActionStates switches on. An unknown word
// gives -1, which leaves the state as the host passed it at that step; the rules after the switch
// still apply.
int32 QZToolboxActions::GetActivationType(const Menu& menu) {
  if (menu.activation == PMString("doc")) return 1;
  if (menu.activation == PMString("text")) return 2;
  if (menu.activation == PMString("on")) return 3;
  return -1;
}

bool QZToolboxActions::IsExportAction(const Menu& menu) { return Listed(GetExportActions(), menu.scriptName); }

bool QZToolboxActions::IsExportMenu(const Menu& menu) {
  // These three need read access like the other exports but are not in GetExportActions, so the
  // tenant's export switch passes them by: with the switch off exportPNG is disabled, exportPDF is
  // not.
  static const K2Vector<PMString> more = Names({"exportPackage", "exportPDF", "exportUnlinkedTextFramesAsICML"});
  return IsExportAction(menu) || Listed(more, menu.scriptName);
}

bool QZToolboxActions::IsTaggedAction(const Menu& menu) { return Listed(GetTaggingActions(), menu.scriptName); }

bool QZToolboxActions::IsAboutAction(const Menu& menu) { return menu.scriptName == PMString("aboutQZToolbox"); }

bool QZToolboxActions::IsExportXMLMenu(const Menu& menu) { return menu.scriptName == PMString("exportXML"); }

K2Vector<PMString> QZToolboxActions::GetSelectedJobs(IPMUnknown* widget) {
  // A widget settles the source: an empty panel selection stays empty and does not fall back to
  // the front document.
  if (widget) return PanelSelection(widget);
  K2Vector<PMString> jobs;
  const PMString front = FrontDocJobID();
  if (!front.IsEmpty()) jobs.push_back(front);
  return jobs;
}

bool QZToolboxActions::IsLayoutJob(IPMUnknown* widget) {
  for (const PMString& id : GetSelectedJobs(widget))
    if (JobIsLayout(id)) return true;
  return false;
}

bool QZToolboxActions::CanEnableToolBoxMenu(IPMUnknown* widget) {
  // Both conditions must hold for the same job: an editable busy job next to an idle one without
  // the edit right gives false.
  for (const PMString& id : GetSelectedJobs(widget))
    if (CanEdit(id) && !IsJobBusy(id)) return true;
  return false;
}

bool QZToolboxActions::IsValidICMLJob(IPMUnknown* widget) {
  if (!IsInCopy()) return false;
  for (const PMString& id : GetSelectedJobs(widget))
    if (JobIsICML(id)) return true;
  return false;
}

bool QZToolboxActions::IsIndesignJobInIncopy(const PMString& jobID) { return IsInCopy() && JobIsLayout(jobID); }

void QZToolboxActions::UpdateActionStates(K2Vector<ActionState>& states, IPMUnknown* widget) {
  if (!IsLoggedIn()) return;
  const K2Vector<PMString> jobs = GetSelectedJobs(widget);
  const bool inCopy = IsInCopy();
  for (ActionState& state : states) {
    const Menu menu = GetMenuData(state.actionID);
    switch (GetActivationType(menu)) {
      case 1:
        // Without a widget an open front document is enough. For a panel, InDesign wants a layout
        // job and an editable idle job in the selection, InCopy an ICML job; IsValidICMLJob is
        // false outside InCopy, so the last branch disables the entry there.
        if (!widget && IsFrontDocumentExist())
          state.enabled = true;
        else if (!inCopy && IsLayoutJob(widget) && CanEnableToolBoxMenu(widget))
          state.enabled = true;
        else
          state.enabled = IsValidICMLJob(widget);
        break;
      case 2:
        state.enabled = IsTextSelection() && !widget;
        break;
      case 3:
        state.enabled = !widget;
        break;
      default:
        break;
    }
    if (IsExportAction(menu)) {
      if (!IsExportFlagSet())
        state.enabled = false;
      else if (inCopy && !menu.enabledForInCopy)
        state.enabled = false;
    }
    if (IsTaggedAction(menu) && !IsTaggedFlagSet()) state.enabled = false;
    if (inCopy && menu.disabledForInCopy) state.enabled = false;
    if (widget && IsAboutAction(menu)) state.enabled = false;
    // Skipped without jobs, so that a document belonging to no job keeps its entries. The export
    // rule below does the reverse and disables them.
    if (!jobs.empty() && !IsAnyJobCheckOutAllowed(jobs)) state.enabled = false;
    if (IsExportMenu(menu) && (jobs.empty() || !IsAnyJobReadOnlyAccessAllowed(jobs))) state.enabled = false;
    // Has to stay last, because it overrides the rules above in both directions: in InCopy a
    // layout job disables exportXML, while any other front document enables it from the main menu
    // whatever was decided before.
    if (IsExportXMLMenu(menu) && inCopy) {
      if (IsLayoutJob(widget))
        state.enabled = false;
      else if (!widget && IsFrontDocumentExist())
        state.enabled = true;
    }
  }
}

void QZToolboxActions::DoAction(ActionID actionID, IPMUnknown* widget) {
  LogInfo("DoAction", PMString());
  const K2Vector<PMString> jobs = GetSelectedJobs(widget);
  // Reset before the loop and not inside it: the second attempt reads these three to learn what
  // the first one did.
  progress_.clear();
  mainMenuScriptRun_ = false;
  permissionsTold_ = false;
  // Two attempts at most. HandleException is asked after the first failure only, and a failure of
  // the second is reported and ends the action.
  for (int32 attempt = 0;; ++attempt) {
    try {
      if (widget && !jobs.empty()) {
        HandleContextMenuAction(PanelSelection(widget), actionID);
      } else {
        WarnInAccessiblePlacedJobs(PMString());
        // A rerun after a login does not run the script a second time.
        if (!mainMenuScriptRun_) {
          // Set before the call: if RunScript throws, the second attempt repeats only the warning
          // and the refresh.
          mainMenuScriptRun_ = true;
          RunScript(actionID, false);
        }
      }
      RefreshFrontDocAdornments();
      return;
    } catch (const std::exception& error) {
      if (attempt > 0) {
        ReportRepeatedFailure(error);
        return;
      }
      if (!HandleException(error)) return;
    } catch (...) {
      LogError("DoAction", PMString("Caught generic exception"));
      return;
    }
  }
}

K2Vector<PMString> QZToolboxActions::VerifyCheckoutPermission(const K2Vector<PMString>& jobIDs) {
  K2Vector<PMString> permitted;
  K2Vector<PMString> refused;
  for (const PMString& id : jobIDs) {
    if (CanCheckOut(id) || CanCheckIn(id))
      permitted.push_back(id);
    else
      refused.push_back(JobName(id));
  }
  WarnAboutRestrictedJobs(refused);
  return permitted;
}

void QZToolboxActions::WarnAboutRestrictedJobs(const K2Vector<PMString>& jobNames) {
  if (jobNames.empty()) return;
  PMString message = Translate("0x1aa100kQZUIAutomationErrorMsgKey");
  PMString names;
  for (const PMString& name : jobNames) qzmessage::AppendLine(names, PMString("\"") + name + "\"");
  qzmessage::AppendParagraph(message, names);
  // The text is translated already and holds job names, so it must not be looked up as a key
  // again.
  message.SetTranslatable(kFalse);
  ShowAlert(PMString("0x1aa100kQZUIAutomationErrorMsgTitleKey"), message, kAlertDialog);
}

void QZToolboxActions::HandleContextMenuAction(const K2Vector<PMString>& jobIDs, ActionID actionID) {
  LogInfo("HandleContextMenuAction", PMString());
  // The refused jobs are told once, not again on a rerun.
  K2Vector<PMString> jobs;
  if (permissionsTold_) {
    // A job with a progress entry stays in the list even if its rights changed since, as they may
    // once this route has checked it out.
    for (const PMString& id : jobIDs)
      if (CanCheckOut(id) || CanCheckIn(id) || progress_.count(id.GetUTF8String())) jobs.push_back(id);
  } else {
    jobs = VerifyCheckoutPermission(jobIDs);
    permissionsTold_ = true;
  }
  const bool inDesign = !IsInCopy();
  for (const PMString& id : jobs) {
    // Creates the entry on first sight. The reference stays good while others are added, since
    // std::map does not move its elements.
    JobProgress& job = progress_[id.GetUTF8String()];
    if (job.finished) continue;
    const bool open = IsJobDocumentOpen(id);
    const bool layoutHere = IsIndesignJobInIncopy(id);
    const bool mayCheckOut = !layoutHere && (job.checkedOutHere || CanCheckOut(id));
    if (!JobIsLayout(id) && !JobIsICML(id)) {
      job.finished = true;
      continue;
    }
    // The edit right is not asked again for a job this route already holds, so a rerun can still
    // bring it to its check-in.
    if (!job.checkedOutHere && !CanEdit(id)) {
      job.finished = true;
      continue;
    }
    bool prepared = job.checkedOutHere;
    // An ICML job without valid layouts counts as prepared with no check-out: checkedOutHere stays
    // false, so it is opened and scripted but not checked in afterwards.
    if (!prepared && !layoutHere && CanCheckOut(id)) {
      prepared = true;
      if (JobIsLayout(id) || IsJobWithValidLayouts(id)) {
        prepared = CheckOutJobForScriptCall(id, inDesign);
        job.checkedOutHere = prepared;
      }
    }
    if (open) {
      BringLayoutToFront(id);
    } else if (!mayCheckOut || prepared) {
      DownloadJob(id, inDesign);
      OpenLayout(id, inDesign);
      job.openedHere = IsJobDocumentOpen(id);
    } else {
      job.finished = true;  // the check-out failed and told the user why
      continue;
    }
    if (!IsJobDocumentOpen(id)) {
      job.finished = true;
      continue;
    }
    WarnInAccessiblePlacedJobs(id);
    if (!job.scriptRun) {
      // Set before the script, so if the check-in below throws, the rerun finds the document open,
      // skips the script and goes on to the check-in.
      job.scriptRun = true;
      ExceuteAction(actionID);
    }
    // Only what this route took is given back: a job the user held before
    // stays checked out, a document the user had open stays open.
    if (job.checkedOutHere) {
      CheckInJob(id);
      if (job.openedHere) CloseDocument(id);
    }
    job.finished = true;
  }
}

// Handles the script's failure here instead of letting it reach DoAction, so the caller goes on to
// check in this job and to take the next. After a renewed login the script itself runs again,
// unlike on the main menu route.
void QZToolboxActions::ExceuteAction(ActionID actionID) {
  for (int32 attempt = 0;; ++attempt) {
    try {
      RunScript(actionID, true);
      return;
    } catch (const std::exception& error) {
      if (attempt > 0) {
        ReportRepeatedFailure(error);
        return;
      }
      if (!HandleException(error)) return;
    } catch (...) {
      return;
    }
  }
}

// Both retry loops end here when their second attempt throws a standard exception.
void QZToolboxActions::ReportRepeatedFailure(const std::exception& error) { QZUIUtils::HandleExceptionOnce(error, 1); }
