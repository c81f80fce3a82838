// The back end's dialogs (QtBackendDialogs.h):
// a dialog's window, its rows as a form, sized to its texts within the
// screen (scrolling where they are taller than it) and to the step it
// shows; and the alert and the file question the host asks a person, an
// alert's box made readable.
#include <algorithm>
#include <vector>

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "HostUI.h"
#include "HostWidgets.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "QtBackend.h"
#include "QtBackendCore.h"
#include "QtBackendDialogs.h"
#include "QtForms.h"
#include "QtReadable.h"
#include "WidgetIDs.h"

namespace HostUIQtBackend {

void QtBackendDialogs::DialogOpened(IDialog* dialog) {
  backend_.EnsureApplication();
  // The application's window owns every dialog: the window system keeps a
  // dialog in front of it, never behind, and opens it over it. Not another
  // dialog: one that closed first would take this one with it.
  auto* window = new QDialog(HostUIQt::GetMainWindow());
  HostUIQt::GiveDialogTitleBar(window);
  HostUIQt::GiveKeyboardBackOnClose(window);
  window->setWindowTitle(QtBackendToQString(dialog->GetTitle()));
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(backend_.Realise(dialog->GetDialogPanel()));
  // Closing the window is the user's Cancel.
  QObject::connect(window, &QDialog::rejected, [this, dialog] {
    if (!backend_.syncing_ && dialog->IsOpen()) dialog->Close(kFalse);
  });
  dialogs_[dialog] = window;
  backend_.Count(window);
  // The keyboard alone runs a dialog: Return presses its default button (OK
  // unless its resource names the safe answer), Escape is the window's own
  // reject (Cancel, above), and Tab
  // follows the widgets in the order the resource declares them.
  QPushButton* defaultButton = nullptr;
  if (InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA); panel)
    if (auto* button = qobject_cast<QPushButton*>(
            backend_.Find(panel->FindWidget(HostWidgets::DefaultButtonFor(dialog->GetDialogPanel()))))) {
      button->setDefault(true);
      defaultButton = button;
    }
  // Its rows as a form: one column of labels, the fields on one edge, the
  // buttons at their words' width at the bottom right.
  window->setProperty(kFormProperty, true);
  HostUIQt::ArrangeForm(window);
  // Taken before a long text's scroll area brings its scroll bar.
  const bool message = IsMessage(window);
  // A message or a question starts with the keyboard on its default
  // button, the one Return presses and the one drawn as the default: a
  // question whose safe answer is the default (Keep, Cancel) otherwise had
  // the focus on its first button, the one that loses work, and a Space
  // pressed that.
  if (message && defaultButton) defaultButton->setFocus(Qt::OtherFocusReason);
  // However long a text, the dialog stays within the screen: texts wrap.
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) window->setMaximumWidth(screen->availableGeometry().width());
  window->adjustSize();
  // Wide enough for its whole title: a title bar cut short names nothing.
  if (const int titled = std::min(HostUIQt::TitleBarWidth(window), window->maximumWidth()); window->width() < titled)
    window->resize(titled, window->height());
  if (screen) ScrollWithinScreen(window, screen->availableGeometry().size());
  // A message keeps the size its words take, as the platform's message
  // boxes do: there is nothing in it to enlarge, and a window that cannot
  // be resized is not offered for maximising either.
  if (message) window->setFixedSize(window->size());
  window->show();
  // In front and with the keyboard, as the person expects of what they
  // (or the plug-ins for them) just opened.
  window->raise();
  window->activateWindow();
  backend_.ProcessEvents();
}

