// Page snapshots drawn simply and encoded as JPEG with libjpeg-turbo.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <string>

#include "DocumentsInternal.h"
#include "HostUI.h"
#include "IGeometry.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "SnapshotUtils.h"

namespace {

int32 Pixels(double points, double scale) { return static_cast<int32>(std::lround(points * scale)); }

// The libjpeg manager has to stay the first member: the library only hands back a pointer to it,
// which OnJpegError casts to the whole struct to reach the jump buffer.
struct ErrorExit {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it, so this jumps back to the setjmp in
// EncodeRGBRows.
void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorExit*>(info->err);
  std::longjmp(err->jump, 1);
}

}  // namespace

// Settles the size in pixels and then one of two sources for DrawRow: a finished bitmap in drawn_
// or a list of rectangles in fills_. The early returns before the size is stored leave both empty.
SnapshotUtils::SnapshotUtils(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal desiredRes, PMReal,
                             PMReal, int32 drawingFlags, bool16, bool16, bool16, int32, PMReal, bool16, bool16) {
  IDataBase* db = page.GetDataBase();
  if (!db || !db->IsValidUID(page.GetUID()) || db->GetClass(page.GetUID()) != kPageBoss) return;
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(page);
  if (!geometry || !(xScale > 0.0) || !(yScale > 0.0) || !(desiredRes > 0.0)) return;
  // Page geometry is in points, 72 to the inch: scale 1.0 at 144 dpi gives 2 pixels a point.
  const double sx = xScale * desiredRes / 72.0;
  const double sy = yScale * desiredRes / 72.0;
  const PMRect bounds = geometry->GetStrokeBoundingBox();
  const int32 width = Pixels(bounds.Width(), sx);
  const int32 height = Pixels(bounds.Height(), sy);
  // A bitmap beyond 30000 pixels a side is no page a preview asks for.
  if (width <= 0 || height <= 0 || width > 30000 || height > 30000) return;
  width_ = width;
  height_ = height;

  // As the layout view draws the page, where the application draws pages
  // at all and the page keeps its proportions.
  if (HostUIBackend* backend = HostUI::GetBackend(); backend && std::abs(sx - sy) < 1e-9) {
    std::vector<uint32> pixels;
    int32 w = 0, h = 0;
    if (backend->RenderPage(page, sx, drawingFlags, &pixels, &w, &h, std::string()) && w > 0 && h > 0 &&
        std::abs(w - width_) <= 1 && std::abs(h - height_) <= 1 && pixels.size() == size_t(w) * size_t(h)) {
      // The renderer may round a side one pixel differently. Its size replaces the computed one
      // because DrawRow steps through drawn_ by width_, and a wrong width would shear the picture.
      width_ = w;
      height_ = h;
      drawn_ = std::move(pixels);
      return;
    }
  }

  auto* owner = dynamic_cast<HostDocs::DataBase*>(db);
  if (!owner) return;
  // One point thick, but at least one pixel, so that frames stay visible in small previews.
  const int32 line = std::max<int32>(1, Pixels(1.0, std::min(sx, sy)));
  for (UID item : owner->UIDsOfClass(kPageItemBoss)) {
    InterfacePtr<IPageItem> placed = InstantiateInterface<IPageItem>(UIDRef(db, item));
    InterfacePtr<IGeometry> frame = InstantiateInterface<IGeometry>(UIDRef(db, item));
    if (!placed || !frame || placed->GetPageUID() != page.GetUID()) continue;
    const PMRect b = frame->GetStrokeBoundingBox();
    const int32 x0 = Pixels(b.Left(), sx), y0 = Pixels(b.Top(), sy);
    const int32 x1 = Pixels(b.Right(), sx), y1 = Pixels(b.Bottom(), sy);
    // A black rectangle with a grey one laid over it, inset by the line, leaves a black outline.
    // The order matters, as DrawRow lets later fills cover earlier ones.
    fills_.push_back({x0, y0, x1, y1, 0});
    fills_.push_back({x0 + line, y0 + line, x1 - line, y1 - line, static_cast<unsigned char>(placed->GetFillGrey())});
  }
  // Clipped to the page once, so that drawing a row needs no checks.
  for (Fill& f : fills_) {
    f.x0 = std::clamp(f.x0, 0, width_);
    f.x1 = std::clamp(f.x1, 0, width_);
    f.y0 = std::clamp(f.y0, 0, height_);
    f.y1 = std::clamp(f.y1, 0, height_);
  }
  // Drops items wholly off the page and insides with no room: an item 2 pixels wide with a line of
  // 1 has nothing left within and stays black.
  fills_.erase(std::remove_if(fills_.begin(), fills_.end(), [](const Fill& f) { return f.x0 >= f.x1 || f.y0 >= f.y1; }),
               fills_.end());
}

