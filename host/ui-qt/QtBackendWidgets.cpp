// The back end's widgets (members of QtBackend, QtBackendCore.h): the Qt
// widget made for each kind of model widget and its signals fed back into
// the model as a person's edits; a container's children kept in the
// model's order; and a widget's value and enabled state shown.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTextDocument>

#include "DVControlView.h"
#include "HostTextValidation.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IEventHandler.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "QtBackendCore.h"
#include "QtBackendLabel.h"
#include "QtForms.h"
#include "QtWidgetKinds.h"
#include "WidgetIDs.h"

namespace HostUIQtBackend {

namespace {

// The greyed hint of an empty text box, translated.
QString QtBackendPlaceholder(IControlView* view) {
  auto* own = dynamic_cast<DVControlView*>(view);
  if (!own || own->GetPlaceholder().IsEmpty()) return QString();
  PMString hint = own->GetPlaceholder();
  hint.Translate();
  return QtBackendToQString(hint);
}

// Whether a button's face is a lone disclosure triangle (folded or open).
bool IsDisclosureFace(IControlView* view) {
  if (view->GetWidgetKind() != WidgetKind::kButton) return false;
  InterfacePtr<ITextControlData> face(view, IID_ITEXTCONTROLDATA);
  if (!face) return false;
  const QString glyph = QtBackendToQString(face->GetString());
  return glyph == QString(QChar(0x25B8)) || glyph == QString(QChar(0x25BE));
}

// The disclosure triangle a section's caption stands beside: the shown and
// enabled one among the caption's siblings (a folded section shows its
// expand triangle, an open one its collapse triangle); none elsewhere.
IControlView* DisclosureBeside(IControlView* caption) {
  IControlView* parent = HostWidgets::GetParentWidget(caption);
  InterfacePtr<IPanelControlData> siblings(parent, IID_IPANELCONTROLDATA);
  for (int32 i = 0; siblings && i < siblings->Length(); ++i) {
    IControlView* sibling = siblings->GetWidget(i);
    if (sibling && sibling != caption && sibling->IsVisible() && sibling->IsEnabled() && IsDisclosureFace(sibling))
      return sibling;
  }
  return nullptr;
}

// A section's caption folds or opens the section as its triangle does, on a
// click (as on the desktop's own disclosure captions); a drag still selects
// its words. A disclosure triangle with the keyboard's focus answers Return
// and Enter as it answers Space.
class Disclosure : public QObject {
 public:
  Disclosure(QObject* owner, std::function<void()> press) : QObject(owner), press_(std::move(press)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // A caption answers the mouse; its triangle answers the mouse itself.
    const bool caption = qobject_cast<QLabel*>(widget) != nullptr;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (caption && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
          pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        return false;
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!caption || mouse->button() != Qt::LeftButton || !widget->rect().contains(mouse->position().toPoint()) ||
            (mouse->position().toPoint() - pressedAt_).manhattanLength() > QApplication::startDragDistance())
          return false;
        if (static_cast<QLabel*>(widget)->hasSelectedText()) return false;
        press_();
        return false;
      }
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (caption || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)) return false;
        press_();
        KeepFocusOnTheSection(widget);
        return true;
      }
      case QEvent::KeyRelease:
        // Space is taken as it is pressed: the button's own release would
        // press it once more.
        return !caption && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
      default:
        return false;
    }
  }

 private:
  // A triangle that hid as it was pressed (the section shows its other one
  // now) hands the keyboard to the one shown in its place, so that the next
  // key folds the section back.
  static void KeepFocusOnTheSection(QWidget* pressed) {
    QPointer<QWidget> parent = pressed->parentWidget();
    QPointer<QWidget> was = pressed;
    QTimer::singleShot(0, parent, [parent, was] {
      if (!parent || (was && was->isVisible())) return;
      for (auto* other : parent->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const QString glyph = other->text();
        if (other->isVisible() && (glyph == QString(QChar(0x25B8)) || glyph == QString(QChar(0x25BE)))) {
          other->setFocus(Qt::TabFocusReason);
          return;
        }
      }
    });
  }
  std::function<void()> press_;
  QPoint pressedAt_;
};

