#include "QZCheckInOutcome.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLostUpload.h"
#include "QZMessageText.h"
#include "QZOwnJobChanges.h"
#include "QZProcessBudget.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

namespace qzcheckin {

namespace {

constexpr const char* kClass = "QZCheckInOutcome";

// Whether the transport found the server out of reach: the facade's own
// state, set once by whatever request could not connect.
bool ServerOutOfReach() {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  return facade && !facade->IsConnected();
}

// The road's look at a check-in: the job read back, no longer the user's,
// was checked in; still held (or deleted), it was not. A run out of time
// asks once, on time of its own, and looks no more after that.
// `unread` tells whether the last look could not read the job.
QZWriteRoad::Look LookForCheckIn(const PMString& jobID, CQZJobTO& now, bool& unread) {
  auto looks = std::make_shared<int>(0);
  return [jobID, &now, &unread, looks] {
    const bool outOfTime = QZProcessBudget::CurrentSpent();
    if (outOfTime && (*looks)++ > 0) return QZWriteRoad::Found::kCannotTell;
    {
      std::unique_ptr<QZProcessBudget> ending(outOfTime ? new QZProcessBudget(QZProcessBudget::EndingMs()) : nullptr);
      unread = !qzjobs::ReadBackJob(jobID, now);
    }
    if (unread) return QZWriteRoad::Found::kCannotTell;
    return !now.IsJobDeleted() && !now.IsJobCheckedOutBycurrentUser() ? QZWriteRoad::Found::kMade
                                                                       : QZWriteRoad::Found::kNotMade;
  };
}

PMString NameOf(IQZJobsModel* model, const PMString& jobID) {
  if (model) {
    const std::unique_ptr<CQZJobTO> known(IQZJobsModel::Known(model->FindJob(jobID)));
    if (known && !known->GetJobName().IsEmpty()) return known->GetJobName();
  }
  return jobID;
}

// Both check-ins: `sent` is null when no file goes.
Outcome Settle(IQZJobsModel* model, const PMString& jobID, const CQZJobTO* sent, const PMString& file,
               QZWrites::Write write, const std::function<QZServerReply()>& send) {
  Outcome outcome;
  QZServerReply reply = send();
  const bool exchangeFailed = !reply.Done();
  // Taken by the transport, but no success: the server's refusal in JSON,
  // or no answer that says what the server did (the job read back says it).
  qzjobs::JudgeTakenReply(reply);
  if (reply.NotSent()) ModelLogInfo(kClass, "CheckIn", PMString("The check-in of ") + jobID + " was not sent");
  CQZJobTO now;
  bool unread = false;
  outcome.road = QZWriteRoad::Tell(write, std::move(reply), LookForCheckIn(jobID, now, unread));
  const QZWriteRoad::Outcome& road = outcome.road;
  outcome.reply = PMString(road.reply.text);
  if (road.Replied()) {
    outcome.checkedIn = true;
    if (model) outcome.jobs = model->BuildJobTOArray(outcome.reply);
    // The user's own check-in is no new assignment to tell them of.
    QZOwnJobChanges::Record(outcome.jobs);
    return outcome;
  }
  if (road.Made()) {
    ModelLogInfo(kClass, "CheckIn", PMString("The server committed the check-in of ") + jobID);
    // The file went with it: the copy is the revision the server made of it
    // (when the job read back shows that), as a reply that came would have
    // recorded it.
    if (sent && !file.IsEmpty()) CJobFileManager::RecordUploadReadBack(*sent, now, file);
    outcome.checkedIn = true;
    outcome.jobs.push_back(now);
    return outcome;
  }
  outcome.reason = road.words;
  outcome.refused = road.reply.Refused() && !road.reply.answeredInItsPlace;
  // A server gone out of reach ends a list; one that answered the
  // read-back with something unreadable does not.
  outcome.serverGone = ServerOutOfReach();
  if (road.NotSent()) {
    outcome.unreachable = outcome.serverGone;
    return outcome;
  }
  if (road.NotKnown()) {
    // Neither the reply nor the job's state says what the server did: it
    // may have committed the check-in, so "not checked in" would be a
    // guess. The person hears that it is not known, that the edit is kept
    // and what to do, with the job's name.
    ModelLogError(kClass, "CheckIn", PMString("Not known whether the server checked in ") + jobID);
    outcome.unknown = true;
    outcome.unreachable = unread && (exchangeFailed || outcome.serverGone);
    qzjobs::TellOnItsOwn(road.words, NameOf(model, jobID));
  }
  return outcome;
}

}  // namespace

Outcome CheckIn(IQZJobsModel* model, const PMString& jobID, QZWrites::Write write,
                const std::function<QZServerReply()>& send) {
  return Settle(model, jobID, nullptr, PMString(), write, send);
}

Outcome CheckIn(IQZJobsModel* model, const CQZJobTO& sent, const PMString& file, QZWrites::Write write,
                const std::function<QZServerReply()>& send) {
  return Settle(model, sent.GetJobID(), &sent, file, write, send);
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
