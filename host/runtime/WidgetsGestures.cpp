// What the host does with a person's mouse that no handler took: a column
// header sorts (a click), moves a column (a drag onto another) and resizes
// one (a drag of its right edge); a splitter moves its divider; the wheel
// scrolls the nearest scrolling panel. Headless and under Qt alike: the Qt
// back end hands these events here too.
#include <algorithm>
#include <cmath>
#include <vector>

#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IDropDownListController.h"
#include "IEvent.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISplitterPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "UIInternal.h"

namespace {

// The mouse is held down on a header or a splitter: what the drag does.
struct Press {
  IControlView* owner = nullptr;  // the header or splitter
  int32 column = -1;              // the header column pressed on
  bool resizing = false;          // on a column's right edge
  bool moved = false;
  PMPoint start;
  int32 grab = 0;                 // a splitter: where in the divider it was taken
} gPress;

constexpr int32 kEdge = 3;         // how near a column's edge starts a resize
constexpr int32 kDragStart = 4;    // how far the mouse goes before a press is a drag

int32 Whole(PMReal v) { return static_cast<int32>(std::lround(v.GetValue())); }

void Tell(IControlView* view, ClassID change, PMIID protocol, void* changedBy) {
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  if (subject) subject->Change(change, protocol, changedBy);
}

// The nearest header or splitter at or above `widget`, and the event's
// position in its coordinates.
IControlView* Owner(IControlView* widget, PMPoint* at) {
  for (IControlView* up = widget; up; up = HostWidgets::GetParentWidget(up)) {
    const WidgetKind kind = up->GetWidgetKind();
    if (kind == WidgetKind::kColumnHeader || kind == WidgetKind::kSplitter) return up;
    *at = PMPoint(at->X() + up->GetFrame().Left(), at->Y() + up->GetFrame().Top());
  }
  return nullptr;
}

bool16 Header(IControlView* header, IEvent* e, const PMPoint& at) {
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  InterfacePtr<IPanelControlData> columns(header, IID_IPANELCONTROLDATA);
  if (!data || !columns) return kFalse;
  switch (e->GetType()) {
    case IEvent::kLButtonDn: {
      gPress = Press();
      gPress.owner = header;
      gPress.start = at;
      for (int32 i = 0; i < columns->Length(); ++i)
        if (std::abs(Whole(at.X()) - Whole(columns->GetWidget(i)->GetFrame().Right())) <= kEdge) {
          gPress.column = i;
          gPress.resizing = true;
        }
      if (!gPress.resizing) gPress.column = data->GetColumnAt(at);
      return kTrue;
    }
    case IEvent::kMouseDrag: {
      if (gPress.owner != header) return kFalse;
      if (std::abs(Whole(at.X() - gPress.start.X())) >= kDragStart) gPress.moved = true;
      if (gPress.resizing) {
        std::vector<int32> widths = data->GetColumnWidths();
        const int32 left = Whole(columns->GetWidget(gPress.column)->GetFrame().Left());
        widths[static_cast<size_t>(gPress.column)] = std::max(Whole(at.X()) - left, 0);
        data->SetColumnWidths(widths, kTrue, kFalse);
      }
      return kTrue;
    }
    case IEvent::kLButtonUp: {
      const Press press = gPress.owner == header ? gPress : Press();
      gPress = Press();
      if (press.resizing) {
        // One notice for the whole drag, as the widths stand at its end.
        Tell(header, kColumnResizedMessage, IID_ICOLUMNHEADERDATA, nullptr);
        return kTrue;
      }
      const int32 to = data->GetColumnAt(at);
      if (press.moved && press.column >= 0 && to >= 0) {
        HostWidgets::MoveHeaderColumn(header, press.column, to);
        return kTrue;
      }
      int32 column = to;
      Tell(header, kColumnHeaderClickMessage, IID_ICOLUMNHEADERCLICK, &column);
      return kTrue;
    }
    default: return kFalse;
  }
}

bool16 Splitter(IControlView* split, IEvent* e, const PMPoint& at) {
  InterfacePtr<ISplitterPanelControlData> data(split, IID_ISPLITTERPANELCONTROLDATA);
  InterfacePtr<ISplitterControl> control(split, IID_ISPLITTERCONTROL);
  if (!data || !control || !data->IsSecondPaneShown()) return kFalse;
  const int32 along = Whole(data->GetOrientation() ? at.X() : at.Y());
  switch (e->GetType()) {
    case IEvent::kLButtonDn: {
      const int32 offset = along - data->GetSplitterPosition();
      if (offset < 0 || offset >= ISplitterPanelControlData::kDividerSize) return kFalse;
      gPress = Press();
      gPress.owner = split;
      gPress.grab = offset;
      return kTrue;
    }
    case IEvent::kMouseDrag:
      if (gPress.owner != split) return kFalse;
      control->SetSplitterPosition(along - gPress.grab);
      control->Layout(kTrue, kFalse);
      return kTrue;
    case IEvent::kLButtonUp: {
      if (gPress.owner != split) return kFalse;
      const int32 grab = gPress.grab;
      gPress = Press();
      control->SetSplitterPosition(along - grab);
      // One notice for the whole drag.
      control->Layout(kTrue, kTrue);
      return kTrue;
    }
    default: return kFalse;
  }
}

}  // namespace

