#include "QZServerFacade.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <typeinfo>
#include <utility>

#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IQZCookieListData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "ModelLog.h"
#include "MultiPartServlet.h"
#include "QZCurlHandles.h"
#include "QZMID.h"
#include "QZLogRedaction.h"
#include "QZProcessBudget.h"
#include "QZReplyBuffer.h"
#include "QZServerCodes.h"
#include "QZShareHandle.h"
#include "QZTransportSettings.h"
#include "QZWrites.h"
#include "QZUploadReply.h"
#include "QZDownloadTemporaries.h"
#include "QZJson.h"
#include "QZServices.h"
#include "QZVerboseSwitch.h"
#include "QuzaraException.h"
#include "TransferInfo.h"
#include "TransferThread.h"

namespace {


using QZServices::Utils;

PMString Key(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

PMString NumberText(int64 value) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) return utils->ConvertInt64ToString(value);
  return PMString(std::to_string(value));
}

// An error reply in the server's envelope (empty without a workspace).
std::string ErrorReply(const PMString& message, int32 code) {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils ? utils->GetErrorResponse(message, code).GetUTF8String() : std::string();
}

// The server's own reply: its JSON, or XML that is no HTML page.
bool IsServerReplyBody(const std::string& body) {
  const size_t first = body.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  if (body[first] == '{') return first == 0;
  if (body[first] != '<') return false;
  std::string head = body.substr(first, 512);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head.find("<html") != std::string::npos || head.compare(0, 9, "<!doctype") == 0) return false;
  return CQZMXmlUtils::IsValidXML(PMString::Verbatim(body)) != kFalse;
}

// The error code of the server's own envelope, XML or JSON; -1 for any
// other reply, or one that names none.
// The error code a JSON envelope names; -1 for none.
int32 JsonEnvelopeCode(const rapidjson::Value* envelope) {
  const std::string code = envelope ? qzjson::MemberCodeText(*envelope, "errCode") : std::string();
  return code.empty() ? -1 : PMString::Verbatim(code).GetAsNumber();
}

int32 EnvelopeErrorCode(const std::string& reply) {
  if (!IsServerReplyBody(reply)) return -1;
  if (reply[0] != '{') return CQZMXmlUtils::GetErrorCode(PMString::Verbatim(reply));
  rapidjson::Document document;
  return qzjson::Parse(document, reply) ? JsonEnvelopeCode(qzjson::Envelope(document)) : -1;
}

// An XML reply that answers success false: the server's refusal in its own
// words. Parsed only where it holds a success field, and only as far as
// that field: a long reply is neither parsed whole nor twice.
bool IsRefusalEnvelope(const std::string& reply) {
  const size_t first = reply.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || reply[first] != '<') return false;
  return reply.find("<success>", first) != std::string::npos && CQZMXmlUtils::IsRefusalAsFarAsItsField(reply);
}

}  // namespace

QZServerFacade::QZServerFacade(IPMUnknown* boss) : CPMUnknown<IQZServerFacade>(boss) {
  fTransferThread = std::make_unique<TransferThread>(&fQueue, std::string());
  fShareHandle = fTransferThread->GetShareHandle();
  fConnected = kTrue;
}

QZServerFacade::~QZServerFacade() {
  SetNextDownload(PMString(), PMString());
  fQueue.push(std::make_shared<PoisonPill>());
  fTransferThread->requestStop();
  fTransferThread->join();
  fTransferThread.reset();
  fShareHandle.reset();
}

PMString QZServerFacade::ClassName() const { return PMString(typeid(*this).name()); }

// --- request operations ---
//
// Each operation that answers reply text is its typed operation's reply
// read by QZServerReply::Answer: the same reply returned, or the same error
// reply thrown, as the one judge (Judge) made of the exchange.

std::string QZServerFacade::CallServlet(PMString server, PMString servletPath, PMString query, int32 method) {
  return ServletReply(std::move(server), std::move(servletPath), std::move(query), method).Answer();
}

std::string QZServerFacade::CallServlet(PMString server, PMString servletPath, ParameterMap parameters,
                                        int32 method) {
  return ServletReply(std::move(server), std::move(servletPath), std::move(parameters), method).Answer();
}

std::string QZServerFacade::CallPostServlet(PMString server, PMString servletPath, PMString body) {
  return PostServletReply(std::move(server), std::move(servletPath), std::move(body)).Answer();
}

std::string QZServerFacade::PostFormBody(PMString server, PMString servletPath, std::string body) {
  return PostFormReply(std::move(server), std::move(servletPath), std::move(body)).Answer();
}

std::string QZServerFacade::CallServletWithRequestBody(PMString server, PMString servletPath, PMString body) {
  return BodyReply(std::move(server), std::move(servletPath), std::move(body)).Answer();
}

std::string QZServerFacade::CallServletWithRequestBody(PMString server, PMString servletPath, PMString query,
                                                       PMString body) {
  return BodyReply(std::move(server), std::move(servletPath), std::move(query), std::move(body)).Answer();
}

std::string QZServerFacade::CallMultipartServlet(PMString server, PMString servletPath, PMString fields,
                                                 K2Vector<PMString> files, const CQZJobTO* job, int32) {
  return MultipartReply(std::move(server), std::move(servletPath), std::move(fields), std::move(files), job).Answer();
}

std::string QZServerFacade::CallMultipartServlet(PMString server, PMString servletPath, ParameterMap fields,
                                                 K2Vector<PMString> files, const CQZJobTO* job) {
  return MultipartReply(std::move(server), std::move(servletPath), std::move(fields), std::move(files), job).Answer();
}

// While not connected nothing is sent, and the reply-text form answers an
// empty reply, as its callers have always read it.
QZServerReply QZServerFacade::NotConnected() { return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false); }

