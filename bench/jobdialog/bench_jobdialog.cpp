// Times the job-details dialog's look-ups, side by side in one run:
//   name_check_vs_count: R      (IsValidJobName per keystroke, a top-level
//                                job against the root jobs of five jobs
//                                panels / std::count_if over the same names;
//                                goal <= 3)
//   child_name_requests_after_first_keystroke: N  (a child job's name checked
//                                at every keystroke asks the server only at
//                                the first; goal 0)
//   unmanaged_links_vs_enum: R  (SetUnManagedLinks of an open layout / one
//                                pass over its links reading each one's name
//                                and path; goal <= 3)
// Each ratio is the median of the samples' ratios, each sample a block of
// calls of both sides timed on the thread's processor time.
//
// Usage: bench_jobdialog [jobs per panel, default 10000] [links, default 1000] [runs, default 21]
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CJobsPanelUtils.h"
#include "CQZUIJobDetailsDlgData.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostLayout.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IJobsPanelController.h"
#include "ILink.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "JobRoutes.h"
#include "JobStore.h"
#include "QZServices.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZWorkspaceData.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;

// Also scales the modelOnly pass and the check on the size of `names`, so a panel added here needs
// its ID in the array below.
constexpr int kPanels = 5;
// The position is the p of "Job p-i": the last ID, at index 4, gets the jobs named "Job 4-0" and
// up.
const WidgetID kPanelIDs[kPanels] = {0x1B551B, 0x1B551C, 0x1B551D, 0x1B551E, 0x1B551F};

// Returns the mean seconds of one call, the loop's own cost included. `calls` must be at least 1,
// because it is the divisor.
template <class F>
double TimeBlock(const F& run, int calls) {
  const double start = qzbench::ThreadSeconds();
  for (int i = 0; i < calls; ++i) run();
  return (qzbench::ThreadSeconds() - start) / calls;
}

// The median ratio of `ours` to `baseline` over `runs` samples, the side that
// goes first alternating.
template <class A, class B>
double Ratio(const A& ours, const B& baseline, int runs) {
  // One untimed call of each side first, so that work done only once, such as the dialog data
  // reading the panels' names, stays out of the samples.
  ours();
  baseline();
  // Sizes a block to about 5 ms of the baseline, from the mean of three trial calls: 0.2 ms a call
  // gives 25 calls, 20 ms gives 1. The 1e-6 floor caps a very quick baseline at about 5,000 calls.
  // Both sides then use the same count.
  const int calls = std::max(1, static_cast<int>(std::ceil(0.005 / std::max(TimeBlock(baseline, 3), 1e-6))));
  std::vector<double> ratios;
  for (int run = 0; run < runs; ++run) {
    double a = 0, b = 0;
    if (run % 2 == 0) {
      a = TimeBlock(ours, calls);
      b = TimeBlock(baseline, calls);
    } else {
      b = TimeBlock(baseline, calls);
      a = TimeBlock(ours, calls);
    }
    // The floor keeps the division finite when the clock did not advance during the baseline's
    // block.
    ratios.push_back(a / std::max(b, 1e-9));
  }
  return Median(ratios);
}

// Puts the texts in unescaped, so neither may hold markup characters; the callers pass only
// letters, digits, spaces and hyphens.
std::string JobXml(const std::string& id, const std::string& name) {
  return "<modelObjectTO class=\"JobTO\"><name>" + name + "</name><uniqueIdentifier>" + id +
         "</uniqueIdentifier></modelObjectTO>";
}

}  // namespace

