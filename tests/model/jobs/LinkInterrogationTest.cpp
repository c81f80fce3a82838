// A layout's walks over its open document's links against the stand-in
// server: which links are relinked, released, registered or left alone, where
// relinks point, which requests the walk costs, and that only the server's
// word that a placed job is gone releases its link.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "CQZJobTO.h"
#include "CheckinRoutes.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "QuzaraException.h"
#include "TestSupport.h"
#include "TransportRoutes.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace qztest {
namespace {

using qzserver::StoredLink;

const char kJobKey[] = "com.corvash.quzara.jobid";
const char kLinkToKey[] = "com.corvash.quzara.linktoid";
const char kPromiseKey[] = "com.corvash.quzara.ispromise";
const char kTenantKey[] = "com.corvash.quzara.tenantid";
const char kOriginalPathKey[] = "com.corvash.quzara.originalLinkPath";
const char kFileIDKey[] = "com.corvash.quzara.fileid";

using qztest::U8;

class LinkInterrogationTest : public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    documents_ = QueryDocumentList();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(documents_);
    ASSERT_TRUE(model_);
  }
  void TearDown() override { HostSession::SetApplicationName("indesign"); }

  // A placed image job with a file older than the layout's (or a promise
  // without one).
  void SeedPlaced(const std::string& id, const std::string& fileName) {
    Seed(id, "", "");
    // A status whose jobs the user may read, so their files may come down.
    Store().Update(id, [](qzserver::StoredJob& job) { job.statusID = "S2"; });
    if (!fileName.empty()) Store().AddRevision(id, fileName, "image " + id, kServerFileTimeMs - 3600000);
  }
  // The placed job's file as if downloaded before: current, nothing to fetch.
  void HaveLocalCopy(const std::string& id) {
    const std::string path = Record(id).GetLocalFile().GetUTF8String();
    WriteFile(path, "image " + id);
    ASSERT_TRUE(AFile::SetAttribute(IDFile(path), AFile::kModificationTime,
                                    IDTime(static_cast<uint64>(kServerFileTimeMs - 3600000) * 10000 +
                                           kTicksFrom1601To1970)));
  }

  static std::string ClientData(const std::string& linkToID, const std::string& assetID, const std::string& fileID,
                                bool promise = false) {
    return "link:1,assetid:" + assetID + ",parentid:2,linktoid:" + linkToID +
           ",promise:" + (promise ? "true" : "false") + ",fileid:" + fileID;
  }
  StoredLink Placement(const std::string& linkToID, const std::string& jobID, const std::string& fileName) {
    StoredLink link;
    link.linkToID = linkToID;
    link.serverLinkID = "S-" + linkToID;
    link.jobID = jobID;
    link.jobName = "Job " + jobID;
    const auto placed = Store().Get(jobID);
    const std::string fileID = placed && placed->Current() ? placed->Current()->fileID : "";
    link.targetFileID = fileID;
    link.clientData = ClientData(linkToID, jobID + "/" + fileName, fileID, fileID.empty());
    return link;
  }

  // The layout "100", held by the session's user, with these links.
  CQZJobTO SeedLayout(const std::vector<StoredLink>& links) {
    Seed("100", "1", "layout.indd", "layout bytes");
    Store().Update("100", [&links](qzserver::StoredJob& job) { job.links = links; });
    CQZJobTO layout = Record("100");
    model_->UpdateJobs({layout});
    return layout;
  }

  UIDRef OpenLayout() {
    doc_ = documents_->NewDoc("layout.indd");
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc_))->SetTag(kJobKey, "100");
    return doc_;
  }
  // A document link to `resource` with these labels.
  UIDRef AddLink(const std::string& resource, const std::map<std::string, std::string>& labels) {
    IDataBase* db = doc_.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc_);
    const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(resource), db->NewUID(kPageItemBoss)));
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link);
    for (const auto& entry : labels) label->SetTag(entry.first.c_str(), entry.second.c_str());
    return link;
  }
  static std::string Tag(const UIDRef& item, const char* key) {
    return U8(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(item))->GetTag(key));
  }
  static std::string Resource(const UIDRef& link) {
    return InterfacePtr<ILink>(InstantiateInterface<ILink>(link))->GetResourceURI().GetURI();
  }
  std::string WebLink(const std::string& id, const std::string& fileName) { return "weblink://" + id + "/" + fileName; }
  std::string Web(const std::string& id) { return WebLink(id, U8(Record(id).GetTrueFileName())); }
  std::string PromiseURI(const std::string& id) {
    return URI::FromFile(IDFile(Record(id).GetPromiseFile())).GetURI();
  }
  std::string LocalURI(const std::string& id) {
    return URI::FromFile(IDFile(Record(id).GetLocalFile())).GetURI();
  }
  size_t Downloads() const {
    size_t count = 0;
    for (const auto& request : server_->Requests())
      count += request.path.rfind(qzserver::kFileStreamPath, 0) == 0;
    return count;
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZJobsModel> model_;
  UIDRef doc_;
};

