// Arbitrary bytes as a preview file through the host's image reader
// (HostImageReader::CanRead and ReadRGB), which the jobs panels' preview
// shows: decoded at a size below, at or above the picture's own.
//
// Checked: a file the reader cannot read leaves the caller's buffer as it
// was; none is read past its end. A crash, a sanitizer report, an
// allocation past the fuzzer's limit or a time-out is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSession.h"
#include "HostImageReader.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "jpeg_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// The reader opens files by path: one file, rewritten for each input, in a
// private folder (in memory where there is one: see PrivateFolder).
const std::string& InputPath() {
  static const std::string* path = new std::string(qzfuzz::PrivateFolder("qz-jpeg-fuzzer") + "/preview.jpg");
  return *path;
}

void WriteInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) Fail("cannot write " + InputPath());
  if (size && std::fwrite(data, 1, size, file) != size) Fail("cannot write " + InputPath());
  std::fclose(file);
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  const bool jpeg = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
  if (HostImageReader::CanRead(InputPath()) != (jpeg ? kTrue : kFalse)) Fail("CanRead differs from the JPEG mark");
  // One size an input, below, at or above the picture's own (chosen by the
  // input's last byte): a header that claims a large picture costs a decode
  // for each size asked.
  static const struct {
    int32 width, height;
  } sizes[] = {{1, 1}, {16, 12}, {120, 90}};
  for (const auto& s : {sizes[size ? data[size - 1] % 3 : 0]}) {
    const size_t bytes = size_t(s.width) * size_t(s.height) * 3;
    std::vector<unsigned char> pixels(bytes, 0xA5);
    if (!HostImageReader::ReadRGB(InputPath(), s.width, s.height, pixels.data())) {
      if (!jpeg)
        for (unsigned char p : pixels)
          if (p != 0xA5) Fail("a file that is no JPEG wrote into the buffer");
      continue;
    }
    if (!jpeg) Fail("a file that is no JPEG was read");
    qzfuzz::Use(pixels);
  }
  return 0;
}
