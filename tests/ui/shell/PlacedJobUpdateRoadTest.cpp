// The update of a layout's changed placed jobs, asked of the user with the
// scripted user against the stand-in server: accepted, the new working files
// come down and the user is told what was updated; declined, nothing
// changes on disk and nothing is fetched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "HostLayout.h"
#include "HostClock.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "FileUtils.h"
#include "ILink.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "MainLoop.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace placed_job_update_road_test {

namespace fs = std::filesystem;
using qztest::IDList;

// The layout 620, open, places the photo 621, whose file the client holds as
// revision 1; the server has revision 2.
class PlacedJobUpdateRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    for (const char* id : {"620", "621"}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      // The user may check the layout out (S1) and read the photo (S2).
      job.statusID = std::string(id) == "620" ? "S1" : "S2";
      // The layout is checked out to the user, who edits it.
      if (std::string(id) == "620") {
        job.checkedOutByID = "1";
        job.checkedOutByName = "Demo User";
      }
      server_->Jobs().Put(job);
    }
    server_->Jobs().AddRevision("620", "layout.indd", "layout", 1767225600000LL);
    server_->Jobs().AddRevision("621", "photo.jpg", "revision one", 1767225600000LL);
    server_->Jobs().Update("620", [](qzserver::StoredJob& job) {
      qzserver::StoredLink link;
      link.linkToID = "lt-621";
      link.serverLinkID = "sl-621";
      link.jobID = "621";
      link.jobName = "Job 621";
      job.links.push_back(link);
    });
    controller_ = qztest::WorkspaceData<IQZJobsController>();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(controller_ && model_);
    qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"620", "621"})));
    held_ = *model_->PeekJob("621");
    local_ = held_.GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(local_).parent_path());
    qztest::WriteFile(local_, "revision one");
    layout_ = QueryDocumentList()->NewDoc("layout.indd");
    InstantiateInterface<IScriptLabel>(layout_)->SetTag(QZLabelKeys::kJobID, "620");
    server_->Jobs().AddRevision("621", "photo.jpg", "revision two", 1767312000000LL);
    changed_ = controller_->GetJobDetails(IDList({"621"}));
    ASSERT_EQ(changed_.size(), 1u);
    server_->ClearRequests();
  }
  void TearDown() override {
    HostUIUser::Reset();
    QueryDocumentList()->CloseDoc(layout_);
  }

  // The photo placed in the layout from a file outside the job's folder,
  // its link labelled with the photo's job.
  UIDRef PlacePhotoElsewhere() {
    elsewhere_ = (documents_.path() / "elsewhere" / "photo.jpg").string();
    fs::create_directories(fs::path(elsewhere_).parent_path());
    qztest::WriteFile(elsewhere_, "revision one, elsewhere");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
    const UIDRef page(layout_.GetDataBase(), pages->GetNthPageUID(0));
    UID link = kInvalidUID;
    HostLayout::PlaceFile(page, PMRect(0, 0, 100, 100), URI::FromFile(IDFile(elsewhere_)), &link);
    const UIDRef ref(layout_.GetDataBase(), link);
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(ref);
    if (labels) {
      labels->SetTag(QZLabelKeys::kJobID, "621");
      labels->SetTag(QZLabelKeys::kLinkToID, "lt-621");
    }
    return ref;
  }
  fs::path LinkedPath(const UIDRef& link) {
    InterfacePtr<ILink> placed = InstantiateInterface<ILink>(link);
    return placed ? fs::path(placed->GetResourcePath().GetUTF8String()) : fs::path();
  }

  // The update accepted: the new file comes down, and the placed photo is
  // the job's weblink, which the host reads from that file; the link knows
  // the file as it is after the download, so it is in order.
  void AcceptAndExpectRelinked(const UIDRef& link) {
    HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, nullptr, kOKButtonWidgetID});
    HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
    EXPECT_TRUE(CJobsUIUtils::ProcessUpdateLinks("620", changed_, K2Vector<CQZJobTO>(), controller_, kTrue));
    qztest::PumpIdleTasks();
    EXPECT_EQ(qztest::ReadFile(local_), "revision two");
    InterfacePtr<ILink> placed = InstantiateInterface<ILink>(link);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetResourceURI().GetURI(), "weblink://621/photo.jpg");
    EXPECT_EQ(fs::path(utils_->GetLocalPathFromURI(placed->GetResourceURI()).GetUTF8String()), fs::path(local_));
    IDTime written;
    ASSERT_TRUE(AFile::GetAttribute(IDFile(local_), AFile::kModificationTime, &written));
    EXPECT_EQ(placed->GetResourceModTime(), written);
    InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
    ASSERT_TRUE(facade);
    EXPECT_EQ(facade->QueryLinkState(link, kTrue), ILink::kNormal) << "in order with the new file";
  }

  size_t FileFetches() {
    size_t n = 0;
    for (const auto& request : server_->Requests()) n += request.path.find("/fileStream/") != std::string::npos;
    return n;
  }

  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
  std::string local_;
  UIDRef layout_;
  K2Vector<CQZJobTO> changed_;
  CQZJobTO held_;  // the client's record of 621 before the server's change
  std::string elsewhere_;
};

