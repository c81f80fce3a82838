#include "QtForms.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <memory>

#include "QtMnemonics.h"
#include "WidgetIDs.h"

namespace HostUIQt {
namespace {

// A label wider than this wraps instead of pushing every field to the right.
constexpr int kWidestLabelColumn = 300;
// Marks a row given the stretch that keeps its buttons together.
constexpr const char* kStretchAdded = "qzFormStretch";

struct Row {
  QWidget* row = nullptr;
  QHBoxLayout* layout = nullptr;
  std::vector<QWidget*> items;  // the row's widgets, in the layout's order
};

std::vector<Row> RowsOf(QWidget* window) {
  std::vector<Row> rows;
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all.prepend(window);
  for (QWidget* widget : all) {
    if (!widget->property(kFormRow).toBool()) continue;
    auto* layout = qobject_cast<QHBoxLayout*>(widget->layout());
    if (!layout) continue;
    Row row{widget, layout, {}};
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* item = layout->itemAt(i)->widget()) row.items.push_back(item);
    if (!row.items.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

QLabel* LabelOf(const Row& row) {
  if (row.items.size() < 2) return nullptr;
  auto* label = qobject_cast<QLabel*>(row.items.front());
  if (!label || label->property("qzImage").toBool() || label->text().isEmpty()) return nullptr;
  // Two texts side by side are a label and its value only where the first
  // names the second ("Server:"); else they are one line of their own (a
  // reply's author and date).
  if (qobject_cast<QLabel*>(row.items[1]) && !label->text().trimmed().endsWith(':')) return nullptr;
  return label;
}

bool IsButtonRow(const Row& row) {
  return std::all_of(row.items.begin(), row.items.end(),
                     [](QWidget* item) { return qobject_cast<QPushButton*>(item) != nullptr; });
}

// The label's text on one line, as wide as it draws.
int OneLineWidth(QLabel* label) {
  QString text = label->text();
  text.remove(QChar(0x200B));
  const QMargins margins = label->contentsMargins();
  return QFontMetrics(label->font()).horizontalAdvance(text) + margins.left() + margins.right() +
         2 * label->margin() + 2;
}

void ButtonAtItsWords(QPushButton* button) {
  button->setSizePolicy(QSizePolicy::Fixed, button->sizePolicy().verticalPolicy());
}

void ArrangeButtons(QWidget* window, const Row& row) {
  for (QWidget* item : row.items) ButtonAtItsWords(static_cast<QPushButton*>(item));
  // At the right, together: what the row has left goes before them.
  if (!row.row->property(kStretchAdded).toBool()) {
    row.layout->insertStretch(0, 1);
    row.row->setProperty(kStretchAdded, true);
  }
  // The affirmative answer and the one that cancels where the platform
  // puts them: the affirmative first and Cancel last (OK, Cancel; Working
  // File, New Child Job, Cancel), or Cancel and then the affirmative last
  // (Don't Save, Cancel, Save); the other buttons keep their order. Tab
  // goes in the order they show.
  // Cancel's place is Cancel's even where a dialog makes it its default (a
  // question whose safe answer is Cancel): one order in every dialog. The
  // affirmative answer is OK (whatever its words), else the last button
  // declared that does not cancel.
  std::vector<QPushButton*> buttons;
  QPushButton* cancel = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* defaultButton = nullptr;
  for (QWidget* item : row.items) {
    auto* button = static_cast<QPushButton*>(item);
    buttons.push_back(button);
    if (!cancel && IsCancelButton(button))
      cancel = button;
    else if (!ok && button->objectName() == QString::number(kOKButtonWidgetID, 16))
      ok = button;
    else if (!defaultButton && button->isDefault())
      defaultButton = button;
  }
  QPushButton* affirmative = ok ? ok : defaultButton;
  if (!affirmative && cancel)
    for (QPushButton* button : buttons)
      if (button != cancel) affirmative = button;
  // A row of buttons that neither answers nor cancels (Add, Remove) keeps
  // its order.
  if (buttons.size() < 2 || (!affirmative && !cancel)) return;
  std::vector<QPushButton*> others;
  for (QPushButton* button : buttons)
    if (button != cancel && button != affirmative) others.push_back(button);
  std::vector<QPushButton*> order;
  if (DefaultButtonFirst(window)) {
    if (affirmative) order.push_back(affirmative);
    order.insert(order.end(), others.begin(), others.end());
    if (cancel) order.push_back(cancel);
  } else {
    order = others;
    if (cancel) order.push_back(cancel);
    if (affirmative) order.push_back(affirmative);
  }
  if (order != buttons) {
    for (QPushButton* button : order) row.layout->removeWidget(button);
    for (QPushButton* button : order) row.layout->addWidget(button);
  }
  buttons = order;
  for (size_t i = 0; i + 1 < buttons.size(); ++i) QWidget::setTabOrder(buttons[i], buttons[i + 1]);
}

void ArrangeLabelRow(const Row& row, QLabel* label, int column) {
  const bool fits = OneLineWidth(label) <= column;
  label->setWordWrap(!fits);
  label->setFixedWidth(column);
  // Beside a field taller than a line (a list), the label names it from
  // its top, as a form does.
  int fieldHeight = 0;
  for (size_t i = 1; i < row.items.size(); ++i)
    fieldHeight = std::max({fieldHeight, row.items[i]->minimumHeight(), row.items[i]->sizeHint().height()});
  const bool tall = fieldHeight > 2 * label->fontMetrics().lineSpacing() + 8;
  label->setAlignment(Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
  row.layout->setAlignment(label, tall ? Qt::AlignTop : Qt::Alignment());
  if (tall) label->setContentsMargins(0, 4, 0, 0);
  // The field grows with the dialog; buttons beside it keep their words'
  // width, and a row of buttons only keeps them at the field's edge.
  bool grows = false;
  for (size_t i = 1; i < row.items.size(); ++i) {
    QWidget* item = row.items[i];
    if (auto* button = qobject_cast<QPushButton*>(item)) {
      ButtonAtItsWords(button);
      continue;
    }
    // A list in a form is a box a person sees the edges of, even empty.
    if (auto* area = qobject_cast<QScrollArea*>(item); area && area->frameShape() == QFrame::NoFrame &&
                                                       area->focusPolicy() == Qt::NoFocus &&
                                                       area->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
      area->setFrameShape(QFrame::StyledPanel);
    if (!grows) {
      row.layout->setStretchFactor(item, 1);
      grows = true;
    }
  }
  if (!grows && !row.row->property(kStretchAdded).toBool()) {
    row.layout->addStretch(1);
    row.row->setProperty(kStretchAdded, true);
  }
}

// Any other row (a button beside the file it chose): its buttons keep their
// words' width; what may grow takes the rest, else the row's items stay
// together at its left.
void ArrangeOtherRow(const Row& row) {
  bool grows = false;
  for (QWidget* item : row.items) {
    if (auto* button = qobject_cast<QPushButton*>(item))
      ButtonAtItsWords(button);
    // A tick box without words (a list row's) keeps its own width: sharing
    // the row's room, it pushed the text it ticks to the row's middle.
    else if (auto* box = qobject_cast<QCheckBox*>(item); box && box->text().isEmpty())
      box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    else if (item->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag)
      grows = true;
  }
  if (!grows && !row.row->property(kStretchAdded).toBool()) {
    row.layout->addStretch(1);
    row.row->setProperty(kStretchAdded, true);
  }
}

}  // namespace

bool DefaultButtonFirst(const QWidget* window) {
  const int layout = window->style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, window);
  return layout == QDialogButtonBox::WinLayout || layout == QDialogButtonBox::KdeLayout;
}

bool IsCancelButton(const QAbstractButton* button) {
  if (!button) return false;
  if (button->objectName() == QString::number(kCancelButtonWidgetID, 16)) return true;
  if (auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget()))
    if (box->buttonRole(const_cast<QAbstractButton*>(button)) == QDialogButtonBox::RejectRole) return true;
  return WithoutAccessMark(button->text()) == QStringLiteral("Cancel");
}

QString WithoutAccessMark(const QString& text) {
  QString words;
  words.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    words += text[i];
  }
  return words;
}

namespace {

// What a person types into or picks from: a field a label can name.
bool FormsIsField(const QWidget* widget) {
  return widget && (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
                    qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
                    qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractItemView*>(widget));
}

// A part of a list's rows (a row's tick box, a version's cells): the list
// is one control, its rows are not the dialog's.
bool FormsInListRows(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(up) || up->property(kListBoxProperty).toBool()) return true;
  return false;
}

// The words a control shows, its access key's mark included.
QString FormsShownText(const QWidget* widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  return QString();
}

// The properties that remember the words a control had before its letter
// was given, and the words it showed with it.
constexpr const char* kWordsBeforeKey = "qzWordsBeforeKey";
constexpr const char* kWordsWithKey = "qzWordsWithKey";

}  // namespace

QWidget* FieldNamedBy(const QLabel* label) {
  if (!label || label->property("qzImage").toBool() || WithoutAccessMark(label->text()).trimmed().isEmpty()) return nullptr;
  QWidget* parent = label->parentWidget();
  QLayout* layout = parent ? parent->layout() : nullptr;
  if (!layout) return nullptr;
  const int at = layout->indexOf(const_cast<QLabel*>(label));
  if (at < 0) return nullptr;
  if (qobject_cast<QHBoxLayout*>(layout)) {
    // A form's row: the label first, its field the first input after it.
    if (!parent->property(kFormRow).toBool() || at != 0) return nullptr;
    for (int i = 1; i < layout->count(); ++i)
      if (QWidget* item = layout->itemAt(i)->widget(); FormsIsField(item)) return item;
    return nullptr;
  }
  // In a column: the field just under it, or the first input of the row
  // just under it.
  for (int i = at + 1; i < layout->count(); ++i) {
    QWidget* next = layout->itemAt(i)->widget();
    if (!next) continue;
    if (FormsIsField(next)) return next;
    return nullptr;
  }
  return nullptr;
}

bool TakesAccessKey(const QWidget* widget) {
  if (!widget || FormsInListRows(widget)) return false;
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->buddy() || FieldNamedBy(label) != nullptr;
  if (!qobject_cast<const QPushButton*>(widget) && !qobject_cast<const QCheckBox*>(widget) &&
      !qobject_cast<const QRadioButton*>(widget))
    return false;
  return !WithoutAccessMark(FormsShownText(widget)).trimmed().isEmpty();
}

void GiveAccessKeys(QWidget* window) {
  if (!window) return;
  std::vector<QWidget*> keyed;
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (widget->window() == window && TakesAccessKey(widget)) keyed.push_back(widget);
  // The buttons choose first, then the boxes, then the labels: the answers
  // keep the letters a person knows them by (Cancel's C, OK's O), a field's
  // name takes another of its letters.
  const auto rank = [](const QWidget* widget) {
    if (qobject_cast<const QPushButton*>(widget)) return 0;
    return qobject_cast<const QLabel*>(widget) ? 2 : 1;
  };
  std::stable_sort(keyed.begin(), keyed.end(),
                   [&rank](const QWidget* a, const QWidget* b) { return rank(a) < rank(b); });
  // Each control's words before a letter was given: a text shown since (a
  // new text, a translation with a letter of its own) is its words.
  QList<QString> words;
  std::vector<int> entryOf;
  for (QWidget* widget : keyed) {
    const QString shown = FormsShownText(widget);
    QString before = shown;
    if (widget->property(kWordsWithKey).toString() == shown && widget->property(kWordsBeforeKey).isValid())
      before = widget->property(kWordsBeforeKey).toString();
    else if (qobject_cast<QLabel*>(widget)) {
      // A label's text was shown as it is, every "&" a shown one; with its
      // field for a buddy an "&" marks a letter: a string table's text may
      // name its letter so, any other "&" is shown doubled.
      QString marked;
      for (int i = 0; i < before.size(); ++i) {
        if (before[i] == '&' && i + 1 < before.size() && before[i + 1] == '&') {
          marked += QStringLiteral("&&");
          ++i;
        } else if (before[i] == '&' && !(i + 1 < before.size() && before[i + 1].isLetterOrNumber())) {
          marked += QStringLiteral("&&");
        } else {
          marked += before[i];
        }
      }
      before = marked;
    }
    int entry = static_cast<int>(words.indexOf(before));
    if (entry < 0) {
      entry = static_cast<int>(words.size());
      words.append(before);
    }
    entryOf.push_back(entry);
  }
  // Matched as a menu's entries are; a dialog's control takes no digit
  // after its words where the letters run out (it goes without).
  std::vector<std::unique_ptr<QAction>> entries;
  QList<QAction*> list;
  for (const QString& each : words) {
    entries.push_back(std::make_unique<QAction>(each));
    list.append(entries.back().get());
  }
  GiveMnemonics(list);
  for (size_t i = 0; i < keyed.size(); ++i) {
    QWidget* widget = keyed[i];
    const QString before = words[entryOf[i]];
    QString with = list[entryOf[i]]->text();
    if (with.size() == before.size() + 5 && with.startsWith(before) && MnemonicAt(before) < 0) with = before;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // The label's key moves the focus to its field; its text is a name,
      // not one to select (a selectable text shows its "&" as it is).
      label->setTextInteractionFlags(Qt::NoTextInteraction);
      QWidget* field = FieldNamedBy(label);
      if (field && label->buddy() != field) label->setBuddy(field);
    }
    if (FormsShownText(widget) != with) {
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(with);
      if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(with);
    }
    widget->setProperty(kWordsBeforeKey, before);
    widget->setProperty(kWordsWithKey, with);
  }
}

