// Which story jobs placed in a layout a check-out, a version or a check-in
// of the layout offers to take along, and the host's story list prepared for
// checking in all stories. Jobs on the stand-in server, a layout placing them.
#include <string>
#include <vector>

#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class PlacedICMLJobsTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    // 601 free, 602 held by the user (its working file edited since), both
    // in the jobs model; the others only on the server.
    SeedJobList({"501"}, {"601", "602"}, "602");
    PutOnServer("603", "Story.ICML");
    PutOnServer("604", "Picture.indd");
    PutOnServer("605", "Other.icml");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    std::unique_ptr<CQZJobTO> held(model->FindJob("602"));
    ASSERT_TRUE(held);
    const fs::path local = U8(held->GetLocalFile());
    fs::create_directories(local.parent_path());
    qztest::WriteFile(local, StoryFile("edited"));
  }

  void PutOnServer(const std::string& id, const std::string& file) {
    StoredJob job;
    job.id = id;
    job.name = "Job " + id;
    job.statusID = job.statusName = "OPEN";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(id, file, "x", 1767225600000LL);
  }

  // A layout labelled with `jobID` placing the jobs in this order, each
  // through a link with a link-to ID (`unlinked` without one).
  UIDRef Layout(const char* jobID, const std::vector<std::string>& placed, const std::string& unlinked = "") {
    const UIDRef doc = documents_list_->NewDoc("Layout.indd");
    if (*jobID) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.jobid", jobID);
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    std::vector<std::string> all = placed;
    if (!unlinked.empty()) all.push_back(unlinked);
    int n = 0;
    for (const std::string& job : all) {
      UID link = kInvalidUID;
      HostLayout::PlaceStory(page, PMRect(0, 0, 200, 100), PMString("Text"), URI("weblink://" + job + "/s.icml"),
                             nullptr, &link);
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link));
      label->SetTag("com.corvash.quzara.jobid", PMString(job.c_str()));
      if (job != unlinked) label->SetTag("com.corvash.quzara.linktoid", PMString(("LT" + std::to_string(++n)).c_str()));
    }
    return doc;
  }

  InterfacePtr<IQZMDocumentUtils> docs_ = QZServices::DocumentUtils();
};

// Only jobs whose file has the extension "icml" exactly count; each job
// once, in ascending order, whatever the order or number of its links.
TEST_F(PlacedICMLJobsTest, TheSelectionsMatchTheirTables) {
  const UIDRef layout = Layout("501", {"605", "604", "603", "602", "601", "605"}, "606");
  const struct {
    const char* what;
    std::vector<std::string> (*select)(IQZMDocumentUtils&, const UIDRef&);
    std::vector<std::string> expected;
  } rows[] = {
      {"check-out: the free story jobs",
       [](IQZMDocumentUtils& d, const UIDRef& l) { return qztest::ToStrings(d.GetPlacedICMLJobsForCheckOut(l)); },
       {"601", "605"}},
      {"save version: the held story job with changes",
       [](IQZMDocumentUtils& d, const UIDRef& l) { return qztest::ToStrings(d.GetPlacedICMLJobsForSaveVersion(l)); },
       {"602"}},
      {"check-in: a story checked out on its own stays out",
       [](IQZMDocumentUtils& d, const UIDRef& l) { return qztest::ToStrings(d.GetPlacedICMLJobsForCheckIn(l)); },
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.select(*docs_, layout), row.expected);
  }
}

TEST_F(PlacedICMLJobsTest, ALayoutWithoutAKnownJobOffersNothing) {
  for (const char* jobID : {"", "999"}) {
    SCOPED_TRACE(std::string("layout job '") + jobID + "'");
    const UIDRef layout = Layout(jobID, {"601", "602"});
    EXPECT_TRUE(docs_->GetPlacedICMLJobsForCheckOut(layout).empty());
    EXPECT_TRUE(docs_->GetPlacedICMLJobsForSaveVersion(layout).empty());
    EXPECT_TRUE(docs_->GetPlacedICMLJobsForCheckIn(layout).empty());
    documents_list_->CloseDoc(layout);
  }
}

// The layouts of the list as given are searched, a read-only copy's not;
// what is found is appended as found.
TEST_F(PlacedICMLJobsTest, AddingPlacedJobsSearchesTheOpenWritableLayoutsOfTheList) {
  const UIDRef layout = Layout("501", {"602", "601"});
  K2Vector<PMString> jobs = qztest::IDList({"501", "602"});
  docs_->AddPlacedICMLJobs(jobs);
  EXPECT_EQ(qztest::ToStrings(jobs), (std::vector<std::string>{"501", "602", "602"}));

  InstantiateInterface<IScriptLabel>(layout)->SetTag("com.corvash.quzara.readOnly", "true");
  K2Vector<PMString> readOnly = qztest::IDList({"501"});
  docs_->AddPlacedICMLJobs(readOnly);
  EXPECT_EQ(qztest::ToStrings(readOnly), std::vector<std::string>{"501"});
}

// The host's list keeps only the stories the UI would check in.
TEST_F(PlacedICMLJobsTest, PreparingTheCheckInOfAllStoriesKeepsOnlyThoseTheUIChecksIn) {
  const UIDRef layout = Layout("501", {"601", "602", "605"});
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout);
  ASSERT_TRUE(stories);
  std::vector<UID> placed;
  for (const char* job : {"601", "602", "605"}) {
    placed.push_back(PlacedStory(layout, job));
    ASSERT_EQ(stories->AddUID(placed.back()), kSuccess);
  }
  qztest::TestUI().storiesInEdit = {UIDRef(layout.GetDataBase(), placed[1])};

  docs_->PrepareForCheckInAllICMLJobs(layout);

  EXPECT_EQ(stories->GetUIDListLength(), 1);
  EXPECT_TRUE(stories->Contains(placed[1]));
}

}  // namespace
