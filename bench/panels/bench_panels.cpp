// Times the plug-in's enabling rules (the action component's
// UpdateActionStates over every plug-in action with a rule) for a jobs panel
// holding and selecting `selected` jobs, logged in to the stand-in server,
// against a reference that walks the same selection once and asks the
// panel's jobs model, for each job, every question the rules ask of the
// selection (check out, check in, cancel, save version, lock, open, assign,
// edit, read-only, file names, place). Also
// counts the server requests the rules made. Prints
//   enable_rules_vs_pass: R       (rules / one pass, medians of the runs)
//   enable_rules_requests: N
//
// And a refresh broadcast (jobs refreshed) to six shown jobs panels, each
// listing a saved query of 10,000 jobs from the stand-in server, until every
// panel has its list again, against one request of the same list by libcurl
// and one parse of it with libxml2; each side's own processor time. Prints
//   refresh_broadcast_vs_list: R  (broadcast / one list, medians)
//   refresh_other_requests: N     (requests per broadcast besides the six lists)
// Usage: bench_panels [selected, default 1000] [runs, default 5]
#include <curl/curl.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FilterRoutes.h"
#include "ISubject.h"
#include "MainLoop.h"
#include "HostSession.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

// Starts an in-process server with one saved query's reply ready, opens a host session, logs in,
// then runs two measurements in turn. The first fills one panel from XML built here, selects all
// its jobs, and times the rules and the per-job pass alternately over that same selection. The
// second loads six panels from the saved query, then alternates a broadcast with a direct fetch,
// using the server's request log to tell when the panels have asked again. A shared status carries
// failures from the loops to the exit code. The session has to end before curl, the server and the
// temporary folder are torn down.
void RegisterQuzaraUIStrings();

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The host's list as a menu about to show hands it over.
class StateList : public IActionStateList {
 public:
  // All states start at 0. The list's length is fixed here, and the accessors index without a
  // bounds check, so n must stay within 0 to Length() - 1.
  explicit StateList(std::vector<ActionID> ids) : ids_(std::move(ids)), states_(ids_.size(), 0) {}
  int32 Length() const override { return static_cast<int32>(ids_.size()); }
  ActionID GetNthAction(int32 n) const override { return ids_[n]; }
  void SetNthActionState(int32 n, int16 state) override { states_[n] = state; }
  int16 GetNthActionState(int32 n) const override { return states_[n]; }
  void SetNthActionName(int32, const PMString&) override {}

 private:
  // Must stay declared before states_: members are initialised in declaration order, and states_
  // takes its size from this vector after the IDs have been moved in.
  std::vector<ActionID> ids_;
  std::vector<int16> states_;
};

// Every plug-in action with a rule.
std::vector<ActionID> RuledActions() {
  // An action left out of this list is neither timed nor able to add to the request count.
  return {0x1AA101, 0x1AA104, 0x1AA106, 0x1AA107, 0x1AA109, 0x1AA10B, 0x1AA10C, 0x1AA10D, 0x1AA10E, 0x1AA10F,
          0x1AA110, 0x1AA111, 0x1AA112, 0x1AA113, 0x1AA114, 0x1AA116, 0x1AA117, 0x1AA119, 0x1AA11B, 0x1AA11C,
          0x1AA11D, 0x1AA11E, 0x1AA128, 0x1AA129, 0x1AA12B, 0x1AA12C, 0x1AA12D, 0x1AA12E, 0x1AA12F, 0x1AA130,
          0x1AA131, 0x1AA134, 0x1AA135, 0x1AA136, 0x1AA137, 0x1AA138, 0x1AA139, 0x1AA13A, 0x1AA13B, 0x1AA13C,
          0x1AA150, 0x1AA15A, 0x1AA15B, 0x1AA15C, 0x1AA15D, 0x1AA15E, 0x1AA15F, 0x1AA160, 0x1AA161, 0x1AA162,
          0x1AA163, 0x1AA1B1, 0x1AA1B4, 0x1AA1B5};
}

