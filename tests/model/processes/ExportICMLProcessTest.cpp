// The ICML export of a placed text job, started as the jobs model starts it
// and run as the host runs it against the stand-in server: the story file it
// writes, the requests around it, and the placed item relinked to the story
// (read back from the saved layout with xmllint) only when the server took
// it; otherwise the job goes back to how it stood.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CheckinRoutes.h"
#include "HostLayout.h"
#include "HostStoryExport.h"
#include "IDocumentCommands.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobStateRoutes.h"
#include "ProcessHarness.h"
#include "QZWrites.h"
#include "QZLabelKeys.h"
#include "ServerEnvelope.h"
#include "ToolRun.h"
#include "UtilsBoss.h"
#include "QZMID.h"

namespace {

namespace fs = std::filesystem;
using qzserver::kCancelCheckoutPath;
using qzserver::kCheckInJobPath;
using qzserver::kCheckOutJobsPath;
using qzserver::kSetRevisionPath;

constexpr int32 kExportedToICMLMsg = kQZMExportedToICMLMsg;

class ExportICMLProcessTest : public qztest::ProcessTest {
 protected:
  // Story 20, its working file story.txt in its folder, placed in layout 10
  // through link L1; `holder` holds it on the server.
  void SetUpStory(const std::string& holder) {
    qzserver::StoredJob layoutJob;
    layoutJob.id = layoutJob.name = "10";
    Store().Put(layoutJob);
    qzserver::StoredJob story;
    story.id = story.name = "20";
    story.statusID = "S1";  // a status that lets the user check it out
    story.checkedOutByID = holder;
    story.checkedOutByName = holder.empty() ? "" : "user " + holder;
    Store().Put(story);
    Store().AddRevision("20", "story.txt", "old words", 1767225600000LL);

    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get("20"));
    model_->UpdateJobs(utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope))));
    localFile_ = model_->PeekJob("20")->GetLocalFile().GetUTF8String();
    ASSERT_FALSE(localFile_.empty());
    fs::create_directories(fs::path(localFile_).parent_path());
    qztest::WriteFile(localFile_, "old words");

    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    layout_ = documents->NewDoc("layout.indd");
    InstantiateInterface<IScriptLabel>(layout_)->SetTag(QZLabelKeys::kJobID, "10");
    const UIDRef page(layout_.GetDataBase(), InstantiateInterface<IPageList>(layout_)->InsertPage(0, 600, 800));
    UID link;
    frame_ = UIDRef(layout_.GetDataBase(),
                    HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), "Edited words",
                                           URI::FromFile(IDFile(localFile_)), nullptr, &link));
    link_ = UIDRef(layout_.GetDataBase(), link);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link_);
    label->SetTag(QZLabelKeys::kJobID, "20");
    label->SetTag(QZLabelKeys::kLinkToID, "L1");
    server_->ClearRequests();
  }
  void TearDown() override {
    if (layout_.GetDataBase()) QueryDocumentList()->CloseDoc(layout_);
    qztest::ProcessTest::TearDown();
  }

  std::string IcmlFile() const { return (fs::path(localFile_).parent_path() / "story.icml").string(); }

  // The resource of the frame's link and its labels as the saved layout
  // holds them, read by xmllint.
  std::string SavedLink(const std::string& what) {
    const fs::path saved = folder_.path() / "saved.indd";
    EXPECT_EQ(UtilsBoss::Query<IDocFileHandler>()->SaveACopy(layout_, IDFile(saved.string()), 0), kSuccess);
    const std::string xpath = "string(//link[@object='" + std::to_string(StoryOfFrame()) + "']" + what + ")";
    const qztest::ToolRun run = qztest::RunTool("xmllint --xpath " + qztest::Quoted(xpath) + " " +
                                                qztest::Quoted(saved.string()));
    EXPECT_EQ(run.status, 0) << run.output;
    std::string value = run.output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  int32 StoryOfFrame() {
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout_);
    for (int32 i = 0; i < links->GetLinkCount(); ++i) {
      InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(layout_.GetDataBase(), links->GetNthLinkUID(i)));
      if (link) return link->GetObject().Get();
    }
    return 0;
  }

  // The job requests of a run, in order (the lists fetched again are left out).
  static std::vector<std::string> JobPaths(const qztest::ProcessRun& run) {
    std::vector<std::string> paths;
    for (const std::string& path : run.Paths())
      if (path == kCheckOutJobsPath || path == kSetRevisionPath || path == kCheckInJobPath ||
          path == kCancelCheckoutPath)
        paths.push_back(path);
    return paths;
  }
  qztest::ProcessRun Export(const std::function<void()>& beforeRun = nullptr) {
    model_->ExportToICML(PMString("20"), -1);
    if (beforeRun) beforeRun();
    return Pump();
  }

  InterfacePtr<IQZJobsModel> model_;
  std::string localFile_;
  UIDRef layout_;
  UIDRef frame_;
  UIDRef link_;
};

