#pragma once
// The route that creates jobs, on the server's job store:
//
// POST kAddWithDetailsPath, multipart with "jobXML" (root "JobTO"; its "name"
//      names the job), "checkOutJob", "incrementName", optional
//      "jobParentID" and "jobParentPath", and optionally the part "file"
//      (gunzipped when "compressed" is "gz") with "utcDateString" (its time,
//      ms since 1970): a new job in the store (IDs from "9001" on), its file as revision 1,
//      held by the session's user when "checkOutJob" is "true", under the
//      job "jobParentID" names (StoredJob::parentID; "" at the top). With
//      "incrementName" "true" a name already taken gets " (2)", " (3)", ...
//      The reply lists the new job. Refused with a failed envelope (HTTP 200)
//      and nothing stored: job XML that cannot be read or has no name
//      (kErrBadUpload), an unknown parent (404) or a deleted one (kErrDeleted).
//      Every form is recorded in the store (JobStore::Uploads) as it arrived.
// POST kAddBasicPath, form with "jobName", optional "jobParentID" and
//      "dnaID" (the profile), "checkOutJob" and "incrementName": a new job
//      without a file, under its parent as above; refused for an empty name
//      or an unknown or deleted parent.
// The pre-upload size check, job detail saves and revisions are the
// check-in routes' (CheckinRoutes.h).
#include <string>

namespace qzserver {

class StandInServer;

constexpr const char* kAddWithDetailsPath = "/home/rest/job/addWithDetails.xml";
constexpr const char* kAddBasicPath = "/home/rest/job/addBasic.xml";

void InstallJobCreateRoutes(StandInServer& server);

}  // namespace qzserver
