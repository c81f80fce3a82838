#include "RemarkRoutes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

struct RemarkBook {
  std::mutex mutex;
  // Each job's remarks as their "<remarks>" elements, in order of saving.
  std::map<std::string, std::vector<std::string>> remarksByJob;
  int nextID = 1;
};

std::string ElementText(const std::string& element, const std::string& name) {
  const std::string open = "<" + name + ">";
  const size_t start = element.find(open);
  if (start == std::string::npos) return std::string();
  const size_t end = element.find("</" + name + ">", start);
  return end == std::string::npos ? std::string() : element.substr(start + open.size(), end - start - open.size());
}

std::vector<std::string> RemarkElements(const std::string& body) {
  std::vector<std::string> elements;
  const std::string close = "</remarks>";
  for (size_t at = body.find("<remarks>"); at != std::string::npos; at = body.find("<remarks>", at)) {
    const size_t end = body.find(close, at);
    if (end == std::string::npos) break;
    elements.push_back(body.substr(at, end + close.size() - at));
    at = end + close.size();
  }
  return elements;
}

// The remark element with the element `name` holding `text`, in place of
// the one it had or added before its end.
std::string WithElement(std::string element, const std::string& name, const std::string& text) {
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  const size_t start = element.find(open);
  const size_t end = start == std::string::npos ? std::string::npos : element.find(close, start);
  if (end != std::string::npos) return element.replace(start, end + close.size() - start, open + text + close);
  const size_t last = element.rfind("</remarks>");
  return element.insert(last == std::string::npos ? element.size() : last, open + text + close);
}

// Whether the job is another tenant's: one the session may not see although
// the server holds it.
bool OtherTenants(const StandInServer& server, const std::string& jobID) {
  return !server.Jobs().Get(jobID) && server.Jobs().Taken(jobID);
}

// The text of an element as the client escaped it, read back: the five
// entities XmlEscape writes.
std::string Unescaped(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool matched = false;
    for (const auto& [entity, character] : kEntities) {
      const size_t length = std::char_traits<char>::length(entity);
      if (text.compare(at, length, entity) == 0) {
        out += character;
        at += length;
        matched = true;
        break;
      }
    }
    if (!matched) out += text[at++];
  }
  return out;
}

bool StartsWithElement(const std::string& body, const std::string& name) {
  const size_t start = body.find('<');
  return start != std::string::npos && body.compare(start, name.size() + 1, "<" + name) == 0;
}

}  // namespace

