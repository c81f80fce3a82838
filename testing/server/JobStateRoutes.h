#pragma once
// Routes of the jobs with state (the server's JobStore): check-out, cancel
// and check-in requests, the permissions query, the list
// of jobs checked out by the session's user, and the working files of the
// stored jobs on the file stream.
//
// Every route needs a live session: without one the reply is an error
// envelope with HTTP status 401. A request that names an unknown job is
// answered with HTTP 200 and a failed envelope (errCode 404), as the server
// answers operations it refuses; so are refusals:
//   - check-out of a job another user holds (errCode 4001);
//   - cancel or check-in by a user who does not hold the job (errCode 4003),
//     but for a cancel by a user of the role ROLE_JOB_OVERRIDE (the chief),
//     who may take back a job another user holds;
//   - any change of a deleted job (errCode 4004).
// A check-out the user's rights do not allow in the job's status (the
// session record's "canCheckOut") is refused as the server refuses access:
// HTTP status 403 with a failed envelope of errCode 4002.
// Successful replies carry the changed jobs' XML in their result list.
#include <cstdint>
#include <string>
#include <vector>

namespace qzserver {

class StandInServer;

constexpr const char* kCheckOutJobsPath = "/home/rest/job/checkOutJobs.xml";
constexpr const char* kCancelCheckoutPath = "/home/rest/job/cancelCheckout.xml";
constexpr const char* kCheckInJobPath = "/home/rest/job/checkInJob.xml";
constexpr const char* kJobPermissionsPath = "/home/rest/job/permissions.xml";
// Served by the link routes (LinkRoutes.h).
constexpr const char* kLinkedJobsPath = "/home/rest/job/linkedTo.xml";
constexpr const char* kCheckedOutJobsPath = "/home//rest/job/checkedOut.xml";

constexpr int kErrHeldByOther = 4001;
constexpr int kErrNotHolder = 4003;
constexpr int kErrDeleted = 4004;
constexpr int kErrNoRight = 4002;

// POST kCheckOutJobsPath with "jobIdentifiers" (IDs joined by ","): every
// listed job becomes held by the session's user; nothing changes when one of
// them is refused. Checking out a job one already holds succeeds.
// POST kCancelCheckoutPath with "jobIdentifier" (IDs joined by ","): the
// holder gives up each listed job they hold (an overriding user each job
// somebody holds); a success lists those, with a
// "warning" naming why the others were not; when none was, the refusal of
// the first.
// POST kCheckInJobPath, a multipart form with "jobIdentifier": the holder
// gives the job up without a new file; the form is recorded in the store.
// GET kJobPermissionsPath with "jobIdentifier": success with "canEdit" true
// unless another user holds the job.
// GET kCheckedOutJobsPath: the jobs the session's user holds.
// GET the file stream + a store file ID ("jf-..."): that revision's bytes,
// with the header "X-File-Modified" (ms since 1970); 404 with an error
// envelope when the store has no such file.
// Install before the transport routes so that the file stream's store IDs
// reach the store first.
void InstallJobStateRoutes(StandInServer& server);

// The user ID and display name of the request's session user ("" when the
// request has no session). For the routes of other files on the store.
struct SessionUser {
  std::string id;
  std::string name;
};
struct Request;
struct Response;
struct StoredJob;
SessionUser SessionUserOf(const StandInServer& server, const Request& request);

// Helpers of the routes on the store:
// a plain field of a multipart form, else a form or query item ("" when absent);
std::string FieldOf(const Request& request, const std::string& name);
// the modification time of an uploaded file as the form's `field` gives it
// (ms since 1970); a form that gives none, or no positive number, leaves the
// file dated when the server received it;
int64_t FileDateOf(const Request& request, const std::string& field);
// a refusal: HTTP 200 with a failed envelope of that code and message;
void Refuse(Response& response, int errCode, const std::string& message);
// the tenant the request's session works in, as the server keeps it (the
// user's first until one is chosen); for a request of no session, its
// "Tenant" cookie;
std::string TenantOf(const Request& request);
// whether the job is listed to a session of that tenant: a job of no tenant
// in every one, and every job to a request of no session and no tenant;
bool InTenant(const StoredJob& job, const std::string& tenant);
// a success envelope listing the jobs;
void Succeed(Response& response, const std::vector<StoredJob>& jobs);
// a refusal for want of a right: HTTP 403 with a failed envelope of kErrNoRight;
void RefuseWithoutRight(Response& response, const std::string& message);
// why the user (by user name) may not `what` ("move", "assign", ...) the job
// for want of the status right `right` ("canMove") in the job's status; ""
// when they may. A status the user's rights do not name restricts nothing,
// and neither does a request without a session user (a server that asks
// for no session checks no rights).
std::string StatusRightRefusal(const StandInServer& server, const std::string& userName, const StoredJob& job,
                               const char* right, const std::string& what);
// why the user may not check the job out in its status ("canCheckOut").
std::string CheckOutRightRefusal(const StandInServer& server, const std::string& userName, const StoredJob& job);

}  // namespace qzserver