// A dialog that shows one step at a time (the login's user name,
// password, tenant) takes the size of the step it shows, round the same
// centre: the tenant's one row is not left in the password step's room,
// and the window does not grow from its corner.
void QtBackendDialogs::RefitForStep(IControlView* view) {
  IControlView* parent = HostWidgets::GetParentWidget(view);
  if (!parent || view->GetWidgetKind() != WidgetKind::kPanel) return;
  for (const auto& [dialog, window] : dialogs_) {
    if (!window || dialog->GetDialogPanel() != parent) continue;
    if (window->property("qzRefitting").toBool()) return;
    window->setProperty("qzRefitting", true);
    QTimer::singleShot(0, window, [window = window] {
      if (!window) return;
      window->setProperty("qzRefitting", false);
      RefitDialog(window);
    });
    return;
  }
}
void QtBackendDialogs::RefitDialog(QDialog* window) {
  QLayout* layout = window->layout();
  if (!layout || !window->isVisible()) return;
  const QPoint centre = window->geometry().center();
  for (QWidget* up : window->findChildren<QWidget*>())
    if (up->layout()) up->layout()->invalidate();
  layout->invalidate();
  layout->activate();
  QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
  size.setWidth(std::max(size.width(), std::min(HostUIQt::TitleBarWidth(window), window->maximumWidth())));
  if (const QScreen* screen = window->screen()) size = size.boundedTo(screen->availableGeometry().size());
  window->resize(size);
  window->move(centre - QPoint(size.width() / 2, size.height() / 2));
}

// A dialog's texts take the height they need at its width; adjustSize
// holds a window to two thirds of the screen, so a long message lost its
// last lines. One taller than the screen itself scrolls its panel within
// a window as tall as the screen allows.
void QtBackendDialogs::ScrollWithinScreen(QDialog* window, const QSize& room) {
  auto* layout = qobject_cast<QVBoxLayout*>(window->layout());
  QWidget* panel = layout && layout->count() == 1 ? layout->itemAt(0)->widget() : nullptr;
  if (!panel) return;
  const int width = window->width();
  const int needed =
      layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
  if (needed <= window->height()) return;
  // The window's frame takes room on the screen too: the platform tells
  // its size once the window exists (not yet shown, it has none).
  window->winId();
  const QSize frame = window->frameGeometry().size() - window->size();
  if (needed + frame.height() <= room.height()) {
    window->resize(width, needed);
    return;
  }
  // The panel keeps the height its texts take at this width: the scroll
  // area would otherwise squeeze it into its view.
  const QMargins margins = layout->contentsMargins();
  const int inner = width - margins.left() - margins.right();
  panel->setMinimumHeight(panel->hasHeightForWidth() ? panel->heightForWidth(inner) : panel->sizeHint().height());
  layout->removeWidget(panel);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(panel);
  panel->show();
  layout->addWidget(scroll);
  const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  window->setMinimumHeight(0);
  window->resize(std::min(width + bar, room.width() - frame.width()), room.height() - frame.height());
}

// A message: words and buttons (a "don't show again" box perhaps), with
// nothing a person types into or picks from, on any of its steps.
bool QtBackendDialogs::IsMessage(QWidget* window) {
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
        qobject_cast<QTextEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
        qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
        qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QScrollArea*>(widget))
      return false;
  return true;
}

void QtBackendDialogs::DialogClosed(IDialog* dialog) {
  // Its modal wait ends once the close is done and the loop looks again.
  if (const auto waiting = modalLoops_.find(dialog); waiting != modalLoops_.end()) waiting->second->quit();
  const auto found = dialogs_.find(dialog);
  if (found == dialogs_.end()) return;
  QPointer<QDialog> window = found->second;
  dialogs_.erase(found);
  if (!window) return;
  QtBackend::Syncing syncing(&backend_);
  window->disconnect();
  window->hide();
  window->deleteLater();
}

bool16 QtBackendDialogs::RunModal(IDialog* dialog) {
  if (!backend_.CanAskAPerson()) return kFalse;
  // A real window: wait for the person, the loop asleep until an event
  // comes (a bounded processEvents handles what is pending and returns at
  // once: looped, it kept a processor busy for as long as the dialog was
  // open). The widget model closes the dialog when OK or Cancel has run,
  // and the close ends this loop.
  while (dialog->IsOpen()) {
    QEventLoop loop;
    modalLoops_[dialog] = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoops_.erase(dialog);
  }
  return kTrue;
}

