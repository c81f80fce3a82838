// Times CQZJobTO::InterrogateLinks of an open layout whose document holds
// `links` links over `jobs` placed jobs on the stand-in server, and counts the
// requests the walk sends against the fewest it could: one for the layout's
// linked jobs and one download per placed job whose file changed on the
// server. Every link must end on its job's weblink (the run fails otherwise).
// Prints
//   interrogate_requests_vs_ideal: R
//   interrogate_ms_per_link: T
// Usage: bench_interrogate [links, default 500] [jobs, default 200]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IDTime.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "JobStore.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "TransportRoutes.h"
#include "URI.h"

namespace fs = std::filesystem;

namespace {

constexpr int64 kLayoutTimeMs = 1767225600000LL;
// One hour before the layout's revision. The changed files are stamped a minute after the layout,
// so they are newer than both the layout and the local copies.
constexpr int64 kPlacedTimeMs = kLayoutTimeMs - 3600000;

// IDs start at 1000 and so cannot meet the layout job's "100".
std::string PlacedID(int i) { return std::to_string(1000 + i); }

// Turns a stored job into the client's record by writing it as a server reply and letting
// BuildJobTOArray read it, so the bench fills no fields by hand. Gives an empty record when the
// reply yields no job.
CQZJobTO Record(IQZUtils& utils, const qzserver::StoredJob& job) {
  qzserver::Envelope envelope;
  envelope.resultList = qzserver::JobStore::JobXml(job);
  const K2Vector<CQZJobTO> jobs = utils.BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
  return jobs.empty() ? CQZJobTO() : jobs[0];
}

void WriteLocal(const std::string& path, const std::string& bytes, int64 modifiedMs) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of this statement. The modification time must be set
  // after that, or the write would replace it with the current time.
  std::ofstream(path, std::ios::binary) << bytes;
  // Milliseconds since 1970 become 100-nanosecond ticks since 1601: 1 ms is 10000 ticks, then the
  // distance between the two epochs is added.
  AFile::SetAttribute(IDFile(path), AFile::kModificationTime,
                      IDTime(static_cast<uint64>(modifiedMs) * 10000 + kTicksFrom1601To1970));
}

}  // namespace

