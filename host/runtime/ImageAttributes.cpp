// The size of a placed image, read from the header of its linked file: PNG
// by its IHDR chunk, JPEG through libjpeg's header reader. Nothing is cached:
// a relinked frame answers for its new file.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <string>

#include <jpeglib.h>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "DocumentsInternal.h"
#include "IImageAttributes.h"
#include "ILink.h"
#include "InterfacePtr.h"

namespace {

// The table at the end of the file pairs this ID with IImageAttributes on kPageItemBoss, so the ID
// in CREATE_PMINTERFACE and the one in that table have to stay the same.
constexpr ImplementationID kImageAttributesImpl{0x0960};

struct PixelSize {
  uint32 width = 0;
  uint32 height = 0;
};

// The first 24 bytes are enough: 8 of signature, 4 of chunk length, 4 spelling IHDR, then width at
// offset 16 and height at 20. A shorter file fails the read and is reported as no PNG.
bool ReadPNGSize(const std::string& path, PixelSize& size) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::equal(kSignature, kSignature + 8, head) == false) return false;
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
  // PNG stores its numbers with the highest byte first, so the value is built byte by byte
  // whatever the machine's own order: 00 00 03 20 gives 3 * 256 + 32 = 800.
  auto be32 = [&](int at) {
    return (uint32(head[at]) << 24) | (uint32(head[at + 1]) << 16) | (uint32(head[at + 2]) << 8) | uint32(head[at + 3]);
  };
  size.width = be32(16);
  size.height = be32(20);
  return size.width > 0 && size.height > 0;
}

struct JpegErrorExit {
  // Has to stay the first member: the error handler gets a pointer to this base and casts it back
  // to the whole struct to reach the jump buffer.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

bool ReadJPEGSize(const std::string& path, PixelSize& size) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct info;
  JpegErrorExit errors;
  info.err = jpeg_std_error(&errors.base);
  // libjpeg expects error_exit not to return, and its default one ends the process. The jump goes
  // back to the setjmp below instead, so a file that is no JPEG just gives false.
  errors.base.error_exit = [](j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorExit*>(cinfo->err)->jump, 1);
  };
  errors.base.output_message = [](j_common_ptr) {};
  bool read = false;
  // After a jump setjmp returns 1, the block is skipped and read is still false; both ways out
  // meet at the cleanup, which frees the decoder and closes the file.
  if (setjmp(errors.jump) == 0) {
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
      size.width = info.image_width;
      size.height = info.image_height;
      read = size.width > 0 && size.height > 0;
    }
  }
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return read;
}

class ImageAttributes : public CPMUnknown<IImageAttributes> {
 public:
  using CPMUnknown::CPMUnknown;
  // The arguments are checked before any file is opened, and *value is written only on success.
  // PNG is tried first; when it fails, the JPEG reader sets both numbers anew, so nothing the
  // first try left in size is used.
  bool16 GetTag(uint32 tag, uint32* value) const override {
    if (!value || (tag != kPMTagImageWidth && tag != kPMTagImageHeight)) return kFalse;
    PixelSize size;
    const std::string path = LinkedFile();
    if (path.empty() || !(ReadPNGSize(path, size) || ReadJPEGSize(path, size))) return kFalse;
    *value = tag == kPMTagImageWidth ? size.width : size.height;
    return kTrue;
  }

 private:
  // The local file of the first link that feeds this frame; "" without one.
  std::string LinkedFile() const {
    // OwnerOf gives the database and fills in this frame's own UID. The links are then asked of
    // the link manager on the document's root, and links with an empty path are passed over.
    UID self = kInvalidUID;
    HostDocs::DataBase* db = HostDocs::OwnerOf(GetBoss(), &self);
    if (!db) return std::string();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    if (!links) return std::string();
    const UIDList feeding = links->GetLinksOfObject(self);
    for (int32 i = 0; i < feeding.Length(); ++i) {
      InterfacePtr<ILink> link = InstantiateInterface<ILink>(feeding.GetRef(i));
      if (link && !link->GetResourcePath().IsEmpty()) return link->GetResourcePath().GetUTF8String();
    }
    return std::string();
  }
};

}  // namespace

CREATE_PMINTERFACE(ImageAttributes, kImageAttributesImpl)

namespace {
const bool gImageAttributesRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kPageItemBoss, "kPageItemBoss", {{PMIID(IImageAttributes::kDefaultIID), kImageAttributesImpl}}}});
  return true;
}();
}  // namespace
