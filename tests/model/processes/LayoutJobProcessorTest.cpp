// The layout job processor against real host documents and the stand-in
// server: the layout job's link list, child jobs for the layout's unmanaged
// links, the links panel left as it was, and closing documents from the
// command queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "HostIDs.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMLayoutJobProcessor.h"
#include "IScriptLabel.h"
#include "JobCreateRoutes.h"
#include "JobRoutes.h"
#include "ProcessHarness.h"
#include "QZServices.h"
#include "ServerEnvelope.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"
#include "URI.h"
#include "UtilsBoss.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace layout_job_processor_test {

namespace {

using qzserver::kAddWithDetailsPath;

// Label on a placed link that holds the ID of the job it shows. The layout document carries the
// same key for its own job, which is how one test ties a document to job "100".
const char kJobKey[] = "com.corvash.quzara.jobid";
// Label that identifies a link's record in the layout job's link list. Two links with the same
// text here give one record.
const char kLinkToKey[] = "com.corvash.quzara.linktoid";
// Has to be the ID the processor looks for among the visible panels: with another value the round
// with the panel shown would count no toggles.
constexpr int32 kLinksPanel = 0x20601;

std::string U8(const PMString& text) { return text.GetUTF8String(); }

class LayoutJobProcessorTest : public qztest::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    processor_ = UtilsBoss::Query<IQZMLayoutJobProcessor>();
    // Fetched before the first ASSERT. If that one fails, SetUp returns at once and gtest skips
    // the test body but still runs TearDown, which works through documents_.
    documents_ = QueryDocumentList();
    ASSERT_TRUE(processor_) << "the processor is on the utilities boss";
    ASSERT_TRUE(documents_);
  }
  // Closes the first document until none is left, as the list shrinks with each closing. A test
  // that stopped early at an ASSERT with documents open therefore passes none on. The base's
  // TearDown comes last, after the documents are gone.
  void TearDown() override {
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
    ProcessTest::TearDown();
  }

  UIDRef NewLayout(const char* name) { return documents_->NewDoc(PMString(name)); }
  // A link in `doc` to `resource` with these labels.
  static UIDRef AddLink(const UIDRef& doc, const std::string& resource,
                        const std::map<std::string, std::string>& labels = {}) {
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    // Each call makes a new page item for the link, so two calls with the same resource are two
    // placements of one file, not one link.
    const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(resource), db->NewUID(kPageItemBoss)));
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link);
    // With the default empty map the loop sets nothing, and the link stays unmanaged.
    for (const auto& entry : labels) label->SetTag(entry.first.c_str(), entry.second.c_str());
    return link;
  }
  // The tests count on a label that was not set reading back as empty text: that is how they
  // recognise a link that belongs to no job.
  static std::string Tag(const UIDRef& item, const char* key) {
    return U8(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(item))->GetTag(key));
  }
  // Every link of the document: its path and its job and link-to labels.
  struct LinkState {
    std::string path, jobID, linkToID;
  };
  // The tests index the result by the order of their AddLink calls, also after the layout was
  // saved, closed and opened again. With links a, b, a, the entries 0 and 2 are the two placements
  // of a.
  static std::vector<LinkState> Links(const UIDRef& doc) {
    InterfacePtr<IQZMDocumentUtils> utils(QZServices::DocumentUtils());
    std::vector<LinkState> states;
    const UIDList links = utils->GetDocLinkUIDList(doc);
    for (int32 i = 0; i < links.Length(); ++i)
      states.push_back({U8(utils->GetLinkPath(doc, links[i])), Tag(links.GetRef(i), kJobKey),
                        Tag(links.GetRef(i), kLinkToKey)});
    return states;
  }

  // The layout job "100", held by the user, whose working file is a layout
  // with these links, written where the user keeps it.
  CQZMCreateOrUpdateJobData LayoutData(const std::function<void(const UIDRef&)>& addLinks) {
    CQZJobTO layout = HeldJob("100");
    const UIDRef doc = NewLayout("layout.indd");
    addLinks(doc);
    // Wanted for its path alone; the layout's content comes from the save-as that follows.
    const PMString path = UserFile("layout.indd", "");
    InterfacePtr<IQZMDocumentUtils> utils(QZServices::DocumentUtils());
    EXPECT_TRUE(utils->SaveDocumentAs(doc, IDFile(path)));
    CmdUtils::ProcessScheduledCmds();  // the save-as runs from the queue
    // Closed after the queue has written the file, or the links would be missing from it. The
    // processor is then given a path and no open document, so it has to open the layout itself.
    EXPECT_TRUE(CJobFileManager::CloseDocument(doc, kFalse, K2::kSuppressUI));
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(layout);
    data.SetWorkFile(path);
    return data;
  }
  // The link's name is the file name with its extension, so "/x/a.jpg" gives "a.jpg". `checkOut`
  // decides whether the new job is expected among the jobs to open afterwards.
  static CUnmanagedLinkInfo Unmanaged(const std::string& path, bool checkOut) {
    CUnmanagedLinkInfo info;
    info.SetLinkFile(PMString(path));
    info.SetLinkName(PMString(std::filesystem::path(path).filename().string()));
    info.SetCheckOut(checkOut ? 1 : 0);
    return info;
  }
  // Opens the local file of the first job as `data` holds it after the processor ran, so the
  // checks that follow read what was written to disk, not a document left in memory.
  UIDRef Reopen(const CQZMCreateOrUpdateJobData& data) {
    UIDRef doc = kInvalidUIDRef;
    CQZJobTO job = data.GetJobTOs()[0];
    EXPECT_EQ(job.Open(doc, job.GetLocalFile(), 0, K2::kSuppressUI), 0);
    return doc;
  }
  // Runs the queue down to low priority first, so that messages raised by queued commands are
  // counted too. The record builds up until it is cleared, which matters to a test that calls this
  // in a loop.
  std::vector<std::string> MessagesShown() {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    std::vector<std::string> texts;
    for (const HostAlerts::Record& record : HostAlerts::GetRecord()) texts.push_back(U8(record.message));
    return texts;
  }

  InterfacePtr<IQZMLayoutJobProcessor> processor_;
  InterfacePtr<IDocumentList> documents_;
};