// Return and Enter press the button that has the keyboard, as on the
// desktop's own dialogs: the buttons are not the toolkit's auto-default
// ones (a dialog's default button stays the one drawn as such), so without
// this a focused View or Open answered Return with nothing, or with the
// dialog's default button when that was enabled. A disclosure toggle (drawn
// flat) keeps to its own keys. Taken in the button's own key handling: a
// filter per button, or one on the application, cost every row of a large
// tree or every event of the window a call.
class FocusedReturnButton : public QPushButton {
 protected:
  void keyPressEvent(QKeyEvent* key) override {
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !isFlat() && !isDefault() && isEnabled()) {
      click();
      return;
    }
    QPushButton::keyPressEvent(key);
  }
};

}  // namespace

// Makes the Qt widget of a model widget and its children.
QWidget* QtBackend::Realise(IControlView* view) {
  Syncing syncing(this);
  QWidget* widget = nullptr;
  switch (view->GetWidgetKind()) {
    case WidgetKind::kPanel: {
      widget = new QWidget;
      QBoxLayout* layout = HostWidgets::IsLaidOutInRow(view) ? static_cast<QBoxLayout*>(new QHBoxLayout(widget))
                                                             : static_cast<QBoxLayout*>(new QVBoxLayout(widget));
      layout->setContentsMargins(0, 0, 0, 0);
      if (HostWidgets::IsLaidOutInRow(view)) widget->setProperty(HostUIQt::kFormRow, true);
      break;
    }
    case WidgetKind::kStaticText: {
      auto* label = new SelectableLabel;
      label->setTextFormat(Qt::PlainText);
      // A long text (a server's message) wraps at the label's width
      // instead of widening its window past the screen.
      label->setWordWrap(true);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      if (InColumnHeader(view)) label->SetOneLine();
      // A section's caption: a click on it folds or opens the section as a
      // click on its triangle does. Which triangle is asked at the click:
      // the section shows one or the other as it folds.
      label->installEventFilter(new Disclosure(label, [this, view] {
        if (syncing_) return;
        if (IControlView* triangle = DisclosureBeside(view)) Guarded([&] { HostUI::UserPressed(triangle); });
      }));
      widget = label;
      break;
    }
    case WidgetKind::kEditBox: {
      auto* edit = new QLineEdit;
      QObject::connect(edit, &QLineEdit::textEdited, [this, view](const QString& text) {
        if (syncing_) return;
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        if (data) data->SetString(FromQString(text), kTrue, kTrue);
        HostTextValidation::AskAfterEdit(view);
      });
      // A password's box shows bullets; its text stays in the widget model.
      if (InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA); data && data->IsMasked())
        edit->setEchoMode(QLineEdit::Password);
      edit->setPlaceholderText(QtBackendPlaceholder(view));
      widget = edit;
      break;
    }
    case WidgetKind::kComboBox: {
      // Its entries are offered, and anything else may be typed: the text
      // is the value either way.
      auto* combo = new QComboBox;
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->lineEdit()->setPlaceholderText(QtBackendPlaceholder(view));
      QObject::connect(combo, qOverload<int>(&QComboBox::activated), [this, view](int index) {
        if (syncing_) return;
        InterfacePtr<IDropDownListController> data(view, IID_IDROPDOWNLISTCONTROLLER);
        if (data) data->Select(index, kTrue, kTrue);
        InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
        InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
        if (text && strings && index >= 0 && index < strings->Length())
          text->SetString(strings->GetString(index), kTrue, kTrue);
      });
      QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, [this, view](const QString& typed) {
        if (syncing_) return;
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        if (data) data->SetString(FromQString(typed), kTrue, kTrue);
        HostTextValidation::AskAfterEdit(view);
      });
      widget = combo;
      break;
    }
    case WidgetKind::kButton: {
      auto* button = new FocusedReturnButton;
      button->setAutoDefault(false);
      // A button whose face is a lone disclosure triangle folds or shows
      // the section it stands beside: drawn flat, as a disclosure toggle,
      // not as a push button with an arrow for its word.
      if (IsDisclosureFace(view)) {
        button->setFlat(true);
        button->installEventFilter(new Disclosure(button, [button] { button->click(); }));
      }
      QObject::connect(button, &QPushButton::clicked, [this, view] {
        if (!syncing_) Guarded([&] { HostUI::UserPressed(view); });
      });
      widget = button;
      break;
    }
    case WidgetKind::kCheckBox: {
      auto* box = new QCheckBox;
      QObject::connect(box, &QCheckBox::clicked, [this, view, box] {
        if (syncing_) return;
        InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
        const Qt::CheckState state = box->checkState();
        if (data)
          data->SetState(state == Qt::Checked       ? ITriStateControlData::kSelected
                         : state == Qt::Unchecked ? ITriStateControlData::kUnselected
                                                  : ITriStateControlData::kMixed,
                         kTrue, kTrue);
      });
      widget = box;
      break;
    }
    case WidgetKind::kDropDown: {
      auto* combo = new QComboBox;
      QObject::connect(combo, qOverload<int>(&QComboBox::activated), [this, view](int index) {
        if (syncing_) return;
        InterfacePtr<IDropDownListController> data(view, IID_IDROPDOWNLISTCONTROLLER);
        if (data) data->Select(index, kTrue, kTrue);
      });
      widget = combo;
      break;
    }
    case WidgetKind::kTreeView: widget = RealiseTree(view); break;
    default:
      widget = HostUIQt::RealiseKind(view, [this] { return syncing_; });
      if (!widget) widget = new QWidget;
      break;
  }
  widgets_[view] = widget;
  views_[widget] = view;
  widget->setProperty(HostUIQt::kViewProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(view)));
  // However it goes (with a parent Qt deletes), its entry goes too: a later
  // widget at the same address must not pass for it.
  QObject::connect(widget, &QObject::destroyed, [this, widget] {
    const auto found = views_.find(widget);
    if (found != views_.end()) views_.erase(found);
  });
  Watch(view, widget);
  // A handler that wants no Tab focus keeps the widget out of the Tab order.
  if (InterfacePtr<IEventHandler> handler(view, IID_IEVENTHANDLER); handler) {
    bool16 tab = kTrue;
    Guarded([&] { tab = handler->WantsTabKeyFocus(); });
    if (!tab) widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(widget->focusPolicy() & ~Qt::TabFocus));
  }
  widget->setObjectName(QString::number(view->GetWidgetID(), 16));
  ShowValue(view, widget);
  ApplyFrame(view, widget);
  ShowEnabled(view, widget);
  if (!view->IsVisible()) widget->hide();
  // A font set again unchanged would lay a tree's rows out once more.
  if (const QFont font = HostUIQt::FontOf(view->GetFontID());
      !widget->testAttribute(Qt::WA_SetFont) || widget->font() != font)
    widget->setFont(font);
  // A tree's rows are items of its view, not widgets of their own.
  InterfacePtr<IPanelControlData> hasChildren(view, IID_IPANELCONTROLDATA);
  if (hasChildren && view->GetWidgetKind() != WidgetKind::kTreeView) RebuildChildren(view, widget);
  return widget;
}

