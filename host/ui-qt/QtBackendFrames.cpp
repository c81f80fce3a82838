// The back end's placing of widgets at their frames (members of QtBackend,
// QtBackendCore.h): a container whose children sit where the model's
// frames put them, as large as they reach; children bound to a container's
// edges following its size; a child's size following its content where
// its frame gives none; and a widget's frame applied.
#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QtBackendCore.h"
#include "QtBackendLabel.h"
#include "QtForms.h"
#include "QtWidgetKinds.h"
#include "WidgetIDs.h"

namespace HostUIQtBackend {

// Whether a container's children sit at their frames: the kinds that
// place their children themselves (splitters, headers, scrolling panels),
// and any panel whose children all have a size; other panels stack them.
// A child as wide as its place but of no height yet (a list with nothing
// in it) has a frame too.
bool QtBackend::PlacesByFrames(IControlView* view, IPanelControlData* panel) {
  switch (view->GetWidgetKind()) {
    case WidgetKind::kSplitter:
    case WidgetKind::kColumnHeader:
    case WidgetKind::kScrollPanel: return true;
    default: break;
  }
  if (!panel || panel->Length() == 0) return false;
  for (int32 i = 0; i < panel->Length(); ++i) {
    const PMRect frame = panel->GetWidget(i)->GetFrame();
    if (frame.Width().GetValue() <= 0 && frame.Height().GetValue() <= 0) return false;
  }
  return true;
}

// Whether a widget grows with the height of the column that stacks it:
// bound to its panel's top and bottom, or a stacked container (one the
// model gives no height) holding such a widget.
bool QtBackend::GrowsTall(IControlView* view) {
  const int32 bound = HostWidgets::GetFrameBinding(view);
  if ((bound & kBindTop) && (bound & kBindBottom)) return true;
  const WidgetKind kind = view->GetWidgetKind();
  if ((kind != WidgetKind::kPanel && kind != WidgetKind::kGroupBox) || view->GetFrame().Height().GetValue() > 0)
    return false;
  InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
  for (int32 i = 0; panel && i < panel->Length(); ++i)
    if (panel->GetWidget(i)->IsVisible() && GrowsTall(panel->GetWidget(i))) return true;
  return false;
}

// A container that places its children at their frames, stacked itself
// in a column or a row that gives it its size (the model gives it none),
// with children bound to its edges (a list bound to its top and bottom,
// its scroll bar to its right as well): it grows with its column, never
// smaller than its children reach as declared, and the bound children
// follow its size as the model's binding has them follow a panel's. The
// model hears their new frames: a scrolling list's range is the height
// it shows.
class QtBackend::BoundFollower : public QObject {
 public:
  BoundFollower(QtBackend* backend, IControlView* view, QWidget* container)
      : QObject(container), backend_(backend), view_(view), container_(container) {
    setObjectName(kBoundFollowerName);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != container_ || event->type() != QEvent::Resize) return false;
    // While the main thread waits the model's code may not run: the
    // children follow once the wait is over.
    if (HostMainLoop::IsWaiting()) {
      QPointer<QWidget> container(container_);
      HostMainLoop::PostTask([this, container] {
        if (container) Follow();
      });
      return false;
    }
    Follow();
    return false;
  }
  void Follow() {
    if (backend_->Find(view_) != container_) return;
    InterfacePtr<IPanelControlData> panel(view_, IID_IPANELCONTROLDATA);
    const QSize declared = container_->property(kDeclaredExtent).toSize();
    // Only the extents Qt gives the container are followed; those the
    // model gives it stay the model's to follow.
    const PMRect own = view_->GetFrame();
    const bool acrossQt = own.Width().GetValue() <= 0, downQt = own.Height().GetValue() <= 0;
    const int wider = std::max(0, container_->width() - declared.width());
    const int higher = std::max(0, container_->height() - declared.height());
    const auto whole = [](PMReal value) { return static_cast<int>(std::lround(value.GetValue())); };
    for (int32 i = 0; panel && i < panel->Length(); ++i) {
      IControlView* kid = panel->GetWidget(i);
      const int32 bound = HostWidgets::GetFrameBinding(kid);
      QWidget* qt = backend_->Find(kid);
      const bool across = acrossQt && (bound & kBindRight), down = downQt && (bound & kBindBottom);
      if (!qt || (!across && !down)) continue;
      const PMRect frame = kid->GetFrame();
      const QRect now(whole(frame.Left()), whole(frame.Top()), whole(frame.Width()), whole(frame.Height()));
      if (!qt->property(kDeclaredFrame).isValid()) qt->setProperty(kDeclaredFrame, now);
      const QRect first = qt->property(kDeclaredFrame).toRect();
      QRect wanted = now;
      if (across) {
        if (bound & kBindLeft) wanted.setWidth(first.width() + wider);
        else wanted.moveLeft(first.left() + wider);
      }
      if (down) {
        if (bound & kBindTop) wanted.setHeight(first.height() + higher);
        else wanted.moveTop(first.top() + higher);
      }
      if (wanted == now) continue;
      Guarded([&] {
        if (wanted.size() != now.size()) kid->Resize(PMPoint(wanted.width(), wanted.height()), kTrue);
        if (wanted.topLeft() != now.topLeft()) kid->MoveTo(PMPoint(wanted.left(), wanted.top()), kTrue);
        // A scrolling panel's range is what it holds less what it shows:
        // kept within it, and its scroll bars told.
        if (InterfacePtr<IPanorama> panorama(kid, IID_IPANORAMA); panorama) {
          panorama->ScrollBy(PMPoint(0, 0), kTrue);
          if (InterfacePtr<ISubject> subject(kid, IID_ISUBJECT); subject)
            subject->Change(kPanoramaChangedMessage, IID_IPANORAMA, panorama.get());
        }
      });
    }
  }

