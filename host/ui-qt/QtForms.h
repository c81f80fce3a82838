#pragma once
// Inside libQuzaraHostUI: a dialog's rows laid out as a desktop form. The
// plug-ins declare a form as rows (a label beside its field, a row of
// buttons); the host shows them as a person expects of a form: the labels in
// one column as wide as the widest, every field starting on one shared left
// edge and growing with the dialog, and the buttons as wide as their words,
// at the bottom right in the platform's order.
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace HostUIQt {

// The property a row panel (children side by side) carries: the rows a form
// is made of.
inline constexpr const char* kFormRow = "qzRow";

// Lays out the rows of one window's form: label rows share one label column,
// their fields grow; button rows keep their buttons at their words' width at
// the right, the default button where the platform puts it. Safe to call
// again after the rows changed.
void ArrangeForm(QWidget* window);

// A dialog's title bar: a title and a close button, no minimise or maximise.
void GiveDialogTitleBar(QWidget* dialog);

// The keyboard goes back, as the dialog closes with it, to the window that
// had it when the dialog opened (else to the window under the dialog). The
// toolkit takes a dialog's own request for the keyboard as granted at once,
// while the window manager grants it later: a dialog closed in between
// leaves the keyboard, for the window manager, where it was, and nothing
// ever tells the toolkit so; the window under it then never becomes active
// (its shortcuts and menu keys dead) until the person clicks another window.
void GiveKeyboardBackOnClose(QWidget* dialog);

// What a form shows a person that no form should: in each group of label
// rows shown together, a field not on the group's shared left edge; a
// button more than about twice as wide as its words. Each as
// "<widget>: <what is wrong>". Empty when all is well.
std::vector<std::string> CheckForm(QWidget* window);

}  // namespace HostUIQt