QZServerReply QZServerFacade::ServletReply(PMString server, PMString servletPath, PMString query, int32 method) {
  const bool check = IsReplyCheckRequired(servletPath);
  ModelLogInfo(ClassName(), "CallServlet",
               PMString("strServletPath = ") + servletPath + " " + GetJobIdentifierText(query));
  AppendCorrelationId(query);
  if (!fConnected) return NotConnected();
  if (method == kMethodPost) return PostServletReply(server, servletPath, query);
  const std::string url = (server + servletPath + "?" + query).GetPlatformString();
  JudgeRules rules;
  rules.checkForm = check;
  const bool read = QZWrites::IsRead(servletPath.GetUTF8String(), method != kMethodDelete);
  return Conclude(Exchange(url, method == kMethodDelete ? "DELETE" : "GET", nullptr, false, read), rules);
}

QZServerReply QZServerFacade::ServletReply(PMString server, PMString servletPath, ParameterMap parameters,
                                           int32 method) {
  ModelLogInfo(ClassName(), "CallServlet",
               PMString("strServletPath = ") + servletPath + " " + GetJobIdentifierText(parameters));
  if (!fConnected) return NotConnected();
  return ServletReply(server, servletPath, JoinQuery(parameters), method);
}

PMString QZServerFacade::JoinQuery(const ParameterMap& parameters) {
  K2Vector<PMString> items;
  for (const auto& parameter : parameters) {
    items.push_back(PMString::Verbatim(EscapeURLComponent(parameter.first) + "=" + EscapeURLComponent(parameter.second)));
  }
  if (InterfacePtr<IQZUtils> utils = Utils()) return utils->BuildStringFromList(items, "&");
  PMString query;
  for (size_t i = 0; i < items.size(); ++i) query.Append(i ? "&" : "").Append(items[i]);
  return query;
}

QZServerReply QZServerFacade::PostServletReply(PMString server, PMString servletPath, PMString body) {
  ModelLogInfo(ClassName(), "CallPostServlet",
               PMString("strServletPath = ") + servletPath + " " + GetJobIdentifierText(body));
  if (!fConnected) return NotConnected();
  const std::string bytes = body.GetUTF8String();
  JudgeRules rules;
  rules.log = ReplyLog::kWhole;
  const bool read = QZWrites::IsRead(servletPath.GetUTF8String(), false);
  if (QZWrites::IsSignIn(servletPath.GetUTF8String())) {
    std::string movedTo;
    CurlOutcome outcome = SignInExchange((server + servletPath).GetPlatformString(), bytes, movedTo);
    QZServerReply judged = Conclude(std::move(outcome), rules);
    // The address the server moved to, for the session to take and tell:
    // the place the form went to, less the servlet path.
    const std::string path = servletPath.GetUTF8String();
    if (!movedTo.empty() && movedTo.size() > path.size() &&
        movedTo.compare(movedTo.size() - path.size(), path.size(), path) == 0)
      judged.movedTo = movedTo.substr(0, movedTo.size() - path.size());
    return judged;
  }
  return Conclude(Exchange((server + servletPath).GetPlatformString(), "POST", &bytes, false, read), rules);
}

namespace {

// The scheme, host (lower case) and path of an http(s) URL; false for any other.
bool SplitURL(const std::string& url, std::string& scheme, std::string& host, std::string& rest) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  const size_t start = colon + 3;
  const size_t slash = url.find('/', start);
  std::string authority = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
  if (authority.find('@') != std::string::npos) return false;
  // The host without its port: a move from http to https changes the port.
  const size_t port = authority.rfind(':');
  const size_t bracket = authority.find(']');
  host = port == std::string::npos || (bracket != std::string::npos && bracket > port) ? authority
                                                                                      : authority.substr(0, port);
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  rest = slash == std::string::npos ? "/" : url.substr(slash);
  return true;
}

}  // namespace

QZServerFacade::CurlOutcome QZServerFacade::SignInExchange(std::string url, const std::string& body,
                                                           std::string& movedTo) {
  std::string fromScheme, fromHost, fromRest;
  SplitURL(url, fromScheme, fromHost, fromRest);
  CurlOutcome outcome = Exchange(url, "POST", &body, false, false);
  for (long hop = 0; hop < QZCurl::kMaxRedirects; ++hop) {
    const long status = outcome.facts.status;
    if (outcome.facts.code != CURLE_OK || status < 300 || status > 399 || outcome.location.empty()) break;
    std::string scheme, host, rest;
    // Only the same host, and never from https down to http.
    if (!SplitURL(outcome.location, scheme, host, rest) || host != fromHost ||
        (fromScheme == "https" && scheme == "http")) {
      ModelLogError(ClassName(), "SignIn", PMString("Not following the sign-in to another host: ") +
                                               PMString::Verbatim(outcome.location));
      break;
    }
    ModelLogInfo(ClassName(), "SignIn", PMString("The sign-in moved to ") + PMString::Verbatim(outcome.location));
    url = outcome.location;
    fromScheme = scheme;
    movedTo = url;
    outcome = Exchange(url, "POST", &body, false, false);
  }
  return outcome;
}

QZServerReply QZServerFacade::PostFormReply(PMString server, PMString servletPath, std::string body) {
  // The log lines of CallServlet's POST; the job's ID is read from the head
  // of the body, where callers put it.
  const size_t at = body.find("jobIdentifier");
  const size_t end = at == std::string::npos ? at : body.find('&', at + 13);
  const PMString jobText = at == std::string::npos ? PMString() : PMString::Verbatim(body.substr(at, end - at));
  ModelLogInfo(ClassName(), "CallServlet", PMString("strServletPath = ") + servletPath + " " + jobText);
  ModelLogInfo(ClassName(), "CallPostServlet", PMString("strServletPath = ") + servletPath + " " + jobText);
  body += body.empty() ? "correlationId=" : "&correlationId=";
  if (InterfacePtr<IQZUtils> utils = Utils()) body += utils->GetUniqueStamp().GetUTF8String();
  if (!fConnected) return NotConnected();
  CurlOutcome outcome = Exchange((server + servletPath).GetPlatformString(), "POST", &body, false,
                                 QZWrites::IsRead(servletPath.GetUTF8String(), false));
  // Gone before the reply is read: a body of megabytes is not kept beside it.
  std::string().swap(body);
  JudgeRules rules;
  rules.log = ReplyLog::kSuccessField;
  return Conclude(std::move(outcome), rules);
}

