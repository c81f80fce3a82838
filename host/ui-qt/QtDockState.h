#pragma once
// Inside libQuzaraHostUI: the arrangement of the application window's docks
// that the workspace file keeps (the bytes QMainWindow::saveState wrote), read
// before Qt is handed it. Qt's own reader trusts the bytes it reads (a dock
// area's number indexes an array unchecked), so a damaged or hand-edited
// workspace file could crash the host at start; only an arrangement whose
// every part is in the form and range Qt writes it goes on to Qt.
#include <QByteArray>

namespace HostUIQt {

// Whether `state` is an arrangement of docks (and tool bars) in the form a
// main window of this host writes: version 0, its docks' part there, dock
// areas and tool bar lines on the window's four sides, each dock named once,
// every count and size in range and nothing left over.
bool IsDockStateWellFormed(const QByteArray& state);

}  // namespace HostUIQt
