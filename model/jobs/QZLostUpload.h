#pragma once
// What an upload of a job's file as its new revision did when its reply was
// lost (the exchange failed, or the reply was cut short or not the
// server's). The job is read back: the server still at the revision it had
// did not take the file; one revision on, with the file's size and date, it
// holds the upload, and a working copy's revision record says so from now
// on, or the next check-in of the copy would be refused as older than the
// server's, and the next open would fetch the server's file over its edits.
// It lies in the jobs area, which reads jobs and keeps their revision
// records: the processes above it call it straight, the commands through the
// jobs model (IQZJobsModel::UploadRevision), so that each settles a lost
// reply by this one road. The transport below only reports what the
// exchange did.
#include <functional>

#include "CQZJobTO.h"
#include "PMString.h"
#include "QZRevisionUpload.h"

namespace qzjobs {

// The server's own refusal: its reply envelope, readable, with its error
// code. Anything else that is not a success (an empty, cut or foreign body)
// says nothing of what the server did.
bool IsServerRefusal(const PMString& reply);

// The job as the server holds it now; false when it could not be read.
bool ReadBackJob(const PMString& jobID, CQZJobTO& job);

// Tells the person at once, on its own, the text of `key` and the line that
// names the job: what is not known yet is no failure to be summed up with
// others.
void ReportNotKnownYet(const PMString& line, const char* key);

enum class LostUpload {
  kNotStored,
  kStored,
  // Neither: the job could not be read back, or what the server holds is not
  // told to be the file. The record is left as it was, and the person has
  // been told that the outcome is not known, why, and what to do.
  kUnknown,
};
// `sent` is the job as it was before the upload, `path` the file sent,
// `reason` why the exchange failed ("" when not known), for the person. With
// kStored, `now` (when given) is the job as the server holds it since.
LostUpload SettleLostUpload(const CQZJobTO& sent, const PMString& path, const PMString& reason,
                            CQZJobTO* now = nullptr);

// One upload of the file at `path` as the job's next revision, `send` its
// request (answering the reply, throwing when the exchange failed), with a
// lost reply settled as above. The server's own refusal and an empty reply
// (a file the transport refused, told already) come back as they are. A
// failed exchange the server did not take is thrown again as it came, so
// that the caller tells it as before; so is one known never to have reached
// the server (QZNotSentException), without reading the job back.
RevisionUpload UploadRevision(const CQZJobTO& sent, const PMString& path, const std::function<PMString()>& send);

// The job as a stored upload left it on the server: the one read back, or
// the first record of its reply (`sent` when the reply holds none).
CQZJobTO UploadedJob(const CQZJobTO& sent, const RevisionUpload& upload);

// The version the server makes of the file an upload left it (`send`, the
// version request, answering its reply): the file once more as the next
// revision. A lost reply is settled as an upload's, against `uploaded`
// (UploadedJob of that upload): the server one revision on from it, with
// the copy at `path`, made the version, and the copy is recorded as it; or
// the next check-in of the copy, edited on, would be refused as older than
// the server's. A fate not known is told as the version's, not the file's:
// the file was up already; the version may not have been saved.
RevisionUpload SaveVersion(const CQZJobTO& uploaded, const PMString& path, const std::function<PMString()>& send);

}  // namespace qzjobs
