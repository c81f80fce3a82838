// The widget tree's services: every widget's parent, the nearest ancestor
// that carries an interface, related widgets, frames in the root, events
// handed to hosted widgets' handlers, the widget under the mouse with its
// roll-over and tooltip, the active context, and the interface fonts.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IActiveContext.h"
#include "IDocumentList.h"
#include "IColumnHeaderData.h"
#include "IEventHandler.h"
#include "IInterfaceFonts.h"
#include "IMouseRollOver.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITip.h"
#include "IWidgetParent.h"
#include "IWidgetUtils.h"
#include "InterfacePtr.h"
#include "UIInternal.h"

namespace {

// Parents are borrowed pointers: a panel holds its children, never the other
// way round, and a panel going clears its children's entries.
std::unordered_map<const IControlView*, IControlView*>& Parents() {
  static std::unordered_map<const IControlView*, IControlView*> parents;
  return parents;
}

// Changes with every parent link made, dropped or lost with its widget, and
// with every widget ID changed.
uint64& TreeVersion() {
  static uint64 version = 0;
  return version;
}

// The widgets the mouse is over, innermost first.
std::vector<IControlView*>& Hovered() {
  static std::vector<IControlView*> hovered;
  return hovered;
}

IControlView* WidgetsTreeViewOf(const IPMUnknown* widget) {
  if (!widget) return nullptr;
  InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
  return view.get();  // borrowed: the boss is alive while the caller holds `widget`
}

// The widget and its ancestors, innermost first.
std::vector<IControlView*> ChainOf(IControlView* view) {
  std::vector<IControlView*> chain;
  for (; view; view = HostWidgets::GetParentWidget(view)) chain.push_back(view);
  return chain;
}

class WidgetParent : public CPMUnknown<IWidgetParent> {
 public:
  using CPMUnknown::CPMUnknown;
  IControlView* GetParent() const override { return HostWidgets::GetParentWidget(this); }
  IPMUnknown* QueryParentFor(PMIID iid) const override { return HostWidgets::QueryParentFor(this, iid); }
};
CREATE_PMINTERFACE(WidgetParent, kWidgetParentImpl)

class WidgetUtils : public CPMUnknown<IWidgetUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  IPMUnknown* QueryRelatedWidget(const IPMUnknown* from, WidgetID widgetID, PMIID iid) const override {
    IControlView* found = HostWidgets::FindRelatedWidget(from, widgetID);
    return found ? found->QueryInterface(iid) : nullptr;
  }
};
CREATE_PMINTERFACE(WidgetUtils, kWidgetUtilsImpl)

// The interface fonts. Their metrics are the ones the host draws with
// headless; the Qt back end draws in the same point sizes.
class InterfaceFonts : public CPMUnknown<IInterfaceFonts> {
 public:
  using CPMUnknown::CPMUnknown;
  InterfaceFontInfo GetFontInfo(int32 fontID) const override {
    switch (fontID) {
      case kDialogFont: return InterfaceFontInfo(PMString("Sans"), 12, 10, 3, 1);
      case kPaletteFont: return InterfaceFontInfo(PMString("Sans"), 11, 9, 3, 1);
      case kBoldDialogFont: return InterfaceFontInfo(PMString("Sans Bold"), 12, 10, 3, 1);
      default: return InterfaceFontInfo();
    }
  }
};
CREATE_PMINTERFACE(InterfaceFonts, kInterfaceFontsImpl)

class ActiveContext : public IActiveContext {
 public:
  IWorkspace* GetContextWorkspace() const override {
    ISession* session = GetExecutionContextSession();
    if (!session) return nullptr;
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return workspace.get();  // borrowed: the session holds its workspace
  }
  UIDRef GetContextDocument() const override {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    return documents ? documents->GetFrontDoc() : UIDRef();
  }
  IControlView* GetContextView() const override { return view_; }
  void SetView(IControlView* view) { view_ = view; }

 private:
  IControlView* view_ = nullptr;
};

bool16 CallHandler(IEventHandler* handler, IEvent* e) {
  switch (e->GetType()) {
    case IEvent::kLButtonDn: return handler->LButtonDn(e);
    case IEvent::kLButtonUp: return handler->LButtonUp(e);
    case IEvent::kRButtonDn: return handler->RButtonDn(e);
    case IEvent::kRButtonUp: return handler->RButtonUp(e);
    case IEvent::kButtonDblClk: return handler->ButtonDblClk(e);
    case IEvent::kMouseDrag: return handler->MouseDrag(e);
    case IEvent::kMouseMove: return handler->MouseMove(e);
    case IEvent::kMouseWheel: return handler->MouseWheel(e);
    case IEvent::kKeyDown: return handler->KeyDown(e);
    case IEvent::kKeyUp: return handler->KeyUp(e);
  }
  return kFalse;
}

