// A placement leaving a layout job's link list, and the link and frame
// questions the model answers: against the stand-in server, on real
// documents of the host.
#include <gtest/gtest.h>

#include <string>

#include "BroadcastRecorder.h"
#include "CheckinRoutes.h"
#include "HostAlerts.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "ServerEnvelope.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "URI.h"
#include "QZMID.h"

namespace qztest {
namespace {

constexpr int32 kJobLinkRemovedMsg = kQZMJobLinkRemovedMsg;

// Sets up a layout with two placements, seen from both sides: the layout lists its links, and
// story 20 lists the layout it is placed in. Removing a link has to keep the two in step, along
// with the check-out context that names the link.
class FrameLinksTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    // Layout 10 (held by the user) places story 20 through L1 and photo 30
    // through L2; the story was checked out through L1.
    Seed("10", "1", "layout.indd");
    Seed("20", "", "story.txt");
    Seed("30", "", "photo.jpg");
    // Each entry starts with the client's link-to ID and the server's own, here L1 and S1,
    // followed by the placed job. The tests address links by one or the other, and the two are not
    // interchangeable.
    Store().Update("10", [](qzserver::StoredJob& job) {
      job.links.push_back({"L1", "S1", "20", "20", "F20", "link:1,linktoid:L1,fileid:F20"});
      job.links.push_back({"L2", "S2", "30", "30", "F30", "link:2,linktoid:L2,fileid:F30"});
    });
    Store().Update("20", [](qzserver::StoredJob& job) { job.placedIn.push_back({"10", "10"}); });
    // The records come in the order of the IDs, so index 1 is story 20. They are fetched after the
    // links were stored, so the model starts from what the server holds.
    K2Vector<CQZJobTO> jobs = Records({"10", "20", "30"});
    jobs[1].SetCheckoutContext("L1");
    model_->UpdateJobs(jobs);
    server_->ClearRequests();
  }
  void TearDown() override { HostAlerts::Reset(); }

  // The three helpers use PeekJob's result without a check, so they may be called only for jobs
  // the model holds: 10, 20 and 30.
  int32 LinkCount(const char* id) { return model_->PeekJob(id)->GetLinkListTO().GetLinksCount(); }
  std::string Context(const char* id) { return model_->PeekJob(id)->GetCheckoutContext().GetUTF8String(); }
  std::string PlacedIn(const char* id) {
    return model_->PeekJob(id)->GetJobsLinkedToThis().GetListAsString().GetUTF8String();
  }

  InterfacePtr<IQZJobsModel> model_;
  BroadcastRecorder recorder_;
};