// IQZUtils::LogServerResponse's line, read from the reply's bytes as far as
// its "success" field: a reply that carries megabytes (a job's long note)
// is neither copied into a text nor parsed whole for one line.
void QZServerFacade::LogReplySuccess(const std::string& reply) {
  const size_t first = reply.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || reply[first] == '{') return;
  ModelLogInfo(ClassName(), "LogServerResponse",
               CQZMXmlUtils::IsSuccessAsFarAsItsField(reply) ? "Server response True" : "Server response False");
}

QZServerReply QZServerFacade::BodyReply(PMString server, PMString servletPath, PMString body) {
  ModelLogInfo(ClassName(), "CallServletWithRequestBody", PMString("strServletPath = ") + servletPath);
  if (!fConnected) return NotConnected();
  InterfacePtr<IQZUtils> utils(Utils());
  const PMString stamp = utils ? utils->GetUniqueStamp() : PMString();
  utils.reset();
  const bool read = QZWrites::IsRead(servletPath.GetUTF8String(), false);
  servletPath.Append(servletPath.IndexOfString("?") > 0 ? "&correlationId=" : "?correlationId=");
  servletPath.Append(stamp);
  const std::string bytes = body.GetUTF8String();
  return Conclude(Exchange((server + servletPath).GetPlatformString(), "POST", &bytes, true, read), JudgeRules());
}

QZServerReply QZServerFacade::BodyReply(PMString server, PMString servletPath, PMString query, PMString body) {
  ModelLogInfo(ClassName(), "CallServletWithRequestBody",
               PMString("strServletPath = ") + servletPath + " " + GetJobIdentifierText(query));
  if (!fConnected) return NotConnected();
  AppendCorrelationId(query);
  const std::string bytes = body.GetUTF8String();
  return Conclude(Exchange((server + servletPath + "?" + query).GetPlatformString(), "POST", &bytes, true,
                        QZWrites::IsRead(servletPath.GetUTF8String(), false)),
               JudgeRules());
}

