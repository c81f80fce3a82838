// Times a jobs panel's saved query and a batch of changed jobs reaching the
// panels' models, each against the bare work of the same result, side by
// side in one run.
//
//   filter_vs_parse_sort: a panel's jobs model runs a saved query of 10,000
//     jobs on the stand-in server over loopback: the request, the reply read
//     into job records, the nested matches (one in ten, below a match of the
//     top) raised to the top as "~n" copies, the sort by the name column and
//     the panel's notification delivered from the command queue. The
//     reference fetches the same reply with libcurl, parses it with libxml2
//     (the host parser's options), takes every job's lower-cased name as its
//     key and std::sorts the keys.
//   updatejobs_vs_one_sort: six panels' models (no filter, my jobs, all jobs,
//     two saved queries, "0") of 20,000 roots each take the same 500 changed
//     records through UpdateJobs (merge, sort, notification). The reference
//     sorts a copy of each list, the changes already in it, once, as the
//     model sorts it. The lists must come out the same (the run fails
//     otherwise).
//
// Each run times both sides, taking turns at going first, after one round
// off the clock. Times are the calling thread's processor time, so that the
// ratios hold on a machine busy with other work; the stand-in server runs on
// threads of its own, which neither side counts. Prints the medians and then
//   filter_vs_parse_sort: R
//   updatejobs_vs_one_sort: U
// Usage: bench_filters [runs, default 7]
//        bench_filters RUNS --profile   (only our saved query, run after run,
//                                        with the times of its request and its
//                                        list building; for a profiler)
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "CQZJobCompare.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FilterRoutes.h"
#include "HostSession.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "JobRoutes.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;

// Each side's own processor time (see ThreadSeconds): both fetch the same
// reply from the same server, whose threads are counted on neither side.
struct Clock {
  using time_point = double;
  static double now() { return qzbench::ThreadSeconds(); }
};

constexpr int kQueryJobs = 10000;
constexpr int kNestedEvery = 10;  // one match in ten stands below another
constexpr int kListJobs = 20000;
constexpr int kChangedJobs = 500;
const char* const kFilters[] = {"", "MyJobsFilterID", "AllJobsFilterID", "Q-1", "Q-2", "0"};
const char kQueryID[] = "Q-BENCH";
const char kQuery[] =
    "queryIdentifier=Q-BENCH&wantsHierarchy=true&includeAncestors=false&includeDescendants=false"
    "&filterLinks=false&correlationId=1767225600_0000000007_1";

double Seconds(Clock::time_point since) { return Clock::now() - since; }

// --- a saved query's reply ----------------------------------------------------

const char* const kWords[] = {"Spring", "Summer", "Autumn", "Winter", "Cover", "Feature", "Editorial", "Sports",
                              "Travel", "Recipes", "Letters", "Weather", "Photos", "Index", "Masthead", "Review"};
const char* const kPeople[][2] = {{"U-alice", "Alice Martin"}, {"U-bob", "Bob Lee"}, {"U-carol", "Carol Diaz"},
                                  {"U-emile", "\xC3\x89mile Roux"}};
const char* const kStatuses[][2] = {{"S-draft", "Draft"}, {"S-proof", "Proof"}, {"S-approved", "Approved"}};

std::string Ref(const char* tag, const std::string& name, const std::string& id) {
  return std::string("<") + tag + "><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier></" +
         tag + ">";
}