TEST_F(PlacedJobUpdateRoadTest, AnAcceptedUpdateBringsTheNewFileAndSaysWhatWasUpdated) {
  std::string asked;
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, [&] { asked = qzuitest::TextOf(kQZUIMessageTextWidgetID); },
                         kOKButtonWidgetID});
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  EXPECT_TRUE(CJobsUIUtils::ProcessUpdateLinks("620", changed_, K2Vector<CQZJobTO>(), controller_, kTrue));
  qztest::PumpIdleTasks();
  EXPECT_NE(asked.find("Job 621"), std::string::npos) << asked;
  EXPECT_EQ(qztest::ReadFile(local_), "revision two");
  const auto record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[1].rsrcID, kQZUIMessageDialogRsrcID);
  EXPECT_NE(qzuitest::MessageOf(record[1]).find("Job 621"), std::string::npos) << "the user is told what was updated";
}

// The layout places the photo from a file elsewhere; accepted, the update
// relinks the photo's link to the job, read from its new file and in order
// with it: whether the server lists the layout as placing the photo (the
// layout checked in since) or not (the photo placed since the last check-in).
TEST_F(PlacedJobUpdateRoadTest, AnAcceptedUpdateRelinksThePlacedPhotoToItsNewFile) {
  const UIDRef link = PlacePhotoElsewhere();
  server_->Jobs().Update("621", [](qzserver::StoredJob& job) { job.placedIn.push_back({"620", "Job 620"}); });
  changed_ = controller_->GetJobDetails(IDList({"621"}));
  AcceptAndExpectRelinked(link);
}

TEST_F(PlacedJobUpdateRoadTest, AnAcceptedUpdateRelinksAPhotoPlacedSinceTheLayoutsLastCheckIn) {
  AcceptAndExpectRelinked(PlacePhotoElsewhere());
}

TEST_F(PlacedJobUpdateRoadTest, ADeclinedUpdateFetchesNothingAndLeavesTheFile) {
  const UIDRef link = PlacePhotoElsewhere();
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, nullptr, kCancelButtonWidgetID});
  EXPECT_FALSE(CJobsUIUtils::ProcessUpdateLinks("620", changed_, K2Vector<CQZJobTO>(), controller_, kTrue));
  qztest::PumpIdleTasks();
  EXPECT_EQ(qztest::ReadFile(local_), "revision one");
  EXPECT_EQ(LinkedPath(link), fs::path(elsewhere_)) << "the link stays where it was";
  EXPECT_EQ(FileFetches(), 0u);
  EXPECT_EQ(HostUIUser::GetRecord().size(), 1u) << "only the question";
}

