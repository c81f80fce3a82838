#pragma once
// Plug-in data kept with a document's objects.
//
// A plug-in that adds an interface to a host object (a page item) and wants
// its data saved with the document derives the implementation from
// IPMPersist as well. The document file (HostDocumentFile.h) writes each
// such implementation of an object with the object, and gives it back
// through ReadWrite when the document opens, before anyone asks the object.
// Data whose plug-in is not loaded when the document opens is kept as it
// was read and written back on save, so opening a document without the
// plug-in loses nothing.
#include <string>

#include "IPMStream.h"
#include "PMString.h"

class IPMPersist {
 public:
  virtual ~IPMPersist();
  // Writes the data into a write stream (IPMStream::IsWriting) or reads it
  // from a read stream, the same values in the same order both ways, with
  // the StreamUtil::Xfer calls below. `implementation` is the
  // implementation's ID.
  virtual void ReadWrite(IPMStream* stream, ImplementationID implementation) = 0;
};

class IPMUnknown;

namespace PersistUtil {
// Before an implementation changes its data: the object's document is
// modified (for saving and the document's observers) and its views redraw
// the object. Nothing for an object of no document.
void PreDirty(const IPMUnknown* object);
}  // namespace PersistUtil

namespace StreamUtil {
// One value to or from a stream, by the stream's direction. Reading past
// the end leaves the value as it was.
void XferBool(IPMStream* stream, bool16& value);
void XferInt32(IPMStream* stream, int32& value);
// A text as its UTF-8 byte count and bytes; a count longer than what is
// left of the stream reads nothing.
void XferString(IPMStream* stream, PMString& value);
// A write stream that keeps its bytes in memory (GetBuffer, GetLength).
IPMStream* CreateMemoryStreamWrite();
}  // namespace StreamUtil