bool16 QtBackendDialogs::AskAlert(const PMString& title, const PMString& message, const std::vector<PMString>& buttons,
                                  int32 defaultButton, int32* answer) {
  if (!QApplication::instance() || QThread::currentThread() != QApplication::instance()->thread() ||
      !backend_.CanAskAPerson())
    return kFalse;
  // Owned by the application window, as the other dialogs are: the
  // window manager keeps it in front of it and opens it over it.
  QMessageBox box(HostUIQt::GetMainWindow());
  HostUIQt::GiveDialogTitleBar(&box);
  HostUIQt::GiveKeyboardBackOnClose(&box);
  box.setWindowTitle(QtBackendToQString(HostUI::ShownText(title)));
  box.setTextFormat(Qt::PlainText);
  box.setText(QtBackendToQString(HostUI::ShownText(message)));
  HostUIQt::FitAlertBox(&box);
  std::vector<QPushButton*> pressed;
  for (const PMString& label : buttons) {
    // Cancel stands where the platform puts it, as in the dialogs; the
    // other answers in the order given.
    const bool cancels = HostUI::ShownText(label).GetUTF8String() == "Cancel";
    pressed.push_back(box.addButton(NoMnemonic(label), cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    // Escape answers a question as its Cancel button does, never as its default.
    if (cancels) box.setEscapeButton(pressed.back());
  }
  // Each answer is pressed by its letter too.
  HostUIQt::GiveAccessKeys(&box);
  if (defaultButton >= 0 && defaultButton < static_cast<int32>(pressed.size())) box.setDefaultButton(pressed[static_cast<size_t>(defaultButton)]);
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  if (mgr) mgr->BeginModalDialog();
  box.exec();
  if (mgr) mgr->EndModalDialog();
  const auto hit = std::find(pressed.begin(), pressed.end(), box.clickedButton());
  if (hit == pressed.end()) return kFalse;
  *answer = static_cast<int32>(hit - pressed.begin());
  return kTrue;
}

bool16 QtBackendDialogs::AskFile(const PMString& title, std::string* path) {
  if (!backend_.CanAskAPerson()) return kFalse;
  const QString chosen = QFileDialog::getOpenFileName(HostUIQt::GetMainWindow(), QtBackendToQString(HostUI::ShownText(title)));
  if (chosen.isEmpty()) return kFalse;
  *path = chosen.toStdString();
  return kTrue;
}

}  // namespace HostUIQtBackend

namespace HostUIQt {
void FitAlertBox(QMessageBox* box) {
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  if (!grid) return;
  // The box sizes itself from its layout's least width as it shows: a row
  // as wide as the title (less the box's margins) keeps it from cutting it.
  const QMargins margins = grid->contentsMargins();
  const int titled = TitleBarWidth(box) - margins.left() - margins.right();
  if (titled > 0) grid->addItem(new QSpacerItem(titled, 0), grid->rowCount(), 0, 1, grid->columnCount());
  // A text taller than a third of the screen scrolls in a view of that
  // height; the box's buttons stay in view below it.
  auto* label = box->findChild<QLabel*>("qt_msgbox_label");
  QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  const int index = label ? grid->indexOf(label) : -1;
  if (!screen || index < 0) return;
  const QSize room = screen->availableGeometry().size();
  const int width = std::min(room.width() / 2, 600);
  label->setWordWrap(true);
  if (label->heightForWidth(width) <= room.height() / 3) return;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(index, &row, &column, &rows, &columns);
  grid->removeWidget(label);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(label);
  scroll->setFixedSize(width + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll),
                       room.height() / 3);
  grid->addWidget(scroll, row, column, rows, columns);
}
}  // namespace HostUIQt
