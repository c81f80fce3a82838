#include "QZServices.h"
#include "CQZMMultiJobCheckInProcess.h"
#include "QZMessageText.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMProcessIDs.h"
#include "QZProcessBudget.h"
#include "QZServerCodes.h"
#include "QuzaraException.h"
#include "UtilsBoss.h"

namespace {

using QZServices::Utils;

}  // namespace

void CQZMMultiJobCheckInProcess::SetJobs(const K2Vector<CQZJobTO>& jobs) {
  if (&jobs != &fJobs) fJobs = jobs;
}

void CQZMMultiJobCheckInProcess::SetCheckInText(const PMString& text) {
  if (&text != &fCheckInText) fCheckInText = text;
}

void CQZMMultiJobCheckInProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  ProcessJobs();
}

K2Vector<CQZJobTO> CQZMMultiJobCheckInProcess::SelectJobsForCheckIn() {
  K2Vector<CQZJobTO> selected;
  for (const CQZJobTO& job : fJobs)
    if (HoldCheckInJob(job.GetJobID())) selected.push_back(job);
  return selected;
}

void CQZMMultiJobCheckInProcess::RemoveJobsFromCheckinProcess(const K2Vector<PMString>& jobIDs) {
  for (const PMString& id : jobIDs) ReleaseCheckInJob(id);
}

void CQZMMultiJobCheckInProcess::ProcessJobs() {
  ModelLogInfo(ClassName(), "ProcessJobs", "ENTER");
  const K2Vector<CQZJobTO> jobs = SelectJobsForCheckIn();
  K2Vector<PMString> jobIDs;
  for (const CQZJobTO& job : jobs) jobIDs.push_back(job.GetJobID());
  SetupMultiJobTransferData(jobIDs);
  K2Vector<CQZJobTO> checkedIn;
  fFailureLines.clear();
  fFailedOutcomeUnknown = false;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  // What every job that went in gets, whether the list ran to its end or
  // stopped part way: its placed items show and link the server's new state,
  // and no job of the list stays held or shown as uploading by this run.
  const auto finish = [&] {
    utils->UpdateAdornments(utils->GetJobVersionKeys(checkedIn));
    utils->Broadcast(kQZMJobsCheckedInMsg, checkedIn);
    RemoveJobsFromCheckinProcess(jobIDs);
    utils->RelinkLinkCommand(checkedIn, kTrue);
    RemoveTransferData(jobIDs);
  };
  const auto articles = [&] {
    if (fCheckInText.IsEmpty()) QueueArticlesAndPendingCheckIns(jobIDs, checkedIn);
  };
  // How far the end of the list got, so that a failure there runs neither
  // step twice.
  enum class Ended { kNot, kFinished, kArticles };
  Ended ended = Ended::kNot;
  bool reported = false;
  int32 index = 0;
  try {
    ModelLogInfo(ClassName(), "ProcessJobs", PMString("arrJobIDs.size() : ") + utils->GetAsString(int32(jobIDs.size())));
    for (index = 0; index < static_cast<int32>(jobs.size()); ++index) {
      const PMString id = jobs[index].GetJobID();
      if (!utils->CanContinueCheckIn(id)) {
        // Aborted by the user: out of the list already, and no longer ours.
        ForgetCheckInJob(id);
        continue;
      }
      // Out of time between two jobs: the list ends here, as when the
      // server goes, and the message names this job and the rest as not
      // checked in; their files and check-outs stay as they are.
      if (QZProcessBudget::CurrentSpent())
        throw QuzaraException(
            utils->GetErrorResponse(qzcheckin::FailureLine(jobs[index], "0x1aad00kQZMProcessTookTooLongErrorKey"), -1)
                .GetUTF8String());
      DoProcess(jobs[index], checkedIn);
    }
    ended = Ended::kFinished;
    finish();
    qzcheckin::ReportFailures(fFailureLines);
    reported = true;
    ended = Ended::kArticles;
    articles();
  } catch (const std::exception& e) {
    PMString message = utils->BuildCheckinAbortedMessage(fFailedOutcomeUnknown ? index + 1 : index, jobIDs, e);
    if (!reported && !fFailureLines.empty()) {
      // The jobs the server refused before the list stopped were not
      // checked in either: the one message names them too, in the words of
      // the report a list that ran through gives.
      PMString text = CQZMXmlUtils::GetMessage(message);
      qzmessage::AppendParagraph(text, qzcheckin::FailureSummary(fFailureLines));
      message = utils->GetErrorResponse(text, CQZMXmlUtils::GetErrorCode(message));
    }
    // The jobs that went in before the list stopped end as on a list that
    // ran through; the list's own failure is what the user must read.
    const auto after = [&](Ended step, const std::function<void()>& run) {
      if (ended >= step) return;
      ended = step;
      try {
        run();
      } catch (const std::exception& late) {
        ModelLogError(ClassName(), "ProcessJobs", PMString::Verbatim(late.what()));
      }
    };
    after(Ended::kFinished, finish);
    after(Ended::kArticles, articles);
    throw QuzaraException(message.GetUTF8String());
  }
  ModelLogInfo(ClassName(), "ProcessJobs", "EXIT");
}