bool IsTextKind(WidgetKind kind) {
  return kind == WidgetKind::kEditBox || kind == WidgetKind::kMultiLineEdit || kind == WidgetKind::kFileChooser ||
         kind == WidgetKind::kComboBox;
}

const bool gTreeBosses = [] {
  ComponentRegistry::RegisterBossTable("Host", {
                                                   {kSessionBoss, "kSessionBoss", {{IID_IINTERFACEFONTS, kInterfaceFontsImpl}}},
                                                   {kUtilsBoss, "kUtilsBoss", {{IID_IWIDGETUTILS, kWidgetUtilsImpl}}},
                                               });
  return true;
}();

}  // namespace

namespace HostUIInternal {

void SetParent(IControlView* child, IControlView* parent) {
  if (!child) return;
  ++TreeVersion();
  if (parent) Parents()[child] = parent;
  else Parents().erase(child);
}

void WidgetIDChanged() { ++TreeVersion(); }

void WidgetGoing(IControlView* view) {
  ++TreeVersion();
  Parents().erase(view);
  ForgetFocus(view);
  ForgetPress(view);
  ForgetSynced(view);
  auto& hovered = Hovered();
  // The widgets it held went first; whatever is left of the chain below it
  // is gone too.
  const auto at = std::find(hovered.begin(), hovered.end(), view);
  if (at != hovered.end()) hovered.erase(hovered.begin(), at + 1);
}

}  // namespace HostUIInternal

