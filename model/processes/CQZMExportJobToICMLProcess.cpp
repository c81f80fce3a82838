#include "CQZMExportJobToICMLProcess.h"

#include <exception>

#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMExportICMLProcess.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZLabelKeys.h"
#include "QZMProcessIDs.h"
#include "QZServices.h"
#include "QZCheckInOutcome.h"
#include "QZLostUpload.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWrites.h"

namespace {

constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;

// Whatever way the export ends short of its last step, the job goes back to
// how it stood: a check-out made for the export is undone, and the job no
// longer reads as being replaced.
class ExportScope {
 public:
  ExportScope(CQZJobTO& job, IQZUtils& utils, bool checkedOutHere, const PMString& className)
      : job_(job), utils_(utils), checkedOutHere_(checkedOutHere), className_(className) {}
  ~ExportScope() {
    try {
      if (!done_ && checkedOutHere_ && !CQZMXmlUtils::IsSuccess(job_.CancelCheckout()))
        ModelLogError(className_, "ProcessJob",
                      PMString("The check-out made for the export could not be undone: ") + job_.GetJobName());
    } catch (const std::exception& e) {
      ModelLogError(className_, "ProcessJob", PMString("Undoing the check-out failed: ") + PMString(e.what()));
    }
    utils_.ClearReplacingJobID();
  }
  ExportScope(const ExportScope&) = delete;
  ExportScope& operator=(const ExportScope&) = delete;
  void Done() { done_ = true; }

 private:
  CQZJobTO& job_;
  IQZUtils& utils_;
  const bool checkedOutHere_;
  const PMString className_;
  bool done_ = false;
};

}  // namespace

void CQZMExportJobToICMLProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  ProcessJob();
}

bool CQZMExportJobToICMLProcess::ProcessJob() {
  ModelLogInfo(ClassName(), "ProcessJob", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils) return false;

  bool checkedOutHere = false;
  if (fJob.CanCheckout()) {
    // One settlement for every check-out: a reply cut on the way is read
    // back from the server, never taken for a refusal.
    InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(GetPanelID()));
    K2Vector<CQZJobTO> held;
    PMString refusal;
    const int16 outcome = model ? model->CheckOutAtOnce(fJob, held, refusal) : 0;
    if (outcome != 1) {
      if (!refusal.IsEmpty()) {
        ReportFailure(refusal, "The job could not be checked out for the export: ");
        return false;
      }
      // No answer of the server's to show: the user still hears why nothing
      // was exported.
      PMString message(outcome < 0 ? "The server has not said yet whether it checked out "
                                      : "The server could not be reached to check out ");
      message.Append(fJob.GetJobName());
      message.Append(". The story was not exported; try again in a moment.");
      ModelLogError(ClassName(), "ProcessJob", message);
      message.SetTranslatable(kFalse);
      utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), kMessageDialog);
      return false;
    }
    checkedOutHere = true;
  } else if (!fJob.CanCheckIn()) {
    ModelLogError(ClassName(), "ProcessJob", PMString("Cannot checkout the job :") + fJob.GetJobName());
    return false;
  }
  ExportScope scope(fJob, *utils, checkedOutHere, ClassName());

  const UIDRef link = documentUtils->GetLinkFromItemRef(fItem);
  const PMString linkToID = documentUtils->GetLabel(link, QZLabelKeys::kLinkToID);

  PMString icmlPath;
  if (!utils->ConvertToICML(fJob, icmlPath) || icmlPath.IsEmpty() || !FileUtils::DoesFileExist(IDFile(icmlPath))) {
    ModelLogError(ClassName(), "ProcessJob", PMString("The story could not be written as ICML: ") + fJob.GetJobName());
    return false;
  }
  fJob.SetTrueFileName(IDFile(icmlPath).GetFileName());

  K2Vector<CQZJobTO> stored;
  if (!UploadStory(icmlPath, checkedOutHere, stored)) return false;
  // The server holds the story now: the check-out made for it is spent.
  scope.Done();

  K2Vector<CQZJobTO> jobs;
  utils->AddJobs(jobs, stored);
  utils->ListJobs();
  utils->Broadcast(kQZMExportedToICMLMsg, jobs);
  RelinkPlacedItem(icmlPath, linkToID);
  // The mark goes before the undo history: clearing the history makes the
  // host tell the links again, and the relinked item must not read as
  // still being replaced then.
  utils->ClearReplacingJobID();
  utils->ClearUndoStack(documentUtils->GetFrontDocRef());
  return true;
}

