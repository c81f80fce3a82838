#pragma once
// Inside libQuzaraHostUI: the Qt widgets of the later widget kinds (list
// boxes, radio buttons, text editors, image views, splitters, scrolling
// panels, scroll bars, column headers, file choosers), the user's events
// between Qt and the widget model, and text measures in Qt's fonts.
#include <QWidget>
#include <functional>

#include "IControlView.h"
#include "IEvent.h"
#include "IInterfaceFonts.h"
#include "PMString.h"

class QEvent;
class QScrollBar;

namespace HostUIQt {

// The property of each Qt widget the back end made that holds the model
// widget (IControlView*, as a quintptr) it shows.
inline constexpr const char* kViewProperty = "qzView";
// The height a multi-line text's box is declared with, where its panel
// stacks it (its frame gives no place there, only a size).
inline constexpr const char* kDeclaredHeight = "qzDeclaredHeight";

// Whether the back end is writing the model's values into Qt now (edits
// made then are the model's echo, not the user's).
using SyncingQuery = std::function<bool()>;

// The Qt widget of a later kind, its signals feeding the user's edits back
// into the model; nullptr for the first kinds. A container kind's children
// go into ContentOf(widget).
QWidget* RealiseKind(IControlView* view, const SyncingQuery& syncing);
// Where a widget's children go: itself, or a scrolling panel's or a list
// box's content.
QWidget* ContentOf(QWidget* widget);
// Places a column header's widget at the model's frame, within what holds
// it: a frame reaching left of that (a list scrolled sideways moves its
// header so) scrolls the header's titles by as much. False for other
// widgets.
bool PlaceColumnHeader(QWidget* widget, const QRect& frame);
// Whether the widget is a column header's: its strip's children are the
// header's columns, left to right, each showing its title.
bool IsColumnHeader(const QWidget* widget);
// The Qt widget whose coordinates are the model widget's own: a column
// header's strip of titles (scrolled within the header), else `widget`.
QWidget* ModelPlaneOf(IControlView* view, QWidget* widget);
// Writes the model's value into the widget of a later kind; false for the
// first kinds.
bool ShowKindValue(IControlView* view, QWidget* widget);
// Scrolls a scrolling panel's Qt view to its panorama's position and sizes
// its content to the panorama's bounds, or to what its children take under
// Qt when that is more.
void ShowScroll(IControlView* view, QWidget* widget);
// Where Qt's scroll bar stands for a model position, and back, the model's
// range being the panorama's bounds less the panel's frame.
int QtScrollPosition(const QScrollBar* bar, double modelPosition, double modelRange);
double ModelScrollPosition(const QScrollBar* bar, double modelRange);
// The user's hand on a later kind: kTrue when the widget took it.
bool16 UserSetTextOnKind(QWidget* widget, const PMString& text);
bool16 UserSelectRadio(QWidget* widget);

// A Qt input event as the host's event; false for other Qt events.
bool ToHostEvent(QEvent* event, IEvent* out);
// Sends the host's event to a Qt widget as the toolkit's input; returns
// whether Qt accepted it.
bool SendAsQtEvent(QWidget* widget, const IEvent& event);

// The lines a text takes wrapped at `width` in the Qt font of that host font.
int32 CountTextLines(const PMString& text, const InterfaceFontInfo& font, int32 width);
QFont FontOf(int32 fontID);

QString ToQString(const PMString& text);
PMString FromQString(const QString& text);

// Hides a shown tooltip now: Qt's own hiding lets it linger a moment, and
// a tip that no longer belongs under the mouse must not be read as shown.
void HideTip();

}  // namespace HostUIQt
