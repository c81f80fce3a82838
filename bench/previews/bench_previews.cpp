// Times page previews of a many-page document, as the preview export makes
// them, against encoding the same bitmaps directly with libjpeg-turbo.
//
//   model:     the job record's preview export of the open document: every
//              page rendered into the preview folder with its entry, as a
//              revision upload makes them (logging included).
//   host:      for each page, a SnapshotUtils of the page at scale 1 and 144
//              dpi (drawing the page and its frames) and ExportImageToJPEG to
//              a file stream (progressive, maximum quality).
//   reference: the same bitmaps drawn whole before the clock starts, each encoded with
//              libjpeg-turbo's own calls at the same settings and written to
//              a file with stdio.
//
// Prints the median of the runs of each, pages per second, then
//   previews_vs_encode: R      (model / reference)
// Usage: bench_previews [pages, default 50] [runs, default 5]
#include <unistd.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IGeometry.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "SnapshotUtils.h"
#include "UtilsBoss.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

SnapshotUtils Snapshot(const UIDRef& page) {
  return SnapshotUtils(page, 1.0, 1.0, 144.0, 144.0, 0.0, 0x200, kFalse, kFalse, kFalse, 3, 1.0, kTrue, kFalse);
}

// libjpeg-turbo on its own: the settings SnapshotUtils uses for maximum quality.
bool EncodeDirect(const SnapshotUtils& s, const std::vector<unsigned char>& pixels, const std::string& path) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(s.GetWidth());
  info.image_height = static_cast<JDIMENSION>(s.GetHeight());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(s.GetWidth()) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(pixels.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(buffer, 1, size, f) == size;
  if (f) std::fclose(f);
  std::free(buffer);
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("qz-bench-previews-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // The model's logs and preview folder go to the bench folder.
  ::setenv("QZ_DOCUMENTS_DIR", dir.c_str(), 1);
  ScopedHostSession session;
  const UIDRef doc = UtilsBoss::Query<IDocumentCommands>()->New("Bench.indd");
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<IPageList> pageList = InstantiateInterface<IPageList>(doc);
  for (int i = 1; i < pages; ++i) pageList->InsertPage(i, 612, 792);
  // A few frames a page, placed differently on each, as a magazine layout has.
  for (int i = 0; i < pages; ++i) {
    for (int f = 0; f < 6; ++f) {
      const UID frame = db->NewUID(kPageItemBoss);
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, frame));
      item->SetPageUID(pageList->GetNthPageUID(i));
      item->SetFillGrey((i * 37 + f * 53) % 256);
      const double x = 36 + ((i * 13 + f * 71) % 300), y = 36 + f * 120;
      InstantiateInterface<IGeometry>(UIDRef(db, frame))->SetBounds(PMRect(x, y, x + 240, y + 100));
    }
  }

  std::vector<SnapshotUtils> drawn;
  std::vector<std::vector<unsigned char>> bitmaps;
  for (int i = 0; i < pages; ++i) {
    drawn.push_back(Snapshot(UIDRef(db, pageList->GetNthPageUID(i))));
    bitmaps.push_back(drawn.back().GetPixels());
  }

  CQZJobTO job;
  job.SetJobID("BENCH");
  const PMString docPath((dir / "Bench.indd").string());
  std::vector<double> model, ours, reference;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    job.DoExportPreview(0, doc, docPath);
    model.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (static_cast<int>(job.GetGeneratedPreviews().size()) != pages) {
      std::fprintf(stderr, "bench_previews: the model made %d previews of %d pages\n",
                   static_cast<int>(job.GetGeneratedPreviews().size()), pages);
      return 1;
    }

    start = Clock::now();
    for (int i = 0; i < pages; ++i) {
      const SnapshotUtils s = Snapshot(UIDRef(db, pageList->GetNthPageUID(i)));
      InterfacePtr<IPMStream> stream(
          StreamUtil::CreateFileStreamWrite(IDFile((dir / ("ours_" + std::to_string(i) + ".jpg")).string()), 10));
      if (!stream || s.ExportImageToJPEG(stream, SnapshotUtils::kProgressive, SnapshotUtils::kMaximum) != kSuccess) {
        std::fprintf(stderr, "bench_previews: page %d failed\n", i + 1);
        return 1;
      }
    }
    ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());

    start = Clock::now();
    for (int i = 0; i < pages; ++i) {
      if (!EncodeDirect(drawn[static_cast<size_t>(i)], bitmaps[static_cast<size_t>(i)], (dir / ("ref_" + std::to_string(i) + ".jpg")).string())) {
        std::fprintf(stderr, "bench_previews: direct page %d failed\n", i + 1);
        return 1;
      }
    }
    reference.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);

  const double m = Median(model), o = Median(ours), r = Median(reference);
  std::printf("previews: %d pages of 1224x1584, %d runs\n", pages, runs);
  std::printf("model:     %.3f s  %.1f pages/s\n", m, pages / m);
  std::printf("host:      %.3f s  %.1f pages/s\n", o, pages / o);
  std::printf("reference: %.3f s  %.1f pages/s\n", r, pages / r);
  std::printf("previews_vs_encode: %.2f\n", m / r);
  return 0;
}
