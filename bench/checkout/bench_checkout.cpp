// Times the check-out of jobs end to end as the user starts it: the jobs
// model's Checkout hands the selection to the download process, which checks
// the jobs out on the stand-in server and downloads each working file into
// its job folder; the clock stops when the process has ended. Beside it, what
// a user could do with a tool: the "curl" program fetching the same files one
// after another over one connection. That fetch alone does less than a
// check-out must: it checks nothing out (the requests that hand the jobs to
// the user, one per 20 jobs, with the server's work on them and its reply of
// their records); so curl also runs once sending those same requests, as the
// check-out sent them, before its fetches. Neither curl run keeps a revision
// record per file, sets the files' dates, nor replaces a file only once it
// arrived whole, as the check-out does. Beyond that the two sides ask alike:
// ours asks besides for compressed replies and an HTTP/2 upgrade, which the
// stand-in answers with neither; both fetch one file at a time and open a new
// connection every five requests, as the stand-in's keep-alive allows. Prints
//   checkout_requests_vs_ideal: R  (requests sent / (requests of 20 jobs + one download per job); goal 1.0)
//   checkout_vs_curl_same_requests: R
//                                  (200 small files: our time / that of curl sending
//                                  the check-out requests ours sent, then fetching)
//   checkout_vs_curl: R            (200 small files: our time / curl's; goal <= 1.2)
//   download_process_vs_curl: R    (one large file: our time / curl's; goal <= 1.1)
// Each time is the median of several runs, curl's with its process start-up.
//
// Usage: bench_checkout [jobs, default 200] [KiB per job, default 256]
//                       [MiB of the large file, default 256] [runs, default 3]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CheckOutRoutes.h"
#include "HostSession.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "TransportRoutes.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using qzbench::Quoted;

constexpr size_t kPairsPerRequest = 20;

// The process's resident memory now, in MiB (0 where the system does not say).
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Jobs "<prefix>1".."<prefix>n" (numeric IDs, as a server gives them), free,
// each with a file of `bytes` bytes that the file stream generates; the
// server's records, read as the client reads a list.
K2Vector<CQZJobTO> SeedJobs(qzserver::StandInServer& server, IQZUtils& utils, const std::string& prefix, size_t count,
                            uint64_t bytes, uint64_t seed) {
  qzserver::Envelope envelope;
  for (size_t i = 1; i <= count; ++i) {
    qzserver::StoredJob job;
    job.id = prefix + std::to_string(i);
    job.name = "Story " + job.id;
    job.statusID = "S1";  // a status the session may check out in
    server.Jobs().Put(job);
    server.Jobs().AddRevision(job.id, "story.txt", std::string(), 1767225600000LL);
    const std::string fileID = qzserver::GeneratedFileID(bytes, seed + i);
    // The record gives the generated file's size, as a server's record does.
    server.Jobs().Update(job.id, [&](qzserver::StoredJob& stored) {
      stored.revisions.back().fileID = fileID;
      stored.revisions.back().declaredSize = static_cast<int64_t>(bytes);
    });
    envelope.resultList += qzserver::JobStore::JobXml(*server.Jobs().Get(job.id));
  }
  return utils.BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
}

// The check-out as the user starts it; the seconds until the process ended,
// or -1 when it did not check out and download every job. `peakMiB`, when
// given, gets the most resident memory seen at the main loop's turns.
double CheckOutSeconds(IQZJobsModel& model, IQZUtils& utils, const K2Vector<CQZJobTO>& jobs, uint64_t bytes,
                       double* peakMiB = nullptr) {
  model.UpdateJobs(jobs);
  K2Vector<PMString> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID());
  const auto start = std::chrono::steady_clock::now();
  const int32 handed = model.Checkout(ids, 0);
  if (handed != static_cast<int32>(jobs.size())) {
    std::fprintf(stderr, "bench_checkout: %d of %zu jobs handed to the download process\n", handed, jobs.size());
    return -1;
  }
  const auto ended = [&] {
    if (peakMiB) *peakMiB = std::max(*peakMiB, ResidentMiB());
    return utils.GetRunningThreadCount() == 0;
  };
  if (!HostMainLoop::RunUntil(ended, 600000)) {
    std::fprintf(stderr, "bench_checkout: the download process did not end\n");
    return -1;
  }
  const double seconds = Since(start);
  for (const CQZJobTO& job : jobs) {
    std::error_code error;
    if (fs::file_size(job.GetLocalFile().GetUTF8String(), error) != bytes || error) {
      const std::string path = job.GetLocalFile().GetUTF8String();
      const std::string size = error ? error.message() : std::to_string(fs::file_size(path, error)) + " bytes";
      std::fprintf(stderr, "bench_checkout: %s did not arrive whole (%s)\n", path.c_str(), size.c_str());
      return -1;
    }
  }
  return seconds;
}

