// The layout view on Qt: a QWidget painting the host's drawing of a
// document and handing the person's mouse to the host's tools.
#include "QtLayoutView.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextLayout>
#include <QWheelEvent>
#include <cmath>
#include <map>

#include "HostDragDrop.h"
#include "HostLayoutDragDrop.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "IHostTextEditing.h"
#include "QtDragDrop.h"
#include "UtilsBoss.h"
#include "IGeometry.h"
#include "IDataBase.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IStory.h"
#include <algorithm>
#include "IDocumentList.h"
#include "InterfacePtr.h"

namespace HostUIQt {

namespace {
QString QtLayoutViewToQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}
QRectF ToQRect(const PMRect& r) { return QRectF(r.Left(), r.Top(), r.Width(), r.Height()); }

// A frame's text: its inset and size, as the host's layout view draws it.
constexpr double kQtLayoutViewTextInset = 3.0;
constexpr double kQtLayoutViewTextSize = 10.0;
constexpr Qt::Alignment kQtLayoutViewTextAlignment = Qt::AlignTop | Qt::AlignLeft;

// Lays `text` out in `width` as QPainter::drawText does with word wrap: lines
// one under the other, the font's leading between them.
void QtLayoutViewLayOut(QTextLayout* layout, const QString& text, qreal width, QPaintDevice* device) {
  QString shown = text;
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  layout->setText(shown);
  QTextOption option(kQtLayoutViewTextAlignment);
  option.setWrapMode(QTextOption::WordWrap);
  layout->setTextOption(option);
  const qreal leading = QFontMetricsF(layout->font(), device).leading();
  qreal y = -leading;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    y += leading;
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout->endLayout();
}

// Placed images are read once and kept while the file does not change.
struct CachedImage {
  QImage image;
  qint64 modified = 0;
};
std::map<std::string, CachedImage>& Images() {
  static std::map<std::string, CachedImage> images;
  return images;
}
}  // namespace

void QtGraphicsPort::gsave() { painter_->save(); }
void QtGraphicsPort::grestore() { painter_->restore(); }
void QtGraphicsPort::translate(PMReal dx, PMReal dy) { painter_->translate(dx, dy); }
void QtGraphicsPort::scale(PMReal sx, PMReal sy) { painter_->scale(sx, sy); }
void QtGraphicsPort::setrgbcolor(PMReal r, PMReal g, PMReal b) { color_ = QColor::fromRgbF(r, g, b); }
void QtGraphicsPort::setopacity(PMReal opacity) { painter_->setOpacity(opacity); }
void QtGraphicsPort::fillrect(const PMRect& rect) { painter_->fillRect(ToQRect(rect), color_); }
void QtGraphicsPort::strokerect(const PMRect& rect, PMReal lineWidth) {
  painter_->save();
  QPen pen(color_);
  pen.setWidthF(lineWidth);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(ToQRect(rect));
  painter_->restore();
}
void QtGraphicsPort::drawtext(const PMRect& rect, const PMString& text, PMReal size) {
  painter_->save();
  QFont font = painter_->font();
  font.setPointSizeF(size);
  painter_->setFont(font);
  painter_->setPen(color_);
  // The caret is placed by the same layout (LayoutView::CaretRect).
  painter_->drawText(ToQRect(rect), Qt::TextWordWrap | kQtLayoutViewTextAlignment, QtLayoutViewToQString(text));
  painter_->restore();
}
bool16 QtGraphicsPort::drawimagefile(const std::string& path, const PMRect& rect) {
  const QFileInfo info(QString::fromStdString(path));
  if (!info.exists()) return kFalse;
  CachedImage& cached = Images()[path];
  const qint64 modified = info.lastModified().toMSecsSinceEpoch();
  if (cached.image.isNull() || cached.modified != modified) {
    cached.image = QImage(info.absoluteFilePath());
    cached.modified = modified;
  }
  if (cached.image.isNull()) return kFalse;
  painter_->drawImage(ToQRect(rect), cached.image);
  return kTrue;
}
bool16 QtGraphicsPort::drawrgb(int32 width, int32 height, const unsigned char* pixels, const PMRect& rect) {
  if (!pixels || width < 1 || height < 1) return kFalse;
  // The raster stays the caller's: the image only wraps it while drawn.
  const QImage raster(pixels, width, height, width * 3, QImage::Format_RGB888);
  painter_->drawImage(ToQRect(rect), raster);
  return kTrue;
}

