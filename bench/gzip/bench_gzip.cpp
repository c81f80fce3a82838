// Times IQZZipUtils::GZipFile against "gzip -6 -c" on one generated file of
// mixed content (text, markup, repeated records and incompressible bytes) and
// prints the median of three runs of each and their ratio:
//   gzip_vs_cli: R      (our time / gzip's time)
// Usage: bench_gzip [size in MiB, default 100]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "HostSession.h"
#include "IQZZipUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Quoted;

// An odd count makes the median the time of a real run, the second of three sorted times, so one
// slow outlier on either side does not move the ratio.
constexpr int kRuns = 3;

// Appends randomly chosen blocks until `bytes` is reached, then cuts to the exact size. The fixed
// seed makes one build write the same file for a given size, so runs can be compared.
void GenerateMixedFile(const fs::path& path, size_t bytes) {
  static const char* const kWords[] = {"layout", "story",  "page",   "frame", "the",    "of",     "and",
                                       "quzara", "remark", "status", "job",   "folder", "preview", "link",
                                       "spread", "text",   "image",  "asset", "revision", "server"};
  std::mt19937_64 random(20240601);
  std::string out;
  // No block is larger than the 4096 bytes of the incompressible one (512 values of 8 bytes), and
  // a block only starts below `bytes`, so the string never has to grow past this reserve. A larger
  // block needs a larger reserve.
  out.reserve(bytes + 4096);
  while (out.size() < bytes) {
    switch (random() % 4) {
      case 0:  // prose
        for (int i = 0; i < 400; ++i) {
          out += kWords[random() % (sizeof kWords / sizeof *kWords)];
          out += (random() % 12 == 0) ? ".\n" : " ";
        }
        break;
      case 1:  // markup with numbers
        for (int i = 0; i < 60; ++i) {
          // The literal 20 is the length of kWords, which the prose block computes instead; a
          // shorter word list must lower it here too.
          out += "<item id=\"" + std::to_string(random() % 100000) + "\" x=\"" + std::to_string(random() % 612) +
                 "\"><name>" + kWords[random() % 20] + "</name></item>\n";
        }
        break;
      case 2:  // a repeated record
        for (int i = 0; i < 80; ++i) out += "0000 FFFF 0000 FFFF record padding record padding\n";
        break;
      default:  // incompressible (embedded images)
        for (int i = 0; i < 512; ++i) {
          const uint64_t v = random();
          out.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
        break;
    }
  }
  out.resize(bytes);
  // The stream is a temporary, flushed and closed at the end of this statement, so the file is
  // complete before it is timed.
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Takes its own copy to sort, leaving the caller's run order alone. The list must not be empty;
// main asks only when status is 0, after every run has added its time.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mebibytes = argc > 1 ? static_cast<size_t>(std::strtoul(argv[1], nullptr, 10)) : 100;
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-gzip-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path input = folder / "mixed.indd";
  GenerateMixedFile(input, mebibytes << 20);

  // Logs of the run go to the bench folder, not to the user's documents.
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  HostSession::Start();
  int status = 0;
  {
    // Held in this inner block so that the interface is released before HostSession::Stop.
    InterfacePtr<IQZZipUtils> zip = QZServices::ZipUtils();
    if (!zip) {
      std::fprintf(stderr, "bench_gzip: no IQZZipUtils on the utilities boss\n");
      status = 1;
    }
    std::vector<double> ours, cli;
    uint64 ourSize = 0, cliSize = 0;
    for (int run = 0; run < kRuns && status == 0; ++run) {
      PMString gzipPath;
      const auto start = std::chrono::steady_clock::now();
      if (zip->GZipFile(PMString(input.string()), gzipPath) != 0) {
        std::fprintf(stderr, "bench_gzip: GZipFile failed\n");
        status = 1;
        break;
      }
      // The clock stops here; reading the size and deleting the output are not timed.
      ours.push_back(Seconds(start));
      ourSize = fs::file_size(gzipPath.GetUTF8String());
      FileUtils::DeleteFile(IDFile(gzipPath));

      const fs::path cliOut = folder / "cli.gz";
      // With -c gzip writes to its output and leaves the input in place for the next run. The
      // measured time includes starting the shell and the gzip process.
      const std::string command = "gzip -6 -c " + Quoted(input.string()) + " > " + Quoted(cliOut.string());
      const auto cliStart = std::chrono::steady_clock::now();
      const int rc = std::system(command.c_str());
      cli.push_back(Seconds(cliStart));
      // The time is already in the list, but a failed run sets status, which keeps the medians
      // from being printed.
      if (rc != 0) {
        std::fprintf(stderr, "bench_gzip: \"%s\" failed\n", command.c_str());
        status = 1;
        break;
      }
      cliSize = fs::file_size(cliOut);
      fs::remove(cliOut);
    }
    if (status == 0) {
      const double ourMedian = Median(ours);
      const double cliMedian = Median(cli);
      std::printf("input: %zu MiB of mixed content\n", mebibytes);
      std::printf("GZipFile: %.3f s (median of %d), %llu bytes\n", ourMedian, kRuns,
                  static_cast<unsigned long long>(ourSize));
      std::printf("gzip -6 -c: %.3f s (median of %d), %llu bytes\n", cliMedian, kRuns,
                  static_cast<unsigned long long>(cliSize));
      std::printf("gzip_vs_cli: %.3f\n", ourMedian / cliMedian);
    }
  }
  HostSession::Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return status;
}
