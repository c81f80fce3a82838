#include "QZLostUpload.h"

#include <exception>
#include <memory>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobListReader.h"
#include "CQZMXmlUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMessageText.h"
#include "QZProcessBudget.h"
#include "QZServerReply.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

namespace qzjobs {

namespace {

constexpr const char* kLostUploadClass = "QZLostUpload";
constexpr const char* kUploadOutcomeLostKey = "0x1aad00kQZMUploadOutcomeLostMsgKey";
// A version sends no file: what may be missing is the version, not the
// person's file, and what to do is to save it again.
constexpr const char* kVersionOutcomeLostKey = "0x1aad00kQZMVersionOutcomeLostMsgKey";

}  // namespace

bool IsServerRefusal(const PMString& reply) {
  return CQZMXmlUtils::IsValidXML(reply) && CQZMXmlUtils::GetErrorCode(reply) >= 1;
}

bool ReadBackJob(const PMString& jobID, CQZJobTO& job) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return false;
  try {
    K2Vector<CQZJobTO*> found = utils->GetLatestJobTOFromServer(jobID);
    std::vector<std::unique_ptr<CQZJobTO>> owned;
    for (CQZJobTO* record : found) owned.emplace_back(record);
    if (owned.empty() || !owned[0]) return false;
    job = *owned[0];
    return true;
  } catch (const std::exception& e) {
    ModelLogError(kLostUploadClass, "ReadBackJob", PMString(e.what()));
    return false;
  }
}

void ReportNotKnownYet(const PMString& line, const char* key) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  PMString message = HostStrings::Translate(key);
  qzmessage::AppendParagraph(message, line);
  message.SetTranslatable(kFalse);
  utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kQZUIMessageDialogRsrcID);
}

namespace {

// SettleLostUpload, telling a fate not known in the words of `notKnownKey`.
LostUpload Settle(const CQZJobTO& sent, const PMString& path, const PMString& reason, CQZJobTO* readBack,
                  const char* notKnownKey) {
  CQZJobTO now;
  bool read = false;
  {
    // Asked once even by a run out of time: what the record and the person
    // are told depends on the answer.
    const bool outOfTime = QZProcessBudget::CurrentSpent();
    std::unique_ptr<QZProcessBudget> ending(outOfTime ? new QZProcessBudget(QZProcessBudget::EndingMs()) : nullptr);
    read = ReadBackJob(sent.GetJobID(), now);
  }
  if (read && !now.IsJobDeleted() && now.GetRevisionNumber() == sent.GetRevisionNumber()) {
    ModelLogInfo(kLostUploadClass, "SettleLostUpload", PMString("The server did not take the upload of ") + sent.GetJobID());
    return LostUpload::kNotStored;
  }
  if (read && CJobFileManager::IsUploadReadBack(sent, now, path)) {
    ModelLogInfo(kLostUploadClass, "SettleLostUpload", PMString("The server holds the upload of ") + sent.GetJobID());
    // Only the job's working copy has a record to follow: a file picked
    // from elsewhere is no copy of any revision.
    if (path == sent.GetLocalFile()) CJobFileManager::RecordUploadReadBack(sent, now, path);
    if (readBack) *readBack = now;
    return LostUpload::kStored;
  }
  ModelLogError(kLostUploadClass, "SettleLostUpload", PMString("Not known whether the server took the upload of ") + sent.GetJobID());
  // The job with what cut the exchange off, as a check-in's failure names it.
  PMString line = sent.GetJobName().IsEmpty() ? sent.GetJobID() : sent.GetJobName();
  if (!reason.IsEmpty()) {
    line.Append(": ");
    line.Append(HostStrings::Translate(reason));
  }
  ReportNotKnownYet(line, notKnownKey);
  return LostUpload::kUnknown;
}

// Whether the server's reply says it took the file, read once with the
// records it holds.
void ReadReply(RevisionUpload& upload) {
  CQZJobListReply read = CQZJobListReader::ReadText(upload.reply);
  const bool stored = read.parsed && read.IsSuccess();
  upload.outcome = stored ? RevisionUpload::Outcome::kStored : RevisionUpload::Outcome::kRefused;
  if (stored) upload.replied = std::move(read.jobs);
}

// UploadRevision, a fate not known told in the words of `notKnownKey`.
RevisionUpload Upload(const CQZJobTO& sent, const PMString& path, const std::function<PMString()>& send,
                      const char* notKnownKey) {
  RevisionUpload upload;
  // A run out of time before the request sends none: its failure says so,
  // and there is nothing on the server to read back.
  if (QZProcessBudget::CurrentSpent()) {
    upload.reply = send();
    ReadReply(upload);
    return upload;
  }
  std::exception_ptr failure;
  PMString reason;
  try {
    upload.reply = send();
  } catch (const QZNotSentException& e) {
    // Nothing of the upload reached the server: there is nothing there to
    // read back, and its fate is known. The failure goes on as it came.
    ModelLogInfo(kLostUploadClass, "UploadRevision", PMString("The upload of ") + sent.GetJobID() + " was not sent");
    throw;
  } catch (const std::exception& e) {
    failure = std::current_exception();
    // The transport's failures are error envelopes: their message is the
    // reason; anything else is told as it came.
    reason = CQZMXmlUtils::GetMessage(PMString(e.what()));
    if (reason.IsEmpty()) reason = PMString(e.what());
  }
  if (!failure) {
    ReadReply(upload);
    // The server's word either way, or an empty reply: the transport
    // refused the file before it went, and said so.
    if (upload.Stored() || upload.reply.IsEmpty() || IsServerRefusal(upload.reply)) return upload;
  }
  switch (Settle(sent, path, reason, &upload.job, notKnownKey)) {
    case LostUpload::kStored:
      upload.outcome = RevisionUpload::Outcome::kStoredReadBack;
      break;
    case LostUpload::kUnknown:
      upload.outcome = RevisionUpload::Outcome::kNotKnown;
      break;
    case LostUpload::kNotStored:
      if (failure) std::rethrow_exception(failure);
      break;
  }
  return upload;
}

}  // namespace

LostUpload SettleLostUpload(const CQZJobTO& sent, const PMString& path, const PMString& reason, CQZJobTO* readBack) {
  return Settle(sent, path, reason, readBack, kUploadOutcomeLostKey);
}

RevisionUpload UploadRevision(const CQZJobTO& sent, const PMString& path, const std::function<PMString()>& send) {
  return Upload(sent, path, send, kUploadOutcomeLostKey);
}

CQZJobTO UploadedJob(const CQZJobTO& sent, const RevisionUpload& upload) {
  if (upload.outcome == RevisionUpload::Outcome::kStoredReadBack) return upload.job;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || upload.outcome != RevisionUpload::Outcome::kStored) return sent;
  const K2Vector<CQZJobTO> replied = utils->BuildJobTOArray(upload.reply);
  return replied.empty() ? sent : replied[0];
}

RevisionUpload SaveVersion(const CQZJobTO& uploaded, const PMString& path, const std::function<PMString()>& send) {
  // The version is the file the upload left, once more: what the server
  // holds one revision on is judged as that upload would be. Only a fate
  // not known is told in the version's own words.
  return Upload(uploaded, path, send, kVersionOutcomeLostKey);
}

}  // namespace qzjobs