void ArrangeForm(QWidget* window) {
  if (!window) return;
  const std::vector<Row> rows = RowsOf(window);
  int column = 0;
  for (const Row& row : rows)
    if (QLabel* label = LabelOf(row)) column = std::max(column, std::min(OneLineWidth(label), kWidestLabelColumn));
  // A button standing alone in a column (a "Can't access your account?"
  // under the fields) keeps its words' width at the column's left, not
  // stretched across the dialog.
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all.prepend(window);
  for (QWidget* widget : all) {
    auto* column = qobject_cast<QVBoxLayout*>(widget->layout());
    if (!column) continue;
    for (int i = 0; i < column->count(); ++i)
      if (auto* button = qobject_cast<QPushButton*>(column->itemAt(i)->widget())) {
        ButtonAtItsWords(button);
        column->setAlignment(button, Qt::AlignLeft);
      }
  }
  for (const Row& row : rows) {
    if (IsButtonRow(row))
      ArrangeButtons(window, row);
    else if (QLabel* label = LabelOf(row))
      ArrangeLabelRow(row, label, column);
    else
      ArrangeOtherRow(row);
  }
  // A dialog's rows, new ones too, are reached from the keyboard.
  if (qobject_cast<QDialog*>(window)) GiveAccessKeys(window);
}

