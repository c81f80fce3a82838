#include "PictureFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qzserver {

namespace {

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// One chunk: length, type, data and the CRC of type and data.
void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBigEndian(png, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  PutBigEndian(png, static_cast<uint32_t>(
                        crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

struct Colour {
  double r, g, b;
};

Colour Mix(const Colour& a, const Colour& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The colour of the scene at (x, y), both in 0..1 of the picture's size.
Colour SceneAt(double x, double y) {
  constexpr double kHorizon = 0.62;
  const Colour night{24, 28, 78};
  const Colour glow{246, 138, 62};
  const Colour sun{255, 214, 140};
  const Colour quay{30, 24, 34};
  // The quay runs along the left, its edge slanting towards the horizon.
  if (x < 0.42 - (1.0 - y) * 0.25 && y > kHorizon - 0.04) return quay;
  const auto sky = [&](double height) {
    Colour colour = Mix(night, glow, height / kHorizon);
    const double dx = (x - 0.68) * 1.6, dy = height - (kHorizon - 0.07);
    if (dx * dx + dy * dy < 0.06 * 0.06) colour = sun;
    return colour;
  };
  if (y < kHorizon) return sky(y);
  // The water mirrors the sky, darker, in ripples.
  const double mirrored = kHorizon - (y - kHorizon) * 1.5;
  const Colour reflected = sky(std::max(0.0, mirrored));
  const double ripple = (static_cast<int>(y * 200) % 3 == 0) ? 0.45 : 0.6;
  return {reflected.r * ripple, reflected.g * ripple, reflected.b * ripple};
}

}  // namespace

std::string DuskPicturePng(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Each row: the filter type (0, none) and its RGB pixels.
  std::string rows;
  rows.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * 3));
  for (int y = 0; y < height; ++y) {
    rows += '\0';
    for (int x = 0; x < width; ++x) {
      const Colour colour = SceneAt((x + 0.5) / width, (y + 0.5) / height);
      rows += static_cast<char>(static_cast<uint8_t>(colour.r));
      rows += static_cast<char>(static_cast<uint8_t>(colour.g));
      rows += static_cast<char>(static_cast<uint8_t>(colour.b));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<Bytef> packed(packedSize);
  if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("cannot compress the picture");

  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
  PutChunk(png, "IEND", std::string());
  return png;
}

}  // namespace qzserver