void CQZMMultiJobCheckInProcess::QueueArticlesAndPendingCheckIns(const K2Vector<PMString>& jobIDs,
                                                                 const K2Vector<CQZJobTO>& checkedIn) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  for (const CQZJobTO& job : checkedIn) utils->AddToArticleCheckInData(job.GetJobID());
  // A job of this list still queued was handed over from the queue and has
  // had its turn here: handed over again from its own check-in's end, a
  // check-in that fails would run again and again. One that went in leaves
  // the queue; one that did not waits for the next chance.
  K2Vector<PMString> now, ran;
  for (const PMString& id : utils->GetArticleCheckInQueue())
    (std::find(jobIDs.begin(), jobIDs.end(), id) != jobIDs.end() ? ran : now).push_back(id);
  if (!ran.empty()) {
    utils->ClearArticleCheckInQueue();
    for (const PMString& id : now) utils->AddArticleJobToCheckIn(id);
  }
  utils->ProcessPendingCheckIns();
  for (const PMString& id : ran) {
    const bool wentIn = std::any_of(checkedIn.begin(), checkedIn.end(),
                                    [&](const CQZJobTO& job) { return job.GetJobID() == id; });
    if (!wentIn) utils->AddArticleJobToCheckIn(id);
  }
}

void CQZMMultiJobCheckInProcess::SetupMultiJobTransferData(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "SetupMultiJobTransferData", PMString());
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  if (!model) return;
  for (const PMString& id : jobIDs) {
    const std::unique_ptr<CQZJobTO> found(IQZJobsModel::Known(model->FindJob(id)));
    if (!found) continue;
    // The check-in closes the job's document itself (a layout it opened, or
    // the one it checked in): the user is not asked about that close.
    model->SetCanConfirmForCloseOnWorkSpace(*found, kFalse);
    AddUploadTransferData(CQZJobTO(*found));
  }
}

void CQZMMultiJobCheckInProcess::Failed(const CQZJobTO& job, const char* method, const qzcheckin::Outcome& outcome) {
  ModelLogError(ClassName(), method, PMString(" - strResponse : ") + outcome.reply);
  // Not known yet whether it went in: the user was told so already.
  if (outcome.unknown && !outcome.unreachable) return;
  // The server is out of reach, or the run is out of time: the list ends
  // here. The message gives this job's name with the reason, then the
  // aborted message names the jobs from this one on as not checked in (from
  // the next one when this one's outcome is not known).
  if (outcome.unreachable || QZProcessBudget::CurrentSpent()) {
    fFailedOutcomeUnknown = outcome.unknown;
    InterfacePtr<IQZUtils> utils(Utils());
    if (outcome.unknown && outcome.serverGone) {
      // This job's fate was told as not known already: the list ends with
      // the server out of reach, naming only the jobs never sent, and the
      // job is not named again as one that failed.
      const PMString gone("0x1a4f00kCouldNotConnectToServerErrorKey", PMString::kTranslateDuringCall);
      throw QuzaraException(
          (utils ? utils->GetErrorResponse(gone, CodeOf(QZServerCode::kUnreachable)) : gone).GetUTF8String());
    }
    const PMString line = qzcheckin::FailureLine(job, HostStrings::Translate(outcome.reason));
    throw QuzaraException((utils ? utils->GetErrorResponse(line, -1) : line).GetUTF8String());
  }
  fFailureLines.push_back(qzcheckin::FailureLine(job, outcome.reason));
}

