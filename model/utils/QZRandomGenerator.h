#pragma once
// Random bytes from the system's random device, kept open for the owner's
// life. (Boost's generator would do the same, but its exception types carry
// default visibility and would be exported from the plug-in module.)
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <system_error>

#include "PMTypes.h"

class QZRandomGenerator {
 public:
  // Throws std::system_error when the device cannot be opened.
  QZRandomGenerator() : fd_(::open("/dev/urandom", O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "/dev/urandom");
  }
  ~QZRandomGenerator() {
    if (fd_ >= 0) ::close(fd_);
  }
  QZRandomGenerator(const QZRandomGenerator&) = delete;
  QZRandomGenerator& operator=(const QZRandomGenerator&) = delete;

  std::array<uint8, 16> operator()() {
    std::array<uint8, 16> bytes{};
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
      if (n > 0) got += static_cast<size_t>(n);
      else if (n < 0 && errno == EINTR) continue;
      else throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "/dev/urandom");
    }
    return bytes;
  }

 private:
  int fd_;
};
