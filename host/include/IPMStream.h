#pragma once
#include <cstddef>

#include "IPMUnknown.h"

// A read stream. Streams are free-standing objects with their own reference
// count: release them when done (InterfacePtr does).
class IPMStream : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0140 };
  // Copies up to `size` bytes into `buffer`; returns the count read (0 at end).
  virtual size_t XferByte(unsigned char* buffer, size_t size) = 0;
  virtual size_t GetLength() const = 0;
  // The stream's bytes when they are in memory (nullptr otherwise).
  virtual const char* GetBuffer() const = 0;
};

namespace StreamUtil {
// A read stream over borrowed bytes: nothing is copied, so the bytes must stay
// alive as long as the stream is read. Returns the stream with one reference.
IPMStream* CreatePointerStreamRead(const char* bytes, size_t length);
}  // namespace StreamUtil