// The walk over every link of the document: a fixture with one link of each
// kind, and what becomes of each, and what it costs.
TEST_F(LinkInterrogationTest, EveryKindOfLinkIsDealtWithAndTheDirtyLayoutIsSaved) {
  SeedPlaced("11", "a.jpg");  // known, already on its weblink
  SeedPlaced("12", "b.jpg");  // known, but the document still points at a file that is gone
  SeedPlaced("13", "c.jpg");  // placed, unknown to the layout
  SeedPlaced("14", "d.jpg");  // deleted on the server
  Store().Update("14", [](qzserver::StoredJob& job) { job.deleted = true; });
  SeedPlaced("16", "");       // a promise, still without a file
  StoredLink renamed = Placement("L2", "12", "old-name.jpg");
  CQZJobTO layout = SeedLayout({Placement("L1", "11", "a.jpg"), renamed, Placement("L6", "16", ""),
                                Placement("L4x", "14", "d.jpg")});
  OpenLayout();
  const UIDRef known = AddLink(WebLink("11", "a.jpg"), {{kJobKey, "11"}, {kLinkToKey, "L1"}});
  const UIDRef stale = AddLink("file:///nowhere/b.jpg", {{kJobKey, "12"}, {kLinkToKey, "L2"}});
  const UIDRef unknown = AddLink(WebLink("13", "c.jpg"), {{kJobKey, "13"}, {kLinkToKey, "U3"}});
  const UIDRef gone = AddLink(WebLink("14", "d.jpg"), {{kJobKey, "14"}, {kLinkToKey, "U4"}});
  const UIDRef oldLabel = AddLink("file:///elsewhere/e.jpg", {{kJobKey, "J-9"}, {kLinkToKey, "U9"}});
  const UIDRef missing = AddLink(WebLink("15", "f.jpg"), {{kJobKey, "15"}, {kLinkToKey, "U5"}});
  const UIDRef otherTenant =
      AddLink("file:///nowhere/g.jpg", {{kJobKey, "11"}, {kLinkToKey, "U7"}, {kTenantKey, "someone-else"}});
  const std::string promisePath = Record("16").GetPromiseFile().GetUTF8String();
  const UIDRef promise = AddLink(URI::FromFile(IDFile(promisePath)).GetURI(),
                                 {{kJobKey, "16"}, {kLinkToKey, "L6"}, {kPromiseKey, "true"}});
  server_->ClearRequests();

  layout.InterrogateDocumentLinks(doc_, model_.get(), 0);

  EXPECT_EQ(Resource(known), WebLink("11", "a.jpg")) << "already right";
  EXPECT_EQ(Resource(stale), WebLink("12", "b.jpg")) << "relinked to the job's weblink";
  EXPECT_EQ(Tag(stale, kLinkToKey), "L2");
  EXPECT_EQ(Tag(stale, kFileIDKey), Store().Get("12")->Current()->fileID)
      << "labelled with the file the layout's record of the placement names";
  EXPECT_EQ(U8(layout.GetLinkAssetId(1)), "12/b.jpg") << "the record follows the job's new file name";

  const int32 added = layout.GetLinksCount() - 1;
  ASSERT_EQ(layout.GetLinksCount(), 5) << "the placement the layout did not know is registered";
  const CQZJobTO* held = model_->PeekJob(layout.GetJobID());
  ASSERT_TRUE(held);
  EXPECT_EQ(held->GetLinksCount(), 5) << "the model's own record of the layout has the rewritten links too";
  EXPECT_EQ(U8(layout.GetLinkJobID(added)), "13");
  EXPECT_EQ(Tag(unknown, kLinkToKey), U8(layout.GetLinkTOID(added))) << "labelled with the new record's ID";
  EXPECT_EQ(Tag(unknown, kJobKey), "13");

  for (const UIDRef& released : {gone, oldLabel}) {
    EXPECT_EQ(Tag(released, kJobKey), "") << "the server says its job is gone";
    EXPECT_EQ(Tag(released, kLinkToKey), "");
  }
  EXPECT_EQ(Resource(gone), URI::FromFile(IDFile(Record("14").GetLocalFile())).GetURI())
      << "a released weblink points at its local file";
  EXPECT_EQ(Tag(missing, kJobKey), "15") << "no job found is no job gone: the link stays managed";
  EXPECT_EQ(Resource(otherTenant), "file:///nowhere/g.jpg") << "another tenant's link is left alone";
  EXPECT_EQ(Tag(otherTenant, kJobKey), "11");
  EXPECT_EQ(Resource(promise), URI::FromFile(IDFile(promisePath)).GetURI()) << "a promise is refreshed, not relinked";

  EXPECT_EQ(RequestsTo(qzserver::kLinkedJobsPath), 1u);
  // 13 became known when its link was added to the open layout (an added
  // link is registered with its job then); 15, which the server does not
  // have, is asked for once more.
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 1u) << "only the job still unknown is asked for";
  EXPECT_EQ(RequestsTo(qzserver::kUnifiedSavePath), 1u) << "the rewritten and new records reach the server";
  EXPECT_EQ(Downloads(), 1u) << "only the file of the link that is no weblink; web-linked older files stay";
}

