// The Qt widgets of the later widget kinds, the user's events between Qt and
// the widget model, and text measures in the fonts Qt draws with.
//
// Texts are plain text everywhere, as in QtBackend.cpp: nothing a server
// sends is taken as markup or a mnemonic.
#include "QtWidgetKinds.h"

#include "QtForms.h"
#include "QtLayoutView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QToolTip>
#include <QChildEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "DVControlView.h"
#include "HostSaveCommands.h"
#include "HostUI.h"
#include "IColumnHeaderData.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "IScrollBarControlData.h"
#include "ITextControlData.h"
#include "ISession.h"
#include "ITriStateControlData.h"
#include "WidgetIDs.h"
#include "InterfacePtr.h"

namespace HostUIQt {

QString QtWidgetKindsToQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

PMString FromQString(const QString& text) {
  PMString typed(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  return typed;
}

namespace {

PMString TextOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

void SetModelText(IControlView* view, const QString& text) {
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  if (data) data->SetString(FromQString(text), kTrue, kTrue);
}

int Whole(PMReal value) { return static_cast<int>(std::lround(value.GetValue())); }

// A view that draws itself (a plug-in's custom view) paints the label's
// picture through the host's graphics port; false leaves the label to show
// the view's file.
bool DrawsItself(IControlView* view, QLabel* label) {
  auto* custom = dynamic_cast<DVControlView*>(view);
  const PMRect frame = view->GetFrame();
  const int width = Whole(frame.Width()), height = Whole(frame.Height());
  if (!custom || width < 1 || height < 1) return false;
  QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  bool drawn = false;
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    HostUIQt::QtGraphicsPort port(&painter);
    drawn = custom->Draw(&port);
  }
  if (!drawn) return false;
  label->setPixmap(QPixmap::fromImage(canvas));
  return true;
}

// A container whose children sit where their frames say.
QWidget* FramedContainer() {
  auto* widget = new QWidget;
  widget->setProperty("qzFramed", true);
  return widget;
}

// A press anywhere in a list box's row picks that row: the rows are the
// frame's widget children, in the list's order. Watches the rows' parts as
// they are made.
class ListBoxPicker : public QObject {
 public:
  ListBoxPicker(IControlView* view, QWidget* frame, SyncingQuery syncing)
      : QObject(frame), view_(view), frame_(frame), syncing_(std::move(syncing)) {
    Watch(frame);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child && child->isWidgetType()) Watch(child);
    } else if (event->type() == QEvent::MouseButtonPress && !syncing_()) {
      QObject* row = object;
      while (row && row->parent() != frame_) row = row->parent();
      const int index = row ? RowWidgets().indexOf(static_cast<QWidget*>(row)) : -1;
      InterfacePtr<IListBoxController> selection(view_, IID_ILISTBOXCONTROLLER);
      if (index >= 0 && selection) selection->Select(index, kTrue, kTrue);
    }
    return false;
  }

  QList<QWidget*> RowWidgets() const {
    QList<QWidget*> rows;
    for (QObject* child : frame_->children())
      if (child->isWidgetType()) rows << static_cast<QWidget*>(child);
    return rows;
  }

 private:
  void Watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
      if (child->isWidgetType()) Watch(child);
  }

  IControlView* view_;
  QWidget* frame_;
  SyncingQuery syncing_;
};

// A column header: drawn as the platform draws a list's header, a section
// under each column's title (from halfway through the gutter before it to
// halfway through the one after it) and an empty one filling the rest, so
// that the titles read as the list's header rather than as loose labels.
class QtWidgetKindsHeaderSections : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    std::vector<QRect> columns;
    for (QObject* child : children()) {
      auto* column = qobject_cast<QWidget*>(child);
      if (column && !column->isHidden()) columns.push_back(column->geometry());
    }
    std::sort(columns.begin(), columns.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    QPainter painter(this);
    int left = 0;
    auto section = [&](int right, QStyleOptionHeader::SectionPosition position) {
      if (right <= left) return;
      QStyleOptionHeader option;
      option.initFrom(this);
      option.rect = QRect(left, 0, right - left, height());
      option.position = position;
      option.orientation = Qt::Horizontal;
      style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
      left = right;
    };
    for (size_t i = 0; i < columns.size(); ++i) {
      const int right = i + 1 < columns.size() ? (columns[i].right() + 1 + columns[i + 1].left()) / 2
                                               : columns[i].right() + 5;
      section(right, i == 0 ? QStyleOptionHeader::Beginning : QStyleOptionHeader::Middle);
    }
    section(width(), QStyleOptionHeader::End);
  }
};

