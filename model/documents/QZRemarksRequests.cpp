#include "QZRemarksRequests.h"

#include <exception>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "CQZJobLogTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZServerCodes.h"
#include "QZServices.h"
#include "QZWriteRoad.h"
#include "QuzaraException.h"
#include "XmlElementStream.h"

namespace QZRemarksRequests {

namespace {

const char kClassName[] = "7QZUtils";
const char kRemarksPath[] = "/home/rest/job/remarks.xml";
const char kJobLogPath[] = "/home/rest/job/log.xml";
// The transport's code for a server that cannot be reached.
constexpr int32 kUnreachableCode = CodeOf(QZServerCode::kUnreachable);

using QZServices::Utils;

void LogRequest(const char* method, const PMString& base, const char* path, const PMString& params) {
  ModelLogDebug(kClassName, method, PMString(" - strBaseUrl :") + base);
  ModelLogDebug(kClassName, method, PMString(" - strServletpath :") + PMString(path));
  ModelLogDebug(kClassName, method, PMString(" - strParams :") + params);
}

// A remark takes some hundreds of bytes of a reply: room for one per 256
// bytes holds nearly every list without a growth (which would hold the old
// and the new room at once), and the room never filled is never touched.
constexpr size_t kReplyBytesPerRemark = 256;

struct RemarksReply {
  // The value of the reply's first "success" element was "true".
  bool success = false;
  CQZRemarkListTO list;
};

// The elements in document order, as a whole document is searched: the first
// "success" gives the outcome, the first "remarkList" the remarks (each of its
// "remarks" elements built on its own and let go before the next); any other
// element is walked into.
RemarksReply ReadRemarksReply(std::string_view bytes) {
  RemarksReply read;
  if (bytes.empty() || bytes.front() != '<' || bytes.substr(0, 9) == "<!DOCTYPE") return read;
  const std::unique_ptr<XmlElementStream> stream = XmlElementStream::OverBuffer(bytes.data(), bytes.size());
  if (!stream) return read;
  bool sawSuccess = false, sawList = false;
  XmlDocumentWalk walk(*stream);
  while (walk.Next()) {
    const std::string_view name = stream->Name();
    if (!sawSuccess && name == "success") {
      sawSuccess = true;
      if (IIDXMLDOMNode* element = stream->Expand()) read.success = element->GetFirstChildValueUTF8() == "true";
      continue;
    }
    if (!sawList && name == "remarkList") {
      sawList = true;
      stream->Enter();
      read.list.Reserve(bytes.size() / kReplyBytesPerRemark);
      while (stream->NextChild()) {
        if (stream->Name() != "remarks") continue;
        if (IIDXMLDOMNode* element = stream->Expand()) read.list.TakeRemark(CQZRemarksTO(element));
      }
      continue;
    }
    walk.WalkInto();
  }
  // A reply broken off is never taken for a shorter list.
  if (!stream->Finished()) return RemarksReply();
  return read;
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
  // On the road of the writes: a reply lost after the server saved the
  // remarks is read back from the job's remarks (each one sent there with
  // its words, each deleted one gone).
  const K2Vector<CQZRemarksTO> sent = remarks.GetRemarks();
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kRemarks, [&] { return facade->BodyReply(base, kRemarksPath, query, body); },
      [&] {
        PMString ask = PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID);
        K2Vector<CQZRemarksTO> held;
        try {
          RemarksReply read = ReadRemarksReply(facade->CallServlet(base, kRemarksPath, ask, IQZServerFacade::kMethodGet));
          if (!read.success) return QZWriteRoad::Found::kCannotTell;
          held = read.list.GetRemarks();
        } catch (const std::exception&) {
          return QZWriteRoad::Found::kCannotTell;
        }
        // The identifiers the server holds for the remarks sent with one:
        // a new remark (sent without) is none of them.
        std::set<std::string> known;
        for (const CQZRemarksTO& remark : sent)
          if (!remark.GetUniqueIdentifier().IsEmpty()) known.insert(remark.GetUniqueIdentifier().GetUTF8String());
        std::set<std::string> taken;
        for (const CQZRemarksTO& remark : sent) {
          bool found = false;
          for (const CQZRemarksTO& there : held) {
            const std::string thereID = there.GetUniqueIdentifier().GetUTF8String();
            bool same = false;
            if (!remark.GetUniqueIdentifier().IsEmpty()) {
              same = thereID == remark.GetUniqueIdentifier().GetUTF8String();
            } else {
              // A new remark is known to the client by an identifier of its
              // own that never reaches the server: the server's copy is the
              // remark of another identifier at the same place with the
              // same words, each taken for one remark sent only.
              same = !thereID.empty() && !known.count(thereID) && !taken.count(thereID) &&
                     there.GetPageNumber() == remark.GetPageNumber() &&
                     there.GetReplyToID() == remark.GetReplyToID() &&
                     there.GetXCoordinate() == remark.GetXCoordinate() &&
                     there.GetYCoordinate() == remark.GetYCoordinate();
              if (same && there.GetRemarks() == remark.GetRemarks()) taken.insert(thereID);
            }
            if (same && (remark.IsDeleted() || there.GetRemarks() == remark.GetRemarks())) {
              found = true;
              break;
            }
          }
          if (found == static_cast<bool>(remark.IsDeleted())) return QZWriteRoad::Found::kNotMade;
        }
        return QZWriteRoad::Found::kMade;
      });
  if (outcome.Replied() || outcome.reply.Refused()) return PMString::Verbatim(outcome.reply.text);
  if (outcome.Made()) return PMString("<ServerResponse><success>true</success></ServerResponse>");
  ModelLogError(kClassName, "SaveRemarks", outcome.words);
  // The callers hear a failure thrown, in the road's words (its code and
  // words as data too); a server that could not be reached with its code.
  if (outcome.reply.code == kUnreachableCode) {
    throw QZNotSentException(QZWriteRoad::FailureReply(outcome), QZWriteRoad::FailureFacts(outcome));
  }
  throw QuzaraException(QZWriteRoad::FailureReply(outcome), QZWriteRoad::FailureFacts(outcome));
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
    return RemarksOfReply(facade->CallServlet(base, kRemarksPath, query, IQZServerFacade::kMethodGet));
  } catch (const std::exception& e) {
    ModelLogError(kClassName, "GetRemarks", PMString(e.what()));
  } catch (...) {
    ModelLogError(kClassName, "GetRemarks", PMString("Exception caught"));
  }
  return CQZRemarkListTO();
}

