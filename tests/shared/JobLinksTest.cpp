// A job record's link list read at its edges, and how its placements show
// in open documents: the document of an item, weblink placements, links of
// another tenant and the open documents that show the job.
#include <gtest/gtest.h>

#include <string>

#include "CQZJobTO.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "FileRecordTestSupport.h"
#include "TestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {

using qztest::U8;

// The item's ID goes into the client data as "linktoid", while the server's ID and the file ID are
// separate fields. An empty `jobID` still sets a reference, but one with an empty ID, which the
// tests use as a link without a job.
CQZLinkTO Link(const char* linkToID, const char* jobID, const char* asset = "", const char* serverID = "",
               const char* fileID = "") {
  CQZLinkTO link;
  link.SetClientData(PMString("link:1,assetid:") + asset + ",parentid:2,linktoid:" + linkToID + ",promise:false");
  CQZJobRefTO ref;
  ref.SetJobRefID(jobID);
  link.SetJobRefTO(ref);
  link.SetServerLinkToID(serverID);
  link.SetFileID(fileID);
  return link;
}

// The links keep the order given, so a test's index 0 is the first link in the braces.
CQZJobTO Layout(std::initializer_list<CQZLinkTO> links) {
  CQZJobTO layout;
  layout.SetJobID("LAY");
  layout.SetTrueFileName("layout.indd");
  CQZLinkListTO list;
  list.SetLinkTOs(K2Vector<CQZLinkTO>(links));
  layout.SetLinkListTO(list);
  return layout;
}

// The extension of `file` matters: the tests use .txt and .eps for jobs handled as text links and
// .jpg for images.
CQZJobTO Job(const char* id, const char* file) {
  CQZJobTO job;
  job.SetJobID(id);
  job.SetTrueFileName(file);
  return job;
}

// The comma depends on the text so far, not on the position: a last empty item leaves a trailing
// comma ("J1,"), but empty items at the front leave no trace.
std::string Joined(const K2Vector<PMString>& items) {
  std::string text;
  for (const PMString& item : items) text += (text.empty() ? "" : ",") + U8(item);
  return text;
}

TEST(JobLinkListTest, QueriesAtTheirEdges) {
  // L1 and L3 share job J1 so that lookups by job have two candidates, and L4 has an empty job ID.
  // The valid indexes are 0 to 3.
  CQZJobTO layout = Layout({Link("L1", "J1", "J1/a.jpg", "S1", "F1"), Link("L2", "J2", "J2/s.txt"),
                            Link("L3", "J1", "J1/b.jpg", "S3"), Link("L4", "")});
  EXPECT_EQ(layout.GetLinksCount(), 4);
  EXPECT_EQ(layout.GetValidLinksCount(), 3) << "a link without a job reference does not count";
  EXPECT_EQ(Joined(layout.GetPlacedJobsList()), "J1,J2,J1,") << "repeats and empty references kept";
  // The nearest indexes outside the range on either side: one before the first link and one past
  // the last of four.
  for (int32 outside : {-1, 4}) {
    EXPECT_EQ(U8(layout.GetLinkAssetId(outside)), "") << outside;
    EXPECT_EQ(U8(layout.GetLinkJobID(outside)), "") << outside;
    EXPECT_EQ(U8(layout.GetLinkTOID(outside)), "") << outside;
    // The whole list is compared as XML, so a write to any link by a bad index would show, not
    // only one to a neighbour.
    const std::string before = U8(layout.GetLinkListTO().GenerateXML());
    layout.UpdateLinkAssetId(outside, "X/x.jpg");
    EXPECT_EQ(U8(layout.GetLinkListTO().GenerateXML()), before) << outside;
  }
  EXPECT_EQ(U8(layout.GetLinkJobID(1)), "J2");
  EXPECT_EQ(U8(layout.GetLinkTOID(2)), "L3");
  // Index 0 belongs to J1 as well, so its unchanged asset below shows that the update goes by
  // index and not by job.
  layout.UpdateLinkAssetId(2, "J1/c.jpg");
  EXPECT_EQ(U8(layout.GetLinkAssetId(2)), "J1/c.jpg");
  EXPECT_EQ(U8(layout.GetLinkAssetId(0)), "J1/a.jpg");

  EXPECT_EQ(U8(layout.GetMatchedLinkTO("J1").GetLinkToID()), "L3") << "the later of two links to a job";
  EXPECT_EQ(layout.GetJobLinkTOs("J1").size(), 2u);
  EXPECT_EQ(U8(layout.GetServerLinkTOID("L1")), "S1");
  EXPECT_EQ(U8(layout.GetFileID("L1")), "F1");
  EXPECT_EQ(U8(layout.GetServerLinkTOID("L9")), "");
  // Without a UID to narrow it, this lookup gives the first link of J1, whereas GetMatchedLinkTO
  // above gives the last.
  EXPECT_EQ(U8(layout.GetLinkID("J1", kInvalidUID)), "L1");
  // L1 carries the asset "J1/a.jpg", so job ID and file name must both fit: the same job with
  // b.jpg does not match.
  EXPECT_EQ(layout.DoesAssetIdMatch(Job("J1", "a.jpg"), "L1"), 1);
  EXPECT_EQ(layout.DoesAssetIdMatch(Job("J1", "b.jpg"), "L1"), 0);

  // The result tells whether a link was removed, so the second call for the same ID gives 0 and
  // the count drops by one only.
  EXPECT_EQ(layout.RemoveJobLink("L2"), 1);
  EXPECT_EQ(layout.RemoveJobLink("L2"), 0);
  EXPECT_EQ(layout.GetLinksCount(), 3);
  layout.RemoveLinksTos();
  EXPECT_EQ(layout.GetLinksCount(), 0);

  layout.AddLinkedJob("Issue 1", "ISS1");
  layout.AddLinkedJob("Issue 2", "ISS2");
  layout.RemoveLinkedJob("ISS1");
  EXPECT_EQ(U8(layout.GetPlacedInJob()), "Issue 2");
}