int main(int argc, char** argv) {
  const int linkCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const int jobCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  // A tenth of the jobs, but at least one: 200 jobs give 20, 5 jobs give 1.
  const int changed = std::max(1, jobCount / 10);

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-interrogate-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  qzserver::StandInServer server(options);
  server.Start();

  int status = 0;
  {
    // Declared first in the block, so it is destroyed last, after the interface pointers below.
    // The server stands outside the block and outlives the session.
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    if (!utils || !prefs || !model || !documents) {
      std::fprintf(stderr, "bench_interrogate: no utility service, jobs model or document list\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_interrogate: login failed\n");
      return 1;
    }

    // The placed jobs, each with a local copy; the first tenth changed on
    // the server since.
    for (int i = 0; i < jobCount; ++i) {
      qzserver::StoredJob job;
      job.id = PlacedID(i);
      job.name = "Image " + job.id;
      server.Jobs().Put(job);
      server.Jobs().AddRevision(job.id, "image.jpg", "old " + job.id, kPlacedTimeMs);
      // The local path comes from the client's record of the job, taken while the old revision is
      // the only one. Bytes and time equal that revision's, so only jobs given a second revision
      // below differ from their local copy.
      WriteLocal(Record(*utils, *server.Jobs().Get(job.id)).GetLocalFile().GetUTF8String(), "old " + job.id,
                 kPlacedTimeMs);
      if (i < changed) server.Jobs().AddRevision(job.id, "image.jpg", "new " + job.id, kLayoutTimeMs + 60000);
    }
    qzserver::StoredJob layoutJob;
    layoutJob.id = "100";
    layoutJob.name = "Layout";
    // Needs the login above, since the layout is checked out by the logged-in user.
    layoutJob.checkedOutByID = utils->GetUserID().GetUTF8String();
    layoutJob.checkedOutByName = "demo";
    for (int i = 0; i < linkCount; ++i) {
      // Links go round the jobs: 500 links over 200 jobs give jobs 0 to 99 three links each and
      // the others two. Several links sharing a job is what shows whether its file is downloaded
      // more than once.
      const std::string placed = PlacedID(i % jobCount);
      qzserver::StoredLink link;
      link.linkToID = "L" + std::to_string(i);
      link.serverLinkID = "S" + std::to_string(i);
      link.jobID = placed;
      link.jobName = "Image " + placed;
      link.targetFileID = server.Jobs().Get(placed)->Current()->fileID;
      // The record carries the same link-to ID as the label set on the document's link of the same
      // index. Link 0 reads
      // "link:0,assetid:1000/image.jpg,parentid:1,linktoid:L0,promise:false,fileid:" and then the
      // file ID.
      link.clientData = "link:" + std::to_string(i) + ",assetid:" + placed + "/image.jpg,parentid:1,linktoid:" +
                        link.linkToID + ",promise:false,fileid:" + link.targetFileID;
      layoutJob.links.push_back(link);
    }
    server.Jobs().Put(layoutJob);
    server.Jobs().AddRevision("100", "layout.indd", "layout", kLayoutTimeMs);
    // Read back after the revision and links are stored, so that the record includes them.
    CQZJobTO layout = Record(*utils, *server.Jobs().Get("100"));
    model->UpdateJobs({layout});
    layout.SetJobOpened(1);

    // The document: half of its links on their weblinks, half on files
    // that are gone.
    const UIDRef doc = documents->NewDoc("layout.indd");
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag(QZLabelKeys::kJobID, "100");
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    std::vector<UIDRef> made;
    for (int i = 0; i < linkCount; ++i) {
      const std::string placed = PlacedID(i % jobCount);
      const std::string resource =
          i % 2 == 0 ? "weblink://" + placed + "/image.jpg" : "file:///nowhere/" + placed + ".jpg";
      const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(resource), db->NewUID(kPageItemBoss)));
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link);
      label->SetTag(QZLabelKeys::kJobID, placed.c_str());
      label->SetTag(QZLabelKeys::kLinkToID, ("L" + std::to_string(i)).c_str());
      // Kept in index order, because the check after the walk works out each link's expected job
      // from its position.
      made.push_back(link);
    }

    // Drops the login and setup requests, so that only those of the walk are counted.
    server.ClearRequests();
    const auto start = std::chrono::steady_clock::now();
    try {
      layout.InterrogateLinks(doc, model.get(), 0);
    } catch (const QuzaraException& e) {
      // A failed walk still runs through the counts and the logout; status only suppresses the
      // results.
      std::fprintf(stderr, "bench_interrogate: %s\n", e.what());
      status = 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    size_t requests = 0, downloads = 0;
    for (const auto& request : server.Requests()) {
      ++requests;
      // Adds 1 when the path begins with the file stream path, so anything following that prefix
      // does not matter.
      downloads += request.path.rfind(qzserver::kFileStreamPath, 0) == 0;
    }
    int wrong = 0;
    for (int i = 0; i < linkCount; ++i) {
      InterfacePtr<ILink> link = InstantiateInterface<ILink>(made[static_cast<size_t>(i)]);
      if (!link || link->GetResourceURI().GetURI() != "weblink://" + PlacedID(i % jobCount) + "/image.jpg") ++wrong;
    }
    // Downloads must match exactly: fewer means a changed file was missed, more means a file was
    // fetched twice or without need.
    if (wrong != 0 || downloads != static_cast<size_t>(changed)) {
      std::fprintf(stderr, "bench_interrogate: %d links not on their weblinks, %zu downloads for %d changed files\n",
                   wrong, downloads, changed);
      status = 1;
    }
    if (status == 0) {
      // One request for the linked jobs plus one per changed file: 21 with the defaults, so 42
      // requests would print 2.000.
      const double ideal = 1.0 + changed;
      std::printf("links: %d, placed jobs: %d, changed files: %d; requests: %zu (downloads %zu), %.1f ms\n", linkCount,
                  jobCount, changed, requests, downloads, seconds * 1e3);
      std::printf("interrogate_requests_vs_ideal: %.3f\n", static_cast<double>(requests) / ideal);
      std::printf("interrogate_ms_per_link: %.3f\n", seconds * 1e3 / linkCount);
    }
    // Must come before server.Stop, while there is still a server to answer.
    utils->Logout();
  }
  server.Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return status;
}
