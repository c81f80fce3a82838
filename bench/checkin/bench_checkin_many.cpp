// Times the check-in of a selection of edited jobs as the user starts it:
// the jobs model's CheckIn hands the jobs to the multi-job check-in process,
// which sends each job's details and gzip-compressed working file in one
// request to the stand-in server; the clock stops when the process has
// ended. Beside it, what a user could do with the tools: "gzip -c" piped into
// "curl -F" for each file, one after another. Prints
//   checkin_many_vs_curl: R       (our time / the tools' time; goal <= 1.2)
//   checkin_requests_vs_ideal: R  (requests sent / the least the check-in needs; goal 1.0)
// The least: the jobs' fresh details in batches of 75, one upload-size check
// and one check-in per job.
//
// Usage: bench_checkin_many [jobs, default 100] [KiB per job, default 1024] [runs, default 3]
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

#include "CQZJobTO.h"
#include "CheckinRoutes.h"
#include "HostSession.h"
#include "IQZConfigurationData.h"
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

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using qzbench::Quoted;

constexpr size_t kDetailsPerRequest = 75;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Words at random from a small vocabulary: compresses about as a story does.
std::string Text(size_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  text.reserve(bytes + 16);
  while (text.size() < bytes) {
    const int length = 2 + static_cast<int>(random() % 9);
    for (int c = 0; c < length; ++c) text += static_cast<char>('a' + random() % 26);
    text += random() % 12 == 0 ? ".\n" : " ";
  }
  text.resize(bytes);
  return text;
}

// Jobs "<first>".."<first + n - 1>" (the details request takes numeric IDs)
// held by the demo user (ID "1"), read as a list.
K2Vector<CQZJobTO> SeedJobs(qzserver::StandInServer& server, IQZUtils& utils, size_t first, size_t count) {
  qzserver::Envelope envelope;
  for (size_t i = 0; i < count; ++i) {
    qzserver::StoredJob job;
    job.id = std::to_string(first + i);
    job.name = "Story " + job.id;
    job.statusID = "S1";
    job.checkedOutByID = "1";
    job.checkedOutByName = "Demo User";
    server.Jobs().Put(job);
    server.Jobs().AddRevision(job.id, "story.txt", "first draft", 1767225600000LL);
    envelope.resultList += qzserver::JobStore::JobXml(*server.Jobs().Get(job.id));
  }
  return utils.BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
}

// The job as the server holds it, read as the client reads it.
CQZJobTO Current(qzserver::StandInServer& server, IQZUtils& utils, const std::string& id) {
  qzserver::Envelope envelope;
  envelope.resultList = qzserver::JobStore::JobXml(*server.Jobs().Get(id));
  const K2Vector<CQZJobTO> jobs = utils.BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
  return jobs.empty() ? CQZJobTO() : jobs[0];
}

void Hold(qzserver::StandInServer& server, const K2Vector<CQZJobTO>& jobs) {
  for (const CQZJobTO& job : jobs)
    server.Jobs().Update(job.GetJobID().GetUTF8String(), [](qzserver::StoredJob& stored) {
      stored.checkedOutByID = "1";
      stored.checkedOutByName = "Demo User";
    });
}

bool AllArrived(qzserver::StandInServer& server, const K2Vector<CQZJobTO>& jobs, size_t bytes) {
  for (const CQZJobTO& job : jobs) {
    const auto stored = server.Jobs().Get(job.GetJobID().GetUTF8String());
    if (!stored || !stored->checkedOutByID.empty() || !stored->Current() || stored->Current()->bytes.size() != bytes) return false;
  }
  return true;
}

double OursSeconds(IQZJobsModel& model, IQZUtils& utils, const K2Vector<CQZJobTO>& jobs) {
  model.UpdateJobs(jobs);
  K2Vector<PMString> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID());
  const auto start = std::chrono::steady_clock::now();
  model.CheckIn(ids, -1, PMString());
  if (!HostMainLoop::RunUntil([&] { return utils.GetRunningThreadCount() == 0; }, 600000)) {
    std::fprintf(stderr, "bench_checkin_many: the check-in process did not end\n");
    return -1;
  }
  return Since(start);
}

