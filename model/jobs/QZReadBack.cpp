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

// The server's own word on the jobs of a request that failed on the way.
// After a gateway's time-out the server may still be working on the request
// (frozen, queued): a job nobody holds yet is then asked about again, a few
// times over a few seconds, until the server holds it or the bound passes.
// Throws when the server cannot be asked either.
void ReadBackHeldJobs(const K2Vector<PMString>& jobIDs, bool mayStillComeAbout, CheckOutSettlement& result) {
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!controller) return;
  K2Vector<PMString> undecided = jobIDs;
  const auto look = [&] {
    K2Vector<PMString> ids;
    ids.swap(undecided);
    for (const CQZJobTO& job : controller->GetJobDetails(ids)) {
      if (job.IsJobCheckedOutBycurrentUser()) result.held.push_back(job);
      else if (!job.IsJobCheckedOut() && !job.IsJobDeleted()) undecided.push_back(job.GetJobID());
    }
    return true;
  };
  look();
  if (!mayStillComeAbout) return;
  // Cancelled, the jobs read last stay undecided.
  if (!LookAgainUntilSettled([&] { return undecided.empty(); }, look))
    ModelLogInfo(PMString(kClass), "SettleCheckOut", "The user cancelled the wait for the server");
  result.undecided = undecided;
}

// The failure a thrown exchange carried, in the user's words.
PMString FailureWords(const PMString& text) {
  const PMString reason = CQZMXmlUtils::GetMessage(text);
  PMString shown = reason.IsEmpty() ? text : HostStrings::Translate(reason);
  shown.SetTranslatable(kFalse);
  return shown;
}

// Reads the jobs back after a failed or unreadable exchange; the settlement
// is refused for the jobs the server neither holds for the user nor may
// still hand out.
void SettleFromServer(const K2Vector<PMString>& jobIDs, bool mayStillComeAbout, CheckOutSettlement& result) {
  try {
    ReadBackHeldJobs(jobIDs, mayStillComeAbout, result);
  } catch (const std::exception& unreachable) {
    // Nothing could be read back: the exchange's own failure stands, and
    // the caller goes on with whatever else it has to ask.
    ModelLogError(PMString(kClass), "SettleCheckOut", PMString(" - read-back failed : ") + PMString(unreachable.what()));
    result.held.clear();
    result.undecided.clear();
  }
  result.granted = !result.held.empty();
  result.refused = result.held.size() + result.undecided.size() < jobIDs.size();
}

}  // namespace

// The waits and looks of the one road of the writes (QZWriteRoad).
bool WaitTurning(int64 ms) { return QZWriteRoad::WaitTurning(ms); }

bool LookAgainUntilSettled(const std::function<bool()>& settled, const std::function<bool()>& lookAgain) {
  return QZWriteRoad::LookAgainUntilSettled(settled, lookAgain);
}

bool GatewayAnswered(const PMString& failure) {
  const int32 code = CQZMXmlUtils::GetErrorCode(failure);
  return code == 502 || code == 503 || code == 504;
}

const char* CheckOutNotKnownYetKey(bool gatewayAnswered) {
  return gatewayAnswered ? "0x1aad00kQZMCheckOutGatewayNotKnownYetMsgKey" : "0x1a4f00kQZMCheckOutNotKnownYetMsgKey";
}

const char* CheckInNotKnownYetKey(bool gatewayAnswered) {
  return gatewayAnswered ? "0x1aad00kQZMCheckInGatewayNotKnownYetMsgKey" : "0x1a4f00kQZMCheckInNotKnownYetMsgKey";
}

bool MayStillComeAbout(const PMString& failure) {
  if (GatewayAnswered(failure)) return true;
  return CQZMXmlUtils::GetErrorCode(failure) == kQZMTimedOutErrorCode;
}

CheckOutSettlement SettleCheckOut(const K2Vector<PMString>& jobIDs, const std::function<PMString()>& send) {
  CheckOutSettlement result;
  if (jobIDs.empty()) return result;
  PMString reply;
  try {
    reply = send();
  } catch (const QuzaraException& failure) {
    ModelLogError(PMString(kClass), "SettleCheckOut", PMString(failure.what()));
    // The server may have checked the jobs out before the reply was lost.
    const PMString text = PMString::Verbatim(failure.what());
    result.failure = FailureWords(text);
    result.gatewayAnswered = GatewayAnswered(text);
    SettleFromServer(jobIDs, MayStillComeAbout(text), result);
    return result;
  }
  if (!CQZMXmlUtils::IsSuccess(reply) && !IsServerRefusal(reply)) {
    ModelLogError(PMString(kClass), "SettleCheckOut", PMString(" - unreadable reply : ") + reply);
    // The server's own words where the reply carries them (its JSON error
    // envelope); a reply that names no reason is told as unreadable.
    PMString reason = CQZMXmlUtils::GetMessage(reply);
    if (reason.IsEmpty())
      if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) reason = utils->GetErrorMessage(reply);
    if (reason.IsEmpty()) reason = HostStrings::Translate("0x1aad00kQZMCheckOutReplyUnreadableMsgKey");
    reason.SetTranslatable(kFalse);
    result.failure = reason;
    SettleFromServer(jobIDs, false, result);
    return result;
  }
  result.reply = reply;
  if (CQZMXmlUtils::IsSuccess(reply)) {
    result.granted = true;
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) result.held = utils->BuildJobTOArray(reply);
  } else {
    result.refused = true;
  }
  return result;
}

}  // namespace qzjobs
