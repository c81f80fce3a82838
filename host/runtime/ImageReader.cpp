// Decoding image files into RGB rasters (HostImageReader.h) with
// libjpeg-turbo. The decoder's own scaling (1/8 steps) brings the picture
// to the smallest size at or above the one asked for; the rest is a box
// average (shrinking) or nearest pixel (growing) per output pixel.
#include "HostImageReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

// Four million pixels (12 MB decoded): a 16000-pixel-wide picture shown
// small, decoded at an eighth of its size, still fits; a preview asks for a
// few hundred pixels a side.
constexpr uint64 kImageReaderMostDecodedPixels = uint64(4) << 20;

struct ImageReaderJpegErrorExit {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

struct FileCloser {
  void operator()(FILE* file) const {
    if (file) std::fclose(file);
  }
};

// The decoded picture at the decoder's scale.
struct Decoded {
  int32 width = 0;
  int32 height = 0;
  std::vector<unsigned char> rgb;
};

bool Decode(FILE* file, int32 wantWidth, int32 wantHeight, Decoded& out) {
  jpeg_decompress_struct info;
  ImageReaderJpegErrorExit errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = [](j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ImageReaderJpegErrorExit*>(cinfo->err)->jump, 1);
  };
  errors.base.output_message = [](j_common_ptr) {};
  jpeg_create_decompress(&info);
  bool ok = false;
  if (setjmp(errors.jump) == 0) {
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.image_width > 0 && info.image_height > 0) {
      info.out_color_space = JCS_RGB;
      // The smallest of the decoder's scales that still covers the size
      // asked for in both directions.
      info.scale_num = 1;
      info.scale_denom = 1;
      for (unsigned denom : {8u, 4u, 2u}) {
        if (info.image_width / denom >= unsigned(wantWidth) && info.image_height / denom >= unsigned(wantHeight)) {
          info.scale_denom = denom;
          break;
        }
      }
      // A header may claim any size up to 65535 pixels a side, in a file of
      // a few hundred bytes: decoding what it claims would take hundreds of
      // megabytes and seconds for a preview. A picture larger than this at
      // the scale the size asked for needs is refused; so is one of several
      // scans (progressive) larger than this at full size, since the decoder
      // keeps all of such a picture's coefficients, whatever the scale.
      jpeg_calc_output_dimensions(&info);
      const uint64 kept = jpeg_has_multiple_scans(&info)
                              ? uint64(info.image_width) * uint64(info.image_height)
                              : uint64(info.output_width) * uint64(info.output_height);
      if (kept <= kImageReaderMostDecodedPixels) {
        jpeg_start_decompress(&info);
        out.width = int32(info.output_width);
        out.height = int32(info.output_height);
        out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
        while (info.output_scanline < info.output_height) {
          JSAMPROW row = out.rgb.data() + size_t(info.output_scanline) * size_t(out.width) * 3;
          jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        ok = true;
      }
    }
  }
  jpeg_destroy_decompress(&info);
  return ok;
}

void Resample(const Decoded& in, int32 width, int32 height, unsigned char* out) {
  if (in.width == width && in.height == height) {
    std::copy(in.rgb.begin(), in.rgb.end(), out);
    return;
  }
  for (int32 y = 0; y < height; ++y) {
    const int32 y0 = int32(int64(y) * in.height / height);
    const int32 y1 = std::max(y0 + 1, int32(int64(y + 1) * in.height / height));
    for (int32 x = 0; x < width; ++x) {
      const int32 x0 = int32(int64(x) * in.width / width);
      const int32 x1 = std::max(x0 + 1, int32(int64(x + 1) * in.width / width));
      uint32 sum[3] = {0, 0, 0};
      for (int32 sy = y0; sy < y1; ++sy) {
        const unsigned char* p = in.rgb.data() + (size_t(sy) * size_t(in.width) + size_t(x0)) * 3;
        for (int32 sx = x0; sx < x1; ++sx, p += 3) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      const uint32 n = uint32((y1 - y0) * (x1 - x0));
      unsigned char* o = out + (size_t(y) * size_t(width) + size_t(x)) * 3;
      o[0] = static_cast<unsigned char>(sum[0] / n);
      o[1] = static_cast<unsigned char>(sum[1] / n);
      o[2] = static_cast<unsigned char>(sum[2] / n);
    }
  }
}

}  // namespace

bool16 HostImageReader::CanRead(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return kFalse;
  unsigned char head[3] = {};
  return std::fread(head, 1, 3, file.get()) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

bool16 HostImageReader::ReadRGB(const std::string& path, int32 width, int32 height, unsigned char* pixels) {
  if (width < 1 || height < 1 || !pixels || !CanRead(path)) return kFalse;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return kFalse;
  Decoded decoded;
  if (!Decode(file.get(), width, height, decoded)) return kFalse;
  Resample(decoded, width, height, pixels);
  return kTrue;
}
