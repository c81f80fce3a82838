#pragma once
// Routes of the links between layouts and the jobs placed in them, served
// from the server's JobStore: a layout's links are StoredJob::links, sent
// with the layout's job XML as its "linkListTO" (details, check-out and every
// other reply that carries the layout).
#include <string>

namespace qzserver {

class StandInServer;

// GET kLinkedJobsPath (JobStateRoutes.h) with "jobIdentifier" of a layout:
// success with one job element per job its links place, each once, in link
// order, as the job stands now. A job that is deleted is listed with its
// "deletedOn": that is how the server says a placed job is gone. Jobs the
// store does not hold are left out. An unknown layout gets a failed envelope
// (errCode 404); a request without a session HTTP 401.
void InstallLinkRoutes(StandInServer& server);

}  // namespace qzserver
