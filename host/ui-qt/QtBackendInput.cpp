// The back end's input (members of QtBackend, QtBackendCore.h): a person's
// mouse, keys and wheel on a Qt widget handed to the widget model's
// handlers (the event filter every realised widget has), tooltips from the
// model, and the scripted user's hand: typing, pressing, choosing, hovering
// and events sent through Qt as a person's arrive.
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>
#include <QWheelEvent>

#include "HostUI.h"
#include "HostWidgets.h"
#include "IEvent.h"
#include "IEventHandler.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "QtBackendCore.h"
#include "QtDragDrop.h"
#include "QtForms.h"
#include "QtLayoutView.h"
#include "QtTreeModel.h"
#include "QtWidgetKinds.h"
#include "WidgetIDs.h"

namespace HostUIQtBackend {

// The shown view of the document's layout, which has the keyboard's keys.
HostUIQt::LayoutView* QtBackend::ShownLayoutView(const UIDRef& doc) {
  HostUIQt::LayoutView* shown = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* view = dynamic_cast<HostUIQt::LayoutView*>(widget); view && view->isVisible() && view->Document() == doc)
      shown = view;
  return shown;
}
bool16 QtBackend::UserTypeText(const UIDRef& doc, const PMString& text) {
  HostUIQt::LayoutView* shown = ShownLayoutView(doc);
  if (!shown) return kFalse;
  // Key by key, as a keyboard sends them to the view that has the focus.
  const QString typed = QtBackendToQString(text);
  for (QChar c : typed) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(shown, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(shown, &release);
  }
  return kTrue;
}
bool16 QtBackend::UserPressLayoutKey(const UIDRef& doc, VirtualKey key) {
  const int code = key == kVirtualBackspaceKey ? Qt::Key_Backspace : key == kVirtualDeleteKey ? Qt::Key_Delete : 0;
  if (code == 0) return kFalse;
  HostUIQt::LayoutView* shown = ShownLayoutView(doc);
  if (!shown) return kFalse;
  // The text a keyboard sends with these keys: the control characters.
  const QString sent(QChar(key == kVirtualBackspaceKey ? 0x08 : 0x7F));
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, sent);
  QApplication::sendEvent(shown, &press);
  QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, sent);
  QApplication::sendEvent(shown, &release);
  return kTrue;
}

bool16 QtBackend::UserSetText(IControlView* view, const PMString& text) {
  if (view->GetWidgetKind() == WidgetKind::kComboBox) {
    auto* combo = qobject_cast<QComboBox*>(Find(view));
    if (!combo || !combo->isEnabled() || !combo->lineEdit()) return kFalse;
    const QString typed = QtBackendToQString(text);
    combo->lineEdit()->setText(typed);
    emit combo->lineEdit()->textEdited(typed);
    return kTrue;
  }
  if (view->GetWidgetKind() != WidgetKind::kEditBox) return HostUIQt::UserSetTextOnKind(Find(view), text);
  auto* edit = qobject_cast<QLineEdit*>(Find(view));
  if (!edit || !edit->isEnabled()) return kFalse;
  const QString typed = QtBackendToQString(text);
  edit->setText(typed);
  emit edit->textEdited(typed);
  return kTrue;
}
bool16 QtBackend::UserSetTriState(IControlView* view, int16 state) {
  if (view->GetWidgetKind() == WidgetKind::kRadioButton && state == ITriStateControlData::kSelected)
    return HostUIQt::UserSelectRadio(Find(view));
  auto* box = qobject_cast<QCheckBox*>(Find(view));
  if (!box || !box->isEnabled()) return kFalse;
  const Qt::CheckState wanted = state == ITriStateControlData::kSelected ? Qt::Checked : Qt::Unchecked;
  for (int i = 0; i < 3 && box->checkState() != wanted; ++i) box->click();
  return box->checkState() == wanted ? kTrue : kFalse;
}
bool16 QtBackend::UserChoose(IControlView* view, int32 index) {
  auto* combo = qobject_cast<QComboBox*>(Find(view));
  if (!combo || !combo->isEnabled() || index < 0 || index >= combo->count()) return kFalse;
  if (QtBackendIsSeparator(combo, index)) return kFalse;
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  return kTrue;
}
bool16 QtBackend::UserPress(IControlView* view) {
  auto* button = qobject_cast<QPushButton*>(Find(view));
  if (!button || !button->isEnabled()) return kFalse;
  button->click();
  return kTrue;
}

bool16 QtBackend::UserHover(IControlView* view, PMString* shown) {
  QWidget* target = nullptr;
  QPoint at;
  // A part of a tree's row widget: a person sees the row in the tree's
  // item view, so the mouse rests on the point over it there.
  for (IControlView* up = HostWidgets::GetParentWidget(view); up && !target; up = HostWidgets::GetParentWidget(up)) {
    auto* tree = qobject_cast<QTreeView*>(Find(up));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model || !model->RowWatcher()) continue;
    if (!tree->isVisible() || !model->RowWatcher()->PointOver(view, &at)) return kFalse;
    target = tree->viewport();
  }
  if (!target) {
    target = Find(view);
    if (!target || !target->isVisible()) return kFalse;
    at = target->rect().center();
  }
  // As a person's resting mouse makes Qt ask: the tip shown is what the
  // widget's watcher answers.
  QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &help);
  *shown = QToolTip::isVisible() ? FromQString(QToolTip::text()) : PMString();
  return kTrue;
}

