#include "QZClientPreferences.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWriteRoad.h"

namespace {

using QZServices::Utils;

// The server's address for a request of the workspace's preferences to
// `path`, logged as each such request is; none without a workspace, the
// utilities or the facade, when nothing is sent.
std::optional<PMString> PreferencesBaseURL(const PMString& className, const char* method, const char* path) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!workspace || !utils || !facade) return std::nullopt;
  const PMString baseURL = utils->GetBaseURL();
  ModelLogDebug(className, method, PMString(" - strBaseUrl :") + baseURL);
  ModelLogDebug(className, method, PMString(" - strServletpath :") + PMString(path));
  return baseURL;
}

std::string Call(const PMString& className, const char* method, const char* path, const PMString& query,
                 int32 requestMethod) {
  const std::optional<PMString> baseURL = PreferencesBaseURL(className, method, path);
  if (!baseURL) return std::string();
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  return facade->CallServlet(*baseURL, PMString(path), query, requestMethod);
}

// What the server holds under each preference name, as far as this session
// knows: the encoded document last read there or saved there. Kept for one
// session of one user in one tenant (another login, user or tenant reads
// afresh).
struct HeldDocuments {
  std::string session;
  std::map<std::string, std::string> byName;
};

HeldDocuments& Held() {
  static HeldDocuments held;
  return held;
}

// The map of the session running now, emptied when the session changed.
std::map<std::string, std::string>& HeldNow() {
  HeldDocuments& held = Held();
  InterfacePtr<IQZUtils> utils(Utils());
  std::string session;
  if (utils) {
    for (const PMString& part : {utils->GetBaseURL(), utils->GetUsername(), utils->GetTenantID(),
                                 utils->GetCookieValue("QUZARA_SESSION")})
      session += part.GetUTF8String() + '\n';
  }
  if (session != held.session) {
    held.session = session;
    held.byName.clear();
  }
  return held.byName;
}

// After a read or a save: what the server holds is known when it answered
// with success, and unknown otherwise.
void Learn(const PMString& preferenceName, const std::string& reply, const PMString& encodedDocument) {
  std::map<std::string, std::string>& held = HeldNow();
  if (CQZMXmlUtils::IsSuccess(PMString(reply)))
    held[preferenceName.GetUTF8String()] = encodedDocument.GetUTF8String();
  else
    held.erase(preferenceName.GetUTF8String());
}

}  // namespace

namespace QZClientPreferences {

std::string Save(const PMString& className, const char* method, const PMString& preferenceName,
                 const PMString& encodedDocument) {
  PMString form("preferenceName=");
  form.Append(FileUtils::PMStringToURL(preferenceName));
  form.Append("&preferenceData=");
  form.Append(encodedDocument);
  // A save not told leaves the server's copy unknown.
  HeldNow().erase(preferenceName.GetUTF8String());
  const std::optional<PMString> base = PreferencesBaseURL(className, method, kSavePath);
  if (!base) return std::string();
  const PMString& baseURL = *base;
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  // On the road of the writes: a reply lost after the server saved is read
  // back from the preference as the server holds it.
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kPreferences,
      [&] { return facade->ServletReply(baseURL, PMString(kSavePath), form, IQZServerFacade::kMethodPost); },
      [&] {
        PMString query("preferenceName=");
        query.Append(FileUtils::PMStringToURL(preferenceName));
        try {
          const std::string held = facade->CallServlet(baseURL, PMString(kGetPath), query, IQZServerFacade::kMethodGet);
          if (!CQZMXmlUtils::IsSuccess(PMString(held))) return QZWriteRoad::Found::kCannotTell;
          return FileUtils::PMStringToURL(StoredDocument(held)) == encodedDocument ? QZWriteRoad::Found::kMade
                                                                                   : QZWriteRoad::Found::kNotMade;
        } catch (const std::exception&) {
          return QZWriteRoad::Found::kCannotTell;
        }
      });
  if (outcome.Made() && !outcome.Replied()) {
    const std::string reply("<ServerResponse><success>true</success></ServerResponse>");
    Learn(preferenceName, reply, encodedDocument);
    return reply;
  }
  // A failure reaches the caller thrown, as an exchange's always did, in
  // the road's words.
  if (outcome.reply.thrown) throw QuzaraException(QZWriteRoad::FailureReply(outcome), QZWriteRoad::FailureFacts(outcome));
  Learn(preferenceName, outcome.reply.text, encodedDocument);
  return outcome.reply.text;
}

std::string Get(const PMString& className, const char* method, const PMString& preferenceName) {
  PMString query("preferenceName=");
  query.Append(FileUtils::PMStringToURL(preferenceName));
  HeldNow().erase(preferenceName.GetUTF8String());
  const std::string reply = Call(className, method, kGetPath, query, IQZServerFacade::kMethodGet);
  Learn(preferenceName, reply, FileUtils::PMStringToURL(StoredDocument(reply)));
  return reply;
}

bool SaveUnlessHeld(const PMString& className, const char* method, const PMString& preferenceName,
                    const PMString& encodedDocument) {
  const std::map<std::string, std::string>& held = HeldNow();
  const auto known = held.find(preferenceName.GetUTF8String());
  if (known != held.end() && known->second == encodedDocument.GetUTF8String()) {
    ModelLogDebug(className, method, PMString(" - the server holds this already: ") + preferenceName);
    return false;
  }
  Save(className, method, preferenceName, encodedDocument);
  return true;
}

std::optional<std::string> KnownHeld(const PMString& preferenceName) {
  const std::map<std::string, std::string>& held = HeldNow();
  const auto known = held.find(preferenceName.GetUTF8String());
  if (known == held.end()) return std::nullopt;
  return known->second;
}

PMString StoredDocument(const std::string& reply) {
  if (reply.empty()) return PMString();
  PMString text = CQZMXmlUtils::GetXMLElementContent(PMString(reply), "string");
  text.SetTranslatable(kFalse);
  return text;
}

IIDXMLDOMNode* FirstElementNamed(IIDXMLDOMDocument* document, const PMString& name) {
  IIDXMLDOMNode* root = document ? document->GetDocumentElement() : nullptr;
  if (!root) return nullptr;
  if (root->GetNodeName() == WideString(name)) return root;
  return CQZMXmlUtils::GetNodeByName(name, document);
}

bool16 IsLoggedIn() {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils && utils->IsLoggedIn() ? kTrue : kFalse;
}

}  // namespace QZClientPreferences
