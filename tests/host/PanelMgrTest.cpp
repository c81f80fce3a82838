// The session's panel manager: panels by widget ID, one reference held per
// registered panel, and let go on unregistering, on replacement and with the
// session.
#include <gtest/gtest.h>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IBoolData.h"
#include "IPanelMgr.h"
#include "InterfacePtr.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_mgr_test {

namespace {

constexpr ClassID kCountedPanelBoss{0x7F5061};
constexpr ImplementationID kDeathMarkImpl{0x7F5062};
int gPanelsDestroyed = 0;

class DeathMark : public CPMUnknown<IBoolData> {
 public:
  using CPMUnknown<IBoolData>::CPMUnknown;
  ~DeathMark() override { ++gPanelsDestroyed; }
  void Set(bool16) override {}
  bool16 Get() const override { return kFalse; }
};
CREATE_PMINTERFACE(DeathMark, kDeathMarkImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "PanelMgrTest",
      {{kCountedPanelBoss, "kCountedPanelBoss", {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IBOOLDATA, kDeathMarkImpl}}}});
  return true;
}();

void Register(int32 widgetID) {
  InterfacePtr<IControlView> panel(CreateObject2<IControlView>(kCountedPanelBoss));
  ASSERT_TRUE(panel);
  panel->SetWidgetID(widgetID);
  InterfacePtr<IBoolData> mark(panel.get(), IID_IBOOLDATA);  // made on first query
  ASSERT_TRUE(mark);
  QueryPanelMgr()->RegisterPanel(panel.get());
}

TEST(PanelMgrTest, PanelsLiveWhileRegistered) {
  gPanelsDestroyed = 0;
  {
    ScopedHostSession session;
    Register(3);
    Register(4);
    EXPECT_EQ(gPanelsDestroyed, 0) << "the manager keeps them";
    ASSERT_NE(QueryPanelMgr()->GetPanelFromWidgetID(3), nullptr);
    EXPECT_EQ(QueryPanelMgr()->GetPanelFromWidgetID(3)->GetWidgetID(), 3);
    EXPECT_EQ(QueryPanelMgr()->GetPanelFromWidgetID(5), nullptr);

    QueryPanelMgr()->UnregisterPanel(3);
    EXPECT_EQ(gPanelsDestroyed, 1);
    EXPECT_EQ(QueryPanelMgr()->GetPanelFromWidgetID(3), nullptr);
    Register(4);
    EXPECT_EQ(gPanelsDestroyed, 2) << "a panel replaced under its widget ID goes";
  }
  EXPECT_EQ(gPanelsDestroyed, 3) << "the session's end lets the last one go";
}

}  // namespace

}  // namespace panel_mgr_test
