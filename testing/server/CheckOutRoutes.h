#pragma once
// Routes of the check-out by job and context: the client sends the jobs of
// one check-out in requests of pairs.
//
// POST kCheckOutPairsPath with "jobContextPair" = pairs joined by ",", each
// pair the job ID, ":" and the context of the check-out, each part
// percent-encoded on its own (the separators are not): every listed job that
// nobody else holds and that is not deleted becomes held by the session's
// user. The reply lists the jobs checked out; a job left out (held by another
// user, deleted, unknown, or in a status whose rights do not let the user
// check it out) adds its reason to the reply's warning. When no job could be
// checked out the reply fails (errCode 4001, the reasons as its message; when
// every job was left out for want of the right, HTTP 403 with errCode 4002);
// an empty list of pairs fails with errCode 400. Without a session:
// 401, as on the other job routes. The pairs of every request are kept, in
// order, for tests (CheckOutPairs).
#include <string>
#include <vector>

namespace qzserver {

class StandInServer;

constexpr const char* kCheckOutPairsPath = "/home/rest/job/checkOutJobContextPairs.xml";

struct CheckOutPair {
  std::string jobID;
  std::string context;
};

// The pairs of a "jobContextPair" value as it was sent (still encoded).
std::vector<CheckOutPair> ParseCheckOutPairs(const std::string& rawValue);
// The raw "jobContextPair" value of a urlencoded body ("" when absent).
std::string RawFormValue(const std::string& body, const std::string& name);

void InstallCheckOutRoutes(StandInServer& server);

}  // namespace qzserver