// Five links give three records: the two placements of "B" fall together, and the link without
// labels is left out. The records are expected in the order A, B, C.
TEST_F(LayoutJobProcessorTest, TheLinkListHasOneRecordPerLinkToIDWithClientDataForJobsThatExist) {
  HeldJob("201");
  HeldJob("202");
  const UIDRef doc = NewLayout("links.indd");
  // Kept because the record's client data has to name this link by its UID.
  const UIDRef a = AddLink(doc, "/files/a.jpg", {{kJobKey, "201"}, {kLinkToKey, "A"}});
  AddLink(doc, "/files/b.jpg", {{kJobKey, "202"}, {kLinkToKey, "B"}});
  AddLink(doc, "/files/b.jpg", {{kJobKey, "202"}, {kLinkToKey, "B"}});  // a second placement, same ID
  AddLink(doc, "/files/gone.jpg", {{kJobKey, "999"}, {kLinkToKey, "C"}});
  AddLink(doc, "/files/plain.jpg");  // unmanaged: not in the list

  const K2Vector<CQZLinkTO> links = processor_->ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID());

  ASSERT_EQ(links.size(), 3u);
  const char* const ids[] = {"A", "B", "C"};
  const char* const jobs[] = {"201", "202", "999"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(ids[i]);
    EXPECT_EQ(U8(links[i].GetLinkToID()), ids[i]);
    EXPECT_EQ(U8(links[i].GetJobRefTO().GetJobRefID()), jobs[i]);
  }
  const std::string clientA = U8(links[0].GetClientData());
  EXPECT_NE(clientA.find("linktoid:A"), std::string::npos) << clientA;
  EXPECT_NE(clientA.find("link:" + std::to_string(a.GetUID().Get())), std::string::npos) << clientA;
  EXPECT_NE(U8(links[1].GetClientData()).find("linktoid:B"), std::string::npos);
  // Job 999 was not set up, yet its record stays in the list with its job ID; just the client data
  // is empty. Dropping the record would lose the placement from the layout job.
  EXPECT_EQ(U8(links[2].GetClientData()), "") << "a placed job nobody knows has no client data";

  const UIDRef empty = NewLayout("empty.indd");
  EXPECT_TRUE(processor_->ProcessLayoutJobItems(empty.GetDataBase(), empty.GetUID()).empty());
}

