#include "SessionRecordsFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZCookieListData.h"
#include "IQZMPrefData.h"
#include "IQZServerResponseData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

namespace {

volatile size_t gSessionSink = 0;
void Keep(const PMString& text) { gSessionSink = gSessionSink + static_cast<size_t>(text.CharCount()); }
void Keep(int64_t value) { gSessionSink = gSessionSink + static_cast<size_t>(value); }

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "records_fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

template <class T>
InterfacePtr<T> Workspace(PMIID iid = PMIID(T::kDefaultIID)) {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<T>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return InterfacePtr<T>(workspace.get(), iid);
}

void KeepRecord(const IQZServerResponseData& record) {
  Keep(record.IsSuccess());
  Keep(record.GetMessage());
  Keep(record.GetDetails());
  Keep(record.GetQueryContext());
  Keep(record.GetErrorCode());
  for (const auto& result : record.GetResultList()) {
    Keep(result.Key());
    Keep(result.Value());
  }
}

// The reply readers, and the uniform error reply around the input as its
// message: whatever the message holds, the reply parses back to its code.
// The two XML readers read the same envelope, the one with the result list
// that too: one of them per input, by the input's length (each parse of the
// text costs as much as the rest of the envelope's work).
void ExerciseEnvelopes(const PMString& text, size_t choice) {
  InterfacePtr<IQZServerResponseData> record(Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
  if (!record) Fail("no reply record", "");
  if (choice % 2 == 0)
    record->SetXMLResponse(text);
  else
    record->SetXMLResponseWithResultList(text);
  KeepRecord(*record);
  record->SetJSONResponse(text);
  KeepRecord(*record);

  const int32 code = static_cast<int32>(text.CharCount() % 5000) - 1;
  const PMString reply = record->BuildErrorResponse(text, code);
  if (!std::unique_ptr<IIDXMLDOMDocument>(CQZMXmlUtils::ParseXML(reply)))
    Fail("error reply does not parse", reply.GetUTF8String());
  record->SetXMLResponse(reply);
  if (record->IsSuccess() || record->GetErrorCode() != code) Fail("error reply misread", reply.GetUTF8String());
  record->Clear();
}

// The input's lines as libcurl cookie-list lines; a value set on a cookie that
// was found must read back, and the lines must compose again.
void ExerciseCookies(const std::string& bytes) {
  InterfacePtr<IQZCookieListData> cookies(Workspace<IQZCookieListData>());
  if (!cookies) Fail("no cookie list", "");
  K2Vector<PMString> lines;
  size_t begin = 0;
  while (begin <= bytes.size() && lines.size() < 64) {
    size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(PMString(bytes.substr(begin, end - begin)));
    begin = end + 1;
  }
  cookies->SetCookieList(lines);
  for (const char* name : {"QUZARA_SESSION", "Tenant"}) {
    Keep(cookies->GetCookieValue(name));
    Keep(cookies->GetCookieIndex(name));
    if (cookies->GetCookieIndex(name) < 0) continue;
    const PMString value("v-0123_ABC.~");
    if (cookies->SetCookieValue(name, value) < 0) Fail("cookie found but not rewritten", name);
    // The rewritten line carries the value quoted, and reads back quoted.
    if (cookies->GetCookieValue(name) != PMString("\"") + value + "\"")
      Fail("cookie value does not round-trip", cookies->GetCookieValue(name).GetUTF8String());
  }
  for (const PMString& line : cookies->GetCookieList()) Keep(line);
  cookies->SetCookieList(K2Vector<PMString>());
}

// The session information reply, which also sets the clock offset.
void ExerciseSessionInfo(const PMString& text) {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (!prefs) Fail("no preference data", "");
  prefs->SetSessionInfo(text);
  Keep(prefs->GetTenantID());
  Keep(prefs->GetTimeDifference());
  Keep(prefs->CanCheckOut("S1"));
  for (const PMString& role : prefs->GetUserRoles()) Keep(role);
  prefs->ClearSessionData();
}

}  // namespace

void FuzzSessionRecords(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  PMString text(bytes);
  text.SetTranslatable(kFalse);
  // One of the three per input, by its length (an input always takes the
  // same one, a run takes them all, short inputs too): each reads the whole
  // input, and all three on every input cost as much as the records' walk.
  switch (size % 3) {
    case 0: ExerciseEnvelopes(text, size); break;
    case 1: ExerciseCookies(bytes); break;
    default: ExerciseSessionInfo(text); break;
  }
}
