// Whether a person can read and reach what a window shows: the Qt widgets as
// laid out, measured in the fonts they are drawn in.
#include "QtReadable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <set>

namespace HostUIQt {

std::string ReadableProblem::Describe() const { return widget + ": " + problem; }

namespace {

std::string QtReadableSize(const QSize& size) {
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string QtReadableRect(const QRect& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + QtReadableSize(rect.size());
}

// The text a person reads on the widget, without mnemonic marks.
QString QtReadableText(const QWidget* widget) {
  QString text;
  if (widget->isWindow()) {
    text = widget->windowTitle();
  } else if (auto* label = qobject_cast<const QLabel*>(widget)) {
    text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
      text = QTextDocumentFragment::fromHtml(text).toPlainText();
  } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    text = button->text();
    text.replace(QRegularExpression("&(.)"), "\\1");
  } else if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    text = edit->text();
  } else if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
    text = combo->currentText();
  }
  return text;
}

// "<ID> <class> "<text>"": the ID the back end gives a widget it made of
// the widget model (its widget ID in hex), its Qt class and its text.
std::string QtReadableName(const QWidget* widget) {
  std::string name = widget->objectName().isEmpty() ? std::string("-") : widget->objectName().toStdString();
  name += std::string(" ") + widget->metaObject()->className();
  QString text = QtReadableText(widget).simplified();
  if (text.size() > 60) text = text.left(57) + "...";
  if (!text.isEmpty()) name += " \"" + text.toStdString() + "\"";
  return name;
}

// Widgets whose children are their own parts (a spin box's editor, a scroll
// area's bars): a person sees the whole, and the toolkit keeps its parts in
// place. A scroll area's content is the exception, walked on its own.
bool QtReadableIsWhole(const QWidget* widget) {
  return qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QLabel*>(widget) ||
         qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractSlider*>(widget);
}

// What a person types into, picks or presses.
bool QtReadableIsInput(const QWidget* widget) {
  if (qobject_cast<const QScrollBar*>(widget)) return false;
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
         qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QAbstractSlider*>(widget);
}

// The longest line of the text, and the longest word where it may wrap.
int QtReadableWidest(const QFontMetrics& metrics, const QString& text, bool byWords) {
  static const QRegularExpression kLines("\n");
  static const QRegularExpression kWords("[\\s\\x{200B}]+");
  int widest = 0;
  for (const QString& line : text.split(kLines))
    for (const QString& part : byWords ? line.split(kWords, Qt::SkipEmptyParts) : QStringList{line})
      widest = std::max(widest, metrics.horizontalAdvance(part));
  return widest;
}

class QtReadableCheck {
 public:
  explicit QtReadableCheck(QWidget* window) : window_(window) {}

  std::vector<ReadableProblem> Run() {
    CheckTitle();
    Walk(window_);
    CheckTabOrder();
    return std::move(problems_);
  }

 private:
  void Add(const QWidget* widget, const std::string& problem) { problems_.push_back({QtReadableName(widget), problem}); }

  bool Shown(const QWidget* widget) const {
    return widget->isVisibleTo(window_) && widget->width() > 0 && widget->height() > 0;
  }

  void CheckTitle() {
    const int needed = TitleBarWidth(window_);
    if (window_->width() < needed)
      Add(window_, "window title is cut: needs " + std::to_string(needed) + " px, the window is " +
                       std::to_string(window_->width()));
    if (const QScreen* screen = window_->screen()) {
      const QSize room = screen->availableGeometry().size();
      if (window_->width() > room.width() || window_->height() > room.height())
        Add(window_, "window is larger than its screen: " + QtReadableSize(window_->size()) + " on " +
                         QtReadableSize(room));
    }
  }

