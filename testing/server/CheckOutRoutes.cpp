/*
 * Checks out a list of jobs in one request, each on its own, so one refusal does not stop the
 * others. The handler takes the still-encoded field from the body, splits it into pairs and only
 * then decodes them. Each job is then tested and either updated in the store or given a reason.
 * The reply is built from what both groups hold at the end.
 */
#include "CheckOutRoutes.h"

#include <algorithm>
#include <optional>

#include "FormCodec.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

// Walks the "&"-separated items and returns the first whose name matches, undecoded. The last item
// ends at the body's size, which puts `at` one past it and ends the loop.
std::string RawFormValue(const std::string& body, const std::string& name) {
  size_t at = 0;
  while (at <= body.size()) {
    const size_t end = std::min(body.find('&', at), body.size());
    const std::string item = body.substr(at, end - at);
    if (item.compare(0, name.size() + 1, name + "=") == 0) return item.substr(name.size() + 1);
    at = end + 1;
  }
  return std::string();
}

// Decoding comes after both splits, so an encoded comma or colon stays inside its part:
// "J1:a%3Ab,J2" gives J1 with context "a:b" and J2 with an empty one.
std::vector<CheckOutPair> ParseCheckOutPairs(const std::string& rawValue) {
  std::vector<CheckOutPair> pairs;
  if (rawValue.empty()) return pairs;
  for (const std::string& raw : SplitAtCommas(rawValue)) {
    const size_t colon = raw.find(':');
    CheckOutPair pair;
    pair.jobID = PercentDecode(raw.substr(0, colon), true);
    if (colon != std::string::npos) pair.context = PercentDecode(raw.substr(colon + 1), true);
    pairs.push_back(pair);
  }
  return pairs;
}

void InstallCheckOutRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  JobStore* store = &server.Jobs();
  server.AddPost(kCheckOutPairsPath, [owner, store](const Request& request, Response& response) {
    const SessionUser user = SessionUserOf(*owner, request);
    if (user.id.empty()) return response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    std::string raw = RawFormValue(request.body, "jobContextPair");
    if (raw.empty() && !request.QueryValue("jobContextPair").empty()) raw = request.QueryValue("jobContextPair");
    const std::vector<CheckOutPair> pairs = ParseCheckOutPairs(raw);
    if (pairs.empty()) return Refuse(response, 400, "No jobs to check out.");
    std::vector<StoredJob> changed;
    std::string reasons;
    bool onlyRights = true;  // every job left out was for want of the right
    for (const CheckOutPair& pair : pairs) {
      const std::optional<StoredJob> job = store->Get(pair.jobID);
      std::string reason;
      // Asked only for a job that exists and is not deleted. This reason comes before the
      // holder's, so a job failing both tests counts as a missing right.
      const std::string unentitled =
          job && !job->deleted ? CheckOutRightRefusal(*owner, request.sessionUser, *job) : std::string();
      if (!job)
        reason = "No such job: " + pair.jobID + ".";
      else if (job->deleted)
        reason = "Job '" + job->name + "' is deleted.";
      else if (!unentitled.empty())
        reason = unentitled;
      else if (!job->checkedOutByID.empty() && job->checkedOutByID != user.id)
        reason = "Job '" + job->name + "' is checked out by " + job->checkedOutByName + ".";
      if (!reason.empty()) {
        onlyRights = onlyRights && !unentitled.empty();
        reasons += (reasons.empty() ? "" : " ") + reason;
        continue;
      }
      // A job the user already holds gets here too, and its context is replaced by the new one.
      store->Update(pair.jobID, [&user, &pair](StoredJob& held) {
        held.checkedOutByID = user.id;
        held.checkedOutByName = user.name;
        held.checkoutContext = pair.context;
      });
      // Read again because `job` is a copy from before the update and lacks the new holder.
      changed.push_back(*store->Get(pair.jobID));
    }
    if (changed.empty() && onlyRights) return RefuseWithoutRight(response, reasons);
    if (changed.empty()) return Refuse(response, kErrHeldByOther, reasons);
    Envelope envelope;
    for (const StoredJob& job : changed) envelope.resultList += JobStore::JobXml(job);
    envelope.message = reasons;
    std::string xml = EnvelopeXml(envelope);
    // Jobs left out make the reply a warned one.
    if (!reasons.empty()) xml.insert(xml.find("<resultList>"), "<warning>" + XmlEscape(reasons) + "</warning>");
    response.SetText(xml);
    response.contentType = "application/xml; charset=UTF-8";
  });
}

}  // namespace qzserver
