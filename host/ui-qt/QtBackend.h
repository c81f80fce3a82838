#pragma once
// Inside libQuzaraHostUI: what the application window asks of the back end.
#include <functional>
#include <memory>
#include <string>

#include "PMString.h"

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>

class QMainWindow;
class QObject;
class QWidget;
class QMessageBox;

namespace HostUIQt {
// Creates the QApplication when there is none yet (offscreen without a display).
void EnsureApplication();
// Called whenever actions, menus or shortcuts change.
void SetMenusChangedCallback(std::function<void()> callback);
// Whether windows reach a person (a real display, not offscreen).
bool CanAskAPerson();
// The application window palettes dock into while it is open; null for
// palettes as windows of their own.
void SetMainWindow(QMainWindow* window);
QMainWindow* GetMainWindow();
// Moves the palettes shown before the application window opened into it.
void DockPalettes();
// Keeps the application window's arrangement of its docks as it closes, for
// the workspace written after it.
void KeepDockLayout();
// The application window's place and size as an earlier run left it (the
// bytes QWidget::saveGeometry wrote), once; empty when there is none.
QByteArray TakeWindowGeometry();
// Where a window of `wanted` size opens on a screen whose free area is
// `available`, its frame (title bar, borders) adding `frame`: as large as
// wanted where the screen has room, else as large as the screen allows,
// centred. A frame geometry (the frame's outer rectangle).
QRect FitWindowToScreen(const QSize& wanted, const QRect& available, const QMargins& frame);
// Gives the application window, before it shows, the place an earlier run
// left it in, else a size that fits its screen; KeepWithinScreen brings a
// shown window back within its screen where it reaches past an edge.
void PlaceOnScreen(QMainWindow* window);
void KeepWithinScreen(QWidget* window);
// Set on a window whose docks' least sizes together need more than its
// screen's room (several palettes in one column of a small screen): its
// docked palettes then scroll rather than hold the window past the screen.
constexpr const char* kDocksScrollProperty = "qzDocksScroll";
// Brings a palette's window (a floating dock or tool bar) within `available`
// (a screen's free area), its frame counted once the window manager framed
// it: no larger than that room (nor smaller than the palette needs, room
// allowing), moved no further than it must, so it keeps to the side of the
// screen it was left on.
void KeepPaletteWithinScreen(QWidget* window, const QRect& available);
// Makes and shows the application window (not running the event loop);
// tests drive it offscreen. SyncApplicationWindow brings it in step with
// the host at once (as each turn of its event loop does). The window names
// itself (the application and its front document): `title` is not shown.
QMainWindow* OpenApplicationWindow(const PMString& title, const PMString& text);
void SyncApplicationWindow();
int RunApplicationWindow(const PMString& title, const PMString& text, const std::string& screenshotPath);
// Turns the host's loop from the toolkit's event loop, and every loop nested
// in it (a modal dialog's, a menu's), bringing the application window in
// step after: when the host is given work, when its next timer is due and
// when the toolkit has handled what came; in between the loop sleeps. Inside
// a host wait it runs nothing. One at a time; it stops when the object goes.
std::unique_ptr<QObject> StartHostPump();
// Makes an alert's message box, its title and text set, readable: as wide
// as its title needs, and its text scrolling where it would not fit on the
// screen. Called before the box is shown.
void FitAlertBox(QMessageBox* box);
}  // namespace HostUIQt
