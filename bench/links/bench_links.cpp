// Times the model's link work against the least it could cost, side by side
// in one run; each measure prints the median of several runs of both and
//   NAME: R      (our time / the reference's time)
//
//   weblinks_vs_stat  resolving 1,000 weblinks as the host does (short name,
//                     data type, read stream opened and closed through the
//                     scheme's handler) against stat and open of the same
//                     files; goal <= 3, with logging at its default level.
//
// A measure is one entry of kMeasures: a name and a function that returns
// the pair of median times.
// Usage: bench_links [runs, default 5] [measure...]  (default: all)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "HostSession.h"
#include "ILinkResource.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZServices.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using Clock = std::chrono::steady_clock;

struct Timing {
  double ours = 0;
  double reference = 0;
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

Timing WeblinksVsStat(int runs) {
  constexpr int kLinks = 1000;
  const std::string work = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
  std::vector<URI> uris;
  std::vector<std::string> paths;
  for (int i = 0; i < kLinks; ++i) {
    const std::string job = "J" + std::to_string(i);
    fs::create_directories(work + job);
    paths.push_back(work + job + "/photo " + std::to_string(i) + ".jpg");
    std::FILE* file = std::fopen(paths.back().c_str(), "wb");
    std::fputs("image", file);
    std::fclose(file);
    uris.emplace_back("weblink://" + job + "/photo%20" + std::to_string(i) + ".jpg");
  }
  std::vector<double> ours, reference;
  size_t names = 0;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    for (const URI& uri : uris) {
      InterfacePtr<ILinkResourceHandler> handler(LinkResources::QueryHandler(kInvalidUIDRef, uri));
      if (!handler) std::abort();
      names += handler->GetShortResourceName(kInvalidUIDRef, uri, kTrue).CharCount();
      names += handler->GetResourceDataType(kInvalidUIDRef, uri).fFileType != 0;
      InterfacePtr<IPMStream> stream(handler->CreateResourceReadStream(kInvalidUIDRef, uri));
      if (!stream) std::abort();
    }
    ours.push_back(Seconds(start));
    start = Clock::now();
    for (const std::string& path : paths) {
      struct stat info;
      if (::stat(path.c_str(), &info) != 0) std::abort();
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) std::abort();
      ::close(fd);
      names += fs::path(path).filename().string().size();
    }
    reference.push_back(Seconds(start));
  }
  std::printf("resolve %d weblinks (name, type, stream) vs stat+open, median of %d runs, seconds: ours %.4f  "
              "stat %.4f  (%zu)\n",
              kLinks, runs, Median(ours), Median(reference), names);
  return {Median(ours), Median(reference)};
}

const struct {
  const char* name;
  std::function<Timing(int)> measure;
} kMeasures[] = {
    {"weblinks_vs_stat", WeblinksVsStat},
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-links-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  {
    ScopedHostSession session;
    for (const auto& m : kMeasures) {
      if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), m.name) == wanted.end()) continue;
      const Timing timing = m.measure(runs);
      std::printf("%s: %.3f\n", m.name, timing.ours / timing.reference);
    }
  }
  CloseModelLog();
  fs::remove_all(folder);
  return 0;
}