// The check the user starts from the menu: the server is asked which placed
// jobs changed, and the one with a newer revision is offered; declined, the
// file stays as it was.
TEST_F(PlacedJobUpdateRoadTest, TheCheckForUpdatesFindsTheChangedJobOnTheServerAndOffersIt) {
  server_->Jobs().Update("621", [](qzserver::StoredJob& job) { job.lastModifiedMs = 1767312000000LL; });
  qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{held_});
  std::string asked;
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, [&] { asked = qzuitest::TextOf(kQZUIMessageTextWidgetID); },
                         kCancelButtonWidgetID});
  bool16 skipped = kFalse;
  EXPECT_FALSE(QZUIUtils::CheckForUpdates("620", skipped, kTrue)) << "declined";
  EXPECT_FALSE(skipped);
  EXPECT_NE(asked.find("Job 621"), std::string::npos) << asked;
  EXPECT_EQ(qztest::ReadFile(local_), "revision one");
  EXPECT_EQ(FileFetches(), 0u);
}

// The front layout has no managed links: its check-out goes on without a
// question to the server.
TEST_F(PlacedJobUpdateRoadTest, ALayoutWithoutManagedLinksIsNotCheckedBeforeItsCheckOut) {
  EXPECT_TRUE(QZUIUtils::CanProcessCheckout());
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
}

// The photo placed in the front layout as a managed link: its check-out and
// cancel-check-out wait for the update, and a declined update stops them
// with a message of their own.
TEST_F(PlacedJobUpdateRoadTest, ADeclinedUpdateStopsTheFrontLayoutsCheckOutAndItsCancel) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
  UID link = kInvalidUID;
  HostLayout::PlaceFile(UIDRef(layout_.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 100, 100),
                        URI::FromFile(IDFile(local_)), &link);
  InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), link))->SetTag(QZLabelKeys::kJobID, "621");
  server_->Jobs().Update("621", [](qzserver::StoredJob& job) { job.lastModifiedMs = 1767312000000LL; });
  const struct {
    const char* what;
    bool16 (*guard)();
    const char* refusal;
  } cases[] = {
      {"check-out", &QZUIUtils::CanProcessCheckout, "0x1aa100kQZUICannotContinueCheckoutMessageKey"},
      {"cancel", &QZUIUtils::CanProcessCancelCheckout, "0x1aa100kQZUICannotContinuecancelCheckoutMessageKey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostUIUser::Reset();
    qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{held_});
    HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, nullptr, kCancelButtonWidgetID});
    EXPECT_FALSE(c.guard());
    const auto record = HostUIUser::GetRecord();
    ASSERT_EQ(record.size(), 2u);
    PMString refusal(c.refusal);
    refusal.Translate();
    EXPECT_EQ(qzuitest::MessageOf(record[1]), refusal.GetUTF8String());
    EXPECT_EQ(qztest::ReadFile(local_), "revision one");
  }
}

// The front layout is no longer the user's on the server (another user took
// it meanwhile): the check is skipped and the guards refuse, with no
// cannot-continue message on top of what the model said.
TEST_F(PlacedJobUpdateRoadTest, ASkippedCheckRefusesWithoutASecondMessage) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
  UID link = kInvalidUID;
  HostLayout::PlaceFile(UIDRef(layout_.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 100, 100),
                        URI::FromFile(IDFile(local_)), &link);
  InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), link))->SetTag(QZLabelKeys::kJobID, "621");
  server_->Jobs().Update("620", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "99";
    job.checkedOutByName = "Someone Else";
  });
  for (bool16 (*guard)() : {&QZUIUtils::CanProcessCheckout, &QZUIUtils::CanProcessCancelCheckout}) {
    HostUIUser::Reset();
    qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{held_});
    EXPECT_FALSE(guard());
    for (const auto& record : HostUIUser::GetRecord()) {
      const std::string shown = qzuitest::MessageOf(record);
      EXPECT_EQ(shown.find("could not be updated"), std::string::npos) << "a second message: " << shown;
    }
    EXPECT_EQ(qztest::ReadFile(local_), "revision one") << "nothing was updated";
  }
}

}  // namespace placed_job_update_road_test
