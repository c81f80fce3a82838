// The plug-in's action filter as the host applies it to every action it
// registers: the host's story workflow, output and PDF-style export actions
// and the active-document panel action go to the plug-in's action component,
// the workflow ones enabled unless a rule says otherwise; everything else is
// registered as it was asked.
#include <gtest/gtest.h>

#include <string>

#include "ComponentModel.h"
#include "HostShell.h"
#include "IActionFilter.h"
#include "IActionManager.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace ui_action_filter_test {

class UIActionFilterTest : public qzuitest::UISessionTest {
 protected:
  void TearDown() override {
    for (ActionID id : added_) actions_->RemoveAction(id);
  }
  void Add(ClassID component, ActionID id) {
    actions_->AddAction(component, id, PMString("Test action"), PMString("KBSCE Other"));
    added_.push_back(id);
  }

  InterfacePtr<IActionManager> actions_ = QuerySessionInterface<IActionManager>();
  std::vector<ActionID> added_;
};

TEST_F(UIActionFilterTest, TheHostsWorkflowAndOutputActionsGoToThePlugIn) {
  ASSERT_TRUE(actions_);
  const struct {
    ActionID id;
    ClassID registeredWith;
    bool taken;
    bool enabledByTheHost;  // before any rule of the component
  } cases[] = {
      {0x18F03, kHostInCopyActionComponentBoss, true, true},
      {0x18F07, kHostInCopyActionComponentBoss, true, true},
      {0x18F08, kHostInCopyActionComponentBoss, false, false},
      {0x18F0B, kHostInCopyActionComponentBoss, false, false},
      {0x18F0C, kHostInCopyActionComponentBoss, true, true},
      {0x13202, kHostOutputActionComponentBoss, true, false},
      {0x9C02, kHostOutputActionComponentBoss, true, false},
      {0x2504, kHostPDFStyleActionComponentBoss, true, false},
      {0x25DC, kHostPDFStyleActionComponentBoss, true, false},
      {0x25DD, kHostPDFStyleActionComponentBoss, false, false},
  };
  InterfacePtr<IActionFilter> filter(CreateObject2<IActionFilter>(kQZUIActionFilterBoss, IID_IACTIONFILTER));
  ASSERT_TRUE(filter) << "the filter's boss is declared";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id));
    // As the host registers it.
    Add(c.registeredWith, c.id);
    EXPECT_EQ(actions_->GetActionComponentBoss(c.id), c.taken ? kQZUIActionComponentBoss : c.registeredWith);
    // The filter alone: what it leaves of the enabling.
    ClassID component = c.registeredWith;
    ActionID id = c.id;
    PMString name("Test action"), area("KBSCE Other");
    int32 type = 0, enabling = IActionManager::kCustomEnabling;
    bool16 editable = kTrue;
    filter->FilterAction(&component, &id, &name, &area, &type, &enabling, &editable);
    EXPECT_EQ(enabling == IActionManager::kAlwaysEnabled, c.enabledByTheHost);
    EXPECT_EQ(id, c.id) << "the action keeps its ID";
    EXPECT_EQ(name.GetUTF8String(), "Test action");
  }
}

}  // namespace ui_action_filter_test