QZServerFacade::CurlOutcome QZServerFacade::Exchange(const std::string& url, const char* method,
                                                     const std::string* body, bool xmlBody, bool read) {
  CurlOutcome outcome;
  try {
    QZCurl::EasyHandle request = NewRequestHandle();
    QZCurl::HeaderList headers;
    headers.Append("Accept: application/xml");
    headers.Append("Accept-Charset: UTF-8");
    if (xmlBody) headers.Append("Content-Type: text/xml");
    QZCurl::SetOption(request.get(), CURLOPT_HTTPHEADER, headers.get());
    QZCurl::SetOption(request.get(), CURLOPT_URL, url.c_str());
    // Only a read follows where a redirect points: a write followed there
    // would go again to another place (a 307 or 308) or turn into a GET of
    // it (a 301, 302 or 303) after the server may have acted on it already.
    // A write's redirect is judged (JudgeExchange). A read is asked again
    // after any transient failure; a write only when nothing of it left.
    const RetryPolicy policy = read ? RetryPolicy::kResend : RetryPolicy::kOnlyUnsent;
    if (read) QZCurl::SetOption(request.get(), CURLOPT_FOLLOWLOCATION, 1L);
    if (body) {
      QZCurl::SetOption(request.get(), CURLOPT_POST, 1L);
      // The body's bytes with their length: a zero byte or a character
      // outside ASCII must not cut the body short. Sent from where the
      // caller holds it, which outlives the handle: a copy of a form of
      // megabytes (a long note) would be held beside it and the reply.
      QZCurl::SetOption(request.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
      QZCurl::SetOption(request.get(), CURLOPT_POSTFIELDS, body->data());
    } else if (std::strcmp(method, "DELETE") == 0) {
      QZCurl::SetOption(request.get(), CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
      QZCurl::SetOption(request.get(), CURLOPT_HTTPGET, 1L);
    }
    outcome = ExecuteCurl(request.get(), policy);
  } catch (const QZCurl::OptionError& e) {
    outcome = RefusedOutcome(e);
  }
  return outcome;
}

// A sign-in on a handle of its own: no cookie of the session goes with it
// and none it sets is kept; the session it opens is ended on the same
// handle at once. A sign-in changes nothing the user holds, so it may be
// asked again; it follows no redirect (the password goes nowhere else).
QZServerReply QZServerFacade::CheckSignIn(PMString server, PMString userName, PMString password) {
  ModelLogInfo(ClassName(), "CheckSignIn", PMString());
  CurlOutcome outcome;
  QZCurl::EasyHandle request;
  std::string body = "j_username=" + EscapeURLComponent(userName.GetUTF8String()) +
                     "&j_password=" + EscapeURLComponent(password.GetUTF8String()) + "&clientType=ROLE_INDESIGN_PI_USER";
  try {
    QZCurl::EasyOptions options;
    options.verbose = IsVerboseCurlWanted();
    request = QZCurl::CreateEasyHandle(options);
    QZCurl::HeaderList headers;
    headers.Append("Accept: application/xml");
    QZCurl::SetOption(request.get(), CURLOPT_HTTPHEADER, headers.get());
    const std::string url = (server + "/home/signIn").GetPlatformString();
    QZCurl::SetOption(request.get(), CURLOPT_URL, url.c_str());
    QZCurl::SetOption(request.get(), CURLOPT_POST, 1L);
    QZCurl::SetOption(request.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    QZCurl::SetOption(request.get(), CURLOPT_POSTFIELDS, body.data());
    outcome = ExecuteCurl(request.get(), RetryPolicy::kResend, false);
    QZServerReply judged = Described(JudgeForm(JudgeExchange(outcome.facts, std::move(outcome.reply)), true));
    if (judged.Done()) {
      const std::string logout = (server + "/home/logout").GetPlatformString();
      QZCurl::SetOption(request.get(), CURLOPT_URL, logout.c_str());
      QZCurl::SetOption(request.get(), CURLOPT_HTTPGET, 1L);
      ExecuteCurl(request.get(), RetryPolicy::kOnlyUnsent, false);
    }
    return judged;
  } catch (const QZCurl::OptionError& e) {
    return Described(JudgeExchange(RefusedOutcome(e).facts, std::string()));
  }
}

QZServerFacade::CurlOutcome QZServerFacade::RefusedOutcome(const QZCurl::OptionError& error) {
  ModelLogError(ClassName(), "CreateEasyHandle", PMString::Verbatim(error.what()));
  CurlOutcome outcome;
  outcome.facts = QZTransferFacts::NeverSent(static_cast<CURLcode>(error.code()));
  return outcome;
}

QZServerReply QZServerFacade::MultipartReply(PMString server, PMString servletPath, PMString fields,
                                             K2Vector<PMString> files, const CQZJobTO* job) {
  ModelLogInfo(ClassName(), "CallMultipartServlet",
               PMString("strServletPath = ") + servletPath + " " + GetJobIdentifierText(fields));
  MultiPartServlet servlet(fShareHandle ? fShareHandle->Get() : nullptr, server, servletPath, fields, files);
  return RunUpload(servlet, job);
}

QZServerReply QZServerFacade::MultipartReply(PMString server, PMString servletPath, ParameterMap fields,
                                             K2Vector<PMString> files, const CQZJobTO* job) {
  MultiPartServlet servlet(fShareHandle ? fShareHandle->Get() : nullptr, server, servletPath, std::move(fields), files);
  return RunUpload(servlet, job);
}

QZServerReply QZServerFacade::RunUpload(MultiPartServlet& servlet, const CQZJobTO* job) {
  // A file of the form that cannot be read sends nothing at all; its cause
  // goes as data, as every judged failure's does.
  std::string refusal = servlet.RefusalOfForm();
  if (!refusal.empty())
    return Described(QZServerReply::Make(QZServerReply::Outcome::kNotSent, std::move(refusal), true));
  servlet.Perform();
  CurlOutcome outcome;
  outcome.facts = servlet.Facts();
  outcome.reply = servlet.GetReplyText();
  JudgeRules rules;
  rules.upload = true;
  rules.job = job;
  return Conclude(std::move(outcome), rules);
}

// --- judging what came back ---

QZServerReply QZServerFacade::Judge(CurlOutcome outcome, const JudgeRules& rules) {
  if (rules.upload) {
    if (std::optional<QZServerReply> refusal = JudgeUploadFirst(outcome, rules.job)) return std::move(*refusal);
  }
  QZServerReply judged = JudgeExchange(outcome.facts, std::move(outcome.reply));
  if (judged.thrown) return judged;
  if (rules.log == ReplyLog::kWhole) {
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->LogServerResponse(PMString(judged.text));
  } else if (rules.log == ReplyLog::kSuccessField) {
    LogReplySuccess(judged.text);
  }
  return Described(JudgeForm(std::move(judged), rules.checkForm));
}

// An upload's reply is read before the rest: the session's record of the
// last error reply is filled from what the server said, whatever the status,
// as the readers of that record expect; and the server's refusal of a file
// it cannot take (code 5013, whatever the status) goes to the caller in its
// own words, told to nobody: the caller tells the person (QZUploadReply.h).
std::optional<QZServerReply> QZServerFacade::JudgeUploadFirst(const CurlOutcome& outcome, const CQZJobTO* job) {
  if (outcome.facts.code != CURLE_OK) {
    LogCurlError(outcome.facts.code, "CallMultipartServlet", nullptr);
    return std::nullopt;
  }
  if (InterfacePtr<IQZUtils> utils = Utils())
    utils->CreateServerResponseData(PMString(outcome.reply), IID_IQZSERVERERRORRESPONSEDATA);
  if (!QZUploadReply::IsFileRefusal(outcome.reply)) return std::nullopt;
  const PMString jobID = job ? job->GetJobID() : PMString();
  ModelLogError(ClassName(), "CallMultipartServlet", PMString("File upload refused, jobIdentifier=") + jobID);
  return Described(QZServerReply::Make(QZServerReply::Outcome::kRefused, outcome.reply, false));
}

// A reply the server's API gives is XML or JSON: any other (an HTML page, a
// line of text) becomes the uniform error reply, and what the server did is
// not known. An XML reply that answers success false is the server's
// refusal in its own words.
QZServerReply QZServerFacade::JudgeForm(QZServerReply judged, bool checkForm) {
  if (InterfacePtr<IQZUtils> utils = Utils()) {
    try {
      judged.text = utils->ProcessServerResponse(std::move(judged.text), checkForm ? kTrue : kFalse);
    } catch (const QuzaraException& e) {
      judged.outcome = QZServerReply::Outcome::kNotKnown;
      judged.text = e.what();
      judged.thrown = true;
      judged.answeredInItsPlace = true;
      return judged;
    }
  }
  if (judged.Done() && IsRefusalEnvelope(judged.text)) judged.outcome = QZServerReply::Outcome::kRefused;
  return judged;
}

// --- state ---

void QZServerFacade::SetConnected() { fConnected = kTrue; }

bool16 QZServerFacade::IsConnected() { return fConnected; }

PMString QZServerFacade::GetCurlVersion() {
  ModelLogInfo(ClassName(), "GetCurlVersion", PMString());
  return PMString::Verbatim(curl_version());
}

void QZServerFacade::ResetCookie() {
  ModelLogInfo(ClassName(), "ResetCookie", PMString());
  if (!fTransferThread) return;
  fTransferThread->ResetShare();
  fShareHandle = fTransferThread->GetShareHandle();
}

// --- composing ---

PMString QZServerFacade::GetJobIdentifierText(const PMString& query) {
  const int32 start = query.IsEmpty() ? -1 : query.IndexOfString("jobIdentifier");
  if (start < 0) return PMString();
  const int32 end = query.IndexOfString("&", start + 13);
  return end < 0 ? query.Substring(start) : query.Substring(start, end - start);
}

PMString QZServerFacade::GetJobIdentifierText(const ParameterMap& parameters) {
  const auto found = parameters.find("jobIdentifier");
  if (found == parameters.end()) return PMString();
  return PMString("jobIdentifier=") + PMString::Verbatim(found->second);
}

bool QZServerFacade::IsReplyCheckRequired(const PMString& servletPath) {
  static const char* const kUncheckedPaths[] = {"/home/info/apiVersion.txt", "/home/info/version.txt",
                                                "/home/dna/rest/getIconPartialPath.txt", "/home/notifications.json"};
  for (const char* path : kUncheckedPaths) {
    if (servletPath.Contains(path)) return false;
  }
  return true;
}

void QZServerFacade::AppendCorrelationId(PMString& query) {
  if (!query.IsEmpty()) query.Append("&");
  query.Append("correlationId=");
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) query.Append(utils->GetUniqueStamp());
}

std::string QZServerFacade::EscapeURLComponent(const std::string& bytes) {
  return FileUtils::PMStringToURL(PMString(bytes)).GetUTF8String();
}

// --- running requests ---

QZCurl::EasyHandle QZServerFacade::NewRequestHandle() {
  QZCurl::EasyOptions options;
  options.share = fShareHandle ? fShareHandle->Get() : nullptr;
  options.verbose = IsVerboseCurlWanted();
  return QZCurl::CreateEasyHandle(options);
}

bool QZServerFacade::ShouldRetry(int32 attempt, const QZTransferFacts& facts, RetryPolicy policy) {
  if (attempt >= kMaxTransferAttempts) return false;
  // A write goes again only when no byte of it reached a server: any
  // answer, a gateway's or a proxy's 403 page among them, may stand where
  // the server's own reply to what it did was lost. A certificate not
  // trusted is no passing fault: asked again, it is refused again.
  if (policy == RetryPolicy::kOnlyUnsent)
    return facts.NotSent() && facts.code != CURLE_OK && IsTransientTransportError(facts.code);
  if (facts.code != CURLE_OK) return IsTransientTransportError(facts.code);
  // A read asked again changes nothing on the server.
  return facts.status == 408 || (facts.status == 403 && attempt == 1);
}

namespace {

// Where the write callback puts the reply, and what it caught.
struct ReplySink {
  QZReplyBuffer reply;
  QZCurl::CallbackGuard guard;
  // The reply went past the transport's reply limit and was stopped there.
  bool tooLarge = false;
  // The transfer, asked for the length the server announced.
  CURL* handle = nullptr;
};

// Points libcurl at a buffer of this frame, and away from it on every exit.
class ErrorBufferScope {
 public:
  ErrorBufferScope(CURL* handle, char* buffer) : handle_(handle) {
    QZCurl::SetOption(handle_, CURLOPT_ERRORBUFFER, buffer);
  }
  ~ErrorBufferScope() { curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr)); }
  ErrorBufferScope(const ErrorBufferScope&) = delete;
  ErrorBufferScope& operator=(const ErrorBufferScope&) = delete;

 private:
  CURL* handle_;
};

}  // namespace

