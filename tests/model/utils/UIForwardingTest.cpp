// The utility service's synchronous calls into the UI plug-in: each answers
// its own fallback while the UI plug-in is not loaded, and reaches the stand-in
// facade once it is. Panels are bosses with a control view and a real jobs
// controller, listed by the stand-in facade.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "ModelTestSupport.h"
#include "TestUIFacade.h"

// Compiled in one batch with other test files: its names stay its own.
namespace uiforwarding_test {

namespace {

constexpr ClassID kControllerPanelBoss{0x7F5181};

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "UIForwardingTest",
      {{kControllerPanelBoss,
        "kControllerPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}}}});
  return true;
}();

struct Forwarder {
  const char* name;
  // The facade's record of the call; empty for a question that records none.
  const char* facadeCall;
  bool logged;
  std::function<void(IQZUtils&)> call;
};

const UIDRef kItem(nullptr, UID(7));

std::vector<Forwarder> Forwarders() {
  return {
      {"AddRemarksAdornment", "AddRemarksAdornment", false, [](IQZUtils& u) { u.AddRemarksAdornment(kItem); }},
      {"AddRouteArticlesDynamicMenu", "AddRouteArticlesDynamicMenu", false,
       [](IQZUtils& u) { u.AddRouteArticlesDynamicMenu(kItem); }},
      {"AddToolboxMenu", "AddToolboxMenu", true, [](IQZUtils& u) { u.AddToolboxMenu(); }},
      {"ApplyPanelPreferences", "ApplyPanelPreferences", false, [](IQZUtils& u) { u.ApplyPanelPreferences(); }},
      {"ClearPanelNotification", "ClearPanelNotification", false, [](IQZUtils& u) { u.ClearPanelNotification(); }},
      {"ClearUndoStack", "ClearUndoStack", true, [](IQZUtils& u) { u.ClearUndoStack(kItem); }},
      {"HandleDocumentFilterPanel", "HandleDocumentFilterPanel", false,
       [](IQZUtils& u) { u.HandleDocumentFilterPanel(); }},
      {"NotifyCloseDialog", "NotifyCloseDialog Job details", true,
       [](IQZUtils& u) { u.NotifyCloseDialog("Job details"); }},
      {"NotifyRefreshRemarksPanel", "NotifyRefreshRemarksPanel", false,
       [](IQZUtils& u) { u.NotifyRefreshRemarksPanel(); }},
      {"ProcessLogin", "ProcessLogin", true, [](IQZUtils& u) { u.ProcessLogin(); }},
      {"RemoveToolboxMenu", "RemoveToolboxMenu", true, [](IQZUtils& u) { u.RemoveToolboxMenu(); }},
      {"SetDocItemsAdornment", "SetDocItemsAdornment", false, [](IQZUtils& u) { u.SetDocItemsAdornment(kItem); }},
      {"SetItemAdornment", "SetItemAdornment", true, [](IQZUtils& u) { u.SetItemAdornment(kItem); }},
      {"SetPanelNotification", "SetPanelNotification", false, [](IQZUtils& u) { u.SetPanelNotification("3 new"); }},
      {"ShowOrHidePanel", "ShowOrHidePanel", true, [](IQZUtils& u) { u.ShowOrHidePanel(4, 1); }},
  };
}

class UIForwardingTest : public qztest::SessionTest {
 protected:
  // The operation's INFO lines with an empty message.
  size_t InfoLines(const std::string& operation) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    const std::string tail = "\tINFO\t7QZUtils - " + operation;
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(UIForwardingTest, WithoutTheUIPlugInEachCallAnswersItsFallback) {
  ASSERT_TRUE(utils_);
  for (const Forwarder& f : Forwarders()) f.call(*utils_);
  CQZJobTO job;
  EXPECT_TRUE(utils_->PromptAndLogInUser()) << "a prompt that cannot be shown does not stop a login";
  EXPECT_TRUE(utils_->VerifyCheckoutState(&job, kItem));
  EXPECT_FALSE(utils_->IsDocumentVisible(kItem));
  EXPECT_FALSE(utils_->IsPanelWithWidgetIDVisible(4));
  EXPECT_EQ(utils_->GetJobsControllerOfCancelledUpdatedLayout(), nullptr);

  // The log line comes before the facade is sought, so it is there without it.
  for (const Forwarder& f : Forwarders()) EXPECT_EQ(InfoLines(f.name), f.logged ? 1u : 0u) << f.name;
  for (const char* name : {"PromptAndLogInUser", "VerifyCheckoutState", "IsPanelWithWidgetIDVisible"})
    EXPECT_EQ(InfoLines(name), 1u) << name;
  EXPECT_EQ(InfoLines("IsDocumentVisible"), 0u);
}

class UIForwardingWithUITest : public qztest::ScopedTestUIPlugIn, public UIForwardingTest {
 protected:
  // Registers a panel with a jobs controller; `currentJob` gives it one.
  void AddPanel(int32 widgetID, const char* currentJob = nullptr) {
    InterfacePtr<IControlView> panel(CreateObject2<IControlView>(kControllerPanelBoss));
    ASSERT_TRUE(panel);
    panel->SetWidgetID(widgetID);
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel.get());
    if (currentJob) SetCurrentJob(InterfacePtr<IQZJobsController>(panel.get(), IID_IQZJOBSCONTROLLER), currentJob);
  }
  static void SetCurrentJob(const InterfacePtr<IQZJobsController>& controller, const char* jobID) {
    ASSERT_TRUE(controller);
    CQZJobTO job;
    job.SetJobID(jobID);
    controller->SetCurrentJob(K2Vector<CQZJobTO>{job}, jobID);
  }
  InterfacePtr<IQZJobsController> CancelledLayoutController() {
    return InterfacePtr<IQZJobsController>(utils_->GetJobsControllerOfCancelledUpdatedLayout());
  }
};

TEST_F(UIForwardingWithUITest, EachCallReachesTheFacade) {
  ASSERT_TRUE(utils_);
  for (const Forwarder& f : Forwarders()) {
    qztest::TestUI().calls.clear();
    f.call(*utils_);
    EXPECT_EQ(qztest::TestUI().calls, std::vector<std::string>{f.facadeCall}) << f.name;
  }
}

// A failure caught in the model reaches the UI's exception handler with its
// text once the command queue runs, and the host's own alert stays quiet.
TEST_F(UIForwardingWithUITest, HandleExceptionReachesTheFacadeFromTheQueue) {
  ASSERT_TRUE(utils_);
  HostAlerts::Reset();
  qztest::TestUI().calls.clear();
  EXPECT_FALSE(utils_->HandleException(std::runtime_error("disk full")));
  EXPECT_TRUE(qztest::TestUI().calls.empty()) << "not on the caller's stack";
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  EXPECT_EQ(qztest::TestUI().calls, std::vector<std::string>{"HandleException disk full"});
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

TEST_F(UIForwardingWithUITest, QuestionsAreAnsweredByTheFacade) {
  ASSERT_TRUE(utils_);
  CQZJobTO job;
  EXPECT_FALSE(utils_->PromptAndLogInUser());
  EXPECT_FALSE(utils_->VerifyCheckoutState(&job, kItem));
  EXPECT_FALSE(utils_->IsDocumentVisible(kItem));
  EXPECT_EQ(qztest::TestUI().calls,
            (std::vector<std::string>{"PromptAndLogInUser", "VerifyCheckoutState", "IsDocumentVisible"}));

  qztest::TestUI().loginAnswer = kTrue;
  qztest::TestUI().checkoutStateAnswer = kTrue;
  qztest::TestUI().documentVisible = kTrue;
  qztest::TestUI().visiblePanelIDs = {4};
  EXPECT_TRUE(utils_->PromptAndLogInUser());
  EXPECT_TRUE(utils_->VerifyCheckoutState(&job, kItem));
  EXPECT_TRUE(utils_->IsDocumentVisible(kItem));
  EXPECT_TRUE(utils_->IsPanelWithWidgetIDVisible(4));
  EXPECT_FALSE(utils_->IsPanelWithWidgetIDVisible(5));
}

TEST_F(UIForwardingWithUITest, TheWorkspaceControllerHoldingTheLayoutComesFirst) {
  AddPanel(1, "P1");
  qztest::TestUI().panelIDs = {1};
  InterfacePtr<IQZJobsController> workspace(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  ASSERT_TRUE(workspace);
  SetCurrentJob(workspace, "W");
  EXPECT_EQ(CancelledLayoutController().get(), workspace.get());
}

// A panel the facade still lists but which is gone, or one without a current
// job, does not hide a later panel that holds the layout.
TEST_F(UIForwardingWithUITest, TheWalkOverPanelsPassesOverAMissingPanel) {
  constexpr int32 kClosedPanel = 90;
  AddPanel(1);
  AddPanel(2, "L");
  qztest::TestUI().panelIDs = {1, kClosedPanel, 2};
  InterfacePtr<IQZJobsController> found(CancelledLayoutController());
  ASSERT_TRUE(found);
  EXPECT_EQ(found.get(), InterfacePtr<IQZJobsController>(utils_->GetPanelByWidgetID(2), IID_IQZJOBSCONTROLLER).get());

  qztest::TestUI().panelIDs = {1, kClosedPanel};
  EXPECT_FALSE(CancelledLayoutController());
}

}  // namespace

}  // namespace uiforwarding_test
