// The utility service as one object of the session: its flags, its
// replacing-job mark, and the answers of every kind of operation when the
// session has no workspace.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZTenantInfoTO.h"
#include "IQZTransferData.h"
#include "ModelTestSupport.h"
#include "PMPoint.h"
#include "URI.h"

namespace {

class QZUtilsFrameTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(utils_); }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

// The three flags, each with its setter and getter.
struct Flag {
  const char* name;
  void (IQZUtils::*set)(int32);
  bool16 (IQZUtils::*get)();
};
const Flag kFlags[] = {
    {"Quitting", &IQZUtils::SetQuitting, &IQZUtils::IsQuitting},
    {"HandlingUpload", &IQZUtils::SetHandlingUpload, &IQZUtils::IsHandlingUpload},
    {"HandlingInCopyCheckout", &IQZUtils::SetHandlingInCopyCheckout, &IQZUtils::IsHandlingInCopyCheckout},
};

}  // namespace

TEST_F(QZUtilsFrameTest, FlagsStartClearAndFollowTheirSetters) {
  for (const Flag& flag : kFlags) {
    IQZUtils* u = utils_.get();
    EXPECT_FALSE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(1);
    EXPECT_TRUE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(0);
    EXPECT_FALSE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(0x10000);  // wider than the flag: still set, not cut to 0
    EXPECT_TRUE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(-1);
    EXPECT_TRUE((u->*flag.get)()) << flag.name;
  }
  // Each flag is its own.
  utils_->SetQuitting(0);
  utils_->SetHandlingUpload(0);
  utils_->SetHandlingInCopyCheckout(1);
  EXPECT_FALSE(utils_->IsQuitting());
  EXPECT_FALSE(utils_->IsHandlingUpload());
  EXPECT_TRUE(utils_->IsHandlingInCopyCheckout());
}

TEST_F(QZUtilsFrameTest, TheUtilitiesBossHandsOutOneObjectThatKeepsItsState) {
  IQZUtils* first = utils_.get();
  first->SetQuitting(1);
  first->SetHandlingUpload(1);
  first->SetReplacingJobID("J9");
  utils_.reset();

  InterfacePtr<IQZUtils> again = qztest::Utils();
  ASSERT_TRUE(again);
  EXPECT_EQ(again.get(), first);
  EXPECT_TRUE(again->IsQuitting());
  EXPECT_TRUE(again->IsHandlingUpload());
  EXPECT_FALSE(again->IsHandlingInCopyCheckout());
  EXPECT_TRUE(again->IsJobBeingReplaced("J9"));
  EXPECT_EQ(again->GetRealAsString(1.5).GetUTF8String(), "1.5") << "the same object still serves";
}

TEST_F(QZUtilsFrameTest, ReplacingMarkNamesOneJobExactly) {
  // Until a job is marked the mark is empty, which only the empty ID equals.
  EXPECT_TRUE(utils_->IsJobBeingReplaced(""));
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J1"));

  utils_->SetReplacingJobID("J1");
  EXPECT_TRUE(utils_->IsJobBeingReplaced("J1"));
  EXPECT_FALSE(utils_->IsJobBeingReplaced("j1")) << "IDs compare with case";
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J1~2"));
  EXPECT_FALSE(utils_->IsJobBeingReplaced(""));

  utils_->SetReplacingJobID("J2");
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J1"));
  EXPECT_TRUE(utils_->IsJobBeingReplaced("J2"));

  utils_->ClearReplacingJobID();
  EXPECT_TRUE(utils_->IsJobBeingReplaced(""));
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J2"));
}

// Converting a job marks it, and the mark stays until it is cleared.
TEST_F(QZUtilsFrameTest, ConvertingToICMLMarksTheJob) {
  CQZJobTO job;
  job.SetJobID("J7");
  PMString path("/tmp/J7.icml");
  utils_->ConvertToICML(job, path);
  EXPECT_TRUE(utils_->IsJobBeingReplaced("J7"));
  EXPECT_FALSE(utils_->IsJobBeingReplaced(""));
  utils_->ClearReplacingJobID();
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J7"));
}