// The header stands over a list's rows, which may be wider than the list
// shows them: the titles lie in a strip as wide as the columns, seen
// through the header as the rows are through the list, the columns past
// its edge brought into view as the list scrolls sideways. The list moves
// the header's frame left with its rows, past the edge of what holds it:
// the header keeps to the part of that frame within what holds it and
// scrolls its strip by what lies left of the edge, so each title stays
// over its column and the header never reaches out of its place. The
// strip's coordinates are the header's own in the widget model. No scroll
// bar of its own, and the wheel over it goes on to what holds it.
class QtWidgetKindsColumnHeader : public QScrollArea {
 public:
  QtWidgetKindsColumnHeader() {
    setProperty("qzFramed", true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    auto* sections = new QtWidgetKindsHeaderSections;
    sections->installEventFilter(this);
    setWidget(sections);
    FitStrip();
  }
  // Its size is its frame's alone, as a plain widget's: the strip of titles
  // past its edge asks no room of what holds it.
  QSize sizeHint() const override { return QSize(); }
  QSize minimumSizeHint() const override { return QSize(); }

  // At the model's frame, in what holds it: the part left of its edge (a
  // list scrolled sideways) is the strip's scroll.
  void Place(const QRect& frame) {
    hidden_ = std::max(0, -frame.left());
    setGeometry(frame.left() + hidden_, frame.top(), std::max(frame.width() - hidden_, 0), frame.height());
    FitStrip();
    horizontalScrollBar()->setValue(hidden_);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    FitStrip();
  }
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A title placed, sized, added or taken away: the strip reaches as far.
    if (watched == widget() && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved ||
                                event->type() == QEvent::LayoutRequest))
      FitStrip();
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      auto* title = qobject_cast<QWidget*>(watched);
      if (title && title->parentWidget() == widget()) FitStrip();
    }
    if (event->type() == QEvent::ChildAdded && watched == widget())
      if (auto* added = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) added->installEventFilter(this);
    return QScrollArea::eventFilter(watched, event);
  }

 private:
  // As wide as the header's frame or as far as its titles reach, as high
  // as it is; its scroll kept where the frame puts it.
  void FitStrip() {
    QWidget* strip = widget();
    if (!strip) return;
    int right = viewport()->width() + hidden_;
    for (QObject* child : strip->children())
      if (auto* title = qobject_cast<QWidget*>(child); title && !title->isHidden())
        right = std::max(right, title->geometry().right() + 1);
    const QSize size(right, viewport()->height());
    if (strip->size() != size) strip->resize(size);
    if (horizontalScrollBar()->value() != hidden_) horizontalScrollBar()->setValue(hidden_);
  }

  int hidden_ = 0;  // how far the frame reaches left of what holds it
};