QImage RenderPage(const UIDRef& page, double pixelsPerPoint, int32 flags) {
  // The page's size comes from its drawing: draw once to learn nothing
  // else, the geometry gives it.
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(page);
  const PMRect size = geometry ? geometry->GetStrokeBoundingBox() : PMRect();
  QImage image(std::max(1, int(size.Width() * pixelsPerPoint + 0.5)), std::max(1, int(size.Height() * pixelsPerPoint + 0.5)),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(pixelsPerPoint, pixelsPerPoint);
  QtGraphicsPort port(&painter);
  HostLayoutView::DrawPage(page, &port, flags);
  return image;
}

LayoutView::LayoutView(const UIDRef& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setMouseTracking(true);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::ClickFocus);
  setAcceptDrops(true);
  setObjectName("layoutview");
  // A page larger than the view is brought into view by its scroll bars,
  // as by the wheel.
  across_ = new QScrollBar(Qt::Horizontal, this);
  across_->setObjectName("layoutview-across");
  down_ = new QScrollBar(Qt::Vertical, this);
  down_->setObjectName("layoutview-down");
  for (QScrollBar* bar : {across_, down_}) {
    bar->hide();
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { ScrolledByBar(); });
  }
}

void LayoutView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SyncScrollBars();
}

void LayoutView::SyncScrollBars() {
  if (!IsOpen() || !HostLayoutView::HasView(doc_)) {
    across_->hide();
    down_->hide();
    return;
  }
  const double zoom = HostLayoutView::GetZoom(doc_).GetValue();
  const PMPoint scroll = HostLayoutView::GetScroll(doc_);
  const PMRect pages = HostLayoutView::GetPagesBounds(doc_);
  const int thick = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const double margin = 2 * HostLayoutView::kViewMargin;
  // In view pixels: the pages with the view's margin round them, against
  // the room the view has once the other bar takes its strip.
  const double pagesWide = pages.Width().GetValue() * zoom + margin;
  const double pagesHigh = pages.Height().GetValue() * zoom + margin;
  bool wide = pagesWide > width(), high = pagesHigh > height();
  wide = wide || (high && pagesWide > width() - thick);
  high = high || (wide && pagesHigh > height() - thick);
  const int roomWide = width() - (high ? thick : 0), roomHigh = height() - (wide ? thick : 0);
  // A bar's value is how far the view's top-left lies past the pages' own,
  // in pixels; a scroll past either end (by the wheel) widens its range.
  const auto sync = [](QScrollBar* bar, bool shown, double pagesStart, double scrolled, double extent, int room,
                       double zoom) {
    const QSignalBlocker quiet(bar);
    const int value = static_cast<int>(std::lround((scrolled - pagesStart) * zoom));
    const int end = std::max(static_cast<int>(std::ceil(extent)) - room, 0);
    bar->setRange(std::min(0, value), std::max(end, value));
    bar->setPageStep(std::max(room, 1));
    bar->setSingleStep(20);
    bar->setValue(value);
    bar->setVisible(shown);
  };
  sync(across_, wide, pages.Left().GetValue(), scroll.X().GetValue(), pagesWide, roomWide, zoom);
  sync(down_, high, pages.Top().GetValue(), scroll.Y().GetValue(), pagesHigh, roomHigh, zoom);
  across_->setGeometry(0, height() - thick, roomWide, thick);
  down_->setGeometry(width() - thick, 0, thick, roomHigh);
}

void LayoutView::ScrolledByBar() {
  if (!IsOpen() || !HostLayoutView::HasView(doc_)) return;
  const double zoom = HostLayoutView::GetZoom(doc_).GetValue();
  const PMRect pages = HostLayoutView::GetPagesBounds(doc_);
  HostLayoutView::SetScroll(doc_, PMPoint(pages.Left().GetValue() + across_->value() / zoom,
                                          pages.Top().GetValue() + down_->value() / zoom));
  update();
}

QSize LayoutView::sizeHint() const { return QSize(700, 560); }

bool LayoutView::IsOpen() const {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  for (int32 i = 0; docs && i < docs->GetDocCount(); ++i)
    if (docs->GetNthDoc(i) == doc_) return true;
  return false;
}

void LayoutView::MakeFront() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  if (docs && docs->GetFrontDoc() != doc_) docs->SetFrontDoc(doc_);
}

