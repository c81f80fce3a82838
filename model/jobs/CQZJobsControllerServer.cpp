// The jobs controller's requests, replies and the log.
#include "CQZJobsController.h"

using QZServices::Utils;

// Carries the controller's requests to the server, reads jobs and messages out of the replies, and
// writes its log lines. Get and Post query the utility service and the server facade for each
// request and give an empty reply when either is absent, so the reply readers must cope with empty
// text. Jobs in a reply are read through the model on the same boss.
PMString CQZJobsController::JoinStrings(const K2Vector<PMString>& list, const PMString& separator) {
  PMString joined;
  // The joined text is data, so the host must not look it up as a string key.
  joined.SetTranslatable(kFalse);
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined.Append(separator);
    joined.Append(list[i]);
  }
  return joined;
}

// Without the blanks around it (spaces, tabs, line and page breaks), and
// ending before a NUL character, as the text always was once it went
// through the C string of its UTF-8. Copied only when it changes: the text
// may be a note of megabytes.
PMString CQZJobsController::Stripped(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  const std::u16string_view space = u" \t\r\n\f\v";
  const size_t begin = units.find_first_not_of(space.data(), 0, space.size());
  // Text of nothing but blanks becomes an empty string.
  if (begin == std::u16string::npos) return PMString();
  size_t end = units.find_last_not_of(space.data(), std::u16string::npos, space.size()) + 1;
  // With "  ab", a NUL and "c", begin is 2 and end is first 6; the NUL at 4 pulls end back to 4,
  // leaving "ab". Without a NUL, find gives npos and end stays.
  end = std::min(end, units.find(u'\0', begin));
  if (begin == 0 && end == units.size()) return text;
  return PMString(units.substr(begin, end - begin));
}

PMString CQZJobsController::UserMessage(const PMString& reply) {
  const PMString message = CQZMXmlUtils::GetMessage(reply);
  // A failed reply without a message also falls back to the warning text.
  if (CQZMXmlUtils::IsSuccess(reply) || message.IsEmpty()) return CQZMXmlUtils::GetWarningMessage(reply);
  return message;
}

// The caller owns the result. The model's reading comes first; if it finds no job, the first JobTO
// node of the reply is used, and null means there was neither.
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
  // Unlike ParseJobFromReply there is no second reading: without a model the list is empty.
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

// typeid on *this gives the runtime class, so a derived controller logs under its own name.
PMString CQZJobsController::ClassName() const { return PMString(typeid(*this).name()); }

void CQZJobsController::Log(const char* method, const PMString& message) const {
  ModelLogInfo(ClassName(), method, message);
}

void CQZJobsController::LogValue(const char* method, const char* prefix, int32 count) const {
  PMString message(prefix);
  message.AppendNumber(count);
  Log(method, message);
}

// Queried on this boss, so each controller reads the model it sits beside.
InterfacePtr<IQZJobsModel> CQZJobsController::Model() const { return InterfacePtr<IQZJobsModel>(this, IID_IQZJOBSMODEL); }

PMString CQZJobsController::Get(const char* path, const PMString& query) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  return PMString(facade->CallServlet(utils->GetBaseURL(), path, query, IQZServerFacade::kMethodGet));
}
