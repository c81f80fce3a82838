#pragma once
// The image view of a preview widget: it decodes the preview file its
// file-path data names into an RGB raster, never less than 175 pixels high
// and in the frame's proportions, on the panel's grey, and draws it scaled
// to its height; without a readable file it draws the plug-in's
// placeholder picture. The raster is decoded once per file.
#include <vector>

#include "DVControlView.h"
#include "IDFile.h"
#include "PMRect.h"

class IGraphicsPort;

class CJobsPreviewCustomView : public DVControlView {
 public:
  explicit CJobsPreviewCustomView(IPMUnknown* boss) : DVControlView(boss) {}
  ~CJobsPreviewCustomView() override { DeleteBuffers(); }

  // 0 when a raster of the view's file is held (decoded now or before),
  // 1 when there is nothing to draw but the placeholder.
  int32 CreatePreview();
  // Decodes `file` at width x height over the fill; 0 on success, 1 when
  // the file cannot be opened or read.
  int32 LoadPreview(const IDFile& file, int32 width, int32 height, uint8 fill);
  void DeleteBuffers();
  // Draws the raster (or the placeholder) scaled to the frame's height;
  // kTrue (the view draws itself).
  bool16 Draw(IGraphicsPort* port) override;

  // What a drawing shows, for those who check it.
  bool16 HasRaster() const { return hasRaster_; }
  int32 GetBufferWidth() const { return bufferWidth_; }
  int32 GetBufferHeight() const { return bufferHeight_; }
  const std::vector<unsigned char>& GetPixels() const { return pixels_; }
  const IDFile& GetLoadedFile() const { return loadedFile_; }
  // How often a file was decoded.
  int32 GetLoadCount() const { return loads_; }
  // The panel's grey, the colour the raster shows where the picture does not
  // cover it (components 0 to 1).
  static void PanelColor(PMReal* red, PMReal* green, PMReal* blue);

 protected:
  // The raster's size for a frame: at least 175 high in the frame's
  // proportions. kFalse when the frame has no size to decode into.
  virtual bool16 RequestedSize(const PMRect& frame, int32* width, int32* height) const;

 private:
  bool16 hasRaster_ = kFalse;
  IDFile loadedFile_;
  std::vector<unsigned char> pixels_;
  int32 bufferWidth_ = 0;
  int32 bufferHeight_ = 0;
  int32 loads_ = 0;
};
