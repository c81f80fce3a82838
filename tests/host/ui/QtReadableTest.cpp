// The readability check on small windows made of plain Qt widgets: each
// case a window a person could read and reach, or one with a single fault
// the check must name (the widget and what is wrong).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "QtBackend.h"
#include "QtForms.h"
#include "QtReadable.h"

namespace qt_readable_test {

// A window 400x300 with the widgets the case puts in it, placed by hand.
using Build = std::function<void(QWidget* window)>;

// One row of the table below, filled by position. A case that sets dialog must therefore write {}
// for outOfTab before it, as the rows ending in {}, true do, while other rows leave both at their
// defaults.
struct Case {
  const char* name;
  // Runs inside the test body, once the application and an empty window exist. The table itself is
  // built before main, so a row may hold only this function and plain strings, never a ready
  // widget.
  Build build;
  // What the check must say, in one problem's description; "" for none.
  const char* expected;
  // The IDs of the inputs kept out of the Tab round by design.
  std::set<std::string> outOfTab = {};
  // The window is a dialog, answered from the keyboard too.
  bool dialog = false;
};

// The ID becomes the object name, which opens a problem's description ("a1 QLabel ..."); an empty
// one reads there as "-". The parent owns the label, so it goes with the case's window.
QLabel* Label(QWidget* parent, const char* id, const QString& text, const QRect& at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(id);
  label->setGeometry(at);
  return label;
}

// Hands back the widget in its own class, so that a case can go on with calls such as setWordWrap
// or setPlaceholderText in the same expression. The rectangle is in the parent's coordinates, not
// the window's.
template <class W>
W* Placed(W* widget, const char* id, const QRect& at) {
  widget->setObjectName(id);
  widget->setGeometry(at);
  return widget;
}

// Measured with the application's font at the time of the call, so the cases hold whatever font
// the machine has. It needs the application to exist, so call it only from within a Build.
int TextWidth(const QString& text) { return QFontMetrics(QApplication::font()).horizontalAdvance(text); }

// A label and the field it names, on one row of a form: the label ends 8
// pixels before the field.
// A dialog's row of answers at its bottom right, left to right.
void Answers(QWidget* parent, const std::vector<QString>& words) {
  // The sum assumes a window 400 wide. Two words start at 400 - 10 - 200 = 190 and take 190 to 280
  // and 290 to 380, with 10 pixels between them, so the buttons neither touch nor pass the edge.
  int x = 400 - 10 - 100 * static_cast<int>(words.size());
  for (const QString& each : words) {
    Placed(new QPushButton(each, parent), "", QRect(x, 250, 90, 30));
    x += 100;
  }
}
// The platform's order of OK and Cancel, or the other one.
std::vector<QString> OKAndCancel(const QWidget* window, bool platforms) {
  // Equal flags keep the platform's order and unequal ones turn it round. Where the default button
  // comes first and platforms is false, okFirst is false and Cancel leads, which makes the wrong
  // order wrong on every platform. Both words carry an access key, so that the order is the one
  // thing left to fault.
  const bool okFirst = HostUIQt::DefaultButtonFirst(window) == platforms;
  return okFirst ? std::vector<QString>{"&OK", "&Cancel"} : std::vector<QString>{"&Cancel", "&OK"};
}

// The label is set from its right end. With fieldX 120 and a text 50 wide it starts at 120 - 8 -
// 50 - 4 = 58, is 54 wide and ends at 112, 8 pixels before the field. Only the field gets an ID,
// since the form's findings name the label's words.
void FormRow(QWidget* parent, const char* id, const QString& label, int fieldX, int y, int fieldWidth = 150) {
  Label(parent, "", label, QRect(fieldX - 8 - TextWidth(label) - 4, y, TextWidth(label) + 4, 24));
  Placed(new QLineEdit(parent), id, QRect(fieldX, y, fieldWidth, 24));
}

// Each row must have no fault or exactly one, because the test also counts the problems told. When
// adding a row, keep everything but the intended fault wide enough, apart from its neighbours and
// reachable by Tab. The IDs differ from row to row, so a failure's text leads back to its row.
const Case kCases[] = {
    {"fitting label, buttons and fields",
     [](QWidget* w) {
       Label(w, "1", "Name:", QRect(10, 10, TextWidth("Name:") + 10, 24));
       Placed(new QLineEdit(w), "2", QRect(100, 10, 200, 24));
       Placed(new QPushButton("OK", w), "3", QRect(200, 250, 90, 30));
       Placed(new QPushButton("Cancel", w), "4", QRect(300, 250, 90, 30));
     },
     ""},
    {"content larger than its scroll area's view is reached by scrolling",
     [](QWidget* w) {
       // The field lies at y 550 in a view 100 high, so it is out of sight but not out of reach.
       // The content is made without a parent because setWidget takes ownership of it, and its
       // size is set by hand because the area does not resize it by default.
       auto* area = Placed(new QScrollArea(w), "5", QRect(0, 0, 200, 100));
       auto* content = new QWidget;
       content->resize(180, 600);
       Placed(new QLineEdit(content), "6", QRect(10, 550, 100, 24));
       area->setWidget(content);
     },
     ""},
    {"a long text wrapped over lines it has room for",
     [](QWidget* w) {
       Label(w, "7", "One two three four five six seven eight nine ten eleven twelve.", QRect(10, 10, 120, 200))
           ->setWordWrap(true);
     },
     ""},
    {"a disabled field out of the Tab round is no fault",
     [](QWidget* w) {
       auto* edit = Placed(new QLineEdit(w), "8", QRect(10, 10, 100, 24));
       edit->setFocusPolicy(Qt::NoFocus);
       edit->setEnabled(false);
     },
     ""},
    {"an icon over the empty margin of a row's cells, an empty panel over a text",
     [](QWidget* w) {
       // The icon f2 covers x 20 to 36 and the text f1 starts at 40, so the icon lies over f0 but
       // only over its empty margin. Overlapping rectangles alone must not count as a fault.
       auto* cells = Placed(new QWidget(w), "f0", QRect(0, 0, 300, 20));
       Label(cells, "f1", "Harbour", QRect(40, 2, TextWidth("Harbour") + 10, 16));
       Label(w, "f2", "*", QRect(20, 2, 16, 16));
       Label(w, "f3", "Sea", QRect(10, 40, TextWidth("Sea") + 10, 18));
       auto* editor = Placed(new QWidget(w), "f4", QRect(10, 40, 180, 60));
       // The hide is what makes f4 an empty panel: the field would otherwise lie right over "Sea".
       // A child hidden explicitly stays hidden when its window is shown.
       Placed(new QLineEdit(editor), "f5", QRect(0, 0, 100, 18))->hide();
     },
     ""},
    {"a label over a text inside a panel",
     [](QWidget* w) {
       // The counterpart of the icon over a margin: here the text starts at x 10 and g2 covers 12
       // to 28, so it hides letters. The text is one level down, yet the finding names g0, the
       // sibling of g2 that holds it.
       auto* cells = Placed(new QWidget(w), "g0", QRect(0, 0, 300, 20));
       Label(cells, "g1", "Harbour", QRect(10, 2, TextWidth("Harbour") + 10, 16));
       Label(w, "g2", "*", QRect(12, 2, 16, 16));
     },
     "g0 QWidget: overlaps its sibling g2 QLabel"},
    {"a label narrower than its text",
     [](QWidget* w) { Label(w, "a1", "System messages", QRect(10, 10, TextWidth("System messages") / 2, 24)); },
     "a1 QLabel \"System messages\": text is cut"},
    {"a wrapped text with too little height for its lines",
     [](QWidget* w) {
       // At 120 pixels wide the sentence needs several lines, and 20 pixels of height cannot show
       // them. The expected text also pins how a description shortens long words: 57 characters
       // and three dots, 60 in all.
       Label(w, "a2", "One two three four five six seven eight nine ten eleven twelve.", QRect(10, 10, 120, 20))
           ->setWordWrap(true);
     },
     "a2 QLabel \"One two three four five six seven eight nine ten eleven t...\": text is cut"},
    {"a button narrower than its text",
     [](QWidget* w) { Placed(new QPushButton("Cancel Check-Out", w), "a3", QRect(10, 10, 60, 30)); },
     "a3 QPushButton \"Cancel Check-Out\": text is cut"},
    {"a check box narrower than its text",
     [](QWidget* w) { Placed(new QCheckBox("Keep the working file", w), "a4", QRect(10, 10, 60, 24)); },
     "a4 QCheckBox \"Keep the working file\": text is cut"},
    {"a control past its parent's edge",
     [](QWidget* w) {
       // The button runs from x 150 to 240 in a parent 200 wide, 40 pixels past the edge. Its
       // bottom, at 90 of 100, stays inside, so only the one side is at fault.
       auto* group = Placed(new QWidget(w), "b0", QRect(0, 0, 200, 100));
       Placed(new QPushButton("OK", group), "b1", QRect(150, 60, 90, 30));
     },
     "b1 QPushButton \"OK\": lies outside its parent b0 QWidget"},
    {"two controls on top of each other",
     [](QWidget* w) {
       // The fields share x 100 to 210 and y 20 to 34. The pair is told once, under the first
       // field, not once for each of them.
       Placed(new QLineEdit(w), "c1", QRect(10, 10, 200, 24));
       Placed(new QLineEdit(w), "c2", QRect(100, 20, 200, 24));
     },
     "c1 QLineEdit: overlaps its sibling c2 QLineEdit"},
    {"an enabled field Tab never reaches",
     [](QWidget* w) {
       Placed(new QLineEdit(w), "d1", QRect(10, 10, 100, 24));
       // ClickFocus still lets the mouse put the caret in the field, so the fault shows only to
       // someone using the keyboard.
       Placed(new QLineEdit(w), "d2", QRect(10, 50, 100, 24))->setFocusPolicy(Qt::ClickFocus);
     },
     "d2 QLineEdit: is out of the Tab round: it takes no Tab focus"},
    {"a column header narrower than its title",
     [](QWidget* w) {
       // The window is the model's parent because a view does not own the model set on it.
       auto* model = new QStandardItemModel(1, 2, w);
       model->setHorizontalHeaderLabels({"Name", "Date of the last change"});
       auto* tree = Placed(new QTreeView(w), "e1", QRect(0, 0, 380, 200));
       tree->setModel(model);
       // A tree's last column stretches over the remaining width by default, and the 40 pixels set
       // next would not hold. The same call stands in the cut-cell cases for the same reason.
       tree->header()->setStretchLastSection(false);
       tree->header()->resizeSection(1, 40);
     },
     "QHeaderView: column header is cut \"Date of the last change\""},
    {"a label shortened to one line is measured by the text it was given",
     [](QWidget* w) {
       // As the back end shows a column's title in a frame one line high:
       // the shown text ends in an ellipsis and fits, the given one does not.
       const QString given = "Versions of the job and their working files";
       auto* label = Label(w, "h1", "", QRect(10, 10, 60, 20));
       // The text is shortened to the label's contents width, so the geometry must be set first.
       // What is shown then fits by itself, and the fault can be found only through the given text
       // stored in the property, which is also what the description quotes.
       label->setText(label->fontMetrics().elidedText(given, Qt::ElideRight, label->contentsRect().width()));
       label->setProperty(HostUIQt::kReadableGivenText, given);
     },
     "h1 QLabel \"Versions of the job and their working files\": text is cut"},
    {"a one-line label as wide as its given text's rounded width, a fraction short of it",
     [](QWidget* w) {
       // A title whose exact width has a fraction of a pixel over the whole
       // pixels its room has: shortened, it shows an ellipsis.
       QString given;
       // Looks for a title whose exact width has a clear fraction and gives the label only the
       // whole pixels. A title 52.3 wide gets 52: metrics rounded to whole pixels would say 52 and
       // call it fitting, though the text is 0.3 too wide. The 0.05 leaves out widths that are
       // whole but for rounding noise.
       int room = 0;
       for (const char* title : {"Version", "Versions", "Working file", "Last modified", "Created by", "Name"}) {
         const qreal exact = QFontMetricsF(QApplication::font()).horizontalAdvance(title);
         if (exact - std::floor(exact) > 0.05) {
           given = title;
           room = static_cast<int>(std::floor(exact));
           break;
         }
       }
       // If no title has such a width in this font, no label is made, and the case fails for want
       // of "h0 QLabel" instead of passing without having tried anything.
       if (given.isEmpty()) return;
       auto* label = Label(w, "h0", "", QRect(10, 10, room, 20));
       label->setText(label->fontMetrics().elidedText(given, Qt::ElideRight, label->contentsRect().width()));
       label->setProperty(HostUIQt::kReadableGivenText, given);
     },
     "h0 QLabel"},
    {"a one-line label whose given text fits",
     [](QWidget* w) {
       auto* label = Label(w, "h2", "Name", QRect(10, 10, TextWidth("Name") + 10, 20));
       label->setProperty(HostUIQt::kReadableGivenText, QString("Name"));
     },
     ""},
    {"a drop-down narrower than its current choice",
     [](QWidget* w) {
       auto* combo = Placed(new QComboBox(w), "h3", QRect(10, 10, 50, 24));
       combo->addItems({"None", "Approved for print", "Draft"});
       // The first item added becomes the current one, so without this the box would show "None".
       // The case is about the choice shown, not the longest in the list.
       combo->setCurrentIndex(1);
     },
     "h3 QComboBox \"Approved for print\": drop-down text is cut"},
    {"a typed-in drop-down narrower than its current text",
     [](QWidget* w) {
       auto* combo = Placed(new QComboBox(w), "h4", QRect(10, 10, 60, 24));
       combo->setEditable(true);
       // Adding the first item also puts its words into the edit field, so no choice has to be set
       // here.
       combo->addItems({"Approved for print"});
     },
     "h4 QComboBox \"Approved for print\": drop-down text is cut"},
    {"a drop-down as wide as its choice needs",
     [](QWidget* w) {
       auto* combo = Placed(new QComboBox(w), "h5", QRect(10, 10, 50, 24));
       combo->addItems({"None", "Approved for print"});
       // The hint is asked for once the items are in, so that it makes room for the longer one;
       // the 50 pixels given before are only a start.
       combo->resize(combo->sizeHint());
       combo->setCurrentIndex(1);
     },
     ""},
    {"an empty box narrower than its placeholder",
     [](QWidget* w) { Placed(new QLineEdit(w), "h6", QRect(10, 10, 40, 24))->setPlaceholderText("Month"); },
     "h6 QLineEdit: placeholder is cut"},
    {"an empty box with room for its placeholder",
     [](QWidget* w) { Placed(new QLineEdit(w), "h7", QRect(10, 10, 200, 24))->setPlaceholderText("Month"); },
     ""},
    {"a tool button narrower than its words",
     [](QWidget* w) {
       auto* tool = Placed(new QToolButton(w), "h8", QRect(10, 10, 30, 24));
       tool->setText("Refresh Panel");
     },
     "h8 QToolButton \"Refresh Panel\": text is cut"},
    {"a list's cell narrower than its text",
     [](QWidget* w) {
       auto* model = new QStandardItemModel(0, 2, w);
       model->appendRow({new QStandardItem("Harbour Front"), new QStandardItem("Approved for print by the desk")});
       auto* tree = Placed(new QTreeView(w), "h9", QRect(0, 0, 380, 200));
       tree->setModel(model);
       // With the header hidden there is no column title to name, so the finding gives the list
       // and the cell's words alone. The first column gets 200 pixels so that only the second cell
       // is cut.
       tree->setHeaderHidden(true);
       tree->header()->setStretchLastSection(false);
       tree->header()->resizeSection(0, 200);
       tree->header()->resizeSection(1, 60);
     },
     "h9 QTreeView: cell is cut \"Approved for print by the desk\""},
    {"a cut cell named by its column's title, not only by its list",
     [](QWidget* w) {
       auto* model = new QStandardItemModel(0, 2, w);
       // With the header in view, the finding must carry the column's title too. "Status" has to
       // fit in the 60 pixels its cell does not, or the cut title would be told as a second
       // problem.
       model->setHorizontalHeaderLabels({"File", "Status"});
       model->appendRow({new QStandardItem("harbour.indd"), new QStandardItem("Approved for print by the desk")});
       auto* tree = Placed(new QTreeView(w), "hf", QRect(0, 0, 380, 200));
       tree->setModel(model);
       tree->header()->setStretchLastSection(false);
       tree->header()->resizeSection(0, 200);
       tree->header()->resizeSection(1, 60);
     },
     "hf QTreeView: cell is cut in column \"Status\" \"Approved for print by the desk\""},
    {"a list whose cells show whole",
     [](QWidget* w) {
       auto* model = new QStandardItemModel(0, 2, w);
       model->appendRow({new QStandardItem("Harbour"), new QStandardItem("Draft")});
       auto* tree = Placed(new QTreeView(w), "ha", QRect(0, 0, 380, 200));
       tree->setModel(model);
       tree->setHeaderHidden(true);
     },
     ""},
    {"a list's cell showing a string table's key in place of its text",
     [](QWidget* w) {
       auto* model = new QStandardItemModel(0, 2, w);
       model->appendRow({new QStandardItem("Job 506"), new QStandardItem("0x1a4f00kQZMContainerOnlyAssetNameKey")});
       auto* tree = Placed(new QTreeView(w), "hk", QRect(0, 0, 380, 200));
       tree->setModel(model);
       tree->setHeaderHidden(true);
       // The last column is left to stretch, so narrowing the first to 80 gives the key nearly 300
       // pixels. The key then shows whole, and the cell is faulted for what it says, not for being
       // cut.
       tree->header()->resizeSection(0, 80);
     },
     "hk QTreeView: cell shows a key: \"0x1a4f00kQZMContainerOnlyAssetNameKey\""},
    {"a label showing a string table's key",
     [](QWidget* w) { Label(w, "hl", "0x1aa100kFilterMenuKey", QRect(10, 10, 300, 24)); },
     "hl QLabel \"0x1aa100kFilterMenuKey\": shows a key"},
    {"texts that only start like a key",
     [](QWidget* w) {
       // The keys reported in the other cases are one unbroken word: 0x, hex digits, a k and a
       // name. Here a space follows the digits in the first text and the k in the second, so both
       // are ordinary words.
       Label(w, "hm", "0x1F file", QRect(10, 10, 300, 24));
       Label(w, "hn", "0x1a4f00k Key", QRect(10, 40, 300, 24));
     },
     ""},
    {"a field kept out of the Tab round by design, its ID on the reviewed list",
     [](QWidget* w) {
       Placed(new QLineEdit(w), "hb", QRect(10, 10, 100, 24));
       Placed(new QLineEdit(w), "hc", QRect(10, 50, 100, 24))->setFocusPolicy(Qt::ClickFocus);
     },
     "", {"hc"}},
    {"a field out of the Tab round by mistake, another's ID on the reviewed list",
     [](QWidget* w) {
       // Both fields refuse Tab, but only hd is on the list. The single finding, for he, shows
       // that the list excuses the IDs it holds and not the whole window.
       Placed(new QLineEdit(w), "hd", QRect(10, 10, 100, 24))->setFocusPolicy(Qt::ClickFocus);
       Placed(new QLineEdit(w), "he", QRect(10, 50, 100, 24))->setFocusPolicy(Qt::ClickFocus);
     },
     "he QLineEdit: is out of the Tab round", {"hd"}},
    {"a menu bar's menu with an item showing a string table's key",
     [](QWidget* w) {
       // The menu is never opened, so its items must be checked while it is closed. The item's
       // path begins with the menu's title without its mark, "Quzara" and not "&Quzara".
       auto* bar = Placed(new QMenuBar(w), "hg", QRect(0, 0, 400, 24));
       QMenu* menu = bar->addMenu("&Quzara");
       menu->addAction("Log &In or Out...");
       menu->addAction("0x1aa100kQZUIPreferencesMenuKey");
     },
     "- QMenu item \"Quzara:0x1aa100kQZUIPreferencesMenuKey\": menu item shows a key"},
    {"a menu bar's title showing a string table's key",
     [](QWidget* w) {
       // A title has no widget or item of its own to be named by, so the finding stands under the
       // menu bar.
       auto* bar = Placed(new QMenuBar(w), "hh", QRect(0, 0, 400, 24));
       bar->addMenu("0x1aa100kQZUIMenuKey")->addAction("Preferences...");
     },
     "hh QMenuBar: menu title shows a key"},
    {"a window titled with a string table's key",
     [](QWidget* w) { w->setWindowTitle("0x1aa100kQZUIWarningStringKey"); },
     "w QWidget \"0x1aa100kQZUIWarningStringKey\": title shows a key"},
    {"a window larger than its screen",
     [](QWidget* w) {
       // The width is taken from the screen in use, so the window is 100 pixels too wide on any
       // screen. The short title keeps the title check from adding a problem.
       const QSize screen = w->screen()->availableGeometry().size();
       w->resize(screen.width() + 100, 300);
       w->setWindowTitle("Quzara");
     },
     "w QWidget \"Quzara\": window is larger than its screen"},
    {"a form's fields on one left edge, beside labels of any width",
     [](QWidget* w) {
       FormRow(w, "i1", "Name:", 120, 10);
       FormRow(w, "i2", "Assign to:", 120, 40);
       FormRow(w, "i3", "Status:", 120, 70);
     },
     ""},
    {"a form's fields in two columns, each on its own edge",
     [](QWidget* w) {
       // Fields 100 wide end the first column at x 160 and leave the second column's labels room
       // before x 260. The default 150 would end at 210, close to or over those labels.
       FormRow(w, "i4", "Name:", 60, 10, 100);
       FormRow(w, "i5", "Status:", 60, 40, 100);
       FormRow(w, "i6", "Width:", 260, 10, 100);
       FormRow(w, "i7", "Height:", 260, 40, 100);
     },
     ""},
    {"a form's fields on two left edges",
     [](QWidget* w) {
       // The middle field stands 40 pixels to the right of the other two. The one finding covers
       // the whole form and groups the labels by edge.
       FormRow(w, "j1", "Name:", 120, 10);
       FormRow(w, "j2", "Assign to:", 160, 40);
       FormRow(w, "j3", "Status:", 120, 70);
     },
     "fields on more than one left edge: Name:/Status: at x=120, Assign to: at x=160"},
    {"a dialog open over the window is checked by itself, its fields apart from the window's",
     [](QWidget* w) {
       FormRow(w, "j4", "Name:", 120, 10);
       // Although it is a child of the window, a dialog is a window of its own: it is not shown
       // along with its parent and needs its own show(). Its field at x 160 against the window's
       // 120 would be a fault if the two were read as one form.
       auto* dialog = new QDialog(w);
       dialog->resize(300, 100);
       FormRow(dialog, "j5", "Status:", 160, 10);
       dialog->show();
     },
     ""},
    {"a button stretched far past its words",
     [](QWidget* w) { Placed(new QPushButton("OK", w), "k1", QRect(10, 250, 380, 30)); },
     "k1 QPushButton \"OK\": button is stretched"},
    {"a button a little wider than its words",
     [](QWidget* w) {
       auto* button = Placed(new QPushButton("Check In", w), "k2", QRect(10, 250, 90, 30));
       // The slack is counted from the button's own size hint, so it is 20 pixels in any font or
       // style, where the stretched case gives two letters 380.
       button->resize(button->sizeHint().width() + 20, 30);
     },
     ""},
    {"a dialog's answers with their access keys in the platform's order",
     [](QWidget* w) {
       // The width is measured without the "&", which is not drawn. Being the field's buddy is
       // what makes the label's key lead to the field. The keys of this dialog, N, R, O and C, all
       // differ.
       auto* name = Label(w, "l1", "&Name:", QRect(10, 10, TextWidth("Name:") + 4, 24));
       name->setBuddy(Placed(new QLineEdit(w), "l2", QRect(100, 10, 200, 24)));
       // adjustSize replaces the 300 pixels with the width the words need, so that the box does
       // not depend on a guess.
       Placed(new QCheckBox("&Remember my user name", w), "l3", QRect(10, 50, 300, 24))->adjustSize();
       Answers(w, OKAndCancel(w, true));
     },
     "", {}, true},
    {"a dialog's button without an access key",
     [](QWidget* w) { Answers(w, {"OK", "&Cancel"}); },
     "- QPushButton \"OK\": has no access key", {}, true},
    {"a dialog's label naming its field without an access key",
     [](QWidget* w) {
       // The buddy ties the label to its field, and the missing "&" is then the only fault.
       Label(w, "l4", "Name:", QRect(10, 10, TextWidth("Name:") + 10, 24))
           ->setBuddy(Placed(new QLineEdit(w), "l5", QRect(100, 10, 200, 24)));
     },
     "l4 QLabel \"Name:\": has no access key", {}, true},
    {"two controls of a dialog with one access key",
     [](QWidget* w) {
       // Both boxes claim O. The clash is told once, under the first box, with the words of both.
       Placed(new QCheckBox("&Open the layout", w), "l6", QRect(10, 10, 300, 24))->adjustSize();
       Placed(new QCheckBox("&Only my jobs", w), "l7", QRect(10, 50, 300, 24))->adjustSize();
     },
     "l6 QCheckBox \"Open the layout\": shares its access key: \"o\" chooses \"Only my jobs\", \"Open the layout\"",
     {}, true},
    {"a dialog's Cancel in a second order",
     [](QWidget* w) { Answers(w, OKAndCancel(w, false)); },
     "- QPushButton \"Cancel\": stands in another button order than the platform's", {}, true},
    {"a window narrower than its title",
     [](QWidget* w) {
       w->setWindowTitle("Cancel Check-Out of the layout and every story in it");
       // The window is already 400 wide when the case is built, so a size set here is the one that
       // is shown.
       w->resize(120, 300);
     },
     "QWidget \"Cancel Check-Out of the layout and every story in it\": window title is cut"},
};

// GoogleTest finds this by the type's namespace and prints the name for a failed case; without it
// the parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class QtReadableTest : public ::testing::TestWithParam<Case> {};

TEST_P(QtReadableTest, TheCheckNamesTheFaultyWidgetOrNone) {
  // Must come first, since Qt cannot make a widget without an application.
  HostUIQt::EnsureApplication();
  const Case& c = GetParam();
  std::unique_ptr<QWidget> window = c.dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
  window->setObjectName("w");
  window->resize(400, 300);
  // The widgets go in before show() because a child added to a window already visible stays hidden
  // until it is shown itself, and would not be in view when checked.
  c.build(window.get());
  window->show();
  // Lets Qt deliver the pending show, resize and layout events, so that the check measures the
  // final sizes.
  QApplication::processEvents();
  std::string said;
  for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(window.get(), c.outOfTab))
    said += problem.Describe() + "\n";
  // A case without a fault must be told nothing at all. The others are compared by a part of the
  // description, which lets "h0 QLabel" stand for whichever title was chosen.
  if (*c.expected == '\0') {
    EXPECT_EQ(said, "");
  } else {
    EXPECT_NE(said.find(c.expected), std::string::npos) << "expected: " << c.expected << "\nsaid:\n" << said;
    // The one fault is told once, and nothing else is.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// The index names the test because GoogleTest allows only letters, digits and underscores there,
// and the cases' names have spaces and commas. A row added in the middle renumbers those after it,
// which matters to a filter by number.
INSTANTIATE_TEST_SUITE_P(Windows, QtReadableTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

// A menu open on the screen, a window of its own: an item (or a closed
// sub-menu's) showing a string table's key in place of its words, or told
// by its tip, and an item whose words the menu is too narrow for, are each
// named by the item's path.
TEST(QtReadableMenuTest, AnItemShowingAKeyOrCutShortIsNamedByItsPath) {
  HostUIQt::EnsureApplication();
  const struct {
    const char* name;
    std::function<void(QMenu*)> fill;
    const char* expected;
  } cases[] = {
      {"items with words, a mnemonic and a sub-menu",
       [](QMenu* m) {
         m->addAction("Check &Out");
         // "&&" is one ampersand shown and "&O" marks a letter; neither may be taken for a fault.
         m->addAction("Save && Close");
         m->addMenu("Select Filter")->addAction("My Jobs");
       },
       ""},
      {"an item showing its key",
       [](QMenu* m) {
         m->addAction("Check Out");
         m->addAction("0x1aa100kQZUIShowJobDetailsMenuKey");
       },
       "- QMenu item \"0x1aa100kQZUIShowJobDetailsMenuKey\": menu item shows a key"},
      {"a closed sub-menu's item showing its key",
       [](QMenu* m) { m->addMenu("Select Filter")->addAction("0x1aa100kQZUIMyJobsFilterKey"); },
       "- QMenu item \"Select Filter:0x1aa100kQZUIMyJobsFilterKey\": menu item shows a key"},
      {"a greyed item whose tip is a key",
       [](QMenu* m) {
         // A menu does not show its items' tips unless this is set. The item's words are in order,
         // so the key can be found only in its tip.
         m->setToolTipsVisible(true);
         QAction* item = m->addAction("Check In...");
         item->setEnabled(false);
         item->setToolTip("0x1aa100kQZUINotCheckedOutTipKey");
       },
       "- QMenu item \"Check In...\": menu item shows a key"},
      {"a menu narrower than an item's words",
       [](QMenu* m) {
         m->addAction("Switch Detail Pane Orientation");
         // A fixed width holds when the menu opens, where popup() would otherwise size it to its
         // items.
         m->setFixedWidth(60);
       },
       "- QMenu item \"Switch Detail Pane Orientation\": menu item is cut"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QMenu menu;
    c.fill(&menu);
    // popup() returns at once; exec() would wait for a choice nobody makes.
    menu.popup(QPoint(10, 10));
    QApplication::processEvents();
    ASSERT_TRUE(menu.isVisible());
    std::string said;
    // The check runs while the menu is still open, since an item's room can be judged only as
    // shown. The descriptions are kept as text, so the menu can be hidden before they are
    // compared.
    for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(&menu)) said += problem.Describe() + "\n";
    menu.hide();
    if (*c.expected == '\0') {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.expected), std::string::npos) << "expected: " << c.expected << "\nsaid:\n" << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
  }
}

// Findings on widgets declared without an ID of their own (the back end
// names them "0"): each is keyed by the path to it, its class and its words,
// so that one line of the known findings names one of them, not all.
TEST(QtReadableKeyTest, WidgetsWithoutAnIdAreKeyedByWhatTheyShow) {
  HostUIQt::EnsureApplication();
  QWidget window;
  window.setObjectName("w");
  window.resize(400, 300);
  auto* group = Placed(new QWidget(&window), "1aa104", QRect(0, 0, 400, 300));
  // Both labels have the same ID, class and fault, and differ only in their words. Each gets half
  // the width its text needs.
  Label(group, "0", "Server address:", QRect(10, 10, TextWidth("Server address:") / 2, 24));
  Label(group, "0", "Tenant:", QRect(10, 50, TextWidth("Tenant:") / 2, 24));
  window.show();
  QApplication::processEvents();
  std::set<std::string> keys;
  std::string said;
  for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(&window)) {
    keys.insert(problem.Key());
    said += problem.Key() + "\n";
  }
  // Comparing sets proves the keys distinct: if the words were left out, both findings would fall
  // into one key and the set would hold one entry. The path starts at the group; neither the
  // window's "w" nor the labels' "0" is in it.
  EXPECT_EQ(keys, (std::set<std::string>{"1aa104/QLabel \"Server address:\" text is cut",
                                         "1aa104/QLabel \"Tenant:\" text is cut"}))
      << said;
}

// An alert's message box as a person is asked: its whole title shows, and
// a long text scrolls within the screen, its buttons in view below it.
TEST(QtAlertBoxTest, TheBoxIsAsWideAsItsTitleAndALongTextScrolls) {
  HostUIQt::EnsureApplication();
  // Taller than the offscreen screen (800 high) at the box's width.
  QString longText;
  // About 6,800 characters in all, numbered so that no two sentences are the same.
  for (int i = 1; i <= 150; ++i) longText += QString("Sentence %1 of a long message about the job. ").arg(i);
  const struct {
    const char* name;
    QString title;
    QString text;
  } cases[] = {
      {"a long title over a short text", "System messages from the server about your jobs", "Done."},
      {"a long text", "Quzara", longText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QMessageBox box;
    box.setWindowTitle(c.title);
    // Keeps Qt from guessing whether the text is rich text, so it is shown letter for letter.
    box.setTextFormat(Qt::PlainText);
    box.setText(c.text);
    // Called with the title and text already set and the buttons still to come; keep that order
    // when changing the case, since the box is checked in the state it leads to.
    HostUIQt::FitAlertBox(&box);
    // The box places its buttons by role, not in the order added. Their marks, K and O, differ, so
    // no clash of access keys is told.
    box.addButton("&Keep Check-Out", QMessageBox::RejectRole);
    box.addButton("Cancel Check-&Out", QMessageBox::AcceptRole);
    box.show();
    QApplication::processEvents();
    std::string said;
    for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(&box)) said += problem.Describe() + "\n";
    EXPECT_EQ(said, "");
  }
}

}  // namespace qt_readable_test
