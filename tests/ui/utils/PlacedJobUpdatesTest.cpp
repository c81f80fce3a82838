// Updates of placed jobs, decided with the real model behind them: the
// question and its dialog by the length of the list, what a declined update
// leaves alone, the records taken over when nothing needs downloading, the
// download question before an output, and the list of what was updated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "HostUIUser.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace placed_job_updates_test {

using qztest::JobXml;

K2Vector<PMString> Names(int count) {
  K2Vector<PMString> names;
  for (int i = 1; i <= count; ++i) names.push_back(PMString("Job " + std::to_string(i)));
  return names;
}

// Logged in on a stand-in server; the workspace's model holds 501 and 502.
class PlacedJobUpdatesTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    HostUIUser::Reset();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    controller_ = qztest::WorkspaceData<IQZJobsController>();
    ASSERT_TRUE(model_ && controller_);
    qztest::HoldJobs(model_.get(), Records({"501", "502"}));
    server_->ClearRequests();
  }
  void TearDown() override { HostUIUser::Reset(); }

  K2Vector<CQZJobTO> Records(std::initializer_list<const char*> ids, const char* prefix = "Job ") {
    std::string list;
    for (const char* id : ids) {
      std::string xml = JobXml(id, "", "S1", std::string("pic") + id + ".jpg");
      xml.replace(xml.find("Job "), 4, prefix);
      list += xml;
    }
    return utils_->BuildJobTOArray(
        PMString("<ServerResponse><success>true</success><resultList>" + list + "</resultList></ServerResponse>"));
  }

  static std::vector<int32> DialogsShown() {
    std::vector<int32> ids;
    for (const auto& record : HostUIUser::GetRecord()) ids.push_back(record.rsrcID);
    return ids;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobsController> controller_;
};

TEST_F(PlacedJobUpdatesTest, TheUpdatedListIsOneNameALineInTheDialogItsLengthAsks) {
  EXPECT_EQ(QZUIUtils::BuildUpdatedPlacedJobsMessage(Names(2)).GetUTF8String(), "Job 1\nJob 2\n");
  EXPECT_TRUE(QZUIUtils::BuildUpdatedPlacedJobsMessage(K2Vector<PMString>()).IsEmpty());
  const struct {
    int names;
    int32 dialog;
  } cases[] = {{20, kQZUIMessageDialogRsrcID}, {21, kQZUIUpdatedPlacedJobsLongDialogRsrcID}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    HostUIUser::Reset();
    QZUIUtils::ShowUpdatedPlacedJobsMessage(Names(c.names));
    ASSERT_EQ(DialogsShown(), std::vector<int32>({c.dialog}));
    // The record shows line feeds as "\n".
    const std::string shown = qzuitest::MessageOf(HostUIUser::GetRecord()[0]);
    EXPECT_EQ(shown.rfind("Job 1\\nJob 2\\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("Job " + std::to_string(c.names) + "\\n"), std::string::npos) << shown;
  }
}

// The user declines: nothing is downloaded, and the records changed without
// a new revision are not taken over either.
TEST_F(PlacedJobUpdatesTest, ADeclinedUpdateChangesNothing) {
  const struct {
    int jobs;
    int32 dialog;
  } cases[] = {{20, kQZUIQuestionDialogRsrcID}, {21, kQZUIUpdatePlacedJobsLongDialogRsrcID}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jobs);
    HostUIUser::Reset();
    K2Vector<CQZJobTO> newer;
    for (int i = 0; i < c.jobs; ++i) newer.push_back(Records({"501"})[0]);
    HostUIUser::QueueTurn({c.dialog, nullptr, kCancelButtonWidgetID});
    EXPECT_FALSE(CJobsUIUtils::ProcessUpdateLinks("L1", newer, Records({"502"}, "Renamed "), controller_, kTrue));
    EXPECT_EQ(DialogsShown(), std::vector<int32>({c.dialog}));
    EXPECT_EQ(model_->GetJobName("502").GetUTF8String(), "Job 502") << "the other records are not taken over";
    for (const auto& request : server_->Requests())
      EXPECT_EQ(request.path.find("fileStream"), std::string::npos) << "nothing downloaded";
  }
}

TEST_F(PlacedJobUpdatesTest, WithNothingToDownloadTheChangedRecordsAreTakenOverWithoutAQuestion) {
  EXPECT_TRUE(CJobsUIUtils::HandleModifiedJobs("L1", K2Vector<CQZJobTO>(), controller_, kTrue));
  EXPECT_TRUE(CJobsUIUtils::ProcessUpdateLinks("L1", K2Vector<CQZJobTO>(), Records({"502"}, "Renamed "), controller_,
                                               kTrue));
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  EXPECT_TRUE(DialogsShown().empty());
  EXPECT_EQ(model_->GetJobName("502").GetUTF8String(), "Renamed 502");
  EXPECT_FALSE(CJobsUIUtils::HandleModifiedJobs("L1", Records({"501"}), InterfacePtr<IQZJobsController>(), kFalse))
      << "no controller to download with";
}

// Only the user's own checked-out stories are set apart from the question.
TEST_F(PlacedJobUpdatesTest, TheUsersOwnCheckedOutStoriesAreSetApart) {
  utils_->PostLoginProcess();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(
      "<ServerResponse><success>true</success><resultList>" + JobXml("601", "1", "S1", "mine.icml") +
      JobXml("602", "2", "S1", "theirs.icml") + JobXml("603", "1", "S1", "mine.indd") + JobXml("604", "", "S1", "a.icml") +
      "</resultList></ServerResponse>"));
  K2Vector<CQZJobTO> own;
  const K2Vector<CQZJobTO> rest = CJobsUIUtils::RemoveICMLJobs(jobs, own);
  std::vector<std::string> ownIDs, restIDs;
  for (const CQZJobTO& job : own) ownIDs.push_back(job.GetJobID().GetUTF8String());
  for (const CQZJobTO& job : rest) restIDs.push_back(job.GetJobID().GetUTF8String());
  EXPECT_EQ(ownIDs, std::vector<std::string>({"601"}));
  EXPECT_EQ(restIDs, std::vector<std::string>({"602", "603", "604"}));
}