TEST_F(ExportICMLProcessTest, AJobNobodyHoldsIsCheckedOutExportedStoredCheckedInAndRelinked) {
  SetUpStory("");
  const qztest::ProcessRun run = Export();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(JobPaths(run), (std::vector<std::string>{kCheckOutJobsPath, kSetRevisionPath, kCheckInJobPath}));
  ASSERT_EQ(run.To(kSetRevisionPath).size(), 1u);
  EXPECT_EQ(Store().Get("20")->Current()->fileName, "story.icml");
  EXPECT_EQ(Store().Get("20")->checkedOutByID, "");
  ASSERT_TRUE(fs::exists(IcmlFile()));
  EXPECT_NE(qztest::ReadFile(IcmlFile()).find("Edited words"), std::string::npos);
  EXPECT_TRUE(run.Broadcast(kExportedToICMLMsg));

  EXPECT_EQ(SavedLink("/@uri"), URI::FromFile(IDFile(IcmlFile())).GetURI());
  EXPECT_EQ(SavedLink("/labels/label[@key='" + std::string(QZLabelKeys::kLinkToID) + "']/@value"), "L1");
  EXPECT_EQ(SavedLink("/labels/label[@key='" + std::string(QZLabelKeys::kJobID) + "']/@value"), "20");
  EXPECT_FALSE(utils_->IsJobBeingReplaced("20"));
}