// One job as the server writes a saved query's match, with its children.
std::string JobXml(std::mt19937& random, int index, const std::string& parentID, const std::string& children) {
  const std::string id = "J" + std::to_string(100000 + index);
  const std::string name = std::string(kWords[random() % 16]) + " " + kWords[random() % 16] + " " +
                           std::to_string(index);
  const std::string modified = std::to_string(1767225600000ull + random() % 2592000000ull);
  const auto& person = kPeople[random() % 4];
  const auto& status = kStatuses[random() % 3];
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>" + name + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier><originalIdentifier>6f1c2a9e-" + std::to_string(random() % 100000) +
                    "-4c61-" + id + "</originalIdentifier><sourceIdentifier/><details><revisionNumber>" +
                    std::to_string(1 + random() % 9) + "</revisionNumber><revisionFiles><name>Revision</name>"
                    "<uniqueIdentifier>R-" + id + "</uniqueIdentifier><fileInfos><FileInfoTO><name>story_" +
                    std::to_string(index) + ".icml</name><uniqueIdentifier>F-" + id +
                    "</uniqueIdentifier><mimeType>application/octet-stream</mimeType><lastModifiedMillisUTC>" +
                    modified + "</lastModifiedMillisUTC><size>" + std::to_string(4096 + random() % 600000) +
                    "</size></FileInfoTO></fileInfos></revisionFiles>" + Ref("assignedTo", person[1], person[0]) +
                    "<hasSubJobs>" + (children.empty() ? "false" : "true") + "</hasSubJobs><lastModified>" +
                    modified + "</lastModified><assigneeLastModified>" + modified +
                    "</assigneeLastModified>" + Ref("dnaRefTO", "Story", "P-STORY") +
                    Ref("workflowStatusRef", status[1], status[0]) + "<targetMediaRefTOs>" +
                    Ref("ReferenceTO", "Print", "M-print") + "</targetMediaRefTOs><textFileCharacterCount>" +
                    std::to_string(random() % 20000) + "</textFileCharacterCount><textFileWordCount>" +
                    std::to_string(random() % 3000) + "</textFileWordCount><jobPath>" +
                    (parentID.empty() ? std::string() : Ref("ReferenceTO", "Folder", parentID)) + "</jobPath></details>";
  if (!children.empty()) xml += "<children>" + children + "</children>";
  return xml + "</modelObjectTO>";
}

// `jobs` matches; every `nestedEvery`-th of them (0: none) stands below the
// match before it.
std::string QueryReply(int jobs, int nestedEvery) {
  std::mt19937 random(20261212);
  std::string items;
  items.reserve(static_cast<size_t>(jobs) * 1400);
  for (int made = 0; made < jobs;) {
    const int index = made++;
    std::string child;
    if (nestedEvery > 0 && made % nestedEvery == nestedEvery - 1 && made < jobs)
      child = JobXml(random, made++, "J" + std::to_string(100000 + index), "");
    items += JobXml(random, index, "", child);
  }
  return qzserver::SavedQueryReply(items);
}

// --- the reference: libcurl, libxml2, std::sort -------------------------------

constexpr int kParseOptions =
    XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

size_t Append(char* data, size_t size, size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

bool IsElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

xmlNode* Child(xmlNode* parent, const char* name) {
  for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (IsElement(child, name)) return child;
  return nullptr;
}

void CollectKeys(xmlNode* children, std::vector<std::string>& keys) {
  for (xmlNode* job = children ? children->children : nullptr; job; job = job->next) {
    if (!IsElement(job, "modelObjectTO")) continue;
    xmlChar* text = xmlNodeGetContent(Child(job, "name"));
    std::string key = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    keys.push_back(std::move(key));
    CollectKeys(Child(job, "children"), keys);
  }
}

// The parts' times of the last call: fetch, parse, keys and sort.
double gParts[3];

// Fetched as the client fetches (compressed when the server offers it, the
// client's receive buffer).
size_t FetchParseSort(CURL* curl, const std::string& url) {
  std::string body;
  auto start = Clock::now();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(curl) != CURLE_OK) return 0;
  gParts[0] = Seconds(start);
  start = Clock::now();
  xmlDoc* doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, kParseOptions);
  if (!doc) return 0;
  gParts[1] = Seconds(start);
  start = Clock::now();
  std::vector<std::string> keys;
  keys.reserve(kQueryJobs);
  CollectKeys(Child(Child(Child(xmlDocGetRootElement(doc), "resultList"), "modelObjectTO"), "children"), keys);
  std::sort(keys.begin(), keys.end());
  xmlFreeDoc(doc);
  gParts[2] = Seconds(start);
  return keys.size();
}

// --- ours ---------------------------------------------------------------------

class Told : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID, void*) override { ++count; }
  int count = 0;
};

