#pragma once
// The host's control view, for plug-ins whose widgets resize or set up in
// their own way: derive, override (calling the base where the host's own
// part should still happen), and list the class under IID_ICONTROLVIEW in
// the widget's boss in place of kControlViewImpl.
#include "CPMUnknown.h"
#include "IControlView.h"
#include "PMString.h"

class IGraphicsPort;

class DVControlView : public CPMUnknown<IControlView> {
 public:
  explicit DVControlView(IPMUnknown* boss);
  ~DVControlView() override;

  int32 GetWidgetID() const override { return widgetID_; }
  void SetWidgetID(int32 widgetID) override;
  WidgetKind GetWidgetKind() const override { return kind_; }
  void SetWidgetKind(WidgetKind kind) override { kind_ = kind; }
  bool16 IsVisible() const override { return visible_; }
  void Show(bool16 doShow = kTrue) override;
  void Hide() override { Show(kFalse); }
  bool16 IsEnabled() const override { return enabled_; }
  void Enable(bool16 doEnable = kTrue, bool16 invalidate = kTrue) override;
  void Disable(bool16 invalidate = kTrue) override { Enable(kFalse, invalidate); }
  PMRect GetFrame() const override { return frame_; }
  void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) override;
  void MoveTo(const PMPoint& where, bool16 invalidate = kTrue) override;
  void Invalidate() override;
  void ForceRedraw() override;
  uint32 GetRsrcPluginID() const override { return plugInID_; }
  void SetRsrcPluginID(uint32 plugInID) override { plugInID_ = plugInID; }
  int32 GetFontID() const override { return fontID_; }
  void SetFontID(int32 fontID) override;

  void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) override;
  // Any size by default.
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override { return dimensions; }
  void DoPostCreate() override {}
  // Whether the view's drawing, its children's included, stops at its own
  // frame, so that content scrolled or placed outside it is not drawn. Off
  // until the view switches it on (a scroll panel's view, in its
  // DoPostCreate); the dump says "clipped" for a view that clips.
  void SetClipToFrame(bool16 clip);
  bool16 IsClippedToFrame() const { return clipped_; }
  // What an empty text box shows greyed until something is typed (a string
  // key, translated when shown): which part of a date a box is, or what a
  // search box searches.
  void SetPlaceholder(const PMString& placeholder) { placeholder_ = placeholder; }
  const PMString& GetPlaceholder() const { return placeholder_; }
  // A view that draws itself draws into `port` (its own coordinates, origin
  // at its frame's top-left) and answers kTrue; the default kFalse leaves
  // the drawing to the widget's kind.
  virtual bool16 Draw(IGraphicsPort* port) {
    (void)port;
    return kFalse;
  }

 private:
  int32 widgetID_ = 0;
  WidgetKind kind_ = WidgetKind::kPanel;
  bool16 visible_ = kTrue;
  bool16 enabled_ = kTrue;
  PMRect frame_;
  uint32 plugInID_ = 0;
  PMString placeholder_;
  int32 fontID_ = 0;
  bool16 clipped_ = kFalse;
};

// The host's panel views: control views of panels.
class DVPanelView : public DVControlView {
 public:
  using DVControlView::DVControlView;
};
class CIDErasablePanelView : public DVPanelView {
 public:
  using DVPanelView::DVPanelView;
};

namespace HostWidgets {
// A person resizes the widget to `dimensions`: its view constrains the size
// (a DVControlView's ConstrainDimensions) and resizes to what it answered.
// The size the widget took.
PMPoint UserResize(IControlView* view, const PMPoint& dimensions);
}  // namespace HostWidgets