void CQZMMultiJobCheckInProcess::DoProcess(CQZJobTO job, K2Vector<CQZJobTO>& checkedIn) {
  ModelLogInfo(ClassName(), "DoProcess", PMString());
  if (CJobFileManager::IsInDesignFile(job.GetWorkFile())) {
    HandleInDesignJob(job, checkedIn);
    return;
  }
  InterfacePtr<IQZUtils> utils(Utils());
  // The host's side of a story's check-in runs here once; the check-in
  // request below does not run it again.
  if (job.HandleInCopyCheckIn(kTrue) < 0) {
    ModelLogInfo(ClassName(), "DoProcess", PMString("Not Checked in JobName : ") + job.GetJobName());
    fFailureLines.push_back(qzcheckin::FailureLine(job, PMString()));
    return;
  }
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  const CQZJobTO sent(job);
  const qzcheckin::Outcome outcome =
      qzcheckin::CheckIn(model.get(), sent, sent.GetLocalFile(), QZWrites::Write::kUnifiedCheckIn,
                         [&] { return job.UnifiedCheckinReply(PMString(), kFalse, PMString(), -1, kTrue); });
  if (outcome.checkedIn) {
    if (utils) utils->AddJobs(checkedIn, outcome.jobs);
    ModelLogInfo(ClassName(), "DoProcess", PMString("Checked in JobName : ") + job.GetJobName());
    return;
  }
  ModelLogInfo(ClassName(), "DoProcess", PMString("Not Checked in JobName : ") + job.GetJobName());
  Failed(job, "DoProcess", outcome);
}

void CQZMMultiJobCheckInProcess::HandleInDesignJob(CQZJobTO job, K2Vector<CQZJobTO>& checkedIn) {
  ModelLogInfo(ClassName(), "HandleInDesignJob", PMString());
  K2Vector<CQZJobTO> icmlJobs;
  ProcessInDesignDocument(job, icmlJobs);
  const qzcheckin::Outcome outcome = CheckInIDJob(job);
  if (outcome.checkedIn) {
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->AddJobs(checkedIn, outcome.jobs);
  } else {
    Failed(job, "HandleInDesignJob", outcome);
  }
  try {
    CheckInICMLJobs(icmlJobs, checkedIn);
  } catch (...) {
    // A story that could not go in stays checked out; the layout's own
    // check-in stands.
  }
}

void CQZMMultiJobCheckInProcess::ProcessInDesignDocument(CQZJobTO& job, K2Vector<CQZJobTO>& icmlJobs) {
  ModelLogInfo(ClassName(), "ProcessInDesignDocument", PMString());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return;
  UIDRef document = documents->GetJobDocRef(job.GetJobID(), kTrue);
  const bool wasOpen = document.GetDataBase() != nullptr;
  const PMString local = job.GetLocalFile();
  if (!wasOpen && (job.Open(document, local, kFalse, K2::kSuppressUI) != 0 || !document.GetDataBase())) return;
  InterfacePtr<IQZMLayoutJobProcessor> processor(UtilsBoss::Query<IQZMLayoutJobProcessor>());
  if (!processor) {
    // Without the layout's preparation no story is collected; the layout
    // itself still goes in with its file.
    ModelLogError(ClassName(), "ProcessInDesignDocument", "No layout job processor: the layout goes in unprepared");
  } else {
    processor->CheckInNormal(job, document.GetDataBase(), document.GetUID(), icmlJobs);
  }
  if (wasOpen) return;
  if (processor) {
    processor->CloseDocumentCmd(document.GetDataBase(), document.GetUID(), local, kTrue, kFalse);
  } else if (!CJobFileManager::CloseDocument(document, kTrue, K2::kSuppressUI)) {
    // Nobody would close the document this step opened: it closes here, as
    // the command would have closed it, before its file goes up.
    ModelLogError(ClassName(), "ProcessInDesignDocument", "The layout opened for the check-in did not close");
  }
}

qzcheckin::Outcome CQZMMultiJobCheckInProcess::CheckInIDJob(CQZJobTO job) {
  ModelLogInfo(ClassName(), "CheckInIDJob", PMString());
  YieldToEventLoop(100);
  job.SetPreviewTransferData();
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  const CQZJobTO sent(job);
  const qzcheckin::Outcome outcome =
      qzcheckin::CheckIn(model.get(), sent, sent.GetLocalFile(), QZWrites::Write::kUnifiedCheckIn,
                         [&] { return job.UnifiedCheckinReply(PMString(), kFalse, PMString(), GetPanelID(), kTrue); });
  if (outcome.checkedIn) job.UploadPreviews();
  YieldToEventLoop(100);
  return outcome;
}

CREATE_PMINTERFACE(CQZMMultiJobCheckInProcess, kQZMMultiJobCheckInProcessImpl)
