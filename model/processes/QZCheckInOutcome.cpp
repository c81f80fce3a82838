#include "QZServices.h"
#include "QZCheckInOutcome.h"
#include "QZMessageText.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZOwnJobChanges.h"
#include "QZProcessBudget.h"
#include "QZLostUpload.h"
#include "QZReadBack.h"
#include "QZServerReply.h"
#include "QZUIDialogRsrcIDs.h"
#include "QuzaraException.h"

namespace qzcheckin {

namespace {

constexpr const char* kClass = "QZCheckInOutcome";
constexpr const char* kOutcomeLostKey = "0x1aad00kQZMCheckInOutcomeLostMsgKey";
// The read-back found the server out of reach: the person is logged out, so
// what to do is to look once the server is back, not to refresh now.
constexpr const char* kOutcomeUnreachableKey = "0x1aad00kQZMCheckInOutcomeUnreachableMsgKey";

// Whether the transport found the server out of reach: the facade's own
// state, set once by whatever request could not connect, not a code read
// back out of an error's text.
bool ServerOutOfReach() {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  return facade && !facade->IsConnected();
}

}  // namespace

PMString ReasonOf(const PMString& reply) {
  // The transport's failures are envelopes without an XML declaration, so
  // the message is read whenever the text parses as a reply.
  if (reply.IsEmpty()) return PMString();
  // The server refuses some requests in JSON: its words are the person's
  // only clue to why, and would be lost by reading the reply as XML.
  if (reply.IndexOfString("{") == 0) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    return utils ? utils->GetErrorMessage(reply) : PMString();
  }
  return CQZMXmlUtils::GetMessage(reply);
}

PMString RefusalReason(const PMString& reply) {
  PMString reason = ReasonOf(reply);
  if (!reason.IsEmpty() || !CQZMXmlUtils::IsValidXML(reply)) return reason;
  // A code without a message still has a text of its own in the UI's table.
  reason = PMString("0x1aa100kUndefinedMessageKey");
  reason.AppendNumber(CQZMXmlUtils::GetErrorCode(reply));
  return reason;
}