InterfacePtr<IQZJobsModel> NewModel() {
  return InterfacePtr<IQZJobsModel>(static_cast<IQZJobsModel*>(CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
}

std::vector<std::u16string> IDsOf(const K2Vector<CQZJobTO>& jobs) {
  std::vector<std::u16string> ids;
  ids.reserve(jobs.size());
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID().GetUTF16());
  return ids;
}

int RunFilterBench(int runs, const std::string& baseURL, double* ratio) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  InterfacePtr<ISubject> subject(model.get(), IID_ISUBJECT);
  Told told;
  subject->AttachObserver(&told, PMIID(IQZJobsModel::kJobsModelChangedMsg));
  CURL* curl = curl_easy_init();
  const std::string url = baseURL + qzserver::kRunQueryPath + "?" + kQuery;
  size_t roots = 0, keys = 0;
  auto timeOurs = [&] {
    const int before = told.count;
    const auto start = Clock::now();
    model->RunFilter(kQueryID);
    CmdUtils::ProcessScheduledCmds();
    const double seconds = Seconds(start);
    roots = model->GetJobList().size();
    return told.count == before + 1 ? seconds : -1;
  };
  auto timeReference = [&] {
    const auto start = Clock::now();
    keys = FetchParseSort(curl, url);
    return Seconds(start);
  };
  timeOurs();
  timeReference();
  std::vector<double> ours, reference;
  for (int run = 0; run < runs; ++run) {
    if (run % 2) {
      ours.push_back(timeOurs());
      reference.push_back(timeReference());
    } else {
      reference.push_back(timeReference());
      ours.push_back(timeOurs());
    }
    if (ours.back() < 0 || roots != keys || keys == 0) {
      std::fprintf(stderr, "bench_filters: the saved query listed %zu jobs (reference %zu) or told the panel %s\n",
                   roots, keys, ours.back() < 0 ? "not once" : "once");
      curl_easy_cleanup(curl);
      return 1;
    }
  }
  curl_easy_cleanup(curl);
  subject->DetachObserver(&told, PMIID(IQZJobsModel::kJobsModelChangedMsg));
  std::printf("saved query of %d jobs (%d raised), %zu listed: ours %.2f ms, curl+libxml2+std::sort %.2f ms "
              "(last: fetch %.2f, parse %.2f, keys and sort %.2f)\n",
              kQueryJobs, kQueryJobs / kNestedEvery, roots, Median(ours) * 1e3, Median(reference) * 1e3,
              gParts[0] * 1e3, gParts[1] * 1e3, gParts[2] * 1e3);
  *ratio = Median(ours) / Median(reference);
  return 0;
}

