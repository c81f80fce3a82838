#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IIDXMLDOMNode.h"
#include "IQZServerResponseData.h"
#include "QZJson.h"

namespace {

// The text of a member of the envelope ("" for a missing member or envelope).
PMString MemberText(const rapidjson::Value* envelope, const char* name) {
  return envelope ? PMString(qzjson::MemberText(*envelope, name)) : PMString();
}

PMString StringMember(const rapidjson::Value& object, const char* name) {
  auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return PMString();
  return PMString(std::string_view(member->value.GetString(), member->value.GetStringLength()));
}

}  // namespace

// The last reply of one kind of server exchange, in typed form.
class QZServerResponseData : public CPMUnknown<IQZServerResponseData> {
 public:
  explicit QZServerResponseData(IPMUnknown* boss) : CPMUnknown<IQZServerResponseData>(boss) { Reset(); }

  void Reset() override {
    fSuccess = kFalse;
    fMessage.clear();
    fDetails.clear();
    fQueryContext.clear();
    fErrCode = -1;
    fResultList.clear();
  }

  void SetJSONResponse(const PMString& reply) override {
    Reset();
    if (reply.IsEmpty()) return;
    const std::string bytes = reply.GetUTF8String();
    rapidjson::Document document;
    std::string error;
    if (!qzjson::Parse(document, bytes, &error)) {
      // A proxy's error page: the user gets to see what came back. A reply
      // nested too deeply to read is named as such, not echoed.
      fSuccess = kFalse;
      fMessage = qzjson::NestingDepth(bytes.data(), bytes.size()) > qzjson::kMaxJsonDepth ? PMString(error) : reply;
      return;
    }
    const rapidjson::Value* envelope = qzjson::Envelope(document);
    fSuccess = MemberText(envelope, "success") == PMString("true");
    fMessage = MemberText(envelope, "message");
    fDetails = MemberText(envelope, "details");
    fQueryContext = MemberText(envelope, "queryContext");
    if (!envelope) return;
    auto results = envelope->FindMember("resultList");
    if (results == envelope->MemberEnd() || !results->value.IsArray()) return;
    for (const rapidjson::Value& entry : results->value.GetArray()) {
      if (entry.IsObject()) {
        AddResult(Result(StringMember(entry, "name"), StringMember(entry, "uniqueIdentifier")));
      } else if (entry.IsString()) {
        const PMString text(std::string_view(entry.GetString(), entry.GetStringLength()));
        AddResult(Result(text, text));
      } else {
        AddResult(Result());
      }
    }
  }

  // The reply is parsed once and every member read from that one document:
  // a parse per member cost four parses of each reply (five with the result
  // list), and a reply that does not parse was logged, whole, as often.
  void SetXMLResponse(const PMString& reply) override {
    Reset();
    ReadXMLEnvelope(CQZMXmlUtils::ParseXML(reply).get());
  }

  void SetXMLResponseWithResultList(const PMString& reply) override {
    Reset();
    const std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    ReadXMLEnvelope(document.get());
    if (!document) return;
    if (IIDXMLDOMNode* results = CQZMXmlUtils::GetNodeByName("resultList", document.get())) {
      for (int32 i = 0; i < results->GetChildCount(); ++i) {
        IIDXMLDOMNode* entry = results->GetChildNode(i);
        const PMString identifier = CQZMXmlUtils::GetValueByNodeName("uniqueIdentifier", entry);
        // Text nodes between entries have no identifier either.
        if (identifier.IsEmpty()) continue;
        AddResult(Result(CQZMXmlUtils::GetValueByNodeName("name", entry), identifier));
      }
    }
  }

  PMString BuildErrorResponse(const PMString& message, int32 errCode) const override {
    // The message is often a raw server or transport text; escaped, the reply
    // always parses and its readers get the message and code back.
    PMString reply("<ServerResponse><success>false</success><message>");
    reply.Append(CQZMXmlUtils::EncodeXML(message));
    reply.Append("</message><details></details><resultList></resultList><errCode>");
    reply.AppendNumber(errCode);
    reply.Append("</errCode></ServerResponse>");
    return reply;
  }

  void SetSuccess(bool16 success) override { fSuccess = success; }
  bool16 IsSuccess() const override { return fSuccess; }
  void SetMessage(const PMString& message) override { fMessage = message; }
  PMString GetMessage() const override { return fMessage; }
  void SetDetails(const PMString& details) override { fDetails = details; }
  PMString GetDetails() const override { return fDetails; }
  void SetQueryContext(const PMString& queryContext) override { fQueryContext = queryContext; }
  PMString GetQueryContext() const override { return fQueryContext; }
  void AddResult(const Result& result) override { fResultList.Append(result); }
  K2Vector<Result> GetResultList() const override { return fResultList; }
  void SetErrorCode(int32 errCode) override { fErrCode = errCode; }
  int32 GetErrorCode() const override { return fErrCode; }
  void Clear() override { Reset(); }

  void SetLastException(const PMString& text) override { fLastException = text; }
  PMString GetLastException() const override { return fLastException; }

 private:
  // A reply that did not parse leaves the record as Reset leaves it:
  // unsuccessful, without a message, error code -1.
  void ReadXMLEnvelope(IIDXMLDOMDocument* document) {
    if (!document) return;
    fSuccess = CQZMXmlUtils::GetValueByNodeName("success", document) == PMString("true");
    fErrCode = CQZMXmlUtils::GetValueByNodeName("errCode", document).GetAsNumber();
    fMessage = CQZMXmlUtils::GetValueByNodeName("message", document);
    fQueryContext = CQZMXmlUtils::GetValueByNodeName("queryContext", document);
  }

  bool16 fSuccess = kFalse;
  PMString fMessage;
  PMString fDetails;
  PMString fQueryContext;
  int32 fErrCode = -1;
  K2Vector<Result> fResultList;
  PMString fLastException;
};

CREATE_PMINTERFACE(QZServerResponseData, kQZMServerResponseDataImpl)
