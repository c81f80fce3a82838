// The do-not-show-again flags on the workspace, the small queries other UI
// code asks before it shows something, and the desktop's openers.
#include <cctype>
#include <cstdio>

#include "CJobFileManager.h"
#include "HostDesktop.h"
#include "IBoolData.h"
#include "IQZServerResponseData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "QZUITextReplace.h"
#include "QZUIUtils.h"

namespace {
InterfacePtr<IWorkspace> QueryWorkspace() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<IWorkspace>(session->QueryWorkspace()) : InterfacePtr<IWorkspace>();
}

bool16 ReadFlag(PMIID iid) {
  InterfacePtr<IWorkspace> workspace = QueryWorkspace();
  if (!workspace) return kFalse;
  InterfacePtr<IBoolData> flag(workspace.get(), iid);
  return flag ? flag->Get() : kFalse;
}

void StoreFlag(PMIID iid, bool16 value) {
  InterfacePtr<IWorkspace> workspace = QueryWorkspace();
  if (!workspace) return;
  InterfacePtr<IBoolData> flag(workspace.get(), iid);
  if (flag) flag->Set(value);
}

// Every byte outside the characters a URL may carry as they are, and "%"
// itself (the text is raw), becomes %XX of its UTF-8 encoding.
std::string PercentEscape(const std::string& utf8) {
  static const std::string kKept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";
  std::string escaped;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // An escape already there (a value its composer encoded) stays one.
    const bool escape = c == '%' && i + 2 < utf8.size() && std::isxdigit(static_cast<unsigned char>(utf8[i + 1])) &&
                        std::isxdigit(static_cast<unsigned char>(utf8[i + 2]));
    if (escape || kKept.find(static_cast<char>(c)) != std::string::npos) {
      escaped += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      escaped += hex;
    }
  }
  return escaped;
}

const char* const kPluginDownloadURL = "https://www.quzara.com/downloads/plugins";
}  // namespace

bool16 QZUIUtils::CanShowLinkWarning() {
  return ReadFlag(IID_IQZUISHOWLINKWARNING) && !IsIncopyApplication();
}

bool16 QZUIUtils::CanShowOutputPlacementWarning() { return ReadFlag(IID_IQZUISHOWOUTPUTPLACEMENTWARNING); }

bool16 QZUIUtils::CanShowOpenReadOnlyPrompt() { return ReadFlag(IID_IQZUISHOWOPENREADONLYPROMPT); }

bool16 QZUIUtils::CanShowOpenReadOnlyPrevVersionPrompt() {
  return ReadFlag(IID_IQZUISHOWOPENREADONLYPREVVERSIONPROMPT);
}

void QZUIUtils::SetLinkWarningFlag(bool16 value) {
  LogInfo("QZUIUtils", "SetLinkWarningFlag", "");
  StoreFlag(IID_IQZUISHOWLINKWARNING, value);
}

void QZUIUtils::SetShowOutputPlacementWarningFlag(bool16 value) {
  StoreFlag(IID_IQZUISHOWOUTPUTPLACEMENTWARNING, value);
}

void QZUIUtils::SetShowOpenReadOnlyPromptFlag(bool16 value) { StoreFlag(IID_IQZUISHOWOPENREADONLYPROMPT, value); }

void QZUIUtils::SetShowOpenReadOnlyPrevVersionPromptFlag(bool16 value) {
  StoreFlag(IID_IQZUISHOWOPENREADONLYPREVVERSIONPROMPT, value);
}

PMString QZUIUtils::GetMessage(int32 iid) {
  InterfacePtr<IWorkspace> workspace = QueryWorkspace();
  if (!workspace) return PMString();
  InterfacePtr<IQZServerResponseData> reply(workspace.get(), PMIID(static_cast<uint32>(iid)));
  PMString message = reply ? reply->GetMessage() : PMString();
  // The server's words: whoever shows them shows them as they are.
  message.SetTranslatable(kFalse);
  return message;
}

PMString QZUIUtils::GetCannotAttachReadOnlyFileMsg(IDFile file) {
  PMString message("0x1aa100kQZUICannotAttachReadOnlyFileMsgKey", PMString::kTranslateDuringCall);
  message = QZUIReplaceEvery(message, "%filename%", file.GetFileName());
  message.SetTranslatable(kFalse);
  return message;
}

bool16 QZUIUtils::IsIncopyApplication() {
  PMString name = CJobFileManager::GetApplicationName();
  name.ToLower();
  return name.Contains("incopy");
}

void QZUIUtils::ShowURL(PMString url) {
  // The address may carry a one-time sign-in value: the log gets it masked,
  // only the browser gets it whole.
  LogInfo("QZUtils", "ShowURL", PMString("StrUrl : ") + RedactURL(url));
  HostDesktop::OpenURL(url);
}

void QZUIUtils::SendMail(PMString mailtoURL) {
  PMString escaped = PMString::Verbatim(PercentEscape(mailtoURL.GetUTF8String()));
  HostDesktop::OpenURL(escaped);
}

void QZUIUtils::OpenPluginDownloadURL() { ShowURL(PMString::Verbatim(kPluginDownloadURL)); }
