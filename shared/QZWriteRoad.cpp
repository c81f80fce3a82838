#include "QZWriteRoad.h"

#include <algorithm>

#include "HostClock.h"
#include "MainLoop.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"

namespace QZWriteRoad {

const int64 kLookAgainDelaysMs[3] = {1000, 2000, 4000};

namespace {

const char kWriteRoadClass[] = "QZWriteRoad";
constexpr int64 kWaitStepMs = 50;

PMString Text(const char* key) {
  PMString text = HostStrings::Translate(PMString(key));
  text.SetTranslatable(kFalse);
  return text;
}

PMString Plain(const std::string& utf8) {
  PMString text = PMString::Verbatim(utf8);
  text.SetTranslatable(kFalse);
  return text;
}

void AppendSentence(PMString& text, const PMString& more) {
  if (more.IsEmpty()) return;
  if (!text.IsEmpty()) text.Append(" ");
  text.Append(more);
}

void Log(const PMString& line) {
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->Log("INFO", kWriteRoadClass, "Tell", line);
}

const char* ToldName(Told told) {
  switch (told) {
    case Told::kMade:
      return "made";
    case Told::kNotMade:
      return "not made";
    default:
      return "not known";
  }
}

}  // namespace

bool WaitTurning(int64 ms) {
  HostMainLoop::Wait wait(HostMainLoop::Wait::OnTaskThread::kMainThreadTurns);
  for (int64 left = ms; left > 0; left -= kWaitStepMs) {
    wait.Turn(0);
    if (wait.Turns() && wait.Cancelled()) return false;
    HostClock::Sleep(std::min(left, kWaitStepMs));
  }
  wait.Turn(0);
  return !(wait.Turns() && wait.Cancelled());
}

bool LookAgainUntilSettled(const std::function<bool()>& settled, const std::function<bool()>& lookAgain) {
  for (const int64 delay : kLookAgainDelaysMs) {
    if (settled()) return true;
    if (!WaitTurning(delay)) return false;
    if (!lookAgain()) return true;
  }
  return true;
}

PMString Words(const QZWrites::WriteSpec& spec, Told told, const QZServerReply& reply, bool readBack) {
  PMString words;
  switch (told) {
    case Told::kMade:
      // A reply taken says itself what was made; a change read back after
      // the reply was lost is told as made, in the table's words.
      if (readBack) words = Text(spec.madeKey);
      break;
    case Told::kNotMade:
      if (reply.Refused()) {
        // The server's own words where it gave them.
        words = reply.words.empty() ? Text(spec.notMadeKey) : Plain(reply.words);
      } else {
        words = Text(spec.notMadeKey);
        // Nothing left, or the server read back holds no change: the cause
        // the transport named stays (a status, a cut), but not a redirect's
        // words ("may have carried it out"), untrue once the server was
        // read back.
        const bool redirect = reply.httpStatus >= 300 && reply.httpStatus <= 399;
        if (!redirect) AppendSentence(words, Plain(reply.words));
      }
      break;
    case Told::kNotKnown:
      words = Text(spec.notKnownKey);
      if (!reply.words.empty()) AppendSentence(words, Plain(reply.words));
      break;
  }
  return words;
}

Outcome Tell(QZWrites::Write write, QZServerReply reply, const Look& look) {
  const QZWrites::WriteSpec& spec = QZWrites::Spec(write);
  Outcome outcome;
  outcome.write = write;
  if (reply.Done()) {
    outcome.told = Told::kMade;
  } else if (reply.Refused() || reply.NotSent()) {
    outcome.told = Told::kNotMade;
  } else if (!look || spec.readBack == QZWrites::ReadBack::kNone) {
    outcome.told = Told::kNotKnown;
  } else {
    // The reply was lost after the request reached the server: what the
    // server holds decides, asked again for a while where the server may
    // still carry the request out (a gateway gave up on it, or it timed out).
    Found found = look();
    if (found == Found::kNotMade && reply.MayStillComeAbout()) {
      const bool waited = LookAgainUntilSettled([&] { return found != Found::kNotMade; },
                                                [&] {
                                                  found = look();
                                                  return found != Found::kCannotTell;
                                                });
      if (!waited) Log("The user cancelled the wait for the server");
      // Not made yet, but the server may still carry it out.
      if (found == Found::kNotMade) found = Found::kCannotTell;
    }
    outcome.readBack = found != Found::kCannotTell;
    outcome.told = found == Found::kMade ? Told::kMade : found == Found::kNotMade ? Told::kNotMade : Told::kNotKnown;
  }
  outcome.words = Words(spec, outcome.told, reply, outcome.readBack);
  Log(PMString(spec.path) + ": " + ToldName(outcome.told) + (outcome.readBack ? " (read back)" : ""));
  outcome.reply = std::move(reply);
  return outcome;
}

Outcome Take(QZWrites::Write write, const Send& send, const Look& look) { return Tell(write, send(), look); }

QuzaraException::Facts FailureFacts(const Outcome& outcome) {
  QuzaraException::Facts facts = outcome.reply.Facts();
  facts.code = outcome.reply.code > 0 ? outcome.reply.code : kQZMTransportFailedErrorCode;
  facts.words = outcome.words.GetUTF8String();
  return facts;
}

std::string FailureReply(const Outcome& outcome) {
  const int32 code = FailureFacts(outcome).code;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils ? utils->GetErrorResponse(outcome.words, code).GetUTF8String() : outcome.words.GetUTF8String();
}

void ThrowFailure(const Outcome& outcome) {
  if (outcome.NotSent()) throw QZNotSentException(FailureReply(outcome), FailureFacts(outcome));
  throw QuzaraException(FailureReply(outcome), FailureFacts(outcome));
}

}  // namespace QZWriteRoad