QZServerFacade::CurlOutcome QZServerFacade::ExecuteCurl(CURL* handle, RetryPolicy policy, bool exportCookies) {
  ModelLogInfo(ClassName(), "ExecuteCurl", PMString());
  char errorBuffer[CURL_ERROR_SIZE];
  errorBuffer[0] = '\0';
  CurlOutcome outcome;
  ReplySink sink;
  sink.handle = handle;
  QZCurl::SetOption(handle, CURLOPT_WRITEFUNCTION, &QZServerFacade::writeStringResponse);
  QZCurl::SetOption(handle, CURLOPT_WRITEDATA, &sink);
  // A reply announced past the limit is refused before a byte of it is held.
  QZCurl::SetOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(QZTransport::GetReplyLimitBytes()));
  ErrorBufferScope errorScope(handle, errorBuffer);
  if (IsVerboseCurlWanted()) {
    QZCurl::SetOption(handle, CURLOPT_DEBUGFUNCTION, &QZServerFacade::VerboseLoggingCallback);
    QZCurl::SetOption(handle, CURLOPT_VERBOSE, 1L);
  }
  // A process whose network work has used up its budget sends nothing more;
  // its requests count, every attempt and what lies between them.
  if (QZProcessBudget::CurrentSpent()) {
    ModelLogError(ClassName(), "ExecuteCurl", "The process's budget is spent: not sending");
    outcome.facts = QZTransferFacts::NeverSent(CURLE_OPERATION_TIMEDOUT);
    return outcome;
  }
  QZProcessBudget::Work work;
  long long stalledMs = 0;
  for (int32 attempt = 1;; ++attempt) {
    const auto attemptStart = std::chrono::steady_clock::now();
    outcome.reply.clear();
    outcome.reply.shrink_to_fit();
    sink.reply.Clear();
    sink.tooLarge = false;
    errorBuffer[0] = '\0';
    InterfacePtr<IQZUtils> utils(Utils());
    const int64 start = utils ? utils->GetServerTime(utils->GetCurrentTimeInMilliseconds()) : 0;
    ModelLogInfo(ClassName(), "ExecuteCurl", PMString("Attempt # ") + NumberText(attempt));
    ModelLogInfo(ClassName(), "ExecuteCurl", PMString("nStartTimeInMilliSec = ") + NumberText(start));

    CURLcode code = PerformWaiting(handle);
    // One line per reply: a list of a hundred megabytes arrives in thousands
    // of pieces, and a line for each would bury the log.
    ModelLogInfo(ClassName(), "ExecuteCurl",
                 PMString("Bytes received : ") + NumberText(static_cast<int64>(sink.reply.size())));
    // What a callback threw goes on to the caller, as if libcurl were not between.
    sink.guard.RethrowIfAny();
    if (sink.tooLarge) {
      code = CURLE_FILESIZE_EXCEEDED;
      sink.reply.Clear();
    }
    outcome.reply = sink.reply.Take();
    if (code != CURLE_OK) LogCurlError(code, "ExecuteCurl", errorBuffer);

    const int64 end = utils ? utils->GetServerTime(utils->GetCurrentTimeInMilliseconds()) : 0;
    utils.reset();
    ModelLogInfo(ClassName(), "ExecuteCurl", PMString("nEndTimeInMilliSec = ") + NumberText(end));
    ModelLogInfo(ClassName(), "ExecuteCurl", PMString("nTotalTimeTaken = ") + NumberText(end - start) + "ms");
    if (exportCookies) ExportCookies(handle);
    // What reached a server on any attempt stays so, whatever the last
    // attempt ended with.
    const bool reachedBefore = outcome.facts.reachedServer;
    outcome.facts = QZTransferFacts::Read(handle, code);
    outcome.facts.reachedServer = outcome.facts.reachedServer || reachedBefore;
    char* location = nullptr;
    outcome.location.clear();
    if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) outcome.location = location;
    // The user's cancel is never tried again, nor a request of a process
    // out of time.
    if (code == CURLE_ABORTED_BY_CALLBACK || QZProcessBudget::CurrentSpent()) break;
    if (!ShouldRetry(attempt, outcome.facts, policy)) break;
    // A server that stalls gets its attempts only within the stall budget; a
    // request's attempt that timed out counts as stalled throughout.
    if (code == CURLE_OPERATION_TIMEDOUT) {
      const long long stall = QZTransport::ElapsedMs(attemptStart);
      stalledMs += stall;
      if (!QZTransport::MayRetryTimeOut(stalledMs, stall)) break;
    }
  }
  return outcome;
}