bool CQZMExportJobToICMLProcess::UploadStory(const PMString& icmlPath, bool checkedOutHere,
                                             K2Vector<CQZJobTO>& stored) {
  // Both on the road of the writes: a lost reply is read back, and what
  // was not made is told in the road's words (one not known, told already).
  const qzjobs::RevisionUpload upload = qzjobs::UploadRevision(
      fJob, icmlPath, [&] { return fJob.SetSimpleRevisionReply(icmlPath, GetPanelID(), kFalse); });
  if (!upload.Stored()) {
    if (!upload.NotKnown()) ReportNotMade(upload.words, "The story was not stored as the job's revision: ");
    return false;
  }
  if (!checkedOutHere) {
    stored.push_back(qzjobs::UploadedJob(fJob, upload));
    return true;
  }
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZJobsModel> model(utils ? utils->GetJobsModel(GetPanelID()) : nullptr);
  const qzcheckin::Outcome checkIn = qzcheckin::CheckIn(model.get(), fJob.GetJobID(), QZWrites::Write::kCheckIn,
                                                        [&] { return fJob.CheckInReply(); });
  if (!checkIn.checkedIn) {
    if (!checkIn.unknown) ReportNotMade(checkIn.reason, "The job was not checked in after the export: ");
    return false;
  }
  stored = checkIn.jobs;
  return true;
}

void CQZMExportJobToICMLProcess::RelinkPlacedItem(const PMString& icmlPath, const PMString& linkToID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils) return;
  const UIDRef front = documentUtils->GetFrontDocRef();
  const UIDRef link = documentUtils->GetLinkFromItemRef(fItem);
  if (!link.GetDataBase() || documentUtils->RelinkResource(link, icmlPath) != kSuccess) {
    ModelLogError(ClassName(), "ProcessJob", PMString("The placed item could not be relinked to ") + icmlPath);
    return;
  }
  // The relink may give the item a new link: the labels go on the one it
  // has now.
  const UIDRef relinked = documentUtils->GetLinkFromItemRef(fItem);
  const PMString fileID = utils->GetFileID(documentUtils->GetItemJobID(front), linkToID);
  documentUtils->AddScriptTagsForLink(fJob.GetJobID(), linkToID, relinked, fJob.HasAssets() ? kFalse : kTrue, fileID);
}

void CQZMExportJobToICMLProcess::ReportNotMade(const PMString& words, const char* what) {
  PMString logged(what);
  logged.Append(fJob.GetJobName());
  logged.Append(": ");
  logged.Append(words);
  ModelLogError(ClassName(), "ProcessJob", logged);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || words.IsEmpty()) return;
  // The road's words, then the job they are of.
  PMString message = words;
  message.Append("\n\n");
  message.Append(fJob.GetJobName());
  message.SetTranslatable(kFalse);
  utils->ShowBackgroundMessage(message, PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), kMessageDialog);
}

void CQZMExportJobToICMLProcess::ReportFailure(const PMString& reply, const char* what) {
  PMString message(what);
  message.Append(fJob.GetJobName());
  const PMString server = CQZMXmlUtils::GetMessage(reply);
  if (!server.IsEmpty()) {
    message.Append(" (");
    message.Append(server);
    message.Append(")");
  }
  ModelLogError(ClassName(), "ProcessJob", message);
  if (InterfacePtr<IQZUtils> utils{QZServices::Utils()}) utils->HandleServerError(reply);
}

namespace {

// The face its creator sets the process up through (IID_IQZMPROCESSTASK):
// it forwards to the boss's idle task, the process itself.
class CQZMExportICMLProcessFace : public CPMUnknown<IQZMExportICMLProcess> {
 public:
  explicit CQZMExportICMLProcessFace(IPMUnknown* boss) : CPMUnknown<IQZMExportICMLProcess>(boss) {}
  bool16 CanAbortUpload(const PMString&) override { return kFalse; }
  void SetJob(const CQZJobTO& job) override {
    if (CQZMExportJobToICMLProcess* process = Process()) process->SetJob(job);
  }
  void SetItem(const UIDRef& item) override {
    if (CQZMExportJobToICMLProcess* process = Process()) process->SetItem(item);
  }
  void SetPanelID(int32 panelID) override {
    if (CQZMExportJobToICMLProcess* process = Process()) process->SetPanelID(panelID);
  }

 private:
  CQZMExportJobToICMLProcess* Process() {
    InterfacePtr<IIdleTask> task(this, IID_IIDLETASK);
    return dynamic_cast<CQZMExportJobToICMLProcess*>(task.get());
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZMExportJobToICMLProcess, kQZMExportJobToICMLProcessImpl)
CREATE_PMINTERFACE(CQZMExportICMLProcessFace, kQZMExportICMLProcessFaceImpl)