// The usual walk: one linked-jobs request, the downloads the changed files
// need, and links brought to the open layout's targets.
TEST_F(LinkInterrogationTest, TheUsualWalkCostsOneLinkedJobsRequestAndTheNeededDownloads) {
  SeedPlaced("11", "a.jpg");
  SeedPlaced("12", "b.jpg");
  SeedPlaced("14", "d.jpg");
  Store().Update("14", [](qzserver::StoredJob& job) { job.deleted = true; });
  CQZJobTO layout = SeedLayout({Placement("L1", "11", "a.jpg"), Placement("L2", "12", "b.jpg"),
                                Placement("L4", "14", "d.jpg")});
  // Job 12 got a newer file since the layout's last revision.
  Store().AddRevision("12", "b.jpg", "newer", kServerFileTimeMs + 60000);
  OpenLayout();
  HaveLocalCopy("11");
  const UIDRef first = AddLink("file:///nowhere/a.jpg", {{kJobKey, "11"}, {kLinkToKey, "L1"}});
  const UIDRef second = AddLink(WebLink("12", "b.jpg"), {{kJobKey, "12"}, {kLinkToKey, "L2"}});
  const UIDRef gone = AddLink(WebLink("14", "d.jpg"), {{kJobKey, "14"}, {kLinkToKey, "L4"}});
  layout.SetJobOpened(1);
  server_->ClearRequests();

  layout.InterrogateLinks(doc_, model_.get(), 1);

  EXPECT_EQ(RequestsTo(qzserver::kLinkedJobsPath), 1u);
  EXPECT_EQ(Downloads(), 1u) << "only the newer file";
  EXPECT_EQ(server_->Requests().size(), 2u) << "nothing else: the linked jobs answer every lookup";
  EXPECT_EQ(ReadFile(Record("12").GetLocalFile().GetUTF8String()), "newer");
  EXPECT_EQ(Resource(first), LocalURI("11")) << "use-local-files: the local file";
  EXPECT_EQ(Resource(second), LocalURI("12"));
  EXPECT_EQ(Tag(second, kJobKey), "12");
  EXPECT_EQ(Tag(second, kPromiseKey), "false");
  EXPECT_EQ(Tag(gone, kJobKey), "") << "deleted on the server";
}

