#pragma once
// What a check-in request really did, on the one road of the writes
// (QZWriteRoad): sent once and judged by the transport; a reply cut short,
// lost behind a gateway or not the server's may hide a check-in the server
// committed, so before anyone is told, the job's state is read back from
// the server: a job the user no longer holds was checked in, a job still
// held was not (and stays checked out); a job that cannot be read back has
// an outcome not known. A clean refusal (the server's own) needs no reading
// back, nor does a request that never reached the server: the job is as it
// was, and the road's words say why.
#include <functional>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZServerReply.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"

class IQZJobsModel;

namespace qzcheckin {

struct Outcome {
  bool checkedIn = false;
  // The server's reply as it came: its records, or its refusal.
  PMString reply;
  // The checked-in jobs: the reply's, or the record read back.
  K2Vector<CQZJobTO> jobs;
  // Why it was not checked in, for the person, in the road's words: the
  // server's own for a refusal; "" when checked in.
  PMString reason;
  // The server refused in its own reply (not a page in its place).
  bool refused = false;
  // The server is out of reach: the exchange failed and the job's state
  // could not be read back either (and `unknown` is set: it may have
  // committed), or no connection could be made for the request (not sent:
  // `unknown` stays unset, the job is as it was).
  bool unreachable = false;
  // The transport found the server out of reach (the session is over).
  bool serverGone = false;
  // Whether the server checks the job in is not known: the person has been
  // told so, that the edit is kept and what to do, on its own; callers
  // report no failure of their own for it (a list may still stop when
  // `unreachable`).
  bool unknown = false;
  // The write as the one road told it.
  QZWriteRoad::Outcome road;
};

// Sends `send` (one typed check-in request of the job `jobID`, on the road
// as `write`) and settles what it did.
Outcome CheckIn(IQZJobsModel* model, const PMString& jobID, QZWrites::Write write,
                const std::function<QZServerReply()>& send);
// The same for a request that sends the job's working file at `file` with
// it (`sent` is the job as it was before): a check-in the job read back
// shows committed records the copy as the revision it made, as its reply
// would have.
Outcome CheckIn(IQZJobsModel* model, const CQZJobTO& sent, const PMString& file, QZWrites::Write write,
                const std::function<QZServerReply()>& send);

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
