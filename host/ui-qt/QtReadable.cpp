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
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "QtFocusRing.h"
#include "QtForms.h"
#include "QtMnemonics.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "QtTreeModel.h"
#include "QtWidgetKinds.h"
#include "WidgetIDs.h"

namespace HostUIQt {

std::string ReadableProblem::Describe() const { return widget + ": " + problem; }
std::string ReadableProblem::Key() const { return id + " " + kind; }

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
    const QVariant given = label->property(kReadableGivenText);
    text = given.isValid() ? given.toString() : label->text();
    // A label with a buddy shows its access key's letter marked, not the
    // "&" before it.
    if (label->buddy()) text = WithoutAccessMark(text);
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

// The widget's ID; for a widget of the toolkit's own (a header, a scroll
// bar), its nearest ancestor's with an ID in its window, and its class. A
// window without an ID is named by its class alone, whatever window it
// opened over.
// A widget the plug-ins declared without an ID of its own (a form's label,
// a message's text: the back end names it "0") is no more named by it than
// one of the toolkit's: one line of the known findings would stand for all
// of them. Such a widget is named by the path to it, its class and its
// words: "<nearest ID>/<class> "<text>"".
bool QtReadableHasId(const QWidget* widget) {
  const QString name = widget->objectName();
  return !name.isEmpty() && name != QStringLiteral("0");
}
std::string QtReadableId(const QWidget* widget) {
  if (QtReadableHasId(widget)) return widget->objectName().toStdString();
  std::string path = "-";
  if (!widget->isWindow())
    for (const QWidget* up = widget->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
      if (QtReadableHasId(up)) {
        path = up->objectName().toStdString();
        break;
      }
  path += std::string("/") + widget->metaObject()->className();
  QString text = widget->isWindow() ? QString() : QtReadableText(widget).simplified();
  if (text.size() > 40) text = text.left(40);
  if (!text.isEmpty()) path += " \"" + text.toStdString() + "\"";
  return path;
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

// A widget of the toolkit's own window chrome, which platforms keep out of
// the Tab round: a tool bar's buttons (the keyboard reaches their actions
// by shortcut and menu), a dock's or sub-window's title buttons, a tab
// bar's scroll and close buttons.
bool QtReadableIsChrome(const QWidget* widget) {
  if (widget->objectName().startsWith("qt_")) return true;
  const QWidget* parent = widget->parentWidget();
  if (!parent) return false;
  if (qobject_cast<const QToolBar*>(parent) || qobject_cast<const QTabBar*>(parent)) return true;
  return widget->inherits("QDockWidgetTitleButton") || parent->inherits("QMdiSubWindow");
}

// A string table's key shown in place of the text it stands for
// ("0x1a4f00kQZMJobHasNoAssetsKey"): its table was not asked, or holds none.
bool QtReadableIsKey(const QString& text) {
  static const QRegularExpression kKey("^0x[0-9A-Fa-f]+k[A-Za-z0-9_]+$");
  return kKey.match(text.trimmed()).hasMatch();
}

// The words a menu item shows: without its mnemonic mark ("&&" shows one
// "&"), and without the shortcut after a tab.
QString QtReadableMenuText(QString text) {
  text = text.left(text.indexOf('\t') < 0 ? text.size() : text.indexOf('\t'));
  static const QRegularExpression kMark("&(.)");
  return text.replace(kMark, "\\1");
}

// A length of the widget model, in whole pixels.
int QtReadableWhole(PMReal value) { return static_cast<int>(std::lround(value.GetValue())); }

QString QtReadableQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

class QtReadableCheck {
 public:
  QtReadableCheck(QWidget* window, const std::set<std::string>& outOfTab) : window_(window), outOfTab_(outOfTab) {}

  std::vector<ReadableProblem> Run() {
    CheckTitle();
    // An open menu is a window of its own: its items are what it shows.
    if (auto* menu = qobject_cast<QMenu*>(window_)) CheckMenu(menu, QString());
    Walk(window_);
    CheckTabOrder();
    CheckFormEdges();
    // A dialog is answered from the keyboard as from the mouse.
    if (qobject_cast<QDialog*>(window_)) {
      CheckAccessKeys();
      CheckButtonOrder();
    }
    return std::move(problems_);
  }

 private:
  void Add(const QWidget* widget, const std::string& kind, const std::string& detail) {
    problems_.push_back({QtReadableName(widget), kind + detail, QtReadableId(widget), kind});
  }
  static std::string Cut(const QString& text, int needed, const QSize& room) {
    return " \"" + text.simplified().left(60).toStdString() + "\": needs " + std::to_string(needed) + " px, has " +
           std::to_string(room.width()) + "x" + std::to_string(room.height());
  }

  bool Shown(const QWidget* widget) const {
    return widget->isVisibleTo(window_) && widget->width() > 0 && widget->height() > 0;
  }

  void CheckTitle() {
    // The title is the first thing a person reads of a window: a key there
    // names nothing (the window's children are checked in Walk, the window
    // itself only here).
    if (QtReadableIsKey(window_->windowTitle())) Add(window_, "title shows a key", "");
    const int needed = TitleBarWidth(window_);
    if (window_->width() < needed)
      Add(window_, "window title is cut", ": needs " + std::to_string(needed) + " px, the window is " +
                                              std::to_string(window_->width()));
    if (const QScreen* screen = window_->screen()) {
      const QSize room = screen->availableGeometry().size();
      // A window framed by the window manager takes its frame's room too.
      const QSize size = window_->frameGeometry().size().expandedTo(window_->size());
      if (size.width() > room.width() || size.height() > room.height())
        Add(window_, "window is larger than its screen", ": " + QtReadableSize(size) + " on " + QtReadableSize(room));
    }
  }

  void Walk(QWidget* parent) {
    std::vector<QWidget*> kids;
    for (QObject* object : parent->children()) {
      auto* kid = qobject_cast<QWidget*>(object);
      // The focus ring covers the edge of the control it marks by design.
      if (kid && !kid->isWindow() && Shown(kid) && !HostUIQt::IsFocusRing(kid)) kids.push_back(kid);
    }
    const bool scrolled = parent->parentWidget() &&
                          qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) &&
                          static_cast<QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
    for (size_t i = 0; i < kids.size(); ++i) {
      QWidget* kid = kids[i];
      // Inside a scroll area's view, scrolling brings it into view.
      if (!scrolled && !parent->rect().contains(kid->geometry()))
        Add(kid, "lies outside its parent", " " + QtReadableName(parent) + " (" + QtReadableRect(kid->geometry()) +
                                                " in " + QtReadableSize(parent->size()) + ")");
      for (size_t j = i + 1; j < kids.size(); ++j)
        if (kid->geometry().intersects(kids[j]->geometry()) && ContentsOverlap(kid, kids[j]))
          Add(kid, "overlaps its sibling", " " + QtReadableName(kids[j]) + " (" + QtReadableRect(kid->geometry()) +
                                            " and " + QtReadableRect(kids[j]->geometry()) + ")");
      CheckText(kid);
      CheckButtonWidth(kid);
      if (QtReadableIsInput(kid) && kid->isEnabled()) inputs_.push_back(kid);
      if (auto* bar = qobject_cast<QMenuBar*>(kid)) CheckMenuBar(bar);
      if (auto* area = qobject_cast<QScrollArea*>(kid); area && area->widget()) {
        Walk(area->viewport());
      } else if (auto* view = qobject_cast<QAbstractItemView*>(kid)) {
        for (QHeaderView* header : view->findChildren<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly))
          if (Shown(header)) CheckHeader(header);
        CheckCells(view);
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
    if (QtReadableIsKey(QtReadableText(widget)) || QtReadableIsKey(widget->toolTip()))
      Add(widget, "shows a key", ": \"" + QtReadableText(widget).simplified().toStdString() + "\" in place of its text");
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return CheckComboText(combo);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return CheckPlaceholder(edit, edit);
    if (auto* tool = qobject_cast<QToolButton*>(widget)) return CheckToolButton(tool);
    const QString text = QtReadableText(widget);
    if (text.trimmed().isEmpty()) return;
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      const int inset = 2 * label->margin() + std::max(label->indent(), 0);
      const QRect room = label->contentsRect().adjusted(0, 0, -inset, -inset);
      // A text the back end shortened to one line is measured whole, on one
      // line: what it shows ends in an ellipsis where it did not fit.
      const bool oneLine = label->property(kReadableGivenText).isValid();
      const bool wraps = label->wordWrap() && !oneLine;
      int wide = QtReadableWidest(metrics, text, wraps);
      // A text shortened to one line ends in an ellipsis where its exact
      // width, fractions of a pixel included, is more than its room (a
      // column title "Versi..." in a room of its rounded width).
      if (oneLine) wide = static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text)));
      const int high = wraps ? label->heightForWidth(label->width()) - (label->height() - room.height())
                             : metrics.size(Qt::TextExpandTabs, text).height();
      if (wide > room.width() || high > room.height())
        Add(widget, "text is cut", ": needs " + QtReadableSize(QSize(wide, high)) + ", has " + QtReadableSize(room.size()));
      return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return;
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
      Add(widget, "text is cut", ": needs " + QtReadableSize(QSize(wide, high)) + ", has " + QtReadableSize(room.size()));
  }