namespace HostWidgets {

IControlView* GetParentWidget(const IPMUnknown* widget) {
  const IControlView* view = WidgetsTreeViewOf(widget);
  if (!view) return nullptr;
  const auto found = Parents().find(view);
  return found == Parents().end() ? nullptr : found->second;
}

IPMUnknown* QueryParentFor(const IPMUnknown* widget, PMIID iid) {
  for (IControlView* up = GetParentWidget(widget); up; up = GetParentWidget(up))
    if (IPMUnknown* found = up->QueryInterface(iid)) return found;
  return nullptr;
}

uint64 GetWidgetTreeVersion() { return TreeVersion(); }

IControlView* FindRelatedWidget(const IPMUnknown* from, WidgetID widgetID) {
  IControlView* view = WidgetsTreeViewOf(from);
  if (!view) return nullptr;
  // Below the widget itself first: a panel's own parts are nearest of all.
  for (IControlView* scope = view; scope; scope = GetParentWidget(scope)) {
    if (scope != view && scope->GetWidgetID() == widgetID) return scope;
    InterfacePtr<IPanelControlData> panel(scope, IID_IPANELCONTROLDATA);
    if (IControlView* found = panel ? panel->FindWidget(widgetID) : nullptr) return found;
  }
  return nullptr;
}

PMRect GetFrameInRoot(const IControlView* widget) {
  if (!widget) return PMRect();
  PMRect frame = widget->GetFrame();
  PMReal dx = 0, dy = 0;
  for (IControlView* up = GetParentWidget(widget); up; up = GetParentWidget(up)) {
    // The root's own place (a dialog's panel in its window) is not counted.
    if (GetParentWidget(up)) {
      dx += up->GetFrame().Left();
      dy += up->GetFrame().Top();
    }
    InterfacePtr<IPanorama> panorama(up, IID_IPANORAMA);
    if (panorama) {
      dx -= panorama->GetScrollPosition().X();
      dy -= panorama->GetScrollPosition().Y();
    }
  }
  return PMRect(frame.Left() + dx, frame.Top() + dy, frame.Right() + dx, frame.Bottom() + dy);
}

bool16 EditBoxKeyDown(IPMUnknown* widget, IEvent* e) {
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  IControlView* view = WidgetsTreeViewOf(widget);
  if (!text || !view || !view->IsEnabled()) return kFalse;
  // A letter held with the command key is a command (select all, copy,
  // paste), not a character to type: the toolkit's box acts on it.
  const int32 modifiers = e->GetModifiers();
  if ((modifiers & (IEvent::kCommand | IEvent::kControl)) != 0 && (modifiers & IEvent::kOption) == 0) return kFalse;
  std::u16string units = text->GetString().GetUTF16();
  const bool multiLine = view->GetWidgetKind() == WidgetKind::kMultiLineEdit;
  // A shown box types where its caret is, over what is selected in it.
  const bool typing = e->GetVirtualKey() == kVirtualBackspaceKey ||
                      (e->GetVirtualKey() == kVirtualNullKey && e->GetChar() >= 0x20);
  if (typing && !multiLine) {
    HostUIBackend* backend = HostUI::GetBackend();
    if (backend && backend->TypeKey(view, e)) return kTrue;
  }
  if (e->GetVirtualKey() == kVirtualBackspaceKey) {
    if (units.empty()) return kTrue;
    // A surrogate pair is one character to the user.
    const size_t drop = units.size() >= 2 && units.back() >= 0xDC00 && units.back() <= 0xDFFF ? 2 : 1;
    units.resize(units.size() - drop);
  } else if (multiLine && (e->GetVirtualKey() == kVirtualReturnKey || e->GetVirtualKey() == kVirtualEnterKey)) {
    units.push_back(u'\n');
  } else if (e->GetVirtualKey() == kVirtualNullKey && e->GetChar() >= 0x20) {
    units.push_back(e->GetChar());
  } else {
    return kFalse;
  }
  PMString typed{units};
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  text->SetString(typed, kTrue, kTrue);
  return kTrue;
}

bool16 DispatchEvent(IControlView* widget, IEvent* e) {
  if (!widget || !e) return kFalse;
  InterfacePtr<IControlView> keep(widget, IID_ICONTROLVIEW);  // a handler may remove its own widget
  // The widget whose coordinates the event's position is in.
  IControlView* at = widget;
  // A widget without a handler of its own lets the mouse's buttons and wheel
  // through to the widgets below it, as the toolkit does (a click on a row's
  // text reaches the row); when nothing takes the event, the host's own
  // gestures act from the first such widget, where the event landed.
  IControlView* landed = nullptr;
  PMPoint landedWhere;
  const IEvent::EventType type = e->GetType();
  const bool button = type == IEvent::kLButtonDn || type == IEvent::kLButtonUp || type == IEvent::kRButtonDn ||
                      type == IEvent::kRButtonUp || type == IEvent::kButtonDblClk || type == IEvent::kMouseWheel;
  for (IControlView* target = widget; target;) {
    at = target;
    bool16 handled = kFalse;
    InterfacePtr<IEventHandler> handler(target, IID_IEVENTHANDLER);
    if (handler) {
      handled = CallHandler(handler.get(), e);
    } else if (e->GetType() == IEvent::kKeyDown && IsTextKind(target->GetWidgetKind())) {
      handled = EditBoxKeyDown(target, e);
    }
    if (handled) return kTrue;
    const bool through = !handler && button;
    if (through && !landed) {
      landed = target;
      landedWhere = e->GetWhere();
    }
    if (!e->IsPassedToParent() && !through) break;
    e->PassToParent(kFalse);
    // The parent hears the event at the same place, in its own coordinates.
    IControlView* parent = GetParentWidget(target);
    if (!parent) break;
    const PMRect frame = target->GetFrame();
    e->SetWhere(PMPoint(e->GetWhere().X() + frame.Left(), e->GetWhere().Y() + frame.Top()));
    target = parent;
  }
  if (landed) {
    e->SetWhere(landedWhere);
    return HostUIInternal::DefaultHandling(landed, e);
  }
  return HostUIInternal::DefaultHandling(at, e);
}

void MouseMovedOnto(IControlView* widget, const PMPoint& where) {
  std::vector<IControlView*> now = ChainOf(widget);
  std::vector<IControlView*> before = Hovered();
  // The shared ancestors stay entered.
  size_t shared = 0;
  while (shared < now.size() && shared < before.size() &&
         now[now.size() - 1 - shared] == before[before.size() - 1 - shared])
    ++shared;
  Hovered() = now;
  for (size_t i = 0; i + shared < before.size(); ++i) {
    InterfacePtr<IMouseRollOver> rollOver(before[i], IID_IMOUSEROLLOVER);
    if (rollOver) rollOver->MouseLeave(where);
  }
  for (size_t i = now.size() - shared; i-- > 0;) {
    InterfacePtr<IMouseRollOver> rollOver(now[i], IID_IMOUSEROLLOVER);
    if (rollOver) rollOver->MouseEnter(where);
  }
  if (widget) {
    InterfacePtr<IMouseRollOver> rollOver(widget, IID_IMOUSEROLLOVER);
    if (rollOver) rollOver->MouseOver(where);
  }
}

IControlView* GetWidgetUnderMouse() { return Hovered().empty() ? nullptr : Hovered().front(); }

PMString GetTipText(IControlView* widget, const PMPoint& where) {
  InterfacePtr<ITip> tip(widget, IID_ITIP);
  return tip ? HostUI::ShownText(tip->GetTipText(where)) : PMString();
}

}  // namespace HostWidgets

namespace HostUI {
IActiveContext* GetActiveContext(IControlView* view) {
  static ActiveContext context;
  context.SetView(view);
  return &context;
}
}  // namespace HostUI