TEST(JobLinkListTest, TextLinksOfTextAndEPSJobsOnlyTheFirstClaimKept) {
  // Two links claim L-T, J2's before J4's, and L-IMG belongs to an image job and must stay out of
  // the map.
  const CQZJobTO layout = Layout({Link("L-IMG", "J1"), Link("L-T", "J2"), Link("L-T", "J4"), Link("L-E", "J5")});
  // J4 stands before J2 here but after it in the layout, so the result tells which of the two
  // orders decides.
  const K2Vector<CQZJobTO> jobs = {Job("J1", "a.jpg"), Job("J4", "b.txt"), Job("J2", "s.txt"), Job("J5", "logo.eps")};
  const std::map<PMString, CQZLinkTO> links = layout.GetTextLinksMap(jobs);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(U8(links.at("L-T").GetLinkJobID()), "J4") << "J4 came first in the list";
  EXPECT_EQ(U8(links.at("L-E").GetLinkJobID()), "J5");
}

class JobPlacementsTest : public qztest::SessionTest {
 protected:
  // The tenant is set to "7" because the tenant labels of the links are compared with it.
  void SetUp() override {
    ASSERT_TRUE(documents_list_);
    InterfacePtr<IQZMPrefData> prefs = qztest::SessionWorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetTenantID("7");
  }
  // A null `jobID` leaves the document without a job label, as one that belongs to no job.
  UIDRef Open(const char* name, const char* jobID) {
    const UIDRef doc = documents_list_->NewDoc(name);
    if (jobID) Label(doc, "com.corvash.quzara.jobid", jobID);
    return doc;
  }
  // Returns void because ASSERT_TRUE needs it. A failure leaves this helper only, and the calling
  // test runs on.
  static void Label(const UIDRef& item, const char* key, const char* value) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
    ASSERT_TRUE(label);
    label->SetTag(key, value);
  }
  // A link of the document to `uri`, labelled as a placement of `jobID`.
  static UIDRef Place(const UIDRef& doc, const char* jobID, const char* uri) {
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    // Each link gets a page item of its own, so repeated placements of one job stay separate.
    const UID frame = db->NewUID(kPageItemBoss);
    const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(uri), frame));
    if (jobID) Label(link, "com.corvash.quzara.jobid", jobID);
    return link;
  }

  InterfacePtr<IDocumentList> documents_list_ = QueryDocumentList();
};

TEST_F(JobPlacementsTest, TheDocumentOfAnItem) {
  const CQZJobTO job = Job("J1", "a.jpg");
  EXPECT_EQ(job.GetDocUIDRef(kInvalidUIDRef), kInvalidUIDRef) << "nothing open";
  const UIDRef first = Open("first.indd", nullptr);
  // Opened last, so it is the front document, while the link lies in the first: the two answers
  // below cannot be confused.
  const UIDRef second = Open("second.indd", nullptr);
  const UIDRef link = Place(first, "J1", "weblink://J1/a.jpg");
  EXPECT_EQ(job.GetDocUIDRef(link), first);
  EXPECT_EQ(job.GetDocUIDRef(kInvalidUIDRef), second) << "the front document";
}