// The update goes ahead without a question; where the server cannot be
// reached, or the model is in the middle of a text-editor check-out, nothing
// is downloaded now, and the records are taken over all the same.
TEST_F(PlacedJobUpdatesTest, WithoutAConnectionOrDuringAStoryCheckOutNothingIsDownloadedNow) {
  const auto downloads = [this] {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path.find("fileStream") != std::string::npos;
    return count;
  };
  // A text-editor check-out is being handled: the model's own command
  // downloads and relinks once it is done, so this answers "went ahead".
  utils_->SetHandlingInCopyCheckout(1);
  EXPECT_TRUE(CJobsUIUtils::HandleModifiedJobs("L1", Records({"501"}, "Deferred "), controller_, kFalse));
  utils_->SetHandlingInCopyCheckout(0);
  EXPECT_EQ(downloads(), 0u);
  EXPECT_TRUE(DialogsShown().empty()) << "nothing was updated yet to tell of";
  EXPECT_EQ(model_->GetJobName("501").GetUTF8String(), "Deferred 501");

  // The server went away: the client finds out at its next request.
  server_->Stop();
  EXPECT_FALSE(utils_->IsJobDeleted("502"));
  EXPECT_FALSE(CJobsUIUtils::HandleModifiedJobs("L1", Records({"502"}, "Offline "), controller_, kFalse));
  EXPECT_TRUE(DialogsShown().empty());
  EXPECT_EQ(model_->GetJobName("502").GetUTF8String(), "Offline 502") << "the records are taken over first";
}

TEST_F(PlacedJobUpdatesTest, TheDownloadQuestionBeforeAnOutputAsksByTheOption) {
  const struct {
    int32 option;
    const char* key;
    WidgetID pressed;
    bool16 agreed;
  } cases[] = {
      {CJobsUIUtils::kQZDownloadPlacedJobHighRes, "0x1aa100kQZUIDownloadPlacedJobHighResPromptKey",
       kQZUIDownloadPlacedAssetsButtonWidgetID, kTrue},
      {CJobsUIUtils::kQZDownloadPlacedImageHighRes, "0x1aa100kQZUIDownloadPlacedImageHighResPromptKey",
       kQZUIDownloadPlacedAssetsButtonWidgetID, kTrue},
      {CJobsUIUtils::kQZDownloadPlacedJob, "0x1aa100kQZUIDownloadPlacedJobPromptKey", kCancelButtonWidgetID, kFalse},
      {9, "0x1aa100kQZUIDownloadPlacedJobHighResPromptKey", kCancelButtonWidgetID, kFalse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    HostUIUser::Reset();
    PMString expected(c.key);
    expected.Translate();
    std::string shown;
    HostUIUser::QueueTurn({kQZUIDownloadPlacedAssetsDialogRsrcID,
                           [&] {
                             shown = qzuitest::TextOf(kQZUIMessageTextWidgetID);
                             if (c.pressed != kCancelButtonWidgetID) {
                               EXPECT_TRUE(HostUIUser::Press(c.pressed));
                             }
                           },
                           c.pressed == kCancelButtonWidgetID ? kCancelButtonWidgetID : kInvalidWidgetID});
    EXPECT_EQ(CJobsUIUtils::GetUserOption(c.option), c.agreed);
    EXPECT_EQ(shown, expected.GetUTF8String());
  }
}

TEST_F(PlacedJobUpdatesTest, WithoutAnOpenLayoutNothingIsAskedAndTheWorkGoesOn) {
  EXPECT_EQ(CJobsUIUtils::DownloadPlacedAssets("L1", CJobsUIUtils::kQZDownloadPlacedJob), 1);
  EXPECT_TRUE(QZUIUtils::CanProcessCheckout()) << "no front layout with managed links";
  EXPECT_TRUE(QZUIUtils::CanProcessCancelCheckout());
  EXPECT_FALSE(QZUIUtils::CanCheckForUpdates("L1"));
  EXPECT_FALSE(QZUIUtils::UpdatePlacements(kInvalidUIDRef));
  EXPECT_TRUE(DialogsShown().empty());
  EXPECT_TRUE(server_->Requests().empty()) << "the server is not asked";
}

}  // namespace placed_job_updates_test
