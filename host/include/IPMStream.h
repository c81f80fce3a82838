#pragma once
#include <cstddef>

#include "IDFile.h"
#include "IPMUnknown.h"

// A read or write stream: XferByte copies out of a read stream into
// `buffer`, and out of `buffer` into a write stream. Streams are free-standing objects with their own reference
// count: release them when done (InterfacePtr does).
class IPMStream : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0141 };
  // Copies up to `size` bytes into `buffer`; returns the count read (0 at end).
  virtual size_t XferByte(unsigned char* buffer, size_t size) = 0;
  virtual size_t GetLength() const = 0;
  // The stream's bytes when they are in memory (nullptr otherwise).
  virtual const char* GetBuffer() const = 0;
  virtual bool16 IsWriting() const { return kFalse; }
  // Whether a write stream has met an error (a write fell short).
  virtual bool16 HasError() const { return kFalse; }
  // Finishing a write stream before its last reference goes: Flush hands on
  // what is held back, Close ends the writing. The streams made here write
  // as they go and finish when their last reference goes, so for them both
  // do nothing; a stream handed to a writer by the host may say otherwise.
  virtual void Flush() {}
  virtual void Close() {}
};

namespace StreamUtil {
// A read stream over borrowed bytes: nothing is copied, so the bytes must stay
// alive as long as the stream is read. Returns the stream with one reference.
IPMStream* CreatePointerStreamRead(const char* bytes, size_t length);
// A write stream over a new file (replacing one there). Its bytes go to a
// temporary beside the file and are renamed into place when the stream's
// last reference goes, unless a write failed or nothing was written: then
// the temporary goes and an old file stays as it was. nullptr when the file cannot be made. The
// mode, file type and creator are accepted for the caller's sake.
IPMStream* CreateFileStreamWrite(const IDFile& file, int32 mode = 0, uint32 fileType = 0, uint32 creator = 0);
// A read stream over a regular file's bytes, read as they are asked for;
// nullptr when the file is missing, a folder or cannot be opened. The mode,
// file type and creator are accepted for the caller's sake.
IPMStream* CreateFileStreamRead(const IDFile& file, int32 mode = 0, uint32 fileType = 0, uint32 creator = 0);
// A read stream over the file open at `descriptor` (opened for reading),
// which the stream owns from then on and closes when its last reference
// goes; for a caller that opened the file itself, e.g. with checks on the
// way there. nullptr, with the descriptor closed, when it is no regular file.
IPMStream* AdoptFileStreamRead(int descriptor);
}  // namespace StreamUtil
