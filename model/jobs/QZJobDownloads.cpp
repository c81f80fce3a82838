/*
 * Fetches the files of jobs and starts the export of a placed text to ICML, each either asked for
 * by job ID or through an item in the document. IDs are first resolved to copies of the model's
 * records. Foreground downloads then run inside the call, with the jobs entered in the shared
 * transfer data before the first fetch and taken out after the last. Background downloads and
 * exports instead hand their input to an idle task, which has to be filled before it is installed
 * and raises the running thread count once it is.
 */
#include "QZJobDownloads.h"

#include <optional>
#include <typeinfo>

#include "CIdleTaskThread.h"
#include "CJobFileManager.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMExportICMLProcess.h"
#include "IQZMIntData.h"
#include "IQZMProcessData.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZProcessMakers.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"

namespace QZJobDownloads {

namespace {

using QZServices::Utils;
using qzjobs::MakeProcess;
using qzjobs::ProcessKind;

PMString ClassOf(IQZJobsModel& model) { return PMString(typeid(model).name()); }
void LogEntry(IQZJobsModel& model, const char* method) { ModelLogInfo(ClassOf(model), method, PMString()); }

// A copy at once: the model's own record may move with its next lookup.
std::optional<CQZJobTO> LookUp(IQZJobsModel& model, const PMString& jobID) {
  const CQZJobTO* job = model.PeekJob(jobID);
  return job ? std::optional<CQZJobTO>(*job) : std::nullopt;
}

PMString Downloading() { return PMString("0x1a4f00kDownloadingStringKey", PMString::kTranslateDuringCall); }

// The jobs of the list the model finds whose local file is to be fetched.
K2Vector<CQZJobTO> DownloadableJobs(IQZJobsModel& model, const K2Vector<PMString>& jobIDs) {
  // IDs the model does not know are dropped without a word. The order is kept, and an ID given
  // twice yields its job twice.
  K2Vector<CQZJobTO> kept;
  for (const PMString& id : jobIDs) {
    const std::optional<CQZJobTO> job = LookUp(model, id);
    // A held job's copy older than the server's revision is fetched whatever
    // its date says.
    if (job && (CJobFileManager::IsStaleWorkingCopy(*job, job->GetLocalFile()) || job->CanDownload(job->GetLocalFile())))
      kept.push_back(*job);
  }
  return kept;
}

// A web-linked job the layout already shows in a version at least as new as
// its own file needs no download for a low-quality display.
bool16 IsSkippedPlacedAsset(IQZUtils& utils, const CQZJobTO& layout, const CQZJobTO& job, const UIDRef& item) {
  // All four conditions must hold for a skip, and the date comparison is strict: a layout modified
  // later than the job lets the job be skipped, equal dates do not.
  return utils.GetDownloadPlacedAssetPreference() == 0 && job.IsWebLink(item) &&
                 layout.GetTrueFileModifiedDate() > job.GetTrueFileModifiedDate() && !utils.IsHighQualityDisplay()
             ? kTrue
             : kFalse;
}

// Checks no rights to the job, so callers must do that first. False means that nothing was
// installed or counted: the job is unknown, a service or the process is not available, or the
// document holds no item of the job.
bool16 StartICMLExport(IQZJobsModel& model, const PMString& jobID, int32 panelID) {
  const std::optional<CQZJobTO> job = LookUp(model, jobID);
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!job || !documentUtils || !utils) return kFalse;
  const UIDList items = documentUtils->GetJobItems(jobID);
  if (items.Length() == 0) return kFalse;
  // Only the first item is exported, also when the job is placed several times.
  const UIDRef item = items.GetRef(0);
  documentUtils->SelectText(item);
  InterfacePtr<IQZMExportICMLProcess> process(
      static_cast<IQZMExportICMLProcess*>(MakeProcess(ProcessKind::kExportICML, IID_IQZMPROCESSTASK)));
  InterfacePtr<IIdleTask> task(process.get(), IID_IIDLETASK);
  if (!process || !task) return kFalse;
  // The task runs after this call has returned, so the process needs its own job, item and panel
  // before it is installed.
  process->SetJob(*job);
  process->SetItem(item);
  process->SetPanelID(ChoosePanelID(model, panelID));
  // The selection and the document settle before the story is written.
  task->InstallTask(1000);
  utils->IncrementRunningThreadCount();
  return kTrue;
}

PMString GetCannotExportMessage(IQZUtils& utils, const CQZJobTO& job) {
  PMString message = HostStrings::Translate("0x1a4f00kQZMCannotUpdateMessageKey");
  message = utils.ReplaceFirst(message, "%username%", job.GetCheckedOutByUserName());
  message = utils.ReplaceFirst(message, "%jobname%", job.GetJobName());
  // The text now holds a user's and a job's name and is already translated, so it must not be
  // looked up as a string key again.
  message.SetTranslatable(kFalse);
  return message;
}

}  // namespace

void RegisterDownloads(const K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers) return;
  int32 added = 0;
  for (const CQZJobTO& job : jobs)
    if (!job.GetTrueFileName().IsEmpty() && transfers->AddDownload(job)) ++added;
  // When no job was taken, the start time and type of a transfer already entered stay as they are.
  if (added == 0) return;
  transfers->SetDownloadStartTime(0);
  transfers->SetTransferType(Downloading());
}

void UnregisterDownloads(const K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers) return;
  for (const CQZJobTO& job : jobs) transfers->RemoveDownload(job.GetJobID());
}

