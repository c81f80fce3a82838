#include "RemarkRoutes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

struct RemarkBook {
  std::mutex mutex;
  std::map<std::string, std::string> remarkListByJob;
};

bool StartsWithElement(const std::string& body, const std::string& name) {
  const size_t start = body.find('<');
  return start != std::string::npos && body.compare(start, name.size() + 1, "<" + name) == 0;
}

}  // namespace

void InstallRemarkRoutes(StandInServer& server) {
  auto book = std::make_shared<RemarkBook>();
  server.AddPost(kRemarksPath, [book](const Request& request, Response& response) {
    const std::string jobID = request.QueryValue("jobIdentifier");
    if (jobID.empty() || !StartsWithElement(request.body, "remarkList")) {
      response.body = ErrorEnvelopeXml(400, "jobIdentifier and a remarkList body are required");
      return;
    }
    std::lock_guard<std::mutex> lock(book->mutex);
    book->remarkListByJob[jobID] = request.body;
    response.SetEnvelope(Envelope());
  });
  server.AddGet(kRemarksPath, [book](const Request& request, Response& response) {
    std::lock_guard<std::mutex> lock(book->mutex);
    const auto found = book->remarkListByJob.find(request.QueryValue("jobIdentifier"));
    Envelope envelope;
    envelope.resultList = found != book->remarkListByJob.end() ? found->second : "<remarkList></remarkList>";
    response.SetEnvelope(envelope);
  });
  server.AddPost(kJobLogPath, [](const Request& request, Response& response) {
    if (!StartsWithElement(request.FormValue("jobLogListTO"), "jobLogList")) {
      response.body = ErrorEnvelopeXml(400, "a jobLogList body is required");
      return;
    }
    response.SetEnvelope(Envelope());
  });
}

}  // namespace qzserver
