#pragma once
// What a check-in request really did. A reply cut short, lost behind a
// gateway or not the server's may hide a check-in the server committed; so
// before anyone is told, the job's state is read back from the server: a job
// the user no longer holds was checked in, a job still held was not (and
// stays checked out); a job that cannot be read back has an outcome not
// known yet. A clean refusal (the server's error code) needs no
// reading back, nor does a request that never reached the server
// (QZNotSentException): the job is as it was, and the failure says why.
#include <functional>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

namespace qzcheckin {

struct Outcome {
  bool checkedIn = false;
  // The check-in request's reply ("" when the exchange failed).
  PMString reply;
  // The checked-in jobs: the reply's, or the record read back.
  K2Vector<CQZJobTO> jobs;
  // Why it failed, for the user: the server's message or the transport's.
  PMString reason;
  // The server is out of reach: the exchange failed and the job's state
  // could not be read back either (and `unknown` is set: it may have
  // committed), or no connection could be made for the request (not sent:
  // `unknown` stays unset, the job is as it was).
  bool unreachable = false;
  // The transport found the server out of reach (the session is over).
  bool serverGone = false;
  // Whether the server checks the job in is not known: it did not answer in
  // time and still held the job when last asked, or neither its reply nor
  // the job's state read back says. The user has been told so; callers report
  // no failure of their own for it (a list may still stop when `unreachable`).
  bool unknown = false;
};

// Runs `send` (one check-in request of the job `jobID`) and settles what it did.
Outcome CheckIn(IQZJobsModel* model, const PMString& jobID, const std::function<PMString()>& send);
// The same for a request that sends the job's working file at `file` with
// it (`sent` is the job as it was before): a check-in the job read back
// shows committed records the copy as the revision it made, as its reply
// would have.
Outcome CheckIn(IQZJobsModel* model, const CQZJobTO& sent, const PMString& file, const std::function<PMString()>& send);

// The server's message of a reply (XML or JSON), "" when it has none.
PMString ReasonOf(const PMString& reply);
// Why the server refused, for the person: its message, or the text its
// error code has when it gave none.
PMString RefusalReason(const PMString& reply);

}  // namespace qzcheckin

namespace qzcheckin {

// One line of the failure summary: the job's name and, when known, why.
PMString FailureLine(const CQZJobTO& job, const PMString& reason);
// The text naming every job of `lines` as not checked in.
PMString FailureSummary(const K2Vector<PMString>& lines);
// One message, shown from the command queue, naming every job of `lines`
// that was not checked in; nothing when there is none.
void ReportFailures(const K2Vector<PMString>& lines);

}  // namespace qzcheckin