QRect LayoutView::CaretRect() const {
  if (!IsOpen() || !HostLayoutView::HasView(doc_) || HostSelection::GetKind() != HostSelection::Kind::kText)
    return QRect();
  const UIDRef story = HostSelection::GetTextStory();
  const RangeData range = HostSelection::GetTextRange();
  IDataBase* db = doc_.GetDataBase();
  if (story.GetDataBase() != db || !range.IsCaret()) return QRect();
  // The first frame, in page and drawing order, that shows the story.
  UIDRef frame = kInvalidUIDRef;
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
  for (int32 p = 0; pages && p < pages->GetPageCount() && frame == kInvalidUIDRef; ++p) {
    const UIDList items = HostLayoutView::GetItemsInDrawOrder(UIDRef(db, pages->GetNthPageUID(p)));
    for (int32 i = 0; i < items.Length() && frame == kInvalidUIDRef; ++i) {
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(items.GetRef(i));
      if (item && item->GetContentUID() == story.GetUID()) frame = items.GetRef(i);
    }
  }
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
  if (frame == kInvalidUIDRef || !text) return QRect();
  const PMRect bounds = HostLayoutView::GetPasteboardBounds(frame);
  const QRectF area(bounds.Left() + kQtLayoutViewTextInset, bounds.Top() + kQtLayoutViewTextInset,
                    bounds.Width() - 2 * kQtLayoutViewTextInset, bounds.Height() - 2 * kQtLayoutViewTextInset);
  if (area.width() <= 0 || area.height() <= 0) return QRect();

  // The text laid out in pasteboard points on this widget, as painting it
  // through the zoomed painter does.
  QFont font = this->font();
  font.setPointSizeF(kQtLayoutViewTextSize);
  auto* device = const_cast<LayoutView*>(this);
  QTextLayout layout(QString(), font, device);
  const QString shown = QtLayoutViewToQString(text->GetText());
  QtLayoutViewLayOut(&layout, shown, area.width(), device);
  const int position = std::clamp<int>(range.End(), 0, static_cast<int>(shown.size()));
  QTextLine line = layout.lineForTextPosition(position);
  if (!line.isValid() && layout.lineCount() > 0) line = layout.lineAt(layout.lineCount() - 1);
  const qreal x = line.isValid() ? line.cursorToX(position) : 0;
  const qreal top = line.isValid() ? line.y() : 0;
  const qreal height = line.isValid() ? line.height() : QFontMetricsF(font, device).height();
  // Inside the frame: a caret past its right edge stands at the edge.
  const qreal caretX = std::min(area.left() + x, area.right());
  const qreal caretTop = area.top() + top;
  // The frame's text is clipped at its foot: a caret in text past it is not drawn.
  const qreal caretBottom = std::min(caretTop + height, area.bottom());

  const PMPoint from = HostLayoutView::PasteboardToView(doc_, PMPoint(caretX, caretTop));
  const PMPoint to = HostLayoutView::PasteboardToView(doc_, PMPoint(caretX, caretBottom));
  // At least a pixel wide, two at high zooms, so it is seen over the text.
  const int width = HostLayoutView::GetZoom(doc_) >= 2.0 ? 2 : 1;
  const int left = static_cast<int>(std::floor(double(from.X())));
  const int y0 = static_cast<int>(std::floor(double(from.Y())));
  const int y1 = static_cast<int>(std::ceil(double(to.Y())));
  return y1 > y0 ? QRect(left, y0, width, y1 - y0) : QRect();
}

void LayoutView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xC8, 0xC8, 0xC8));  // the pasteboard
  // The scroll, the zoom or the pages may have changed since the last
  // paint (the wheel, a command): the bars follow.
  SyncScrollBars();
  if (!IsOpen() || !HostLayoutView::HasView(doc_)) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  const PMReal zoom = HostLayoutView::GetZoom(doc_);
  const PMPoint scroll = HostLayoutView::GetScroll(doc_);
  painter.translate(HostLayoutView::kViewMargin, HostLayoutView::kViewMargin);
  painter.scale(zoom, zoom);
  painter.translate(-scroll.X(), -scroll.Y());
  QtGraphicsPort port(&painter);
  HostLayoutView::Draw(doc_, &port, 0);
  // The caret, steady, over everything drawn: where the keys typed go.
  const QRect caret = CaretRect();
  if (!caret.isEmpty()) {
    painter.resetTransform();
    painter.fillRect(caret, Qt::black);
  }
}

namespace {
int32 ModifiersOf(Qt::KeyboardModifiers m) {
  int32 modifiers = 0;
  if (m & Qt::ShiftModifier) modifiers |= IEvent::kShift;
  if (m & Qt::ControlModifier) modifiers |= IEvent::kCommand;
  if (m & Qt::AltModifier) modifiers |= IEvent::kOption;
  return modifiers;
}
PMPoint Where(const QPointF& p) { return PMPoint(p.x(), p.y()); }
}  // namespace

void LayoutView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !IsOpen()) return;
  MakeFront();
  HostTools::MouseDown(Where(event->position()), ModifiersOf(event->modifiers()));
  // A press of the selection tool that leaves frames selected moves them.
  InterfacePtr<IToolBoxUtils> tools(UtilsBoss::Query<IToolBoxUtils>());
  pressedAt_ = event->position();
  moving_ = tools && tools->GetActiveToolClass() == kPointerToolBoss && !(event->modifiers() & Qt::ShiftModifier) &&
            HostSelection::GetSelectedItems().Length() > 0;
  update();
}

