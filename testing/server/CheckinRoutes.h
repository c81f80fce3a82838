#pragma once
// Routes of the uploads that change a stored job (the server's JobStore): a
// file as a new revision, a revision without a file, the unified check-in,
// saving a job's details, and the jobs made for files of custom metadata
// fields. Every multipart form is recorded in the store part by part, as it
// arrived, whether it was accepted or not.
//
// Every route needs a live session (401 without one). A refusal is a failed
// envelope with HTTP 200, as the server answers operations it refuses, and
// changes nothing in the store:
//   - an unknown job (errCode 404), a deleted one (kErrDeleted);
//   - a check-in by a user who does not hold the job, a save or a revision
//     of a job that another user holds (kErrNotHolder);
//   - a check-in or save whose job XML carries an older "lastModified" than
//     the stored job: the job changed on the server since the client read it
//     (kErrStaleRevision);
//   - a check-in or save whose transition leads to another status, or
//     whose assignee is another, when the session's rights in the job's
//     status do not allow it ("canChangeStatus", "canChangeAssignment"):
//     the permission error, HTTP 403 with kErrNoRight (JobStateRoutes.h);
//   - a check-in or save whose assignee is a user of another tenant than
//     the session's (errCode 404), as an assignment refuses one;
//   - a file larger than the server takes (kErrUploadRefused, 5013);
//   - a file part marked "compressed" = "gz" that is no gzip data, or a
//     revision without a file part (kErrBadUpload).
#include <cstdint>
#include <string>

namespace qzserver {

class StandInServer;

constexpr const char* kSetRevisionPath = "/home/rest/job/setRevision.xml";
constexpr const char* kSaveRevisionPath = "/home/rest/job/saveRevision.xml";
constexpr const char* kUnifiedCheckinPath = "/home/rest/job/unifiedCheckin.xml";
constexpr const char* kUnifiedSavePath = "/home/rest/job/unifiedSave.xml";
constexpr const char* kFindJobForCMDPath = "/home/rest/job/findJobForCMD.xml";
constexpr const char* kPreUploadCheckPath = "/home/rest/job/preUploadCheck.xml";
constexpr const char* kRemoveJobPath = "/home/rest/job/removeJob.xml";

constexpr int kErrStaleRevision = 4009;
constexpr int kErrBadUpload = 4010;
constexpr int kErrUploadRefused = 5013;
constexpr int kErrAlreadyDeleted = 5007;

struct CheckinOptions {
  // The largest working file taken, in bytes after decompression.
  uint64_t maxFileBytes = UINT64_MAX;
};

// A file's time is the one its form gives; a form that gives none dates the
// file when it arrives (FileDateOf).
// POST kSetRevisionPath, multipart with "jobIdentifier", "modDateUTCString"
// (the file's time, ms since 1970) and the part "file": the file becomes the
// job's next revision (gunzipped when "compressed" is "gz"); the job's holder
// is kept.
// POST kSaveRevisionPath with "jobIdentifier": the current file once more as
// the next revision.
// POST kUnifiedCheckinPath, multipart with "jobIdentifier", "jobXML" and
// optionally "transitionIdentifier", "assignee", "note" and the part "file":
// the job takes the name of its job XML, the status the transition leads to,
// the assignee, and the file as its next revision (with the note); then its
// holder gives it up. Without a file, the note goes to the current revision
// when the user uploaded it and it has no note yet.
// POST kUnifiedSavePath: the same fields and "doCheckIn"; the job is given up
// only when "doCheckIn" is "true" (and the user holds it).
// A transition "to-X" leads to the status named X, of the ID the world
// gives it (WorldStatusID: Draft is "S1"); no transition keeps the status.
// POST kFindJobForCMDPath with "jobIdentifier", "cmdIdentifier" and
// "cmdJobName": makes a job of that name for the field's file and answers the
// job of "jobIdentifier" (whose value of that field, of ID "CMDV-" + field
// ID, refers to the new job, and stays so) followed by the new job.
// The custom-metadata values a job XML carries (create, check-in, save) are
// kept per field and sent back in the job's record. A check-in's or save's
// job XML with a "linkListTO" gives the job its links (the placed jobs by
// ID; a link without a server link ID gets one); without one the links stay.
// A check-in or save with "clearRelinkChildrenFlag" "true" ends the job's
// "relinkChildren" (a duplicated layout's links moved to the copies).
// GET kPreUploadCheckPath with "fileSize" (and "jobIdentifier"): success
// when the server takes a file of that size, else kErrUploadRefused.
// DELETE kRemoveJobPath with "jobIdentifier" (IDs joined by ","): the jobs
// are deleted, dated then, except those another user holds and those whose
// status does not let the user mark them for deletion ("canMarkForDeletion";
// when that kept every job, the refusal is the one for want of a right, HTTP
// 403 with kErrNoRight); when one was deleted before, the answer fails with
// kErrAlreadyDeleted and lists the jobs deleted.
// Replies to successful requests carry the changed jobs' XML.
void InstallCheckinRoutes(StandInServer& server, const CheckinOptions& options = CheckinOptions());

// The gzip data inflated, at most `limit` bytes of it; false when it is no
// gzip data or holds more than the limit (`*tooLarge` says which).
bool Gunzip(const std::string& data, uint64_t limit, std::string* out, bool* tooLarge);

}  // namespace qzserver
