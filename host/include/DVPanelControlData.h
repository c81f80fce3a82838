#pragma once
// The host's panel children (IPanelControlData), for plug-ins whose panels
// react to changes of their children: derive, override
// WidgetAttributeChanged (calling the base first), and list the class under
// IID_IPANELCONTROLDATA in the panel's boss in place of
// kPanelControlDataImpl.
#include <unordered_map>
#include <vector>

#include "CPMUnknown.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"

// The attribute told when a widget's frame changed (moved or resized).
constexpr PMIID kWidgetFrameAttribute{0x0602};

class DVPanelControlData : public CPMUnknown<IPanelControlData> {
 public:
  using CPMUnknown<IPanelControlData>::CPMUnknown;
  ~DVPanelControlData() override;
  int32 Length() const override { return static_cast<int32>(children_.size()); }
  IControlView* GetWidget(int32 index) const override {
    return index >= 0 && index < Length() ? children_[static_cast<size_t>(index)].get() : nullptr;
  }
  int32 GetIndex(const IControlView* child) const override;
  IControlView* FindWidget(WidgetID widgetID, int32 depth = kDefaultSearchDepth) const override;
  void AddWidget(IControlView* child, int32 index = -1, bool16 invalidate = kTrue) override;
  void RemoveWidget(int32 index, bool16 invalidate = kTrue) override;
  void ReleaseAll(bool16 invalidate = kTrue) override;
  // A widget this panel holds, or the tree's row content it stands above,
  // changed `attribute` (kWidgetFrameAttribute: its frame). Nothing by
  // default.
  void WidgetAttributeChanged(IControlView* /*widget*/, const PMIID& /*attribute*/) override {}

 private:
  std::vector<InterfacePtr<IControlView>> children_;
  // What FindWidget found below this panel, by widget ID, for as long as no
  // widget anywhere got or lost a parent or changed its ID: a tree's rows are
  // searched for the same few cells thousands of times while it fills.
  struct Found {
    IControlView* widget;  // the nearest, breadth first; nullptr when none within `searched`
    int32 level;           // its depth below this panel (1: a child)
    int32 searched;        // for none: how deep the search went
  };
  mutable std::unordered_map<WidgetID, Found> found_;
  mutable uint64 foundVersion_ = 0;
};
