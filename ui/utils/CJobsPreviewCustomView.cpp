/*
 * Decodes a preview file into an RGB buffer and paints that, or a placeholder picture, when the
 * view is drawn. Draw calls CreatePreview on each pass, which settles size and file and goes on to
 * LoadPreview only when no raster of that file is held. hasRaster_ vouches for the pixels and
 * loadedFile_ together, so it is set only after a successful read.
 */
#include "CJobsPreviewCustomView.h"

#include "ComponentModel.h"
#include "HostImageReader.h"
#include "HostLayoutView.h"
#include "HostSaveCommands.h"
#include "InterfacePtr.h"
#include "PNGArt.h"
#include "QZPreviewGeometry.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"

void CJobsPreviewCustomView::PanelColor(PMReal* red, PMReal* green, PMReal* blue) {
  // The host draws its panels in this grey.
  *red = *green = *blue = PMReal(0.92);
}

bool16 CJobsPreviewCustomView::RequestedSize(const PMRect& frame, int32* width, int32* height) const {
  return QZPreviewGeometry::BufferSize(frame.Width(), frame.Height(), width, height);
}

int32 CJobsPreviewCustomView::CreatePreview() {
  PMReal r, g, b;
  PanelColor(&r, &g, &b);
  const uint8 fill = QZPreviewGeometry::FillByte(r, g, b);
  const PMRect frame = GetFrame();
  int32 width = 0, height = 0;
  // A view without height has no proportion to decode at: the placeholder.
  if (!RequestedSize(frame, &width, &height)) return 1;
  InterfacePtr<ISysFileData> fileData(this, IID_ISYSFILEDATA);
  if (!fileData) return 1;
  const IDFile file = fileData->GetSysFile();
  // The size is not compared: after a resize the held raster stays and Draw rescales it.
  if (hasRaster_ && file == loadedFile_) return 0;
  return LoadPreview(file, width, height, fill);
}

int32 CJobsPreviewCustomView::LoadPreview(const IDFile& file, int32 width, int32 height, uint8 fill) {
  if (file.GetPath().empty() || !HostImageReader::CanRead(file.GetPath())) return 1;
  if (width != bufferWidth_ || height != bufferHeight_ || pixels_.empty()) {
    DeleteBuffers();
    // Three bytes a pixel, so 200 by 175 takes 105000; widening each factor first keeps the
    // product out of int32.
    pixels_.assign(size_t(width) * size_t(height) * 3, fill);
    bufferWidth_ = width;
    bufferHeight_ = height;
  } else {
    std::fill(pixels_.begin(), pixels_.end(), fill);
  }
  ++loads_;
  if (!HostImageReader::ReadRGB(file.GetPath(), width, height, pixels_.data())) {
    hasRaster_ = kFalse;
    return 1;
  }
  loadedFile_ = file;
  hasRaster_ = kTrue;
  return 0;
}

void CJobsPreviewCustomView::DeleteBuffers() {
  // Swapping with an empty temporary releases the memory, which clear() need not do.
  std::vector<unsigned char>().swap(pixels_);
  bufferWidth_ = bufferHeight_ = 0;
  hasRaster_ = kFalse;
}

bool16 CJobsPreviewCustomView::Draw(IGraphicsPort* port) {
  const PMRect frame = GetFrame();
  const int32 result = CreatePreview();
  if (!port) return kTrue;
  port->gsave();
  // A file that cannot be opened leaves the earlier raster and hasRaster_ as they were, so the
  // result is tested too.
  if (result != 0 || !hasRaster_) {
    PNGArt placeholder;
    if (placeholder.SetRsrc(kQZUIPluginID, kQZUIPreviewPlaceholderRsrcID) && placeholder.GetHeight() > 0) {
      const PMReal scale = frame.Height() / placeholder.GetHeight();
      port->scale(scale, scale);
      placeholder.Draw(port, PMPoint(0, 0));
    }
  } else {
    // The decoded raster, scaled by the frame's height over the raster's:
    // the file is never read again to draw it.
    const PMReal scale = frame.Height() / bufferHeight_;
    // A raster 175 high in a frame 70 high gives 0.4; the rectangle drawn stays in raster pixels.
    port->scale(scale, scale);
    port->drawrgb(bufferWidth_, bufferHeight_, pixels_.data(), PMRect(0, 0, bufferWidth_, bufferHeight_));
  }
  port->grestore();
  return kTrue;
}

CREATE_PMINTERFACE(CJobsPreviewCustomView, kQZUIPreviewCustomViewImpl)
