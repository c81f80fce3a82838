// The jobs model's check-in, versions and WordsFlow updates.
#include "IHostTextEditing.h"
#include "CQZJobsModel.h"
#include "QZMID.h"
#include "QZMessageText.h"
#include "QZProcessMakers.h"
#include "QZServices.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IQZMDocumentUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "CIdleTaskThread.h"
#include "QZJobCreation.h"
#include "QZWriteLooks.h"
#include "QZWriteRoad.h"
#include "QZServerReply.h"
#include "QZUIDialogRsrcIDs.h"
#include "UtilsBoss.h"

using QZServices::Utils;

namespace {

constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
constexpr const char* kWarningTitle = "0x1aa100kQZUIWarningStringKey";

// A check-in process made by its boss, with the faces it is set up through.
struct CheckInProcess {
  InterfacePtr<IQZMProcessTask> task;
  InterfacePtr<IQZMUploadProcess> setup;
  InterfacePtr<IIdleTask> idle;
  InterfacePtr<IQZMMultiJobCheckIn> multi;

  explicit CheckInProcess(qzjobs::ProcessKind kind)
      : task(static_cast<IQZMProcessTask*>(qzjobs::MakeProcess(kind, IID_IQZMPROCESSTASK))),
        setup(task.get(), IID_IQZMUPLOADPROCESS),
        idle(task.get(), IID_IIDLETASK),
        multi(task.get(), IID_IQZMMULTIJOBCHECKIN) {}
  bool IsValid(bool needsMulti) const { return task && setup && idle && (!needsMulti || multi); }
};

// Nothing was sent: the user hears that the check-in did not begin, and
// the job stays checked out with its file as it is.
void ReportNotStarted(const PMString& className, const char* method) {
  ModelLogError(className, method, "The host could not create the check-in process; nothing was sent");
  if (InterfacePtr<IQZUtils> utils = Utils())
    utils->ShowAlert(kWarningTitle, HostStrings::Translate("0x1a4f00kQZMUploadNotStartedMsgKey"), kMessageDialog);
}

InterfacePtr<IQZMLayoutJobProcessor> LayoutProcessor() { return UtilsBoss::Query<IQZMLayoutJobProcessor>(); }

bool IsOpen(const UIDRef& document) { return document.GetDataBase() != nullptr && document.GetUID() != kInvalidUID; }

// Deleted jobs go, named in one warning (last record first, as they are met).
// Jobs whose working copy here is older than the revision the server holds
// for the user (just read): checking one in would make the next revision of
// the old bytes and undo every revision between. They stay out, and the
// person hears why and what to do.
void RemoveStaleCopies(K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZUtils> utils(Utils());
  for (size_t i = jobs.size(); i-- > 0;) {
    const CQZJobTO& job = jobs[i];
    if (!CJobFileManager::IsStaleWorkingCopy(job, job.GetLocalFile())) continue;
    if (utils) {
      // A copy edited since it was recorded holds work never checked in:
      // it is told as such, not as an older copy.
      const CJobFileManager::CopyRevision copy = CJobFileManager::ReadCopyRevision(job.GetLocalFile());
      const bool edited = copy.number > 0 && CJobFileManager::ReadCopyEdits(job.GetLocalFile(), copy) ==
                                                 CJobFileManager::CopyEdits::kChanged;
      PMString message = HostStrings::Translate(edited ? "0x1aad00kQZMEditedCopyNotCheckedInMsgKey"
                                                       : "0x1aad00kQZMStaleCopyNotCheckedInMsgKey");
      if (edited) {
        PMString made(std::to_string(copy.number));
        made.SetTranslatable(kFalse);
        message = utils->ReplaceAll(message, PMString("%made%"), made);
      }
      message = utils->ReplaceAll(message, PMString("%job%"), job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
      PMString revision(std::to_string(job.GetRevisionNumber()));
      revision.SetTranslatable(kFalse);
      message = utils->ReplaceAll(message, PMString("%revision%"), revision);
      message.SetTranslatable(kFalse);
      utils->ShowAlert(kWarningTitle, message, kMessageDialog);
    }
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The working copy of a job the user holds whose server record names no
// file: a job made for a copy whose first upload never reached the server
// (a save-a-copy's, lost on the way or refused). Its record gives no local
// file, so a check-in would send none and give the job back empty while the
// person's file stayed here. The copy is what was put in the job's folder:
// the one file there, or, among several, the one open as the job's
// document. With several and none of them open, which one the person means
// is not known (the newest is no safe guess: a note or an export saved
// beside the copy is newer): `file` stays empty and `files` names them.
struct UnsentCopy {
  PMString file;
  std::vector<std::filesystem::path> files;  // the folder's files, when the record names none
  bool NotChosen() const { return file.IsEmpty() && files.size() > 1; }
};

UnsentCopy UnsentWorkingCopy(const CQZJobTO& job) {
  UnsentCopy copy;
  if (!job.GetTrueFileName().IsEmpty() || !job.IsJobCheckedOutBycurrentUser()) return copy;
  const PMString folder = job.GetJobIDFolderPath();
  if (folder.IsEmpty()) return copy;
  namespace fs = std::filesystem;
  // The promise file the layouts place for a job with no file is the
  // client's placeholder, made at every check-out of such a job: sent, it
  // would become the job's file on the server.
  const std::string promise = fs::path(job.GetPromiseFilePath().GetUTF8String()).filename().string();
  std::error_code failed;
  for (fs::directory_iterator it(fs::path(folder.GetUTF8String()), failed), end; !failed && it != end;
       it.increment(failed)) {
    // Hidden files are the copy's own records, not copies.
    const std::string name = it->path().filename().string();
    std::error_code unreadable;
    if (!name.empty() && name[0] != '.' && name != promise && it->is_regular_file(unreadable))
      copy.files.push_back(it->path());
  }
  std::sort(copy.files.begin(), copy.files.end());
  if (copy.files.size() == 1) {
    copy.file = PMString(copy.files[0].string().c_str());
    return copy;
  }
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  const UIDRef document = documents ? documents->GetJobDocRef(job.GetJobID(), kTrue) : UIDRef();
  if (!IsOpen(document)) return copy;
  const fs::path open(document.GetDataBase()->GetSysFile().GetPathString().GetUTF8String());
  for (const fs::path& file : copy.files) {
    std::error_code unreadable;
    if (fs::equivalent(file, open, unreadable)) copy.file = PMString(file.string().c_str());
  }
  return copy;
}

// Jobs whose copy is not chosen stay out of the check-in, each told with the
// files its folder holds and how to choose: sending one of them could send
// the wrong file, and sending none would give the job back empty. Nothing is
// sent, so the job stays checked out to the person with its files.
void RemoveUnchosenCopies(const PMString& className, K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZUtils> utils(Utils());
  for (size_t i = jobs.size(); i-- > 0;) {
    const CQZJobTO& job = jobs[i];
    const UnsentCopy copy = UnsentWorkingCopy(job);
    if (!copy.NotChosen()) continue;
    ModelLogInfo(className, "GetJobsToCheckIn",
                 PMString("No file of the job on the server and several in its folder; not checked in: ") +
                     job.GetJobID());
    if (utils) {
      PMString message = utils->ReplaceAll(HostStrings::Translate("0x1aad00kQZMUnsentCopyNotChosenMsgKey"),
                                           PMString("%job%"),
                                           job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
      PMString files;
      for (const auto& file : copy.files) qzmessage::AppendLine(files, PMString(file.filename().string().c_str()));
      qzmessage::AppendParagraph(message, files);
      qzmessage::AppendParagraph(message, HostStrings::Translate("0x1aad00kQZMChooseUnsentCopyMsgKey") + "\n" +
                                              PMString(copy.files[0].parent_path().string().c_str()));
      message.SetTranslatable(kFalse);
      utils->ShowAlert(kWarningTitle, message, kMessageDialog);
    }
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void RemoveDeletedJobs(K2Vector<CQZJobTO>& jobs) {
  K2Vector<PMString> names;
  for (int32 i = static_cast<int32>(jobs.size()) - 1; i >= 0; --i) {
    if (!jobs[i].IsJobDeleted()) continue;
    names.push_back(jobs[i].GetJobName());
    jobs.erase(jobs.begin() + i);
  }
  if (names.empty()) return;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  PMString message = HostStrings::Translate("0x1a4f00kQZMCannotCheckInDeletedJobsMsgKey");
  qzmessage::AppendParagraph(message, utils->BuildStringFromList(names, "\n"));
  message.SetTranslatable(kFalse);
  utils->ShowAlert(kWarningTitle, message, kMessageDialog);
}

}  // namespace


PMString CQZJobsModel::RestoreToVersion(const PMString& jobID, const PMString& versionName) {
  ModelLogInfo(ClassName(), "RestoreToVersion", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  const PMString body = PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID) + "&versionName=" + FileUtils::PMStringToURL(versionName) +
                        "&filterLinks=false";
  // A restore makes the chosen version the job's newest revision: read back
  // after a lost reply, it is made when the server names a revision later
  // than the one it held before the request (asked of the server first; the
  // model's record where the server cannot tell).
  int32 before = -1;
  try {
    const K2Vector<CQZJobTO> held = qzjobs::ServerRecords(K2Vector<PMString>{jobID});
    if (!held.empty()) before = held[0].GetRevisionNumber();
  } catch (const std::exception& e) {
    ModelLogError(ClassName(), "RestoreToVersion", PMString(e.what()));
  }
  if (before < 0)
    if (const CQZJobTO* job = ReadJob(jobID, kTrue)) before = job->GetRevisionNumber();
  K2Vector<CQZJobTO> readBack;
  const QZWriteRoad::Look look =
      before < 0 ? QZWriteRoad::Look()
                 : qzjobs::LookAtJobs(
                       K2Vector<PMString>{jobID},
                       [before](const CQZJobTO& job) { return job.GetRevisionNumber() > before; }, &readBack);
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kRestoreVersion,
      [&] {
        return facade->ServletReply(utils->GetBaseURL(), QZWrites::Spec(QZWrites::Write::kRestoreVersion).path, body,
                                    IQZServerFacade::kMethodPost);
      },
      look);
  if (outcome.reply.Refused()) {
    // The server's refusal, as it came: nothing of the job changes.
    ModelLogError(ClassName(), "RestoreToVersion", PMString("strResponse = ") + PMString(outcome.reply.text));
    return PMString(outcome.reply.text);
  }
  if (!outcome.Made()) {
    // Not sent, not restored as read back, or not known: the local copy
    // stays, and the caller is told in the write's words as any failure.
    ModelLogError(ClassName(), "RestoreToVersion", outcome.words);
    const int32 code = outcome.reply.code > 0 ? outcome.reply.code : kQZMTransportFailedErrorCode;
    const std::string failure = utils->GetErrorResponse(outcome.words, code).GetUTF8String();
    if (outcome.NotSent()) throw QZNotSentException(failure);
    throw QuzaraException(failure);
  }
  // Made: the server's reply names the job restored; read back, its record
  // as the server holds it now.
  const PMString reply = outcome.Replied() ? PMString(outcome.reply.text)
                                           : PMString("<ServerResponse><success>true</success></ServerResponse>");
  if (const CQZJobTO* job = ReadJob(jobID, kTrue)) CJobFileManager::Delete(CQZJobTO(*job));
  const K2Vector<CQZJobTO> jobs = outcome.Replied() ? BuildJobTOArray(reply) : readBack;
  const bool layout = std::any_of(jobs.begin(), jobs.end(), [](const CQZJobTO& job) {
    return CJobFileManager::IsInDesignFile(job.GetWorkFile());
  });
  if (layout) {
    utils->ListJobs();
    utils->Broadcast(kVersionRestoredMsg, PMString());
  } else {
    utils->UpdateAssignedJobs(jobs);
  }
  if (!jobs.empty()) ReloadPlacedJob(jobs[0]);
  return reply;
}


void CQZJobsModel::SetUpdateDesignFlag(const PMString& jobID, int16 flag) {
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->SetUpdateDesignFlag(flag);
}

bool16 CQZJobsModel::IsUpdateDesignFlagSet(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsUpdateDesignFlagSet() ? kTrue : kFalse;
}

// --- check-in orchestration ---

K2Vector<CQZJobTO> CQZJobsModel::GetJobsToCheckIn(const K2Vector<PMString>& jobIDs, int16 closeDocuments) {
  return JobsToCheckIn(jobIDs, closeDocuments, false);
}

K2Vector<CQZJobTO> CQZJobsModel::JobsToCheckIn(const K2Vector<PMString>& jobIDs, int16 closeDocuments, bool fileGiven) {
  InterfacePtr<IQZJobsController> controller(OwnController());
  K2Vector<PMString> ids(jobIDs);
  for (int32 i = static_cast<int32>(ids.size()) - 1; i >= 0; --i) {
    const CQZJobTO* job = ReadJob(ids[i], kTrue);
    if (job && !job->CanCheckIn()) ids.erase(ids.begin() + i);
  }
  // An article's edited components go in together or the user is told.
  ValidateComponentsOfArticleJobs(K2Vector<PMString>(ids));
  K2Vector<CQZJobTO> jobs;
  if (!ids.empty() && controller) jobs = controller->GetJobDetails(ids);
  if (jobs.empty()) return jobs;
  for (CQZJobTO& job : jobs) {
    const PMString copy = UnsentWorkingCopy(job).file;
    if (copy.IsEmpty()) continue;
    ModelLogInfo(ClassName(), "GetJobsToCheckIn", PMString("The server holds no file of the job; its copy goes up: ") + copy);
    job.SetLocalFile(copy);
  }
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(kQZMPlacedICMLStateChangedMsg, K2Vector<CQZJobTO>(jobs));
  RemoveDeletedJobs(jobs);
  if (!fileGiven) RemoveUnchosenCopies(ClassName(), jobs);
  RemoveStaleCopies(jobs);
  CheckForNotCheckedOutJobs(jobs, closeDocuments);
  return jobs;
}

PMString CQZJobsModel::GetFileToCheckIn(const CQZJobTO& job) {
  const PMString copy = UnsentWorkingCopy(job).file;
  return copy.IsEmpty() ? job.GetLocalFile() : copy;
}

// CheckForNotCheckedOutJobs and SetCanCloseOnCheckin live with the closing
// and withdrawing of job documents (CQZJobsModelClose.cpp).

namespace {

// The size of the working files of the jobs, as the server will receive them.
int64 LocalFilesSize(IQZJobsModel& model, const K2Vector<PMString>& jobIDs) {
  int64 total = 0;
  for (const PMString& id : jobIDs) {
    const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model.FindJob(id)));
    if (job) total += CJobFileManager::GetCurrentSizeOfFile(job->GetLocalFile());
  }
  return total;
}

bool HandleMultipleUpload(IQZJobsModel& model, const K2Vector<PMString>& jobIDs) {
  if (jobIDs.empty()) return true;
  if (model.CanUpload(LocalFilesSize(model, jobIDs), PMString())) return true;
  if (InterfacePtr<IQZUtils> utils = Utils())
    utils->ShowAlert(PMString(), utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA), kMessageDialog);
  return false;
}

// A layout of the list gets its link list from its document and its page
// previews, its document opened for that when it was closed.
void PrepareLayout(const PMString& className, CQZJobTO& job, CQZJobTO* held) {
  const PMString local = job.GetLocalFile();
  if (!CJobFileManager::IsInDesignFile(local)) return;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZMLayoutJobProcessor> processor = LayoutProcessor();
  if (!documents) return;
  if (!processor) {
    ModelLogError(className, "ProcessInDesignDocument",
                  "No layout job processor: the layout goes in without new links and previews");
    return;
  }
  documents->ManageMissingDocFile(local);
  UIDRef document = documents->GetJobDocRef(job.GetJobID(), kTrue);
  bool opened = false;
  if (!IsOpen(document)) {
    if (job.Open(document, local, kFalse, K2::kSuppressUI) != 0) return;
    opened = true;
    document = documents->GetJobDocRef(job.GetJobID(), kTrue);
  }
  if (IsOpen(document)) {
    CQZLinkListTO links;
    links.SetLinkTOs(processor->ProcessLayoutJobItems(document.GetDataBase(), document.GetUID()));
    if (held) held->SetLinkListTO(links);
    job.SetLinkListTO(links);
  }
  processor->CreatePreview(job, document.GetDataBase(), document.GetUID(), local);
  if (opened) processor->CloseDocumentCmd(document.GetDataBase(), document.GetUID(), local, kTrue, kFalse);
}

}  // namespace

// The jobs that go into a list check-in, their layouts prepared; empty when
// nothing is to be done (the user was told where there was a reason).
K2Vector<CQZJobTO> CQZJobsModel::PrepareListCheckIn(const K2Vector<PMString>& jobIDs, K2Vector<PMString>& trueIDs) {
  K2Vector<CQZJobTO> jobs = GetJobsToCheckIn(jobIDs, kTrue);
  trueIDs.clear();
  for (int32 i = static_cast<int32>(jobs.size()) - 1; i >= 0; --i) {
    trueIDs.push_back(jobs[i].GetTrueJobID());
    if (CJobFileManager::IsInDesignFile(jobs[i].GetLocalFile()))
      PrepareLayout(ClassName(), jobs[i], LookUpJob(jobs[i].GetJobID(), kTrue));
  }
  if (trueIDs.empty()) return K2Vector<CQZJobTO>();
  if (!HandleMultipleUpload(*this, trueIDs)) return K2Vector<CQZJobTO>();
  // A half-typed edit is taken as done before the documents go up.
  HostTextEditing::EndIfEditing();
  return jobs;
}

void CQZJobsModel::CheckIn(K2Vector<PMString>& jobIDs, int32 panelID, const PMString& text) {
  ModelLogInfo(ClassName(), "CheckIn", "arrJobIDs : ENTER");
  K2Vector<PMString> trueIDs;
  const K2Vector<CQZJobTO> jobs = PrepareListCheckIn(jobIDs, trueIDs);
  jobIDs = trueIDs;
  if (jobs.empty()) return;
  CheckInProcess process(qzjobs::ProcessKind::kMultiJobCheckIn);
  if (!process.IsValid(true)) {
    ReportNotStarted(ClassName(), "CheckIn");
    return;
  }
  process.multi->SetJobs(jobs);
  process.setup->SetPanelID(panelID > 0 ? panelID : GetPanelID());
  process.multi->SetCheckInText(text);
  process.idle->InstallTask(0);
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->IncrementRunningThreadCount();
  ModelLogInfo(ClassName(), "CheckIn", "arrJobIDs : EXIT");
}

void CQZJobsModel::CheckInForeground(K2Vector<PMString>& jobIDs, int32 panelID) {
  ModelLogInfo(ClassName(), "CheckInForeground", "arrJobIDs");
  K2Vector<PMString> trueIDs;
  const K2Vector<CQZJobTO> jobs = PrepareListCheckIn(jobIDs, trueIDs);
  jobIDs = trueIDs;
  if (jobs.empty()) return;
  CheckInProcess process(qzjobs::ProcessKind::kMultiJobCheckIn);
  if (!process.IsValid(true)) {
    ReportNotStarted(ClassName(), "CheckInForeground");
    return;
  }
  process.multi->SetJobs(jobs);
  const int32 own = GetPanelID();
  process.setup->SetPanelID(own != -1 ? own : panelID);
  // The host is quitting: the check-in runs here, to its end, before the
  // call returns. The process gives back the running count it takes, so it
  // is counted as running for its run.
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->IncrementRunningThreadCount();
  process.idle->RunThread(0);
}

bool16 CQZJobsModel::CheckIn(const CQZMCreateOrUpdateJobData& request) {
  ModelLogInfo(ClassName(), "CheckIn", "oCheckInJobData");
  CQZMCreateOrUpdateJobData data(request);
  const K2Vector<CQZJobTO> jobs = data.GetJobTOs();
  if (jobs.empty()) return kFalse;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return kFalse;
  K2Vector<PMString> ids;
  ids.push_back(jobs[0].GetJobID());
  // Nothing checkable: nothing was done, and the caller must not read it
  // as a check-in that went on.
  const K2Vector<CQZJobTO> checkable = JobsToCheckIn(ids, kTrue, !data.GetWorkFile().IsEmpty());
  if (checkable.empty()) return kFalse;
  // A job whose server record names no file goes in with the copy left in
  // its folder, unless the caller gave a file.
  if (data.GetWorkFile().IsEmpty() && jobs[0].GetTrueFileName().IsEmpty() &&
      !checkable[0].GetTrueFileName().IsEmpty()) {
    CQZJobTO job = jobs[0];
    job.SetLocalFile(checkable[0].GetLocalFile());
    data.SetJobTOs(K2Vector<CQZJobTO>{job});
    data.SetWorkFile(job.GetLocalFile());
  }
  // The server refuses the check-in (the job is another's, deleted or
  // unknown): the user hears its reason and nothing is sent.
  const CQZJobTO validated = utils->ValidateCanCheckin(jobs[0].GetJobID());
  if (validated.GetJobID().IsEmpty()) {
    PMString reason = utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA);
    // A refusal while the server still holds the job for the user is not a
    // check-out lost: the server's reason alone says why.
    bool stillHeld = false;
    InterfacePtr<IQZJobsController> controller(OwnController());
    if (!reason.IsEmpty() && controller) {
      try {
        for (const CQZJobTO& fresh : controller->GetJobDetails(ids))
          stillHeld = stillHeld || fresh.IsJobCheckedOutBycurrentUser();
      } catch (const std::exception& failure) {
        ModelLogError(ClassName(), "CheckIn", PMString(failure.what()));
      }
    }
    PMString message = utils->ReplaceFirst(
        HostStrings::Translate(stillHeld ? "0x1a4f00kQZMCheckInRefusedAlertMsgKey" : "0x1a4f00kQZMJobNotCheckedOutAlertMsgKey"),
        "%jobname%", jobs[0].GetJobName());
    qzmessage::AppendParagraph(message, reason);
    message.SetTranslatable(kFalse);
    utils->ShowAlert(kWarningTitle, message, kMessageDialog);
    // Told: the details dialog, seeing the check-in fail, shows whatever
    // reason is still kept, and the person read the same words twice.
    utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
    return kFalse;
  }
  if (!qzjobs::CheckUploadSize(*this, data)) return kFalse;
  const PMString remarks = utils->GetRemarksXML(validated.GetJobID());
  if (!remarks.IsEmpty()) data.SetRemarksXML(remarks);
  if (jobs[0].GetLocalFile() != data.GetWorkFile()) {
    const UIDRef open = utils->GetDocumentByPath(jobs[0].GetLocalFile());
    InterfacePtr<IQZMLayoutJobProcessor> processor = LayoutProcessor();
    if (IsOpen(open) && processor)
      processor->CloseDocumentCmd(open.GetDataBase(), open.GetUID(), jobs[0].GetLocalFile(), kTrue, kTrue);
  }
  const bool layout = CJobFileManager::IsInDesignFile(data.GetWorkFile()) != kFalse;
  CheckInProcess process(layout ? qzjobs::ProcessKind::kSingleLayoutJobCheckIn : qzjobs::ProcessKind::kSingleJobCheckIn);
  if (!process.IsValid(false)) {
    ReportNotStarted(ClassName(), "CheckIn");
    return kFalse;
  }
  if (layout) {
    ModelLogInfo(ClassName(), "CheckInInDesignJob", "oCheckInJobData");
    InterfacePtr<IQZMLayoutJobProcessor> processor = LayoutProcessor();
    if (processor)
      processor->PreInDesignJobCheckInProcess(data);
    else
      ModelLogError(ClassName(), "CheckInInDesignJob", "No layout job processor: the layout goes in unprepared");
    CQZJobTO job = data.GetJobTOs()[0];
    // The layout goes up from the job's folder under the job's file name. A
    // file given under another name is copied there under its own name and
    // the job takes that name; without that (no processor, or a document
    // that did not open) the upload would send the old working file and the
    // user's file would be lost.
    const PMString given = data.GetWorkFile();
    if (!given.IsEmpty() && CJobFileManager::GetSafeFileName(job.GetTrueFileName()) != IDFile(given).GetFileName()) {
      if (!job.SetWorkFile(given)) {
        ModelLogError(ClassName(), "CheckInInDesignJob", "The given file could not be copied to the job; nothing was sent");
        utils->ShowAlert(kWarningTitle, HostStrings::Translate("0x1a4f00kQZMUploadNotStartedMsgKey"), kMessageDialog);
        return kFalse;
      }
      K2Vector<CQZJobTO> only;
      only.push_back(job);
      data.SetJobTOs(only);
    }
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    const UIDRef document = documents ? documents->GetJobDocRef(job.GetJobID(), kTrue) : UIDRef();
    // The preparation saves the open layout before its file goes up; without
    // it the file on disk would miss what the user sees in the document.
    if (!processor && IsOpen(document) && !CJobFileManager::SaveDocument(document)) {
      ModelLogError(ClassName(), "CheckInInDesignJob", "The open layout could not be saved; nothing was sent");
      utils->ShowAlert(kWarningTitle, HostStrings::Translate("0x1a4f00kQZMUploadNotStartedMsgKey"), kMessageDialog);
      return kFalse;
    }
    if (IsOpen(document) && processor) {
      CQZLinkListTO links;
      links.SetLinkTOs(processor->ProcessLayoutJobItems(document.GetDataBase(), document.GetUID()));
      job.SetLinkListTO(links);
      K2Vector<CQZJobTO> only;
      only.push_back(job);
      data.SetJobTOs(only);
    }
  }
  const int32 own = GetPanelID();
  process.setup->SetJobData(data);
  process.setup->SetPanelID(own == -1 ? data.GetPanelID() : own);
  process.idle->InstallTask(1000);
  utils->IncrementRunningThreadCount();
  if (layout || !data.GetWorkFile().IsEmpty() || data.IsCMDFilePresent())
    utils->SetJobInTransfer(HostStrings::Translate("0x1a4f00kUploadingStringKey"));
  return kTrue;
}
