// Times what a jobs panel's preview strip does with large files, against
// the tools that do the same alone.
//
//   preview_decode_vs_libjpeg: fifty 2000 x 2000 JPEG previews loaded into
//     the strip's image views (each view 100 x 130 points decodes its file
//     into a raster at least 175 pixels high, as its first drawing does)
//     against decoding the same files with libjpeg-turbo's own calls at the
//     same scale of its decoder (goal <= 1.5);
//   text_preview_vs_tail: a text preview of a 100 MB file (its end read into
//     the preview's text widget) against `tail -c` of what it shows (goal
//     <= 2; the file is never read whole).
//
// Prints the median of the runs of each, then the two ratios.
// Usage: bench_preview_views [files, default 50] [runs, default 3]
#include <unistd.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CJobsPreviewCustomView.h"
#include "HostSaveCommands.h"
#include "HostSession.h"
#include "HostWidgets.h"
#include "ITextControlData.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"
#include "QZUIPreviewStrip.h"
#include "SnapshotUtils.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A photograph's worth of detail: gradients with a little noise.
bool WritePicture(const std::string& path, int32 size, unsigned seed) {
  std::vector<unsigned char> bytes;
  unsigned state = seed * 2654435761u + 1;
  const bool ok = JPEGEncoder::EncodeRGBRows(size, size, 85, false,
                                             [&](int32 y, unsigned char* row) {
                                               for (int32 x = 0; x < size; ++x) {
                                                 state = state * 1103515245u + 12345u;
                                                 const int noise = int((state >> 16) & 15);
                                                 row[3 * x] = static_cast<unsigned char>((x * 255 / size + noise) & 255);
                                                 row[3 * x + 1] = static_cast<unsigned char>((y * 255 / size + noise) & 255);
                                                 row[3 * x + 2] = static_cast<unsigned char>(((x + y) * 127 / size) & 255);
                                               }
                                             },
                                             &bytes);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return ok && bool(out);
}

// libjpeg-turbo alone: the smallest of its decoder's scales that covers
// the size, as the view asks for it, decoded row by row.
bool DecodeDirect(const std::string& path, int32 width, int32 height, std::vector<unsigned char>* pixels) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.scale_num = 1;
  info.scale_denom = 1;
  for (unsigned denom : {8u, 4u, 2u}) {
    if (info.image_width / denom >= unsigned(width) && info.image_height / denom >= unsigned(height)) {
      info.scale_denom = denom;
      break;
    }
  }
  jpeg_start_decompress(&info);
  pixels->resize(size_t(info.output_width) * info.output_height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels->data() + size_t(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const fs::path dir = fs::temp_directory_path() / ("qz-bench-preview-views-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ::setenv("QZ_DOCUMENTS_DIR", dir.c_str(), 1);
  ScopedHostSession session;

  std::vector<std::string> pictures;
  for (int i = 0; i < files; ++i) {
    pictures.push_back((dir / ("preview" + std::to_string(i) + ".jpg")).string());
    if (!WritePicture(pictures.back(), 2000, unsigned(i))) {
      std::fprintf(stderr, "bench_preview_views: could not write %s\n", pictures.back().c_str());
      return 1;
    }
  }

  // --- pictures ---
  std::vector<double> views, direct;
  int32 width = 0, height = 0;
  for (int run = 0; run < runs; ++run) {
    // Fresh views each run: a view decodes its file once.
    std::vector<InterfacePtr<IControlView>> made;
    WidgetSpec spec = HostWidgets::Widget(WidgetKind::kImage, kQZUIPreviewImageWidgetID);
    spec.boss = kQZUIPreviewImageViewBoss;
    spec.frame = PMRect(0, 0, 100, 130);
    for (const std::string& picture : pictures) {
      made.emplace_back(HostWidgets::CreateWidget(spec, kQZUIPluginID));
      InterfacePtr<ISysFileData> file(made.back(), IID_ISYSFILEDATA);
      if (!file) {
        std::fprintf(stderr, "bench_preview_views: no image view\n");
        return 1;
      }
      file->Set(IDFile(picture));
    }
    double start = qzbench::ThreadSeconds();
    for (auto& view : made) {
      auto* custom = dynamic_cast<CJobsPreviewCustomView*>(view.get());
      if (!custom || custom->CreatePreview() != 0) {
        std::fprintf(stderr, "bench_preview_views: a view could not load its preview\n");
        return 1;
      }
      width = custom->GetBufferWidth();
      height = custom->GetBufferHeight();
    }
    views.push_back(qzbench::ThreadSeconds() - start);

    std::vector<unsigned char> pixels;
    start = qzbench::ThreadSeconds();
    for (const std::string& picture : pictures)
      if (!DecodeDirect(picture, width, height, &pixels)) return 1;
    direct.push_back(qzbench::ThreadSeconds() - start);
  }

  // --- a text preview of a 100 MB file ---
  const std::string text = (dir / "story.txt").string();
  {
    std::ofstream out(text, std::ios::binary);
    const std::string line = "The ferries leave the harbour every hour, on the hour, in all weathers.\n";
    for (size_t written = 0; written < 100u * 1024 * 1024; written += line.size()) out << line;
  }
  InterfacePtr<IControlView> preview(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIPreviewWidgetRsrcID));
  InterfacePtr<IPanelControlData> parts(preview, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> shownText(parts ? parts->FindWidget(kQZUITextPreviewWidgetID) : nullptr,
                                           IID_ITEXTCONTROLDATA);
  if (!shownText) {
    std::fprintf(stderr, "bench_preview_views: no text preview widget\n");
    return 1;
  }
  std::vector<double> textPreview, tail;
  size_t shownBytes = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    QZUIPreviewStrip::SetTextPreviewData(nullptr, PMString("BENCH"), preview.get(), PMString(text));
    textPreview.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    shownBytes = shownText->GetString().GetUTF8String().size();
    const std::string command = "tail -c " + std::to_string(shownBytes) + " " + qzbench::Quoted(text) + " >/dev/null";
    start = Clock::now();
    if (std::system(command.c_str()) != 0) return 1;
    tail.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);

  const double v = qzbench::Median(views), d = qzbench::Median(direct);
  const double t = qzbench::Median(textPreview), r = qzbench::Median(tail);
  std::printf("preview views: %d files of 2000x2000 into %dx%d rasters, %d runs (processor time)\n", files, width,
              height, runs);
  std::printf("views:     %.3f s\n", v);
  std::printf("libjpeg:   %.3f s\n", d);
  std::printf("text preview: the last %zu bytes of a 100 MB file, %d runs (wall clock)\n", shownBytes, runs);
  std::printf("strip:     %.4f s\n", t);
  std::printf("tail -c:   %.4f s\n", r);
  std::printf("preview_decode_vs_libjpeg: %.2f\n", v / d);
  std::printf("text_preview_vs_tail: %.2f\n", t / r);
  return 0;
}
