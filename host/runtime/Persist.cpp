// Plug-in data kept with a document's objects: the typed transfers of a
// ReadWrite and the in-memory write stream the document file writes them to.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "IPMPersist.h"

IPMPersist::~IPMPersist() = default;

namespace {

class MemoryWriteStream final : public IPMStream {
 public:
  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid != PMIID(kDefaultIID)) return nullptr;
    AddRef();
    return const_cast<MemoryWriteStream*>(this);
  }
  void AddRef() const override { ++refs_; }
  void Release() const override {
    if (--refs_ == 0) delete this;
  }
  size_t XferByte(unsigned char* buffer, size_t size) override {
    bytes_.append(reinterpret_cast<const char*>(buffer), size);
    return size;
  }
  size_t GetLength() const override { return bytes_.size(); }
  const char* GetBuffer() const override { return bytes_.data(); }
  bool16 IsWriting() const override { return kTrue; }

 private:
  std::string bytes_;
  mutable std::atomic<int> refs_{1};
};

// Little-endian, whatever the machine: the file is read where it was not
// written.
void XferUInt32(IPMStream* stream, uint32& value) {
  unsigned char bytes[4];
  if (stream->IsWriting()) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    stream->XferByte(bytes, 4);
    return;
  }
  if (stream->XferByte(bytes, 4) != 4) return;
  uint32 read = 0;
  for (int i = 0; i < 4; ++i) read |= static_cast<uint32>(bytes[i]) << (8 * i);
  value = read;
}

}  // namespace

namespace StreamUtil {

void XferBool(IPMStream* stream, bool16& value) {
  unsigned char byte = value ? 1 : 0;
  if (stream->IsWriting()) {
    stream->XferByte(&byte, 1);
    return;
  }
  if (stream->XferByte(&byte, 1) == 1) value = byte ? kTrue : kFalse;
}

void XferInt32(IPMStream* stream, int32& value) {
  uint32 bits = static_cast<uint32>(value);
  XferUInt32(stream, bits);
  value = static_cast<int32>(bits);
}

void XferString(IPMStream* stream, PMString& value) {
  if (stream->IsWriting()) {
    std::string utf8 = value.GetUTF8String();
    uint32 length = static_cast<uint32>(utf8.size());
    XferUInt32(stream, length);
    if (length) stream->XferByte(reinterpret_cast<unsigned char*>(utf8.data()), length);
    return;
  }
  uint32 length = 0xFFFFFFFF;
  XferUInt32(stream, length);
  if (length == 0xFFFFFFFF) return;  // nothing left to read
  // Never more than the stream holds: a damaged count reads nothing.
  std::string utf8(std::min<size_t>(length, stream->GetLength()), '\0');
  if (utf8.size() != length) return;
  if (length && stream->XferByte(reinterpret_cast<unsigned char*>(utf8.data()), length) != length) return;
  PMString read(utf8);
  read.SetTranslatable(value.GetTranslatable());
  value = read;
}

IPMStream* CreateMemoryStreamWrite() { return new MemoryWriteStream; }

}  // namespace StreamUtil
