#pragma once
// What a hosted widget does with the user's input. A plug-in puts its own
// handler on its widget boss (IID_IEVENTHANDLER) and overrides the gestures
// it cares about; each answers whether it handled the event. The host then:
//   - an unhandled event marked IEvent::PassToParent goes to the nearest
//     ancestor that has a handler;
//   - a mouse button (press, release, double click) or the wheel on a
//     widget without a handler goes on to the nearest ancestor that has
//     one, as the toolkit lets clicks through a label to the row it sits on;
//   - an unhandled wheel scrolls the nearest scrolling panel (IPanorama);
//   - an unhandled left button up on a column header, or on a widget
//     inside one, tells the header's click (IColumnHeaderData.h);
//   - an unhandled key in an edit box or text editor is typed into it.
// The bases below answer "not handled" for everything, except the edit
// box's, whose keys type as the host's edit box does.
#include "CPMUnknown.h"
#include "IEvent.h"
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class IEventHandler : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IEVENTHANDLER.Get() };
  virtual bool16 LButtonDn(IEvent* e) = 0;
  virtual bool16 LButtonUp(IEvent* e) = 0;
  virtual bool16 RButtonDn(IEvent* e) = 0;
  virtual bool16 RButtonUp(IEvent* e) = 0;
  virtual bool16 ButtonDblClk(IEvent* e) = 0;
  virtual bool16 MouseDrag(IEvent* e) = 0;
  virtual bool16 MouseMove(IEvent* e) = 0;
  virtual bool16 MouseWheel(IEvent* e) = 0;
  virtual bool16 KeyDown(IEvent* e) = 0;
  virtual bool16 KeyUp(IEvent* e) = 0;
  // Whether Tab may move the keyboard focus into the widget.
  virtual bool16 WantsTabKeyFocus() = 0;
  // Whether the widget, inside a palette, is given the focus back when the
  // palette is activated again.
  virtual bool16 RememberFocusIfInPalette() = 0;
};

// The host's handler of a hosted widget: nothing handled, Tab focus wanted.
class DVHostedWidgetEH : public CPMUnknown<IEventHandler> {
 public:
  using CPMUnknown<IEventHandler>::CPMUnknown;
  bool16 LButtonDn(IEvent*) override { return kFalse; }
  bool16 LButtonUp(IEvent*) override { return kFalse; }
  bool16 RButtonDn(IEvent*) override { return kFalse; }
  bool16 RButtonUp(IEvent*) override { return kFalse; }
  bool16 ButtonDblClk(IEvent*) override { return kFalse; }
  bool16 MouseDrag(IEvent*) override { return kFalse; }
  bool16 MouseMove(IEvent*) override { return kFalse; }
  bool16 MouseWheel(IEvent*) override { return kFalse; }
  bool16 KeyDown(IEvent*) override { return kFalse; }
  bool16 KeyUp(IEvent*) override { return kFalse; }
  bool16 WantsTabKeyFocus() override { return kTrue; }
  bool16 RememberFocusIfInPalette() override { return kTrue; }
};

// A control's handler (buttons, check boxes, drop-downs): as a hosted widget.
class DVControlEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
};

// A tree view's and a tree row's handlers: as a hosted widget.
class TreeViewEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
};
class TreeNodeEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
};

namespace HostWidgets {
// The edit box's own key handling: a character is typed at the end of the
// text, Backspace takes the last character away (observers told as for a
// person's edit); Return, Enter, Escape and other keys are not handled.
bool16 EditBoxKeyDown(IPMUnknown* widget, IEvent* e);
}  // namespace HostWidgets

// The host's edit box handler: keys type into the box.
class CIDEditBoxEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 KeyDown(IEvent* e) override { return HostWidgets::EditBoxKeyDown(GetBoss(), e); }
};