  void Walk(QWidget* parent) {
    std::vector<QWidget*> kids;
    for (QObject* object : parent->children()) {
      auto* kid = qobject_cast<QWidget*>(object);
      if (kid && !kid->isWindow() && Shown(kid)) kids.push_back(kid);
    }
    const bool scrolled = parent->parentWidget() &&
                          qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) &&
                          static_cast<QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
    for (size_t i = 0; i < kids.size(); ++i) {
      QWidget* kid = kids[i];
      // Inside a scroll area's view, scrolling brings it into view.
      if (!scrolled && !parent->rect().contains(kid->geometry()))
        Add(kid, "lies outside its parent " + QtReadableName(parent) + " (" + QtReadableRect(kid->geometry()) +
                     " in " + QtReadableSize(parent->size()) + ")");
      for (size_t j = i + 1; j < kids.size(); ++j)
        if (kid->geometry().intersects(kids[j]->geometry()) && ContentsOverlap(kid, kids[j]))
          Add(kid, "overlaps its sibling " + QtReadableName(kids[j]) + " (" + QtReadableRect(kid->geometry()) +
                       " and " + QtReadableRect(kids[j]->geometry()) + ")");
      CheckText(kid);
      if (QtReadableIsInput(kid) && kid->isEnabled()) inputs_.push_back(kid);
      if (auto* area = qobject_cast<QScrollArea*>(kid); area && area->widget()) {
        Walk(area->viewport());
      } else if (auto* view = qobject_cast<QAbstractItemView*>(kid)) {
        for (QHeaderView* header : view->findChildren<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly))
          if (Shown(header)) CheckHeader(header);
      } else if (!QtReadableIsWhole(kid)) {
        Walk(kid);
      }
    }
  }

  // What a widget shows, in its parent's coordinates: a plain container that
  // paints no background of its own shows only its shown children, so one
  // laid over a sibling hides nothing where it holds nothing (an icon over
  // the empty margin of a row's cells, an empty editor's panel over a text).
  void ContentRects(const QWidget* widget, const QPoint& offset, std::vector<QRect>& rects) const {
    const bool plain = widget->metaObject() == &QWidget::staticMetaObject && !widget->autoFillBackground();
    if (!plain) {
      rects.push_back(widget->geometry().translated(offset));
      return;
    }
    const QPoint inner = offset + widget->pos();
    for (QObject* object : widget->children())
      if (auto* kid = qobject_cast<QWidget*>(object); kid && !kid->isWindow() && Shown(kid)) ContentRects(kid, inner, rects);
  }
  bool ContentsOverlap(const QWidget* a, const QWidget* b) const {
    std::vector<QRect> first, second;
    ContentRects(a, QPoint(), first);
    ContentRects(b, QPoint(), second);
    for (const QRect& one : first)
      for (const QRect& other : second)
        if (one.intersects(other)) return true;
    return false;
  }

  void CheckText(QWidget* widget) {
    const QString text = QtReadableText(widget);
    if (text.trimmed().isEmpty()) return;
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      const int inset = 2 * label->margin() + std::max(label->indent(), 0);
      const QRect room = label->contentsRect().adjusted(0, 0, -inset, -inset);
      const int wide = QtReadableWidest(metrics, text, label->wordWrap());
      const int high = label->wordWrap() ? label->heightForWidth(label->width()) - (label->height() - room.height())
                                         : metrics.size(Qt::TextExpandTabs, text).height();
      if (wide > room.width() || high > room.height())
        Add(widget, "text is cut: needs " + QtReadableSize(QSize(wide, high)) + ", has " + QtReadableSize(room.size()));
      return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || qobject_cast<QToolButton*>(widget)) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement part = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(widget)) part = QStyle::SE_CheckBoxContents;
    if (qobject_cast<QRadioButton*>(widget)) part = QStyle::SE_RadioButtonContents;
    QRect room = button->style()->subElementRect(part, &option, button);
    if (part == QStyle::SE_PushButtonContents && !button->icon().isNull())
      room.setWidth(room.width() - button->iconSize().width() - 4);
    const int wide = metrics.horizontalAdvance(text);
    const int high = metrics.height();
    if (wide > room.width() || high > room.height())
      Add(widget, "text is cut: needs " + QtReadableSize(QSize(wide, high)) + ", has " + QtReadableSize(room.size()));
  }

  void CheckHeader(QHeaderView* header) {
    QAbstractItemModel* model = header->model();
    if (!model) return;
    const QFontMetrics metrics = header->fontMetrics();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
      if (header->isSectionHidden(section) || header->sectionSize(section) <= 0) continue;
      const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
      if (text.trimmed().isEmpty()) continue;
      int needed = metrics.horizontalAdvance(text) + margin;
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section) needed += mark + margin / 2;
      if (header->sectionSize(section) < needed)
        Add(header, "column header \"" + text.toStdString() + "\" is cut: needs " + std::to_string(needed) +
                        " px, has " + std::to_string(header->sectionSize(section)));
    }
  }

  // Tab goes round the window's focus chain, stopping at each widget that
  // takes Tab focus: an input not on that round is out of a keyboard's reach.
  void CheckTabOrder() {
    std::set<const QWidget*> reached;
    std::set<const QWidget*> seen;
    for (QWidget* at = window_->nextInFocusChain(); at && at != window_ && seen.insert(at).second;
         at = at->nextInFocusChain())
      if ((at->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && at->isVisibleTo(window_) && at->isEnabled())
        reached.insert(at);
    for (QWidget* input : inputs_) {
      if (input->property(kReadableOutOfTabByDesign).toBool()) continue;
      const QWidget* takes = input;
      while (takes->focusProxy()) takes = takes->focusProxy();
      if (reached.count(takes)) continue;
      Add(input, (takes->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? "is not on the window's Tab round"
                                                                        : "takes no Tab focus, so Tab never reaches it");
    }
  }

  QWidget* window_;
  std::vector<QWidget*> inputs_;
  std::vector<ReadableProblem> problems_;
};

}  // namespace

int TitleBarHeight(const QWidget* window) {
  int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  // Once the window manager framed a window of ours, its frame's top edge is
  // the bar it draws (offscreen, and before a window is framed, there is no
  // frame): a manager with a taller bar has larger buttons too.
  const auto framed = [](const QWidget* top) {
    if (!top || !top->isWindow() || !top->isVisible()) return 0;
    const Qt::WindowType type = top->windowType();
    if (type != Qt::Window && type != Qt::Dialog) return 0;
    return top->geometry().top() - top->frameGeometry().top();
  };
  height = std::max(height, framed(window));
  for (const QWidget* top : QApplication::topLevelWidgets()) height = std::max(height, framed(top));
  return height;
}

int TitleBarWidth(const QWidget* window) {
  const QString title = window->windowTitle();
  if (title.isEmpty()) return 0;
  // Window managers draw the title in a font of their own, bold as a rule,
  // and elide it in the middle where the bar lacks room; beside it the bar
  // holds the window's icon and three buttons, with margins between and
  // around them, about five bars' height in all.
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarChromeInBarHeights * TitleBarHeight(window);
}

std::vector<ReadableProblem> CheckReadable(QWidget* window) {
  if (!window) return {};
  return QtReadableCheck(window->window()).Run();
}

}  // namespace HostUIQt