// A layout whose document is not open for editing touches only the links the
// server reported: dropped ones are released, changed ones relinked to their
// weblinks; while it relinks its children, a link is found by its original
// path and takes its record's link-to ID.
TEST_F(LinkInterrogationTest, AClosedLayoutTouchesOnlyTheLinksTheServerReported) {
  SeedPlaced("11", "a.jpg");
  SeedPlaced("12", "b.jpg");
  HaveLocalCopy("11");
  HaveLocalCopy("12");
  StoredLink changed = Placement("L2", "12", "b.jpg");
  changed.clientData = ClientData("L2", "12/b.jpg", "jf-12-0");  // placed before the file changed
  StoredLink dropped = Placement("L3", "11", "a.jpg");
  dropped.jobID.clear();
  CQZJobTO layout = SeedLayout({Placement("L1", "11", "a.jpg"), changed, dropped});
  OpenLayout();
  const UIDRef untouched = AddLink("file:///nowhere/a.jpg", {{kJobKey, "11"}, {kLinkToKey, "L1"}});
  const UIDRef relinked = AddLink("file:///nowhere/b.jpg", {{kJobKey, "12"}, {kLinkToKey, "L2"}});
  const UIDRef released = AddLink("file:///nowhere/c.jpg", {{kJobKey, "11"}, {kLinkToKey, "L3"}});

  layout.InterrogateLinks(doc_, model_.get(), 1);

  EXPECT_EQ(Resource(untouched), "file:///nowhere/a.jpg");
  EXPECT_EQ(Resource(relinked), WebLink("12", "b.jpg")) << "a changed file is relinked to its weblink";
  EXPECT_EQ(Tag(released, kJobKey), "") << "the server dropped the link";
  EXPECT_EQ(Resource(released), "file:///nowhere/c.jpg");

  // The same layout relinking its children.
  qzserver::Envelope envelope;
  std::string xml = qzserver::JobStore::JobXml(*Store().Get("100"));
  xml.replace(xml.find("<jobPath/>"), 0, "<relinkChildren>true</relinkChildren>");
  envelope.resultList = xml;
  CQZJobTO relinking = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)))[0];
  ASSERT_TRUE(relinking.IsRelinkChildren());
  const UIDRef copied = AddLink("file:///elsewhere/copy.jpg",
                                {{kJobKey, "11"}, {kLinkToKey, "COPY"}, {kOriginalPathKey, "/work/11/a.jpg"}});
  relinking.InterrogateLinks(doc_, model_.get(), 1);
  EXPECT_EQ(Tag(copied, kLinkToKey), "L1") << "found through its original path";
  EXPECT_EQ(Resource(copied), WebLink("11", "a.jpg"));
}

// The text editor only logs a placement its layout does not know; the
// document tells which placed jobs left it.
TEST_F(LinkInterrogationTest, TheTextEditorLeavesUnknownPlacementsAndTheDocumentTellsWhichJobsLeft) {
  SeedPlaced("11", "a.jpg");
  SeedPlaced("12", "b.jpg");
  SeedPlaced("13", "c.jpg");
  CQZJobTO layout = SeedLayout({Placement("L1", "11", "a.jpg"), Placement("L2", "12", "b.jpg")});
  OpenLayout();
  AddLink(WebLink("11", "a.jpg"), {{kJobKey, "11"}, {kLinkToKey, "L1"}});
  const UIDRef unknown = AddLink(WebLink("13", "c.jpg"), {{kJobKey, "13"}, {kLinkToKey, "U3"}});
  HostSession::SetApplicationName("incopy");
  server_->ClearRequests();

  layout.InterrogateDocumentLinks(doc_, model_.get(), 0);

  EXPECT_EQ(layout.GetLinksCount(), 2) << "not registered";
  EXPECT_EQ(Tag(unknown, kLinkToKey), "U3");
  EXPECT_EQ(Tag(unknown, kJobKey), "13");
  EXPECT_EQ(RequestsTo(qzserver::kUnifiedSavePath), 0u);

  layout.CreateDeletedLinkList(doc_);
  EXPECT_EQ(ToStrings(layout.GetDeletedLinksJobsList()), std::vector<std::string>{"12"});
  AddLink(WebLink("12", "b.jpg"), {{kJobKey, "12"}, {kLinkToKey, "L2"}});
  layout.CreateDeletedLinkList(doc_);
  EXPECT_TRUE(layout.GetDeletedLinksJobsList().empty()) << "every placed job still shows";
}