bool LayoutView::DragFramesOut(const QPointF& where) {
  if (!moving_ || rect().contains(where.toPoint())) return false;
  moving_ = false;
  // Back to where the press was: the frames stay where they were.
  HostTools::MouseDrag(Where(pressedAt_));
  HostTools::MouseUp(Where(pressedAt_));
  update();
  if (!HostLayoutDragDrop::BeginFrameDrag(doc_)) return true;
  HostUIQt::RunHostDrag(this);
  return true;
}

void LayoutView::mouseMoveEvent(QMouseEvent* event) {
  if (!IsOpen()) return;
  if ((event->buttons() & Qt::LeftButton) && DragFramesOut(event->position())) return;
  if (event->buttons() & Qt::LeftButton) HostTools::MouseDrag(Where(event->position()));
  else HostTools::MouseMove(Where(event->position()));
  const CursorSpec cursor = HostTools::GetCursor(Where(event->position()), ModifiersOf(event->modifiers()));
  setCursor(cursor.cursorID == CursorSpec::kBaseCursor ? Qt::ArrowCursor : Qt::CrossCursor);
}

void LayoutView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  moving_ = false;
  if (!IsOpen()) return;
  HostTools::MouseUp(Where(event->position()));
  update();
}

void LayoutView::keyPressEvent(QKeyEvent* event) {
  if (!IsOpen()) {
    QWidget::keyPressEvent(event);
    return;
  }
  const bool editing = HostSelection::GetKind() == HostSelection::Kind::kText &&
                       HostSelection::GetTextStory().GetDataBase() == doc_.GetDataBase();
  // Backspace and Delete take text out of the story at the caret; with Ctrl
  // or Alt they are a shortcut's, not the text's.
  const bool erase = (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
  if (erase && editing) {
    // With nothing to take on its side the key is still the story's: it
    // goes no further.
    if (event->key() == Qt::Key_Backspace) HostTextEditing::DeleteBackward();
    else HostTextEditing::DeleteForward();
    event->accept();
    update();
    return;
  }
  // Keys typed while the text tool holds a caret in this document's story
  // go into the story; the menus' shortcuts (with Ctrl) are not text.
  const QString typed = event->text();
  const bool text = !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                    std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
  if (!text || !editing) {
    QWidget::keyPressEvent(event);
    return;
  }
  const std::u16string units(reinterpret_cast<const char16_t*>(typed.utf16()), static_cast<size_t>(typed.size()));
  PMString keys(units);
  keys.SetTranslatable(kFalse);
  if (HostTextEditing::TypeText(keys) == kSuccess) {
    event->accept();
    update();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void LayoutView::wheelEvent(QWheelEvent* event) {
  if (!IsOpen()) return;
  const double steps = event->angleDelta().y() / 120.0;
  if (event->modifiers() & Qt::ControlModifier) {
    HostLayoutView::SetZoom(doc_, HostLayoutView::GetZoom(doc_) * (steps > 0 ? 1.25 : 0.8));
  } else {
    const PMPoint scroll = HostLayoutView::GetScroll(doc_);
    const PMReal zoom = HostLayoutView::GetZoom(doc_);
    HostLayoutView::SetScroll(doc_, PMPoint(scroll.X() - event->angleDelta().x() / 2.0 / zoom,
                                            scroll.Y() - event->angleDelta().y() / 2.0 / zoom));
  }
  update();
}

void LayoutView::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsOpen()) {
    event->ignore();
    return;
  }
  if (!event->mimeData()->hasFormat(kHostDragMime)) {
    // Files from the desktop start the host's drag as they come in.
    const std::vector<IDFile> files = DesktopFiles(event->mimeData());
    if (files.empty() || !HostDragDrop::BeginDesktopDrag(files)) {
      event->ignore();
      return;
    }
  }
  dragMoveEvent(event);
}

void LayoutView::dragMoveEvent(QDragMoveEvent* event) {
  const QPointF at = event->position();
  if (!IsOpen()) {
    event->ignore();
    return;
  }
  const bool accepts = HostLayoutDragDrop::DragOver(doc_, Where(at)).Accepts();
  ShowHostDragCursor();
  if (accepts)
    event->acceptProposedAction();
  else
    event->ignore();
}

void LayoutView::dragLeaveEvent(QDragLeaveEvent*) {
  HostDragDrop::DragOver(nullptr);
  ShowHostDragCursor();
}

void LayoutView::dropEvent(QDropEvent* event) {
  if (!IsOpen()) {
    event->ignore();
    return;
  }
  MakeFront();
  HostLayoutDragDrop::DragOver(doc_, Where(event->position()));
  if (HostDragDrop::Drop())
    event->acceptProposedAction();
  else
    event->ignore();
  update();
}

}  // namespace HostUIQt
