#pragma once
// The route that creates jobs, on the server's job store:
//
// POST kAddWithDetailsPath, multipart with "jobXML" (root "JobTO"; its "name"
//      names the job), "checkOutJob", "incrementName", optional
//      "jobParentID" and "jobParentPath", and optionally the part "file"
//      (gunzipped when "compressed" is "gz") with "utcDateString" (its time,
//      ms since 1970): a new job in the store (IDs from "9001" on), its file as revision 1,
//      held by the session's user when "checkOutJob" is "true", in the
//      world's Draft status, under the job "jobParentID" names, or without
//      one the job at "jobParentPath" (names from the top joined by "/")
//      (StoredJob::parentID; "" at the top). The assignee of the job XML's
//      "assignedTo" keeps its ID, with the name the server's users give it. With
//      "incrementName" "true" a name already taken gets " (2)", " (3)", ...
//      The reply lists the new job. Refused with a failed envelope (HTTP 200)
//      and nothing stored: job XML that cannot be read or has no name
//      (kErrBadUpload), an unknown parent (404) or a deleted one (kErrDeleted),
//      a parent path that names no job (kErrPathNotFound).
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

constexpr int kErrPathNotFound = 1001;

void InstallJobCreateRoutes(StandInServer& server);

}  // namespace qzserver
