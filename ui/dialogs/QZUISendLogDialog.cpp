// The send-log dialog: the user describes a problem, and OK composes a mail
// to support with the description, the environment and the end of the model's
// log, and hands it to the mail program. Nothing is sent from here.
#include <cctype>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "CDialogController.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostUI.h"
#include "IQZUtils.h"
#include "QZUIID.h"
#include "QZUISendLogMail.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace QZUISendLogMail {

const char* const kSupportAddress = "support@quzara.com";

namespace {
InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every byte but RFC 3986's unreserved ones escaped: what a header value of
// a "mailto:" address may hold without ending itself.
std::string EncodeValue(const std::string& utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}
}  // namespace

PMString BuildSubject(const PMString& userName, int64_t nowMs) {
  PMString subject("0x1aa100kQZUILogFileFromKey", PMString::kTranslateDuringCall);
  subject.Append(userName);
  subject.Append(" on ");
  const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
  char when[32] = {};
  if (ctime_r(&seconds, when)) {
    std::string text(when);
    // ctime ends its text with a line feed; a subject is one line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    subject.Append(PMString::Verbatim(text));
  }
  subject.SetTranslatable(kFalse);
  return subject;
}

PMString BuildMailBody(const PMString& userName, const PMString& description) {
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return PMString();
  std::string body;
  body += "Server: " + utils->GetBaseURL().GetUTF8String() + "\n";
  body += "User: " + userName.GetUTF8String() + "\n";
  body += "Tenant: " + utils->GetTenantName().GetUTF8String() + "\n";
  body += "\n";
  body += "OS: " + utils->GetOSVersion().GetUTF8String() + "\n";
  body += std::string(QZUIUtils::IsIncopyApplication() ? "InCopy Version: " : "InDesign Version: ") +
          utils->GetAppVersionString().GetUTF8String() + "\n";
  body += "Plugin Version: 3.5.2\n";
  body += "Server Version: " + utils->GetServerVersion().GetUTF8String() + "\n";
  body += "Problem Description: " + description.GetUTF8String() + "\n";
  body += "\n";
  const std::string tail = utils->GetTailOfFile(utils->GetQuzaraLogFilePath(), kLogTailBytes).GetUTF8String();
  // The reader hands back at most the bound; a tail of the bound's size (or
  // more, once a cut character was decoded) was cut from a longer file.
  body += PrepareLogTail(tail, tail.size() >= static_cast<size_t>(kLogTailBytes));
  return PMString::Verbatim(body);
}

std::string PrepareLogTail(const std::string& tail, bool cut) {
  std::string kept = tail;
  if (cut) {
    // The first line is a piece of one: it starts where the cut fell, maybe
    // inside a character or a secret's value.
    const size_t lineEnd = kept.find('\n');
    kept = lineEnd == std::string::npos ? std::string() : kept.substr(lineEnd + 1);
  }
  return RemoveSecrets(kept);
}

std::string RemoveSecrets(const std::string& text) {
  static const char* const kNames[] = {"password", "passwd", "token", "secret", "session", "shot", "cookie"};
  std::string out;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    const std::string lower = Lower(line);
    // A cookie header's whole value is secret, however many pairs it holds.
    const size_t cookie = lower.find("cookie:");
    if (cookie != std::string::npos) {
      line = line.substr(0, cookie + 7) + " ***";
    } else {
      std::string masked;
      size_t at = 0;
      while (at < line.size()) {
        size_t found = std::string::npos;
        size_t nameLength = 0;
        for (const char* name : kNames) {
          const size_t hit = lower.find(name, at);
          if (hit < found) {
            found = hit;
            nameLength = std::string(name).size();
          }
        }
        if (found == std::string::npos) {
          masked += line.substr(at);
          break;
        }
        // The rest of the name ("j_password", "sessionID"), blanks, then "="
        // or ":" and the value up to the next separator.
        size_t p = found + nameLength;
        while (p < line.size() && (std::isalnum(static_cast<unsigned char>(line[p])) || line[p] == '_')) ++p;
        size_t q = p;
        while (q < line.size() && line[q] == ' ') ++q;
        if (q < line.size() && (line[q] == '=' || line[q] == ':')) {
          ++q;
          while (q < line.size() && line[q] == ' ') ++q;
          size_t valueEnd = q;
          while (valueEnd < line.size() && std::string("&; \t<\",").find(line[valueEnd]) == std::string::npos)
            ++valueEnd;
          masked += line.substr(at, q - at);
          if (valueEnd > q) masked += "***";
          at = valueEnd;
        } else {
          masked += line.substr(at, p - at);
          at = p;
        }
      }
      line = masked;
    }
    out += line;
    if (end < text.size()) out += '\n';
    begin = end + 1;
  }
  return out;
}

std::string ComposeAddress(const std::string& supportAddress, const PMString& subject, const PMString& body) {
  return "mailto:" + supportAddress + "?subject=" + EncodeValue(subject.GetUTF8String()) +
         "&body=" + EncodeValue(body.GetUTF8String());
}

}  // namespace QZUISendLogMail

namespace {
constexpr const char* kQZUISendLogDialogClassName = "QZUISendLogDialogController";

class QZUISendLogDialogController : public CDialogController {
 public:
  explicit QZUISendLogDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kQZUISendLogDialogClassName, "InitializeDialogFields", "");
    SetTextControlData(kQZUIProblemDescriptionWidgetID, PMString());
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo(kQZUISendLogDialogClassName, "ApplyDialogFields", "");
    try {
      InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS);
      const PMString userName = utils ? utils->GetUsername() : PMString();
      // The description as typed, line breaks and all.
      const PMString description = GetTextControlData(kQZUIProblemDescriptionWidgetID);
      const std::string address = QZUISendLogMail::ComposeAddress(
          QZUISendLogMail::kSupportAddress, QZUISendLogMail::BuildSubject(userName, HostClock::NowMs()),
          QZUISendLogMail::BuildMailBody(userName, description));
      QZUIUtils::SendMail(PMString::Verbatim(address));
      // Nothing is sent from here: the person is told where the report
      // went, what is left to do, and where the whole log is.
      PMString told("0x1aa100kQZUISendLogComposedKey", PMString::kTranslateDuringCall);
      told = QZUIUtils::TextReplace(told, PMString::Verbatim("%address%"),
                                    PMString::Verbatim(QZUISendLogMail::kSupportAddress));
      told = QZUIUtils::TextReplace(told, PMString::Verbatim("%logfile%"),
                                    utils ? utils->GetQuzaraLogFilePath() : PMString());
      told.SetTranslatable(kFalse);
      HostUI::ShowStatusMessage(told);
    } catch (const std::exception& failure) {
      QZUIUtils::ShowErrorMessage(failure);
    }
  }
};
}  // namespace

CREATE_PMINTERFACE(QZUISendLogDialogController, kQZUISendLogDialogControllerImpl)
