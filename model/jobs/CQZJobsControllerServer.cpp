// The jobs controller's requests, replies and the log.
#include "CQZJobsController.h"

using QZServices::Utils;

PMString CQZJobsController::JoinStrings(const K2Vector<PMString>& list, const PMString& separator) {
  PMString joined;
  joined.SetTranslatable(kFalse);
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined.Append(separator);
    joined.Append(list[i]);
  }
  return joined;
}

PMString CQZJobsController::Stripped(const PMString& text) {
  const std::string utf8 = text.GetUTF8String();
  const char* space = " \t\r\n\f\v";
  const size_t begin = utf8.find_first_not_of(space);
  if (begin == std::string::npos) return PMString();
  return PMString(utf8.substr(begin, utf8.find_last_not_of(space) - begin + 1).c_str());
}

PMString CQZJobsController::UserMessage(const PMString& reply) {
  const PMString message = CQZMXmlUtils::GetMessage(reply);
  if (CQZMXmlUtils::IsSuccess(reply) || message.IsEmpty()) return CQZMXmlUtils::GetWarningMessage(reply);
  return message;
}

CQZJobTO* CQZJobsController::ParseJobFromReply(const PMString& reply) const {
  if (InterfacePtr<IQZJobsModel> model = Model()) {
    const K2Vector<CQZJobTO> jobs = model->BuildJobTOArray(reply);
    if (!jobs.empty()) return new CQZJobTO(jobs[0]);
  }
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
  IIDXMLDOMNode* element = document ? CQZMXmlUtils::GetNodeByName("JobTO", document.get()) : nullptr;
  return element ? new CQZJobTO(element) : nullptr;
}

K2Vector<PMString> CQZJobsController::GetJobIDsFromReply(const PMString& reply) const {
  K2Vector<PMString> ids;
  InterfacePtr<IQZJobsModel> model = Model();
  if (!model) return ids;
  for (const CQZJobTO& job : model->BuildJobTOArray(reply)) ids.push_back(job.GetJobID());
  return ids;
}

PMString CQZJobsController::Post(const char* path, const PMString& body) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  return PMString(facade->CallServlet(utils->GetBaseURL(), path, body, IQZServerFacade::kMethodPost));
}

PMString CQZJobsController::ClassName() const { return PMString(typeid(*this).name()); }

void CQZJobsController::Log(const char* method, const PMString& message) const {
  ModelLogInfo(ClassName(), method, message);
}

void CQZJobsController::LogValue(const char* method, const char* prefix, int32 count) const {
  PMString message(prefix);
  message.AppendNumber(count);
  Log(method, message);
}

InterfacePtr<IQZJobsModel> CQZJobsController::Model() const { return InterfacePtr<IQZJobsModel>(this, IID_IQZJOBSMODEL); }

PMString CQZJobsController::Get(const char* path, const PMString& query) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  return PMString(facade->CallServlet(utils->GetBaseURL(), path, query, IQZServerFacade::kMethodGet));
}