// The sort arrow, at the right end of the sorted column's title, within
// the room the title keeps free for it on its right.
class QtWidgetKindsSortArrow : public QLabel {
 public:
  QtWidgetKindsSortArrow() {
    setObjectName("qzSortArrow");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Puts the arrow in `title` (nullptr: hides it), giving back the room it
  // kept in the title it was in before.
  void Mark(QLabel* title, bool descending) {
    if (QLabel* was = qobject_cast<QLabel*>(parentWidget()); was && was != title) {
      was->removeEventFilter(this);
      was->setContentsMargins(0, 0, 0, 0);
    }
    if (!title) {
      hide();
      return;
    }
    setText(descending ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2"));
    adjustSize();
    if (parentWidget() != title) {
      setParent(title);
      title->installEventFilter(this);
    }
    // Room for the arrow and a gap before it and after it.
    title->setContentsMargins(0, 0, width() + 4, 0);
    Place();
    show();
    raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
    return QLabel::eventFilter(watched, event);
  }

 private:
  void Place() {
    if (QWidget* title = parentWidget()) move(title->width() - width() - 2, (title->height() - height()) / 2);
  }
};

// A list box: its rows in a view of the list's size that scrolls up and
// down when they reach past its bottom, however many there are (the list
// keeps its size, and so does the window it is in). No row reaches under the
// scroll bar: one wider than the rows' visible width is narrowed to it.
// Rows stacked without frames of their own take their own height from the
// top, not a share of the list's. The list takes no focus itself: Tab goes
// to the rows' controls, and the view scrolls the one that takes it into
// view.
class QtWidgetKindsListBox : public QScrollArea {
 public:
  QtWidgetKindsListBox() {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    setProperty(kListBoxProperty, true);
    auto* rows = FramedContainer();
    rows->setAutoFillBackground(true);
    rows->setBackgroundRole(QPalette::Base);
    // Sized here, to the rows and the view's width: the back end does not
    // widen it to the frames it places the rows at.
    rows->setProperty("qzSized", true);
    setWidget(rows);
    rows->installEventFilter(this);
    // Not a scroll area's wish to take all the room there is: the list is
    // the size it is declared, as a plain container would be.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }

  // The declared size (the back end makes it the least size); a list
  // declared without one is as large as its rows.
  QSize sizeHint() const override {
    const QSize declared = minimumSize(), rows = Reach();
    return QSize(declared.width() > 0 ? declared.width() : rows.width(),
                 declared.height() > 0 ? declared.height() : rows.height());
  }
  QSize minimumSizeHint() const override { return Reach(); }

  bool eventFilter(QObject* object, QEvent* event) override {
    const bool handled = QScrollArea::eventFilter(object, event);
    switch (event->type()) {
      case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); object == widget() && child->isWidgetType())
          child->installEventFilter(this);
        Refit();
        break;
      case QEvent::ChildRemoved:
      case QEvent::LayoutRequest:
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::Show:
      case QEvent::Hide: Refit(); break;
      default: break;
    }
    return handled;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    Refit();
  }

 private:
  void Refit() {
    QWidget* rows = widget();
    if (fitting_ || !rows) return;
    fitting_ = true;
    const QSize room = maximumViewportSize();
    const int reach = Reach().height();
    const bool scrolls = reach > room.height();
    const int width = std::max(room.width() - (scrolls ? verticalScrollBar()->sizeHint().width() : 0), 1);
    for (QObject* child : rows->children())
      if (auto* row = qobject_cast<QWidget*>(child); row && row->x() < width && row->geometry().right() + 1 > width)
        row->resize(width - row->x(), row->height());
    rows->resize(width, std::max(reach, room.height()));
    fitting_ = false;
  }

  // What the rows take: a stack of them as its layout wants it, rows at
  // frames as far as they reach.
  QSize Reach() const {
    const QWidget* rows = widget();
    if (!rows) return QSize(0, 0);
    if (const QLayout* stack = rows->layout()) return stack->sizeHint();
    QSize reach(0, 0);
    for (const QObject* child : rows->children())
      if (auto* row = qobject_cast<const QWidget*>(child); row && !row->isHidden())
        reach = reach.expandedTo(QSize(row->geometry().right() + 1, row->geometry().bottom() + 1));
    return reach;
  }

  bool fitting_ = false;
};

}  // namespace

QFont FontOf(int32 fontID) {
  InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), IID_IINTERFACEFONTS);
  const InterfaceFontInfo info = fonts ? fonts->GetFontInfo(fontID) : InterfaceFontInfo();
  QFont font = QApplication::font();
  // Frames are in points and the offscreen and screen windows draw a point
  // as a pixel: the font's height is its pixel size.
  if (info.IsValid()) {
    font.setPixelSize(info.GetFontHeight());
    font.setBold(info.GetFontName().GetUTF8String().find("Bold") != std::string::npos);
  }
  return font;
}