// Logged out, a failing server, a cut connection: none of them says a job is
// gone, so no link is released.
TEST_F(LinkInterrogationTest, ALinkIsNeverReleasedAfterAPassingFailure) {
  SeedPlaced("11", "a.jpg");
  CQZJobTO layout = SeedLayout({Placement("L1", "11", "a.jpg")});
  OpenLayout();
  const UIDRef link = AddLink(WebLink("21", "x.jpg"), {{kJobKey, "21"}, {kLinkToKey, "U1"}});

  qzserver::Fault serverError;
  serverError.status = 500;
  qzserver::Fault cut;
  cut.closeConnection = true;
  for (const qzserver::Fault& fault : {serverError, cut}) {
    server_->SetFault(qzserver::kJobDetailsPath, fault);
    EXPECT_THROW(layout.InterrogateDocumentLinks(doc_, model_.get(), 0), QuzaraException);
    EXPECT_THROW(layout.InterrogateLinks(doc_, model_.get(), 0), QuzaraException);
    EXPECT_EQ(Tag(link, kJobKey), "21");
    server_->ClearFaults();
  }
  utils_->Logout();
  // The logout empties the model; a layout still open is asked about anyway.
  model_->UpdateJobs({layout});
  EXPECT_THROW(layout.InterrogateDocumentLinks(doc_, model_.get(), 0), QuzaraException) << "logged out";
  EXPECT_THROW(layout.InterrogateLinks(doc_, model_.get(), 0), QuzaraException) << "logged out";
  EXPECT_EQ(Tag(link, kJobKey), "21");
  EXPECT_EQ(Tag(link, kLinkToKey), "U1");
}

// Where a relink points: the local file or the weblink of a job with a file,
// the promise file of a job without one; the link is labelled for the job
// once relinked, and so is one that already pointed at its weblink; a relink
// to a local file that is not there fails and leaves the link and its labels
// as they were.
TEST_F(LinkInterrogationTest, RelinkTargetsFollowAssetsAndUseLocalFiles) {
  SeedPlaced("11", "a.jpg");
  SeedPlaced("12", "b.jpg");  // never downloaded
  SeedPlaced("16", "");
  HaveLocalCopy("11");
  OpenLayout();
  const std::string nowhere = "file:///nowhere/x.jpg";
  const struct {
    const char* jobID;
    int16 useLocalFiles;
    std::string start;  // the link's resource before the relink
    char target;        // 'l' its local file, 'w' its weblink, 'p' its promise file, 's' where it started,
                        // 'a' already at its weblink
    const char* promise;
  } cases[] = {
      {"11", 1, nowhere, 'l', "false"},
      {"11", 0, nowhere, 'w', "false"},
      {"11", 0, Web("11"), 'a', "false"},
      {"16", 1, nowhere, 'p', "true"},
      {"16", 0, nowhere, 'p', "true"},
      {"12", 1, nowhere, 's', ""},
      {"12", 1, Web("12"), 's', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jobID) + "/" + std::to_string(c.useLocalFiles) + " from " + c.start);
    const UIDRef link = AddLink(c.start, {{kLinkToKey, "LX"}});
    CQZJobTO placed = Record(c.jobID);
    const int32 result = placed.RelinkLink(link, c.useLocalFiles);
    const std::string expected = c.target == 'l'   ? LocalURI(c.jobID)
                                 : c.target == 'w' || c.target == 'a' ? Web(c.jobID)
                                 : c.target == 'p' ? PromiseURI(c.jobID)
                                                   : c.start;
    EXPECT_EQ(Resource(link), expected);
    EXPECT_EQ(Tag(link, kLinkToKey), "LX");
    EXPECT_EQ(Tag(link, kPromiseKey), c.promise);
    if (c.target == 's') {
      EXPECT_NE(result, 0) << "the local file is missing";
      EXPECT_EQ(Tag(link, kJobKey), "") << "a failed relink labels nothing";
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Tag(link, kJobKey), c.jobID);
    }
  }
}

// A weblink already at its job's address whose file is missing here must be
// relinked; it points where it should, so the walk labels it and brings the
// layout's record of it to the job's file name, as after any relink.
TEST_F(LinkInterrogationTest, AWeblinkAtItsTargetIsLabelledAndItsRecordFollowsTheJob) {
  SeedPlaced("11", "a.jpg");
  CQZJobTO layout = SeedLayout({Placement("L1", "11", "old-name.jpg")});
  OpenLayout();
  const UIDRef link = AddLink(WebLink("11", "a.jpg"), {{kJobKey, "11"}, {kLinkToKey, "L1"}});
  ASSERT_EQ(U8(layout.GetLinkAssetId(0)), "11/old-name.jpg");

  layout.InterrogateDocumentLinks(doc_, model_.get(), 0);

  EXPECT_EQ(Resource(link), WebLink("11", "a.jpg"));
  EXPECT_EQ(U8(layout.GetLinkAssetId(0)), "11/a.jpg") << "the record follows the job's file name";
  EXPECT_EQ(Tag(link, kFileIDKey), Store().Get("11")->Current()->fileID) << "labelled as after a relink";
  EXPECT_EQ(Tag(link, kLinkToKey), "L1");
  EXPECT_EQ(RequestsTo(qzserver::kUnifiedSavePath), 1u) << "the rewritten record reaches the server";
}