// Link-to IDs are the labels' own text, whatever they hold: the records come
// in the order of their UTF-8 texts (a character past the BMP after the
// BMP's last ones), each with its own ID, and the ID in its client data
// reads back as that same ID, escaped characters and all.
TEST_F(LayoutJobProcessorTest, EveryLinkToIDKeepsItsTextInTheRecordAndItsClientData) {
  HeldJob("201");
  const UIDRef doc = NewLayout("texts.indd");
  // The pair that tells the sort orders apart. In UTF-16 the emoji starts with the unit D83D,
  // which sorts before FF21; in UTF-8 it starts with the byte F0, which sorts after the EF of the
  // fullwidth letter. Comparing UTF-16 units would swap the two.
  const std::string emoji = PMString(std::u16string(u"\U0001F600x")).GetUTF8String();
  const std::string fullwidth = PMString(std::u16string(u"\uFF21")).GetUTF8String();
  // The colon stands between key and value in client data, as in "linktoid:A", so an ID that holds
  // one must be escaped there. "L%2C" already looks like an escaped comma: unescaping it once too
  // often would give "L,".
  const std::vector<std::string> labels = {"b,c", emoji, "a:b", fullwidth, "100%", "L%2C"};
  for (const std::string& id : labels) AddLink(doc, "/files/a.jpg", {{kJobKey, "201"}, {kLinkToKey, id}});

  const K2Vector<CQZLinkTO> links = processor_->ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID());

  // Byte order of the first characters: 1 (31), L (4C), a (61), b (62), then EF and F0. The labels
  // were added in another order, so the sequence must come from sorting.
  const std::vector<std::string> expected = {"100%", "L%2C", "a:b", "b,c", fullwidth, emoji};
  ASSERT_EQ(links.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(U8(links[i].GetLinkToID()), expected[i]);
    EXPECT_EQ(U8(links[i].GetClientLinkToId()), expected[i]) << U8(links[i].GetClientData());
    // rfind with position 0 tests for a prefix: the asset ID has to begin with the placed job's ID
    // and a slash.
    EXPECT_EQ(U8(links[i].GetAssetId()).rfind("201/", 0), 0u) << U8(links[i].GetClientData());
  }
}

