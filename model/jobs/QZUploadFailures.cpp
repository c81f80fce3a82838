#include "QZUploadFailures.h"
#include "QZMessageText.h"

#include "CQZMXmlUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

namespace QZUploadFailures {

namespace {
// The background message dialog of the UI plug-in.
constexpr int32 kBackgroundMessageDialog = kQZUIMessageDialogRsrcID;
// The job whose refused file (5013) was told last and whose upload's empty
// reply has not been looked at since: that empty reply is told already.
// Main thread and idle tasks only, which never run at once.
PMString gRefusalToldFor;
}  // namespace

bool16 HandleFileUploadFailure(const PMString& reply, const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return kFalse;
  utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  if (utils->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA) != kFileRefusedErrorCode) return kFalse;
  PMString message("0x1a4f00kQZMFileUploadFailedMsgKey", PMString::kTranslateDuringCall);
  message = utils->ReplaceFirst(message, "%jobname%", utils->GetJobName(jobID));
  // The server's own reason goes with the job it refused the file of: the
  // person hears both in one message.
  PMString reason = CQZMXmlUtils::GetMessage(reply);
  if (!reason.IsEmpty()) {
    reason.SetTranslatable(kFalse);
    qzmessage::AppendParagraph(message, reason);
    message.SetTranslatable(kFalse);
  }
  utils->ShowBackgroundMessage(message, PMString(), kBackgroundMessageDialog);
  gRefusalToldFor = jobID;
  return kTrue;
}

void ReportUploadWithoutReply(const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const bool told = !gRefusalToldFor.IsEmpty() && gRefusalToldFor == jobID;
  gRefusalToldFor = PMString();
  if (!utils || told) return;
  PMString message("0x1a4f00kQZMFileUploadFailedMsgKey", PMString::kTranslateDuringCall);
  message = utils->ReplaceFirst(message, "%jobname%", utils->GetJobName(jobID));
  utils->ShowBackgroundMessage(message, PMString(), kBackgroundMessageDialog);
}

void ShowZeroFileSizeMessage(const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  PMString message("0x1a4f00kQZMZeroFileSizeMsgKey", PMString::kTranslateDuringCall);
  message = utils->ReplaceFirst(message, "%jobname%", utils->GetJobName(jobID));
  utils->ShowBackgroundMessage(message, PMString(), kBackgroundMessageDialog);
}

PMString BuildCheckinAbortedMessage(int32 failedIndex, const K2Vector<PMString>& jobIDs, const std::exception& error) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return PMString();
  PMString names;
  // The failed job was not checked in either: the list starts with it.
  for (size_t i = failedIndex < 0 ? 0 : static_cast<size_t>(failedIndex); i < jobIDs.size(); ++i) {
    if (!names.IsEmpty()) names.Append(", ");
    names.Append(utils->GetJobName(jobIDs[i]));
  }
  PMString text = CQZMXmlUtils::FailureWords(error);
  if (!names.IsEmpty()) {
    PMString aborted("0x1a4f00kCheckinAbortedMsgKey", PMString::kTranslateDuringCall);
    aborted.Append(" ");
    aborted.Append(names);
    qzmessage::AppendParagraph(text, aborted);
  }
  // The reply escapes the text, so the code and the message survive any
  // characters the server or the job names put into it.
  return utils->GetErrorResponse(text, CQZMXmlUtils::FailureCode(error));
}

}  // namespace QZUploadFailures
