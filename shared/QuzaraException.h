#pragma once
#include <exception>
#include <string>
#include <utility>

// The system's exception. For a failed server request the message is the
// server's reply (or an error reply in the server's envelope), kept for the
// callers that hand it on as text (a host interface, a script's error). A
// failure the transport judged also carries what it judged as data: the
// error code, the words and the HTTP status, which a caller that acts on
// them reads here instead of out of the text.
class QuzaraException : public std::exception {
 public:
  // What a judged failure says, as data.
  struct Facts {
    // The error code of the refusal (the server's envelope) or of the
    // failure (the transport's); -1 where none was judged.
    int code = -1;
    // Its words as the server gave them, or the cause in plain words.
    std::string words;
    // The HTTP status of the last answer; 0 where none came.
    long httpStatus = 0;
    // The words are the server's own refusal, not a page in its place nor
    // the transport's.
    bool serverRefused = false;
  };

  explicit QuzaraException(std::string message) : message_(std::move(message)) {}
  QuzaraException(std::string message, Facts facts) : message_(std::move(message)), facts_(std::move(facts)) {}
  ~QuzaraException() override = default;
  const char* what() const noexcept override { return message_.c_str(); }

  // -1, "", 0 and false for an exception made from text alone.
  int Code() const { return facts_.code; }
  const std::string& Words() const { return facts_.words; }
  long HttpStatus() const { return facts_.httpStatus; }
  bool ServerRefused() const { return facts_.serverRefused; }
  const Facts& GetFacts() const { return facts_; }

 private:
  std::string message_;
  Facts facts_;
};
