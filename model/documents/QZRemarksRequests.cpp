#include "QZRemarksRequests.h"

#include <exception>
#include <memory>
#include <string>

#include "CQZJobLogTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QuzaraException.h"

namespace QZRemarksRequests {

namespace {

const char kClassName[] = "7QZUtils";
const char kRemarksPath[] = "/home/rest/job/remarks.xml";
const char kJobLogPath[] = "/home/rest/job/log.xml";
// The transport's code for a server that cannot be reached.
constexpr int32 kUnreachableCode = 100;

using QZServices::Utils;

void LogRequest(const char* method, const PMString& base, const char* path, const PMString& params) {
  ModelLogDebug(kClassName, method, PMString(" - strBaseUrl :") + base);
  ModelLogDebug(kClassName, method, PMString(" - strServletpath :") + PMString(path));
  ModelLogDebug(kClassName, method, PMString(" - strParams :") + params);
}

}  // namespace

PMString SaveRemarks(const PMString& jobID, const CQZRemarkListTO& remarks) {
  ModelLogInfo(kClassName, "SaveRemarks", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  const PMString body = remarks.GenerateXML();
  const PMString base = utils->GetBaseURL();
  const PMString query = PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID);
  LogRequest("SaveRemarks", base, kRemarksPath, query);
  try {
    return PMString::Verbatim(facade->CallServletWithRequestBody(base, kRemarksPath, query, body));
  } catch (const std::exception& e) {
    const PMString text(e.what());
    ModelLogError(kClassName, "SaveRemarks", text);
    if (CQZMXmlUtils::GetErrorCode(text) == kUnreachableCode) {
      PMString message("0x1aa100kQZUISaveRemarksFailureKey");
      message.Translate();
      throw QuzaraException(utils->GetErrorResponse(message, kUnreachableCode).GetUTF8String());
    }
    throw QuzaraException(e.what());
  } catch (...) {
    ModelLogError(kClassName, "SaveRemarks", PMString("Exception caught"));
    return PMString();
  }
}

CQZRemarkListTO GetRemarks(const PMString& jobID, const PMString& revisionID) {
  ModelLogInfo(kClassName, "GetRemarks", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return CQZRemarkListTO();
  PMString query = PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID);
  if (!revisionID.IsEmpty()) {
    query.Append("&revisionIdentifier=");
    query.Append(FileUtils::PMStringToURL(revisionID));
  }
  const PMString base = utils->GetBaseURL();
  LogRequest("GetRemarks", base, kRemarksPath, query);
  try {
    const PMString reply = PMString::Verbatim(facade->CallServlet(base, kRemarksPath, query, IQZServerFacade::kMethodGet));
    return CQZMXmlUtils::IsSuccess(reply) ? BuildRemarkList(reply) : CQZRemarkListTO();
  } catch (const std::exception& e) {
    ModelLogError(kClassName, "GetRemarks", PMString(e.what()));
  } catch (...) {
    ModelLogError(kClassName, "GetRemarks", PMString("Exception caught"));
  }
  return CQZRemarkListTO();
}

CQZRemarkListTO BuildRemarkList(const PMString& xml) {
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(xml);
  IIDXMLDOMNode* list = document ? CQZMXmlUtils::GetNodeByName("remarkList", document.get()) : nullptr;
  return list ? CQZRemarkListTO(list) : CQZRemarkListTO();
}

bool16 ProcessJobLog(const PMString& userID, const PMString& jobID, const PMString& action,
                     const K2Vector<PMString>& params) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return kFalse;
  const PMString xml = GenerateJobLogListXML(K2Vector<CQZJobLogTO>{CQZJobLogTO(userID, jobID, action, params)});
  const PMString base = utils->GetBaseURL();
  LogRequest("ProcessJobLog", base, kJobLogPath, PMString("jobLogListTO=") + xml);
  try {
    // A form body: the facade escapes the value, so "&", "+" and "%" in an
    // entry reach the server as they were written.
    const IQZServerFacade::ParameterMap form{{"jobLogListTO", xml.GetUTF8String()}};
    return CQZMXmlUtils::IsSuccess(
        PMString::Verbatim(facade->CallServlet(base, kJobLogPath, form, IQZServerFacade::kMethodPost)));
  } catch (const std::exception& e) {
    ModelLogError(kClassName, "ProcessJobLog", PMString(e.what()));
  } catch (...) {
    ModelLogError(kClassName, "ProcessJobLog", PMString("Exception caught"));
  }
  return kFalse;
}

}  // namespace QZRemarksRequests
