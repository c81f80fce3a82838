#include "QZReadBack.h"

#include <algorithm>
#include <exception>

#include "CQZMXmlUtils.h"
#include "HostClock.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "QZWriteRoad.h"
#include "QuzaraException.h"

namespace qzjobs {

namespace {

const char kClass[] = "QZReadBack";

// What the looks at the server found of a check-out's jobs: those it holds
// for the user, those nobody holds yet (the server may still hand them out),
// and whether the server could be asked at all.
struct HeldJobs {
  K2Vector<CQZJobTO> held;
  K2Vector<PMString> undecided;
  bool unreachable = false;
};

// The check-out's look on the one road of the writes: the jobs nobody held
// at the last look are asked about again, each time, until every job is
// either held (by the user or another) or the looks end. Made once every
// job is decided and some are the user's; not made while some are nobody's
// (or none is the user's); cannot tell when the server cannot be asked:
// then nothing read stands.
QZWriteRoad::Look LookForHeldJobs(const K2Vector<PMString>& jobIDs, HeldJobs& found) {
  found.undecided = jobIDs;
  return [&found] {
    InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    if (!controller || found.unreachable) return QZWriteRoad::Found::kCannotTell;
    try {
      K2Vector<PMString> ids;
      ids.swap(found.undecided);
      for (const CQZJobTO& job : controller->GetJobDetails(ids)) {
        if (job.IsJobCheckedOutBycurrentUser()) found.held.push_back(job);
        else if (!job.IsJobCheckedOut() && !job.IsJobDeleted()) found.undecided.push_back(job.GetJobID());
      }
    } catch (const std::exception& unreachable) {
      ModelLogError(PMString(kClass), "SettleCheckOut", PMString(" - read-back failed : ") + PMString(unreachable.what()));
      found.held.clear();
      found.undecided.clear();
      found.unreachable = true;
      return QZWriteRoad::Found::kCannotTell;
    }
    return found.undecided.empty() && !found.held.empty() ? QZWriteRoad::Found::kMade : QZWriteRoad::Found::kNotMade;
  };
}

// The words of a reply the server gave that is no readable answer (cut
// short and passed on as whole, a page of someone else's): its own where
// it carries them (a JSON error envelope), else that it could not be read.
std::string UnreadableWords(const PMString& reply) {
  PMString reason = CQZMXmlUtils::GetMessage(reply);
  if (reason.IsEmpty())
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) reason = utils->GetErrorMessage(reply);
  if (reason.IsEmpty()) reason = HostStrings::Translate("0x1aad00kQZMCheckOutReplyUnreadableMsgKey");
  return reason.GetUTF8String();
}

}  // namespace

// The waits and looks of the one road of the writes (QZWriteRoad).
bool WaitTurning(int64 ms) { return QZWriteRoad::WaitTurning(ms); }

bool LookAgainUntilSettled(const std::function<bool()>& settled, const std::function<bool()>& lookAgain) {
  return QZWriteRoad::LookAgainUntilSettled(settled, lookAgain);
}

const char* CheckOutNotKnownYetKey(bool gatewayAnswered) {
  return gatewayAnswered ? "0x1aad00kQZMCheckOutGatewayNotKnownYetMsgKey" : "0x1a4f00kQZMCheckOutNotKnownYetMsgKey";
}

CheckOutSettlement SettleCheckOut(const K2Vector<PMString>& jobIDs, QZWrites::Write write,
                                  const std::function<QZServerReply()>& send) {
  CheckOutSettlement result;
  if (jobIDs.empty()) return result;
  QZServerReply reply = send();
  if (reply.Done() && !CQZMXmlUtils::IsSuccess(PMString(reply.text)) && !IsServerRefusal(PMString(reply.text))) {
    // Taken by the transport, but no answer the client can read: what the
    // server did is not known, and its jobs say it.
    ModelLogError(PMString(kClass), "SettleCheckOut", PMString(" - unreadable reply : ") + PMString(reply.text));
    reply.words = UnreadableWords(PMString(reply.text));
    reply.outcome = QZServerReply::Outcome::kNotKnown;
  } else if (!reply.Done() && !reply.Refused()) {
    ModelLogError(PMString(kClass), "SettleCheckOut", PMString(reply.text));
  }
  HeldJobs found;
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Tell(write, reply, LookForHeldJobs(jobIDs, found));
  result.outcome = outcome;
  if (outcome.Replied() || outcome.reply.Refused()) {
    // The server's own answer: its records, or its refusal in its words.
    result.reply = PMString(outcome.reply.text);
    if (outcome.Replied()) {
      result.granted = true;
      if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) result.held = utils->BuildJobTOArray(result.reply);
    } else {
      result.refused = true;
    }
    return result;
  }
  // Nothing sent, or the reply was lost and the jobs were read back: the
  // jobs the server holds for the user are checked out; those nobody holds
  // yet stay open only while the server may still hand them out.
  result.gatewayAnswered = outcome.reply.GatewayAnswered();
  if (!found.unreachable && !outcome.NotSent()) {
    result.held = found.held;
    if (outcome.reply.MayStillComeAbout()) result.undecided = found.undecided;
  }
  result.granted = !result.held.empty();
  result.refused = result.held.size() + result.undecided.size() < jobIDs.size();
  // Every job decided, none of them the user's: the check-out was not made,
  // in the table's words, however long the server was waited for.
  const QZWriteRoad::Told told = outcome.readBack && !result.granted && result.undecided.empty()
                                     ? QZWriteRoad::Told::kNotMade
                                     : outcome.told;
  PMString words = QZWriteRoad::Words(QZWrites::Spec(write), told, outcome.reply, outcome.readBack);
  words.SetTranslatable(kFalse);
  result.failure = words;
  return result;
}

}  // namespace qzjobs