 private:
  QtBackend* backend_;
  IControlView* view_;
  QWidget* container_;
};
void QtBackend::FollowBindings(IControlView* view, QWidget* content, IPanelControlData* panel) {
  const PMRect own = view->GetFrame();
  if (content != Find(view) || !panel || (own.Width().GetValue() > 0 && own.Height().GetValue() > 0)) return;
  bool bound = false;
  QSize reach;
  for (int32 i = 0; i < panel->Length(); ++i) {
    IControlView* kid = panel->GetWidget(i);
    const int32 binding = HostWidgets::GetFrameBinding(kid);
    bound = bound || (own.Width().GetValue() <= 0 && (binding & kBindRight)) ||
            (own.Height().GetValue() <= 0 && (binding & kBindBottom));
    reach = reach.expandedTo(QSize(static_cast<int>(std::lround(kid->GetFrame().Right().GetValue())),
                                   static_cast<int>(std::lround(kid->GetFrame().Bottom().GetValue()))));
  }
  if (!bound) return;
  if (!content->property(kFollowsBindings).toBool()) {
    content->setProperty(kFollowsBindings, true);
    content->setProperty(kDeclaredExtent, reach);
    content->setMinimumSize(reach);
    if (GrowsTall(view)) content->setSizePolicy(content->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    content->installEventFilter(new BoundFollower(this, view, content));
  }
  // Found by its name and a C++ cast: with no meta-object of its own, a
  // search by its type would answer any of the container's children.
  for (QObject* child : content->findChildren<QObject*>(kBoundFollowerName, Qt::FindDirectChildrenOnly))
    if (auto* follower = dynamic_cast<BoundFollower*>(child)) follower->Follow();
}

// A container whose children changed takes its new size where a parent
// places it by frames but the model gives it no size of its own (it was
// sized by its hint when made): rows added to a scroll panel's content
// would otherwise lie below its old bottom, never shown.
void QtBackend::RefitUnsized(QWidget* widget) {
  for (QWidget* up = widget; up && up->parentWidget(); up = up->parentWidget()) {
    if (!up->parentWidget()->property("qzPlaced").toBool()) continue;
    const auto found = views_.find(up);
    if (found == views_.end()) return;
    const PMRect frame = found->second->GetFrame();
    if (frame.Width().GetValue() <= 0 || frame.Height().GetValue() <= 0) ApplyFrame(found->second, up);
    return;
  }
}

// A container that places its children by frames hears that a child's
// needs changed (Qt asks a parent without a layout to lay out again): a
// child whose frame gave no height (no width) grows to what its content
// needs now, and the container to what its children reach. Sized once
// by the hint it had when placed, a panel whose rows grew later (a
// name's text set after it was made) would cut its last row.
class QtBackend::HintFollower : public QObject {
 public:
  explicit HintFollower(QWidget* container) : QObject(container), container_(container) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != container_ || event->type() != QEvent::LayoutRequest || following_) return false;
    if (!container_->property("qzPlaced").toBool()) return false;
    following_ = true;
    bool grew = false;
    for (QWidget* child : container_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child->isWindow() || child->isHidden()) continue;
      const bool wide = child->property(kFollowsHintWidth).toBool();
      const bool high = child->property(kFollowsHintHeight).toBool();
      if (!wide && !high) continue;
      QSize needed = child->sizeHint().expandedTo(child->minimumSizeHint());
      // Rows whose texts wrap need the height they take at the width
      // they have, which may be more than the hint's.
      const int width = wide ? std::max(child->width(), needed.width()) : child->width();
      if (child->hasHeightForWidth()) needed.setHeight(std::max(needed.height(), child->heightForWidth(width)));
      const QSize size(width, high ? std::max(child->height(), needed.height()) : child->height());
      if (size == child->size()) continue;
      child->resize(size);
      grew = true;
    }
    if (grew) FitToChildren(container_);
    following_ = false;
    return false;
  }

 private:
  QWidget* container_;
  bool following_ = false;
};

