// The utility service's layout documents of jobs on the host's documents:
// which layouts count as open, closing and saving them, bringing one to
// front, the stories without layouts, and the undo broadcasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CQZLinkTO.h"
#include "IQZJobsController.h"
#include "QZLabelKeys.h"
#include "QZUIDialogRsrcIDs.h"
#include "StoryJobSupport.h"
#include "QZMID.h"

namespace {

using storytest::kStory;
using storytest::U8;
using qzserver::StoredJob;

// Tests work on two kinds of documents. OpenCopy makes a new one that is tied to a job by its
// label alone, which is enough for questions about what is open. OpenFile opens a layout's real
// file, needed wherever saving matters, and so requires WriteFiles first.
class LayoutDocumentsTest : public storytest::StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobs();
  }

  // The workspace's jobs model learns where the story is placed.
  void PlaceStoryIn(const std::vector<std::string>& layouts) {
    // PlaceIn must come before the copy below is taken, since the model gets story_ as it stands
    // at that moment.
    PlaceIn(layouts);
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(*story_);
    qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL)->UpdateJobs(jobs);
  }

  // A document of the job, in front; `readOnlyLabel` names the read-only
  // label it carries ("" for a writable copy).
  UIDRef OpenCopy(const std::string& jobID, const char* readOnlyLabel = "") {
    const UIDRef doc = documents_list_->NewDoc(PMString(jobID + ".indd"));
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    labels->SetTag(QZLabelKeys::kJobID, PMString(jobID));
    // An empty string means no label at all, not a label with an empty name.
    if (*readOnlyLabel) labels->SetTag(readOnlyLabel, "true");
    return doc;
  }
  // The path alone picks the layout; story_ only lends its Open method. The result is checked with
  // EXPECT because an ASSERT cannot be used in a function that returns a value.
  UIDRef OpenFile(const std::string& layoutID) {
    UIDRef doc;
    EXPECT_EQ(story_->Open(doc, PMString(LayoutFile(layoutID)), 1, K2::kSuppressUI), 0);
    return doc;
  }
  // The mark is a script label on the document, so it reaches the file only through a save;
  // SavedEdit looks for its name in the file's raw bytes.
  static void Edit(const UIDRef& doc) {
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("layout-test-mark", "yes");
  }
  bool SavedEdit(const std::string& layoutID) const {
    return qztest::ReadFile(LayoutFile(layoutID)).find("layout-test-mark") != std::string::npos;
  }
  // The layout job as the workspace's jobs model holds it, placing `placed`.
  CQZJobTO LayoutPlacing(const std::string& layoutID, const std::vector<std::string>& placed) {
    // The IDs go into the XML unescaped, so they must hold no markup characters. "501" becomes a
    // link named 501 to the job "Job 501".
    std::string xml = "<jobTO><linkListTO><linkTOs>";
    for (const std::string& id : placed)
      xml += "<LinkTO><name>" + id + "</name><jobRefTO><name>Job " + id + "</name><uniqueIdentifier>" + id +
             "</uniqueIdentifier></jobRefTO></LinkTO>";
    xml += "</linkTOs></linkListTO></jobTO>";
    // Keeps the parsed document alive while the link list is built from one of its nodes.
    std::unique_ptr<IIDXMLDOMDocument> doc = CQZMXmlUtils::ParseXML(PMString(xml));
    CQZJobTO layout = layouts_.at(layoutID);
    layout.SetLinkListTO(CQZLinkListTO(CQZMXmlUtils::GetNodeByName("linkListTO", doc.get())));
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(layout);
    qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL)->UpdateJobs(jobs);
    // Guards the tests that use this: if the XML gave no links, a layout meant to place jobs would
    // place none and checks for silence would pass for the wrong reason.
    EXPECT_EQ(layout.GetPlacedJobsList().size(), placed.size());
    return layout;
  }
  // Counts exact path matches among all requests recorded so far, not just those since the last
  // call.
  size_t RequestsTo(const std::string& path) const {
    size_t n = 0;
    for (const qzserver::RecordedRequest& request : server_->Requests()) n += request.path == path ? 1 : 0;
    return n;
  }
  bool IsOpen(const std::string& layoutID) { return Layout(layoutID).GetDataBase() != nullptr; }

  InterfacePtr<IQZUtils> facade_ = qztest::Utils();
};

