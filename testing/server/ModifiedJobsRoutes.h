#pragma once
// The route the client polls to learn which of the jobs it shows changed on
// the server since it read them.
namespace qzserver {

class StandInServer;

constexpr const char* kFetchJobsIfModifiedPath = "/home/rest/job/fetchJobsIfModified.xml";

// POST kFetchJobsIfModifiedPath with "jobTimeList": entries "ID:time"
// joined by "," (time: the job's last modification the client knows, ms
// since 1970; an ID may itself hold ":", the last one separates). Answers
// the store's jobs whose "lastModified" is later than the time given, in the
// order listed, each once; unknown IDs and entries without a number are
// passed over. A request without "jobTimeList" is refused (errCode 400).
void InstallModifiedJobsRoutes(StandInServer& server);

}  // namespace qzserver
