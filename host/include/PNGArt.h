#pragma once
// PNG pictures drawn on a graphics port: from a file, or from a plug-in's PNG
// resource (registered by the plug-in when it loads). The picture is drawn at
// its own size, one pixel a point, with its top-left corner where asked.
#include <string>
#include <vector>

#include "HostLayoutView.h"
#include "IDFile.h"
#include "PMPoint.h"
#include "PMReal.h"

class PNGArt {
 public:
  // Both keep the picture for Draw; kFalse when it cannot be read as a PNG
  // (Draw then draws nothing). The flags and scales are accepted for the
  // caller's sake.
  bool16 SetFile(const IDFile& file, PMReal scale1 = 1.0, PMReal scale2 = 2.0);
  bool16 SetRsrc(uint32 plugInID, int32 rsrcID, bool16 flag1 = kFalse, bool16 flag2 = kFalse, PMReal scale1 = 1.0,
                 PMReal scale2 = 2.0);
  bool16 IsValid() const { return width_ > 0 && height_ > 0; }
  int32 GetWidth() const { return width_; }
  int32 GetHeight() const { return height_; }
  // Draws the picture with its top-left at `at` (the port's coordinates).
  void Draw(IGraphicsPort* port, const PMPoint& at, int32 flags = 0) const;

 private:
  std::string path_;
  int32 width_ = 0;
  int32 height_ = 0;
};

namespace HostResources {
// A plug-in's PNG resource: its bytes, kept by the host from registration on.
void RegisterPNGResource(uint32 plugInID, int32 rsrcID, const unsigned char* bytes, size_t size);
// The bytes; false for a resource nobody registered.
bool ReadPNGResource(uint32 plugInID, int32 rsrcID, std::vector<unsigned char>* bytes);
// A file holding the resource (written once per process into the host's
// temporary folder); "" for a resource nobody registered.
std::string PNGResourceFile(uint32 plugInID, int32 rsrcID);
// The width and height a PNG's header gives; false for bytes that are no PNG.
bool PNGSize(const std::vector<unsigned char>& bytes, int32* width, int32* height);
}  // namespace HostResources