TEST_F(LayoutDocumentsTest, AStorysLayoutIsOpenWhenAnyLayoutPlacingItIsWritablyOpen) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, const char*>> open;  // job, read-only label; the last is in front
    bool expected;
  } const cases[] = {
      {"nothing open", {}, false},
      {"the middle layout open, another document in front", {{"L2", ""}, {"X9", ""}}, true},
      {"the middle layout in front", {{"L2", ""}}, true},
      {"the first layout open behind the last", {{"L1", ""}, {"L3", ""}}, true},
      {"only read-only copies", {{"L1", QZLabelKeys::kReadOnly}, {"L3", QZLabelKeys::kReadOnlyPrevVersion}}, false},
      {"a layout that does not place it", {{"L9", ""}}, false},
  };
  // Three layouts, so that the first, the middle and the last can each be the open one in the rows
  // above.
  PlaceStoryIn({"L1", "L2", "L3"});
  for (const Case& c : cases) {
    for (const auto& [job, label] : c.open) OpenCopy(job, label);
    EXPECT_EQ(facade_->IsLayoutOpen(kStory), c.expected ? kTrue : kFalse) << c.name;
    // Without this, a writable copy left from one row would make the later rows that expect false
    // fail.
    CloseAll();
  }
}

TEST_F(LayoutDocumentsTest, ALayoutJobsOwnDocumentCountsOnlyWhenWritable) {
  EXPECT_TRUE(facade_->IsLayoutJob("L1"));
  EXPECT_FALSE(facade_->IsLayoutJob(kStory));
  EXPECT_FALSE(facade_->IsLayoutOpen("L1"));
  OpenCopy("L1", QZLabelKeys::kReadOnly);
  OpenCopy("L1", QZLabelKeys::kReadOnlyPrevVersion);
  EXPECT_FALSE(facade_->IsLayoutOpen("L1")) << "read-only copies are no layout to work in";
  OpenCopy("L1");
  EXPECT_TRUE(facade_->IsLayoutOpen("L1"));
  // L1 is still writably open here, so this also shows that an open layout does not count for a
  // story it is not placed in.
  EXPECT_FALSE(facade_->IsLayoutOpen(kStory)) << "a story placed nowhere";
}

TEST_F(LayoutDocumentsTest, ClosingSavesOnlyTheLayoutsOfAListAndNotASingleClose) {
  WriteFiles();
  Edit(OpenFile("L1"));
  Edit(OpenFile("L2"));
  Edit(OpenFile("L3"));
  // The story's ID between the two layouts must not stop the loop: L2, which comes after it, is
  // still saved and closed.
  facade_->CloseDocuments(qztest::IDList({"L1", kStory, "L2"}));
  EXPECT_FALSE(IsOpen("L1"));
  EXPECT_FALSE(IsOpen("L2"));
  EXPECT_TRUE(SavedEdit("L1"));
  EXPECT_TRUE(SavedEdit("L2"));

  facade_->CloseDocument("L3");
  EXPECT_FALSE(IsOpen("L3"));
  EXPECT_FALSE(SavedEdit("L3")) << "closed without saving";
}

TEST_F(LayoutDocumentsTest, SavingLayoutJobsLeavesThemOpen) {
  WriteFiles();
  const UIDRef l1 = OpenFile("L1");
  Edit(l1);
  facade_->SaveLayoutJobs(qztest::IDList({kStory, "L1"}));
  EXPECT_TRUE(SavedEdit("L1"));
  // An ASSERT, because the next line uses the document's database, which is gone if the layout was
  // closed.
  ASSERT_TRUE(IsOpen("L1"));
  EXPECT_FALSE(l1.GetDataBase()->IsModified());
}

TEST_F(LayoutDocumentsTest, BringingALayoutToFrontPassesOverReadOnlyCopies) {
  const UIDRef writable = OpenCopy("L1");
  OpenCopy("L2");
  // L2 was opened last and is in front, so L1 has to be moved for the check to hold.
  facade_->BringLayoutToFront("L1");
  EXPECT_EQ(documents_list_->GetFrontDoc(), writable);

  const UIDRef readOnly = OpenCopy("L3", QZLabelKeys::kReadOnly);
  // The read-only L3 was opened last and so is in front; L2 is brought forward first, or the check
  // below would fail even when the request for L3 rightly does nothing.
  facade_->BringLayoutToFront("L2");
  facade_->BringLayoutToFront("L3");
  EXPECT_NE(documents_list_->GetFrontDoc(), readOnly);
}

TEST_F(LayoutDocumentsTest, StoriesWithAndWithoutValidLayouts) {
  EXPECT_FALSE(facade_->IsStoryJobWithoutValidLayouts("L1")) << "a layout job";
  EXPECT_TRUE(facade_->IsStoryJobWithoutValidLayouts(kStory)) << "placed nowhere";
  EXPECT_TRUE(facade_->GetValidLayouts(kStory).empty());
  EXPECT_FALSE(facade_->IsJobWithValidLayouts(kStory));

  // From here the story has a layout, yet the two questions still differ: GetValidLayouts goes by
  // the placement, while IsJobWithValidLayouts stays false until WriteFiles has put the working
  // file there.
  PlaceStoryIn({"L2"});
  EXPECT_FALSE(facade_->IsStoryJobWithoutValidLayouts(kStory));
  const K2Vector<CQZReferenceTO> layouts = facade_->GetValidLayouts(kStory);
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_EQ(U8(layouts[0].GetReferenceID()), "L2");
  EXPECT_FALSE(facade_->IsJobWithValidLayouts(kStory)) << "its working file is not there yet";
  WriteFiles();
  EXPECT_TRUE(facade_->IsJobWithValidLayouts(kStory));
}