void GiveDialogTitleBar(QWidget* dialog) {
  // Kept hidden or shown as it was: setting the flags hides a window.
  const bool shown = dialog->isVisible();
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
  if (shown) dialog->show();
}

namespace {
// Watches one dialog: which window had the keyboard as it showed, and
// whether it had the keyboard itself when it hid.
class KeyboardBack : public QObject {
 public:
  static constexpr const char* kName = "qzKeyboardBack";
  explicit KeyboardBack(QWidget* dialog) : QObject(dialog), dialog_(dialog) { setObjectName(kName); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != dialog_) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (QWidget* active = QApplication::activeWindow(); active && active != dialog_) before_ = active;
        break;
      case QEvent::WindowActivate:
        active_ = true;
        break;
      case QEvent::WindowDeactivate:
        // Its own hiding takes the keyboard from it first: that is not
        // another window taking it.
        if (!dialog_->testAttribute(Qt::WA_WState_Hidden)) active_ = false;
        break;
      case QEvent::Hide: {
        const bool had = active_;
        active_ = false;
        QWidget* now = QApplication::activeWindow();
        // Only the keyboard it held itself, and only where no other window
        // took it meanwhile.
        if (!had || (now && now != dialog_)) break;
        QWidget* owner = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
        QWidget* back = before_ && before_->isVisible() ? before_.data() : nullptr;
        if (!back) back = owner;
        if (!back || !back->isVisible()) break;
        // The window manager gives the keyboard to the window the dialog
        // belongs to (the application window); one shown over another
        // dialog (the wait's indicator over the login dialog) asks for it
        // back for that dialog, or the person's next keys went to the
        // application window.
        if (back != owner) back->activateWindow();
        GiveBack(back);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  // Watched for a moment after the close: while the toolkit has no window
  // with the keyboard but the X server has it on `back` (the window
  // manager left it there), the toolkit is told so. Only then: where the
  // keyboard went elsewhere, the window manager tells the toolkit itself,
  // and nothing is taken from another window.
  static void GiveBack(QWidget* back) {
    xcb_connection_t* x = nullptr;
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) x = x11->connection();
    if (!x) return;
    QPointer<QWidget> target(back);
    auto* timer = new QTimer(back);
    QElapsedTimer since;
    since.start();
    auto settled = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, timer, [x, target, timer, since, settled] {
      QWidget* active = QApplication::activeWindow();
      const bool over = !target || !target->isVisible() || (active && active != target) || since.elapsed() > 3000;
      if (active == target && !settled->isValid()) settled->start();
      if (active != target) settled->invalidate();
      if (over || (settled->isValid() && settled->elapsed() > 500)) {
        timer->deleteLater();
        return;
      }
      if (active) return;
      const auto window = static_cast<xcb_window_t>(target->winId());
      xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
      const bool there = focus && focus->focus == window;
      std::free(focus);
      if (!there) return;
      // The X server's word that the keyboard is there, to the window alone
      // (the window manager holds it there already; asked, it would raise
      // the window over the floating palettes). The toolkit takes it as it
      // takes the server's own, which also ends its wait to drop the
      // keyboard a moment after a window it counted as focused went (that
      // drop would close a menu opened meanwhile).
      // An event goes as 32 bytes, more than this one's fields.
      alignas(xcb_focus_in_event_t) char sent[32] = {};
      auto* told = reinterpret_cast<xcb_focus_in_event_t*>(sent);
      told->response_type = XCB_FOCUS_IN;
      told->detail = XCB_NOTIFY_DETAIL_NONLINEAR;
      told->event = window;
      told->mode = XCB_NOTIFY_MODE_NORMAL;
      xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, sent);
      xcb_flush(x);
    });
    timer->start(50);
  }
  QWidget* dialog_;
  QPointer<QWidget> before_;
  bool active_ = false;
};
}  // namespace