// Several placements of one job and the server's IDs of the layout job's
// links: each record has its own link in its client data, and the server ID
// of its link-to ID from the layout job (the last one listed for an ID).
TEST_F(LayoutJobProcessorTest, EachRecordHasItsOwnLinkAndTheServersIDFromTheLayoutJob) {
  HeldJob("201");
  CQZJobTO layout = HeldJob("100");
  K2Vector<CQZLinkTO> listed;
  // The first pair spells out its type so that the list's element type can be deduced; the others
  // convert to it. "A" is listed twice on purpose, and the later "S-A2" has to win.
  for (const auto& ids : {std::pair<const char*, const char*>{"A", "S-A1"}, {"A", "S-A2"}, {"B", "S-B"}}) {
    CQZLinkTO link{PMString(ids.first)};
    link.SetServerLinkToID(PMString(ids.second));
    listed.push_back(link);
  }
  CQZLinkListTO list;
  list.SetLinkTOs(listed);
  layout.SetLinkListTO(list);
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  // `layout` is a local copy, so the link list set on it has to be handed to the model before the
  // processor can find it there.
  model->UpdateJobs({layout});

  const UIDRef doc = NewLayout("placements.indd");
  // This label tells the processor which job the document belongs to, and so whose link list holds
  // the server's IDs.
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag(kJobKey, "100");
  const UIDRef a = AddLink(doc, "/files/a.jpg", {{kJobKey, "201"}, {kLinkToKey, "A"}});
  const UIDRef b = AddLink(doc, "/files/a.jpg", {{kJobKey, "201"}, {kLinkToKey, "B"}});
  const UIDRef c = AddLink(doc, "/files/a.jpg", {{kJobKey, "201"}, {kLinkToKey, "C"}});

  const K2Vector<CQZLinkTO> links = processor_->ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID());

  ASSERT_EQ(links.size(), 3u);
  // All three links share one file and one job, so the link's UID and the link-to ID are what
  // differ. Client data worked out once per job and reused would give B and C the link of A. C is
  // not in the layout job's list and gets an empty server ID.
  const struct {
    const char* linkToID;
    UIDRef link;
    const char* serverID;
  } expected[] = {{"A", a, "S-A2"}, {"B", b, "S-B"}, {"C", c, ""}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].linkToID);
    EXPECT_EQ(U8(links[i].GetLinkToID()), expected[i].linkToID);
    EXPECT_EQ(U8(links[i].GetServerLinkToID()), expected[i].serverID);
    EXPECT_EQ(U8(links[i].GetJobRefTO().GetJobRefID()), "201");
    const std::string client = U8(links[i].GetClientData());
    EXPECT_EQ(U8(links[i].GetClientDataValue(PMString("link"))), std::to_string(expected[i].link.GetUID().Get()))
        << client;
    EXPECT_EQ(U8(links[i].GetClientDataValue(PMString("linktoid"))), expected[i].linkToID) << client;
    EXPECT_EQ(U8(links[i].GetAssetId()).rfind("201/", 0), 0u) << client;
  }

  // The model still holds job 100 with its list; taking away the document's label alone must be
  // enough to lose the server IDs.
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag(kJobKey, "");
  for (const CQZLinkTO& link : processor_->ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID()))
    EXPECT_EQ(U8(link.GetServerLinkToID()), "") << "a layout of no job knows no server IDs";
}

// A placed job the model does not hold is asked of the server once per
// call. Only the server's word that the job does not exist stands for the
// job's other placements: a reply that is no success is asked again at the
// next placement, and a request that fails outright reaches the caller.
TEST_F(LayoutJobProcessorTest, AnUnansweredJobLookupIsAskedAgainAtTheJobsNextPlacement) {
  HeldJob("201");
  const UIDRef doc = NewLayout("flaky.indd");
  AddLink(doc, "/files/a.jpg", {{kJobKey, "201"}, {kLinkToKey, "A"}});
  AddLink(doc, "/files/a.jpg", {{kJobKey, "201"}, {kLinkToKey, "B"}});
  AddLink(doc, "/files/gone.jpg", {{kJobKey, "999"}, {kLinkToKey, "C"}});
  AddLink(doc, "/files/gone.jpg", {{kJobKey, "999"}, {kLinkToKey, "D"}});
  // The request itself succeeds with status 200, but its envelope says failure. That is the case
  // which must not be remembered as "no such job".
  qzserver::Fault failedReply{200, qzserver::EnvelopeXml({false, "Busy", "", "", "", 503})};
  // One failing reply, so it meets the lookup for A, and the lookup for B, the same job's next
  // placement, is answered.
  failedReply.times = 1;
  server_->ClearRequests();
  server_->SetFault(qzserver::kJobDetailsPath, failedReply);

  const K2Vector<CQZLinkTO> links = processor_->ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID());

  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(U8(links[0].GetClientData()), "") << "the placement whose lookup went unanswered";
  EXPECT_EQ(U8(links[1].GetAssetId()).rfind("201/", 0), 0u) << U8(links[1].GetClientData());
  EXPECT_EQ(U8(links[2].GetClientData()), "");
  EXPECT_EQ(U8(links[3].GetClientData()), "");
  size_t asked = 0;
  // The comparison adds 1 for a match and 0 otherwise. The expected sum is 201 asked for A and
  // again for B, and 999 asked for C but not for D.
  for (const auto& request : server_->Requests()) asked += request.path == qzserver::kJobDetailsPath;
  EXPECT_EQ(asked, 3u) << "201 twice, the job that does not exist once";

  qzserver::Fault serverError;
  // An error status, unlike the failed envelope above, has to come out as an exception. This
  // second call must ask the server again for the fault to be met at all, so the answers of the
  // first call may not be kept.
  serverError.status = 500;
  serverError.times = 1;
  server_->SetFault(qzserver::kJobDetailsPath, serverError);
  EXPECT_THROW(processor_->ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID()), QuzaraException);
}