CQZRemarkListTO BuildRemarkList(const PMString& xml) { return BuildRemarkList(std::string_view(xml.GetUTF8String())); }

CQZRemarkListTO BuildRemarkList(std::string_view replyBytes) { return ReadRemarksReply(replyBytes).list; }

CQZRemarkListTO RemarksOfReply(std::string_view replyBytes) {
  RemarksReply read = ReadRemarksReply(replyBytes);
  return read.success ? std::move(read.list) : CQZRemarkListTO();
}

bool16 ProcessJobLog(const PMString& userID, const PMString& jobID, const PMString& action,
                     const K2Vector<PMString>& params) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return kFalse;
  const PMString xml = GenerateJobLogListXML(K2Vector<CQZJobLogTO>{CQZJobLogTO(userID, jobID, action, params)});
  const PMString base = utils->GetBaseURL();
  LogRequest("ProcessJobLog", base, kJobLogPath, PMString("jobLogListTO=") + xml);
  // A form body: the facade escapes the value, so "&", "+" and "%" in an
  // entry reach the server as they were written. On the road of the
  // writes, sent once: the server offers no reading of its log, so a lost
  // reply stays not known, never sent again.
  const IQZServerFacade::ParameterMap form{{"jobLogListTO", xml.GetUTF8String()}};
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kJobLog,
      [&] { return facade->ServletReply(base, kJobLogPath, form, IQZServerFacade::kMethodPost); }, QZWriteRoad::Look());
  if (!outcome.Made()) ModelLogError(kClassName, "ProcessJobLog", outcome.words);
  // Neither true nor false would be the truth: the caller hears that it is
  // not known, in the road's words, as data.
  if (outcome.NotKnown()) QZWriteRoad::ThrowFailure(outcome);
  return outcome.Made() && CQZMXmlUtils::IsSuccess(PMString::Verbatim(outcome.reply.text)) ? kTrue : kFalse;
}

}  // namespace QZRemarksRequests
