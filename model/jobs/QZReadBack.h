#pragma once
// Reading a request's outcome back from the server when its reply was lost
// or could not be read. Most lost replies come after the server has acted
// (a reply cut short), so one reading settles them. A gateway's time-out or
// the client's own is different: the server may be frozen or slow and apply
// the request later, so a reading that finds nothing done yet is repeated
// over a few seconds; what is still open after that is "not known yet" to
// the user, never a refusal.
#include <array>
#include <functional>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZLostUpload.h"
#include "QZServerReply.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"

namespace qzjobs {

// The waits between the readings after a time-out: four readings within
// seven seconds (on the host clock, so tests wait for nothing).
constexpr std::array<int64, 3> kReadBackDelaysMs{1000, 2000, 4000};

// Waits `ms` on the host clock as a request's wait does: the main loop turns
// for its wait-safe work meanwhile (the windows kept painted, progress and
// the user's cancel), where a sleep would freeze the window for seconds.
// False when the user cancelled the wait.
bool WaitTurning(int64 ms);

// The looks after a lost reply while the server may still be working on the
// request: while `settled` answers false, waits each of kReadBackDelaysMs in
// turn (WaitTurning) and calls `lookAgain`, which reads the server once more
// and answers false when it cannot (the looks end there). False when the
// user cancelled a wait; what was read last stands.
bool LookAgainUntilSettled(const std::function<bool()>& settled, const std::function<bool()>& lookAgain);

// The message of a check-out whose outcome is not known yet, for the
// failure that left it open: in the gateway's words or the time-out's.
const char* CheckOutNotKnownYetKey(bool gatewayAnswered);

// What one check-out request came to, in the server's own word.
struct CheckOutSettlement {
  bool granted = false;           // the server said yes, or holds some of the jobs for the user now
  K2Vector<CQZJobTO> held;        // the records of the jobs checked out to the user
  K2Vector<PMString> undecided;   // neither granted nor refused yet: the server may still apply it
  bool gatewayAnswered = false;   // a gateway's error page stood for the server's reply (else: no reply in time)
  bool refused = false;           // some jobs are neither held nor undecided
  PMString reply;                 // the server's readable reply (a success or its refusal); empty otherwise
  PMString failure;               // a lost, unreadable or unsent request told in the write's words (with the cause)
  QZWriteRoad::Outcome outcome;   // the write as the one road told it
};

// Sends one check-out request for the jobs (`send`, one typed operation of
// the facade: `write` is kCheckOut or kCheckOutPairs) on the one road of
// the writes and settles it. A readable reply is the server's answer. A
// reply lost on the way, or one that is no readable answer (cut short and
// passed on as whole, a page of someone else's), is never taken for a
// refusal: what the server holds of the jobs then decides, asked again for
// a while when the server may still apply the request (the reply's status
// says so, not its text). When the server cannot be asked either, the
// outcome is not known and told so for every job; a request that never
// left is told not made. Every check-out that goes to the server at once
// (by job and context for a download, by job for a story opened for
// editing or a script) comes here.
CheckOutSettlement SettleCheckOut(const K2Vector<PMString>& jobIDs, QZWrites::Write write,
                                  const std::function<QZServerReply()>& send);

}  // namespace qzjobs
