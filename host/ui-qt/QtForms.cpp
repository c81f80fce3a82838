#include "QtForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QCheckBox>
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

// Whether the platform puts the default button before the others (OK,
// Cancel) rather than last (Cancel, OK).
bool DefaultFirst(const QWidget* window) {
  const int layout = window->style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, window);
  return layout == QDialogButtonBox::WinLayout || layout == QDialogButtonBox::KdeLayout;
}

void ArrangeButtons(QWidget* window, const Row& row) {
  for (QWidget* item : row.items) ButtonAtItsWords(static_cast<QPushButton*>(item));
  // At the right, together: what the row has left goes before them.
  if (!row.row->property(kStretchAdded).toBool()) {
    row.layout->insertStretch(0, 1);
    row.row->setProperty(kStretchAdded, true);
  }
  // The default button and the one that cancels where the platform puts
  // them: the default first and Cancel last (OK, Cancel; Save, Don't Save,
  // Cancel), or Cancel and then the default last (Don't Save, Cancel,
  // Save); the other buttons keep their order. Tab goes in the order they
  // show.
  // The place is the affirmative answer's, OK's, even where a dialog makes
  // its safe answer (Cancel) the default.
  std::vector<QPushButton*> buttons, others;
  QPushButton* defaultButton = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* ok = nullptr;
  for (QWidget* item : row.items)
    if (item->objectName() == QString::number(kOKButtonWidgetID, 16)) ok = static_cast<QPushButton*>(item);
  for (QWidget* item : row.items) {
    auto* button = static_cast<QPushButton*>(item);
    buttons.push_back(button);
    if (!defaultButton && (ok ? button == ok : button->isDefault()))
      defaultButton = button;
    else if (!cancel && (button->objectName() == QString::number(kCancelButtonWidgetID, 16) ||
                         button->text() == QStringLiteral("Cancel")))
      cancel = button;
    else
      others.push_back(button);
  }
  if (buttons.size() < 2 || (!defaultButton && !cancel)) return;
  std::vector<QPushButton*> order;
  if (DefaultFirst(window)) {
    if (defaultButton) order.push_back(defaultButton);
    order.insert(order.end(), others.begin(), others.end());
    if (cancel) order.push_back(cancel);
  } else {
    order = others;
    if (cancel) order.push_back(cancel);
    if (defaultButton) order.push_back(defaultButton);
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
