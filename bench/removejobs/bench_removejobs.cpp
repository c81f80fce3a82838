// Times IQZJobsModel::RemoveJobs over the jobs models of five jobs panels,
// each holding the same generated job tree, for a sample of IDs at every
// level, against a reference that puts the IDs in a hash set and walks
// copies of the same trees once, dropping every job the set names with its
// subtree. The lists left behind must be the same (the run fails otherwise).
// Prints
//   remove_vs_index: R      (ours / reference, medians of the runs)
// Usage: bench_removejobs [jobs, default 10000] [removed, default 500] [runs, default 5]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "JobRoutes.h"
#include "QZMID.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;

using Clock = std::chrono::steady_clock;

constexpr ClassID kBenchPanelBoss{0x7F5090};
constexpr int kDepth = 4;
const char* const kFilters[] = {"", "MyJobsFilterID", "Q-1", "Q-2", "Q-3"};

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "bench_removejobs",
      {{kBenchPanelBoss,
        "kBenchPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

void CollectIDs(const K2Vector<CQZJobTO>& jobs, std::vector<std::string>* ids) {
  for (const CQZJobTO& job : jobs) {
    ids->push_back(job.GetJobID().GetUTF8String());
    CollectIDs(job.GetChildJobs(), ids);
  }
}

// The tree as text: IDs in order, children in brackets.
void Shape(const K2Vector<CQZJobTO>& jobs, std::string* out) {
  for (const CQZJobTO& job : jobs) {
    out->append(job.GetJobID().GetUTF8String());
    if (!job.GetChildJobs().empty()) {
      out->push_back('[');
      Shape(job.GetChildJobs(), out);
      out->push_back(']');
    }
    out->push_back(',');
  }
}

void DropNamed(K2Vector<CQZJobTO>& jobs, const std::unordered_set<std::u16string>& named) {
  jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                            [&](const CQZJobTO& job) { return named.count(job.GetTrueJobID().GetUTF16()) != 0; }),
             jobs.end());
}

void ReferenceRemove(K2Vector<CQZJobTO>& roots, const std::unordered_set<std::u16string>& named) {
  DropNamed(roots, named);
  for (CQZJobTO& root : roots) root.RemoveDescendantsIf([&](const CQZJobTO& job) {
    return named.count(job.GetTrueJobID().GetUTF16()) != 0;
  });
}

struct Panels {
  std::vector<InterfacePtr<IControlView>> views;
  std::vector<IQZJobsModel*> models;
};

Panels MakePanels(const PMString& reply) {
  Panels panels;
  int32 widgetID = 100;
  for (const char* filter : kFilters) {
    InterfacePtr<IControlView> view(CreateObject2<IControlView>(kBenchPanelBoss));
    view->SetWidgetID(++widgetID);
    InterfacePtr<IQZJobsModel> model(view.get(), IID_IQZJOBSMODEL);
    model->SetFilterID(filter);
    model->CreateFromHierarchy(reply, kFalse, kFalse);
    panels.models.push_back(model.get());  // the panel keeps it
    panels.views.push_back(std::move(view));
  }
  return panels;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int removed = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-removejobs-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Logs of the run go to the bench folder, not to the user's documents.
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  HostSession::Start();
  int status = 0;
  {
    const PMString reply(qzserver::GeneratedJobHierarchy(count, kDepth));
    std::vector<double> ours, reference;
    size_t held = 0;
    for (int run = 0; run < runs && status == 0; ++run) {
      Panels panels = MakePanels(reply);
      // The reference's trees are read from the reply by panels of their own,
      // which then go: each side owns its records. A copy of the measured
      // panels' lists would share their records until one side writes, and
      // the side that writes first would pay for the other's copies.
      std::vector<K2Vector<CQZJobTO>> copies;
      {
        Panels twins = MakePanels(reply);
        for (IQZJobsModel* model : twins.models) copies.push_back(model->GetJobList());
      }
      // The notices the lists' changes scheduled hold their panels: they are
      // told now, as the main loop would, and let the panels go.
      CmdUtils::ProcessScheduledCmds();
      std::vector<std::string> ids;
      CollectIDs(copies.front(), &ids);
      held = ids.size();
      std::mt19937 random(static_cast<unsigned>(7 + run));
      std::shuffle(ids.begin(), ids.end(), random);
      ids.resize(std::min(ids.size(), static_cast<size_t>(removed)));
      K2Vector<PMString> jobIDs;
      for (const std::string& id : ids) jobIDs.push_back(PMString(id));

      auto start = Clock::now();
      for (IQZJobsModel* model : panels.models) model->RemoveJobs(jobIDs);
      ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());

      start = Clock::now();
      for (K2Vector<CQZJobTO>& copy : copies) {
        std::unordered_set<std::u16string> named;
        for (const PMString& id : jobIDs) named.insert(id.GetUTF16());
        ReferenceRemove(copy, named);
      }
      reference.push_back(std::chrono::duration<double>(Clock::now() - start).count());

      for (size_t i = 0; i < copies.size(); ++i) {
        std::string left, expected;
        Shape(panels.models[i]->GetJobList(), &left);
        Shape(copies[i], &expected);
        if (left != expected) {
          std::fprintf(stderr, "bench_removejobs: the panel with filter \"%s\" keeps another tree than the hash set\n",
                       kFilters[i]);
          status = 1;
        }
      }
      // The removals' notices go with this run's panels.
      panels = Panels();
      CmdUtils::ProcessScheduledCmds();
    }
    if (status == 0) {
      std::printf("jobs: %zu, removed: %d, panels: %zu, runs: %d (median); times in ms\n", held, removed,
                  std::size(kFilters), runs);
      std::printf("ours %.3f, hash set %.3f\n", Median(ours) * 1e3, Median(reference) * 1e3);
      std::printf("remove_vs_index: %.3f\n", Median(ours) / Median(reference));
    }
  }
  HostSession::Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return status;
}
