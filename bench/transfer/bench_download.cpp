// Times a download through IQZServerFacade::DownloadFile (the transfer
// thread, polled by the caller) against the curl command line tool fetching
// the same file from the same stand-in server, and prints the median
// throughput of several runs of each, the CPU time the calling thread spent
// while it polled, and last:
//   download_vs_curl: R      (our throughput / curl's throughput)
//
// Usage: bench_download BASE_URL [size in MiB, default 256] [runs, default 5]
// BASE_URL is a running qz-standin-server ("http://127.0.0.1:PORT").
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostSession.h"
#include "IQZServerFacade.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QuzaraException.h"
#include "TransportRoutes.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;

// Adds user and system time of the calling thread alone, through Linux's RUSAGE_THREAD, so work
// done on the transfer thread does not count towards the caller's polling cost.
double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// curl's own transfer time for the file, in seconds; <= 0 on failure.
double CurlSeconds(const std::string& url, const fs::path& out) {
  // The body goes to the -o file, which leaves only the status and the time on stdout for fscanf
  // to parse.
  const std::string command = "curl -s -o '" + out.string() + "' -w '%{http_code} %{time_total}' '" + url + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int status = 0;
  double seconds = -1;
  const int read = std::fscanf(pipe, "%d %lf", &status, &seconds);
  // The exit code matters beside the status: a transfer cut off midway can already have reported
  // 200, yet curl then exits non-zero.
  const int exit = pclose(pipe);
  return read == 2 && status == 200 && exit == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_download BASE_URL [MiB] [runs]\n");
    return 2;
  }
  const std::string base = argv[1];
  // The shift turns MiB into bytes: 256 << 20 is 268435456.
  const uint64_t bytes = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 256) << 20;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  const fs::path work = fs::temp_directory_path() / ("qz-bench-download-" + std::to_string(getpid()));
  fs::create_directories(work);
  // Set before the session below starts, so that anything reading the variable from then on sees
  // the bench's own folder.
  setenv("QZ_DOCUMENTS_DIR", work.string().c_str(), 1);
  // The requested size goes into the file ID, and both clients fetch this one URL, so they move
  // the same bytes.
  const std::string url = base + qzserver::kFileStreamPath + qzserver::GeneratedFileID(bytes, 42);

  int result = 0;
  {
    // The inner scope ends the session, after the facade declared later in it is released, before
    // the work folder is deleted.
    ScopedHostSession session;
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    if (!facade) {
      std::fprintf(stderr, "bench_download: no server facade\n");
      return 1;
    }
    std::vector<double> ours, curls, cpuShares;
    double cpuTotal = 0;
    for (int run = 0; run < runs && result == 0; ++run) {
      const fs::path ourFile = work / "ours.bin";
      const fs::path curlFile = work / "curl.bin";
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuSeconds();
      bool ok = false;
      // An exception leaves ok false, so it ends in the same failure branch as a false return.
      try {
        ok = facade->DownloadFile(PMString(url), PMString(ourFile.string()), "", -1);
      } catch (const QuzaraException& e) {
        std::fprintf(stderr, "bench_download: %s\n", e.what());
      }
      // The CPU clock is read inside the wall-clock interval at both ends, so the two printf lines
      // cost neither measurement anything.
      const double cpu = ThreadCpuSeconds() - cpuStart;
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::error_code ec;
      // With an error code, file_size returns the largest uintmax_t for a missing file instead of
      // throwing, so the comparison fails as it does for a short file.
      if (!ok || fs::file_size(ourFile, ec) != bytes) {
        std::fprintf(stderr, "bench_download: our download failed\n");
        result = 1;
        break;
      }
      const double curlSeconds = CurlSeconds(url, curlFile);
      // Rejecting zero as well as -1 also keeps the division by curlSeconds below valid.
      if (curlSeconds <= 0 || fs::file_size(curlFile, ec) != bytes) {
        std::fprintf(stderr, "bench_download: curl failed\n");
        result = 1;
        break;
      }
      // Both files go before the next run, so a leftover cannot pass the size check for a later
      // download.
      fs::remove(ourFile, ec);
      fs::remove(curlFile, ec);
      ours.push_back(static_cast<double>(bytes) / seconds);
      curls.push_back(static_cast<double>(bytes) / curlSeconds);
      // A fraction of wall time: 0.02 s of CPU in a 0.5 s download gives 0.04, printed as 4.00%.
      cpuShares.push_back(cpu / seconds);
      cpuTotal += cpu;
      std::printf("run %d: ours %.1f MB/s (caller CPU %.1f ms)  curl %.1f MB/s\n", run + 1,
                  static_cast<double>(bytes) / seconds / 1e6, cpu * 1e3, static_cast<double>(bytes) / curlSeconds / 1e6);
    }
    if (result == 0) {
      const double ourRate = Median(ours), curlRate = Median(curls);
      std::printf("download of %llu MiB, %d runs: ours %.1f MB/s  curl %.1f MB/s\n",
                  static_cast<unsigned long long>(bytes >> 20), runs, ourRate / 1e6, curlRate / 1e6);
      // The milliseconds are a mean and the percentage a median, so one need not follow exactly
      // from the other. Dividing by runs is right because result is 0 only when every run
      // finished.
      std::printf("caller CPU while polling: %.1f ms per download (%.2f%% of its wall time)\n",
                  cpuTotal / runs * 1e3, Median(cpuShares) * 100);
      std::printf("download_vs_curl: %.3f\n", ourRate / curlRate);
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return result;
}