CURLcode QZServerFacade::PerformWaiting(CURL* handle) {
  // A process's request waits on its own thread with the main thread blocked
  // for it: the main thread keeps the windows and the user's cancel going
  // all the same. Nothing below runs the model's code until the wait ends.
  HostMainLoop::Wait wait(HostMainLoop::Wait::OnTaskThread::kMainThreadTurns);
  QZProcessBudget* const budget = QZProcessBudget::Current();
  if (!wait.Turns() && !budget) return curl_easy_perform(handle);
  // The same transfer as curl_easy_perform, driven here so that the main
  // loop's wait-safe work runs between the looks at the connection, and a
  // process's request stops once the process's budget is spent.
  QZCurl::MultiHandle multi = QZCurl::CreateMultiHandle();
  if (!multi) return CURLE_FAILED_INIT;
  QZCurl::MultiMembership membership(multi.get(), handle);
  int running = 0;
  CURLMcode code = curl_multi_perform(multi.get(), &running);
  while (code == CURLM_OK && running) {
    // The connection is looked at before the loop's work runs: the request
    // made by the first look leaves as soon as its connection stands. The
    // loop's work may take seconds (a large tree laid out again), and a
    // server drops a connection that sends nothing for that long.
    code = curl_multi_poll(multi.get(), nullptr, 0, kWaitTurnMs, nullptr);
    if (code == CURLM_OK) code = curl_multi_perform(multi.get(), &running);
    if (code != CURLM_OK || !running) break;
    wait.Turn(0);
    // Only a wait the loop turns for hears the user's cancel.
    if (wait.Turns() && wait.Cancelled()) {
      ModelLogInfo(ClassName(), "PerformWaiting", "The user cancelled the request");
      return CURLE_ABORTED_BY_CALLBACK;
    }
    if (budget && budget->Spent()) {
      ModelLogError(ClassName(), "PerformWaiting", "The process's budget is spent: the request stops");
      return CURLE_OPERATION_TIMEDOUT;
    }
  }
  if (code != CURLM_OK) {
    ModelLogError(ClassName(), "PerformWaiting", PMString("curl_multi_perform failed: ") + curl_multi_strerror(code));
    return CURLE_FAILED_INIT;
  }
  CURLcode result = CURLE_FAILED_INIT;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle) result = message->data.result;
  return result;
}

size_t QZServerFacade::writeStringResponse(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<ReplySink*>(target);
  const size_t total = size * count;
  if (sink->reply.size() + total > static_cast<size_t>(QZTransport::GetReplyLimitBytes())) {
    sink->tooLarge = true;
    return 0;  // libcurl ends the transfer; ExecuteCurl names the cause
  }
  try {
    // The room for a reply whose length the server announced is taken at
    // once, as the one string it ends as. (A compressed reply announces less
    // than it unpacks to; what goes past is held in pieces.)
    curl_off_t announced = -1;
    if (sink->reply.empty() && sink->handle &&
        curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > static_cast<curl_off_t>(total) && announced <= QZTransport::GetReplyLimitBytes())
      sink->reply.Reserve(static_cast<size_t>(announced));
    sink->reply.Append(data, total);
  } catch (...) {
    sink->guard.Capture();
    return 0;  // libcurl ends the transfer with its write error
  }
  return total;
}

int QZServerFacade::VerboseLoggingCallback(CURL*, curl_infotype type, char* data, size_t size, void*) {
  // A log line is never worth unwinding through libcurl.
  try {
    const char* typeName = QZCurlInfoTypeName(type);
    if (*typeName) ModelLogInfo("QZServerFacade", "VerboseLoggingCallback", typeName);
    if (type == CURLINFO_SSL_DATA_IN || type == CURLINFO_SSL_DATA_OUT) return 0;
    ModelLogInfo("QZServerFacade", "VerboseLoggingCallback",
                 PMString("Data = ") + PMString::Verbatim(QZCurlRedactedData(type, data, size)));
  } catch (...) {
  }
  return 0;
}

void QZServerFacade::ExportCookies(CURL* handle) {
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
  const QZCurl::SlistHandle cookies(list);
  K2Vector<PMString> lines;
  for (curl_slist* line = cookies.get(); line; line = line->next) lines.push_back(PMString::Verbatim(line->data));
  if (lines.empty()) return;
  ISession* session = GetExecutionContextSession();
  if (!session) return;
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  if (!workspace) return;
  InterfacePtr<IQZCookieListData> cookieList(workspace.get(), IID_IQZCOOKIELISTDATA);
  if (cookieList) cookieList->SetCookieList(lines);
}

// --- mapping failures ---