TEST_F(LayoutJobProcessorTest, UnmanagedLinksBecomeChildJobsAndEveryPlacementOfAFileIsRelinkedToItsJob) {
  for (const bool panelVisible : {true, false}) {
    SCOPED_TRACE(panelVisible ? "links panel shown" : "links panel hidden");
    qztest::TestUI().visiblePanelIDs.clear();
    qztest::TestUI().calls.clear();
    if (panelVisible) qztest::TestUI().visiblePanelIDs.push_back(kLinksPanel);
    const std::string a = U8(UserFile("a.jpg", "image a")), b = U8(UserFile("b.jpg", "image b"));
    // File a is placed on both sides of b, so relinking just the first match, or just neighbouring
    // links, would show up in the checks of links 0 and 2.
    CQZMCreateOrUpdateJobData data = LayoutData([&](const UIDRef& doc) {
      AddLink(doc, a);
      AddLink(doc, b);
      AddLink(doc, a);
    });
    K2Vector<CUnmanagedLinkInfo> unmanaged;
    // One file is checked out and one is not: both become jobs and are relinked, but just the job
    // for a may appear among the jobs to open.
    unmanaged.push_back(Unmanaged(a, true));
    unmanaged.push_back(Unmanaged(b, false));
    data.SetUnManagedLinks(unmanaged);
    server_->ClearRequests();

    processor_->PreInDesignJobCreateProcess(data);

    const auto creates = server_->Requests();
    size_t createCount = 0;
    for (const auto& request : creates) createCount += request.path == kAddWithDetailsPath;
    EXPECT_EQ(createCount, 2u) << "one job per file";
    ASSERT_EQ(data.GetJobTOs().size(), 1u);
    ASSERT_EQ(data.GetJobsToOpen().size(), 1u) << "only the job checked out to the user";
    const std::string jobA = U8(data.GetJobsToOpen()[0].GetJobID());
    EXPECT_EQ(U8(data.GetJobsToOpen()[0].GetJobName()).rfind("a", 0), 0u) << "named after the link";

    EXPECT_EQ(documents_->GetDocCount(), 0) << "the prepared layout is closed";
    const UIDRef doc = Reopen(data);
    const std::vector<LinkState> links = Links(doc);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].jobID, jobA);
    EXPECT_EQ(links[2].jobID, jobA);
    EXPECT_FALSE(links[0].linkToID.empty());
    EXPECT_EQ(links[0].linkToID, links[2].linkToID) << "all placements of a file share one link-to ID";
    EXPECT_FALSE(links[1].jobID.empty());
    EXPECT_NE(links[1].jobID, jobA);
    EXPECT_NE(links[1].linkToID, links[0].linkToID);
    // Three placements but two link-to IDs, hence two records.
    EXPECT_EQ(data.GetJobTOs()[0].GetLinkListTO().GetLinkTOs().size(), 2u)
        << "the layout's link list names both new jobs";

    const K2Vector<int32>& shownPanels = qztest::TestUI().visiblePanelIDs;
    const bool visibleNow = std::find(shownPanels.begin(), shownPanels.end(), kLinksPanel) != shownPanels.end();
    EXPECT_EQ(visibleNow, panelVisible);
    size_t toggles = 0;
    for (const std::string& call : qztest::TestUI().calls) toggles += call == "ShowOrHidePanel";
    // Counting the calls tells a panel that was hidden and shown again from one that was not
    // touched; its final state would be the same in both.
    EXPECT_EQ(toggles, panelVisible ? 2u : 0u) << "hidden while relinking, shown again";
    EXPECT_TRUE(MessagesShown().empty());
    // The next round expects no open document after the process, so this one is closed here and
    // not left to TearDown.
    documents_->CloseDoc(doc);
  }
}