namespace HostUIInternal {

void ForgetPress(IControlView* view) {
  if (gPress.owner == view) gPress = Press();
}

bool16 DefaultHandling(IControlView* widget, IEvent* e) {
  if (e->GetType() == IEvent::kKeyDown &&
      (e->GetVirtualKey() == kVirtualReturnKey || e->GetVirtualKey() == kVirtualEnterKey)) {
    // A dialog's default button, as the toolkit's dialogs have it: Return or
    // Enter that nothing took presses the dialog's default button (OK,
    // unless its resource names the safe answer), unless it is hidden or
    // disabled. (Escape is left to the window: a person's Escape closes a
    // dialog as Cancel does.)
    IControlView* root = widget;
    while (IControlView* up = HostWidgets::GetParentWidget(root)) root = up;
    InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
    IControlView* ok = panel ? panel->FindWidget(HostWidgets::DefaultButtonFor(widget)) : nullptr;
    if (ok && ok->IsVisible() && ok->IsEnabled()) {
      HostUI::UserPressed(ok);
      return kTrue;
    }
    return kFalse;
  }
  if (e->GetType() == IEvent::kKeyDown && widget->GetWidgetKind() == WidgetKind::kDropDown &&
      (e->GetVirtualKey() == kVirtualUpArrowKey || e->GetVirtualKey() == kVirtualDownArrowKey)) {
    // Up or Down that nothing took moves a drop-down's choice by one, as the
    // toolkit's drop-downs do; the first and the last entry stay put.
    InterfacePtr<IDropDownListController> choice(widget, IID_IDROPDOWNLISTCONTROLLER);
    InterfacePtr<IStringListControlData> strings(widget, IID_ISTRINGLISTCONTROLDATA);
    if (!choice || !strings || strings->Length() == 0) return kFalse;
    const int32 step = e->GetVirtualKey() == kVirtualDownArrowKey ? 1 : -1;
    const int32 next = std::clamp(choice->GetSelected() + step, 0, strings->Length() - 1);
    if (next != choice->GetSelected()) choice->Select(next, kTrue, kTrue);
    return kTrue;
  }
  if (e->GetType() == IEvent::kMouseWheel) {
    // Nobody took the wheel: the nearest scrolling panel scrolls, a step
    // (or a page, accelerated) per turn.
    for (IControlView* up = widget; up; up = HostWidgets::GetParentWidget(up)) {
      InterfacePtr<IPanorama> panorama(up, IID_IPANORAMA);
      if (!panorama) continue;
      const PMPoint step = panorama->GetPanoramaDelta();
      const PMReal page = up->GetFrame().Height();
      const PMReal unit = e->IsScrollAccelerated() ? page : step.Y();
      panorama->ScrollBy(PMPoint(-e->GetWheelDeltaX() * step.X(), -e->GetWheelDeltaY() * unit), kTrue);
      return kTrue;
    }
    return kFalse;
  }
  PMPoint at = e->GetWhere();
  IControlView* owner = Owner(widget, &at);
  if (!owner) return kFalse;
  return owner->GetWidgetKind() == WidgetKind::kColumnHeader ? Header(owner, e, at) : Splitter(owner, e, at);
}

}  // namespace HostUIInternal

namespace HostWidgets {

bool16 MoveHeaderColumn(IControlView* header, int32 from, int32 to) {
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  InterfacePtr<IPanelControlData> columns(header, IID_IPANELCONTROLDATA);
  if (!data || !columns || from < 0 || from >= columns->Length() || to < 0 || to >= columns->Length()) return kFalse;
  if (from != to) {
    std::vector<int32> widths = data->GetColumnWidths();
    InterfacePtr<IControlView> moving(columns->GetWidget(from), IID_ICONTROLVIEW);
    columns->RemoveWidget(from, kFalse);
    columns->AddWidget(moving.get(), to, kFalse);
    const int32 width = widths[static_cast<size_t>(from)];
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, width);
    data->SetColumnWidths(widths, kTrue, kFalse);
  }
  // Told even onto its own place: the observer stores the widths all the same.
  int32 fromTo[2] = {from, to};
  Tell(header, kColumnMovedMessage, IID_ICOLUMNHEADERDATA, fromTo);
  return kTrue;
}

}  // namespace HostWidgets