// A multi-line text's box, its height as a layout sees it. A text a person
// reads (the box read-only) is as tall as its lines at the box's width, as
// a label is, so a short remark leaves no empty area under it; a long one
// asks for no more than its declared height or Qt's usual one, and may be
// made as low as that declared height and scroll. A box to type in is as
// tall as it is declared: Qt's usual height (a dozen lines) would take the
// room the growing parts of its panel are there to have.
class QtWidgetKindsTextBox : public QPlainTextEdit {
 public:
  QtWidgetKindsTextBox() {
    QObject::connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                     [this] { updateGeometry(); });
  }
  QSize sizeHint() const override {
    QSize hint = QPlainTextEdit::sizeHint();
    if (ShownAsText())
      hint.setHeight(std::min(TextHeight(), std::max(Declared(), hint.height())));
    else if (Declared() > 0)
      hint.setHeight(Declared());
    return hint;
  }
  QSize minimumSizeHint() const override {
    QSize least = QPlainTextEdit::minimumSizeHint();
    if (ShownAsText())
      least.setHeight(std::min(TextHeight(), std::max(Declared(), LinesHeight(1))));
    else if (Declared() > 0)
      least.setHeight(Declared());
    return least;
  }

 private:
  // Read, not typed in: a text on the page (a blank one is a disabled box).
  bool ShownAsText() const { return isReadOnly() && isEnabled(); }
  int Declared() const { return property(kDeclaredHeight).toInt(); }
  // With a pixel to spare: the box counts a last line as shown only with
  // one more, and otherwise offers a scroll bar for it.
  int Framed(double height) const {
    const QMargins margins = contentsMargins();
    return static_cast<int>(std::ceil(height + 2 * document()->documentMargin())) + margins.top() + margins.bottom() + 1;
  }
  // One line as the box lays it out (a line is drawn a little taller than
  // the font's line spacing).
  double LineHeight() const {
    const QTextBlock first = document()->firstBlock();
    if (first.isValid() && first.layout() && first.layout()->lineCount() > 0)
      return first.layout()->lineAt(0).height();
    return QFontMetricsF(font()).height();
  }
  int LinesHeight(int lines) const { return Framed(lines * LineHeight()); }
  // Its lines as laid out at its width, at least one, with the box's frame
  // and margins.
  int TextHeight() const {
    double height = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
      height += blockBoundingRect(block).height();
    return std::max(Framed(height), LinesHeight(1));
  }
};

QWidget* RealiseKind(IControlView* view, const SyncingQuery& syncing) {
  switch (view->GetWidgetKind()) {
    case WidgetKind::kListBox: {
      auto* list = new QtWidgetKindsListBox;
      new ListBoxPicker(view, list->widget(), syncing);
      return list;
    }
    case WidgetKind::kRadioCluster:
    case WidgetKind::kSplitter: return FramedContainer();
    case WidgetKind::kColumnHeader: return new QtWidgetKindsColumnHeader;
    // A frame a person sees round the parts it groups, its title on the
    // frame's top edge; the children are laid out inside it.
    case WidgetKind::kGroupBox: return new QGroupBox;
    case WidgetKind::kRadioButton: {
      auto* radio = new QRadioButton;
      // The model keeps the cluster exclusive; Qt's own grouping would fight it.
      radio->setAutoExclusive(false);
      QObject::connect(radio, &QRadioButton::clicked, [view, radio, syncing] {
        if (syncing()) return;
        InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
        // A click on the chosen button keeps it chosen, as a radio button does.
        if (data) data->SetState(ITriStateControlData::kSelected, kTrue, kTrue);
        radio->setChecked(data && data->GetState() == ITriStateControlData::kSelected);
      });
      return radio;
    }
    case WidgetKind::kMultiLineEdit: {
      auto* edit = new QtWidgetKindsTextBox;
      // Wrapped as the plug-ins count its lines (CountTextLines): at word
      // boundaries, a word longer than the line anywhere. No line is then
      // wider than the box, so it never scrolls sideways; a sideways bar
      // that came and went with the wrapping would change the height left
      // for the lines, and the two bars could chase each other for ever.
      edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      QObject::connect(edit, &QPlainTextEdit::textChanged, [view, edit, syncing] {
        if (!syncing()) SetModelText(view, edit->toPlainText());
      });
      // An empty box says what goes in it, as a one-line box does.
      if (auto* own = dynamic_cast<DVControlView*>(view); own && !own->GetPlaceholder().IsEmpty()) {
        PMString hint = own->GetPlaceholder();
        hint.Translate();
        edit->setPlaceholderText(QString::fromStdString(hint.GetUTF8String()));
      }
      return edit;
    }
    case WidgetKind::kImage: {
      auto* image = new QLabel;
      image->setAlignment(Qt::AlignCenter);
      image->setProperty("qzImage", true);
      return image;
    }
    case WidgetKind::kScrollPanel: {
      auto* area = new QScrollArea;
      area->setFrameShape(QFrame::NoFrame);
      // The form shows no focus of its own: Tab goes to its fields, and the
      // area scrolls the one that takes the focus into view.
      area->setFocusPolicy(Qt::NoFocus);
      // The panel's own scroll bars are widgets of the model (a syncer
      // couples them); Qt's would be a second pair.
      area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      area->setWidgetResizable(false);
      auto* content = FramedContainer();
      area->setWidget(content);
      auto follow = [view, area, syncing] {
        if (syncing()) return;
        InterfacePtr<IPanorama> panorama(view, IID_IPANORAMA);
        if (!panorama) return;
        const PMRect bounds = panorama->GetBounds();
        const PMRect frame = view->GetFrame();
        panorama->ScrollTo(
            PMPoint(ModelScrollPosition(area->horizontalScrollBar(), bounds.Width().GetValue() - frame.Width().GetValue()),
                    ModelScrollPosition(area->verticalScrollBar(), bounds.Height().GetValue() - frame.Height().GetValue())),
            kTrue);
      };
      QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, follow);
      QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, follow);
      return area;
    }
    case WidgetKind::kScrollBar: {
      const PMRect frame = view->GetFrame();
      auto* bar = new QScrollBar(frame.Width() > frame.Height() ? Qt::Horizontal : Qt::Vertical);
      QObject::connect(bar, &QScrollBar::valueChanged, [view, syncing](int value) {
        if (syncing()) return;
        InterfacePtr<IScrollBarControlData> data(view, IID_ISCROLLBARCONTROLDATA);
        if (data) data->SetValue(value, kTrue, kTrue);
      });
      return bar;
    }
    case WidgetKind::kFileChooser: {
      auto* chooser = new QWidget;
      auto* layout = new QHBoxLayout(chooser);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* path = new QLineEdit;
      path->setObjectName("path");
      auto* choose = new QPushButton(QStringLiteral("\u2026"));
      choose->setAutoDefault(false);
      layout->addWidget(path, 1);
      layout->addWidget(choose);
      QObject::connect(path, &QLineEdit::textEdited, [view, syncing](const QString& text) {
        if (!syncing()) SetModelText(view, text);
      });
      QObject::connect(choose, &QPushButton::clicked, [view, syncing] {
        if (syncing()) return;
        std::string chosen;
        if (HostUI::ChooseFile(PMString(), &chosen)) SetModelText(view, QString::fromStdString(chosen));
      });
      return chooser;
    }
    default: return nullptr;
  }
}