// The children of a container in the model's order. Children that stay
// keep their Qt widgets (focus, caret, scroll position and what is being
// typed survive); new ones are made, gone ones dropped.
void QtBackend::RebuildChildren(IControlView* view, QWidget* widget) {
  Syncing syncing(this);
  QWidget* content = HostUIQt::ContentOf(widget);
  InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
  std::vector<std::pair<IControlView*, QWidget*>> kids;
  for (int32 i = 0; panel && i < panel->Length(); ++i) {
    IControlView* kid = panel->GetWidget(i);
    QWidget* qt = Find(kid);
    kids.emplace_back(kid, qt ? qt : Realise(kid));
  }
  for (QWidget* old : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!views_.count(old)) continue;
    const bool stays = std::any_of(kids.begin(), kids.end(), [old](const auto& kid) { return kid.second == old; });
    if (stays) continue;
    // Forgotten now, not when Qt deletes it: a child taken out and put
    // back (a header column moved) gets a widget of its own again.
    const auto gone = views_.find(old);
    if (const auto mapped = widgets_.find(gone->second); mapped != widgets_.end() && mapped->second == old)
      widgets_.erase(mapped);
    views_.erase(gone);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
  const bool placed = PlacesByFrames(view, panel.get());
  content->setProperty("qzPlaced", placed);
  QLayout* layout = content->layout();
  if (layout) {
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
    // The stretch a form's row was given went with the items.
    content->setProperty("qzFormStretch", QVariant());
  }
  if (placed) {
    delete layout;
    for (const auto& [kid, qt] : kids) {
      qt->setParent(content);
      ApplyFrame(kid, qt);
      qt->setVisible(kid->IsVisible());
    }
    FitToChildren(content);
    FollowBindings(view, content, panel.get());
    return;
  }
  auto* box = qobject_cast<QBoxLayout*>(layout);
  if (!box) {
    delete layout;
    box = HostWidgets::IsLaidOutInRow(view) ? static_cast<QBoxLayout*>(new QHBoxLayout(content))
                                            : static_cast<QBoxLayout*>(new QVBoxLayout(content));
    box->setContentsMargins(0, 0, 0, 0);
  }
  // In a column, the parts that grow with the panel's height take what
  // the others leave; the others keep the height their content needs.
  const bool column = qobject_cast<QVBoxLayout*>(box) != nullptr;
  for (const auto& [kid, qt] : kids) {
    box->addWidget(qt, column && GrowsTall(kid) ? 1 : 0);
    qt->setVisible(kid->IsVisible());
  }
  // New rows in a dialog or a palette join its form.
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (up->property(kFormProperty).toBool()) {
      HostUIQt::ArrangeForm(up);
      break;
    }
  // A list's rows are as tall as their content, from the top and one
  // against the next: spread over the list's height, a row of one line
  // would be drawn several lines tall.
  if (view->GetWidgetKind() == WidgetKind::kListBox) {
    box->setSpacing(0);
    box->addStretch(1);
  }
  RefitUnsized(widget);
}

