#pragma once
// What one request or upload to the server came to, told one way: the
// server's answer taken (done), its refusal in its own words (refused),
// nothing of it reaching the server (not sent), or a fate that cannot be
// told (not known). The facade judges every exchange into this once; its
// operations that answer reply text are read from it (Answer), and callers
// that act on the difference (the uploads, which read a job back only when
// the server may hold what was sent) ask for it straight.
#include <string>
#include <utility>

#include "QuzaraException.h"

// Thrown, where a caller's reply-text form must fail, for a request known
// never to have reached the server: the same error reply as any failure's,
// so that every catch of QuzaraException reads it as before, while a caller
// that would read the server back to learn what it did knows there is
// nothing to learn.
class QZNotSentException : public QuzaraException {
 public:
  using QuzaraException::QuzaraException;
};

struct QZServerReply {
  enum class Outcome {
    // The server answered and took the request: `text` is its reply.
    kDone,
    // The server answered with a refusal: its error envelope at any status,
    // its error code (5013 for a file it cannot take) or an HTTP error with
    // its own reply. `text` holds its words.
    kRefused,
    // Known never to have reached the server: not connected (nothing tried,
    // `text` empty), no connection made (host not found, connection
    // refused, the secure channel not set up) by any attempt nor after a
    // redirect, a request that could not be composed, or a file of the form
    // that could not be read. `text` names the cause when there is one.
    kNotSent,
    // Sent, or partly, with no answer that says what the server did: cut,
    // timed out, cancelled, a reply too large or not the server's (a page
    // in its place, a redirect answered to a write), or a failure after an
    // earlier attempt or a redirect reached a server. `text` is the error
    // reply naming the cause.
    kNotKnown,
  };
  Outcome outcome = Outcome::kNotKnown;
  std::string text;
  // What a caller tells or acts on, as data (no caller reads it back out of
  // `text`): the error code and the words of a refusal as the server gave
  // them (its XML or JSON envelope), or of a failure as the transport named
  // it (the cause in plain words); -1 and empty for a reply taken.
  int32 code = -1;
  std::string words;
  // The HTTP status of the last answer; 0 where none came.
  long httpStatus = 0;
  // A redirect (not followed) or a page that is not the server's stood in
  // place of its reply.
  bool answeredInItsPlace = false;
  // The request waited for the server past its time, or a gateway gave up
  // on it (HTTP 502, 503, 504): the server may still carry it out later.
  bool MayStillComeAbout() const {
    return NotKnown() && (httpStatus == 502 || httpStatus == 503 || httpStatus == 504 || timedOut);
  }
  bool GatewayAnswered() const { return httpStatus == 502 || httpStatus == 503 || httpStatus == 504; }
  bool timedOut = false;
  // A sign-in that followed its server to another address of the same
  // host (http moved to https): the new base address, "" otherwise.
  std::string movedTo;
  // How the operations that answer reply text tell this outcome: `text`
  // thrown as QuzaraException (true) or returned (false).
  bool thrown = false;

  bool Done() const { return outcome == Outcome::kDone; }
  bool Refused() const { return outcome == Outcome::kRefused; }
  bool NotSent() const { return outcome == Outcome::kNotSent; }
  bool NotKnown() const { return outcome == Outcome::kNotKnown; }

  // The reply-text form: `text` returned, or thrown (as QZNotSentException
  // when nothing reached the server).
  std::string Answer() && {
    if (thrown && NotSent()) throw QZNotSentException(std::move(text), Facts());
    if (thrown) throw QuzaraException(std::move(text), Facts());
    return std::move(text);
  }

  // What a caller acts on, carried by the exception the reply-text form
  // throws.
  QuzaraException::Facts Facts() const {
    QuzaraException::Facts facts;
    facts.code = code;
    facts.words = words;
    facts.httpStatus = httpStatus;
    facts.serverRefused = Refused() && !answeredInItsPlace;
    return facts;
  }

  static QZServerReply Make(Outcome outcome, std::string text, bool thrown) {
    QZServerReply reply;
    reply.outcome = outcome;
    reply.text = std::move(text);
    reply.thrown = thrown;
    return reply;
  }
};