// The removal has effects in several places: one save request, a posted layout that still has L2,
// a story no longer placed anywhere, a cleared check-out context and a broadcast. No alert is
// shown when it succeeds.
TEST_F(FrameLinksTest, RemovingALinkSavesTheLayoutAndDetachesThePlacedJob) {
  ASSERT_EQ(PlacedIn("20"), "10");
  model_->RemoveJobLink("10", "L1");
  BroadcastRecorder::Drain();

  ASSERT_EQ(RequestsTo(qzserver::kUnifiedSavePath), 1u);
  std::string posted;
  // The contents of all parts are joined, so the search does not depend on which part carries the
  // layout's links. Looking for L2 as well keeps an empty post from passing the check on L1.
  for (const auto& request : server_->Requests())
    for (const auto& part : request.parts) posted += part.content;
  EXPECT_EQ(posted.find("linktoid:L1"), std::string::npos) << "the saved layout no longer has L1";
  EXPECT_NE(posted.find("linktoid:L2"), std::string::npos);
  EXPECT_EQ(PlacedIn("20"), "");
  EXPECT_EQ(Context("20"), "") << "the check-out went through the removed link";
  bool announced = false;
  for (const auto& d : recorder_.Delivered()) announced = announced || d.messageID == kJobLinkRemovedMsg;
  EXPECT_TRUE(announced);
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

TEST_F(FrameLinksTest, AnUnknownLinkToIDChangesNothingAndSendsNothing) {
  model_->RemoveJobLink("10", "L9");
  model_->RemoveJobLink("10", "l1");  // link-to IDs are compared as they are written
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(LinkCount("10"), 2);
  EXPECT_EQ(Context("20"), "L1");
}

TEST_F(FrameLinksTest, ARefusedSaveKeepsTheLinkSoTheModelStillSaysWhatTheServerHolds) {
  // The two flags are independent. A refusal is a normal reply: it alerts only if it has a
  // message, and nothing is thrown. A failed exchange throws and shows no alert, leaving the
  // report to the caller.
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool alert;   // the server's message is shown
    bool throws;  // the exchange failed: the caller hears of it
  } cases[] = {
      {"refusal with a message", {200, qzserver::EnvelopeXml({false, "The layout is locked.", "", "", "", 7})}, true,
       false},
      {"refusal without a message", {200, qzserver::EnvelopeXml({false, "", "", "", "", 7})}, false, false},
      {"server error", {500, ""}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    server_->SetFault(qzserver::kUnifiedSavePath, c.fault);
    if (c.throws)
      EXPECT_ANY_THROW(model_->RemoveJobLink("10", "L1"));
    else
      model_->RemoveJobLink("10", "L1");
    BroadcastRecorder::Drain();
    server_->ClearFaults();
    // The same link is removed again in each row, which works only because the previous attempt
    // left it in place. Both sides are checked, as a half-undone removal would leave the story
    // detached from a layout that still lists it.
    EXPECT_EQ(LinkCount("10"), 2) << "the link is back";
    EXPECT_EQ(Context("20"), "L1");
    EXPECT_EQ(PlacedIn("20"), "10");
    EXPECT_EQ(HostAlerts::GetRecord().size(), c.alert ? 1u : 0u);
    for (const auto& d : recorder_.Take()) EXPECT_NE(d.messageID, kJobLinkRemovedMsg);
  }
}

// The match is exact and within the given job's own links: "s1" and an empty ID find nothing, and
// S1 is no link of story 20, although 20 is the job placed through it.
TEST_F(FrameLinksTest, IsLinkedToJobAsksForTheServersLinkToID) {
  struct Case {
    const char* linkToID;
    const char* job;
    int16 linked;
  } cases[] = {
      {"S1", "10", 1}, {"S2", "10", 1}, {"L1", "10", 0},  // the client's link-to ID is not the server's
      {"s1", "10", 0}, {"", "10", 0},   {"S1", "20", 0},  {"S1", "no such job", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(model_->IsLinkedToJob(c.linkToID, c.job), c.linked) << c.linkToID << " in " << c.job;
}

TEST_F(FrameLinksTest, NoJobGoesIntoAFrameThatShowsATextJob) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc("layout.indd");
  const UIDRef page(layout.GetDataBase(), InstantiateInterface<IPageList>(layout)->InsertPage(0, 600, 800));
  // Places a file and, if a job is given, writes the job ID on the link's label, not on the frame.
  // That label is what ties the frame's content to a job.
  auto frameOf = [&](const char* jobID, const char* file) {
    UID link;
    const UID frame = HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI::FromFile(IDFile(std::string(file))), &link);
    if (jobID) InstantiateInterface<IScriptLabel>(UIDRef(layout.GetDataBase(), link))->SetTag(QZLabelKeys::kJobID, jobID);
    return frame;
  };
  const UID empty = HostLayout::CreateFrame(page, PMRect(0, 0, 10, 10));
  const UID image = frameOf("30", "/tmp/photo.jpg");
  const UID story = frameOf("20", "/tmp/story.txt");
  // Shows a text file whose link has no job ID. It is allowed in the second row, so it is the job
  // behind the link that decides and not the file's ending.
  const UID unmanaged = frameOf(nullptr, "/tmp/other.txt");
  struct Case {
    const char* name;
    std::vector<UID> frames;
    int16 allowed;
  } cases[] = {
      {"no frames", {}, 1},
      {"two empty frames", {empty, unmanaged}, 1},
      {"an image job", {image}, 1},
      {"an image and a story job", {image, story}, 0},
      {"a story job first", {story, empty}, 0},
  };
  // One frame with a text job is enough for a refusal, wherever it stands: image 30 alone gives 1,
  // but together with story 20 it gives 0.
  for (const Case& c : cases) {
    UIDList frames(layout.GetDataBase());
    for (UID uid : c.frames) frames.Append(uid);
    EXPECT_EQ(model_->CanPlaceInFrames(frames), c.allowed) << c.name;
  }
  documents->CloseDoc(layout);
}

// A script's job link goes through the utility service to the workspace's
// jobs model, which refuses a frame without a link (with the scripts' code),
// a job nobody knows and a layout that is no job's.
TEST_F(FrameLinksTest, AScriptsJobLinkIsRefusedWhereNoPlacementCouldBeRecorded) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef managed = documents->NewDoc("layout.indd");
  InstantiateInterface<IScriptLabel>(managed)->SetTag(QZLabelKeys::kJobID, "10");
  const UIDRef unmanaged = documents->NewDoc("loose.indd");
  // A frame made without a file has no link for a placement to hang on, which is the first row's
  // case. The other rows place a photo, so they get past that point and fail for their own reason.
  auto frameIn = [](const UIDRef& layout, bool withLink) {
    const UIDRef page(layout.GetDataBase(), InstantiateInterface<IPageList>(layout)->InsertPage(0, 600, 800));
    if (!withLink) return HostLayout::CreateFrame(page, PMRect(0, 0, 10, 10));
    return HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI::FromFile(IDFile(std::string("/tmp/photo.jpg"))));
  };
  struct Case {
    const char* name;
    UIDRef layout;
    bool withLink;
    const char* job;
    bool16 linked;
    int32 errorCode;
  } const cases[] = {
      {"a frame without a link", managed, false, "30", kFalse, kQZMCreateJobLinkError},
      {"a job nobody knows", managed, true, "no such job", kFalse, 0},
      {"a layout that is no job's", unmanaged, true, "30", kFalse, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each row, since the first leaves kQZMCreateJobLinkError behind and the other two
    // expect 0: they are refused without a code for the script.
    utils_->SetErrorCode(0);
    const UID frame = frameIn(c.layout, c.withLink);
    documents->SetFrontDoc(c.layout);  // the script works on the front layout
    EXPECT_EQ(utils_->CreateLinkForFrame(PMString(c.job), c.layout.GetDataBase(), frame), c.linked);
    EXPECT_EQ(utils_->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA), c.errorCode);
  }
  documents->CloseDoc(unmanaged);
  documents->CloseDoc(managed);
}

}  // namespace
}  // namespace qztest
