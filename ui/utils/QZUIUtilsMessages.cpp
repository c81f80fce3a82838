// Every message the UI shows: a modal dialog of the plug-in made by resource
// ID, its message stored in the dialog's data before it opens and its answer
// read from that data after it has closed.
#include <exception>

#include "CJobsUIUtils.h"
#include "CQZMXmlUtils.h"
#include "IBoolData.h"
#include "IHostApplication.h"
#include "IQZMIntData.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "QZUIID.h"
#include "QZUITextReplace.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
// The translation rule: a translatable message is a string key and is
// stored as its text; either way the dialog shows what is stored verbatim.
PMString ForDialog(PMString message) {
  message.Translate();
  message.SetTranslatable(kFalse);
  return message;
}

RsrcSpec ResourceOf(int32 rsrcID) {
  RsrcSpec spec;
  spec.plugInID = kQZUIPluginID;
  spec.rsrcID = rsrcID;
  return spec;
}

// A dialog straight from the application's dialog manager.
InterfacePtr<IDialog> CreateDialog(int32 rsrcID) {
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  if (!dialogs) return InterfacePtr<IDialog>();
  return InterfacePtr<IDialog>(dialogs->CreateNewDialog(ResourceOf(rsrcID), IDialog::kMovableModal));
}

bool16 StoreText(IControlView* panel, PMIID iid, const PMString& text) {
  InterfacePtr<IStringData> data(panel, iid);
  if (!data) return kFalse;
  data->Set(text);
  return kTrue;
}

bool16 ReadFlag(IControlView* panel, PMIID iid) {
  InterfacePtr<IBoolData> data(panel, iid);
  return data ? data->Get() : kFalse;
}

// The read-only prompts differ only in their keys and their flag.
void ShowReadOnlyPrompt(const char* titleKey, const char* messageKey, const PMString& jobName,
                        void (*storeFlag)(bool16)) {
  PMString title(titleKey, PMString::kTranslateDuringCall);
  title = QZUIReplaceEvery(title, "%jobname%", jobName);
  // The job's name is the server's: the title is shown as it stands.
  title.SetTranslatable(kFalse);
  const bool16 ticked = QZUIUtils::ShowAlertWithDoNotShowAgainOption(title, PMString(messageKey),
                                                                     kQZUIAlertWithDoNotShowAgainDialogRsrcID);
  storeFlag(ticked ? kFalse : kTrue);
}
}  // namespace

namespace {
// A message dialog's run: its title and text shown, opened modally, and the
// flag the user's answer left in the panel read back.
bool16 RunMessageDialog(IDialog* dialog, const PMString& title, const PMString& message, PMIID answerIID) {
  if (!dialog) return kFalse;
  QZUIUtils::SetDialogTitle(dialog, title);
  IControlView* panel = dialog->GetDialogPanel();
  if (!panel) return kFalse;
  StoreText(panel, IID_IQZUIMESSAGETEXT, ForDialog(message));
  dialog->Open(nullptr, kTrue);
  return ReadFlag(panel, answerIID);
}
}  // namespace

bool16 QZUIUtils::ShowMessageDialog(PMString title, PMString message, int32 dialogRsrcID) {
  InterfacePtr<IDialog> dialog = CreateDialog(dialogRsrcID);
  return RunMessageDialog(dialog.get(), title, message, IID_IQZUIDIALOGRESULT);
}

int32 QZUIUtils::ShowCustomMessageDialog(int32 dialogRsrcID, PMString title, PMString message) {
  InterfacePtr<IDialog> dialog(CJobsUIUtils::CreateNewDialog(dialogRsrcID, 0));
  if (!dialog) return 0;
  SetDialogTitle(dialog.get(), title);
  IControlView* panel = dialog->GetDialogPanel();
  if (!panel || !StoreText(panel, IID_IQZUICUSTOMMESSAGETEXT, ForDialog(message))) return 0;
  dialog->Open(nullptr, kTrue);
  InterfacePtr<IQZMIntData> pressed(panel, IID_IQZUICUSTOMDIALOGRESULT);
  return pressed ? pressed->Get() : 0;
}

bool16 QZUIUtils::ShowAlertWithDoNotShowAgainOption(PMString title, PMString message, int32 dialogRsrcID) {
  InterfacePtr<IDialog> dialog(CJobsUIUtils::CreateNewDialog(dialogRsrcID, 0));
  return RunMessageDialog(dialog.get(), title, message, IID_IQZUIDONOTSHOWAGAIN);
}

