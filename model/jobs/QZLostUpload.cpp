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
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUploadReply.h"

namespace qzjobs {

namespace {

constexpr const char* kLostUploadClass = "QZLostUpload";

PMString JobLine(const CQZJobTO& job) { return job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName(); }

}  // namespace

void JudgeTakenReply(QZServerReply& reply) {
  if (!reply.Done() || CQZMXmlUtils::IsSuccess(PMString(reply.text))) return;
  const PMString text(reply.text);
  const size_t first = reply.text.find_first_not_of(" \t\r\n");
  PMString words;
  if (first != std::string::npos && reply.text[first] == '{')
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) words = utils->GetErrorMessage(text);
  if (!words.IsEmpty()) {
    // The server said no in its own words.
    reply.outcome = QZServerReply::Outcome::kRefused;
    reply.words = words.GetUTF8String();
    return;
  }
  ModelLogError(kLostUploadClass, "JudgeTakenReply", PMString(" - unreadable reply : ") + text);
  words = CQZMXmlUtils::GetMessage(text);
  if (words.IsEmpty()) words = HostStrings::Translate("0x1aad00kQZMUploadReplyUnreadableMsgKey");
  reply.words = words.GetUTF8String();
  reply.outcome = QZServerReply::Outcome::kNotKnown;
}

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

void TellOnItsOwn(const PMString& words, const PMString& line) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || words.IsEmpty()) return;
  PMString message = words;
  qzmessage::AppendParagraph(message, line);
  message.SetTranslatable(kFalse);
  utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kQZUIMessageDialogRsrcID);
}

QZWriteRoad::Look LookForUpload(const CQZJobTO& sent, const PMString& path, CQZJobTO& now) {
  return [&sent, path, &now] {
    bool read = false;
    {
      // Asked even by a run out of time: what the record and the person
      // are told depends on the answer.
      const bool outOfTime = QZProcessBudget::CurrentSpent();
      std::unique_ptr<QZProcessBudget> ending(outOfTime ? new QZProcessBudget(QZProcessBudget::EndingMs()) : nullptr);
      read = ReadBackJob(sent.GetJobID(), now);
    }
    if (!read) return QZWriteRoad::Found::kCannotTell;
    if (!now.IsJobDeleted() && now.GetRevisionNumber() == sent.GetRevisionNumber()) return QZWriteRoad::Found::kNotMade;
    if (CJobFileManager::IsUploadReadBack(sent, now, path)) return QZWriteRoad::Found::kMade;
    return QZWriteRoad::Found::kCannotTell;
  };
}

namespace {

// UploadRevision as `write`, the upload of `sent`'s file at `path`.
RevisionUpload Upload(QZWrites::Write write, const CQZJobTO& sent, const PMString& path,
                      const std::function<QZServerReply()>& send, bool tellRefusal = true) {
  RevisionUpload upload;
  QZServerReply reply = send();
  CQZJobListReply read;
  if (reply.Done()) {
    read = CQZJobListReader::ReadText(PMString(reply.text));
    if (!(read.parsed && read.IsSuccess())) JudgeTakenReply(reply);
  }
  if (reply.NotSent())
    ModelLogInfo(kLostUploadClass, "UploadRevision", PMString("The upload of ") + sent.GetJobID() + " was not sent");
  CQZJobTO now;
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Tell(write, std::move(reply), LookForUpload(sent, path, now));
  upload.reply = PMString(outcome.reply.text);
  upload.words = outcome.words;
  upload.code = outcome.reply.code;
  if (outcome.Replied()) {
    upload.outcome = RevisionUpload::Outcome::kStored;
    upload.replied = std::move(read.jobs);
  } else if (outcome.Made()) {
    ModelLogInfo(kLostUploadClass, "UploadRevision", PMString("The server holds the upload of ") + sent.GetJobID());
    // Only the job's working copy has a record to follow: a file picked
    // from elsewhere is no copy of any revision.
    if (path == sent.GetLocalFile()) CJobFileManager::RecordUploadReadBack(sent, now, path);
    upload.outcome = RevisionUpload::Outcome::kStoredReadBack;
    upload.job = now;
    upload.reply = PMString();
  } else if (outcome.reply.Refused()) {
    upload.outcome = RevisionUpload::Outcome::kRefused;
    // The server's refusal of the file is told once, by the job's name.
    if (tellRefusal && QZUploadReply::TellFileRefusal(outcome.reply, sent.GetJobID())) upload.reply = PMString();
  } else if (outcome.NotMade()) {
    ModelLogInfo(kLostUploadClass, "UploadRevision", PMString("The server did not take the upload of ") + sent.GetJobID());
    // A run out of time ends its process, which says so once, in plain
    // words: the failure goes on to it as the transport judged it.
    if (QZProcessBudget::CurrentSpent()) QZServerReply(outcome.reply).Answer();
    upload.outcome = RevisionUpload::Outcome::kNotMade;
  } else {
    ModelLogError(kLostUploadClass, "UploadRevision",
                  PMString("Not known whether the server took the upload of ") + sent.GetJobID());
    upload.outcome = RevisionUpload::Outcome::kNotKnown;
    TellOnItsOwn(upload.words, JobLine(sent));
  }
  return upload;
}

}  // namespace

RevisionUpload UploadRevision(const CQZJobTO& sent, const PMString& path, const std::function<QZServerReply()>& send,
                              QZWrites::Write write, bool tellRefusal) {
  return Upload(write, sent, path, send, tellRefusal);
}

void TellNotMade(const CQZJobTO& job, const RevisionUpload& upload) {
  if (upload.Stored() || upload.NotKnown()) return;
  // Refused with no reply: the refusal of the file, told already.
  if (upload.outcome == RevisionUpload::Outcome::kRefused && upload.reply.IsEmpty()) return;
  TellOnItsOwn(upload.words, JobLine(job));
}

CQZJobTO UploadedJob(const CQZJobTO& sent, const RevisionUpload& upload) {
  if (upload.outcome == RevisionUpload::Outcome::kStoredReadBack) return upload.job;
  if (upload.outcome != RevisionUpload::Outcome::kStored) return sent;
  if (!upload.replied.empty()) return upload.replied[0];
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return sent;
  const K2Vector<CQZJobTO> replied = utils->BuildJobTOArray(upload.reply);
  return replied.empty() ? sent : replied[0];
}

RevisionUpload SaveVersion(const CQZJobTO& uploaded, const PMString& path, const std::function<QZServerReply()>& send) {
  // The version is the file the upload left, once more: what the server
  // holds one revision on is judged as that upload would be, told in the
  // version's words.
  return Upload(QZWrites::Write::kSaveVersion, uploaded, path, send);
}

}  // namespace qzjobs
