// The arithmetic of the preview strip and the preview views as tables: the
// layout at normal size, magnification, finding a preview, scrolling, the
// wheel, the size an image view decodes at, its fill, text preview names,
// and the preview dialog's window.
#include <gtest/gtest.h>

#include <cmath>

#include "QZPreviewGeometry.h"

namespace preview_geometry_test {

namespace {
namespace geometry = QZPreviewGeometry;

// Takes a width and a height, whereas PMRect is built from left, top, right and bottom. The
// tolerance of 0.005 lets expected values be written to two decimals, such as 142.31 for 142.3077.
void ExpectFrame(const PMRect& frame, double left, double top, double width, double height) {
  EXPECT_NEAR(frame.Left(), left, 0.005);
  EXPECT_NEAR(frame.Top(), top, 0.005);
  EXPECT_NEAR(frame.Width(), width, 0.005);
  EXPECT_NEAR(frame.Height(), height, 0.005);
}

TEST(PreviewGeometryTest, MagnifyingTheSecondOfThreeMovesTheThirdAside) {
  const std::vector<PMRect> normal =
      geometry::LayoutAtHeight({PMRect(0, 0, 100, 130), PMRect(0, 0, 100, 130), PMRect(0, 0, 100, 130)}, 130);
  // The strip starts at 5 and leaves 5 between previews, so the second begins at 5 + 100 + 5 =
  // 110. At normal height it runs from 27 down to 157.
  ExpectFrame(normal[1], 110, 27, 100, 130);
  PMReal growth = 0;
  const std::vector<PMRect> magnified = geometry::Magnify(normal, 1, &growth);
  ExpectFrame(magnified[0], 5, 27, 100, 130);
  // Width grows with height: 100 x 185 / 130 = 142.31. The left edge stays at 110, so the third
  // preview moves to 110 + 142.31 + 5 = 257.31, and the growth reported is the 42.31 added.
  ExpectFrame(magnified[1], 110, 0, 142.31, 185);
  ExpectFrame(magnified[2], 257.31, 27, 100, 130);
  EXPECT_NEAR(growth, 42.31, 0.005);
  EXPECT_EQ(geometry::FindFocused(magnified), 1);
  // Laying out again at 130 undoes the magnification, after which no preview counts as focused,
  // which -1 stands for.
  EXPECT_EQ(geometry::FindFocused(geometry::LayoutAtHeight(magnified, 130)), -1) << "all back at exactly 130";
  // Index 3 is one past the last of three: the frames come back unchanged.
  EXPECT_EQ(geometry::Magnify(normal, 3), normal) << "no such preview";
}

TEST(PreviewGeometryTest, WidthsFollowTheHeightAndAPreviewWithoutHeightKeepsItsWidth) {
  // 200 x 100 brought to 130 high is 200 x 130 / 100 = 260 wide.
  ExpectFrame(geometry::LayoutAtHeight({PMRect(0, 0, 200, 100)}, 130)[0], 5, 27, 260, 130);
  // A preview of no height has no proportion: its width stays, nothing
  // becomes infinite or NaN, and the next preview still follows it.
  const std::vector<PMRect> laid = geometry::LayoutAtHeight({PMRect(0, 0, 80, 0), PMRect(0, 0, 100, 130)}, 130);
  ExpectFrame(laid[0], 5, 27, 80, 130);
  ExpectFrame(laid[1], 90, 27, 100, 130);
  // Starts at -1 so that the 0 expected below can only come from the call.
  PMReal growth = -1;
  // The first frame has top and bottom both at 27, so its height is 0 and scaling by it would
  // divide by zero. It still becomes 185 high but keeps its width of 80, hence no growth.
  const std::vector<PMRect> magnified = geometry::Magnify({PMRect(5, 27, 85, 27), PMRect(90, 27, 190, 157)}, 0, &growth);
  EXPECT_EQ(growth, 0);
  ExpectFrame(magnified[0], 5, 0, 80, 185);
  EXPECT_TRUE(std::isfinite(double(magnified[1].Left())));
}

TEST(PreviewGeometryTest, APreviewIsFoundByItsWholeJobIDNeverByAPrefix) {
  // "123" stands before "12" on purpose: a search by prefix would answer 0 for "12". The part
  // before the "@" names the job, so "7" finds "7@12".
  const std::vector<PMString> jobs = {PMString("123"), PMString("12"), PMString("7@12"), PMString("12@7")};
  const struct {
    const char* jobID;
    int32 index;
  } cases[] = {{"12", 1}, {"123", 0}, {"1", -1}, {"7", 2}, {"", -1}, {"12@7", 3}};
  for (const auto& c : cases) EXPECT_EQ(geometry::FindByJobID(jobs, PMString(c.jobID)), c.index) << c.jobID;
  EXPECT_EQ(geometry::FindByJobID({PMString("12@7")}, PMString("12")), 0) << "a child's node path names its job";
}

TEST(PreviewGeometryTest, APointFindsThePreviewThatHoldsItEdgesIncluded) {
  const std::vector<PMRect> frames = {PMRect(5, 27, 105, 157), PMRect(110, 27, 210, 157)};
  // The bottom-right corner still belongs to the first preview; x = 107 lies in the gap between
  // 105 and 110 and belongs to neither.
  EXPECT_EQ(geometry::FindByPoint(frames, PMPoint(105, 157)), 0);
  EXPECT_EQ(geometry::FindByPoint(frames, PMPoint(107, 100)), -1);
  EXPECT_EQ(geometry::FindByPoint(frames, PMPoint(110, 27)), 1);
}

TEST(PreviewGeometryTest, AMagnifiedPreviewIsScrolledToOnlyWhenItIsOutOfSight) {
  const struct {
    PMRect preview;
    double scrolledTo;
    bool16 always;
    bool16 scrolls;
  } cases[] = {
      {PMRect(110, 0, 252, 185), 0, kFalse, kFalse},   // in sight
      {PMRect(110, 0, 252, 185), 0, kTrue, kTrue},     // asked to
      {PMRect(250, 0, 392, 185), 0, kFalse, kTrue},    // its right edge is out
      {PMRect(250, 0, 392, 185), 150, kFalse, kFalse}, // scrolled to it
      {PMRect(0, 0, 400, 185), 0, kFalse, kFalse},     // wider than the strip
  };
  for (const auto& c : cases) {
    PMPoint target;
    // The strip shows 300 x 185. From 0 it shows up to 300, so a preview ending at 392 is out;
    // from 150 it shows up to 450 and holds it. One 400 wide could never fit and is left alone
    // unless a scroll is asked for.
    EXPECT_EQ(geometry::ScrollTarget(c.preview, 300, 185, PMPoint(c.scrolledTo, 0), c.always, &target), c.scrolls)
        << c.preview.Left() << " scrolled to " << c.scrolledTo;
    if (c.scrolls) {
      // The target is the preview's centre, not a scroll position: for 250 to 392 it is 321, with
      // 92.5 as half of 185.
      EXPECT_EQ(target, PMPoint((c.preview.Left() + c.preview.Right()) / 2, 92.5));
    }
  }
}

TEST(PreviewGeometryTest, ScrollingStaysBetweenTheFirstAndTheLastPreview) {
  // Content 700 wide, 300 shown: the position runs from 0 to 400.
  const struct {
    // The offset is the scroll position negated, and the result is the part of the delta that may
    // be used, not the new position. At -350 the position is 350, so only 50 of the 105 remain
    // before 400.
    double offset, delta, expected;
  } cases[] = {
      {0, 105, 105},       // a step within
      {-350, 105, 50},     // past the last: stops at 400
      {-50, -105, -50},    // before the first: stops at 0
      {0, -105, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(geometry::ConstrainScrollBy(c.offset, c.delta, 700, 300), c.expected, 1e-9) << c.offset << c.delta;
  // 1.5 x 105 = 157.5 loses its fraction towards zero, so the bar goes back by 157, to 43.
  EXPECT_EQ(geometry::WheelValue(200, -1.5, 105), 200 - 157);
  EXPECT_EQ(geometry::WheelValue(0, 1, 105), 105);
}

TEST(PreviewGeometryTest, AnImageViewDecodesAtLeast175HighInItsFramesProportion) {
  const struct {
    double frameWidth, frameHeight;
    bool16 decodes;
    int32 width, height;
  } cases[] = {
      {80, 100, kTrue, 140, 175},   // trunc(175 / 100 x 80)
      {150, 200, kTrue, 150, 200},  // from 175 up, the frame's own size
      {100, 175, kTrue, 100, 175},
      {100, 0, kFalse, 0, 0},       // no height: nothing to divide by
      {0, 130, kFalse, 0, 0},
  };
  for (const auto& c : cases) {
    int32 width = 0, height = 0;
    EXPECT_EQ(geometry::BufferSize(c.frameWidth, c.frameHeight, &width, &height), c.decodes) << c.frameHeight;
    // The sizes count only when the call reports that there is something to decode.
    if (c.decodes) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
  }
  EXPECT_EQ(geometry::FillByte(1, 1, 1), 255);
  // 0.5 x 255 = 127.5 is rounded to 128; cutting off the fraction would give 127.
  EXPECT_EQ(geometry::FillByte(0.5, 0.5, 0.5), 128);
  EXPECT_EQ(geometry::FillByte(0, 0, 0), 0);
}

TEST(PreviewGeometryTest, TextPreviewsAreKnownByTxtAfterTheFirstCharacter) {
  const struct {
    const char* path;
    bool16 text;
  } cases[] = {{"/p/501_small.txt", kTrue}, {"/p/501.txt.jpg", kTrue}, {".txt", kFalse}, {"/p/a.TXT", kFalse},
               {"/p.txt/501.jpg", kTrue},   {"/p/501.jpg", kFalse}};
  // The match is case-sensitive and covers the whole path, not just its ending: a folder named
  // "p.txt" makes a text preview of a .jpg. A path that begins with ".txt" has nothing before it
  // and does not count.
  for (const auto& c : cases) EXPECT_EQ(geometry::HasTextPreviewName(PMString(c.path)), c.text) << c.path;
}

TEST(PreviewGeometryTest, ThePreviewWindowFitsTheScreenAndAt1200KeepingTheProportion) {
  const struct {
    double imageWidth, imageHeight, screenHeight, width, height;
  } cases[] = {
      {800, 2000, 1000, 400, 1000},
      {800, 2000, 1600, 480, 1200},
      {350, 300, 500, 350, 300},     // a text preview
      {350, 300, 250, 291.67, 250},
      {640, 480, 1000, 640, 480},
  };
  for (const auto& c : cases) {
    PMReal width, height;
    // The height is limited to the screen's or 1200, whichever is less, and the width shrinks by
    // the same factor: 2000 high on 1600 becomes 1200, and 800 wide becomes 480. An image that
    // already fits is not enlarged, as 640 x 480 shows.
    ASSERT_TRUE(geometry::PreviewWindowSize(c.imageWidth, c.imageHeight, c.screenHeight, &width, &height));
    EXPECT_NEAR(width, c.width, 0.01) << c.imageWidth << "x" << c.imageHeight << " on " << c.screenHeight;
    EXPECT_NEAR(height, c.height, 0.01);
  }
  PMReal width, height;
  EXPECT_FALSE(geometry::PreviewWindowSize(0, 300, 1000, &width, &height)) << "no width: no resize";
  // Unlike a missing width, a missing height still succeeds, with the height handed back as 0.
  ASSERT_TRUE(geometry::PreviewWindowSize(300, 0, 1000, &width, &height));
  EXPECT_EQ(height, 0) << "no height: nothing to scale by";
}

}  // namespace

}  // namespace preview_geometry_test
