// The back end's pictures (members of QtBackend, QtBackendCore.h): a page
// rendered, a window or a part of one taken as a PNG (with the tooltip a
// person sees over it, and the readability report beside it), and the
// paints a widget has had, for the first-paint measure.
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QTreeView>

#include "HostWidgets.h"
#include "QtBackendCore.h"
#include "QtDragDrop.h"
#include "QtLayoutView.h"
#include "QtReadable.h"
#include "QtTreeModel.h"

namespace HostUIQtBackend {

bool16 QtBackend::RenderPage(const UIDRef& page, double pixelsPerPoint, int32 flags, std::vector<uint32>* pixels, int32* width,
                             int32* height, const std::string& pngPath) {
  const QImage image = HostUIQt::RenderPage(page, pixelsPerPoint, flags).convertToFormat(QImage::Format_ARGB32);
  if (width) *width = image.width();
  if (height) *height = image.height();
  if (pixels) {
    pixels->clear();
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const uint32*>(image.constScanLine(y));
      pixels->insert(pixels->end(), row, row + image.width());
    }
  }
  if (!pngPath.empty() && !image.save(QString::fromStdString(pngPath), "PNG")) return kFalse;
  return kTrue;
}

bool16 QtBackend::Screenshot(IControlView* view, const std::string& pngPath) {
  QWidget* widget = Find(view);
  QWidget* window = widget ? widget->window() : nullptr;
  if (!window || !window->isVisible()) return kFalse;
  // A tooltip shown over the window is its own small window; a person
  // sees it on top, so the picture has it where it shows. It is taken
  // before the pending events run: the window's activation among them
  // hides a tip.
  QPixmap tip;
  QPoint tipAt;
  if (QToolTip::isVisible()) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible() || !top->inherits("QTipLabel")) continue;
      tip = top->grab();
      tipAt = top->mapToGlobal(QPoint(0, 0));
    }
  }
  ProcessEvents();
  QPixmap picture = window->grab();
  if (!tip.isNull()) {
    QPainter painter(&picture);
    painter.drawPixmap(window->mapFromGlobal(tipAt), tip);
  }
  HostUIQt::ReportReadable(window, pngPath);
  return picture.save(QString::fromStdString(pngPath), "PNG") ? kTrue : kFalse;
}

bool16 QtBackend::ScreenshotPart(IControlView* view, const std::string& pngPath) {
  ProcessEvents();
  const auto whole = [](PMReal value) { return static_cast<int>(std::lround(value.GetValue())); };
  const QSize size(whole(view->GetFrame().Width()), whole(view->GetFrame().Height()));
  QWidget* canvas = nullptr;
  QRect at;
  // A part of a tree's row: the tree draws its rows, so the part is the
  // place it takes in the tree's viewport.
  for (IControlView* up = HostWidgets::GetParentWidget(view); up && !canvas; up = HostWidgets::GetParentWidget(up)) {
    auto* tree = qobject_cast<QTreeView*>(Find(up));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model || !model->RowWatcher()) continue;
    QPoint corner;
    if (!tree->isVisible() || !model->RowWatcher()->PointOver(view, &corner)) return kFalse;
    canvas = tree->viewport();
    at = QRect(corner - QPoint(1, 1), size);
  }
  // A widget of its own, or a part its nearest shown ancestor draws at its
  // frame (a column of a header).
  if (!canvas) {
    QPoint offset(0, 0);
    for (IControlView* part = view; part && !canvas; part = HostWidgets::GetParentWidget(part)) {
      QWidget* widget = Find(part);
      if (widget) {
        canvas = widget;
        // A widget the toolkit's layout made taller or wider than its frame
        // (a list's row) is pictured at its frame: its content lies there.
        const QSize own = size.isEmpty() ? widget->size() : size.boundedTo(widget->size());
        at = QRect(offset, part == view ? own : size);
        break;
      }
      offset += QPoint(whole(part->GetFrame().Left()), whole(part->GetFrame().Top()));
    }
  }
  if (!canvas || !canvas->isVisible() || !canvas->window()->isVisible()) return kFalse;
  // A part smaller than a picture a reader can see takes what lies around it.
  const int grow = 16;
  if (at.width() < grow) at.adjust(-(grow - at.width() + 1) / 2, 0, (grow - at.width() + 1) / 2, 0);
  if (at.height() < grow) at.adjust(0, -(grow - at.height() + 1) / 2, 0, (grow - at.height() + 1) / 2);
  at &= canvas->rect();
  if (at.width() < 1 || at.height() < 1) return kFalse;
  HostUIQt::ReportReadable(canvas->window(), pngPath);
  return canvas->grab(at).save(QString::fromStdString(pngPath), "PNG") ? kTrue : kFalse;
}

int32 QtBackend::CountPaints(IControlView* view) {
  QWidget* widget = Find(view);
  if (auto* tree = qobject_cast<QTreeView*>(widget)) widget = tree->viewport();
  if (!widget) return 0;
  const auto found = counters_.find(widget);
  return found == counters_.end() || !found->second ? 0 : found->second->count;
}

void QtBackend::Count(QWidget* widget) {
  auto* counter = new PaintCounter(widget);
  widget->installEventFilter(counter);
  counters_[widget] = counter;
  QObject::connect(widget, &QObject::destroyed, [this, widget] { counters_.erase(widget); });
}

}  // namespace HostUIQtBackend
