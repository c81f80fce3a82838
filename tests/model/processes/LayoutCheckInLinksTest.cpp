// The links a layout's check-in gives the server: one per link-to ID the
// layout's placed jobs carry, each naming its placed job, whatever number of
// placements share the ID, none left out and none twice. Checked in from a
// real layout document through the jobs model, as the check-in dialog hands
// it over, against the stand-in server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "ProcessHarness.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "ServerEnvelope.h"
#include "URI.h"

// Compiled in one batch with other test files: its names stay its own.
namespace layout_check_in_links_test {

namespace {

namespace fs = std::filesystem;
using qztest::ProcessRun;

constexpr int64_t kServerTimeMs = 1767225600000LL;

std::string U8(const PMString& text) { return text.GetUTF8String(); }

class LayoutCheckInLinksTest : public qztest::DocumentProcessTest {
 protected:
  // A placement in the layout of a placed job's file, labelled with the job
  // and the placement's link-to ID.
  struct Placement {
    std::string jobID;
    std::string linkToID;
  };

  // A job on the server with one file, held by nobody, downloaded here as a
  // placed job's file is.
  void PlacedJob(const std::string& id, const std::string& file) {
    qzserver::StoredJob job;
    job.id = id;
    job.statusID = "S1";
    job.name = "Placed " + id;
    Store().Put(job);
    Store().AddRevision(id, file, "the file of " + id, kServerTimeMs);
    files_[id] = U8(CJobFileManager::Download(StoredRecord(id), -1, kTrue));
    ASSERT_FALSE(files_[id].empty());
  }

  // The layout job `id`, held by the user, whose revision is a layout with
  // these placements, checked out here. Answers its working file.
  std::string CheckedOutLayout(const std::string& id, const std::vector<Placement>& placements) {
    const UIDRef doc = documents_->NewDoc(PMString("page.indd"));
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    for (const Placement& placed : placements) {
      const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(files_[placed.jobID]), db->NewUID(kPageItemBoss)));
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link);
      label->SetTag(QZLabelKeys::kJobID, PMString(placed.jobID));
      label->SetTag(QZLabelKeys::kLinkToID, PMString(placed.linkToID));
    }
    // The layout job's own document, written by this version (an older
    // one's links would be migrated on opening).
    InterfacePtr<IScriptLabel> labels(InstantiateInterface<IScriptLabel>(doc));
    labels->SetTag(QZLabelKeys::kJobID, PMString(id));
    labels->SetTag(QZLabelKeys::kVersion, PMString(QZLabelKeys::kCurrentVersion));
    const PMString saved = UserFile("layout " + id + ".indd", "");
    InterfacePtr<IQZMDocumentUtils> utils(QZServices::DocumentUtils());
    EXPECT_TRUE(utils->SaveDocumentAs(doc, IDFile(saved)));
    CmdUtils::ProcessScheduledCmds();  // the save-as runs from the queue
    EXPECT_TRUE(CJobFileManager::CloseDocument(doc, kFalse, K2::kSuppressUI));

    PutHeldJob(id, "Layout " + id, "S1");
    Store().AddRevision(id, "page.indd", qztest::ReadFile(U8(saved)), kServerTimeMs);
    return U8(CJobFileManager::Download(StoredRecord(id), -1, kTrue));
  }

  // The server's links of the layout: the link-to ID the client gave each
  // (in its client data) and its placed job, sorted.
  std::vector<std::pair<std::string, std::string>> ServerLinks(const std::string& id) {
    std::vector<std::pair<std::string, std::string>> links;
    const std::optional<qzserver::StoredJob> layout = Store().Get(id);
    if (!layout) return links;
    for (const qzserver::StoredLink& stored : layout->links) {
      CQZLinkTO link;
      link.SetClientData(PMString(stored.clientData));
      links.emplace_back(U8(link.GetClientLinkToId()), stored.jobID);
    }
    std::sort(links.begin(), links.end());
    return links;
  }

  std::map<std::string, std::string> files_;  // each placed job's file here
};

TEST_F(LayoutCheckInLinksTest, TheServerGetsOneLinkPerLinkToIDNamingItsPlacedJob) {
  PlacedJob("9401", "lead story.icml");
  PlacedJob("9402", "harbour.jpg");
  PlacedJob("9403", "map.pdf");
  const std::vector<Placement> placements = {
      {"9401", "L-lead"},
      {"9402", "L-photo"},
      {"9402", "L-photo"},  // a second placement of the same link
      {"9401", "L-lead-again"},  // the same job placed again on its own
      {"9403", "L-map"},  // the last placement
  };
  const std::string work = CheckedOutLayout("9400", placements);
  ASSERT_FALSE(work.empty());

  const CQZJobTO layout = StoredRecord("9400");
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(layout);
  data.SetWorkFile(layout.GetLocalFile());
  HostAlerts::Reset();
  server_->ClearRequests();
  ASSERT_TRUE(model_->CheckIn(data));
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.To(qzserver::kUnifiedCheckinPath).size(), 1u);
  EXPECT_EQ(Store().Get("9400")->checkedOutByID, "") << "checked in";

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"L-lead", "9401"}, {"L-lead-again", "9401"}, {"L-map", "9403"}, {"L-photo", "9402"}};
  EXPECT_EQ(ServerLinks("9400"), expected);
  const std::optional<qzserver::StoredJob> stored = Store().Get("9400");
  ASSERT_TRUE(stored);
  std::vector<std::string> serverIDs;
  for (const qzserver::StoredLink& link : stored->links) {
    SCOPED_TRACE(link.clientData);
    serverIDs.push_back(link.serverLinkID);
    const std::optional<qzserver::StoredJob> placed = Store().Get(link.jobID);
    ASSERT_TRUE(placed && !placed->revisions.empty());
    EXPECT_EQ(link.targetFileID, placed->revisions.back().fileID) << "to the placed job's file";
  }
  std::sort(serverIDs.begin(), serverIDs.end());
  EXPECT_EQ(std::unique(serverIDs.begin(), serverIDs.end()), serverIDs.end()) << "each link is a link of its own";
}

}  // namespace

}  // namespace layout_check_in_links_test