// A container of placed children is as large as they reach. Not one the
// code gave a size (its frame is what a person sees, and the code resizes
// the children it binds with it), nor a palette's panel, which a person
// may make as small as its view allows: held open by the children they
// had, they could never be made smaller again.
void QtBackend::FitToChildren(QWidget* content) {
  if (content->property("qzSized").toBool() || content->property("qzMayShrink").toBool() ||
      content->property(kFollowsBindings).toBool())
    return;
  int right = 0, bottom = 0;
  for (QWidget* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    right = std::max(right, child->geometry().right() + 1);
    bottom = std::max(bottom, child->geometry().bottom() + 1);
  }
  content->setMinimumSize(std::max(content->minimumWidth(), right), std::max(content->minimumHeight(), bottom));
  if (content->parentWidget() && qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget()))
    content->resize(std::max(content->width(), right), std::max(content->height(), bottom));
}

// A text is at least as tall as a line of the font it is drawn in,
// measured here: a declared height a pixel short of it cuts the letters'
// feet. The declared height is the least; 0 for what is no text.
int QtBackend::LeastTextHeight(IControlView* view, QWidget* widget) {
  auto* label = qobject_cast<QLabel*>(widget);
  if (!label || label->property("qzImage").toBool()) return 0;
  const QMargins margins = label->contentsMargins();
  return QFontMetrics(HostUIQt::FontOf(view->GetFontID())).height() + 2 * label->margin() + margins.top() +
         margins.bottom();
}

void QtBackend::ApplyFrame(IControlView* view, QWidget* widget) {
  const PMRect frame = view->GetFrame();
  const int left = static_cast<int>(std::lround(frame.Left().GetValue()));
  const int top = static_cast<int>(std::lround(frame.Top().GetValue()));
  const int width = static_cast<int>(std::lround(frame.Width().GetValue()));
  const int height = static_cast<int>(std::lround(frame.Height().GetValue()));
  QWidget* parent = widget->parentWidget();
  if (parent && parent->property("qzPlaced").toBool()) {
    // Exactly where the code puts it: a person sees what the tests see.
    const QSize hint = widget->sizeHint();
    // The frame is the size, smaller than before included.
    widget->setMinimumSize(0, 0);
    widget->setProperty("qzSized", width > 0 && height > 0);
    const QRect placed(left, top, width > 0 ? width : hint.width(),
                       height > 0 ? std::max(height, LeastTextHeight(view, widget)) : hint.height());
    if (!HostUIQt::PlaceColumnHeader(widget, placed)) widget->setGeometry(placed);
    // An extent the frame does not give follows what the widget's content
    // needs as it changes (a field's name filled in after it was placed).
    widget->setProperty(kFollowsHintWidth, width <= 0);
    widget->setProperty(kFollowsHintHeight, height <= 0);
    if (!parent->property(kWatchesHints).toBool()) {
      parent->setProperty(kWatchesHints, true);
      parent->installEventFilter(new HintFollower(parent));
    }
    // A text given room for one line only would wrap into a second line
    // cut off at the frame's bottom (stray marks under the first).
    if (auto* label = dynamic_cast<SelectableLabel*>(widget); label && height > 0)
      label->SetOneLine(InColumnHeader(view) || height < 2 * label->fontMetrics().lineSpacing());
    FitToChildren(parent);
    return;
  }
  if (widget->property("qzMayShrink").toBool()) {
    // A palette's panel may be made as small as its view's limits allow,
    // not only as small as it is now: held at the size it last had, a
    // palette widened once (its dock's side grew) could never be made
    // narrower again, and neither could the docks beside it.
    const PMPoint least = view->ConstrainDimensions(PMPoint(0, 0));
    const int leastWidth = static_cast<int>(std::lround(least.X().GetValue()));
    const int leastHeight = static_cast<int>(std::lround(least.Y().GetValue()));
    widget->setMinimumSize(std::max(leastWidth, 0), std::max(leastHeight, 0));
    return;
  }
  if (width > 0) widget->setMinimumWidth(width);
  // A multi-line text's box takes its height from its lines or its
  // declared height by itself (read-only or not, which may change).
  if (qobject_cast<QPlainTextEdit*>(widget)) {
    widget->setProperty(HostUIQt::kDeclaredHeight, std::max(height, 0));
    widget->updateGeometry();
    return;
  }
  if (height > 0) widget->setMinimumHeight(height);
}

}  // namespace HostUIQtBackend
