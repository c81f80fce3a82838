// The session's panel manager: panels by widget ID, one reference held per
// registered panel, and let go on unregistering, on replacement and with the
// session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Palettes stack: the one shown or raised last lies in front; hiding the
// front one uncovers the one below. Hidden and unknown palettes are not
// raised.
TEST(PanelMgrTest, TheLastShownOrRaisedPaletteLiesInFront) {
  ScopedHostSession session;
  InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
  for (int32 id : {3, 4, 5}) Register(id);
  EXPECT_EQ(panels->GetFrontPalette(), 0) << "none shown";
  struct Step {
    const char* what;
    int32 id;
    int32 front;
  } const steps[] = {
      {"show", 3, 3}, {"show", 4, 4}, {"raise", 3, 3}, {"show", 4, 3},  // shown already: not raised by showing
      {"raise", 5, 3},                                                   // hidden: stays behind
      {"raise", 9, 3},                                                   // unknown
      {"hide", 3, 4},   {"hide", 4, 0},
  };
  for (const Step& step : steps) {
    const std::string what = step.what;
    if (what == "show") panels->ShowPanel(step.id);
    if (what == "raise") panels->BringPaletteToFront(step.id);
    if (what == "hide") panels->HidePanel(step.id);
    EXPECT_EQ(panels->GetFrontPalette(), step.front) << step.what << " " << step.id;
  }
}

// Without a UI back end the screens are those set, else one default screen.
TEST(PanelMgrTest, ScreensAreThoseSetElseOneDefault) {
  ScopedHostSession session;
  InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
  EXPECT_EQ(panels->GetScreenAreas(), (std::vector<PMRect>{PMRect(0, 0, 1920, 1080)}));
  const std::vector<PMRect> two = {PMRect(0, 0, 800, 600), PMRect(800, -100, 2000, 900)};
  panels->SetScreenAreas(two);
  EXPECT_EQ(panels->GetScreenAreas(), two);
  panels->SetScreenAreas({});
  EXPECT_EQ(panels->GetScreenAreas().size(), 1u);
}

}  // namespace

}  // namespace panel_mgr_test
