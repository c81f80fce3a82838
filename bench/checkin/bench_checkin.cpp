// Times the check-in of a large compressible working file end to end:
// CQZJobTO::UnifiedCheckin (the gzip copy, the multipart upload, the server's
// reply) against what a user could do with the tools, "gzip -c" piped into
// "curl -F" posting the same form to the same route of the stand-in server.
// Both are timed on the wall clock from the start of the check-in to the end
// of the reply, the tools with their process start-up. Prints the median of
// several runs of each and
//   checkin_vs_cli: R      (our time / the tools' time; goal <= 1.1)
//
// Usage: bench_checkin [size in MiB, default 100] [runs, default 5]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "HostSession.h"
#include "IQZConfigurationData.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "JobStore.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"
#include "StandInServer.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using qzbench::Quoted;

// Text of words drawn at random from a small vocabulary: it compresses about
// as well as a story does, so gzip does real work on it.
void GenerateText(const fs::path& path, size_t bytes) {
  std::mt19937 random(20261212);
  std::vector<std::string> words;
  for (int i = 0; i < 4000; ++i) {
    std::string word;
    const int length = 2 + static_cast<int>(random() % 9);
    for (int c = 0; c < length; ++c) word += static_cast<char>('a' + random() % 26);
    words.push_back(word);
  }
  std::string block;
  std::ofstream out(path, std::ios::binary);
  for (size_t written = 0; written < bytes;) {
    block.clear();
    while (block.size() < (1u << 20)) {
      block += words[random() % words.size()];
      block += random() % 12 == 0 ? ".\n" : " ";
    }
    const size_t chunk = std::min(bytes - written, block.size());
    out.write(block.data(), static_cast<std::streamsize>(chunk));
    written += chunk;
  }
}

// A job of the store held by the demo user (ID "1"), with no file yet.
qzserver::StoredJob HeldJob(const std::string& id) {
  qzserver::StoredJob job;
  job.id = id;
  job.name = "Story " + id;
  job.checkedOutByID = "1";
  job.checkedOutByName = "Demo User";
  return job;
}

CQZJobTO ClientRecord(const qzserver::StoredJob& job, const std::string& fileName) {
  const std::string reply =
      "<ServerResponse><success>true</success><resultList>" + qzserver::JobStore::JobXml(job) + "</resultList></ServerResponse>";
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(reply));
  CQZJobTO record(CQZMXmlUtils::GetNodeByName("modelObjectTO", document.get()));
  record.SetTrueFileName(PMString(fileName));
  return record;
}

bool Arrived(qzserver::JobStore& store, const std::string& id, size_t bytes) {
  const std::optional<qzserver::StoredJob> job = store.Get(id);
  return job && job->Current() && job->Current()->bytes.size() == bytes && job->checkedOutByID.empty();
}

// The tools' check-in: the same fields, the file gzipped on the way.
double ToolsSeconds(const std::string& url, const std::string& session, const fs::path& file, const fs::path& jobXml,
                    const fs::path& reply, const std::string& jobID, const std::string& version) {
  const std::string command =
      "set -o pipefail; gzip -c " + Quoted(file.string()) + " | curl -s -f -o " + Quoted(reply.string()) +
      " -b " + Quoted("QUZARA_SESSION=" + session) + " -F 'file=@-;filename=story.txt' -F clearRelinkChildrenFlag=true" +
      " -F compressed=gz -F filterLinks=false -F " + Quoted("jobIdentifier=" + jobID) + " -F " +
      Quoted("jobXML=<" + jobXml.string()) + " -F " + Quoted("revisionCreatorVersion=" + version) +
      " -F utcDateString=1767225600000 -F submit=send " + Quoted(url);
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(("bash -c " + Quoted(command)).c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ifstream in(reply);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return status == 0 && CQZMXmlUtils::IsSuccess(PMString(body)) ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const size_t bytes = mebibytes << 20;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-checkin-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  const fs::path source = folder / "story.txt";
  GenerateText(source, bytes);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  options.maxBodyBytes = bytes + (64u << 20);
  qzserver::StandInServer server(options);
  server.Start();
  const std::string url = server.BaseURL() + qzserver::kUnifiedCheckinPath;

  int status = 0;
  {
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
    if (!utils || !prefs || !configuration) {
      std::fprintf(stderr, "bench_checkin: no utility service or workspace data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_checkin: login failed\n");
      return 1;
    }
    configuration->SetCompressableTypes({{PMString("txt"), PMString("text/plain")}});
    const std::string toolsSession = server.Sessions().Create("demo");
    const std::string version = utils->GetAppVersionString().GetUTF8String();

    // Our working file lies where a checked-out job's file lies.
    const CQZJobTO placed = ClientRecord(HeldJob("J-ours"), "story.txt");
    const fs::path local = placed.GetLocalFile().GetUTF8String();
    fs::copy_file(source, local, fs::copy_options::overwrite_existing);
    const fs::path jobXml = folder / "job.xml";
    const fs::path reply = folder / "reply.xml";

    std::vector<double> ours, tools;
    for (int run = 0; run < runs && status == 0; ++run) {
      server.Jobs().Put(HeldJob("J-ours"));
      server.Jobs().Put(HeldJob("J-tools"));
      server.Jobs().ClearUploads();

      CQZJobTO job = ClientRecord(*server.Jobs().Get("J-ours"), "story.txt");
      const auto start = std::chrono::steady_clock::now();
      PMString answer;
      try {
        answer = job.UnifiedCheckin(PMString(), 0, PMString(), -1, 1);
      } catch (const QuzaraException& e) {
        std::fprintf(stderr, "bench_checkin: %s\n", e.what());
      }
      const double ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!CQZMXmlUtils::IsSuccess(answer) || !Arrived(server.Jobs(), "J-ours", bytes)) {
        std::fprintf(stderr, "bench_checkin: our check-in failed: %s\n", answer.GetUTF8String().c_str());
        status = 1;
        break;
      }

      CQZJobTO toolsJob = ClientRecord(*server.Jobs().Get("J-tools"), "story.txt");
      std::ofstream(jobXml, std::ios::binary) << toolsJob.GenerateXML().GetUTF8String();
      const double toolsSeconds = ToolsSeconds(url, toolsSession, source, jobXml, reply, "J-tools", version);
      if (toolsSeconds <= 0 || !Arrived(server.Jobs(), "J-tools", bytes)) {
        std::fprintf(stderr, "bench_checkin: the tools' check-in failed\n");
        status = 1;
        break;
      }
      ours.push_back(ourSeconds);
      tools.push_back(toolsSeconds);
    }
    if (status == 0) {
      std::printf("check-in of %zu MiB of text, median of %d runs, seconds: ours %.3f  gzip|curl %.3f\n", mebibytes,
                  runs, Median(ours), Median(tools));
      std::printf("checkin_vs_cli: %.3f\n", Median(ours) / Median(tools));
    }
  }
  CloseModelLog();
  server.Stop();
  fs::remove_all(folder);
  return status;
}
