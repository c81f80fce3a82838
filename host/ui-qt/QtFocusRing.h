#pragma once
// Inside libQuzaraHostUI: the mark of the control that has the keyboard.
// The toolkit's style marks some controls only faintly or not at all (a
// list, a tree, a button of a dialog): a person tabbing through a dialog
// lost track of where the keys would go. A ring in the highlight colour is
// drawn over the edge of whichever control has the focus, in every window.
class QWidget;

namespace HostUIQt {

// Follows the keyboard's focus from now on (once per application).
void InstallFocusRing();

// Whether `widget` is the ring itself (no control: it covers the edge of
// the one it marks, and passes the mouse through).
bool IsFocusRing(const QWidget* widget);

}  // namespace HostUIQt