TEST_F(LayoutJobProcessorTest, AFailedCreationIsReportedAndTheOtherLinksStillBecomeJobs) {
  qzserver::Envelope noJob;  // a success that names no job is no job
  const struct {
    const char* what;
    qzserver::Fault fault;
  } cases[] = {
      {"refusal", {200, qzserver::EnvelopeXml({false, "No", "", "", "", 1}), "application/xml; charset=UTF-8", 0,
                   false, -1, -1, 1}},
      {"success without a job",
       {200, qzserver::EnvelopeXml(noJob), "application/xml; charset=UTF-8", 0, false, -1, -1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round expects exactly one message, so the message of the round before must go first.
    HostAlerts::ClearRecord();
    const std::string first = U8(UserFile("first.jpg", "1")), second = U8(UserFile("second.jpg", "2"));
    CQZMCreateOrUpdateJobData data = LayoutData([&](const UIDRef& doc) {
      AddLink(doc, first);
      AddLink(doc, second);
    });
    K2Vector<CUnmanagedLinkInfo> unmanaged;
    unmanaged.push_back(Unmanaged(first, true));
    unmanaged.push_back(Unmanaged(second, true));
    data.SetUnManagedLinks(unmanaged);
    // The fault is spent on the first creation, the one for first.jpg. The second file's request
    // gets a real answer, which shows that the loop goes on after a failure.
    server_->SetFault(kAddWithDetailsPath, c.fault);

    processor_->PreInDesignJobCreateProcess(data);
    server_->SetFault(kAddWithDetailsPath, qzserver::Fault());

    ASSERT_EQ(data.GetJobsToOpen().size(), 1u);
    EXPECT_EQ(U8(data.GetJobsToOpen()[0].GetJobName()).rfind("second", 0), 0u);
    const std::vector<std::string> shown = MessagesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("first"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("second"), std::string::npos) << shown[0];
    const UIDRef doc = Reopen(data);
    const std::vector<LinkState> links = Links(doc);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].jobID, "") << "the failed link keeps its file and stays unmanaged";
    // The path is compared as well as the label, since a link could lose its file without gaining
    // a job.
    EXPECT_EQ(links[0].path, first);
    EXPECT_EQ(links[1].jobID, U8(data.GetJobsToOpen()[0].GetJobID()));
    documents_->CloseDoc(doc);
  }
}

// A request that fails outright is the caller's to handle (the process's
// handler), but the links panel the user had open is shown again.
TEST_F(LayoutJobProcessorTest, AFailingRequestReachesTheCallerWithTheLinksPanelShownAgain) {
  qztest::TestUI().visiblePanelIDs.push_back(kLinksPanel);
  const std::string file = U8(UserFile("a.jpg", "1"));
  CQZMCreateOrUpdateJobData data = LayoutData([&](const UIDRef& doc) { AddLink(doc, file); });
  K2Vector<CUnmanagedLinkInfo> unmanaged;
  unmanaged.push_back(Unmanaged(file, true));
  data.SetUnManagedLinks(unmanaged);
  qzserver::Fault fault;
  fault.status = 500;
  server_->SetFault(kAddWithDetailsPath, fault);

  // The exception leaves the processor while the panel is hidden, so showing it again has to
  // happen on the way out as well as at the normal end.
  EXPECT_ANY_THROW(processor_->PreInDesignJobCreateProcess(data));
  server_->SetFault(kAddWithDetailsPath, qzserver::Fault());
  const K2Vector<int32>& shownPanels = qztest::TestUI().visiblePanelIDs;
  EXPECT_NE(std::find(shownPanels.begin(), shownPanels.end(), kLinksPanel), shownPanels.end());
}

