/*
 * Works out where a row of previews lies, which preview is meant and how far the row scrolls,
 * purely from the values passed in. Nothing is stored between calls, so the caller keeps the
 * frames and hands them back. LayoutAtHeight makes the row, Magnify enlarges one frame of it, and
 * FindFocused later recognises that frame by its height alone. Buffer and dialog window sizes are
 * computed independently of the row.
 */
#include "QZPreviewGeometry.h"

#include <cmath>

namespace QZPreviewGeometry {

namespace {
// A new width for a new height, in the frame's proportion; a frame without
// height has no proportion to keep, so its width stays.
PMReal ScaledWidth(const PMRect& frame, PMReal height) {
  const double h0 = frame.Height();
  if (!(h0 > 0.0)) return frame.Width();
  // A 200 by 100 frame at height 130 becomes 260 wide.
  return frame.Width() * (height / h0);
}

bool Holds(const PMRect& frame, const PMPoint& point) {
  return point.X() >= frame.Left() && point.X() <= frame.Right() && point.Y() >= frame.Top() &&
         point.Y() <= frame.Bottom();
}
}  // namespace

std::vector<PMRect> LayoutAtHeight(const std::vector<PMRect>& frames, PMReal height) {
  std::vector<PMRect> laid;
  laid.reserve(frames.size());
  double x = kMargin;
  for (const PMRect& frame : frames) {
    const double width = ScaledWidth(frame, height);
    laid.emplace_back(x, kNormalTop, x + width, kNormalTop + height);
    // Widths of 100 and 50 give left edges 5 and 110, and the next frame starts at 165.
    x += width + kGap;
  }
  return laid;
}

std::vector<PMRect> Magnify(const std::vector<PMRect>& frames, int32 index, PMReal* growth) {
  if (growth) *growth = 0.0;
  // The negative test comes first because the cast would turn -1 into a huge index.
  if (index < 0 || size_t(index) >= frames.size()) return frames;
  std::vector<PMRect> result = frames;
  const PMRect& old = frames[size_t(index)];
  // A 260 by 130 frame becomes 370 wide, so the frames after it move by 110.
  const double grown = ScaledWidth(old, kMagnifiedHeight) - old.Width();
  const PMRect magnified(old.Left(), kMagnifiedTop, old.Left() + old.Width() + grown, kMagnifiedTop + kMagnifiedHeight);
  result[size_t(index)] = magnified;
  const PMPoint centre((magnified.Left() + magnified.Right()) / 2, (magnified.Top() + magnified.Bottom()) / 2);
  bool shifting = false;
  for (PMRect& frame : result) {
    // The magnified frame holds its own centre, so it switches shifting on and is itself skipped;
    // frames before it stay put.
    if (Holds(frame, centre)) {
      shifting = true;
      continue;
    }
    if (shifting) frame = PMRect(frame.Left() + grown, frame.Top(), frame.Right() + grown, frame.Bottom());
  }
  if (growth) *growth = grown;
  return result;
}

int32 FindByJobID(const std::vector<PMString>& jobStrings, const PMString& jobID) {
  if (jobID.IsEmpty()) return -1;
  const int32 n = jobID.CharCount();
  for (size_t i = 0; i < jobStrings.size(); ++i) {
    const PMString& text = jobStrings[i];
    if (text == jobID) return int32(i);
    // The length test keeps text[n] in range. "12" matches "12@7" but not "123".
    if (text.CharCount() > n && text.IndexOfString(jobID) == 0 && text[n] == u'@') return int32(i);
  }
  return -1;
}

int32 FindByPoint(const std::vector<PMRect>& frames, const PMPoint& point) {
  for (size_t i = 0; i < frames.size(); ++i)
    if (Holds(frames[i], point)) return int32(i);
  return -1;
}

int32 FindFocused(const std::vector<PMRect>& frames) {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].Height() > kFocusedAbove) return int32(i);
  return -1;
}

bool16 ScrollTarget(const PMRect& preview, PMReal areaWidth, PMReal areaHeight, const PMPoint& scrollPosition,
                    bool16 always, PMPoint* target) {
  const PMPoint centre((preview.Left() + preview.Right()) / 2, (preview.Top() + preview.Bottom()) / 2);
  if (!always) {
    if (preview.Width() > areaWidth) return kFalse;
    // The part shown runs from the scroll position on (the panorama's
    // offset is the negated position).
    const double left = scrollPosition.X(), right = scrollPosition.X() + areaWidth;
    const double top = scrollPosition.Y(), bottom = scrollPosition.Y() + areaHeight;
    // With position 100 and area width 400, a preview from 450 to 550 ends past 500, so the strip
    // scrolls.
    const bool xIn = preview.Left() >= left && preview.Left() <= right && preview.Right() >= left &&
                     preview.Right() <= right;
    const bool yIn = preview.Top() >= top && preview.Top() <= bottom;
    if (xIn && yIn) return kFalse;
  }
  if (target) *target = centre;
  return kTrue;
}

PMReal ConstrainScrollBy(PMReal offset, PMReal delta, PMReal contentRight, PMReal shownWidth) {
  const double position = delta - offset;
  const double maximum = contentRight - shownWidth;
  // Offset -100 and step 105 ask for position 205; if the maximum is 200, the step returned is
  // 100.
  if (position > maximum + 0.00000001) return maximum + offset;
  if (position < -0.00000001) return offset;
  return delta;
}

int32 WheelValue(int32 value, PMReal wheelDeltaY, int32 increment) {
  // Truncation goes toward zero, so 2.5 moves by 2 and -2.5 by -2.
  return value + int32(std::trunc(double(wheelDeltaY) * increment));
}

bool16 BufferSize(PMReal frameWidth, PMReal frameHeight, int32* width, int32* height) {
  const int32 w = int32(std::trunc(double(frameWidth)));
  const int32 h = int32(std::trunc(double(frameHeight)));
  // Sizes are truncated first, so a frame 0.9 wide is refused and the outputs stay untouched. A
  // 100 by 50 frame gives 350 by 175.
  if (w <= 0 || h <= 0) return kFalse;
  if (h > kMinimumBufferHeight - 1) {
    *width = w;
    *height = h;
  } else {
    *width = int32(std::trunc(double(kMinimumBufferHeight) / h * w));
    *height = kMinimumBufferHeight;
  }
  return *width > 0;
}

uint8 FillByte(PMReal red, PMReal green, PMReal blue) {
  const double value = std::floor(255.0 * (double(red) + double(green) + double(blue)) / 3.0 + 0.5);
  // Clamped before the cast, since a double outside the range of uint8 has no defined conversion.
  return static_cast<uint8>(value < 0 ? 0 : value > 255 ? 255 : value);
}

bool16 HasTextPreviewName(const PMString& path) { return path.LastIndexOfString(PMString(".txt")) >= 1; }

bool16 PreviewWindowSize(PMReal imageWidth, PMReal imageHeight, PMReal screenHeight, PMReal* width, PMReal* height) {
  if (double(imageWidth) == 0.0) return kFalse;
  *width = imageWidth;
  *height = imageHeight;
  // Returns before the division by the image's height below.
  if (double(imageHeight) == 0.0) return kTrue;
  double newHeight = imageHeight;
  if (double(screenHeight) < double(imageHeight) - 1e-8) newHeight = screenHeight;
  // A 2400 by 1600 image on a screen 1440 high gets 1800 by 1200.
  if (newHeight > 1200.0) newHeight = 1200.0;
  *height = newHeight;
  *width = imageWidth * (newHeight / imageHeight);
  return kTrue;
}

}  // namespace QZPreviewGeometry