namespace {

// Both check-ins: `sent` is null when no file goes.
Outcome Settle(IQZJobsModel* model, const PMString& jobID, const CQZJobTO* sent, const PMString& file,
               const std::function<PMString()>& send) {
  Outcome outcome;
  bool exchangeFailed = false;
  PMString failure;
  // The server's words as the failure carries them (CQZMXmlUtils::
  // FailureWords); a failure that carries none has them read from its text.
  const auto reasonOf = [](const std::exception& e) {
    const auto* judged = dynamic_cast<const QuzaraException*>(&e);
    if (judged && judged->ServerRefused() && !judged->Words().empty()) return CQZMXmlUtils::FailureWords(e);
    const PMString serverReason = ReasonOf(PMString(e.what()));
    return serverReason.IsEmpty() ? PMString(e.what()) : serverReason;
  };
  try {
    outcome.reply = send();
  } catch (const QZNotSentException& e) {
    // Nothing of the request reached the server: the job is as it was,
    // still the user's, and there is nothing there to read back. The
    // failure is told with its cause, as a refusal is; a server that could
    // not be reached is out of reach for the rest of a list too.
    ModelLogInfo(kClass, "CheckIn", PMString("The check-in of ") + jobID + " was not sent");
    outcome.reason = reasonOf(e);
    outcome.unreachable = outcome.serverGone = ServerOutOfReach();
    return outcome;
  } catch (const std::exception& e) {
    exchangeFailed = true;
    failure = PMString::Verbatim(e.what());
    outcome.reason = reasonOf(e);
  }
  if (!exchangeFailed && CQZMXmlUtils::IsSuccess(outcome.reply)) {
    outcome.checkedIn = true;
    if (model) outcome.jobs = model->BuildJobTOArray(outcome.reply);
    // The user's own check-in is no new assignment to tell them of.
    QZOwnJobChanges::Record(outcome.jobs);
    return outcome;
  }
  // The server said no in its own words: nothing was committed.
  if (!exchangeFailed && CQZMXmlUtils::IsValidXML(outcome.reply) && CQZMXmlUtils::GetErrorCode(outcome.reply) >= 1) {
    outcome.reason = ReasonOf(outcome.reply);
    return outcome;
  }
  CQZJobTO now;
  // A run out of time still asks once whether the job went in, on time of
  // its own: what the user is told depends on the answer.
  const bool outOfTime = QZProcessBudget::CurrentSpent();
  bool read = false;
  {
    std::unique_ptr<QZProcessBudget> ending(outOfTime ? new QZProcessBudget(QZProcessBudget::EndingMs()) : nullptr);
    read = qzjobs::ReadBackJob(jobID, now);
  }
  if (!read) {
    // Neither the reply nor the job's state says what the server did: it may
    // have committed the check-in, so "not checked in" would be a guess.
    ModelLogError(kClass, "CheckIn", PMString("Not known whether the server checked in ") + jobID);
    // A server gone out of reach ends a list; one that answered the
    // read-back with something unreadable does not.
    const bool outOfReach = ServerOutOfReach();
    const char* key = outOfReach ? kOutcomeUnreachableKey : kOutcomeLostKey;
    outcome.unreachable = exchangeFailed || outOfReach;
    outcome.serverGone = outOfReach;
    outcome.unknown = true;
    if (outcome.reason.IsEmpty()) outcome.reason = PMString(key);
    PMString name = jobID;
    if (model) {
      const std::unique_ptr<CQZJobTO> known(IQZJobsModel::Known(model->FindJob(jobID)));
      if (known && !known->GetJobName().IsEmpty()) name = known->GetJobName();
    }
    // The job with what cut the exchange off, when it was the transport.
    if (exchangeFailed && outcome.reason != PMString(key)) {
      name.Append(": ");
      name.Append(HostStrings::Translate(outcome.reason));
    }
    qzjobs::ReportNotKnownYet(name, key);
    return outcome;
  }
  // After a time-out the server may still apply the check-in: a job still
  // held is asked about again for a few seconds before anything is said
  // (not by a run out of time, which ends here).
  if (exchangeFailed && !outOfTime && qzjobs::MayStillComeAbout(failure)) {
    // The waits between the looks are the process's time as much as the looks.
    QZProcessBudget::Work waiting;
    // The window keeps turning meanwhile; a cancel ends the looks.
    qzjobs::LookAgainUntilSettled(
        [&] { return now.IsJobDeleted() || !now.IsJobCheckedOutBycurrentUser() || QZProcessBudget::CurrentSpent(); },
        [&] { return qzjobs::ReadBackJob(jobID, now); });
    if (!now.IsJobDeleted() && now.IsJobCheckedOutBycurrentUser()) {
      // Neither done nor refused yet: "not checked in" would be a guess. The
      // user hears whether a gateway answered or nothing came in time.
      ModelLogError(kClass, "CheckIn", PMString("Not known yet whether the server checks in ") + jobID);
      const char* key = qzjobs::CheckInNotKnownYetKey(qzjobs::GatewayAnswered(failure));
      outcome.unknown = true;
      outcome.reason = PMString(key);
      qzjobs::ReportNotKnownYet(now.GetJobName().IsEmpty() ? jobID : now.GetJobName(), key);
      return outcome;
    }
  }
  // Still the user's: a reply that was the server's refusal in JSON says why.
  if (outcome.reason.IsEmpty()) outcome.reason = ReasonOf(outcome.reply);
  if (!now.IsJobDeleted() && !now.IsJobCheckedOutBycurrentUser()) {
    ModelLogInfo(kClass, "CheckIn", PMString("The server committed the check-in of ") + jobID);
    // The file went with it: the copy is the revision the server made of it
    // (when the job read back shows that), as a reply that came would have
    // recorded it.
    if (sent && !file.IsEmpty()) CJobFileManager::RecordUploadReadBack(*sent, now, file);
    outcome.checkedIn = true;
    outcome.reason = PMString();
    outcome.jobs.push_back(now);
  }
  return outcome;
}

}  // namespace

Outcome CheckIn(IQZJobsModel* model, const PMString& jobID, const std::function<PMString()>& send) {
  return Settle(model, jobID, nullptr, PMString(), send);
}

Outcome CheckIn(IQZJobsModel* model, const CQZJobTO& sent, const PMString& file,
                const std::function<PMString()>& send) {
  return Settle(model, sent.GetJobID(), &sent, file, send);
}

}  // namespace qzcheckin

namespace qzcheckin {

PMString FailureLine(const CQZJobTO& job, const PMString& reason) {
  PMString line = job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName();
  if (!reason.IsEmpty()) {
    line.Append(": ");
    // The transport's reasons are string keys; the server's are its words.
    line.Append(HostStrings::Translate(reason));
  }
  return line;
}

PMString FailureSummary(const K2Vector<PMString>& lines) {
  PMString message = HostStrings::Translate("0x1a4f00kQZMCheckInFailedJobsMsgKey");
  PMString jobs;
  for (const PMString& line : lines) {
    qzmessage::AppendLine(jobs, line);
  }
  qzmessage::AppendParagraph(message, jobs);
  message.SetTranslatable(kFalse);
  return message;
}

void ReportFailures(const K2Vector<PMString>& lines) {
  if (lines.empty()) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  const PMString message = FailureSummary(lines);
  ModelLogError(kClass, "ReportFailures", message);
  utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kQZUIMessageDialogRsrcID);
}

}  // namespace qzcheckin