// A request the check-out sent, to be sent again as it was.
struct SentRequest {
  std::string method;
  std::string target;  // path and query
  std::string contentType;
  std::string body;
};

// The check-out requests among those the server heard.
std::vector<SentRequest> CheckOutRequests(const qzserver::StandInServer& server) {
  std::vector<SentRequest> sent;
  for (const qzserver::RecordedRequest& request : server.Requests())
    if (request.path == qzserver::kCheckOutPairsPath)
      sent.push_back({request.method, request.path + (request.query.empty() ? "" : "?" + request.query),
                      request.contentType, request.body});
  return sent;
}

// curl fetching the jobs' files one after another over one connection;
// with `checkOuts`, it first sends those check-out requests over the same
// connection, as the check-out must before its downloads.
double CurlSeconds(const std::string& base, const std::string& session, const std::vector<std::string>& fileIDs,
                   const fs::path& folder, uint64_t bytes, const std::vector<SentRequest>& checkOuts = {}) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path config = folder / "curl.config";
  {
    std::ofstream out(config);
    // Each request a part of its own ("next"): a body or header stays with
    // its request. The session cookie and the failure on an HTTP error go
    // with each.
    const std::string cookie = "fail\ncookie = \"QUZARA_SESSION=" + session + "\"\n";
    for (size_t i = 0; i < checkOuts.size(); ++i) {
      const fs::path body = folder / ("checkout" + std::to_string(i) + ".body");
      std::ofstream(body, std::ios::binary) << checkOuts[i].body;
      out << cookie << "request = \"" << checkOuts[i].method << "\"\nurl = \"" << base << checkOuts[i].target
          << "\"\ndata-binary = \"@" << body.string() << "\"\n";
      if (!checkOuts[i].contentType.empty()) out << "header = \"Content-Type: " << checkOuts[i].contentType << "\"\n";
      out << "output = \"" << (folder / ("checkout" + std::to_string(i) + ".reply")).string() << "\"\nnext\n";
    }
    out << cookie;
    for (size_t i = 0; i < fileIDs.size(); ++i)
      out << "url = \"" << base << qzserver::kFileStreamPath << fileIDs[i] << "\"\noutput = \""
          << (folder / ("f" + std::to_string(i))).string() << "\"\n";
  }
  const std::string command = "curl -s -f -K " + Quoted(config.string());
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = Since(start);
  if (status != 0) return -1;
  // Each check-out went through, as ours did.
  for (size_t i = 0; i < checkOuts.size(); ++i) {
    std::ifstream in(folder / ("checkout" + std::to_string(i) + ".reply"));
    const std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (reply.find("<success>true</success>") == std::string::npos) return -1;
  }
  for (size_t i = 0; i < fileIDs.size(); ++i)
    if (fs::file_size(folder / ("f" + std::to_string(i))) != bytes) return -1;
  return seconds;
}

std::vector<std::string> FileIDs(const K2Vector<CQZJobTO>& jobs) {
  std::vector<std::string> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetFileIdentifier().GetUTF8String());
  return ids;
}

// Lets every job go again on the server.
void Release(qzserver::StandInServer& server, const K2Vector<CQZJobTO>& jobs) {
  for (const CQZJobTO& job : jobs)
    server.Jobs().Update(job.GetJobID().GetUTF8String(), [](qzserver::StoredJob& stored) {
      stored.checkedOutByID.clear();
      stored.checkedOutByName.clear();
    });
}