QZServerReply QZServerFacade::JudgeExchange(const QZTransferFacts& facts, std::string reply) {
  ModelLogDebug(ClassName(), "HandleResponse", PMString());
  QZServerReply judged;
  const long status = facts.status;
  if (facts.code != CURLE_OK) judged = JudgeTransportFailure(facts);
  else if (status >= 300 && status <= 399) judged = JudgeRedirect(status);
  else if (status == 403 || status == 409 || status == 412) judged = JudgeRefusalStatus(status, reply);
  else if (status < 400 || status > 599) judged = QZServerReply::Make(QZServerReply::Outcome::kDone, std::move(reply), false);
  else judged = JudgeErrorStatus(status, std::move(reply));
  judged.httpStatus = facts.code == CURLE_OK ? status : 0;
  judged.timedOut = facts.code == CURLE_OPERATION_TIMEDOUT && !QZProcessBudget::CurrentSpent();
  if (facts.code == CURLE_OK && status >= 300 && status <= 399) judged.answeredInItsPlace = true;
  return Described(std::move(judged));
}

// The code and words of what was judged, read once here from the error
// reply or the server's envelope: its callers act on them as data.
QZServerReply QZServerFacade::Described(QZServerReply judged) {
  if (judged.Done()) return judged;
  const size_t first = judged.text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && judged.text[first] == '{') {
    rapidjson::Document document;
    const rapidjson::Value* envelope = qzjson::Parse(document, judged.text) ? qzjson::Envelope(document) : nullptr;
    judged.code = JsonEnvelopeCode(envelope);
    if (envelope) judged.words = qzjson::MemberText(*envelope, "message");
    return judged;
  }
  const PMString text = PMString::Verbatim(judged.text);
  judged.code = CQZMXmlUtils::GetErrorCode(text);
  PMString words = CQZMXmlUtils::GetMessage(text);
  if (!words.IsEmpty()) words = HostStrings::Translate(words);
  judged.words = words.GetUTF8String();
  return judged;
}

// What a judgement changes in the session, apart from the judge: a server
// found unreachable (not a place a redirect pointed to) ends the session
// and leaves the transport sending nothing until a connection is asked for.
QZServerReply QZServerFacade::Settle(QZServerReply judged) {
  if (judged.code == CodeOf(QZServerCode::kUnreachable) && !judged.answeredInItsPlace && !judged.Done()) {
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->SetSessionID(PMString());
    fConnected = kFalse;
  }
  return judged;
}

QZServerReply QZServerFacade::Conclude(CurlOutcome outcome, const JudgeRules& rules) {
  return Settle(Judge(std::move(outcome), rules));
}

// Whatever arrived before a transport failure is not the server's reply.
// Only a failure that ends the exchange before a byte of it left (or a
// request that could not be composed) proves the server never saw it; a
// request that reached a server before (an earlier attempt, a redirect it
// followed) may have been acted on, whatever its last transfer ended with.
QZServerReply QZServerFacade::JudgeTransportFailure(const QZTransferFacts& facts) {
  const CURLcode code = facts.code;
  const PMString message = MapTransportError(code);
  const QZServerReply::Outcome outcome =
      facts.NotSent() ? QZServerReply::Outcome::kNotSent : QZServerReply::Outcome::kNotKnown;
  // The server itself is gone only when it could not be reached: a place a
  // redirect pointed to says nothing of it.
  if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT) {
    const std::string errorReply =
        ErrorReply(message, facts.Redirected() ? kQZMTransportFailedErrorCode : CodeOf(QZServerCode::kUnreachable));
    ModelLogError(ClassName(), "HandleResponse", PMString::Verbatim(errorReply));
    QZServerReply judged = QZServerReply::Make(outcome, errorReply, true);
    judged.answeredInItsPlace = facts.Redirected();
    return judged;
  }
  // The code says the cause for callers that act on it (a spent budget,
  // which the words tell, is neither cause).
  int32 errorCode = kQZMTransportFailedErrorCode;
  if (!QZProcessBudget::CurrentSpent() && code == CURLE_FILESIZE_EXCEEDED) errorCode = kQZMReplyTooLargeErrorCode;
  if (!QZProcessBudget::CurrentSpent() && code == CURLE_OPERATION_TIMEDOUT) errorCode = kQZMTimedOutErrorCode;
  const std::string errorReply = ErrorReply(message, errorCode);
  ModelLogError(ClassName(), "HandleResponse", PMString::Verbatim(errorReply));
  QZServerReply judged = QZServerReply::Make(outcome, errorReply, true);
  judged.answeredInItsPlace = facts.Redirected();
  return judged;
}

// A redirect that was not followed (a write's, or one past where libcurl
// follows): the request reached a server, and what it did is not known.
// Whatever came with it is no reply of the server's API.
QZServerReply QZServerFacade::JudgeRedirect(long status) {
  ModelLogError(ClassName(), "HandleResponse", PMString("Redirected, http_code = ") + NumberText(status));
  const std::string errorReply = ErrorReply(Key("0x1aad00kQZMRedirectNotFollowedErrorKey"), static_cast<int32>(status));
  return QZServerReply::Make(QZServerReply::Outcome::kNotKnown, errorReply, true);
}

// Forbidden, a conflict and a failed precondition: the server refused, in
// its words where it gave them.
QZServerReply QZServerFacade::JudgeRefusalStatus(long status, const std::string& reply) {
  // A page in the server's place (a gateway's or a proxy's "forbidden")
  // says nothing of what the server did with the request: it may have acted
  // before the page came back instead of its reply. It is told as the page
  // it is, with its status, never as the server's refusal.
  if (!reply.empty() && !IsServerReplyBody(reply)) {
    QZServerReply judged = JudgeErrorStatus(status, reply);
    judged.answeredInItsPlace = true;
    return judged;
  }
  std::string errorReply;
  if (status == 403) {
    errorReply = GetForbiddenErrorResponse(reply);
  } else {
    InterfacePtr<IQZUtils> utils(Utils());
    PMString message = utils ? utils->GetErrorMessage(PMString::Verbatim(reply)) : PMString();
    utils.reset();
    if (status == 409 && message.IsEmpty()) message = Key("0x1a4f00kQZMHTTPConflictErrorKey");
    errorReply = ErrorReply(message, static_cast<int32>(status));
  }
  ModelLogError(ClassName(), "HandleResponse", PMString::Verbatim(errorReply));
  return QZServerReply::Make(QZServerReply::Outcome::kRefused, errorReply, true);
}