// IDs run B0, B1 and so on. main builds the selection's IDs with the same pattern, so the two must
// change together.
std::string JobXml(int n) {
  const std::string id = "B" + std::to_string(n);
  return "<modelObjectTO class=\"JobTO\"><name>Job " + std::to_string(n) + "</name><uniqueIdentifier>" + id +
         "</uniqueIdentifier><revisionFiles><uniqueIdentifier>R-" + id +
         "</uniqueIdentifier><fileInfos><FileInfoTO><name>story.txt</name></FileInfoTO></fileInfos></revisionFiles>"
         "<workflowStatusRef><name>Draft</name><uniqueIdentifier>S1</uniqueIdentifier></workflowStatusRef>"
         "</modelObjectTO>";
}


constexpr int kPanels = 6;
constexpr int kListJobs = 10000;
const char kQueryID[] = "Q-PANELS";

// Adding 100000 gives every ID six digits, from Q100000 to Q109999 for 10,000 jobs, so no ID is a
// prefix of another and a text search for one cannot hit a different job.
std::string QueryJobXml(int n) {
  const std::string id = "Q" + std::to_string(100000 + n);
  return "<modelObjectTO class=\"JobTO\"><name>Job " + std::to_string(n) + "</name><uniqueIdentifier>" + id +
         "</uniqueIdentifier><details><revisionFiles><uniqueIdentifier>R-" + id +
         "</uniqueIdentifier><fileInfos><FileInfoTO><name>story_" + std::to_string(n) +
         ".icml</name></FileInfoTO></fileInfos></revisionFiles><workflowStatusRef><name>Draft</name>"
         "<uniqueIdentifier>S1</uniqueIdentifier></workflowStatusRef><hasSubJobs>false</hasSubJobs></details>"
         "</modelObjectTO>";
}

// libcurl may call this many times for one body, so it appends. Returning any count other than the
// bytes received would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

// The reference: the list fetched once with libcurl and parsed once.
size_t gReferenceBytes = 0;
// The caller passes the same handle for each run, so libcurl can reuse its connection. The write
// target is set again on each call because body is a new local each time.
bool FetchAndParse(CURL* curl, const std::string& url) {
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(curl) != CURLE_OK) return false;
  gReferenceBytes = body.size();
  // curl_easy_perform also succeeds on an HTTP error status, so the body itself is checked for the
  // last job: 100000 + 10000 - 1 gives Q109999. An error page or a shortened list fails here.
  if (body.find("Q" + std::to_string(100000 + kListJobs - 1)) == std::string::npos) return false;
  // Returns null if the XML is not well formed. The tree is freed at once, so the reference time
  // covers building and freeing it.
  xmlDoc* doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, XML_PARSE_NONET);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

