#pragma once
// The host's image reader: decodes an image file into a 24-bit RGB raster of
// a size the caller asks for, the picture stretched to fill it (callers ask
// for a size of the picture's own proportions). JPEG through libjpeg-turbo;
// the decoder scales down by its DCT steps first, so a large photo shown
// small is never decoded at full size.
#include <string>

#include "PMTypes.h"

namespace HostImageReader {
// Whether the reader can decode the file (it starts like a JPEG).
bool16 CanRead(const std::string& path);
// Decodes `path` into `pixels` (width x height pixels, rows top to bottom,
// 3 bytes R, G, B a pixel; the caller's buffer of 3 x width x height bytes).
// kFalse, the buffer left as it was or partly written, for a file it cannot
// read, a broken image or a size below 1.
bool16 ReadRGB(const std::string& path, int32 width, int32 height, unsigned char* pixels);
}  // namespace HostImageReader