// Lets every job go again and removes the local files, so that each run
// checks out and downloads afresh.
void Reset(qzserver::StandInServer& server, IQZUtils& utils, const K2Vector<CQZJobTO>& jobs) {
  Release(server, jobs);
  for (const CQZJobTO& job : jobs) {
    std::error_code error;
    fs::remove(job.GetLocalFile().GetUTF8String(), error);
  }
  K2Vector<PMString> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID());
  utils.FetchJobsAndUpdate(ids, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  const uint64_t smallBytes = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 256) << 10;
  const uint64_t largeBytes = (argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 256) << 20;
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-checkout-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  options.maxRecordedRequests = 100000;
  qzserver::StandInServer server(options);
  server.Start();

  int status = 0;
  {
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!utils || !prefs || !model) {
      std::fprintf(stderr, "bench_checkout: no utility service or workspace data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_checkout: login failed\n");
      return 1;
    }
    // The session's rights decide what may be checked out.
    utils->UpdateSessionInfo();
    const std::string toolsSession = server.Sessions().Create("demo");

    // Many small files: requests and wall time.
    const K2Vector<CQZJobTO> jobs = SeedJobs(server, *utils, "7100", count, smallBytes, 100);
    std::vector<double> ours, tools, toolsCheckingOut;
    size_t requests = 0;
    for (int run = 0; run < runs && status == 0; ++run) {
      Reset(server, *utils, jobs);
      server.ClearRequests();
      const double seconds = CheckOutSeconds(*model, *utils, jobs, smallBytes);
      requests = server.Requests().size();
      const std::vector<SentRequest> checkOuts = CheckOutRequests(server);
      const double curl = CurlSeconds(server.BaseURL(), toolsSession, FileIDs(jobs), folder / "curl", smallBytes);
      // The same check-out requests again, on jobs let go: the server does
      // the same work for them.
      Release(server, jobs);
      const double curlCheckingOut =
          CurlSeconds(server.BaseURL(), toolsSession, FileIDs(jobs), folder / "curl", smallBytes, checkOuts);
      if (seconds < 0 || curl < 0 || curlCheckingOut < 0 || checkOuts.empty()) {
        std::fprintf(stderr, "bench_checkout: a check-out of %zu jobs failed (ours %.3f, curl %.3f, %.3f)\n", count,
                     seconds, curl, curlCheckingOut);
        status = 1;
        break;
      }
      ours.push_back(seconds);
      tools.push_back(curl);
      toolsCheckingOut.push_back(curlCheckingOut);
    }
    if (status == 0) {
      const size_t ideal = (count + kPairsPerRequest - 1) / kPairsPerRequest + count;
      std::printf("check-out of %zu jobs of %llu KiB, median of %d runs, seconds: ours %.3f  curl %.3f\n", count,
                  static_cast<unsigned long long>(smallBytes >> 10), runs, Median(ours), Median(tools));
      std::printf("  requests: %zu, least needed: %zu\n", requests, ideal);
      std::printf("checkout_requests_vs_ideal: %.3f\n", static_cast<double>(requests) / static_cast<double>(ideal));
      std::printf("  curl sending the same check-out requests first: %.3f seconds\n", Median(toolsCheckingOut));
      std::printf("checkout_vs_curl_same_requests: %.3f\n", Median(ours) / Median(toolsCheckingOut));
      std::printf("checkout_vs_curl: %.3f\n", Median(ours) / Median(tools));
    }

    // One large working file.
    const K2Vector<CQZJobTO> large = SeedJobs(server, *utils, "9900", 1, largeBytes, 900);
    ours.clear();
    tools.clear();
    // The file goes to disk as it comes: memory stays where it was, whatever
    // the file's size.
    const double residentBefore = ResidentMiB();
    double residentPeak = residentBefore;
    for (int run = 0; run < runs && status == 0; ++run) {
      Reset(server, *utils, large);
      const double seconds = CheckOutSeconds(*model, *utils, large, largeBytes, &residentPeak);
      fs::remove(large[0].GetLocalFile().GetUTF8String());
      const double curl = CurlSeconds(server.BaseURL(), toolsSession, FileIDs(large), folder / "curl", largeBytes);
      fs::remove_all(folder / "curl");
      if (seconds < 0 || curl < 0) {
        std::fprintf(stderr, "bench_checkout: the large check-out failed (ours %.3f, curl %.3f)\n", seconds, curl);
        status = 1;
        break;
      }
      ours.push_back(seconds);
      tools.push_back(curl);
    }
    if (status == 0) {
      std::printf("check-out of one %llu MiB file, median of %d runs, seconds: ours %.3f  curl %.3f\n",
                  static_cast<unsigned long long>(largeBytes >> 20), runs, Median(ours), Median(tools));
      std::printf("  resident memory, MiB: %.1f before, at most %.1f during (%+.1f)\n", residentBefore, residentPeak,
                  residentPeak - residentBefore);
      std::printf("download_process_vs_curl: %.3f\n", Median(ours) / Median(tools));
    }
  }
  CloseModelLog();
  server.Stop();
  fs::remove_all(folder);
  return status;
}