int RunUpdateBench(int runs, double* ratio) {
  const PMString reply(qzserver::GeneratedJobHierarchy(kListJobs, 1));
  std::vector<InterfacePtr<IQZJobsModel>> models;
  for (const char* filter : kFilters) {
    models.push_back(NewModel());
    models.back()->SetFilterID(filter);
    models.back()->CreateFromHierarchy(reply, kFalse, kFalse);
  }
  CmdUtils::ProcessScheduledCmds();
  std::vector<double> ours, reference;
  for (int run = -1; run < runs; ++run) {
    // Changed records of jobs every model holds, named anew.
    const K2Vector<CQZJobTO> held = models.front()->GetJobList();
    std::mt19937 random(static_cast<unsigned>(31 + run));
    K2Vector<CQZJobTO> changed;
    std::unordered_map<std::u16string, size_t> byID;
    for (int i = 0; i < kChangedJobs; ++i) {
      CQZJobTO job = held[random() % held.size()];
      if (byID.count(job.GetJobID().GetUTF16())) continue;
      job.SetJobName(PMString("Changed " + std::to_string(random() % 100000) + " " + std::to_string(i) + " r" +
                              std::to_string(run)));
      byID.emplace(job.GetJobID().GetUTF16(), changed.size());
      changed.push_back(job);
    }
    // The reference's lists: each model's, the changes already in it.
    std::vector<K2Vector<CQZJobTO>> copies;
    for (auto& model : models) {
      copies.push_back(model->GetJobList());
      for (CQZJobTO& job : copies.back()) {
        const auto hit = byID.find(job.GetJobID().GetUTF16());
        if (hit != byID.end()) job = changed[hit->second];
      }
    }
    auto timeOurs = [&] {
      const auto start = Clock::now();
      for (auto& model : models) model->UpdateJobs(changed);
      CmdUtils::ProcessScheduledCmds();
      return Seconds(start);
    };
    auto timeReference = [&] {
      const auto start = Clock::now();
      for (size_t m = 0; m < models.size(); ++m) {
        CQZJobCompare(models[m].get()).Sort(copies[m]);
        CQZJobTO::SortSubtrees(copies[m], models[m].get());
      }
      return Seconds(start);
    };
    double oursSeconds, referenceSeconds;
    if (run % 2) {
      oursSeconds = timeOurs();
      referenceSeconds = timeReference();
    } else {
      referenceSeconds = timeReference();
      oursSeconds = timeOurs();
    }
    for (size_t m = 0; m < models.size(); ++m) {
      if (IDsOf(models[m]->GetJobList()) != IDsOf(copies[m])) {
        std::fprintf(stderr, "bench_filters: the model with filter \"%s\" holds another list than the sorted copy\n",
                     kFilters[m]);
        return 1;
      }
    }
    if (run < 0) continue;
    ours.push_back(oursSeconds);
    reference.push_back(referenceSeconds);
  }
  std::printf("%d changed jobs into %zu models of %d roots: ours %.2f ms, one sort of each list %.2f ms\n",
              kChangedJobs, models.size(), kListJobs, Median(ours) * 1e3, Median(reference) * 1e3);
  *ratio = Median(ours) / Median(reference);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // Freed memory stays with the process, as in a client that has run a
  // while: otherwise whichever side runs after the other's memory went back
  // to the system pays its page faults, and the order decides the ratio.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-filters-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Logs of the run go to the bench folder, not to the user's documents.
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  curl_global_init(CURL_GLOBAL_DEFAULT);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  qzserver::StandInServer server(options);
  auto queries = std::make_shared<qzserver::SavedQueryReplies>();
  const std::string reply = QueryReply(kQueryJobs, kNestedEvery);
  std::printf("saved query reply: %zu bytes\n", reply.size());
  queries->Put(kQueryID, reply);
  qzserver::InstallFilterRoutes(server, queries);
  server.Start();

  int status = 0;
  double filterRatio = -1, updateRatio = -1;
  {
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    if (!utils || !prefs) {
      std::fprintf(stderr, "bench_filters: no utility service or preferences\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_filters: login failed\n");
      return 1;
    }
    CmdUtils::ProcessScheduledCmds();
    std::printf("runs: %d (median)\n", runs);
    if (argc > 2 && std::string(argv[2]) == "--profile") {
      InterfacePtr<IQZJobsModel> model = NewModel();
      InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
      for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        model->RunFilter(kQueryID);
        CmdUtils::ProcessScheduledCmds();
        const double all = Seconds(start);
        start = Clock::now();
        const std::string reply = facade->CallServlet(utils->GetBaseURL(), qzserver::kRunQueryPath,
                                                      PMString(kQuery), IQZServerFacade::kMethodGet);
        const double fetch = Seconds(start);
        start = Clock::now();
        const PMString text(reply);
        const double convert = Seconds(start);
        start = Clock::now();
        model->CreateFromHierarchy(text, kFalse, kFalse);
        const double build = Seconds(start);
        std::printf("RunFilter %.1f ms; CallServlet %.1f, to PMString %.1f, CreateFromHierarchy %.1f\n", all * 1e3,
                    fetch * 1e3, convert * 1e3, build * 1e3);
      }
      return 0;
    }
    status = RunFilterBench(runs, server.BaseURL(), &filterRatio);
    if (status == 0) status = RunUpdateBench(runs, &updateRatio);
  }
  server.Stop();
  curl_global_cleanup();
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (status == 0) {
    std::printf("filter_vs_parse_sort: %.3f\n", filterRatio);
    std::printf("updatejobs_vs_one_sort: %.3f\n", updateRatio);
  }
  return status;
}
