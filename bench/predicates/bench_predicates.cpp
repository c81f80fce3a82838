// Times the utility service's per-ID job questions (IsJobCheckedOut,
// CanCheckIn, GetJobCheckedoutState) for a sample of IDs over a job tree held
// by the workspace jobs model (its list read from a list reply, as the
// product reads it), against a reference that walks the same tree
// once, builds an ID index and answers the same questions from the records.
// Both must give the same answers (the run fails otherwise). Prints
//   predicates_vs_index: R      (ours / reference, medians of the runs)
// Usage: bench_predicates [jobs, default 10000] [questions, default 1000] [runs, default 5]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "CQZJobTO.h"
#include "HostSession.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;

using Clock = std::chrono::steady_clock;

// The user's job list as the server replies to the list request (a
// hierarchy below one view root): roots of 100 jobs each, every tenth of
// them a folder of ten more; numeric IDs, as the server gives them; one job
// in three held by the user, one in five by somebody else.
std::string MakeReply(int count, std::vector<std::string>* ids) {
  int made = 0;
  auto job = [&](int n, const std::string& path, const std::string& children) {
    const std::string id = std::to_string(1000 + n);
    const char* who = n % 3 == 0 ? "U-1" : n % 5 == 0 ? "U-2" : "";
    std::string xml = "<modelObjectTO><name>Job " + std::to_string(n) + "</name><uniqueIdentifier>" + id +
                      "</uniqueIdentifier>";
    if (!children.empty()) xml += "<children>" + children + "</children>";
    xml += "<details><hasSubJobs>" + std::string(children.empty() ? "false" : "true") + "</hasSubJobs>";
    if (*who)
      xml += std::string("<checkOutBy><name>") + who + "</name><uniqueIdentifier>" + who + "</uniqueIdentifier></checkOutBy>";
    xml += "<revisionFiles><name>r</name><uniqueIdentifier>R" + id +
           "</uniqueIdentifier><fileInfos><FileInfoTO><name>file.indd</name><uniqueIdentifier>F" + id +
           "</uniqueIdentifier><size>10</size></FileInfoTO></fileInfos></revisionFiles><jobPath>" + path +
           "</jobPath></details></modelObjectTO>";
    return xml;
  };
  auto ref = [](int n) {
    return "<ReferenceTO><name>Job " + std::to_string(n) + "</name><uniqueIdentifier>" + std::to_string(1000 + n) +
           "</uniqueIdentifier></ReferenceTO>";
  };
  std::string roots;
  while (made < count) {
    const int root = made++;
    ids->push_back(std::to_string(1000 + root));
    std::string children;
    for (int i = 0; i < 99 && made < count; ++i) {
      const int child = made++;
      ids->push_back(std::to_string(1000 + child));
      std::string grandchildren;
      if (i % 10 == 0)
        for (int k = 0; k < 10 && made < count; ++k) {
          const int grandchild = made++;
          ids->push_back(std::to_string(1000 + grandchild));
          grandchildren += job(grandchild, ref(root) + ref(child), "");
        }
      children += job(child, ref(root), grandchildren);
    }
    roots += job(root, "", children);
  }
  return "<ServerResponse><success>true</success><resultList><modelObjectTO><name>All Jobs</name>"
         "<uniqueIdentifier>ROOT</uniqueIdentifier><children>" +
         roots + "</children></modelObjectTO></resultList></ServerResponse>";
}

struct Answers {
  std::vector<int> values;
  bool operator==(const Answers& other) const { return values == other.values; }
};

double OurTime(const std::vector<std::string>& questions, Answers* answers) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const auto start = Clock::now();
  for (const std::string& id : questions) {
    const PMString jobID(id);
    answers->values.push_back(utils->IsJobCheckedOut(jobID));
    answers->values.push_back(utils->CanCheckIn(jobID));
    answers->values.push_back(utils->GetJobCheckedoutState(jobID, 0, nullptr, kInvalidUID));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Index(const CQZJobTO& job, std::unordered_map<std::string, const CQZJobTO*>& index) {
  index.emplace(job.GetJobID().GetUTF8String(), &job);
  for (const CQZJobTO& child : job.GetChildJobs()) Index(child, index);
}

double ReferenceTime(const K2Vector<CQZJobTO>& tree, const std::vector<std::string>& questions, Answers* answers) {
  const auto start = Clock::now();
  std::unordered_map<std::string, const CQZJobTO*> index;
  index.reserve(16384);
  for (const CQZJobTO& root : tree) Index(root, index);
  for (const std::string& id : questions) {
    const auto found = index.find(id);
    const CQZJobTO* job = found == index.end() ? nullptr : found->second;
    answers->values.push_back(job && job->IsJobCheckedOut());
    answers->values.push_back(job && job->CanCheckIn());
    answers->values.push_back(job ? job->GetJobCheckedoutState(0, kInvalidUIDRef) : 2);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int asked = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-predicates-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Logs of the run go to the bench folder, not to the user's documents.
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  HostSession::Start();
  int status = 0;
  {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IQZMPrefData> prefs(workspace.get(), IID_IQZMODELPREFDATA);
    InterfacePtr<IQZJobsModel> jobsModel(workspace.get(), IID_IQZJOBSMODEL);
    prefs->SetSessionInfo(
        "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>me</userName>"
        "<userID>U-1</userID></SessionInfoTO></resultList></ServerResponse>");
    std::vector<std::string> ids;
    // Loaded as the user's list is: the list request's reply, the jobs
    // assigned to the user below others added as root copies.
    jobsModel->CreateFromHierarchy(PMString(MakeReply(count, &ids)), kTrue, kTrue);
    // The reference indexes the same records.
    const K2Vector<CQZJobTO> tree = jobsModel->GetJobList();
    if (tree.empty()) {
      std::fprintf(stderr, "bench_predicates: the model took no list\n");
      status = 1;
    }
    std::mt19937 random(7);
    std::vector<std::string> questions;
    for (int i = 0; i < asked; ++i) questions.push_back(ids[random() % ids.size()]);

    std::vector<double> ours, reference;
    for (int run = 0; run < runs && status == 0; ++run) {
      Answers ourAnswers, referenceAnswers;
      ours.push_back(OurTime(questions, &ourAnswers));
      reference.push_back(ReferenceTime(tree, questions, &referenceAnswers));
      if (!(ourAnswers == referenceAnswers)) {
        size_t at = 0;
        while (at < ourAnswers.values.size() && at < referenceAnswers.values.size() &&
               ourAnswers.values[at] == referenceAnswers.values[at])
          ++at;
        std::fprintf(stderr, "bench_predicates: the answers differ for %s (question %zu: %d, indexed %d)\n",
                     questions[at / 3].c_str(), at % 3, at < ourAnswers.values.size() ? ourAnswers.values[at] : -1,
                     at < referenceAnswers.values.size() ? referenceAnswers.values[at] : -1);
        status = 1;
      }
    }
    if (status == 0) {
      std::printf("jobs: %d, questions: %d, runs: %d (median); times in ms\n", static_cast<int>(ids.size()), asked,
                  runs);
      std::printf("ours %.3f, indexed %.3f\n", Median(ours) * 1e3, Median(reference) * 1e3);
      std::printf("predicates_vs_index: %.3f\n", Median(ours) / Median(reference));
    }
  }
  HostSession::Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return status;
}
