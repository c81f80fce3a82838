#pragma once
// The arithmetic of a jobs panel's previews, kept apart from the widgets so
// that it can be checked as tables: where previews lie in the strip at
// normal size and with one magnified, which preview a job ID, a point or the
// focus names, where the strip scrolls, the size an image view decodes its
// file at, and what the preview dialog's window takes.
#include <vector>

#include "PMPoint.h"
#include "PMRect.h"
#include "PMString.h"
#include "PMTypes.h"

namespace QZPreviewGeometry {

constexpr double kNormalHeight = 130.0;
constexpr double kMagnifiedHeight = 185.0;
constexpr double kMargin = 5.0;
constexpr double kGap = 5.0;
constexpr double kNormalTop = 27.0;
constexpr double kMagnifiedTop = 0.0;
// A preview taller than this is the magnified one.
constexpr double kFocusedAbove = 130.00000001;
// The strip scrolls by this many points a step.
constexpr double kScrollStep = 105.0;
// An image view never decodes its file less than this many pixels high.
constexpr int32 kMinimumBufferHeight = 175;

// Every preview at height `height`, its width in proportion, left to right
// from the margin with the gap between them, at the normal top. A preview
// without height (nothing to take a proportion from) keeps its width.
std::vector<PMRect> LayoutAtHeight(const std::vector<PMRect>& frames, PMReal height);

// Magnifies frames[index]: 185 high at the top, its width in proportion
// (a preview without height keeps its width); every later preview that does
// not hold the magnified frame's centre moves right by the growth. `growth`
// gets what the magnified preview grew by. Frames unchanged for an index
// outside them.
std::vector<PMRect> Magnify(const std::vector<PMRect>& frames, int32 index, PMReal* growth = nullptr);

// The first preview whose job string names `jobID` as a whole: the string is
// the job ID itself, or the job ID followed by "@" and its parents' path
// (a child's node path). A job ID that merely begins another ("12" and
// "123") names nothing. -1 for none or an empty job ID.
int32 FindByJobID(const std::vector<PMString>& jobStrings, const PMString& jobID);
// The first preview whose frame holds the point, edges included; -1 for none.
int32 FindByPoint(const std::vector<PMRect>& frames, const PMPoint& point);
// The first preview taller than kFocusedAbove; -1 for none.
int32 FindFocused(const std::vector<PMRect>& frames);

// Where the strip scrolls to bring `preview` into view: kTrue with the
// preview's centre in *target when it must scroll. With `always` it scrolls;
// otherwise not when the preview is wider than the area, nor when its left
// and right edges and its top already lie in the part shown (from the
// scroll position, `areaWidth` by `areaHeight`).
bool16 ScrollTarget(const PMRect& preview, PMReal areaWidth, PMReal areaHeight, const PMPoint& scrollPosition,
                    bool16 always, PMPoint* target);

// A horizontal scroll step corrected so that the scroll position stays
// between 0 and the content's width less the width shown. `offset` is the
// current scroll offset (the negated position), `delta` the step asked for.
PMReal ConstrainScrollBy(PMReal offset, PMReal delta, PMReal contentRight, PMReal shownWidth);

// The scroll bar's value after one wheel event.
int32 WheelValue(int32 value, PMReal wheelDeltaY, int32 increment);

// The size an image view of this frame decodes its file at: the frame's
// own size from 175 high up, else 175 high with the frame's proportions.
// kFalse for a frame without width or height (nothing to decode into).
bool16 BufferSize(PMReal frameWidth, PMReal frameHeight, int32* width, int32* height);

// The grey a view fills its raster with: the mean of the colour's
// components (0 to 1) on 0 to 255, rounded.
uint8 FillByte(PMReal red, PMReal green, PMReal blue);

// Whether a preview file's path names a text preview by its name: ".txt"
// occurs at a position after the first character (the last occurrence
// counts, case-sensitive). Whether the file exists is the caller's check.
bool16 HasTextPreviewName(const PMString& path);

// The preview dialog's window for an image of that size on a screen of that
// height: at most the screen's height and 1200, the width in proportion.
// kFalse (no resize) for an image without width; an image without height
// keeps its size.
bool16 PreviewWindowSize(PMReal imageWidth, PMReal imageHeight, PMReal screenHeight, PMReal* width, PMReal* height);

}  // namespace QZPreviewGeometry
