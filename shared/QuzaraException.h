#pragma once
#include <exception>
#include <string>

// The system's exception. For a failed server request the message is the
// server's reply (or an error reply in the server's envelope), so handlers read
// codes and messages out of what() with the reply tests of CQZMXmlUtils.
class QuzaraException : public std::exception {
 public:
  explicit QuzaraException(std::string message) : message_(std::move(message)) {}
  ~QuzaraException() override = default;
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};
