#pragma once
// What the host's widget model, dialogs and scripted user share inside the
// runtime.
#include "HostUI.h"
#include "HostUIUser.h"
#include <functional>
#include <iosfwd>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IMenuManager;
class IEvent;

namespace HostUIInternal {
// Tells the back end, if one is loaded, that `anyInterfaceOfWidget`'s widget
// changed.
void Changed(const IPMUnknown* anyInterfaceOfWidget, WidgetAspect aspect);
// Hands `call` to the back end, if one is loaded. The toolkit's widgets
// belong to the thread that loaded the back end: from any other thread (an
// idle task's, which holds the main thread's turn) the call waits for the
// main loop, in order, and is dropped when `view` goes first.
void ToBackend(IControlView* view, std::function<void(HostUIBackend&)> call);
// A widget going: its calls still waiting are dropped.
void ForgetDeferred(const IControlView* view);

// Modal dialogs open now (any thread may ask: alerts come from idle tasks).
int32 ModalDepth();
void AddModalDepth(int32 delta);

// The dialog manager's side of the scripted user.
bool16 TakeTurn(int32 rsrcID, HostUIUser::Turn* turn);
// Records a dialog opening; the index of its record.
size_t RecordOpened(const HostUIUser::DialogRecord& record);
HostUIUser::DialogRecord* RecordAt(size_t index);

// --- the widget tree and the later widget kinds (WidgetsTree.cpp, WidgetsKinds.cpp) ---
// Who holds a widget; nullptr when nobody does.
void SetParent(IControlView* child, IControlView* parent);
// A widget boss is going: forget it as a parent, a child and under the mouse.
void WidgetGoing(IControlView* view);
// A widget took another ID: what panels found by ID no longer holds.
void WidgetIDChanged();
// A widget going gives up the keyboard focus (HostUI::GetFocus).
void ForgetFocus(const IControlView* view);
// A widget tree was made from a declaration (splitters lay their panes out).
void WidgetMade(IControlView* view);
// The kind of a host boss of the later kinds, the boss of a kind, its name.
const WidgetKind* KindOfBoss(ClassID boss);
ClassID BossOfKind(WidgetKind kind);
const char* KindName(WidgetKind kind);
// The dump's values of the later kinds, written after the kind's name.
void DumpKindValues(IControlView* view, std::ostream& out);
// A radio button is being selected: its cluster's other buttons clear.
void ClearOtherRadioButtons(const IPMUnknown* radioButton, bool16 notify);
// What the host does with an event nobody handled (WidgetsGestures.cpp):
// headers sort, move and resize columns, splitters move their divider, the
// wheel scrolls; `widget` is the one whose coordinates the event is in.
bool16 DefaultHandling(IControlView* widget, IEvent* e);
// Panorama syncers let go of a widget that is going.
void ForgetSynced(const IControlView* view);
// A header or splitter going while the mouse is held on it.
void ForgetPress(IControlView* view);
// The menu manager's context menus (WidgetsMenus.cpp); ResetMenus drops
// the queued choices and the record.
void ResetMenus();
ActionID PopUpMenu(IMenuManager* menus, const PMString& menuPath, const PMPoint& where, IPMUnknown* context,
                   int32 kind);
// Points an image view at a plug-in's icon resource.
void SetIcon(IControlView* view, PluginID plugInID, int32 rsrcID);
}  // namespace HostUIInternal