bool PlaceColumnHeader(QWidget* widget, const QRect& frame) {
  auto* header = dynamic_cast<QtWidgetKindsColumnHeader*>(widget);
  if (!header) return false;
  header->Place(frame);
  return true;
}

bool IsColumnHeader(const QWidget* widget) { return dynamic_cast<const QtWidgetKindsColumnHeader*>(widget) != nullptr; }

QWidget* ModelPlaneOf(IControlView* view, QWidget* widget) {
  if (!view || !widget || view->GetWidgetKind() != WidgetKind::kColumnHeader) return widget;
  return ContentOf(widget);
}

QWidget* ContentOf(QWidget* widget) {
  if (auto* area = qobject_cast<QScrollArea*>(widget)) return area->widget() ? area->widget() : widget;
  return widget;
}

bool ShowKindValue(IControlView* view, QWidget* widget) {
  if (!widget) return false;
  switch (view->GetWidgetKind()) {
    case WidgetKind::kGroupBox: {
      auto* group = qobject_cast<QGroupBox*>(widget);
      if (!group) return false;
      group->setTitle(QtWidgetKindsToQString(HostUI::ShownText(TextOf(view))).replace('&', "&&"));
      return true;
    }
    case WidgetKind::kListBox: {
      // The picked row is highlighted.
      InterfacePtr<IListBoxController> selection(view, IID_ILISTBOXCONTROLLER);
      const int selected = selection ? selection->GetSelected() : -1;
      int index = 0;
      for (QObject* child : ContentOf(widget)->children()) {
        if (!child->isWidgetType()) continue;
        auto* row = static_cast<QWidget*>(child);
        row->setAutoFillBackground(true);
        row->setBackgroundRole(index++ == selected ? QPalette::Highlight : QPalette::Base);
      }
      return true;
    }
    case WidgetKind::kRadioButton: {
      auto* radio = qobject_cast<QRadioButton*>(widget);
      if (!radio) return false;
      radio->setText(QtWidgetKindsToQString(HostUI::ShownText(TextOf(view))).replace('&', "&&"));
      InterfacePtr<ITriStateControlData> state(view, IID_ITRISTATECONTROLDATA);
      radio->setChecked(state && state->GetState() == ITriStateControlData::kSelected);
      return true;
    }
    case WidgetKind::kMultiLineEdit: {
      auto* edit = qobject_cast<QPlainTextEdit*>(widget);
      if (!edit) return false;
      const QString text = QtWidgetKindsToQString(HostUI::ShownText(TextOf(view)));
      // Only when it differs: the caret and the scroll position stay.
      if (edit->toPlainText() != text) edit->setPlainText(text);
      edit->setFont(FontOf(view->GetFontID()));
      return true;
    }
    case WidgetKind::kImage: {
      auto* image = qobject_cast<QLabel*>(widget);
      if (image && DrawsItself(view, image)) return true;
      InterfacePtr<ISysFileData> file(view, IID_ISYSFILEDATA);
      if (!image || !file) return false;
      QPixmap picture(QString::fromStdString(file->GetSysFile().GetPath()));
      const PMRect frame = view->GetFrame();
      if (!picture.isNull() && frame.Width() > 0 && frame.Height() > 0)
        picture = picture.scaled(Whole(frame.Width()), Whole(frame.Height()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      image->setPixmap(picture);
      return true;
    }
    case WidgetKind::kScrollBar: {
      auto* bar = qobject_cast<QScrollBar*>(widget);
      InterfacePtr<IScrollBarControlData> data(view, IID_ISCROLLBARCONTROLDATA);
      if (!bar || !data) return false;
      bar->setRange(data->GetMinimum(), data->GetMaximum());
      bar->setPageStep(std::max(data->GetPageSize(), 1));
      bar->setValue(data->GetValue());
      return true;
    }
    case WidgetKind::kFileChooser: {
      auto* path = widget->findChild<QLineEdit*>("path");
      if (!path) return false;
      const QString text = QtWidgetKindsToQString(HostUI::ShownText(TextOf(view)));
      if (path->text() != text) path->setText(text);
      return true;
    }
    case WidgetKind::kColumnHeader: {
      // The sort indicator: the marked column's arrow, in its title.
      InterfacePtr<IColumnHeaderData> header(view, IID_ICOLUMNHEADERDATA);
      if (!header) return false;
      QWidget* strip = ContentOf(widget);
      auto* arrow = dynamic_cast<QtWidgetKindsSortArrow*>(strip->findChild<QLabel*>("qzSortArrow"));
      if (!arrow) arrow = new QtWidgetKindsSortArrow;
      InterfacePtr<IPanelControlData> columns(view, IID_IPANELCONTROLDATA);
      IControlView* sorted = columns ? columns->GetWidget(header->GetSortColumn()) : nullptr;
      QLabel* title = nullptr;
      for (QObject* child : strip->children())
        if (auto* label = qobject_cast<QLabel*>(child);
            sorted && label && label->property(kViewProperty).value<quintptr>() == reinterpret_cast<quintptr>(sorted))
          title = label;
      if (!arrow->parentWidget()) arrow->setParent(strip);
      arrow->Mark(title, header->IsSortDescending());
      return true;
    }
    case WidgetKind::kScrollPanel: ShowScroll(view, widget); return true;
    default: return false;
  }
}

void ShowScroll(IControlView* view, QWidget* widget) {
  auto* area = qobject_cast<QScrollArea*>(widget);
  InterfacePtr<IPanorama> panorama(view, IID_IPANORAMA);
  if (!area || !panorama) return;
  const PMRect bounds = panorama->GetBounds();
  // Never smaller than what its children take under Qt: the model measures
  // its content by its own rules, and Qt's rows may be taller.
  QWidget* content = area->widget();
  const QRect kids = content->childrenRect();
  content->resize(std::max(Whole(bounds.Right()), kids.right() + 1), std::max(Whole(bounds.Bottom()), kids.bottom() + 1));
  const PMRect frame = view->GetFrame();
  const PMPoint at = panorama->GetScrollPosition();
  area->horizontalScrollBar()->setValue(
      QtScrollPosition(area->horizontalScrollBar(), at.X().GetValue(), bounds.Width().GetValue() - frame.Width().GetValue()));
  area->verticalScrollBar()->setValue(
      QtScrollPosition(area->verticalScrollBar(), at.Y().GetValue(), bounds.Height().GetValue() - frame.Height().GetValue()));
}

// The model's scroll range and Qt's differ when Qt lays the content out
// taller (or shorter) than the model measured it. The two ranges are
// matched end to end, so the model's last position shows Qt's last row
// and its first shows the first; with no model range the position is
// taken as it is.
int QtScrollPosition(const QScrollBar* bar, double modelPosition, double modelRange) {
  if (modelRange <= 0) return static_cast<int>(std::lround(modelPosition));
  const double part = std::clamp(modelPosition / modelRange, 0.0, 1.0);
  return static_cast<int>(std::lround(part * bar->maximum()));
}

double ModelScrollPosition(const QScrollBar* bar, double modelRange) {
  if (modelRange <= 0 || bar->maximum() <= 0) return bar->value();
  return static_cast<double>(bar->value()) / bar->maximum() * modelRange;
}

bool16 UserSetTextOnKind(QWidget* widget, const PMString& text) {
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    if (!edit->isEnabled() || edit->isReadOnly()) return kFalse;
    edit->setPlainText(QtWidgetKindsToQString(text));  // textChanged carries it into the model
    edit->moveCursor(QTextCursor::End);    // as after typing it: more keys go on at the end
    return kTrue;
  }
  if (auto* path = widget ? widget->findChild<QLineEdit*>("path") : nullptr) {
    if (!path->isEnabled()) return kFalse;
    path->setText(QtWidgetKindsToQString(text));
    emit path->textEdited(path->text());
    return kTrue;
  }
  return kFalse;
}

bool16 UserSelectRadio(QWidget* widget) {
  auto* radio = qobject_cast<QRadioButton*>(widget);
  if (!radio || !radio->isEnabled()) return kFalse;
  radio->click();
  return radio->isChecked() ? kTrue : kFalse;
}

// --- events ---------------------------------------------------------------------

namespace {

struct KeyPair {
  int qt;
  VirtualKey host;
};
const KeyPair kKeys[] = {
    {Qt::Key_Return, kVirtualReturnKey},    {Qt::Key_Enter, kVirtualEnterKey},
    {Qt::Key_Escape, kVirtualEscapeKey},    {Qt::Key_Tab, kVirtualTabKey},
    {Qt::Key_Backspace, kVirtualBackspaceKey}, {Qt::Key_Delete, kVirtualDeleteKey},
    {Qt::Key_Left, kVirtualLeftArrowKey},   {Qt::Key_Right, kVirtualRightArrowKey},
    {Qt::Key_Up, kVirtualUpArrowKey},       {Qt::Key_Down, kVirtualDownArrowKey},
    {Qt::Key_Menu, kVirtualContextMenuKey},
};

int32 HostModifiers(Qt::KeyboardModifiers modifiers) {
  int32 out = IEvent::kNoModifier;
  if (modifiers & Qt::ShiftModifier) out |= IEvent::kShift;
  if (modifiers & Qt::ControlModifier) out |= IEvent::kCommand;
  if (modifiers & Qt::MetaModifier) out |= IEvent::kControl;
  if (modifiers & Qt::AltModifier) out |= IEvent::kOption;
  return out;
}

Qt::KeyboardModifiers QtModifiers(int32 modifiers) {
  Qt::KeyboardModifiers out = Qt::NoModifier;
  if (modifiers & IEvent::kShift) out |= Qt::ShiftModifier;
  if (modifiers & IEvent::kCommand) out |= Qt::ControlModifier;
  if (modifiers & IEvent::kControl) out |= Qt::MetaModifier;
  if (modifiers & IEvent::kOption) out |= Qt::AltModifier;
  return out;
}

}  // namespace

bool ToHostEvent(QEvent* event, IEvent* out) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool right = mouse->button() == Qt::RightButton;
      IEvent::EventType type;
      if (event->type() == QEvent::MouseButtonPress) type = right ? IEvent::kRButtonDn : IEvent::kLButtonDn;
      else if (event->type() == QEvent::MouseButtonRelease) type = right ? IEvent::kRButtonUp : IEvent::kLButtonUp;
      else if (event->type() == QEvent::MouseButtonDblClick) type = IEvent::kButtonDblClk;
      else type = mouse->buttons() != Qt::NoButton ? IEvent::kMouseDrag : IEvent::kMouseMove;
      *out = IEvent(type, PMPoint(mouse->position().x(), mouse->position().y()));
      out->SetModifiers(HostModifiers(mouse->modifiers()));
      return true;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      *out = IEvent(IEvent::kMouseWheel, PMPoint(wheel->position().x(), wheel->position().y()));
      out->SetModifiers(HostModifiers(wheel->modifiers()));
      // One notch of a wheel is 120 eighths of a degree.
      out->SetWheelDelta(wheel->angleDelta().x() / 120.0, wheel->angleDelta().y() / 120.0);
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      *out = IEvent(event->type() == QEvent::KeyPress ? IEvent::kKeyDown : IEvent::kKeyUp);
      out->SetModifiers(HostModifiers(key->modifiers()));
      // Shift+F10 asks for the context menu as the menu key does, on every
      // desktop.
      if (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)) {
        out->SetKey(kVirtualContextMenuKey);
        return true;
      }
      for (const KeyPair& pair : kKeys)
        if (pair.qt == key->key()) {
          out->SetKey(pair.host);
          return true;
        }
      const QString text = key->text();
      out->SetKey(kVirtualNullKey, text.isEmpty() ? char16_t(0) : char16_t(text.at(0).unicode()));
      return true;
    }
    default: return false;
  }
}

