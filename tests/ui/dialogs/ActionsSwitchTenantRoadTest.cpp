// The switch-tenant menu action walked as a user walks it: the plug-in's
// action component opens the switch-tenant dialog, the scripted user picks a
// tenant against the stand-in server, and the new tenant is loaded only when
// the session really moved to another tenant.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "InterfacePtr.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace actions_switch_tenant_road_test {

namespace {

constexpr ActionID kSwitchTenantActionID = kQZUISwitchTenantActionID;

class ActionsSwitchTenantRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    HostAlerts::Reset();
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    ASSERT_NO_FATAL_FAILURE(LogInAsEditorToTenantA());
  }
  void TearDown() override { HostUIUser::Reset(); }

  size_t LogCount(const std::string& method) const {
    size_t count = 0;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      count += line.find(" - " + method) != std::string::npos || line.find(method) != std::string::npos;
    return count;
  }

  // The menu action with the scripted user choosing `tenant` and pressing OK.
  void SwitchTenantFromTheMenu(const char* tenant) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUISwitchTenantDialogRsrcID;
    turn.actions = [tenant] {
      ASSERT_TRUE(HostUIUser::Choose(kQZUISwitchTenantDropDownWidgetID, PMString::Verbatim(tenant)));
    };
    turn.end = kOKButtonWidgetID;
    HostUIUser::QueueTurn(turn);
    InterfacePtr<IActionComponent> component(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(component);
    component->DoAction(nullptr, kSwitchTenantActionID, GSysPoint(), nullptr);
  }
};

TEST_F(ActionsSwitchTenantRoadTest, AnotherTenantIsLoadedAndTheSameOneIsNot) {
  SwitchTenantFromTheMenu("Tenant B & Co");
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), "22");
  EXPECT_EQ(LogCount("PreSwitchTenantProcess"), 1u);
  EXPECT_EQ(LogCount("PostSwitchTenantProcess"), 1u) << "a new tenant is loaded";

  // The tenant already in use, chosen again: saved first, nothing reloaded.
  SwitchTenantFromTheMenu("Tenant B & Co");
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), "22");
  EXPECT_EQ(LogCount("PreSwitchTenantProcess"), 2u);
  EXPECT_EQ(LogCount("PostSwitchTenantProcess"), 1u) << "the same tenant is not loaded again";
  size_t dialogs = 0;
  for (const auto& record : HostUIUser::GetRecord()) dialogs += record.rsrcID == kQZUISwitchTenantDialogRsrcID;
  EXPECT_EQ(dialogs, 2u) << "each action opened the dialog once";
}

}  // namespace

}  // namespace actions_switch_tenant_road_test