void InstallRemarkRoutes(StandInServer& server) {
  auto book = std::make_shared<RemarkBook>();
  StandInServer* owner = &server;
  server.AddPost(kRemarksPath, [book, owner](const Request& request, Response& response) {
    const std::string jobID = request.QueryValue("jobIdentifier");
    if (jobID.empty() || !StartsWithElement(request.body, "remarkList")) {
      response.body = ErrorEnvelopeXml(400, "jobIdentifier and a remarkList body are required");
      return;
    }
    if (OtherTenants(*owner, jobID)) {
      response.body = ErrorEnvelopeXml(404, "No such job: " + jobID + ".");
      return;
    }
    std::lock_guard<std::mutex> lock(book->mutex);
    std::vector<std::string>& kept = book->remarksByJob[jobID];
    std::string saved = "<remarkList>";
    for (std::string element : RemarkElements(request.body)) {
      std::string id = ElementText(element, "uniqueIdentifier");
      if (id.empty()) {
        id = "R" + std::to_string(book->nextID++);
        element.insert(element.size() - std::string("</remarks>").size(),
                       "<uniqueIdentifier>" + id + "</uniqueIdentifier>");
      }
      const bool deleted = ElementText(element, "deleted") == "true";
      auto same = kept.begin();
      while (same != kept.end() && ElementText(*same, "uniqueIdentifier") != id) ++same;
      // The remark is its author's, named and identified as the server
      // knows them: whoever saves it first (the session's user), whoever
      // changes it later. The server dates it by its own clock, made when
      // first saved and changed now: the times a client fills in are its
      // own clock's, which may be wrong.
      const bool first = same == kept.end();
      const std::string author = first ? XmlEscape(request.sessionUser) : ElementText(*same, "userName");
      const std::string authorID = first ? XmlEscape(SessionUserOf(*owner, request).id) : ElementText(*same, "userID");
      if (!author.empty()) element = WithElement(element, "userName", author);
      if (!authorID.empty()) element = WithElement(element, "userID", authorID);
      const std::string now = std::to_string(JobStore::NowMs());
      element = WithElement(element, "created", first ? now : ElementText(*same, "created"));
      element = WithElement(element, "modified", now);
      saved += element;
      if (deleted) {
        if (same != kept.end()) kept.erase(same);
      } else if (same != kept.end()) {
        *same = element;
      } else {
        kept.push_back(element);
      }
    }
    Envelope envelope;
    envelope.resultList = saved + "</remarkList>";
    response.SetEnvelope(envelope);
  });
  server.AddGet(kRemarksPath, [book, owner](const Request& request, Response& response) {
    if (OtherTenants(*owner, request.QueryValue("jobIdentifier"))) {
      response.body = ErrorEnvelopeXml(404, "No such job: " + request.QueryValue("jobIdentifier") + ".");
      return;
    }
    std::lock_guard<std::mutex> lock(book->mutex);
    const auto found = book->remarksByJob.find(request.QueryValue("jobIdentifier"));
    Envelope envelope;
    envelope.resultList = "<remarkList>";
    if (found != book->remarksByJob.end())
      for (const std::string& element : found->second) envelope.resultList += element;
    envelope.resultList += "</remarkList>";
    response.SetEnvelope(envelope);
  });
  // Each asked identifier's current one is "N" followed by its first 8
  // characters; the identifiers arrive URL-encoded and joined by ",".
  server.AddGet(kConvertIdentPath, [owner](const Request& request, Response& response) {
    const std::string asked = request.QueryValue("originalIdentifiers");
    Envelope envelope;
    size_t start = 0;
    while (start <= asked.size() && !asked.empty()) {
      const size_t comma = asked.find(',', start);
      const std::string id = asked.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // The jobs that had this old identifier are converted from now on.
      for (const StoredJob& job : owner->Jobs().All())
        if (!job.sourceID.empty() && job.sourceID == id)
          owner->Jobs().Update(job.id, [](StoredJob& converted) { converted.sourceIDConverted = true; });
      envelope.resultList += "<item><originalIdentifier>" + XmlEscape(id) +
                             "</originalIdentifier><currentIdentifier>N" + XmlEscape(id.substr(0, 8)) +
                             "</currentIdentifier></item>";
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    response.SetEnvelope(envelope);
  });
  server.AddPost(kJobLogPath, [owner](const Request& request, Response& response) {
    const std::string list = request.FormValue("jobLogListTO");
    if (!StartsWithElement(list, "jobLogList")) {
      response.body = ErrorEnvelopeXml(400, "a jobLogList body is required");
      return;
    }
    // An entry on another tenant's job is of no job the session knows: the
    // list is refused whole, as any request on that job is.
    const std::string close = "</jobID>";
    for (size_t at = list.find("<jobID>"); at != std::string::npos; at = list.find("<jobID>", at)) {
      const size_t end = list.find(close, at);
      if (end == std::string::npos) break;
      const std::string jobID = Unescaped(list.substr(at + 7, end - at - 7));
      if (OtherTenants(*owner, jobID)) {
        response.body = ErrorEnvelopeXml(404, "No such job: " + jobID + ".");
        return;
      }
      at = end + close.size();
    }
    // Each entry is logged on its job (an entry of a job the server does
    // not hold is taken and kept nowhere).
    for (size_t at = list.find("<jobLog>"); at != std::string::npos; at = list.find("<jobLog>", at + 1)) {
      const size_t end = list.find("</jobLog>", at);
      if (end == std::string::npos) break;
      const std::string entry = list.substr(at, end - at);
      const std::string action = Unescaped(ElementText(entry, "action"));
      owner->Jobs().Update(Unescaped(ElementText(entry, "jobID")),
                           [&](StoredJob& job) { job.loggedActions.push_back(action); });
    }
    response.SetEnvelope(Envelope());
  });
}

}  // namespace qzserver