int32 GetPanelID(IQZJobsModel& model) {
  InterfacePtr<IControlView> panel(&model, IID_ICONTROLVIEW);
  return panel ? panel->GetWidgetID() : -1;
}

// The model's own panel wins and the argument is only the fallback: with own panel 500 and
// argument 7 the result is 500, with own panel -1 it is 7.
int32 ChoosePanelID(IQZJobsModel& model, int32 panelID) {
  const int32 own = GetPanelID(model);
  return own != -1 ? own : panelID;
}

// The job of `item` serves as the layout the linked jobs are compared with; without it nothing is
// fetched. All jobs are registered before any is skipped, and the final call takes them out on
// either path.
void DownloadLinkedJobs(IQZJobsModel& model, const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll) {
  LogEntry(model, "DownloadLinkedJobs");
  RegisterDownloads(jobs);
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  const std::optional<CQZJobTO> layout =
      documentUtils ? LookUp(model, documentUtils->GetItemJobID(item)) : std::nullopt;
  if (layout && utils) {
    const int32 panelID = GetPanelID(model);
    for (const CQZJobTO& job : jobs) {
      if (!downloadAll && IsSkippedPlacedAsset(*utils, *layout, job, item)) continue;
      if (utils->CanAccessReadOnly(job.GetStatusTORefID())) CJobFileManager::Download(CQZJobTO(job), panelID, kFalse);
    }
  }
  UnregisterDownloads(jobs);
}

void DownloadForeground(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int32 panelID) {
  LogEntry(model, "DownloadForeground");
  const K2Vector<CQZJobTO> kept = DownloadableJobs(model, jobIDs);
  if (kept.empty()) return;
  const int32 panel = ChoosePanelID(model, panelID);
  RegisterDownloads(kept);
  for (const CQZJobTO& job : kept) CJobFileManager::Download(CQZJobTO(job), panel, kFalse);
  UnregisterDownloads(kept);
}

// Takes the jobs as given, without the filter on what needs fetching. An absent `panelID` means
// the process needs no panel data; a given one, even -1, must be storable or nothing starts.
bool16 InstallDownloadProcess(const K2Vector<CQZJobTO>& jobs, std::optional<int32> panelID, int32 mode,
                              bool16 announce) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (jobs.empty() || !utils) return kFalse;
  InterfacePtr<IPMUnknown> process(MakeProcess(ProcessKind::kDownload, IID_IQZDOWNLOADPROCESS));
  InterfacePtr<IIdleTask> task(process.get(), IID_IIDLETASK);
  InterfacePtr<IQZMProcessData> data(process.get(), IID_IQZMPROCESSDATA);
  InterfacePtr<IQZMIntData> panel(process.get(), IID_IQZMPROCESSPANELDATA);
  if (!task || !data || (panelID && !panel)) return kFalse;
  for (const CQZJobTO& job : jobs) data->AddJob(job);
  if (panelID) panel->Set(*panelID);
  data->SetDownloadMode(mode);
  task->InstallTask(0);
  utils->IncrementRunningThreadCount();
  if (announce) utils->SetJobInTransfer(Downloading());
  return kTrue;
}

// Bit 4 of the mode is masked out for the announcement alone, so modes 1 and 5 both compare as 1,
// while the process receives the mode unchanged.
bool16 DownloadBackground(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int32 panelID, int32 mode) {
  LogEntry(model, "DownloadBackground");
  return InstallDownloadProcess(DownloadableJobs(model, jobIDs), ChoosePanelID(model, panelID), mode,
                                (mode & ~4) == IQZMProcessData::kPlacedAssetsMode ? kTrue : kFalse);
}

void ExportToICML(IQZJobsModel& model, const UIDRef& frame, int32 panelID) {
  LogEntry(model, "ExportToICML");
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (documentUtils) ExportToICML(model, documentUtils->GetFrameJobID(frame), panelID);
}

void ExportToICML(IQZJobsModel& model, const PMString& jobID, int32 panelID) {
  LogEntry(model, "ExportToICML");
  const std::optional<CQZJobTO> job = LookUp(model, jobID);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!job || !utils) return;
  // Either right is enough. An unknown job has already ended the call silently; one with neither
  // right gets the alert naming its holder.
  if (job->CanCheckout() || job->CanCheckIn()) {
    StartICMLExport(model, jobID, panelID);
    return;
  }
  utils->ShowAlert("0x1a4f00kQZMExportToICMLMsgTitleKey", GetCannotExportMessage(*utils, *job), kQZUIMessageDialogRsrcID);
}

// Answers with error codes where the interactive export shows an alert. The order of the tests
// decides the code: a job that is neither available nor a text reports that it cannot be checked
// out. An unknown job and an export that did not start both give 1.
ErrorCode ProcessScriptExportToICML(IQZJobsModel& model, const PMString& jobID) {
  LogEntry(model, "ProcessScriptExportToICML");
  const std::optional<CQZJobTO> job = LookUp(model, jobID);
  if (!job) return 1;
  if (!job->CanCheckout() && !job->CanCheckIn()) return kQZMJobCannotBeCheckedOutError;
  if (!job->IsTextFile()) return kQZMJobNotExportableError;
  // Case counts: a name in capitals is exported again.
  if (job->GetTrueFileName().Contains(PMString(".icml"))) return kQZMJobNotExportableError;
  // Scripts pass no panel, so -1 remains unless the model has its own. A result of 0 says the
  // export was installed, not that it has finished.
  return StartICMLExport(model, jobID, -1) ? 0 : 1;
}

}  // namespace QZJobDownloads