// A dialog's control shown with new words: the dialog's access keys are
// given again, its own with them (shown as the model gives them, its words
// had lost their letter).
namespace {
void QtBackendWidgetsKeysAgain(QWidget* widget) {
  auto* dialog = qobject_cast<QDialog*>(widget->window());
  if (!dialog || !dialog->property(kFormProperty).toBool() || !HostUIQt::TakesAccessKey(widget)) return;
  HostUIQt::GiveAccessKeys(dialog);
}
}  // namespace

void QtBackend::ShowValue(IControlView* view, QWidget* widget) {
  Syncing syncing(this);
  if (HostUIQt::ShowKindValue(view, widget)) {
    // A text read here drawn as text, an empty one as its box (below).
    if (qobject_cast<QPlainTextEdit*>(widget)) ShowEnabled(view, widget);
    QtBackendWidgetsKeysAgain(widget);
    return;
  }
  if (auto* selectable = dynamic_cast<SelectableLabel*>(widget)) {
    const bool named = !selectable->text().isEmpty();
    selectable->SetShownText(QtBackendToQString(HostUI::ShownText(TextOf(view))));
    // A row's first text named only now (a field's name filled in after
    // its row joined the form) joins the form's column of names.
    QWidget* row = selectable->parentWidget();
    if (!named && !selectable->text().isEmpty() && row && row->property(HostUIQt::kFormRow).toBool() &&
        row->layout() && row->layout()->indexOf(selectable) == 0)
      for (QWidget* up = row->parentWidget(); up; up = up->parentWidget())
        if (up->property(kFormProperty).toBool()) {
          HostUIQt::ArrangeForm(up);
          break;
        }
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(Breakable(QtBackendToQString(HostUI::ShownText(TextOf(view)))));
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    const QString text = QtBackendToQString(HostUI::ShownText(TextOf(view)));
    if (edit->text() != text) edit->setText(text);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(NoMnemonic(TextOf(view)));
  } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    box->setText(NoMnemonic(TextOf(view)));
    InterfacePtr<ITriStateControlData> state(view, IID_ITRISTATECONTROLDATA);
    const int16 s = state ? state->GetState() : int16(ITriStateControlData::kUnselected);
    box->setTristate(s == ITriStateControlData::kMixed);
    box->setCheckState(s == ITriStateControlData::kSelected ? Qt::Checked
                       : s == ITriStateControlData::kMixed  ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> choice(view, IID_IDROPDOWNLISTCONTROLLER);
    QStringList texts;
    for (int32 i = 0; strings && i < strings->Length(); ++i)
      texts << QtBackendToQString(HostUI::ShownText(strings->GetString(i)));
    // A "-" entry is a separator, as in the host's menus: it keeps its
    // index (the list's and the model's stay one to one) and cannot be
    // chosen.
    QStringList now;
    for (int i = 0; i < combo->count(); ++i) now << (QtBackendIsSeparator(combo, i) ? QStringLiteral("-") : combo->itemText(i));
    if (now != texts) {
      combo->clear();
      for (const QString& text : texts)
        if (text == QStringLiteral("-"))
          combo->insertSeparator(combo->count());
        else
          combo->addItem(text);
    }
    if (combo->isEditable()) {
      // The text is the value; the list only offers entries.
      const QString text = QtBackendToQString(HostUI::ShownText(TextOf(view)));
      const int index = combo->findText(text);
      if (combo->currentIndex() != index) combo->setCurrentIndex(index);
      if (combo->currentText() != text) combo->setEditText(text);
    } else {
      combo->setCurrentIndex(choice ? choice->GetSelected() : -1);
    }
  }
  QtBackendWidgetsKeysAgain(widget);
}