bool SendAsQtEvent(QWidget* widget, const IEvent& event) {
  const QPointF local(event.GetWhere().X().GetValue(), event.GetWhere().Y().GetValue());
  const QPointF global = widget->mapToGlobal(local);
  const Qt::KeyboardModifiers modifiers = QtModifiers(event.GetModifiers());
  auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent qt(type, local, global, button, buttons, modifiers);
    QApplication::sendEvent(widget, &qt);
    return qt.isAccepted();
  };
  switch (event.GetType()) {
    case IEvent::kLButtonDn: return mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    case IEvent::kLButtonUp: return mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    case IEvent::kRButtonDn: return mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    case IEvent::kRButtonUp: return mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    case IEvent::kButtonDblClk: return mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    case IEvent::kMouseDrag: return mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    case IEvent::kMouseMove: return mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    case IEvent::kMouseWheel: {
      const QPoint angle(static_cast<int>(event.GetWheelDeltaX().GetValue() * 120),
                         static_cast<int>(event.GetWheelDeltaY().GetValue() * 120));
      QWheelEvent qt(local, global, QPoint(), angle, Qt::NoButton,
                     modifiers | (event.IsScrollAccelerated() ? Qt::ShiftModifier : Qt::NoModifier), Qt::NoScrollPhase,
                     false);
      QApplication::sendEvent(widget, &qt);
      return qt.isAccepted();
    }
    case IEvent::kKeyDown:
    case IEvent::kKeyUp: {
      int key = 0;
      QString text;
      for (const KeyPair& pair : kKeys)
        if (pair.host == event.GetVirtualKey()) key = pair.qt;
      if (!key && event.GetChar()) {
        text = QString(QChar(event.GetChar()));
        key = text.toUpper().at(0).unicode();
      }
      if (key == Qt::Key_Return) text = QStringLiteral("\r");
      QKeyEvent qt(event.GetType() == IEvent::kKeyDown ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text);
      QApplication::sendEvent(widget, &qt);
      return qt.isAccepted();
    }
  }
  return false;
}

int32 CountTextLines(const PMString& text, const InterfaceFontInfo& font, int32 width) {
  QFont qfont = QApplication::font();
  if (font.IsValid()) qfont.setPixelSize(font.GetFontHeight());
  // As a wrapped label lays it out: words wrap, a word longer than the
  // line breaks anywhere, "\n" starts a paragraph.
  int32 lines = 0;
  const QStringList paragraphs = QtWidgetKindsToQString(text).split('\n');
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, qfont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int32 count = 0;
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(std::max(width, 1));
      ++count;
    }
    layout.endLayout();
    lines += std::max(count, 1);
  }
  return std::max(lines, 1);
}

void HideTip() {
  QToolTip::hideText();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->inherits("QTipLabel")) top->hide();
}

}  // namespace HostUIQt
