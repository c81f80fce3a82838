#pragma once
// An upload of a job's file as its new revision (or the version made of it)
// on the one road of the writes (QZWriteRoad): sent once, judged by the
// transport, and, when its reply was lost, settled by reading the job back.
// The server still at the revision it had did not take the file; one
// revision on, with the file's size and date, it holds the upload, and a
// working copy's revision record says so from now on, or the next check-in
// of the copy would be refused as older than the server's, and the next
// open would fetch the server's file over its edits.
// It lies in the jobs area, which reads jobs and keeps their revision
// records: the processes above it call it straight, the commands through the
// jobs model (IQZJobsModel::UploadRevision), so that each settles a lost
// reply by this one road. The transport below only judges the exchange.
#include <functional>

#include "CQZJobTO.h"
#include "PMString.h"
#include "QZRevisionUpload.h"
#include "QZServerReply.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"

namespace qzjobs {

// The server's own refusal: its reply envelope, readable, with its error
// code. Anything else that is not a success (an empty, cut or foreign body)
// says nothing of what the server did.
bool IsServerRefusal(const PMString& reply);

// A reply the transport took (done) that says no success, judged again:
// the server's refusal in JSON with its words is refused; anything else
// (empty, cut short and passed on as whole) is not known, with words that
// say it could not be read. Any other reply is left as it is.
void JudgeTakenReply(QZServerReply& reply);

// The job as the server holds it now; false when it could not be read.
bool ReadBackJob(const PMString& jobID, CQZJobTO& job);

// Tells the person at once, on its own, `words` (a write's outcome as the
// road told it) and the line that names the job: what is not known yet is
// no failure to be summed up with others.
void TellOnItsOwn(const PMString& words, const PMString& line);

// The look of the road for an upload of `path` as the next revision of
// `sent` (the job as it was before): the server still at that revision did
// not take it; one revision on with the file's size and date, it did (and
// `now` holds the job read back); anything else cannot be told. A run out
// of time still looks once, on time of its own.
QZWriteRoad::Look LookForUpload(const CQZJobTO& sent, const PMString& path, CQZJobTO& now);

// One upload of the file at `path` as the job's next revision, `send` its
// typed request, on the road as `write` (kSetRevision, or kUnifiedSave for a
// save that sends the file). The server's refusal of the file (5013) is
// told to the person here, once, and comes back refused with an empty
// reply; a fate not known is told here, in the road's words with the job.
// Anything not made (nothing reached the server, or the job read back
// without the file) comes back with the road's words for its caller to tell
// (TellNotMade).
// A caller that tells the refusal with its own context (a creation names the
// job it just made) passes `tellRefusal` false: the refusal then comes back
// with the server's reply and words, told to nobody.
RevisionUpload UploadRevision(const CQZJobTO& sent, const PMString& path, const std::function<QZServerReply()>& send,
                              QZWrites::Write write = QZWrites::Write::kSetRevision, bool tellRefusal = true);

// Tells the words of an upload not made or refused, with the job's name;
// nothing for one stored, not known (told already) or refused and told.
void TellNotMade(const CQZJobTO& job, const RevisionUpload& upload);

// The job as a stored upload left it on the server: the one read back, or
// the first record of its reply (`sent` when the reply holds none).
CQZJobTO UploadedJob(const CQZJobTO& sent, const RevisionUpload& upload);

// The version the server makes of the file an upload left it (`send`, the
// version request): the file once more as the next revision. A lost reply
// is settled as an upload's, against `uploaded` (UploadedJob of that
// upload): the server one revision on from it, with the copy at `path`,
// made the version, and the copy is recorded as it; or the next check-in of
// the copy, edited on, would be refused as older than the server's. A fate
// not known is told in the version's words: the file was up already.
RevisionUpload SaveVersion(const CQZJobTO& uploaded, const PMString& path, const std::function<QZServerReply()>& send);

}  // namespace qzjobs