// A multi-line text the model disables is one a person reads but does not
// type in (a remark, a reply, a text's preview): shown read-only, in the
// normal text colour and still selectable, not greyed out as disabled;
// and drawn as text on the page, without the box's frame and inner
// margin: the plug-ins size it to its lines at its own width, which a
// frame and margin would narrow and shorten (a note wrapping to two lines
// scrolled inside its box).
// One with nothing to read is no text on the page but a blank strip: it
// shows as the (disabled) box it is, where text comes once it may be typed.
void QtBackend::ShowEnabled(IControlView* view, QWidget* widget) {
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    const bool blank = !view->IsEnabled() && edit->toPlainText().trimmed().isEmpty();
    const bool readOnly = !view->IsEnabled() && !blank;
    edit->setReadOnly(!view->IsEnabled());
    edit->setEnabled(!blank);
    edit->setFrameShape(readOnly ? QFrame::NoFrame : QFrame::StyledPanel);
    edit->document()->setDocumentMargin(readOnly ? 0 : 4);
    // On the page's own colour, as a label's text: an input's white field
    // with the text touching its edge would look like a cut box.
    QPalette colours = edit->palette();
    colours.setBrush(QPalette::Base, readOnly ? QApplication::palette(edit).window()
                                              : QApplication::palette(edit).base());
    edit->setPalette(colours);
    // Read or typed in, its height is another (its lines, or declared).
    edit->updateGeometry();
    return;
  }
  widget->setEnabled(view->IsEnabled());
}

void QtBackend::ShowScroll(IControlView* view, QWidget* widget) {
  Syncing syncing(this);
  HostUIQt::ShowScroll(view, widget);
}

}  // namespace HostUIQtBackend
