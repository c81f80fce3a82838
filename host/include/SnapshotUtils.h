#pragma once
// Page snapshots: a page drawn into an RGB bitmap and exported as JPEG
// (libjpeg-turbo). Where the application shows pages (a UI back end that
// draws them, HostUIBackend::RenderPage) and both scales are one, the page
// is drawn as the layout view draws it, frames' images and text and the
// adornments the drawing flags let draw. Otherwise the drawing is simple:
// the page's area white, each frame on the page filled with its grey and
// outlined in black, in UID order.
//
// The bitmap has round(width x xScale x resolution / 72) by round(height x
// yScale x resolution / 72) pixels: a Letter page at scale 1 and 144 dpi
// gives 1224 x 1584.
#include <functional>
#include <vector>

#include "IPMStream.h"
#include "PMReal.h"
#include "UIDRef.h"

class SnapshotUtils {
 public:
  // `page` must name a page of an open document; otherwise the snapshot is
  // empty (IsValid false). The drawing flags, transparency and other values
  // are accepted for the caller's sake.
  SnapshotUtils(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal desiredRes, PMReal minRes,
                PMReal extendRange, int32 drawingFlags, bool16 fullResolutionGraphics, bool16 drawGray,
                bool16 addAlpha, int32 transparencies, PMReal bleed, bool16 drawPasteboard, bool16 cropToPage);
  bool16 IsValid() const { return width_ > 0 && height_ > 0; }
  int32 GetWidth() const { return width_; }
  int32 GetHeight() const { return height_; }
  // The bitmap, rows top to bottom, 3 bytes (R, G, B) a pixel; empty for an
  // empty snapshot. The export draws row by row and never holds it whole.
  std::vector<unsigned char> GetPixels() const;

  enum JPEGEncoding { kBaseline = 0, kProgressive = 1 };
  enum JPEGQuality { kLow = 0, kMedium = 1, kHigh = 2, kMaximum = 3 };
  // Encodes the bitmap and writes it to `stream` (a write stream, see
  // StreamUtil::CreateFileStreamWrite). kFailure for an empty snapshot, a
  // null or read stream, or a write that fell short.
  ErrorCode ExportImageToJPEG(IPMStream* stream, int32 encoding = kBaseline, int32 quality = kHigh) const;

 private:
  // Filled rectangles in pixels, drawn in order over the white page.
  struct Fill {
    int32 x0, y0, x1, y1;
    unsigned char grey;
  };
  void DrawRow(int32 y, unsigned char* row) const;

  int32 width_ = 0;
  int32 height_ = 0;
  std::vector<Fill> fills_;
  // The page as the layout view drew it (0xAARRGGBB, rows top to bottom);
  // empty: the simple drawing of fills_.
  std::vector<uint32> drawn_;
};

namespace JPEGEncoder {
// Encodes an RGB image as JPEG bytes with libjpeg-turbo; `row(y, buffer)`
// fills row y (3 bytes a pixel) when the encoder asks for it, top to bottom.
// False for an empty image or an encoder error.
bool EncodeRGBRows(int32 width, int32 height, int32 quality0to100, bool progressive,
                   const std::function<void(int32, unsigned char*)>& row, std::vector<unsigned char>* out);
}  // namespace JPEGEncoder