void GiveKeyboardBackOnClose(QWidget* dialog) {
  if (dialog->findChild<QObject*>(KeyboardBack::kName, Qt::FindDirectChildrenOnly)) return;
  dialog->installEventFilter(new KeyboardBack(dialog));
}

std::vector<std::string> CheckForm(QWidget* window) {
  std::vector<std::string> problems;
  const auto name = [](QWidget* widget) {
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    return (widget->objectName() + " (" + widget->metaObject()->className() + " \"" + text + "\")").toStdString();
  };
  int edge = -1;
  QWidget* first = nullptr;
  for (const Row& row : RowsOf(window)) {
    if (!row.row->isVisibleTo(window)) continue;
    if (IsButtonRow(row)) continue;
    if (!LabelOf(row) || !row.items[1]->isVisibleTo(window)) continue;
    QWidget* field = row.items[1];
    const int left = field->mapTo(window, QPoint(0, 0)).x();
    if (edge < 0) {
      edge = left;
      first = field;
    } else if (left != edge) {
      problems.push_back(name(field) + ": starts at x=" + std::to_string(left) + ", not on the form's field edge x=" +
                         std::to_string(edge) + " of " + name(first));
    }
  }
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
    // The words with the style's margins, and the least width the platform
    // gives a button of few words (as wide as an "OK" button is).
    const int words = button->fontMetrics().horizontalAdvance(button->text());
    const int least = std::max(button->sizeHint().width(), 2 * words);
    if (button->width() > least + 4)
      problems.push_back(name(button) + ": " + std::to_string(button->width()) + " px wide for words of " +
                         std::to_string(words) + " px");
  }
  return problems;
}

}  // namespace HostUIQt