// Without a workspace every getter answers its empty value (or the value its
// topic names for missing data), every setter kFailure, and nothing throws.
TEST_F(QZUtilsFrameTest, WithoutWorkspaceGettersAreEmptyAndSettersFail) {
  HostSession::SetWorkspaceAvailable(false);

  // session, server and login
  EXPECT_EQ(utils_->GetQuzaraServer().GetUTF8String(), "");
  EXPECT_EQ(utils_->GetDomainName().GetUTF8String(), "");
  EXPECT_TRUE(utils_->GetRegions().empty());
  EXPECT_EQ(utils_->GetUsername().GetUTF8String(), "");
  EXPECT_EQ(utils_->GetTenantName().GetUTF8String(), "");
  EXPECT_EQ(utils_->GetCookieValue("QUZARA_SESSION").GetUTF8String(), "");
  EXPECT_TRUE(utils_->GetTenantList().empty());
  EXPECT_TRUE(utils_->GetServerTenantList().empty());
  EXPECT_TRUE(utils_->GetUserRoles().empty());
  EXPECT_FALSE(utils_->IsSAMLLogin());
  EXPECT_FALSE(utils_->IsValidPassword("pw"));
  EXPECT_EQ(utils_->GetCurrentMode(), 0);
  EXPECT_EQ(utils_->SetQuzaraServer("https://other.example.test"), kFailure);
  EXPECT_EQ(utils_->SetPassword("pw"), kFailure);
  EXPECT_EQ(utils_->SetTenantID("T1"), kFailure);
  EXPECT_EQ(utils_->SetTenantName("Tenant"), kFailure);
  EXPECT_EQ(utils_->SetUsername("u"), kFailure);
  EXPECT_EQ(utils_->SetTenantList({KeyValuePair<PMString, PMString>("T", "1")}), kFailure);
  EXPECT_EQ(utils_->SetPersistentFlag(1), kFailure);
  EXPECT_EQ(utils_->SetSessionID("S"), kFailure);

  // jobs, profiles and configuration
  EXPECT_EQ(utils_->GetJobName("J1").GetUTF8String(), "");
  EXPECT_EQ(utils_->GetWorkingFileExtension("J1").GetUTF8String(), "");
  EXPECT_TRUE(utils_->FindJobInAllModels("J1").empty());
  EXPECT_TRUE(utils_->BuildJobTOArray(K2Vector<PMString>{"J1"}).empty());
  EXPECT_TRUE(utils_->BuildJobTOArray(PMString("<ServerResponse/>")).empty());
  EXPECT_EQ(utils_->GetJobByPath("/a/b"), nullptr);
  EXPECT_EQ(utils_->GetParentJob("J1"), nullptr);
  EXPECT_EQ(utils_->FindProfileDetails("P1"), nullptr);
  EXPECT_TRUE(utils_->GetAllProfiles().empty());
  EXPECT_TRUE(utils_->GetDNADetails("P1").GetDNA_ID().IsEmpty());
  EXPECT_TRUE(utils_->GetCustomMetaDataFields(0).empty());
  EXPECT_TRUE(utils_->GetTenantInfo().GetID().IsEmpty());
  EXPECT_FALSE(utils_->GetTenantInfo().IsToolboxExportEnabled());
  EXPECT_FALSE(utils_->IsJobCheckedOut("J1"));
  EXPECT_FALSE(utils_->IsCheckinInProcess("J1"));
  EXPECT_FALSE(utils_->IsCheckoutInProcess("J1"));
  EXPECT_FALSE(utils_->CanAbortUpload("J1"));
  EXPECT_EQ(utils_->GetRunningThreadCount(), 0);
  EXPECT_EQ(utils_->GetJobCheckedoutState("J1", kFalse, nullptr, kInvalidUID), 2) << "2: not checked out";
  EXPECT_EQ(utils_->GetOpenDocRef("J1"), kInvalidUIDRef);
  EXPECT_EQ(utils_->CheckInJobForScriptCall("J1", "", "", "", 0, 0, IDFile(), "", ""), 1);
  EXPECT_EQ(utils_->ExportToICML("J1"), kFailure);

  // rights and preferences: the status rights and the two login defaults
  // answer true while nothing is loaded
  EXPECT_FALSE(utils_->CanOverrideJob());
  EXPECT_FALSE(utils_->IsStatusAccessible("S1"));
  EXPECT_TRUE(utils_->CanEditMetadata("S1"));
  EXPECT_TRUE(utils_->CanMove("S1"));
  EXPECT_TRUE(utils_->GetDontNotifyUser());
  EXPECT_TRUE(utils_->GetSavedLoginFlag());
  EXPECT_EQ(utils_->GetDownloadPlacedAssetPreference(), 0);
  EXPECT_EQ(utils_->GetLastActivityTime(), 0);
  EXPECT_EQ(utils_->SetWorkspacePreferenceFlag(nullptr, 1), kFailure);

  // commands, UI and documents
  EXPECT_EQ(utils_->SetBaseURLCommand("https://x.example.test", "eu"), kFailure);
  EXPECT_EQ(utils_->SetUserDataCommand("u", 1), kFailure);
  EXPECT_EQ(utils_->ShowBackgroundMessage("m", "", 40400), kFailure);
  EXPECT_EQ(utils_->RelinkLinkCommand({}, kTrue), kFailure);
  EXPECT_EQ(utils_->GetQuzaraPanelID(), -1);
  EXPECT_EQ(utils_->GetPanelByWidgetID(7), nullptr);
  EXPECT_FALSE(utils_->ShowAlert("t", "m", 40400));
  UIDRef opened(reinterpret_cast<IDataBase*>(0x1), UID(5));
  EXPECT_EQ(utils_->OpenFile(&opened, "/tmp/a.indd"), kFailure);
  EXPECT_EQ(utils_->GetDocumentByPath("/tmp/a.indd"), kInvalidUIDRef);
  EXPECT_EQ(utils_->GetDocumentList(), nullptr);
  EXPECT_TRUE(utils_->GetFileURI("/tmp/a.jpg").IsEmpty());
  EXPECT_EQ(utils_->GetPagePoint(nullptr, kInvalidUID, PMPoint(3, 4), 0), PMPoint(3, 4)) << "unchanged";
  EXPECT_EQ(utils_->GetSelectedItems().Length(), 0);
  InterfacePtr<IQZTransferData> progress;
  utils_->GetProcessPanelData(progress);
  utils_->GetCurrentPanelData(progress);
  utils_->GetSelectionPanelData(progress);
  EXPECT_FALSE(progress);

  EXPECT_NO_THROW({
    EXPECT_FALSE(utils_->Logout());
    EXPECT_FALSE(utils_->Login("u", "pw", ""));
    utils_->PostLoginProcess();
    utils_->ListJobs();
    utils_->UpdateConfigurationData();
    utils_->ResetConfigurationData();
    utils_->Broadcast(0x1A4F10, PMString());
    utils_->Broadcast(0x1A4F10, K2Vector<CQZJobTO>(1));
    utils_->RemoveJobs({"J1"});
    utils_->AddJobToCheckinProcess("J1");
    utils_->AbortCheckoutProcess("J1");
    utils_->ClearCheckoutJobs();
    utils_->StartAutoRefreshTimer(kTrue);
    utils_->ShowServerErrorMessage();
    utils_->YieldDuringUpload();
    utils_->CheckFrontDocumentTenant();
  });

  HostSession::SetWorkspaceAvailable(true);
}