// The tools: each file gzipped into curl's form, one after another.
double ToolsSeconds(const std::string& url, const std::string& session, const std::vector<fs::path>& files,
                    const std::vector<std::string>& ids, const std::vector<fs::path>& jobXmls, const fs::path& folder) {
  const fs::path script = folder / "tools.sh";
  {
    std::ofstream out(script);
    out << "set -e -o pipefail\n";
    for (size_t i = 0; i < files.size(); ++i)
      out << "gzip -c " << Quoted(files[i].string()) << " | curl -s -f -o /dev/null -b "
          << Quoted("QUZARA_SESSION=" + session) << " -F 'file=@-;filename=story.txt' -F compressed=gz"
          << " -F filterLinks=false -F " << Quoted("jobIdentifier=" + ids[i]) << " -F " << Quoted("jobXML=<" + jobXmls[i].string()) << " "
          << Quoted(url) << "\n";
  }
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(("bash " + Quoted(script.string())).c_str());
  return status == 0 ? Since(start) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  const size_t bytes = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1024) << 10;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-checkin-many-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  options.maxRecordedRequests = 100000;
  qzserver::StandInServer server(options);
  server.Start();
  const std::string url = server.BaseURL() + qzserver::kUnifiedCheckinPath;

  int status = 0;
  {
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!utils || !prefs || !configuration || !model) {
      std::fprintf(stderr, "bench_checkin_many: no utility service or workspace data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_checkin_many: login failed\n");
      return 1;
    }
    utils->UpdateSessionInfo();
    configuration->SetCompressableTypes({{PMString("txt"), PMString("text/plain")}});
    const std::string toolsSession = server.Sessions().Create("demo");

    const K2Vector<CQZJobTO> ours = SeedJobs(server, *utils, 100000, count);
    const K2Vector<CQZJobTO> theirs = SeedJobs(server, *utils, 200000, count);
    std::vector<fs::path> files;
    std::vector<std::string> toolIDs;
    std::vector<fs::path> toolXmls;
    for (size_t i = 0; i < ours.size(); ++i) {
      const fs::path local(ours[i].GetLocalFile().GetUTF8String());
      fs::create_directories(local.parent_path());
      std::ofstream(local, std::ios::binary) << Text(bytes, static_cast<uint32_t>(i + 1));
      files.push_back(local);
      toolIDs.push_back(theirs[i].GetJobID().GetUTF8String());
      toolXmls.push_back(folder / ("job" + std::to_string(i) + ".xml"));
    }

    std::vector<double> ourTimes, toolTimes;
    size_t requests = 0;
    for (int run = 0; run < runs && status == 0; ++run) {
      Hold(server, ours);
      Hold(server, theirs);
      // The tools send each job as the server holds it now: a record read
      // before the last run's check-in is out of date, and refused.
      for (size_t i = 0; i < toolXmls.size(); ++i)
        std::ofstream(toolXmls[i], std::ios::binary) << CQZJobTO(Current(server, *utils, toolIDs[i])).GenerateXML().GetUTF8String();
      server.ClearRequests();
      const double seconds = OursSeconds(*model, *utils, ours);
      requests = server.Requests().size();
      if (seconds < 0 || !AllArrived(server, ours, bytes)) {
        std::fprintf(stderr, "bench_checkin_many: our check-in of %zu jobs failed; requests:", count);
        for (const auto& request : server.Requests()) std::fprintf(stderr, " %s", request.path.c_str());
        std::fprintf(stderr, "\n");
        status = 1;
        break;
      }
      const double tools = ToolsSeconds(url, toolsSession, files, toolIDs, toolXmls, folder);
      if (tools < 0 || !AllArrived(server, theirs, bytes)) {
        std::fprintf(stderr, "bench_checkin_many: the tools' check-in failed\n");
        status = 1;
        break;
      }
      ourTimes.push_back(seconds);
      toolTimes.push_back(tools);
    }
    if (status == 0) {
      const size_t ideal = (count + kDetailsPerRequest - 1) / kDetailsPerRequest + 1 + count;
      std::printf("check-in of %zu jobs of %zu KiB, median of %d runs, seconds: ours %.3f  gzip|curl %.3f\n", count,
                  bytes >> 10, runs, Median(ourTimes), Median(toolTimes));
      std::printf("  requests: %zu, least needed: %zu\n", requests, ideal);
      std::printf("checkin_many_vs_curl: %.3f\n", Median(ourTimes) / Median(toolTimes));
      std::printf("checkin_requests_vs_ideal: %.3f\n", static_cast<double>(requests) / static_cast<double>(ideal));
    }
  }
  CloseModelLog();
  server.Stop();
  fs::remove_all(folder);
  return status;
}