// Any other HTTP error: with the server's own reply it is its refusal; an
// empty body, or a page that is not the server's reply (a proxy's or the
// server's own HTML error page, a line of text), says nothing of what the
// server did, and is shown to nobody: the user reads the plain message with
// the status, the page stays in the log.
QZServerReply QZServerFacade::JudgeErrorStatus(long status, std::string reply) {
  ModelLogInfo(ClassName(), "HandleResponse", PMString("http_code = ") + NumberText(status));
  ModelLogInfo(ClassName(), "HandleResponse",
               PMString("strResponse = ") + PMString::Verbatim(QZLogRedaction::RedactBody(reply)));
  QZServerReply::Outcome outcome = QZServerReply::Outcome::kRefused;
  if (!IsServerReplyBody(reply)) {
    PMString message = Key("0x1a4f00kHTTPServerErrorKey");
    message.Append(NumberText(status));
    reply = ErrorReply(message, static_cast<int32>(status));
    outcome = QZServerReply::Outcome::kNotKnown;
  }
  ModelLogError(ClassName(), "HandleResponse", PMString::Verbatim(QZLogRedaction::RedactBody(reply)));
  // The server's JSON error reply is answered as it came.
  const bool json = reply.find('{') == 0;
  QZServerReply judged = QZServerReply::Make(outcome, std::move(reply), !json);
  judged.answeredInItsPlace = outcome == QZServerReply::Outcome::kNotKnown;
  return judged;
}

// The user reads the cause in plain words; the error code stays what the
// caller's handling keys on.
PMString QZServerFacade::MapTransportError(CURLcode code) {
  // Whatever ended the request, the process it served has run out of time.
  if (QZProcessBudget::CurrentSpent()) return Key("0x1aad00kQZMProcessTookTooLongErrorKey");
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Key("0x1a4f00kQZMServerNotFoundErrorKey");
    case CURLE_COULDNT_CONNECT:
      return Key("0x1a4f00kCouldNotConnectToServerErrorKey");
    case CURLE_PEER_FAILED_VERIFICATION:
      return Key("0x1a4f00kQZMCertificateNotTrustedErrorKey");
    case CURLE_OPERATION_TIMEDOUT:
      return Key("0x1a4f00kQZMServerTimedOutErrorKey");
    case CURLE_ABORTED_BY_CALLBACK:
      return Key("0x1a4f00kQZMRequestCancelledErrorKey");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return Key("0x1a4f00kQZMConnectionCutErrorKey");
    case CURLE_FILESIZE_EXCEEDED:
      return Key("0x1aad00kQZMReplyTooLargeErrorKey");
    default:
      return Key("0x1a4f00kCommunicatingErrorKey");
  }
}

// The server's refusal in its own words, XML or JSON, whatever its code:
// the plain "not allowed" only where it gave none. The code is the
// envelope's (3012 and 4002 send the user to sign in again), not digits
// anywhere in the body (a job's name may hold them); 403 where it names
// none.
std::string QZServerFacade::GetForbiddenErrorResponse(const std::string& reply) {
  int32 code = EnvelopeErrorCode(reply);
  PMString message;
  if (IsServerReplyBody(reply) && reply[0] == '{') {
    rapidjson::Document document;
    const rapidjson::Value* envelope = qzjson::Parse(document, reply) ? qzjson::Envelope(document) : nullptr;
    if (envelope) message = PMString::Verbatim(qzjson::MemberText(*envelope, "message"));
  } else if (IsServerReplyBody(reply)) {
    InterfacePtr<IQZUtils> utils(Utils());
    if (utils) message = utils->GetErrorMessage(PMString::Verbatim(reply));
  }
  if (message.IsEmpty()) message = Key("0x1a4f00kQZMHTTPForbiddenErrorKey");
  return ErrorReply(message, code == -1 ? 403 : code);
}

std::string QZServerFacade::JsonRefusalReply(const std::string& reply, int32 status) {
  rapidjson::Document document;
  const rapidjson::Value* envelope = qzjson::Parse(document, reply) ? qzjson::Envelope(document) : nullptr;
  PMString message = envelope ? PMString::Verbatim(qzjson::MemberText(*envelope, "message")) : PMString();
  if (message.IsEmpty()) {
    message = Key("0x1a4f00kHTTPServerErrorKey");
    message.Append(NumberText(status));
  } else {
    message.SetTranslatable(kFalse);
  }
  const int32 code = JsonEnvelopeCode(envelope);
  return ErrorReply(message, code == -1 ? status : code);
}

void QZServerFacade::LogCurlError(CURLcode code, const PMString& method, const char* errorBuffer) {
  ModelLogInfo(ClassName(), "LogCurlError", "ENTER");
  if (errorBuffer) {
    const size_t length = std::strlen(errorBuffer);
    ModelLogInfo(ClassName(), "LogCurlError", PMString("errorBuffer len = ") + NumberText(static_cast<int64>(length)));
    if (length >= 1 && length <= 255) {
      ModelLogInfo(ClassName(), method, PMString("Curl Reported Error Buffer : ") + PMString::Verbatim(errorBuffer));
    }
  }
  const char* text = curl_easy_strerror(code);
  if (std::strcmp(text, "Unknown error") != 0) {
    ModelLogInfo(ClassName(), method, PMString("Curl Reported Error String : ") + PMString::Verbatim(text));
  }
  ModelLogInfo(ClassName(), "LogCurlError", "EXIT");
}

void QZServerFacade::DeleteDestinationFile(const std::string& path) {
  ModelLogInfo(ClassName(), "DeleteDestinationFile", PMString());
  const IDFile file(path);
  if (!FileUtils::DoesFileExist(file)) return;
  ModelLogInfo(ClassName(), "DeleteDestinationFile", PMString("Deleting file '") + PMString::Verbatim(path) + "'");
  FileUtils::DeleteFile(file);
}

CREATE_PMINTERFACE(QZServerFacade, kQZMServerFacadeImpl)
