// The user's rights and flags as the utility service reads them from the
// session, with their answers when the session holds no preference data.
#include <gtest/gtest.h>

#include <string>

#include "HostSession.h"
#include "IQZMPrefData.h"
#include "IQZQuzaraPreference.h"
#include "ModelTestSupport.h"

namespace {

// Checks rights and flags that the utility service derives from the session's preference data and
// from the user's preferences. The tests write through the preference interfaces, or through the
// service's own setter, and read back through the service. Taking the workspace away brings out
// the default answers, and it has to be made available again before anything is read or written
// through it.
class PreferenceFlagsTest : public qztest::SessionTest {
 protected:
  // Builds a complete session info with just the given roles, so that each case stands alone and
  // no role of the case before is carried over.
  void SetRoles(const std::string& roles) {
    prefs_->SetSessionInfo(PMString(
        "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>me</userName>"
        "<userID>U-1</userID><roles>" + roles + "</roles></SessionInfoTO></resultList></ServerResponse>"));
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

TEST_F(PreferenceFlagsTest, RolesGrantOverridingAndOtherUsersJobs) {
  ASSERT_TRUE(prefs_);
  // Each role must raise its own flag and leave the other down, so a mix-up of the two fails in
  // both rows.
  const struct {
    const char* roles;
    bool override, others;
  } cases[] = {
      {"", false, false},
      {"<role>ROLE_JOB_OVERRIDE</role>", true, false},
      {"<role>ROLE_CAN_ACCESS_JOBS_FOR_OTHER_USERS</role>", false, true},
      {"<role>role_job_override</role>", false, false},  // roles compare with case
  };
  for (const auto& c : cases) {
    SetRoles(c.roles);
    EXPECT_EQ(utils_->CanOverrideJob(), c.override ? kTrue : kFalse) << c.roles;
    EXPECT_EQ(utils_->CanShowOtherUsersJobs(), c.others ? kTrue : kFalse) << c.roles;
  }
}

TEST_F(PreferenceFlagsTest, ThePersistentFlagReadsBack) {
  // Without preference data the saved login flag reads true, so the false after writing 0 shows
  // that the stored value was read. The closing 0 shows that a set flag can be cleared again.
  for (int16 value : {0, 1, 0}) {
    EXPECT_EQ(utils_->SetPersistentFlag(value), kSuccess);
    EXPECT_EQ(utils_->GetSavedLoginFlag(), value ? kTrue : kFalse);
  }
}

TEST_F(PreferenceFlagsTest, WithoutPreferenceDataTheDefaults) {
  // The defaults do not all point one way: the two notification and login flags read true, the
  // rights are refused, and writing the flag reports failure.
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_TRUE(utils_->GetDontNotifyUser());
  EXPECT_TRUE(utils_->GetSavedLoginFlag());
  EXPECT_FALSE(utils_->CanOverrideJob());
  EXPECT_EQ(utils_->SetPersistentFlag(1), kFailure);
  EXPECT_FALSE(utils_->IsStatusAccessible("S1"));
  // The last two checks run with the workspace back, so their answers come from the absent UI
  // plug-in and not from absent preferences.
  HostSession::SetWorkspaceAvailable(true);
  EXPECT_EQ(utils_->GetQuzaraPanelID(), -1) << "no UI plug-in";
  EXPECT_FALSE(utils_->IsToolboxExportEnabled());
}

// The preferences panel's choices, read where the UI and the jobs model look
// for them; each is off until the user's preferences hold it.
TEST_F(PreferenceFlagsTest, TheUsersPanelChoicesReadBackAndAreOffWithoutPreferences) {
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(utils_->CanShowJobToolTips());
  EXPECT_FALSE(utils_->CanLaunchDocumentPanel());
  EXPECT_EQ(utils_->GetDownloadPlacedAssetPreference(), 0);
  EXPECT_EQ(utils_->GetHandleLayoutClosingPreference(), 0);
  HostSession::SetWorkspaceAvailable(true);

  InterfacePtr<IQZQuzaraPreference> preferences = qztest::WorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE);
  ASSERT_TRUE(preferences);
  preferences->SetShowJobToolTips(kTrue);
  preferences->SetLaunchDocumentPanel(kTrue);
  // The values 2 and 1 differ from each other and from the default 0, so neither a swapped read
  // nor a default can pass.
  preferences->SetDownloadPlacedAssetPreference(2);
  preferences->SetHandleLayoutClosingPreference(1);
  EXPECT_TRUE(utils_->CanShowJobToolTips());
  EXPECT_TRUE(utils_->CanLaunchDocumentPanel());
  EXPECT_EQ(utils_->GetDownloadPlacedAssetPreference(), 2);
  EXPECT_EQ(utils_->GetHandleLayoutClosingPreference(), 1);
}

}  // namespace
