// The host's image reader: a JPEG decoded into an RGB raster of the size
// asked for (the decoder's own scaling first, so a large picture is never
// decoded whole), and anything else refused with the raster left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostImageReader.h"
#include "SnapshotUtils.h"
#include "TestSupport.h"

namespace host_image_reader_test {

namespace {

// A JPEG whose left half is dark and right half light.
std::string TwoHalves(int32 width, int32 height) {
  std::vector<unsigned char> bytes;
  JPEGEncoder::EncodeRGBRows(width, height, 95, false,
                             [&](int32, unsigned char* row) {
                               for (int32 x = 0; x < width; ++x)
                                 std::fill(row + 3 * x, row + 3 * x + 3, x < width / 2 ? 30 : 220);
                             },
                             &bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(HostImageReaderTest, AJpegIsDecodedAtTheSizeAskedFor) {
  qztest::TempDir dir;
  const std::string path = (dir / "halves.jpg").string();
  qztest::WriteFile(path, TwoHalves(800, 400));
  ASSERT_TRUE(HostImageReader::CanRead(path));
  const struct {
    int32 width, height;
  } sizes[] = {{80, 40}, {800, 400}, {1000, 500}, {33, 17}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.width);
    std::vector<unsigned char> pixels(size_t(size.width) * size.height * 3, 0);
    ASSERT_TRUE(HostImageReader::ReadRGB(path, size.width, size.height, pixels.data()));
    const auto at = [&](int32 x, int32 y) { return int(pixels[(size_t(y) * size.width + x) * 3]); };
    EXPECT_NEAR(at(2, size.height / 2), 30, 8) << "the dark half on the left";
    EXPECT_NEAR(at(size.width - 3, size.height / 2), 220, 8) << "the light half on the right";
  }
}

TEST(HostImageReaderTest, WhatIsNoJpegIsRefusedAndTheRasterLeftAlone) {
  qztest::TempDir dir;
  const std::string text = (dir / "notes.jpg").string();
  qztest::WriteFile(text, "not a picture");
  const std::string empty = (dir / "empty.jpg").string();
  qztest::WriteFile(empty, "");
  const std::string broken = (dir / "broken.jpg").string();
  qztest::WriteFile(broken, std::string("\xFF\xD8\xFF\xE0", 4) + "garbage after the marker");
  const std::string good = (dir / "good.jpg").string();
  qztest::WriteFile(good, TwoHalves(40, 20));
  std::vector<unsigned char> pixels(40 * 20 * 3, 7);
  for (const std::string& path : {text, empty, broken, (dir / "missing.jpg").string()}) {
    EXPECT_FALSE(HostImageReader::ReadRGB(path, 40, 20, pixels.data())) << path;
  }
  EXPECT_EQ(pixels[0], 7);
  EXPECT_FALSE(HostImageReader::ReadRGB(good, 0, 20, pixels.data())) << "no width";
  EXPECT_FALSE(HostImageReader::ReadRGB(good, 40, 0, pixels.data())) << "no height";
  EXPECT_FALSE(HostImageReader::ReadRGB(good, 40, 20, nullptr));
  EXPECT_EQ(pixels[0], 7);
}

// A header that claims a picture far larger than its file (a few hundred
// bytes saying thousands of pixels a side) is refused before anything is
// decoded, instead of hundreds of megabytes being filled for a preview: a
// baseline picture by its size at the scale asked for, a progressive one
// (whose coefficients the decoder keeps whole) by its full size.
TEST(HostImageReaderTest, APictureTooLargeToDecodeIsRefused) {
  qztest::TempDir dir;
  const struct {
    const char* name;
    bool progressive;
    int32 side;   // claimed, pixels
    int32 asked;  // the raster's side
  } cases[] = {
      {"baseline", false, 60000, 1},
      {"progressive", true, 12000, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> encoded;
    ASSERT_TRUE(JPEGEncoder::EncodeRGBRows(
        16, 16, 90, c.progressive, [](int32, unsigned char* row) { std::fill(row, row + 48, 128); }, &encoded));
    std::string bytes(encoded.begin(), encoded.end());
    const size_t frame = bytes.find(c.progressive ? "\xFF\xC2" : "\xFF\xC0");
    ASSERT_NE(frame, std::string::npos) << "the frame header";
    // The frame header: marker, length (2), precision (1), height (2), width (2).
    for (size_t at : {frame + 5, frame + 7}) {
      bytes[at] = static_cast<char>(c.side >> 8);
      bytes[at + 1] = static_cast<char>(c.side & 0xFF);
    }
    const std::string path = (dir / (std::string(c.name) + ".jpg")).string();
    qztest::WriteFile(path, bytes);
    ASSERT_TRUE(HostImageReader::CanRead(path));
    std::vector<unsigned char> pixels(size_t(c.asked) * size_t(c.asked) * 3, 7);
    EXPECT_FALSE(HostImageReader::ReadRGB(path, c.asked, c.asked, pixels.data()));
    EXPECT_EQ(pixels[0], 7);
  }
}

}  // namespace

}  // namespace host_image_reader_test
