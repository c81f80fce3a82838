// The login, tenant and application actions over a session, dialogs and host
// that a table sets: what each calls, in order, and what a failure or a
// tenant kept leaves undone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "QZSessionActions.h"

// Compiled in one batch with other test files: its names stay its own.
namespace session_actions_test {

namespace {

// The actions under test are inherited, and the overrides stand in for the steps they call. Steps
// that do something append an entry to calls, which so becomes the trace of one run. IsLoggedIn,
// CurrentTenantID and StoredTenantID only answer from the fields, so how often an action asks them
// does not affect a case.
class FakeSessionActions : public QZSessionActions {
 public:
  // The throw flags are read after the step has been recorded, so a failing step still stands in
  // the trace, ahead of its HandleException entry.
  bool loggedIn = false, loginThrows = false, logoutThrows = false;
  // The current tenant is "t1" in every case. A case that leaves stored empty stands for a dialog
  // closed without a choice, which must not count as a change of tenant.
  std::string tenant = "t1", stored;
  std::vector<std::string> calls;

 protected:
  void LogInfo(const char* method, const PMString&) override { calls.push_back(std::string("info ") + method); }
  void Log(const char* method, const PMString&) override { calls.push_back(std::string("log ") + method); }
  void RevealLogFolder() override { calls.push_back("RevealLogFolder"); }
  bool IsLoggedIn() override { return loggedIn; }
  void ProcessLogin() override {
    calls.push_back("ProcessLogin");
    if (loginThrows) throw std::runtime_error("login failed");
  }
  void Logout() override {
    calls.push_back("Logout");
    if (logoutThrows) throw std::runtime_error("logout failed");
  }
  // The message of the exception goes into the entry, so a case shows which failure arrived, and
  // handling it twice would show as two entries.
  void HandleException(const std::exception& error) override {
    calls.push_back(std::string("HandleException ") + error.what());
  }
  PMString CurrentTenantID() override { return PMString(tenant.c_str()); }
  PMString StoredTenantID() override { return PMString(stored.c_str()); }
  void PreSwitchTenantProcess() override { calls.push_back("PreSwitchTenantProcess"); }
  void PostSwitchTenantProcess() override { calls.push_back("PostSwitchTenantProcess"); }
  void ShowDialog(int32 rsrc) override { calls.push_back("ShowDialog " + std::to_string(rsrc)); }
  void ShowPreferences(int32 panel) override { calls.push_back("ShowPreferences " + std::to_string(panel)); }
  void OpenJobDetailsDlg(int32 type) override { calls.push_back("OpenJobDetailsDlg " + std::to_string(type)); }
};

// One row of the table. Both members are plain function pointers, so a lambda given for them must
// not capture anything; setup changes the fake before run calls the action.
struct SessionActionCase {
  const char* name;
  void (*setup)(FakeSessionActions&);
  void (*run)(FakeSessionActions&);
  std::vector<std::string> calls;
};

// These give the member calls the function pointer type that run needs and let several rows share
// them.
void LoginLogout(FakeSessionActions& a) { a.ProcessLoginLogout(); }
void SwitchTenant(FakeSessionActions& a) { a.HandleSwitchTenant(); }
void NoSetup(FakeSessionActions&) {}

// The part common to all tenant cases. It must stay defined above the table, because the table
// copies it while being initialised, and objects in one source file are initialised in the order
// of their definitions.
const std::vector<std::string> kSwitchUntilDialog = {"info HandleSwitchTenant", "PreSwitchTenantProcess",
                                                     "ShowDialog 40000"};

// Takes the list by value, so the shared prefix stays as it is: three entries go in and a new list
// of four comes out.
std::vector<std::string> Then(std::vector<std::string> calls, const std::string& last) {
  calls.push_back(last);
  return calls;
}

const SessionActionCase kSessionActionCases[] = {
    {"LogFolder", NoSetup, [](FakeSessionActions& a) { a.ShowQuzaraLogFolder(); },
     {"info ShowQuzaraLogFolder", "RevealLogFolder"}},
    {"LoginWithoutSessionOnlyLogsIn", NoSetup, LoginLogout, {"log ProcessLoginLogout", "ProcessLogin"}},
    {"LoginWithSessionOnlyLogsOut", [](FakeSessionActions& a) { a.loggedIn = true; }, LoginLogout,
     {"log ProcessLoginLogout", "Logout"}},
    {"FailedLoginIsHandledOnceHere", [](FakeSessionActions& a) { a.loginThrows = true; }, LoginLogout,
     {"log ProcessLoginLogout", "ProcessLogin", "HandleException login failed"}},
    {"FailedLogoutIsHandledOnceHere",
     [](FakeSessionActions& a) {
       // Both flags are needed: without a session the action would take the login branch and never
       // reach the failing logout.
       a.loggedIn = true;
       a.logoutThrows = true;
     },
     LoginLogout, {"log ProcessLoginLogout", "Logout", "HandleException logout failed"}},
    {"SwitchToAnotherTenantReloads", [](FakeSessionActions& a) { a.stored = "t2"; }, SwitchTenant,
     Then(kSwitchUntilDialog, "PostSwitchTenantProcess")},
    {"SwitchToTheSameTenantReloadsNothing", [](FakeSessionActions& a) { a.stored = "t1"; }, SwitchTenant,
     kSwitchUntilDialog},
    {"SwitchDialogClosedWithoutChoiceReloadsNothing", NoSetup, SwitchTenant, kSwitchUntilDialog},
    {"SwitchToATenantDifferingInCaseReloads", [](FakeSessionActions& a) { a.stored = "T1"; }, SwitchTenant,
     Then(kSwitchUntilDialog, "PostSwitchTenantProcess")},
    {"Preferences", NoSetup, [](FakeSessionActions& a) { a.CreatePrefComponent(); }, {"ShowPreferences 1745360"}},
    {"NewJob", NoSetup, [](FakeSessionActions& a) { a.OpenNewJobDialog(QZSessionActions::kNewJob); },
     {"OpenJobDetailsDlg 0"}},
    {"NewJobFromDocument", NoSetup,
     [](FakeSessionActions& a) { a.OpenNewJobDialog(QZSessionActions::kNewJobFromDocument); },
     {"OpenJobDetailsDlg 1"}},
};

class SessionActionsTableTest : public ::testing::TestWithParam<SessionActionCase> {};

// An exception leaving the action fails the case, as the action has to handle it itself. The whole
// trace is then compared, so an extra, missing or swapped call fails too.
TEST_P(SessionActionsTableTest, CallsWhatTheActionNeedsInOrder) {
  const SessionActionCase& c = GetParam();
  FakeSessionActions actions;
  c.setup(actions);
  EXPECT_NO_THROW(c.run(actions));
  EXPECT_EQ(actions.calls, c.calls);
}

// The name field becomes part of the test's name, so it must be unique and made of letters and
// digits only, without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, SessionActionsTableTest, ::testing::ValuesIn(kSessionActionCases),
                         [](const ::testing::TestParamInfo<SessionActionCase>& info) { return info.param.name; });

}  // namespace

}  // namespace session_actions_test