bool16 QtBackend::TypeKey(IControlView* view, IEvent* key) {
  auto* edit = qobject_cast<QLineEdit*>(Find(view));
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  if (!edit || !edit->isVisible() || !data) return kFalse;
  if (edit->text() != QtBackendToQString(HostUI::ShownText(data->GetString()))) return kFalse;
  if (key->GetVirtualKey() == kVirtualBackspaceKey)
    edit->backspace();
  else if (key->GetVirtualKey() == kVirtualNullKey && key->GetChar() >= 0x20)
    edit->insert(QString(QChar(key->GetChar())));
  else
    return kFalse;
  PMString typed = FromQString(edit->text());
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  data->SetString(typed, kTrue, kTrue);
  return kTrue;
}
bool16 QtBackend::UserEvent(IControlView* view, IEvent* event, bool16* handled) {
  QWidget* widget = Find(view);
  if (!widget || !widget->isVisible()) return kFalse;
  // Through Qt, as a person's input arrives: the event filter hands it to
  // the widget model (eventFilter below).
  QWidget* target = HostUIQt::ContentOf(widget);
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) target = text->viewport();
  if (event->GetType() == IEvent::kKeyDown || event->GetType() == IEvent::kKeyUp)
    target = widget->findChild<QLineEdit*>("path") ? widget->findChild<QLineEdit*>("path") : widget;
  dispatched_ = false;
  lastHandled_ = kFalse;
  const bool accepted = HostUIQt::SendAsQtEvent(target, *event);
  // Qt's own widget took what the model left (a key typed into a box).
  *handled = dispatched_ ? lastHandled_ : (accepted ? kTrue : kFalse);
  return kTrue;
}

// Hands the person's input on a widget to the widget model: events to
// its handler, the mouse's coming and going to roll-over, tooltips from
// its ITip.
class QtBackend::Watcher : public QObject {
 public:
  Watcher(QtBackend* backend, QObject* parent) : QObject(parent), backend_(backend) {}
  bool eventFilter(QObject* object, QEvent* event) override { return backend_->Filter(object, event); }

 private:
  QtBackend* backend_;
};
void QtBackend::Watch(IControlView*, QWidget* widget) {
  auto* watcher = new Watcher(this, widget);
  widget->installEventFilter(watcher);
  widget->setMouseTracking(false);
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) text->viewport()->installEventFilter(watcher);
  if (auto* area = qobject_cast<QScrollArea*>(widget)) {
    area->viewport()->installEventFilter(watcher);
    area->widget()->installEventFilter(watcher);
  }
}
// Clicks and drags on a header (and on what sits in it) and on a
// splitter's divider are the host's to handle when no handler takes them.
bool QtBackend::InColumnHeader(IControlView* view) {
  if (view->GetWidgetKind() == WidgetKind::kSplitter) return true;
  for (IControlView* up = view; up; up = HostWidgets::GetParentWidget(up))
    if (up->GetWidgetKind() == WidgetKind::kColumnHeader) return true;
  return false;
}
IControlView* QtBackend::ViewOfQt(QObject* object) const {
  for (QObject* at = object; at; at = at->parent()) {
    auto* widget = qobject_cast<QWidget*>(at);
    const auto found = widget ? views_.find(widget) : views_.end();
    if (found != views_.end()) return found->second;
    // Only a widget's own parts (a viewport, a path box) count as it.
    if (widget && widget->isWindow()) return nullptr;
  }
  return nullptr;
}

