// How the model tells the user about a failure: the job operations' record of
// the last server error (0x1A4F2B) is read, shown and reset in one call, a
// failed creation or check-in brings its dialog back with the user's entries,
// and everything reaches the screen through scheduled commands or the UI
// plug-in's facade, never from the thread that failed.
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "IQZUIFacade.h"
#include "ModelLog.h"
#include "QZModelCommands.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

// The job-details dialog's modes when it comes back after a refusal.
constexpr int32 kCreateFailedFunction = 2;
constexpr int32 kCreateChildFailedFunction = 5;
constexpr int32 kCheckInFunction = 9;
constexpr int32 kMessageDialogID = kQZUIMessageDialogRsrcID;
// The server's code for a job that was deleted meanwhile.
constexpr int32 kJobDeletedError = CodeOf(QZServerCode::kJobAlreadyDeleted);

PMString Untranslated(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

}  // namespace

PMString QZUtils::GetErrorMessage(int32 errCode) {
  PMString message;
  if (errCode == kJobDeletedError) message = PMString("0x1a4f00kQZMJobDeletedMsgKey");
  ModelLogInfo(ClassName(), "GetErrorMessage", message);
  return message;
}

// A code the server sent without a message still gets a text of its own: the
// UI's string table holds one per code under the undefined-message key.
void QZUtils::ShowServerErrorMessage() {
  const int32 code = GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA);
  PMString text = Untranslated(GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA));
  if (text.IsEmpty()) {
    text = PMString("0x1aa100kUndefinedMessageKey");
    text.AppendNumber(code);
    text.SetTranslatable(kTrue);
  }
  ShowBackgroundMessage(text, PMString(), kMessageDialogID);
  ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
}

void QZUtils::HandleServerError(const PMString& reply) {
  CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  if (GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA) >= 1) ShowServerErrorMessage();
}

// The dialog is queued before the message, so the user reads the server's
// reason over the entries it refers to.
void QZUtils::HandleErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) {
  CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  if (GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA) < 1) return;
  QZModelCommands::ReopenJobDialog(data,
                                   data.GetParentJobID().IsEmpty() ? kCreateFailedFunction : kCreateChildFailedFunction);
  ShowServerErrorMessage();
}

// The check-in tells the refusal itself, by the job's name under its title,
// as it tells its other failures: the server's message alone named no job.
void QZUtils::HandleUploadErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) {
  CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  if (GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA) < 1) return;
  QZModelCommands::ReopenJobDialog(data, kCheckInFunction);
  ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
}

void QZUtils::ShowErrorAlert(const std::string& reply) {
  const PMString message = Untranslated(CQZMXmlUtils::GetMessage(Untranslated(PMString(reply))));
  if (message.IsEmpty()) return;
  ShowBackgroundMessage(message, PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), kMessageDialogID);
}

void QZUtils::ShowErrorMessage(const std::string& text) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (jobsModel && ui) ui->ShowErrorMessage(text);
}

void QZUtils::ShowOutputPlacementWarning(int16 show) {
  if (!show) return;
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (ui) ui->ShowOutputPlacementWarning();
}
