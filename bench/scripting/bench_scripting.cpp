// Times a script's ExecuteFilter against the model's own run of the same
// saved filter, side by side in one run.
//
//   executefilter_vs_model: JavaScript on the host's engine calls
//     app.ExecuteFilter for a saved filter whose query answers 10,000 jobs:
//     the provider runs the filter in a jobs model of its own and hands the
//     script one job object per job. The reference runs the same filter
//     from C++ in a new jobs model (SetFilter, RunScriptFilter, GetJobList)
//     and lets the model go, as the provider does with its own. Both fetch
//     the same stand-in reply over loopback.
//
// Each run times both sides, taking turns at going first, after one round
// off the clock. Prints the medians and then
//   executefilter_vs_model: R
// Usage: bench_scripting [runs, default 7]
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "FilterRoutes.h"
#include "HostScripts.h"
#include "HostSession.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "IQuzaraFilterData.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using qzbench::Median;

constexpr int kJobs = 10000;
const char kQueryID[] = "Q-SCRIPT";
const char kFilterName[] = "Script bench";

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string Jobs(int count) {
  std::string xml;
  xml.reserve(static_cast<size_t>(count) * 600);
  for (int i = 0; i < count; ++i) {
    const std::string id = "J" + std::to_string(200000 + i);
    xml += "<modelObjectTO class=\"JobTO\"><name>Story " + std::to_string(i) + "</name><uniqueIdentifier>" + id +
           "</uniqueIdentifier><details><revisionFiles><uniqueIdentifier>R-" + id +
           "</uniqueIdentifier><fileInfos><FileInfoTO><name>story_" + std::to_string(i) +
           ".icml</name><uniqueIdentifier>F-" + id +
           "</uniqueIdentifier></FileInfoTO></fileInfos></revisionFiles><workflowStatusRef><name>Draft</name>"
           "<uniqueIdentifier>S-draft</uniqueIdentifier></workflowStatusRef><dnaRefTO><name>Story</name>"
           "<uniqueIdentifier>P-STORY</uniqueIdentifier></dnaRefTO><jobPath></jobPath></details></modelObjectTO>";
  }
  return xml;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-scripting-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  qzserver::StandInServer server(options);
  auto queries = std::make_shared<qzserver::SavedQueryReplies>();
  queries->Put(kQueryID, qzserver::SavedQueryReply(Jobs(kJobs)));
  qzserver::InstallFilterRoutes(server, queries);
  server.Start();

  int status = 0;
  double ratio = -1;
  {
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
    if (!utils || !prefs || !filters) {
      std::fprintf(stderr, "bench_scripting: no utility service, preferences or filter data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_scripting: login failed\n");
      return 1;
    }
    filters->SetFilterList(PMString(std::string("<ServerResponse><success>true</success><resultList><QueryTO><name>") +
                                    kFilterName + "</name><uniqueIdentifier>" + kQueryID +
                                    "</uniqueIdentifier><isGlobal>false</isGlobal></QueryTO></resultList></ServerResponse>"));
    const PMString script = PMString::Verbatim(std::string("var jobs = app.ExecuteFilter('") + kFilterName +
                                               "'); jobs.length + ' ' + jobs[jobs.length - 1].jobID;");
    std::string scriptAnswer;
    size_t modelJobs = 0;
    auto timeOurs = [&] {
      const auto start = Clock::now();
      const HostScripts::Result r = HostScripts::RunJavaScript(script);
      const double s = Seconds(start);
      scriptAnswer = r.error == kSuccess ? r.value.GetUTF8String() : "error: " + r.value.GetUTF8String();
      return s;
    };
    auto timeReference = [&] {
      const auto start = Clock::now();
      {
        InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
        model->SetFilter(PMString(kFilterName));
        model->RunScriptFilter();
        modelJobs = model->GetJobList().size();
      }
      // The model and its 10,000 jobs are let go on the clock, as
      // ExecuteFilter lets go of the model it ran the filter in.
      return Seconds(start);
    };
    timeOurs();
    timeReference();
    const std::string expected = std::to_string(kJobs) + " J" + std::to_string(200000 + kJobs - 1);
    std::vector<double> ours, reference;
    for (int run = 0; run < runs && status == 0; ++run) {
      if (run % 2) {
        ours.push_back(timeOurs());
        reference.push_back(timeReference());
      } else {
        reference.push_back(timeReference());
        ours.push_back(timeOurs());
      }
      if (scriptAnswer != expected || modelJobs != static_cast<size_t>(kJobs)) {
        std::fprintf(stderr, "bench_scripting: the script answered \"%s\" (expected \"%s\"), the model listed %zu\n",
                     scriptAnswer.c_str(), expected.c_str(), modelJobs);
        status = 1;
      }
    }
    if (status == 0) {
      std::printf("runs: %d (median)\nExecuteFilter of %d jobs from JavaScript %.2f ms, the model's run from C++ %.2f ms\n",
                  runs, kJobs, Median(ours) * 1e3, Median(reference) * 1e3);
      ratio = Median(ours) / Median(reference);
    }
  }
  server.Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (status == 0) std::printf("executefilter_vs_model: %.3f\n", ratio);
  return status;
}