bool QtBackend::Filter(QObject* object, QEvent* event) {
  if (syncing_) return false;
  switch (event->type()) {
    case QEvent::Enter: {
      if (IControlView* view = ViewOfQt(object)) Guarded([&] { HostWidgets::MouseMovedOnto(view); });
      return false;
    }
    case QEvent::Leave: {
      IControlView* view = ViewOfQt(object);
      if (view && HostWidgets::GetWidgetUnderMouse() == view)
        Guarded([&] { HostWidgets::MouseMovedOnto(HostWidgets::GetParentWidget(view)); });
      return false;
    }
    case QEvent::ToolTip: {
      IControlView* view = ViewOfQt(object);
      if (!view) return false;
      PMString tip;
      Guarded([&] { tip = HostWidgets::GetTipText(view); });
      auto* help = static_cast<QHelpEvent*>(event);
      if (tip.IsEmpty()) HostUIQt::HideTip();
      else QToolTip::showText(help->globalPos(), QtBackendToQString(tip), qobject_cast<QWidget*>(object));
      return true;
    }
    case QEvent::ContextMenu: {
      // A right click the widget model took (a column header's Columns
      // menu, a row's menu) has had its menu: Qt's own (a label's Copy /
      // Select All) would pop up a second one at the same place.
      const bool taken = rightClickTaken_;
      rightClickTaken_ = false;
      return taken;
    }
    default: break;
  }
  IEvent hostEvent(IEvent::kMouseMove);
  if (!HostUIQt::ToHostEvent(event, &hostEvent)) return false;
  if (hostEvent.GetType() == IEvent::kRButtonDn || hostEvent.GetType() == IEvent::kLButtonDn) rightClickTaken_ = false;
  IControlView* view = ViewOfQt(object);
  if (!view) return false;
  const bool wheel = hostEvent.GetType() == IEvent::kMouseWheel;
  InterfacePtr<IEventHandler> handler(view, IID_IEVENTHANDLER);
  // A double click or right click on a widget without a handler goes on
  // to the widgets below it in the model (a row under its label), as
  // headless; Qt would offer it to the parents in its own way.
  const bool passedOn = hostEvent.GetType() == IEvent::kButtonDblClk || hostEvent.GetType() == IEvent::kRButtonDn;
  if (!handler && !wheel && !passedOn && !InColumnHeader(view)) return false;
  if (hostEvent.GetType() == IEvent::kMouseMove) return false;
  // Positions in the model widget's coordinates, wherever Qt delivered it.
  QWidget* plane = HostUIQt::ModelPlaneOf(view, Find(view));
  if (auto* from = qobject_cast<QWidget*>(object); from && plane && from != plane) {
    const QPoint p = plane->mapFromGlobal(from->mapToGlobal(QPoint(
        static_cast<int>(hostEvent.GetWhere().X().GetValue()), static_cast<int>(hostEvent.GetWhere().Y().GetValue()))));
    hostEvent.SetWhere(PMPoint(p.x(), p.y()));
  }
  bool16 handled = kFalse;
  Guarded([&] { handled = HostWidgets::DispatchEvent(view, &hostEvent); });
  dispatched_ = true;
  lastHandled_ = handled;
  if (handled) return true;
  auto* target = qobject_cast<QWidget*>(object);
  // The handler has the last word on keys: a box whose handler leaves a
  // key types nothing, as headless (its base types what it should). A
  // key that types nothing there is the box's own to act on: a command
  // (select all, copy, paste, undo) or a move of the caret.
  //
  // Whichever widget has the keyboard, Tab and Shift+Tab the handler
  // leaves move it on and Escape goes on to the window, whose Escape
  // cancels a dialog: a person in a field reaches the next one, and leaves
  // the dialog, as in any window. In a list, the keys that move among its
  // rows are the list's own, and in a tree Right and Left open and close
  // the row's folder, as its arrow does under the mouse.
  if (hostEvent.GetType() == IEvent::kKeyDown || hostEvent.GetType() == IEvent::kKeyUp) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return false;
    if (qobject_cast<QAbstractItemView*>(target) && TheListsOwnKey(key)) return false;
    return !(qobject_cast<QLineEdit*>(target) && TheBoxsOwnKey(hostEvent));
  }
  // Qt's own controls still act on a click nobody took, and its text
  // views scroll under a wheel nobody took; elsewhere the event stops
  // here: the model passes events up itself, and Qt would offer it to
  // the parents again.
  if (wheel && ScrollListUnder(view, static_cast<QWheelEvent*>(event))) {
    lastHandled_ = kTrue;
    return true;
  }
  if (wheel) return !qobject_cast<QAbstractScrollArea*>(target ? target->parentWidget() : nullptr);
  return !(qobject_cast<QAbstractButton*>(target) || qobject_cast<QLineEdit*>(target) ||
           qobject_cast<QComboBox*>(target) || qobject_cast<QAbstractScrollArea*>(target ? target->parentWidget() : nullptr));
}

bool QtBackend::TheListsOwnKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
}

bool QtBackend::TheBoxsOwnKey(const IEvent& key) {
  const int32 modifiers = key.GetModifiers();
  if ((modifiers & (IEvent::kCommand | IEvent::kControl)) != 0 && (modifiers & IEvent::kOption) == 0) return true;
  switch (key.GetVirtualKey()) {
    case kVirtualLeftArrowKey:
    case kVirtualRightArrowKey:
    case kVirtualUpArrowKey:
    case kVirtualDownArrowKey: return true;
    // Home, End and the like: keys without a character.
    case kVirtualNullKey: return key.GetChar() == 0;
    default: return false;
  }
}

// A wheel nobody took over a list's rows scrolls the list, as over its
// scroll bar: the model passes the event up to the list, which leaves it.
// False when the widget is in no list, or in one that does not scroll.
bool QtBackend::ScrollListUnder(IControlView* view, QWheelEvent* wheel) {
  for (IControlView* up = view; up; up = HostWidgets::GetParentWidget(up)) {
    if (up->GetWidgetKind() != WidgetKind::kListBox) continue;
    auto* list = qobject_cast<QScrollArea*>(Find(up));
    QScrollBar* bar = list ? list->verticalScrollBar() : nullptr;
    if (!bar || !bar->isVisible() || !bar->isEnabled()) return false;
    std::unique_ptr<QEvent> copy(wheel->clone());
    QApplication::sendEvent(bar, copy.get());
    return true;
  }
  return false;
}

}  // namespace HostUIQtBackend
