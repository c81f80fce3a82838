#pragma once
// The one road every write of the client takes: sent once, its exchange
// judged by the transport into the typed outcome (QZServerReply), the
// change read back from the server when the reply was lost (with the main
// loop turning while it waits), and told as made, not made or not known in
// the write's own words (QZWrites). What the write changes in the client's
// records is its caller's to do with the outcome; the road only tells.
//
// A caller declares how one look at the server finds the change (`Look`,
// of the kind the table names for the write) and how the write is sent
// (`Send`, one typed operation of the facade). The road never sends a write
// twice: a second attempt is the caller's, after the first was told.
#include <functional>
#include <string>

#include "PMString.h"
#include "PMTypes.h"
#include "QZServerReply.h"
#include "QZWrites.h"
#include "QuzaraException.h"

namespace QZWriteRoad {

enum class Told { kMade, kNotMade, kNotKnown };

// What one look at the server found of a write's change.
enum class Found { kMade, kNotMade, kCannotTell };
using Look = std::function<Found()>;
using Send = std::function<QZServerReply()>;

struct Outcome {
  QZWrites::Write write = QZWrites::Write::kProfile;
  Told told = Told::kNotKnown;
  QZServerReply reply;      // the exchange, as the transport judged it
  bool readBack = false;    // the reply was lost and the change was read back
  // What the person is told, in plain words: the server's own for a
  // refusal, the table's for a change read back or not known (with the
  // cause where the transport named one). Empty for a reply taken.
  PMString words;

  bool Made() const { return told == Told::kMade; }
  bool NotMade() const { return told == Told::kNotMade; }
  bool NotKnown() const { return told == Told::kNotKnown; }
  // Nothing of the write reached the server.
  bool NotSent() const { return reply.NotSent(); }
  // The server's reply to take (its records), where one came.
  bool Replied() const { return reply.Done(); }
};

// Sends the write once and tells what it came to.
Outcome Take(QZWrites::Write write, const Send& send, const Look& look);
// The same for an exchange the caller sent itself.
Outcome Tell(QZWrites::Write write, QZServerReply reply, const Look& look);

// The waits between the looks while the server may still apply a request
// (a gateway gave up on it, or it timed out): four looks within seven
// seconds, on the host clock (tests wait for nothing).
extern const int64 kLookAgainDelaysMs[3];
// Waits `ms` on the host clock as a request's wait does: the main loop
// turns for its wait-safe work meanwhile. False when the user cancelled.
bool WaitTurning(int64 ms);
// While `settled` answers false, waits each of kLookAgainDelaysMs in turn
// and calls `lookAgain` (false: it could not look, and the looks end).
// False when the user cancelled a wait.
bool LookAgainUntilSettled(const std::function<bool()>& settled, const std::function<bool()>& lookAgain);

// The words of a told outcome (Outcome::words), for a caller that tells it
// in its own frame.
PMString Words(const QZWrites::WriteSpec& spec, Told told, const QZServerReply& reply, bool readBack);

// An outcome not made, as a failure its caller hears thrown: the uniform
// error reply of its words and code (the transport's failure code where
// the server named none) as the text, and the code, the words and the HTTP
// status as data (QuzaraException::Facts). ThrowFailure throws it, as
// QZNotSentException when nothing reached the server.
QuzaraException::Facts FailureFacts(const Outcome& outcome);
std::string FailureReply(const Outcome& outcome);
[[noreturn]] void ThrowFailure(const Outcome& outcome);

}  // namespace QZWriteRoad