  // A menu's items: none shows a string key (nor tells one as its tip),
  // and an item of a menu open on the screen shows its words whole. The
  // menus under it (closed ones too: their items are there to read once
  // opened) are read as well, each item named by its path, "Filter:My
  // Jobs", after the menu it is in.
  void CheckMenu(QMenu* menu, const QString& path) {
    const bool open = menu->isVisible();
    const int frame = menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu);
    const QRect inside = menu->rect().adjusted(frame, frame, -frame, -frame);
    for (QAction* action : menu->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      const QString words = QtReadableMenuText(action->text());
      const QString at = path.isEmpty() ? words : path + ":" + words;
      // A tip the item was not given is its words.
      const QString tip = action->toolTip();
      if (QtReadableIsKey(words) || QtReadableIsKey(tip))
        AddItem(menu, at, "menu item shows a key",
                ": \"" + (QtReadableIsKey(words) ? words : tip).toStdString() + "\" in place of its text");
      if (open) {
        QStyleOptionMenuItem option;
        option.initFrom(menu);
        option.text = action->text();
        option.icon = action->icon();
        option.font = action->font();
        option.menuItemType = action->menu() ? QStyleOptionMenuItem::SubMenu : QStyleOptionMenuItem::Normal;
        option.checkType = action->isCheckable() ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
        option.checked = action->isChecked();
        option.maxIconWidth = 0;
        option.reservedShortcutWidth = 0;
        const QFontMetrics metrics(action->font());
        const QSize needed = menu->style()->sizeFromContents(
            QStyle::CT_MenuItem, &option, QSize(metrics.horizontalAdvance(words), metrics.height()), menu);
        const QRect room = menu->actionGeometry(action).intersected(inside);
        if (room.width() < needed.width())
          AddItem(menu, at, "menu item is cut",
                  ": needs " + std::to_string(needed.width()) + " px, has " + std::to_string(std::max(0, room.width())));
      }
      if (action->menu() && action->menu() != menu) CheckMenu(action->menu(), at);
    }
  }
  // A menu bar's titles, and the menus under them.
  void CheckMenuBar(QMenuBar* bar) {
    for (QAction* action : bar->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      const QString words = QtReadableMenuText(action->text());
      if (QtReadableIsKey(words))
        Add(bar, "menu title shows a key", ": \"" + words.toStdString() + "\" in place of its text");
      if (action->menu()) CheckMenu(action->menu(), words);
    }
  }
  // A finding on a menu's item: the menu's ID and the item's path.
  void AddItem(const QMenu* menu, const QString& path, const std::string& kind, const std::string& detail) {
    const std::string item = path.toStdString();
    problems_.push_back({QtReadableName(menu) + " item \"" + item + "\"", kind + detail,
                         QtReadableId(menu) + ":" + item, kind});
  }

  // The room a line edit gives its text: its contents less its text margins
  // and the two pixels it keeps on either side.
  static QRect LineRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    return room.adjusted(2, 0, -2, 0);
  }
  // An empty box's placeholder says what goes in it: it is read whole.
  void CheckPlaceholder(const QLineEdit* edit, const QWidget* named) {
    const QString placeholder = edit->placeholderText();
    if (!edit->text().isEmpty() || placeholder.trimmed().isEmpty()) return;
    const QRect room = LineRoom(edit);
    const int wide = edit->fontMetrics().horizontalAdvance(placeholder);
    if (wide > room.width()) Add(named, "placeholder is cut", Cut(placeholder, wide, room.size()));
  }
  // A drop-down shows its current choice in its field, beside its arrow.
  void CheckComboText(const QComboBox* combo) {
    const QString text = combo->currentText();
    if (combo->isEditable() && combo->lineEdit()) {
      if (text.isEmpty()) return CheckPlaceholder(combo->lineEdit(), combo);
      const QRect room = LineRoom(combo->lineEdit());
      const int wide = combo->lineEdit()->fontMetrics().horizontalAdvance(text);
      if (wide > room.width()) Add(combo, "drop-down text is cut", Cut(text, wide, room.size()));
      return;
    }
    if (text.trimmed().isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.currentText = text;
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    if (!option.currentIcon.isNull()) room.setLeft(room.left() + option.iconSize.width() + 4);
    const int wide = combo->fontMetrics().horizontalAdvance(text);
    if (wide > room.width()) Add(combo, "drop-down text is cut", Cut(text, wide, room.size()));
  }
  // A tool button showing words (its style asks for them, or it has no
  // icon) is as large as the style makes one for its words and icon.
  void CheckToolButton(const QToolButton* button) {
    QString text = button->text();
    text.replace(QRegularExpression("&(.)"), "\\1");
    if (text.trimmed().isEmpty()) return;
    if (!button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    const QSize needed = button->sizeHint();
    if (button->width() < needed.width() || button->height() < needed.height())
      Add(button, "text is cut",
          ": needs " + QtReadableSize(needed) + ", has " + QtReadableSize(button->size()));
  }

  // No push button is much wider than its words: twice the width the style
  // gives it for them (its margins and smallest width included) at most.
  void CheckButtonWidth(const QWidget* widget) {
    auto* button = qobject_cast<const QPushButton*>(widget);
    if (!button || button->text().trimmed().isEmpty()) return;
    const int natural = button->sizeHint().width();
    if (button->width() > 2 * natural)
      Add(button, "button is stretched", ": " + std::to_string(button->width()) + " px wide for words needing " +
                                             std::to_string(natural));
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
      if (QtReadableIsKey(text))
        Add(header, "column header shows a key", ": \"" + text.toStdString() + "\" in place of its text");
      int needed = metrics.horizontalAdvance(text) + margin;
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section) needed += mark + margin / 2;
      if (header->sectionSize(section) < needed)
        Add(header, "column header is cut",
            " \"" + text.toStdString() + "\": needs " + std::to_string(needed) + " px, has " +
                std::to_string(header->sectionSize(section)));
    }
  }

  // The cells of the rows in view: a row made of the widget model's parts
  // shows each text part in its frame; a plain row each column's text in
  // the item's place.
  void CheckCells(QAbstractItemView* view) {
    QAbstractItemModel* model = view->model();
    if (!model) return;
    const QRect visible = view->viewport()->rect();
    const QFontMetrics metrics = view->viewport()->fontMetrics();
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    auto* rows = dynamic_cast<QtTreeModel*>(model);
    auto* tree = qobject_cast<QTreeView*>(view);
    std::set<std::string> told;
    const auto cell = [&](const QModelIndex& index) {
      if (rows && rows->WidgetRows()) {
        if (index.column() == 0)
          if (IControlView* row = rows->RowWidgetAt(index))
            CheckParts(view, row, view->visualRect(index).topLeft(), metrics, told);
        return;
      }
      const QRect at = view->visualRect(index);
      const QString text = index.data(Qt::DisplayRole).toString();
      if (!at.intersects(visible) || text.trimmed().isEmpty()) return;
      if (QtReadableIsKey(text) && told.insert("key " + text.toStdString()).second)
        Add(view, "cell shows a key", ": \"" + text.toStdString() + "\" in place of its text");
      int wide = metrics.horizontalAdvance(text) + margin;
      if (!index.data(Qt::DecorationRole).isNull()) wide += view->iconSize().width() + margin / 2;
      if (wide > at.width()) {
        const std::string said = text.toStdString();
        if (told.insert(said).second)
          Add(view, CellCut(view, index.column(), at), Cut(text, wide, at.size()));
      }
    };
    const int columns = model->columnCount(view->rootIndex());
    if (tree) {
      for (QModelIndex index = tree->indexAt(QPoint(1, 1)); index.isValid(); index = tree->indexBelow(index)) {
        if (tree->visualRect(index).top() > visible.bottom()) break;
        for (int column = 0; column < columns; ++column)
          if (!tree->isColumnHidden(column)) cell(index.siblingAtColumn(column));
      }
      return;
    }
    const int count = std::min(model->rowCount(view->rootIndex()), 1000);
    for (int row = 0; row < count; ++row)
      for (int column = 0; column < columns; ++column) cell(model->index(row, column, view->rootIndex()));
  }
  // A row made of the widget model's parts: each text part in its frame,
  // `at` the place of the part's top left in the view's viewport.
  void CheckParts(QAbstractItemView* view, IControlView* part, const QPoint& at, const QFontMetrics& metrics,
                  std::set<std::string>& told) {
    InterfacePtr<IPanelControlData> panel(part, IID_IPANELCONTROLDATA);
    for (int32 i = 0; panel && i < panel->Length(); ++i) {
      IControlView* kid = panel->GetWidget(i);
      if (!kid || !kid->IsVisible()) continue;
      const QPoint kidAt = at + QPoint(QtReadableWhole(kid->GetFrame().Left()), QtReadableWhole(kid->GetFrame().Top()));
      InterfacePtr<ITextControlData> data(kid, IID_ITEXTCONTROLDATA);
      const WidgetKind kind = kid->GetWidgetKind();
      if (!data || kind == WidgetKind::kButton || kind == WidgetKind::kImage) {
        CheckParts(view, kid, kidAt, metrics, told);
        continue;
      }
      const QString text = QtReadableQString(data->GetShownString());
      if (text.trimmed().isEmpty()) continue;
      // A part declared without an ID is named by its list and its words,
      // as a widget without one is (QtReadableId).
      const std::string id = kid->GetWidgetID() != kInvalidWidgetID
                                 ? QString::number(kid->GetWidgetID(), 16).toStdString()
                                 : QtReadableId(view) + "/part \"" + text.simplified().left(40).toStdString() + "\"";
      if (QtReadableIsKey(text) && told.insert("key " + id + text.toStdString()).second)
        problems_.push_back({id + " cell \"" + text.simplified().left(60).toStdString() + "\" in " + QtReadableName(view),
                             "cell shows a key: \"" + text.toStdString() + "\" in place of its text", id,
                             "cell shows a key"});
      const QSize room(QtReadableWhole(kid->GetFrame().Width()), QtReadableWhole(kid->GetFrame().Height()));
      // The row draws the text cut short with an ellipsis when its exact
      // width, fractions of a pixel included, is more than its frame's.
      const qreal exact = QFontMetricsF(view->viewport()->font()).horizontalAdvance(text);
      if (exact <= room.width()) continue;
      const int wide = static_cast<int>(std::ceil(exact));
      if (!told.insert(id + text.toStdString()).second) continue;
      const std::string cut = CellCut(view, -1, QRect(kidAt, room));
      problems_.push_back({id + " cell \"" + text.simplified().left(60).toStdString() + "\" in " + QtReadableName(view),
                           cut + Cut(text, wide, room), id, cut});
    }
  }
  // "cell is cut", and the column the cell is in by its title where the
  // list has titles: the same part of every row (one widget ID in each
  // text column of a jobs tree) is cut in one column by design and in
  // another by a fault. A list's own header names the column; a column
  // header of the widget model's, laid over the list apart from it, by the
  // title of its column over the cell (`at`, in the viewport).
  std::string CellCut(const QAbstractItemView* view, int column, const QRect& at) const {
    QString title;
    if (const QHeaderView* header = view->findChild<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly);
        header && header->model() && column >= 0) {
      if (Shown(header)) title = header->model()->headerData(column, header->orientation(), Qt::DisplayRole).toString();
    } else {
      const QWidget* viewport = view->viewport();
      const QRect cell(viewport->mapTo(window_, at.topLeft()), at.size());
      const int top = viewport->mapTo(window_, QPoint(0, 0)).y();
      // The header nearest above the list, no further than a few lines.
      const int reach = 4 * viewport->fontMetrics().height();
      const QScrollArea* over = nullptr;
      int nearest = reach + 1;
      for (const QScrollArea* header : window_->findChildren<QScrollArea*>()) {
        if (!IsColumnHeader(header) || header->window() != window_ || !Shown(header) || !header->widget()) continue;
        const QRect place(header->mapTo(window_, QPoint(0, 0)), header->size());
        const int gap = top - place.bottom() - 1;
        // Over the list, though the cell may lie scrolled out of its view.
        const QRect list(viewport->mapTo(window_, QPoint(0, 0)), viewport->size());
        if (gap < -1 || gap >= nearest || place.right() < list.left() || place.left() > list.right()) continue;
        nearest = gap;
        over = header;
      }
      int best = 0;
      for (QObject* object : over ? over->widget()->children() : QObjectList()) {
        auto* heading = qobject_cast<QWidget*>(object);
        if (!heading || heading->isHidden()) continue;
        const QRect place(heading->mapTo(window_, QPoint(0, 0)), heading->size());
        const int overlap = std::min(place.right(), cell.right()) - std::max(place.left(), cell.left());
        if (overlap <= best) continue;
        QString text;
        for (const QLabel* label : heading->findChildren<QLabel*>())
          if (text.isEmpty()) text = QtReadableText(label).simplified();
        if (text.isEmpty() && qobject_cast<QLabel*>(heading)) text = QtReadableText(heading).simplified();
        best = overlap;
        title = text;
      }
    }
    title = title.simplified();
    return title.isEmpty() ? std::string("cell is cut") : "cell is cut in column \"" + title.toStdString() + "\"";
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
      if (outOfTab_.count(input->objectName().toStdString()) || QtReadableIsChrome(input)) continue;
      const QWidget* takes = input;
      while (takes->focusProxy()) takes = takes->focusProxy();
      if (reached.count(takes)) continue;
      Add(input, "is out of the Tab round",
          (takes->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? ": it is not on the window's Tab round"
                                                                : ": it takes no Tab focus, so Tab never reaches it");
    }
  }

  // Every label naming a field, check box, radio button and push button
  // a dialog shows has an access key, its own: where its words hold a
  // letter no other control's key is, it has one; no two controls of
  // different words share one; a label's key moves the focus to its field.
  void CheckAccessKeys() {
    std::vector<QWidget*> keyed;
    for (QWidget* widget : window_->findChildren<QWidget*>())
      if (widget->window() == window_ && Shown(widget) && TakesAccessKey(widget)) keyed.push_back(widget);
    const auto shown = [](const QWidget* widget) {
      if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
      if (auto* label = qobject_cast<const QLabel*>(widget)) return label->buddy() ? label->text() : QString();
      return QString();
    };
    std::map<QChar, std::vector<QWidget*>> users;
    for (QWidget* widget : keyed) {
      const QString text = shown(widget);
      if (const int at = MnemonicAt(text); at >= 0) users[text[at].toLower()].push_back(widget);
    }
    for (QWidget* widget : keyed) {
      const QString text = shown(widget);
      if (MnemonicAt(text) >= 0) continue;
      // A letter of its words no other control is chosen by.
      const QString words = WithoutAccessMark(QtReadableText(widget));
      QString free;
      for (QChar c : words)
        if (c.isLetterOrNumber() && !users.count(c.toLower()) && !free.contains(c.toLower())) free += c.toLower();
      auto* label = qobject_cast<QLabel*>(widget);
      if (label && !label->buddy())
        Add(widget, "has no access key", ": the label names a field but moves no focus to it");
      else if (!free.isEmpty())
        Add(widget, "has no access key", ": none of \"" + free.toStdString() + "\" is taken in the dialog");
    }
    for (const auto& [letter, sharing] : users) {
      std::set<QString> words;
      for (const QWidget* widget : sharing) words.insert(WithoutAccessMark(QtReadableText(widget)).simplified());
      if (words.size() < 2) continue;
      std::string with;
      for (const QString& each : words) with += (with.empty() ? "\"" : ", \"") + each.toStdString() + "\"";
      Add(sharing.front(), "shares its access key", ": \"" + QString(letter).toStdString() + "\" chooses " + with);
    }
  }

  // The buttons of a dialog's row stand in the platform's one order:
  // Cancel last where the platform puts the affirmative answer first, else
  // just before the affirmative answer at the right.
  void CheckButtonOrder() {
    std::map<QWidget*, std::vector<QPushButton*>> rows;
    for (QPushButton* button : window_->findChildren<QPushButton*>())
      if (button->window() == window_ && Shown(button) && !button->text().trimmed().isEmpty())
        rows[button->parentWidget()].push_back(button);
    const bool defaultFirst = DefaultButtonFirst(window_);
    for (auto& [parent, buttons] : rows) {
      if (buttons.size() < 2) continue;
      const int middle = buttons.front()->geometry().center().y();
      if (std::any_of(buttons.begin(), buttons.end(),
                      [middle](const QPushButton* b) { return std::abs(b->geometry().center().y() - middle) > 4; }))
        continue;
      std::sort(buttons.begin(), buttons.end(),
                [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
      const auto cancel = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton* b) { return IsCancelButton(b); });
      if (cancel == buttons.end()) continue;
      const size_t at = static_cast<size_t>(cancel - buttons.begin());
      const size_t place = defaultFirst ? buttons.size() - 1 : buttons.size() - 2;
      if (at == place) continue;
      std::string order;
      for (const QPushButton* button : buttons)
        order += (order.empty() ? "" : ", ") + WithoutAccessMark(button->text()).toStdString();
      Add(*cancel, "stands in another button order than the platform's",
          ": " + order + " (Cancel " + (defaultFirst ? "last" : "just before the affirmative answer") + ")");
    }
  }

  // A form: the fields a label names beside them, on its row to their left.
  // Fields stacked one above another (their widths overlapping, their
  // heights not) form a column, which starts on one left edge; within two
  // pixels, as the toolkit rounds.
  void CheckFormEdges() {
    struct Field {
      QWidget* widget;
      QRect at;  // in the window
      QString label;
    };
    std::vector<QLabel*> labels;
    std::vector<QWidget*> fields;
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
      if (widget->window() != window_ || !Shown(widget) || !OutsideItemViews(widget)) continue;
      // A text without a letter or a digit (the "/" between a date's
      // parts) parts a field, it names none.
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = QtReadableText(label);
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
          labels.push_back(label);
      } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
               qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
               qobject_cast<QTextEdit*>(widget))
        if (!qobject_cast<QComboBox*>(widget->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
          fields.push_back(widget);
    }
    const auto inWindow = [this](const QWidget* w) { return QRect(w->mapTo(window_, QPoint(0, 0)), w->size()); };
    std::vector<Field> named;
    for (QWidget* field : fields) {
      const QRect at = inWindow(field);
      const QLabel* nearest = nullptr;
      int gap = 0;
      for (QLabel* label : labels) {
        const QRect place = inWindow(label);
        const int middle = place.center().y();
        if (middle < at.top() || middle > at.bottom() || place.right() > at.left() + 2) continue;
        if (!nearest || at.left() - place.right() < gap) {
          nearest = label;
          gap = at.left() - place.right();
        }
      }
      if (nearest && gap <= at.width()) named.push_back({field, at, QtReadableText(nearest).simplified()});
    }
    // Columns: the fields joined by stacking, one after another.
    std::vector<int> column(named.size(), -1);
    int columns = 0;
    for (size_t i = 0; i < named.size(); ++i) {
      if (column[i] >= 0) continue;
      column[i] = columns;
      for (bool grew = true; grew;) {
        grew = false;
        for (size_t j = 0; j < named.size(); ++j) {
          if (column[j] >= 0) continue;
          for (size_t k = 0; k < named.size(); ++k) {
            if (column[k] != columns) continue;
            const QRect& a = named[j].at;
            const QRect& b = named[k].at;
            const bool sideBySide = a.top() <= b.bottom() && b.top() <= a.bottom();
            if (!sideBySide && a.left() <= b.right() && b.left() <= a.right()) {
              column[j] = columns;
              grew = true;
              break;
            }
          }
        }
      }
      ++columns;
    }
    for (int c = 0; c < columns; ++c) {
      std::map<int, std::vector<const Field*>> edges;
      for (size_t i = 0; i < named.size(); ++i)
        if (column[i] == c) {
          int x = named[i].at.left();
          for (const auto& [edge, _] : edges)
            if (std::abs(edge - x) <= 2) x = edge;
          edges[x].push_back(&named[i]);
        }
      if (edges.size() < 2) continue;
      std::string where;
      for (const auto& [x, at] : edges) {
        where += where.empty() ? " " : ", ";
        for (size_t i = 0; i < at.size(); ++i)
          where += (i ? "/" : "") + at[i]->label.left(24).toStdString();
        where += " at x=" + std::to_string(x);
      }
      const Field* first = edges.begin()->second.front();
      Add(first->widget, "fields on more than one left edge", ":" + where);
    }
  }
  // Not an editor an item view opened over a cell: a list is no form.
  bool OutsideItemViews(const QWidget* widget) const {
    for (const QWidget* up = widget->parentWidget(); up && up != window_; up = up->parentWidget())
      if (qobject_cast<const QAbstractItemView*>(up)) return false;
    return true;
  }

  QWidget* window_;
  const std::set<std::string>& outOfTab_;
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

std::vector<ReadableProblem> CheckReadable(QWidget* window, const std::set<std::string>& outOfTab) {
  if (!window) return {};
  return QtReadableCheck(window->window(), outOfTab).Run();
}

void ReportReadable(QWidget* window, const std::string& picturePath) {
  const char* report = std::getenv("QZ_READABLE_REPORT");
  if (!report || !*report || !window) return;
  std::string picture = picturePath.substr(picturePath.find_last_of('/') + 1);
  if (picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".png") == 0) picture.resize(picture.size() - 4);
  std::ofstream out(report, std::ios::app);
  const std::vector<ReadableProblem> problems = CheckReadable(window);
  for (const ReadableProblem& problem : problems)
    out << picture << '\t' << problem.Key() << '\t' << problem.Describe() << '\n';
  out << picture << "\t-\tchecked, " << problems.size() << " findings\n";
}

}  // namespace HostUIQt