TEST_F(LayoutJobProcessorTest, AddingLinkTagsNeedsAHostLink) {
  CQZJobTO parent = HeldJob("100"), child = HeldJob("201");
  const UIDRef doc = NewLayout("tags.indd");
  const UIDRef link = AddLink(doc, "/files/a.jpg");
  // Throws away the broadcasts that setting up the jobs and the document caused, so the count at
  // the end starts from zero.
  recorder_.Take();

  // The document's own UID is a valid item but no link. The call must do nothing: a record added
  // here would make the parent's list two long below, and a broadcast would make the count two.
  processor_->AddLinkAndScriptTags(parent, child, doc.GetDataBase(), doc.GetUID());  // the document: no link
  EXPECT_EQ(Tag(link, kJobKey), "");
  processor_->AddLinkAndScriptTags(parent, child, doc.GetDataBase(), link.GetUID());
  EXPECT_EQ(Tag(link, kJobKey), "201");
  EXPECT_FALSE(Tag(link, kLinkToKey).empty());
  // `parent` is changed in place by the call, so the caller's own copy of the layout job has the
  // new record.
  ASSERT_EQ(parent.GetLinkListTO().GetLinkTOs().size(), 1u) << "the layout's record takes the link";
  EXPECT_EQ(U8(parent.GetLinkListTO().GetLinkTOs()[0].GetLinkToID()), Tag(link, kLinkToKey));
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  size_t updated = 0;
  for (const auto& delivery : recorder_.Take()) updated += delivery.messageID == kQZMJobsUpdatedMsg;
  EXPECT_EQ(updated, 1u) << "one broadcast, for the link that was labelled";
}

// A labelled link's frame shows the job's adornment at once: the UI is asked
// to adorn that frame, and no other item.
TEST_F(LayoutJobProcessorTest, ALabelledLinksFrameIsAdornedAtOnce) {
  CQZJobTO parent = HeldJob("100"), child = HeldJob("201");
  const UIDRef doc = NewLayout("adorned.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->InsertPage(0, 600, 800));
  UID link = kInvalidUID;
  // A second frame on the page, placed first, so that adorning every item or simply the first one
  // fails the comparison at the end.
  HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI::FromFile(IDFile(std::string("/files/b.jpg"))));
  const UID frame = HostLayout::PlaceFile(page, PMRect(60, 0, 110, 50),
                                          URI::FromFile(IDFile(std::string("/files/a.jpg"))), &link);
  // Drops whatever placing the files recorded, leaving the adornments of the call under test.
  qztest::TestUI().adornedItems.clear();

  processor_->AddLinkAndScriptTags(parent, child, doc.GetDataBase(), link);

  EXPECT_EQ(Tag(UIDRef(doc.GetDataBase(), link), kJobKey), "201");
  // Compared as a whole list, so a second adornment fails too. The queue is not run in between,
  // which is what "at once" means here.
  EXPECT_EQ(qztest::TestUI().adornedItems, std::vector<UIDRef>{UIDRef(doc.GetDataBase(), frame)});
}

TEST_F(LayoutJobProcessorTest, AClosingIsQueuedAndANeverSavedDocumentIsSavedAsItsPathOnly) {
  const struct {
    const char* what;
    int16 save;
    bool written;
  } cases[] = {{"saved as the path", 1, true}, {"closed without saving", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef doc = NewLayout("unsaved.indd");
    // Each case has a file name of its own; otherwise the file written by the first case would
    // still exist when the second checks that nothing was written.
    const std::string path = (folder_.path() / (std::string(c.what) + ".indd")).string();
    processor_->CloseDocumentCmd(doc.GetDataBase(), doc.GetUID(), PMString(path), c.save, 1);
    // The document must still be open here, as the call just schedules the closing. A caller that
    // needs it closed has to run the queue, as the next step does.
    EXPECT_EQ(documents_->GetDocCount(), 1) << "nothing happens before the queue runs";
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    EXPECT_EQ(documents_->GetDocCount(), 0);
    EXPECT_EQ(std::filesystem::exists(path), c.written);
  }
}

}  // namespace

}  // namespace layout_job_processor_test