TEST_F(LayoutDocumentsTest, AReadOnlyFrontDocumentIsNeverModifiedOnTheServer) {
  EXPECT_FALSE(facade_->IsFrontDocumentJobModified()) << "no document";
  OpenCopy("L1", QZLabelKeys::kReadOnly);
  EXPECT_FALSE(facade_->IsFrontDocumentJobModified());
  // Covers both calls above, so having no document must not lead to a request either.
  EXPECT_TRUE(server_->Requests().empty()) << "the server is not asked about a read-only copy";
}

// The delivery reads the front document's job in the broadcast text, also
// when an earlier undo left another job's there: a managed front document
// comes first, so that an unmanaged one after it must clear it.
TEST_F(LayoutDocumentsTest, UndoAndRedoTellThePanelsWithTheFrontDocumentsJob) {
  for (const char* front : {"L1", ""}) {
    qztest::BroadcastRecorder::Drain();  // what login and seeding queued
    // Created after the queue is emptied, so it sees only what HandleUndoRedo sends.
    qztest::BroadcastRecorder recorder;
    if (*front) OpenCopy(front);
    else documents_list_->NewDoc("Unmanaged.indd");
    facade_->HandleUndoRedo();
    // The broadcasts are queued, so they have to be delivered before Take can return them.
    qztest::BroadcastRecorder::Drain();
    const std::vector<qztest::BroadcastRecorder::Delivery> delivered = recorder.Take();
    // Both broadcasts carry the same ID: the panels are told once.
    ASSERT_EQ(delivered.size(), 1u) << front;
    EXPECT_EQ(delivered[0].messageID, kQZMDocumentJobsChangedMsg);
    EXPECT_EQ(delivered[0].workspaceText, front) << front;
    CloseAll();
  }
}

TEST_F(LayoutDocumentsTest, UpdatingPlacedJobsReadsThemAgainAndTellsThePanels) {
  qztest::BroadcastRecorder::Drain();
  qztest::BroadcastRecorder recorder;
  // The empty layout comes first, while no requests are recorded; the count of one further down
  // therefore belongs wholly to the second call.
  facade_->UpdatePlacedJobs(LayoutPlacing("L1", {}), nullptr);
  qztest::BroadcastRecorder::Drain();
  EXPECT_TRUE(server_->Requests().empty()) << "a layout placing nothing asks nothing";
  EXPECT_TRUE(recorder.Take().empty());

  // Jobs the server knows by numeric IDs, as it names its jobs.
  for (const char* id : {"501", "502"}) {
    StoredJob job;
    job.id = id;
    job.name = std::string("Image ") + id;
    job.statusID = job.statusName = "OPEN";
    server_->Jobs().Put(job);
  }
  facade_->UpdatePlacedJobs(LayoutPlacing("L1", {"501", "502"}), nullptr);
  qztest::BroadcastRecorder::Drain();
  // Two placed jobs, 501 and 502, are read in a single details request, and the panels get a
  // single message for both.
  EXPECT_EQ(RequestsTo("/home/rest/job/details.xml"), 1u);
  const std::vector<qztest::BroadcastRecorder::Delivery> delivered = recorder.Take();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].messageID, IQZJobsController::kJobsUpdatedMsg);
}

// A placed job whose status grants no read-only access is out of reach; a
// job without a status is not (no status forbids it).
TEST_F(LayoutDocumentsTest, PlacedJobsTheUserCannotReachAreWarnedAbout) {
  StoredJob shut;
  shut.id = "405";
  shut.name = "Image 405";
  shut.statusID = shut.statusName = "SHUT";
  server_->Jobs().Put(shut);
  for (const bool unreachable : {false, true}) {
    HostAlerts::ClearRecord();
    // The first round places only the story and 404 and must stay silent; the second adds 405, so
    // the one alert is due to that job.
    std::vector<std::string> placed{kStory, "404"};
    if (unreachable) placed.push_back("405");
    // Called for its update of the jobs model; the returned layout is not needed.
    LayoutPlacing("L2", placed);
    const UIDRef doc = OpenCopy("L2");
    facade_->WarnInAccessiblePlacedJobs(doc.GetDataBase(), doc.GetUID());
    // Alerts are counted only after the queue is drained, so one raised during delivery is
    // included.
    qztest::BroadcastRecorder::Drain();
    const std::vector<HostAlerts::Record> shown = HostAlerts::GetRecord();
    ASSERT_EQ(shown.size(), unreachable ? 1u : 0u);
    if (unreachable) {
      EXPECT_EQ(U8(shown[0].message), "0x1a4f00kQZMInAccesiblePlacedJobsAlertKey");
      EXPECT_EQ(shown[0].dialogID, kQZUIMessageDialogRsrcID);
    }
    CloseAll();
  }
}

}  // namespace
