#include "QZClientPreferences.h"

#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"

namespace {

using QZServices::Utils;

std::string Call(const PMString& className, const char* method, const char* path, const PMString& query,
                 int32 requestMethod) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!workspace || !utils || !facade) return std::string();
  const PMString baseURL = utils->GetBaseURL();
  ModelLogDebug(className, method, PMString(" - strBaseUrl :") + baseURL);
  ModelLogDebug(className, method, PMString(" - strServletpath :") + PMString(path));
  return facade->CallServlet(baseURL, PMString(path), query, requestMethod);
}

}  // namespace

namespace QZClientPreferences {

std::string Save(const PMString& className, const char* method, const PMString& preferenceName,
                 const PMString& encodedDocument) {
  PMString form("preferenceName=");
  form.Append(FileUtils::PMStringToURL(preferenceName));
  form.Append("&preferenceData=");
  form.Append(encodedDocument);
  return Call(className, method, kSavePath, form, IQZServerFacade::kMethodPost);
}

std::string Get(const PMString& className, const char* method, const PMString& preferenceName) {
  PMString query("preferenceName=");
  query.Append(FileUtils::PMStringToURL(preferenceName));
  return Call(className, method, kGetPath, query, IQZServerFacade::kMethodGet);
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
