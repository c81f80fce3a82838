#pragma once
// Inside libQuzaraHostUI: a dialog's rows laid out as a desktop form. The
// plug-ins declare a form as rows (a label beside its field, a row of
// buttons); the host shows them as a person expects of a form: the labels in
// one column as wide as the widest, every field starting on one shared left
// edge and growing with the dialog, and the buttons as wide as their words,
// at the bottom right in the platform's order.
#include <string>
#include <vector>

class QAbstractButton;
class QDialog;
class QLabel;
class QString;
class QWidget;

namespace HostUIQt {

// The property a row panel (children side by side) carries: the rows a form
// is made of.
inline constexpr const char* kFormRow = "qzRow";
// The property a list box carries: its rows are parts of one control.
inline constexpr const char* kListBoxProperty = "qzListBox";

// Lays out the rows of one window's form: label rows share one label column,
// their fields grow; button rows keep their buttons at their words' width at
// the right, the default button where the platform puts it. Safe to call
// again after the rows changed.
void ArrangeForm(QWidget* window);

// The platform's order of a dialog's buttons, as its own dialogs' button
// boxes lay them out (the style's dialog button layout): the affirmative
// answer first and Cancel last (OK, Cancel), or Cancel just before the
// affirmative answer at the right (Cancel, OK).
bool DefaultButtonFirst(const QWidget* window);

// The button that cancels a dialog: its Cancel (by the widget ID the
// plug-ins give it, or by its words), or a button box's rejecting button;
// wherever it was declared and whether or not it is the default.
bool IsCancelButton(const QAbstractButton* button);

// The words without the mark of an access key ("&&" shows one "&").
QString WithoutAccessMark(const QString& text);

// The field a label names: the input beside it on its form row, or the one
// just under it in its column (a "Describe the problem:" over its box);
// null for a text that names none (a message, a value shown).
QWidget* FieldNamedBy(const QLabel* label);

// Whether a dialog's control is chosen by an access key: a push button, a
// check box or a radio button with words, and a label naming a field; not
// the parts of a list's rows.
bool TakesAccessKey(const QWidget* widget);

// Each control of the dialog that takes an access key gets a letter no
// control with other words has (Alt and the letter presses it, or moves the
// focus to the field a label names, which becomes the label's buddy): a
// letter its words name themselves ("&" in a string table's text) is kept,
// the others are matched as a menu's entries are. Controls with the same
// words (a step's field and the next step's copy of it) share theirs. Safe to
// call again after texts changed: a control keeps its letter while its words
// stay the same.
void GiveAccessKeys(QWidget* window);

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