// Writes one row of RGB bytes; the caller provides width_ * 3 bytes and a y from 0 to height_ - 1.
void SnapshotUtils::DrawRow(int32 y, unsigned char* row) const {
  if (!drawn_.empty()) {
    const uint32* from = drawn_.data() + size_t(y) * size_t(width_);
    for (int32 x = 0; x < width_; ++x) {
      // Red sits in bits 16 to 23, green and blue below, and the top byte is dropped: 0x00336699
      // becomes 0x33, 0x66, 0x99.
      row[x * 3] = static_cast<unsigned char>(from[x] >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>(from[x] >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(from[x]);
    }
    return;
  }
  // The page starts white; fills then cover it from x0 and y0 up to, but not including, x1 and y1.
  std::fill(row, row + static_cast<size_t>(width_) * 3, static_cast<unsigned char>(255));
  for (const Fill& f : fills_)
    if (y >= f.y0 && y < f.y1) std::fill(row + static_cast<size_t>(f.x0) * 3, row + static_cast<size_t>(f.x1) * 3, f.grey);
}

std::vector<unsigned char> SnapshotUtils::GetPixels() const {
  std::vector<unsigned char> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  for (int32 y = 0; y < height_; ++y) DrawRow(y, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 3);
  return pixels;
}

ErrorCode SnapshotUtils::ExportImageToJPEG(IPMStream* stream, int32 encoding, int32 quality) const {
  if (!IsValid() || !stream || !stream->IsWriting()) return kFailure;
  static const int kQualities[] = {50, 70, 85, 95};
  // The clamp brings an out-of-range quality to the nearest level before it indexes the table.
  const int q = kQualities[std::clamp<int32>(quality, kLow, kMaximum)];
  std::vector<unsigned char> jpeg;
  if (!JPEGEncoder::EncodeRGBRows(width_, height_, q, encoding == kProgressive,
                                  [this](int32 y, unsigned char* row) { DrawRow(y, row); }, &jpeg))
    return kFailure;
  // The JPEG is complete in memory before this, so a failed encoding writes nothing to the stream;
  // a short write counts as failure.
  if (stream->XferByte(jpeg.data(), jpeg.size()) != jpeg.size() || stream->HasError()) return kFailure;
  return kSuccess;
}

namespace JPEGEncoder {

bool EncodeRGBRows(int32 width, int32 height, int32 quality, bool progressive,
                   const std::function<void(int32, unsigned char*)>& drawRow, std::vector<unsigned char>* out) {
  if (width <= 0 || height <= 0 || !out) return false;
  std::vector<unsigned char> rowBuffer(static_cast<size_t>(width) * 3);
  jpeg_compress_struct info{};
  ErrorExit err{};
  // Fills in the whole handler table, so the replacement of error_exit has to follow it.
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Set before the first compress call, since any of them may end in OnJpegError; a jump arrives
  // here with a non-zero value.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and reset the quality tables, hence its place between
  // the two.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp<int32>(quality, 1, 100), TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    drawRow(static_cast<int32>(info.next_scanline), rowBuffer.data());
    JSAMPROW row = rowBuffer.data();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Only jpeg_finish_compress flushes the last bytes and settles buffer and size, so the copy
  // waits for it.
  out->assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

}  // namespace JPEGEncoder