bool16 QZUIUtils::ShowUpgradePluginMsgDialog(int32 dialogRsrcID, PMString pluginVersion, PMString requiredVersion) {
  InterfacePtr<IDialog> dialog(CJobsUIUtils::CreateNewDialog(dialogRsrcID, 0));
  if (!dialog) return kFalse;
  IControlView* panel = dialog->GetDialogPanel();
  if (!panel) return kFalse;
  pluginVersion.SetTranslatable(kFalse);
  requiredVersion.SetTranslatable(kFalse);
  StoreText(panel, IID_IQZUIPLUGINVERSIONTEXT, pluginVersion);
  StoreText(panel, IID_IQZUIREQUIREDVERSIONTEXT, requiredVersion);
  dialog->Open(nullptr, kTrue);
  return ReadFlag(panel, IID_IQZUIDIALOGRESULT);
}

bool16 QZUIUtils::ShowDialog(int32 dialogRsrcID) {
  LogInfo("QZUIUtils", "ShowDialog", "");
  try {
    InterfacePtr<IDialog> dialog = CreateDialog(dialogRsrcID);
    IControlView* panel = dialog ? dialog->GetDialogPanel() : nullptr;
    if (!panel) return kFalse;
    dialog->Open(nullptr, kTrue);
    return ReadFlag(panel, IID_IQZUIDIALOGRESULT);
  } catch (const std::exception& failure) {
    LogError("QZUIUtils", "ShowDialog", PMString::Verbatim(failure.what()));
    return kFalse;
  }
}

void QZUIUtils::ShowErrorMessage(const std::exception& failure) {
  PMString message = CQZMXmlUtils::FailureWords(failure);
  // The server's words are shown as they are, never looked up as a key.
  message.SetTranslatable(kFalse);
  if (message.IsEmpty()) return;
  ShowMessageDialog(PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey", PMString::kTranslateDuringCall), message,
                    kQZUIMessageDialogRsrcID);
}

void QZUIUtils::ShowErrorMessage(const std::string& failureText) {
  PMString message = CQZMXmlUtils::GetMessage(PMString::Verbatim(failureText));
  // The server's words are shown as they are, never looked up as a key.
  message.SetTranslatable(kFalse);
  if (message.IsEmpty()) return;
  ShowMessageDialog(PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey", PMString::kTranslateDuringCall), message,
                    kQZUIMessageDialogRsrcID);
}

int16 QZUIUtils::ValidateJobName(PMString jobName) {
  jobName.SetTranslatable(kFalse);
  if (!jobName.Contains("/")) return kFalse;
  ShowMessageDialog("0x1aa100kQZUIValidationErrorTitleKey", "0x1aa100kQZUIJobNameValidationErrorMsg",
                    kQZUIMessageDialogRsrcID);
  return kTrue;
}

void QZUIUtils::ShowSystemMessages() {
  LogInfo("QZUIUtils", "ShowSystemMessages", "");
  InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS);
  if (!utils || !utils->IsLoggedIn()) return;
  PMString messages = utils->GetSystemMessages();
  // The server's text, shown as it came.
  messages.SetTranslatable(kFalse);
  if (messages.IsEmpty()) return;
  ShowMessageDialog("0x1aa100kQuzaraSystemMessageTitle", messages, kQZUISystemMessagesDialogRsrcID);
}

void QZUIUtils::ShowOutputPlacementWarning() {
  if (!CanShowOutputPlacementWarning()) return;
  InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS);
  if (utils) utils->ShowBackgroundMessage(PMString(), PMString(), kQZUIOutputPlacementWarningDialogRsrcID);
}

void QZUIUtils::ShowOpenReadOnlyPrompt(PMString jobName) {
  if (!CanShowOpenReadOnlyPrompt()) return;
  ShowReadOnlyPrompt("0x1aa100kQZUIOpenReadOnlyAlertTitleKey", "0x1aa100kQZUIOpenReadOnlyAlertMsgKey", jobName,
                     &SetShowOpenReadOnlyPromptFlag);
}

void QZUIUtils::ShowOpenReadOnlyPrevVersionPrompt(PMString jobName) {
  if (!CanShowOpenReadOnlyPrevVersionPrompt()) return;
  ShowReadOnlyPrompt("0x1aa100kQZUIOpenReadOnlyVersionAlertTitleKey",
                     "0x1a4f00kQZUIOpenReadOnlyPrevVersionAlertMsgKey", jobName,
                     &SetShowOpenReadOnlyPrevVersionPromptFlag);
}
