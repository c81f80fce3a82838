// A panel finds a widget by ID breadth first within a depth, and what it
// found earlier never outlives a change of the widget tree or of an ID.
#include <gtest/gtest.h>

#include <vector>

#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"

namespace panel_find_widget_test {

namespace {

constexpr WidgetID kRoot = 0x1AAA00, kOuter = 0x1AAA01, kInner = 0x1AAA02, kSide = 0x1AAA03;
constexpr WidgetID kDeep = 0x1AAA10, kShallow = 0x1AAA11, kTwin = 0x1AAA12, kAbsent = 0x1AAA13;

WidgetSpec Spec(WidgetKind kind, WidgetID id, std::vector<WidgetSpec> children = {}) {
  WidgetSpec spec;
  spec.kind = kind;
  spec.widgetID = id;
  spec.children = std::move(children);
  return spec;
}

// root ─ outer ─ inner ─ deep, twin (level 3)
//      └ side ─ shallow, twin (level 2)
struct Tree {
  InterfacePtr<IControlView> root;
  InterfacePtr<IPanelControlData> panel;

  Tree() {
    const WidgetSpec inner = Spec(WidgetKind::kPanel, kInner,
                                  {Spec(WidgetKind::kStaticText, kDeep), Spec(WidgetKind::kStaticText, kTwin)});
    const WidgetSpec outer = Spec(WidgetKind::kPanel, kOuter, {inner});
    const WidgetSpec side = Spec(WidgetKind::kPanel, kSide,
                                 {Spec(WidgetKind::kStaticText, kShallow), Spec(WidgetKind::kStaticText, kTwin)});
    root = InterfacePtr<IControlView>(HostWidgets::CreateWidget(Spec(WidgetKind::kPanel, kRoot, {outer, side})));
    panel = InterfacePtr<IPanelControlData>(root.get(), IID_IPANELCONTROLDATA);
  }
  IPanelControlData* Of(WidgetID id) const {
    InterfacePtr<IPanelControlData> sub(panel->FindWidget(id), IID_IPANELCONTROLDATA);
    return sub.get();  // borrowed: the tree holds it
  }
};

TEST(PanelFindWidgetTest, FindsTheNearestWithinTheDepthWhateverWasAskedBefore) {
  // Asked in this order on one tree: an answer kept from an earlier search
  // must still respect the depth of the later one.
  struct Ask {
    WidgetID id;
    int32 depth;
    WidgetID parent;  // of the widget expected; 0: none expected
  } const asks[] = {
      {kDeep, 2, 0},       {kDeep, 3, kInner},  {kDeep, 2, 0},       {kDeep, 1, 0},      {kDeep, 9999, kInner},
      {kTwin, 9999, kSide}, {kTwin, 1, 0},      {kShallow, 1, 0},    {kShallow, 2, kSide}, {kAbsent, 9999, 0},
      {kAbsent, 2, 0},     {kOuter, 0, kRoot},  {kOuter, 1, kRoot},
  };
  const Tree tree;
  ASSERT_TRUE(tree.panel);
  for (const Ask& ask : asks) {
    IControlView* found = tree.panel->FindWidget(ask.id, ask.depth);
    SCOPED_TRACE(testing::Message() << "widget 0x" << std::hex << ask.id << std::dec << " within " << ask.depth);
    if (!ask.parent) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetWidgetID(), ask.id);
    EXPECT_EQ(HostWidgets::GetParentWidget(found)->GetWidgetID(), ask.parent);
  }
}

TEST(PanelFindWidgetTest, WidgetsAddedRemovedOrRenamedAreSeenAtOnce) {
  const Tree tree;
  IPanelControlData* inner = tree.Of(kInner);
  IPanelControlData* side = tree.Of(kSide);
  ASSERT_TRUE(inner && side);

  // Removed: the widget found before is found no more.
  IControlView* shallow = tree.panel->FindWidget(kShallow);
  ASSERT_TRUE(shallow);
  InterfacePtr<IControlView> held(shallow, IID_ICONTROLVIEW);
  side->RemoveWidget(side->GetIndex(shallow));
  EXPECT_EQ(tree.panel->FindWidget(kShallow), nullptr);

  // Added deep down after a search found none.
  EXPECT_EQ(tree.panel->FindWidget(kAbsent), nullptr);
  InterfacePtr<IControlView> added(HostWidgets::CreateWidget(Spec(WidgetKind::kStaticText, kAbsent)));
  inner->AddWidget(added.get());
  EXPECT_EQ(tree.panel->FindWidget(kAbsent), added.get());

  // Added nearer than the one found before: the nearer wins.
  IControlView* deep = tree.panel->FindWidget(kDeep);
  ASSERT_TRUE(deep);
  InterfacePtr<IControlView> nearer(HostWidgets::CreateWidget(Spec(WidgetKind::kStaticText, kDeep)));
  tree.panel->AddWidget(nearer.get());
  EXPECT_EQ(tree.panel->FindWidget(kDeep, 1), nearer.get());

  // Renamed: found under its new ID only, and the old ID finds the next one.
  nearer->SetWidgetID(kShallow);
  EXPECT_EQ(tree.panel->FindWidget(kShallow), nearer.get());
  EXPECT_EQ(tree.panel->FindWidget(kDeep), deep);
  EXPECT_EQ(tree.panel->FindWidget(kDeep, 1), nullptr);
}

}  // namespace

}  // namespace panel_find_widget_test