TEST_F(ExportICMLProcessTest, WhoHoldsTheJobDecidesTheBracket) {
  struct Case {
    const char* name;
    const char* holder;
    std::vector<std::string> paths;
    bool relinked;
  } cases[] = {
      {"the user holds it: no check-out, no check-in", "1", {kSetRevisionPath}, true},
      {"another user holds it: nothing happens", "2", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpStory(c.holder);
    const qztest::ProcessRun run = Export();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(JobPaths(run), c.paths);
    EXPECT_EQ(Store().Get("20")->checkedOutByID, c.holder);
    EXPECT_EQ(SavedLink("/@uri").find("story.icml") != std::string::npos, c.relinked);
    EXPECT_EQ(run.Broadcast(kExportedToICMLMsg), c.relinked);
    QueryDocumentList()->CloseDoc(layout_);
    layout_ = UIDRef();
  }
}

TEST_F(ExportICMLProcessTest, AFailureUndoesTheCheckOutAndTheMarkAndLeavesTheItemAsItWas) {
  struct Case {
    const char* name;
    const char* faultPath;  // null: the export itself fails
    std::vector<std::string> paths;
  } cases[] = {
      {"the story cannot be written", nullptr, {kCheckOutJobsPath, kCancelCheckoutPath}},
      {"the revision is refused", kSetRevisionPath, {kCheckOutJobsPath, kSetRevisionPath, kCancelCheckoutPath}},
      {"the check-in is refused", kCheckInJobPath,
       {kCheckOutJobsPath, kSetRevisionPath, kCheckInJobPath, kCancelCheckoutPath}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpStory("");
    if (c.faultPath)
      server_->SetFault(c.faultPath, {200, qzserver::EnvelopeXml({false, "Refused.", "", "", "", 5})});
    const qztest::ProcessRun run = Export([&] {
      if (!c.faultPath) HostSelection::Select(UIDList(layout_.GetDataBase()));
    });
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(JobPaths(run), c.paths);
    EXPECT_EQ(Store().Get("20")->checkedOutByID, "") << "the check-out made for the export is undone";
    EXPECT_FALSE(utils_->IsJobBeingReplaced("20"));
    EXPECT_FALSE(run.Broadcast(kExportedToICMLMsg));
    EXPECT_EQ(SavedLink("/@uri"), URI::FromFile(IDFile(localFile_)).GetURI()) << "not relinked";
    QueryDocumentList()->CloseDoc(layout_);
    layout_ = UIDRef();
  }
}

}  // namespace

namespace {

// The export's check-out is settled like every other: a reply cut on the
// way is read back (the server did check the job out, so the export goes
// on); a refusal stops it with the server's words; a server that cannot be
// reached stops it and the user is told, the story left as it was.
TEST_F(ExportICMLProcessTest, TheExportsCheckOutIsSettledByWhatTheServerHolds) {
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool exported;
    const char* told;  // in what the user is shown
  };
  qzserver::Fault cut;
  cut.shortenTo = 30;
  cut.times = 1;
  qzserver::Fault refused{200, qzserver::EnvelopeXml({false, "Locked by workflow.", "", "", "", 5})};
  refused.times = 1;
  qzserver::Fault gone;
  gone.closeConnection = true;
  const Case cases[] = {
      {"the reply is cut short after the server checked the job out", cut, true, ""},
      {"the server refuses", refused, false, "Locked by workflow."},
      {"the server cannot be reached", gone, false, "could not be reached to check out 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpStory("");
    server_->SetFault(kCheckOutJobsPath, c.fault);
    const qztest::ProcessRun run = Export();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.Broadcast(kExportedToICMLMsg), c.exported);
    EXPECT_EQ(Store().Get("20")->checkedOutByID, "") << "checked in after the export, or never checked out";
    EXPECT_EQ(Store().Get("20")->Current()->fileName, c.exported ? "story.icml" : "story.txt");
    EXPECT_EQ(SavedLink("/@uri").find("story.icml") != std::string::npos, c.exported);
    std::string shown;
    for (const HostAlerts::Record& alert : run.alerts) shown += alert.message.GetUTF8String() + "\n";
    if (*c.told) EXPECT_NE(shown.find(c.told), std::string::npos) << shown;
    else EXPECT_EQ(shown, "");
    QueryDocumentList()->CloseDoc(layout_);
    layout_ = UIDRef();
  }
}

// The story's upload and the check-in after it are settled as every upload
// is: a reply cut after the server acted is read back, and the export goes
// on as if the reply had come (relinked, announced, the job given back), the
// story stored once; cut before the server acted, nothing is exported and
// the person hears why in plain words, the check-out undone.
TEST_F(ExportICMLProcessTest, ALostReplyOfTheStorysUploadOrCheckInIsReadBack) {
  struct Case {
    const char* name;
    const char* path;
    bool acted;
  };
  const Case cases[] = {
      {"the revision's reply cut after it was stored", kSetRevisionPath, true},
      {"the check-in's reply cut after it was made", kCheckInJobPath, true},
      {"the revision cut before it was stored", kSetRevisionPath, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpStory("");
    qzserver::Fault cut;
    cut.times = 1;
    if (c.acted)
      cut.truncateAfter = 0;
    else
      cut.closeConnection = true;
    server_->SetFault(c.path, cut);
    const size_t revisions = Store().Get("20")->revisions.size();
    const qztest::ProcessRun run = Export();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.To(c.path).size(), 1u) << "sent once";
    EXPECT_EQ(run.Broadcast(kExportedToICMLMsg), c.acted);
    EXPECT_EQ(SavedLink("/@uri").find("story.icml") != std::string::npos, c.acted);
    EXPECT_EQ(Store().Get("20")->checkedOutByID, "") << "checked in after the export, or the check-out undone";
    EXPECT_EQ(Store().Get("20")->revisions.size(), revisions + (c.acted ? 1 : 0));
    std::string shown;
    for (const HostAlerts::Record& alert : run.alerts) shown += alert.message.GetUTF8String() + "\n";
    if (c.acted) {
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_NE(shown.find(HostStrings::Translate(
                               PMString(QZWrites::Spec(QZWrites::Write::kSetRevision).notMadeKey)).GetUTF8String()),
                std::string::npos)
          << shown;
    }
    QueryDocumentList()->CloseDoc(layout_);
    layout_ = UIDRef();
  }
}

}  // namespace
