// The ring round the control that has the keyboard (QtFocusRing.h).
#include "QtFocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace {

constexpr const char* kFocusRingName = "qzFocusRing";
// As wide as a person sees at a glance, narrow enough to leave the
// control's text alone.
constexpr int kRingWidth = 2;

// Drawn as a sibling of the focused control, above it and as large as it:
// only its edge is drawn (the rest is masked away), so the control's own
// drawing shows through and the mouse reaches the control.
class FocusRingEdge : public QWidget {
 public:
  explicit FocusRingEdge(QWidget* parent) : QWidget(parent) {
    setObjectName(kFocusRingName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoChildEventsForParent);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
  }
};

// Follows the keyboard from control to control, the edge with it. The edge
// is the child of the control's parent and goes with it; a new one is made
// for the next control then.
class FocusRing : public QObject {
 public:
  explicit FocusRing(QObject* parent) : QObject(parent) {
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != marked_) return false;
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
      case QEvent::ZOrderChange:
      case QEvent::EnabledChange:
        Place();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Marks the control that took the keyboard: one a person reaches by Tab
  // (a document's view, clicked into, is no control to find).
  void Follow(QWidget* now) {
    if (marked_) marked_->removeEventFilter(this);
    marked_ = nullptr;
    if (now && !now->isWindow() && (now->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && now->parentWidget()) {
      marked_ = now;
      now->installEventFilter(this);
    }
    Place();
  }

  void Place() {
    QWidget* marked = marked_;
    if (!marked || !marked->isVisible() || !marked->isEnabled() || !marked->parentWidget() || marked->isWindow()) {
      if (edge_) edge_->hide();
      return;
    }
    if (!edge_) edge_ = new FocusRingEdge(marked->parentWidget());
    else if (edge_->parentWidget() != marked->parentWidget()) edge_->setParent(marked->parentWidget());
    edge_->setGeometry(marked->geometry());
    const QRect whole = edge_->rect();
    edge_->setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth))));
    edge_->raise();
    edge_->show();
  }

  QPointer<QWidget> marked_;
  QPointer<FocusRingEdge> edge_;
};

}  // namespace

namespace HostUIQt {

void InstallFocusRing() {
  static QPointer<QObject> installed;
  if (!qApp || installed) return;
  // It goes with the application.
  installed = new FocusRing(qApp);
}

bool IsFocusRing(const QWidget* widget) { return widget && widget->objectName() == kFocusRingName; }

}  // namespace HostUIQt