TEST_F(JobPlacementsTest, WhetherAPlacementIsAWeblink) {
  const UIDRef web = Open("web.indd", nullptr);
  // Another job's local file comes first, so the answer for J1 must skip it and take J1's own
  // first link, the weblink.
  Place(web, "J9", "file:///tmp/other.jpg");
  Place(web, "J1", "weblink://J1/a.jpg");
  Place(web, "J1", "file:///tmp/a.jpg");
  const UIDRef local = Open("local.indd", nullptr);
  Place(local, "J1", "file:///tmp/a.jpg");
  Place(local, "J2", "weblink://J2/s.txt");

  const struct {
    const char* what;
    CQZJobTO job;
    UIDRef doc;
    int16 weblink;
  } cases[] = {
      {"an image, no document", Job("J1", "a.jpg"), kInvalidUIDRef, 1},
      {"a text job, no document", Job("J2", "s.txt"), kInvalidUIDRef, 0},
      {"an EPS job, no document", Job("J3", "logo.eps"), kInvalidUIDRef, 0},
      {"its first placement is a weblink", Job("J1", "a.jpg"), web, 1},
      {"its first placement is a local file", Job("J1", "a.jpg"), local, 0},
      {"a text job placed as a weblink", Job("J2", "s.txt"), local, 0},
      {"not placed there", Job("J5", "c.jpg"), web, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.job.IsWebLink(c.doc), c.weblink) << c.what;
}

TEST_F(JobPlacementsTest, LinksOfAnotherTenant) {
  const UIDRef doc = Open("layout.indd", "LAY");
  const CQZJobTO job = Job("J1", "a.jpg");
  const struct {
    const char* label;
    int16 other;
  } cases[] = {{nullptr, 0}, {"", 0}, {"7", 0}, {"8", 1}, {"07", 1}, {"7 ", 1}};
  // Each case places a fresh link, so no label of an earlier case remains on it. The IDs are
  // compared as exact text: "07" and "7 " are not "7".
  for (const auto& c : cases) {
    const UIDRef link = Place(doc, "J1", "weblink://J1/a.jpg");
    if (c.label) Label(link, "com.corvash.quzara.tenantid", c.label);
    EXPECT_EQ(job.IsLinkOfDifferentTenant(link), c.other) << (c.label ? c.label : "no label");
  }
}

TEST_F(JobPlacementsTest, TheOpenDocumentsThatShowAJob) {
  CQZJobTO job = Job("J1", "a.jpg");
  job.AddLinkedJob("Layout A", "LA");
  job.AddLinkedJob("Layout B", "LB");
  job.AddLinkedJob("Layout A again", "LA");
  EXPECT_EQ(Joined(job.GetLinkedDocJobs()), "") << "nothing open";

  // Opened in another order than the job's list, and with LC, which the list does not name, so
  // neither can pass unnoticed in the result.
  Open("b.indd", "LB");
  Open("a.indd", "LA");
  Open("c.indd", "LC");
  EXPECT_EQ(Joined(job.GetLinkedDocJobs()), "LA,LB,LA") << "in the list's order, repeats kept";

  const UIDRef own = Open("j1.jpg", "J1");
  EXPECT_EQ(Joined(job.GetLinkedDocJobs()), "J1") << "its own open document alone";
  Label(own, "com.corvash.quzara.readOnly", "true");
  EXPECT_EQ(Joined(job.GetLinkedDocJobs()), "LA,LB,LA") << "a read-only copy is not its document";
}

TEST_F(JobPlacementsTest, APlacedJobInAStatusTheUserMayNotOpen) {
  EXPECT_EQ(Layout({}).HasInAccessiblePlacedJobs(), 0) << "nothing placed";
  EXPECT_EQ(Layout({Link("L1", "J-UNKNOWN")}).HasInAccessiblePlacedJobs(), 0)
      << "a job without a status has no status to refuse it";
  CQZJobTO shut;
  shut.SetJobID("J-SHUT");
  CQZWorkflowStatusRef status;
  status.SetID("SHUT");
  shut.SetWorkflowStatusRef(status);
  InterfacePtr<IQZJobsModel> model = qztest::SessionWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  // The layout's link holds only the job ID, so the status has to be found through the model,
  // which must know the job before the question is asked.
  model->UpdateJobs(K2Vector<CQZJobTO>{shut});
  // One job in a refused status is enough, even behind a link that is no obstacle.
  EXPECT_EQ(Layout({Link("L1", "J-UNKNOWN"), Link("L2", "J-SHUT")}).HasInAccessiblePlacedJobs(), 1)
      << "a status the session does not grant read-only access";
}

}  // namespace