// While the layout relinks its children, a document link is matched to the
// layout's record by its client link-to ID, its path, its original path or,
// for a promise, its own job; never to an unrelated job's record.
TEST_F(LinkInterrogationTest, ADocumentLinkIsMatchedOnlyToARecordOfItsOwn) {
  SeedPlaced("16", "");
  OpenLayout();
  CQZJobTO layout;
  layout.SetJobID("100");
  const auto record = [](const char* linkToID, const char* jobID, const char* assetID, const char* clientLinkToID) {
    CQZLinkTO link;
    link.SetClientData(PMString("link:1,assetid:") + assetID + ",parentid:2,linktoid:" + clientLinkToID +
                       ",promise:false");
    link.SetLinkToID(linkToID);
    CQZJobRefTO ref;
    ref.SetJobRefID(jobID);
    link.SetJobRefTO(ref);
    return link;
  };
  const K2Vector<CQZLinkTO> records = {record("R20", "20", "20/photo.jpg", "R20"),
                                       record("R11", "11", "11/a.jpg", "R11"),
                                       record("R12", "12", "12/b.jpg", "OLD12"),
                                       record("R16", "16", "16/", "R16")};
  const std::string promisePath = URI::FromFile(IDFile(Record("16").GetPromiseFile())).GetURI();
  const struct {
    const char* what;
    std::string resource;
    std::map<std::string, std::string> labels;
    const char* linkToID;
    const char* expected;
  } cases[] = {
      {"the old ID of the client data", "file:///x/y.jpg", {{kJobKey, "12"}}, "OLD12", "R12"},
      {"the path's asset ID", WebLink("11", "a.jpg"), {{kJobKey, "11"}}, "Z", "R11"},
      {"the original path", "file:///x/y.jpg", {{kJobKey, "11"}, {kOriginalPathKey, "/work/11/a.jpg"}}, "Z", "R11"},
      {"a promise, by its own job", promisePath, {{kJobKey, "16"}, {kPromiseKey, "true"}}, "Z", "R16"},
      {"a promise whose job has no record", promisePath, {{kJobKey, "16"}, {kPromiseKey, "true"}}, "Z", ""},
      {"nothing that belongs", "file:///x/y.jpg", {{kJobKey, "30"}}, "Z", ""},
  };
  for (const auto& c : cases) {
    const UIDRef link = AddLink(c.resource, c.labels);
    K2Vector<CQZLinkTO> candidates = records;
    if (std::string(c.what).find("no record") != std::string::npos) candidates.pop_back();
    EXPECT_EQ(U8(layout.FindMatchingLinkTO(candidates, c.linkToID, link, doc_).GetLinkToID()), c.expected)
        << c.what;
  }
}

// The utility service's entries: one open document, and every open one.
TEST_F(LinkInterrogationTest, TheUtilityServiceInterrogatesOpenDocumentsThroughTheWorkspaceModel) {
  SeedPlaced("11", "a.jpg");
  SeedPlaced("14", "d.jpg");
  Store().Update("14", [](qzserver::StoredJob& job) { job.deleted = true; });
  SeedLayout({Placement("L1", "11", "a.jpg"), Placement("L4", "14", "d.jpg")});
  OpenLayout();
  const UIDRef gone = AddLink(WebLink("14", "d.jpg"), {{kJobKey, "14"}, {kLinkToKey, "L4"}});
  const UIDRef plain = documents_->NewDoc("plain.indd");
  (void)plain;
  server_->ClearRequests();

  utils_->InterrogateOpenDocsLinks();

  EXPECT_EQ(Tag(gone, kJobKey), "");
  EXPECT_EQ(RequestsTo(qzserver::kLinkedJobsPath), 1u) << "a document of no job is passed over";

  K2Vector<CQZLinkTO> links;
  links.push_back(CQZLinkTO());
  utils_->UpdateJobLinks("100", links);
  std::unique_ptr<CQZJobTO> layout(model_->FindJob("100"));
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->GetLinksCount(), 1);
}

}  // namespace
}  // namespace qztest