int main(int argc, char** argv) {
  const size_t perPanel = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
  const size_t linkCount = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
  // atoi gives 0 for text that is no number; raising it to 1 makes sure the median has a sample to
  // pick from.
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;

  // The process ID keeps two benches running at once out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-jobdialog-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  qzserver::StandInServer server(options);
  // A job's children as the store holds them.
  qzserver::StandInServer* owner = &server;
  // Scans the whole store on each request and keeps the jobs whose parentID equals the query's; a
  // parent without children gets an envelope with an empty list. The captured pointer stays good
  // because the server lives until main returns.
  server.AddGet(qzserver::kJobChildrenPath, [owner](const qzserver::Request& request, qzserver::Response& response) {
    qzserver::Envelope envelope;
    for (const qzserver::StoredJob& job : owner->Jobs().All())
      if (job.parentID == request.QueryValue("parentID")) envelope.resultList += qzserver::JobStore::JobXml(job);
    response.SetEnvelope(envelope);
  });
  server.Start();

  // A wrong result found later sets this to 1 and lets the run go on to print its figures; a
  // failed set-up returns at once instead.
  int status = 0;
  {
    // Declared first in this block, so it is destroyed last: the interface pointers below are
    // released while the session still runs, and the session ends before the server is stopped.
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    if (!utils || !prefs || !documents) {
      std::fprintf(stderr, "bench_jobdialog: no utility service or workspace data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_jobdialog: login failed\n");
      return 1;
    }

    // --- names: five panels of root jobs, "Job p-i".
    CJobsPanelUtils::CreateFilterPanels();
    // The baseline's plain copy of every panel's names, 50,000 strings at the default size.
    std::vector<std::string> names;
    for (int p = 0; p < kPanels; ++p) {
      InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(kPanelIDs[p]));
      InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
      if (!model) {
        std::fprintf(stderr, "bench_jobdialog: no jobs panel %d\n", p);
        return 1;
      }
      std::string xml;
      for (size_t i = 0; i < perPanel; ++i) {
        const std::string name = "Job " + std::to_string(p) + "-" + std::to_string(i);
        names.push_back(name);
        xml += JobXml(std::to_string(p) + "-" + std::to_string(i), name);
      }
      // The jobs are made from reply text by the client's own reader, so the models get records
      // built the way a server's list builds them.
      const K2Vector<CQZJobTO> jobs =
          utils->BuildJobTOArray(PMString("<ServerResponse><success>true</success><resultList>" + xml +
                                          "</resultList></ServerResponse>"));
      // The panel's own filter is put aside while the jobs go in and set back afterwards, so the
      // name check meets the panel with the filter it started with.
      const PMString filter = model->GetFilterID();
      model->SetFilterID("AllJobsFilterID");
      model->UpdateJobs(jobs);
      model->SetFilterID(filter);
    }
    InterfacePtr<IQZUIJobDetailsDlgData> data(
        CreateObject2<IQZUIJobDetailsDlgData>(kQZUIJobDetailsDialogBoss, IID_IQZUIJOBDETAILSDLGDATA));
    data->SetFunctionType(IQZUIJobDetailsDlgData::kNewJobFunction);
    // The keystrokes of a name typed one letter at a time.
    const std::string typed = "Job 4-9999 again";
    std::vector<PMString> keystrokes;
    std::vector<std::string> plain;
    // Gives 16 prefixes, from "J" to the whole text. At the default size the four from "Job 4-9"
    // to "Job 4-9999" are names in the last panel and the other twelve are free, so both outcomes
    // are timed.
    for (size_t n = 1; n <= typed.size(); ++n) {
      keystrokes.push_back(PMString(typed.substr(0, n)));
      plain.push_back(typed.substr(0, n));
    }
    size_t taken = 0, counted = 0;
    const auto checkNames = [&] {
      for (const PMString& name : keystrokes) taken += data->IsValidJobName(name) ? 0 : 1;
    };
    // count_if does not stop at a match, so each prefix costs a full pass over the names: 16 times
    // 50,000 comparisons per call at the default size.
    const auto countNames = [&] {
      for (const std::string& name : plain)
        counted += std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n == name; }) > 0;
    };
    // The first keystroke of a dialog reads the panels' names.
    double firstKeystroke = 0;
    {
      InterfacePtr<IQZUIJobDetailsDlgData> fresh(
          CreateObject2<IQZUIJobDetailsDlgData>(kQZUIJobDetailsDialogBoss, IID_IQZUIJOBDETAILSDLGDATA));
      fresh->SetFunctionType(IQZUIJobDetailsDlgData::kNewJobFunction);
      // Only the check itself lies between the two clock readings. It is a single sample, since a
      // second call on the same object would no longer be a first keystroke.
      const double start = qzbench::ThreadSeconds();
      fresh->IsValidJobName(keystrokes[0]);
      firstKeystroke = qzbench::ThreadSeconds() - start;
    }
    const double nameRatio = Ratio(checkNames, countNames, runs);
    if (std::getenv("QZ_BENCH_DETAIL")) {
      InterfacePtr<IJobsPanelController> c0(CJobsPanelUtils::GetJobsPanelController(kPanelIDs[0]));
      InterfacePtr<IQZJobsModel> m0(c0.get(), IID_IQZJOBSMODEL);
      // Asks the first panel's model five times per name instead of each panel's once. The panels
      // hold equally many jobs, so the 80 look-ups a pass stand for the same amount of work.
      const auto modelOnly = [&] {
        for (const PMString& name : keystrokes)
          for (int p = 0; p < kPanels; ++p) taken += m0->GetJobCountByName(name);
      };
      std::printf("model_count_vs_count: %.2f\n", Ratio(modelOnly, countNames, runs));
    }
    if (names.size() != kPanels * perPanel) status = 1;

    // --- a child name: the parent's children read at the first keystroke.
    qzserver::StoredJob parent;
    // The children's parentID and the dialog's SetParentJobID below must repeat this ID, or the
    // route finds no children.
    parent.id = "7700";
    parent.name = "Parent";
    server.Jobs().Put(parent);
    // IDs 7701 to 7900, named "Child 0" to "Child 199".
    for (int i = 0; i < 200; ++i) {
      qzserver::StoredJob child;
      child.id = std::to_string(7701 + i);
      child.name = "Child " + std::to_string(i);
      child.parentID = "7700";
      server.Jobs().Put(child);
    }
    InterfacePtr<IQZUIJobDetailsDlgData> childData(
        CreateObject2<IQZUIJobDetailsDlgData>(kQZUIJobDetailsDialogBoss, IID_IQZUIJOBDETAILSDLGDATA));
    childData->SetFunctionType(IQZUIJobDetailsDlgData::kNewChildJobFunction);
    childData->SetParentJobID(PMString("7700"));
    server.ClearRequests();
    childData->IsValidJobName(keystrokes[0]);
    // Drops what the first keystroke asked for, so the count taken below covers only the 15 later
    // keystrokes and the sibling check.
    server.ClearRequests();
    bool refused = false;
    for (size_t k = 1; k < keystrokes.size(); ++k) childData->IsValidJobName(keystrokes[k]);
    // Differs from the stored "Child 7" in case only and must still be refused. This shows that
    // the children really were read; without it, a check that never asked the server would also
    // score 0.
    refused = !childData->IsValidJobName(PMString("child 7"));
    const size_t childRequests = server.Requests().size();
    if (!refused) {
      std::fprintf(stderr, "bench_jobdialog: a sibling's name passed\n");
      status = 1;
    }

    // --- links: an open layout of placed files.
    const UIDRef doc = documents->NewDoc(PMString("links.indd"));
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(db, pages->InsertPage(0, 600, 800));
    for (size_t i = 0; i < linkCount; ++i) {
      // A file of its own for each link, empty but present on disk, where the link state check
      // looks for it.
      const fs::path file = folder / ("placed" + std::to_string(i) + ".jpg");
      FILE* out = std::fopen(file.c_str(), "w");
      if (out) std::fclose(out);
      HostLayout::PlaceFile(page, PMRect(0, 0, 10, 10), URI::FromFile(IDFile(file.string())));
    }
    const fs::path layoutFile = folder / "links.indd";
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    // SetUnManagedLinks is given a file, not a document, so the open layout needs this path before
    // `collect` can name it.
    files->SaveAs(doc, IDFile(layoutFile.string()), 0);
    InterfacePtr<IQZMDocumentUtils> docUtils(QZServices::DocumentUtils());
    InterfacePtr<IQZUIJobDetailsDlgData> linkData(
        CreateObject2<IQZUIJobDetailsDlgData>(kQZUIJobDetailsDialogBoss, IID_IQZUIJOBDETAILSDLGDATA));
    linkData->SetFunctionType(IQZUIJobDetailsDlgData::kNewJobFromDocumentFunction);
    size_t collected = 0, enumerated = 0;
    const auto collect = [&] {
      // Each call starts from an empty collection, so the size read below is that of one pass and
      // every sample does the same work.
      linkData->ClearUnMangedLinksData();
      linkData->SetUnManagedLinks(IDFile(layoutFile.string()));
      collected = linkData->GetUnManagedLinks().size();
    };
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    const auto enumerate = [&] {
      enumerated = 0;
      for (int32 i = 0; i < links->GetLinkCount(); ++i) {
        const UID link = links->GetNthLinkUID(i);
        // Used only for the null test, yet its creation belongs to the baseline's cost per link.
        InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(UIDRef(db, link));
        const PMString name = docUtils->GetLinkName(doc, link);
        const PMString path = docUtils->GetLinkPath(doc, link);
        // Counts a link only when its interface, name and path were all found, so a total equal to
        // linkCount shows that the pass read every link.
        enumerated += hostLink && !name.IsEmpty() && !path.IsEmpty() ? 1 : 0;
      }
    };
    const double linkRatio = Ratio(collect, enumerate, runs);
    if (std::getenv("QZ_BENCH_DETAIL")) {
      // Filled by modelOnly and read by validOnly and infoOnly, so the model's ratio has to be
      // measured first.
      UIDList candidates;
      const auto modelOnly = [&] { candidates = docUtils->GetUnManagedLinks(doc, kFalse); };
      std::printf("model_unmanaged_vs_enum: %.2f\n", Ratio(modelOnly, enumerate, runs));
      // GetValidLinksToAdd is called on the implementation class. The cast is unchecked and holds
      // only while the dialog's boss supplies that class for this interface.
      auto* impl = static_cast<CQZUIJobDetailsDlgData*>(linkData.get());
      const auto validOnly = [&] { impl->GetValidLinksToAdd(doc, candidates); };
      std::printf("valid_links_vs_enum: %.2f\n", Ratio(validOnly, enumerate, runs));
      const auto infoOnly = [&] {
        linkData->ClearUnMangedLinksData();
        linkData->SetUnManagedLinkInfo(doc, candidates);
      };
      std::printf("link_info_vs_enum: %.2f\n", Ratio(infoOnly, enumerate, runs));
      // What each side costs per link, to tell the collection's own work
      // from the enumeration both sides share.
      // The state check the collection makes per link looks at the linked
      // file on disk: its time alone shows what no cut in the code can take.
      InterfacePtr<ILinkFacade> facade = UtilsBoss::Query<ILinkFacade>(IID_ILINKFACADE);
      // Adds up over all runs; a single inaccessible link in any of them fails the bench.
      int32 unreadable = 0;
      const auto checkStates = [&] {
        for (int32 i = 0; i < links->GetLinkCount(); ++i)
          unreadable += facade->QueryLinkState(UIDRef(db, links->GetNthLinkUID(i)), kTrue) == ILink::kInaccessible;
      };
      std::vector<double> collectTimes, enumTimes, stateTimes;
      for (int run = 0; run < runs; ++run) {
        collectTimes.push_back(TimeBlock(collect, 1));
        enumTimes.push_back(TimeBlock(enumerate, 1));
        stateTimes.push_back(TimeBlock(checkStates, 1));
      }
      // Turns seconds per pass into microseconds per link: with 1,000 links the factor is 1,000,
      // so a pass of 0.004 s prints as 4.00.
      const double perLink = 1e6 / static_cast<double>(linkCount);
      std::printf("collect_us_per_link: %.2f\nenum_us_per_link: %.2f\nstate_check_us_per_link: %.2f\n",
                  Median(collectTimes) * perLink, Median(enumTimes) * perLink, Median(stateTimes) * perLink);
      if (unreadable != 0) status = 1;
    }
    // Both counts come from the last pass of each side. A side that skipped links would make the
    // ratio meaningless, so any difference fails the run.
    if (collected != linkCount || enumerated != linkCount) {
      std::fprintf(stderr, "bench_jobdialog: %zu links collected, %zu enumerated of %zu\n", collected, enumerated,
                   linkCount);
      status = 1;
    }
    documents->CloseDoc(doc);

    std::printf("panels: %d of %zu root jobs; keystrokes: %zu\n", kPanels, perPanel, keystrokes.size());
    std::printf("links: %zu\n", linkCount);
    std::printf("first_keystroke_seconds: %.4f\n", firstKeystroke);
    std::printf("name_check_vs_count: %.2f\n", nameRatio);
    std::printf("child_name_requests_after_first_keystroke: %zu\n", childRequests);
    std::printf("unmanaged_links_vs_enum: %.2f\n", linkRatio);
  }
  server.Stop();
  // With an error code passed in, a folder that cannot be removed neither throws nor changes the
  // exit status.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return status;
}
