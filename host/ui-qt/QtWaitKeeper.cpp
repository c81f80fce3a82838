#include "QtWaitKeeper.h"

#include "QtForms.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "MainLoop.h"
#include "QtBackend.h"
#include "QtTreeModel.h"

namespace HostUIQt {

namespace {

bool gKeeping = false;

// What a person does to the application's windows: none of it may reach them
// while the code that waits is in the middle of its work.
bool IsUsersInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// Typing: a key with no chord modifier. Those are kept through a wait; a
// chord is a shortcut's, which must not run once the wait is over in a state
// the person no longer sees, so it goes as before.
bool IsTyping(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  return (static_cast<QKeyEvent*>(event)->modifiers() & chords) == 0;
}

}  // namespace

bool WaitKeeper::Keeping() { return gKeeping; }

QString WaitKeeper::IndicatorText() { return QString::fromUtf8("Waiting for the server\u2026"); }

void WaitKeeper::Began() {
  if (waiting_) return;
  // The indicator may have to show before anything else did.
  EnsureApplication();
  waiting_ = true;
  gKeeping = true;
  // Before any object's own filter: the widget model's watchers hear nothing.
  QApplication::instance()->installEventFilter(this);
}

void WaitKeeper::Turned() {
  if (!waiting_) return;
  QApplication::sendPostedEvents();
  QApplication::processEvents(QEventLoop::AllEvents);
}

void WaitKeeper::Ended() {
  if (!waiting_) return;
  waiting_ = false;
  gKeeping = false;
  ShowIndicator(false);
  QApplication::instance()->removeEventFilter(this);
  PostKeptKeys();
  // The trees make the rows they left out while the model could not be read.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* tree = qobject_cast<QTreeView*>(widget))
      if (auto* model = dynamic_cast<QtTreeModel*>(tree->model())) model->WaitEnded();
}

void WaitKeeper::ShowIndicator(bool shown) {
  if (!shown) {
    if (indicator_) indicator_->hide();
    return;
  }
  if (!waiting_) return;
  // An open menu or list would keep the mouse and keys to itself, away from
  // the indicator's Cancel (hidden, not closed: closing is held off).
  for (int nested = 0; nested < 16; ++nested) {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) break;
    popup->hide();
  }
  if (!indicator_) BuildIndicator();
  cancel_->setEnabled(true);
  indicator_->adjustSize();
  indicator_->show();
  indicator_->raise();
}

bool WaitKeeper::ShownText(QString* text) const {
  if (!indicator_ || !indicator_->isVisible()) return false;
  const auto* label = indicator_->findChild<QLabel*>("waitText");
  *text = label ? label->text() : QString();
  return true;
}

bool WaitKeeper::PressCancel() {
  if (!indicator_ || !indicator_->isVisible() || !cancel_ || !cancel_->isEnabled()) return false;
  cancel_->click();
  return true;
}

void WaitKeeper::BuildIndicator() {
  // Over the application window when there is one (it goes with it).
  auto* window = new QDialog(GetMainWindow());
  window->setObjectName("waitIndicator");
  // A dialog's title bar: close (the user's cancel), no minimise or maximise.
  GiveDialogTitleBar(window);
  GiveKeyboardBackOnClose(window);
  window->setWindowTitle(QString::fromUtf8("Waiting"));
  // Modal to the whole application: a person sees at once that the other
  // windows wait too.
  window->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(window);
  auto* label = new QLabel(IndicatorText());
  label->setObjectName("waitText");
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(QString::fromUtf8("Cancel"));
  cancel->setObjectName("waitCancel");
  cancel->setAutoDefault(false);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  window->setMinimumWidth(280);
  // Cancel, Escape and the window's close box alike: the user's cancel of
  // what the program waits for. The wait ends at its next turn.
  QObject::connect(cancel, &QPushButton::clicked, window, [cancel] {
    cancel->setEnabled(false);
    HostMainLoop::CancelWait();
  });
  QObject::connect(window, &QDialog::rejected, window, [] { HostMainLoop::CancelWait(); });
  indicator_ = window;
  cancel_ = cancel;
}

void WaitKeeper::PostKeptKeys() {
  // Posted, not sent: the code that waited finishes its work before the
  // first of them reaches a view. A wait begun meanwhile keeps the rest
  // again, in the same order.
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept;
  kept.swap(keptKeys_);
  for (auto& [receiver, event] : kept)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
}

bool WaitKeeper::OfIndicator(QObject* object) const {
  if (!indicator_ || !object) return false;
  if (auto* window = qobject_cast<QWindow*>(object)) return window == indicator_->windowHandle();
  auto* widget = qobject_cast<QWidget*>(object);
  return widget && (widget == indicator_ || indicator_->isAncestorOf(widget));
}

bool WaitKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (!waiting_ || OfIndicator(watched)) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride) {
    // Taken by the focus widget: no action's shortcut fires.
    event->accept();
    return true;
  }
  // Closing a window would take the quit road, or close a document.
  if (type == QEvent::Close) {
    event->ignore();
    return true;
  }
  if (!IsUsersInput(type)) return false;
  // A person's typing is never lost: the key reaches its window, whose focus
  // view takes it, once the wait is over.
  if (IsTyping(event)) keptKeys_.emplace_back(watched, event->clone());
  return true;
}

}  // namespace HostUIQt
