#pragma once
// Routes of a job revision's remarks and of the job log. Remarks are kept per
// job and revision for the server's lifetime; job-log entries on their jobs,
// in order of arrival.
#include <string>
#include <vector>

namespace qzserver {

class StandInServer;

constexpr const char* kRemarksPath = "/home/rest/job/remarks.xml";
constexpr const char* kJobLogPath = "/home/rest/job/log.xml";
constexpr const char* kConvertIdentPath = "/home/rest/job/convertIdent.xml";

// POST kRemarksPath with "jobIdentifier" in the query and a "remarkList"
// document as the body: each remark without "uniqueIdentifier" gets one
// ("R1", "R2", ...); a remark replaces the kept one of its identifier, a
// deleted one removes it. Each remark names its author ("userName") by the
// user name of who saved it first. The reply's result list holds the saved
// remarks only, with their identifiers. Another tenant's job is no job to a
// session (404), for both routes.
// GET kRemarksPath with "jobIdentifier" (and "revisionIdentifier"): the
// kept "remarkList" in the result list; an empty one for a job without.
// POST kJobLogPath with a form whose "jobLogListTO" item is a "jobLogList"
// document: success, each entry's action kept on its job
// (StoredJob::loggedActions); anything else is refused with code 400, and a
// list with an entry on another tenant's job with code 404. No route reads
// the log back.
// GET kConvertIdentPath with "originalIdentifiers" (joined by ","): one
// item per identifier, its current identifier "N" + its first 8 characters;
// the jobs whose `sourceID` was asked are marked converted.
void InstallRemarkRoutes(StandInServer& server);

}  // namespace qzserver