// Counts exact path matches, each true comparison adding 1. It walks the whole request log on
// every call.
size_t CountPath(const qzserver::StandInServer& server, const std::string& path) {
  size_t count = 0;
  for (const auto& request : server.Requests()) count += request.path == path;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, so "abc" becomes 1 rather than the default of
  // 1000. Zero and negative values are raised to 1 as well.
  const int selected = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // The process ID keeps simultaneous runs from sharing a folder, which matters because the whole
  // folder is deleted at the end.
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-panels-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  RegisterQuzaraUIStrings();

  qzserver::StandInServer::Options options;
  options.threads = 2;
  qzserver::StandInServer server(options);
  auto queries = std::make_shared<qzserver::SavedQueryReplies>();
  std::string jobsXml;
  for (int n = 0; n < kListJobs; ++n) jobsXml += QueryJobXml(n);
  // The reply is stored before the server starts, so it is there for the first request.
  queries->Put(kQueryID, qzserver::SavedQueryReply(jobsXml));
  qzserver::InstallFilterRoutes(server, queries);
  server.Start();
  curl_global_init(CURL_GLOBAL_DEFAULT);

  int status = 0;
  {
    // Views and models below are declared after the session, so they are destroyed before it when
    // this block ends.
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    if (!utils || !prefs) {
      std::fprintf(stderr, "bench_panels: no utility service\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_panels: login failed\n");
      return 1;
    }
    InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kQZUIPluginID, 301));
    InterfacePtr<IJobsPanelController> controller(panel.get(), IID_IJOBSPANELCONTROLLER);
    InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
    InterfacePtr<IQZJobsController> jobs(panel.get(), IID_IQZJOBSCONTROLLER);
    if (!panel || !controller || !model || !jobs) {
      std::fprintf(stderr, "bench_panels: no jobs panel\n");
      return 1;
    }
    std::string list = "<ServerResponse><success>true</success><resultList>";
    K2Vector<PMString> ids;
    for (int n = 0; n < selected; ++n) {
      list += JobXml(n);
      ids.push_back(PMString(("B" + std::to_string(n)).c_str()));
    }
    model->Create(PMString(list + "</resultList></ServerResponse>"));
    controller->SelectJobs(ids, 0);
    // A partial or empty selection would make both sides cheaper and the ratio meaningless, so the
    // run stops here instead.
    if (controller->GetSelectedJobs(0, 1).size() != ids.size()) {
      std::fprintf(stderr, "bench_panels: the selection did not take\n");
      return 1;
    }
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    // A widget ID here, although the same number also appears in the action list.
    IControlView* tree = controller->GetWidgetControlView(0x1AA129);
    const std::vector<ActionID> ruled = RuledActions();

    // Drops the login's requests, so that the count taken after the loop starts from zero.
    server.ClearRequests();
    std::vector<double> rules, pass;
    for (int run = 0; run < runs; ++run) {
      // A new list for each run, made before the clock starts, so that every run begins with all
      // states at 0.
      StateList states(ruled);
      double start = qzbench::ThreadSeconds();
      actions->UpdateActionStates(HostUI::GetActiveContext(tree), &states, GSysPoint(), tree);
      rules.push_back(qzbench::ThreadSeconds() - start);

      // One pass: the selection read once, and each job asked once for what
      // the rules ask of the selection.
      start = qzbench::ThreadSeconds();
      const K2Vector<PMString> selection = controller->GetSelectedJobs(0, 1);
      // Summing the answers and testing the sum below gives the calls' results a use. With 1,000
      // jobs selected, the eleven questions make 11,000 calls per pass.
      int answers = 0;
      for (const PMString& id : selection) {
        K2Vector<PMString> one;
        one.push_back(id);
        answers += model->CanCheckout(one) + model->CanCheckIn(one) + model->IsAnyJobLocked(one) +
                   model->CanAbortCheckout(one) + model->CanSaveVersion(one) + model->CanOpenWorkingFile(one) +
                   model->CanAssign(one) + model->CanEdit(one) + model->CanOpenReadOnly(one) +
                   model->CanConvertFileName(one) + model->CanPlace(one);
      }
      pass.push_back(qzbench::ThreadSeconds() - start);
      if (answers < 0) status = 1;
    }
    // A total over all runs, not a figure per run: one request in each of 5 runs would print 5.
    const size_t requests = server.Requests().size();
    for (const auto& request : server.Requests())
      std::fprintf(stderr, "request during the rules: %s\n", request.path.c_str());
    std::printf("enabling rules for %d selected jobs, median of %d runs, seconds: rules %.5f  one pass %.5f\n",
                selected, runs, qzbench::Median(rules), qzbench::Median(pass));
    // The floor of 1e-9 avoids a division by zero when the pass is too short for the clock to
    // register.
    std::printf("enable_rules_vs_pass: %.3f\n", qzbench::Median(rules) / std::max(qzbench::Median(pass), 1e-9));
    std::printf("enable_rules_requests: %zu\n", requests);
    panel = InterfacePtr<IControlView>();

    // --- a refresh broadcast to six shown panels ---
    std::vector<InterfacePtr<IControlView>> shown;
    std::vector<InterfacePtr<IQZJobsModel>> models;
    for (int i = 0; i < kPanels; ++i) {
      InterfacePtr<IControlView> view(HostWidgets::CreateViewFromResource(kQZUIPluginID, 301));
      InterfacePtr<IQZJobsModel> listed(view.get(), IID_IQZJOBSMODEL);
      InterfacePtr<IObserver> observer(view.get(), IID_IOBSERVER);
      if (!view || !listed || !observer) {
        std::fprintf(stderr, "bench_panels: no jobs panel to show\n");
        return 1;
      }
      // Gives each panel its own widget ID, from 0x1B551B for the first to 0x1B5520 for the sixth.
      view->SetWidgetID(0x1B551B + i);
      listed->SetFilterID(PMString(kQueryID));
      listed->RunFilter(PMString(kQueryID));
      observer->AutoAttach();
      shown.push_back(view);
      models.push_back(listed);
    }
    // Lets the first listing finish, so that its work does not fall into the first timed
    // broadcast.
    HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 60000);
    CURL* curl = curl_easy_init();
    const std::string listURL = server.BaseURL() + qzserver::kRunQueryPath +
                                "?queryIdentifier=" + kQueryID +
                                "&wantsHierarchy=true&includeAncestors=false&includeDescendants=false"
                                "&filterLinks=false&correlationId=1767225600_0000000007_1";
    std::vector<double> broadcast, reference;
    size_t otherRequests = 0;
    for (int run = 0; run < runs && status == 0; ++run) {
      // Without this, the previous run's six list requests would still be in the log and would
      // satisfy the wait below at once.
      server.ClearRequests();
      double start = qzbench::ThreadSeconds();
      utils->Broadcast(0x1A4F05, PMString());
      const bool listed = HostMainLoop::RunUntil(
          [&] {
            // Both conditions are needed. The sixth request reaches the server before its reply
            // has been handled, and the command queue could be empty before the panels have asked.
            return CountPath(server, qzserver::kRunQueryPath) >= static_cast<size_t>(kPanels) &&
                   CmdUtils::CountScheduledCmds() == 0;
          },
          120000);
      broadcast.push_back(qzbench::ThreadSeconds() - start);
      // Checked after the time is taken, so the counting is not part of the measurement.
      for (const auto& model : models)
        if (model->GetJobCount(PMString(), kFalse) != kListJobs) status = 1;
      if (!listed || status) {
        std::fprintf(stderr, "bench_panels: the panels did not all list their %d jobs again\n", kListJobs);
        status = 1;
        break;
      }
      // With 8 requests logged, 6 of them for the list, this gives 2. Each run overwrites it, so
      // the last run's figure is printed.
      otherRequests = server.Requests().size() - CountPath(server, qzserver::kRunQueryPath);
      if (run == 0 && std::getenv("QZ_BENCH_VERBOSE"))
        for (const auto& request : server.Requests()) std::fprintf(stderr, "request: %s\n", request.path.c_str());
      start = qzbench::ThreadSeconds();
      if (!FetchAndParse(curl, listURL)) {
        std::fprintf(stderr, "bench_panels: the reference could not fetch the list\n");
        status = 1;
        break;
      }
      reference.push_back(qzbench::ThreadSeconds() - start);
    }
    curl_easy_cleanup(curl);
    // Undoes the AutoAttach made for each panel while the views still exist.
    for (auto& view : shown) {
      InterfacePtr<IObserver> observer(view.get(), IID_IOBSERVER);
      observer->AutoDetach();
    }
    // After a failure the time lists may be empty or of unequal length, so no broadcast figures
    // are printed.
    if (status == 0) {
      std::printf("refresh broadcast to %d panels of %d jobs, median of %d runs, seconds: panels %.4f  curl+libxml2 "
                  "%.4f\n",
                  kPanels, kListJobs, runs, qzbench::Median(broadcast), qzbench::Median(reference));
      std::printf("refresh_broadcast_vs_list: %.3f\n", qzbench::Median(broadcast) / qzbench::Median(reference));
      std::printf("refresh_other_requests: %zu\n", otherRequests);
    }
    // Logs out while the server is still running and the session is still open.
    utils->Logout();
  }
  curl_global_cleanup();
  server.Stop();
  fs::remove_all(folder);
  return status;
}
