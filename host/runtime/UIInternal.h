#pragma once
// What the host's widget model, dialogs and scripted user share inside the
// runtime.
#include "HostUI.h"
#include "HostUIUser.h"
#include "IPMUnknown.h"

namespace HostUIInternal {
// Tells the back end, if one is loaded, that `anyInterfaceOfWidget`'s widget
// changed.
void Changed(const IPMUnknown* anyInterfaceOfWidget, WidgetAspect aspect);

// Modal dialogs open now (any thread may ask: alerts come from idle tasks).
int32 ModalDepth();
void AddModalDepth(int32 delta);

// The dialog manager's side of the scripted user.
bool16 TakeTurn(int32 rsrcID, HostUIUser::Turn* turn);
// Records a dialog opening; the index of its record.
size_t RecordOpened(const HostUIUser::DialogRecord& record);
HostUIUser::DialogRecord* RecordAt(size_t index);

// The interface `iid` of the nearest widget above `view` whose boss carries
// it, with one reference; nullptr when none does.
IPMUnknown* QueryAncestor(const IControlView* view, PMIID iid);
}  // namespace HostUIInternal
