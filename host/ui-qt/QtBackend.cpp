// The host's UI on Qt Widgets: panels, palettes, dialogs, tree views and
// menus of the widget model shown as windows, and the user's input fed back
// into the model as a user's edits. Loaded only with --gui and by tests; the
// library registers itself as the host's UI back end when it loads.
//
// Texts from the widget model are always plain text: labels are
// Qt::PlainText and "&" in button texts is doubled, so nothing a server sends
// is taken as markup or a mnemonic.
//
// This file holds the back end's core: the registry of each model widget's
// Qt widget (what changed of a widget reaches its Qt widget here, and a
// widget destroyed takes its Qt widget along), the application and its
// event loop, and the functions of QtBackend.h. Its other members are in
// QtBackend*.cpp by topic (QtBackendCore.h says which), and its palettes,
// dialogs and menus are classes of their own it forwards to.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "DVControlView.h"
#include "HostUI.h"
#include "IInterfaceFonts.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QtBackend.h"
#include "QtFocusRing.h"
#include "QtBackendCore.h"
#include "QtForms.h"
#include "QtReadable.h"
#include "QtTreeModel.h"
#include "QtWidgetKinds.h"
#include "WidgetIDs.h"

namespace HostUIQtBackend {

QString QtBackendToQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

// An entry QComboBox::insertSeparator made.
bool QtBackendIsSeparator(const QComboBox* combo, int index) {
  return combo->itemData(index, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator");
}

PMString FromQString(const QString& text) {
  PMString typed(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  return typed;
}

QString NoMnemonic(const PMString& text) { return QtBackendToQString(HostUI::ShownText(text)).replace('&', "&&"); }

PMString TextOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

void QtBackend::WidgetChanged(IControlView* view, WidgetAspect aspect) {
  QWidget* widget = Find(view);
  if (!widget) return;
  // A selection made in Qt comes back as the model's echo: Qt shows it already.
  if (aspect == WidgetAspect::kTreeSelection && syncing_) return;
  Syncing syncing(this);
  switch (aspect) {
    case WidgetAspect::kValue: ShowValue(view, widget); break;
    case WidgetAspect::kEnabled: ShowEnabled(view, widget); break;
    case WidgetAspect::kVisible:
      if (!widget->isWindow()) {
        widget->setVisible(view->IsVisible());
        dialogs_.RefitForStep(view);
      }
      break;
    case WidgetAspect::kFrame:
      ApplyFrame(view, widget);
      palettes_.FollowPaletteFrame(view, widget);
      break;
    case WidgetAspect::kChildren:
      if (view->GetWidgetKind() != WidgetKind::kTreeView) RebuildChildren(view, widget);
      break;
    case WidgetAspect::kFocus: {
      widget->setFocus(Qt::OtherFocusReason);
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
      // The focus is always visible: a panel taller than its dock scrolls
      // the widget the code gave the keyboard into view (the remarks
      // panel's box for a new remark lies below its fold), once the layout
      // the same change asked for has placed it.
      // A docked panel first takes the room its column can spare, and its
      // top stays in view where the widget fits below it: the remarks
      // panel's heading (which remark, whose) shows above the box. In a
      // column too low for the whole box below its first words, the panel
      // scrolls no further than those while the box's first line shows.
      // A widget that cannot take the keyboard now (the box of a remark
      // shown again, greyed until Reply) is shown all the same: the panel
      // is not left scrolled where the last remark was, its heading out
      // of view.
      QPointer<QWidget> focused(widget);
      QTimer::singleShot(0, widget, [this, focused] {
        if (!focused || (!focused->hasFocus() && focused->isEnabled())) return;
        palettes_.MakeRoomToShow(focused);
        // The whole widget, not only its text cursor (what the scroll
        // area's own ensureWidgetVisible keeps in view of a text box).
        for (QWidget* outer = focused->parentWidget(); outer; outer = outer->parentWidget()) {
          auto* area = qobject_cast<QScrollArea*>(outer);
          if (!area || !area->widget() || !area->widget()->isAncestorOf(focused)) continue;
          const QRect rect(focused->mapTo(area->widget(), QPoint(0, 0)), focused->size());
          const int view = area->viewport()->height();
          int firstWords = rect.top();
          for (QLabel* label : area->widget()->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
              firstWords = std::min(firstWords, label->mapTo(area->widget(), QPoint(0, 0)).y());
          const int firstLine = std::min(rect.height(), focused->fontMetrics().lineSpacing() + 8);
          const int scroll = std::clamp(rect.bottom() + 1 - view, 0, std::max(firstWords, 0));
          if (rect.top() + firstLine <= scroll + view) {
            area->verticalScrollBar()->setValue(scroll);
            continue;
          }
          area->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 1, rect.height() / 2 + 1);
        }
      });
      break;
    }
    case WidgetAspect::kTreeRows:
      if (auto* model = TreeModel(widget)) {
        model->Reset();
        model->ShowSideways();
        // The reset closes every row in Qt, not in the tree itself: a row
        // just opened whose children came in since (a filter's list,
        // whose children are fetched as the row opens) stays open.
        ShowOpenRows(view, widget);
        // The reset clears what Qt shows selected, not the tree's own
        // selection (a refresh keeps it): shown again, a person's next
        // click replaces it instead of adding to rows Qt no longer showed.
        ShowSelection(view, widget);
      }
      break;
    case WidgetAspect::kTreeSelection: ShowSelection(view, widget); break;
    case WidgetAspect::kScroll: ShowScroll(view, widget); break;
    case WidgetAspect::kTreeScroll:
      if (auto* model = TreeModel(widget)) model->ShowFirstRow();
      break;
  }
}

void QtBackend::WidgetDestroyed(IControlView* view) {
  palettes_.Forget(view);
  const auto found = widgets_.find(view);
  if (found == widgets_.end()) return;
  QPointer<QWidget> widget = found->second;
  widgets_.erase(found);
  if (!widget) return;
  views_.erase(widget.data());
  if (QtTreeModel* model = TreeModel(widget)) model->Detach();
  // Its signals reach for the widget model, which is going; its parts go
  // with it, their entries now.
  widget->disconnect();
  for (QObject* child : widget->findChildren<QObject*>()) {
    if (auto* part = qobject_cast<QWidget*>(child)) views_.erase(part);
    child->disconnect();
  }
  widget->hide();
  widget->deleteLater();
}

std::vector<PMRect> QtBackend::ScreenAreas() {
  EnsureApplication();
  std::vector<PMRect> areas;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    areas.emplace_back(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
  }
  return areas;
}

int32 QtBackend::RunApplication(const PMString& title, const PMString& text, const std::string& screenshotPath) {
  EnsureApplication();
  // The window's event loop turns the host's (HostUIQt::StartHostPump).
  return HostUIQt::RunApplicationWindow(title, text, screenshotPath);
}

bool16 QtBackend::WaitIndicatorText(PMString* text) {
  QString shown;
  if (!waitKeeper_.ShownText(&shown)) return kFalse;
  *text = FromQString(shown);
  return kTrue;
}

void QtBackend::ProcessEvents() {
  if (!QApplication::instance()) return;
  QApplication::sendPostedEvents();
  QApplication::processEvents(QEventLoop::AllEvents);
}

int32 QtBackend::CountTextLines(const PMString& text, const InterfaceFontInfo& font, int32 width) {
  if (!QApplication::instance()) return -1;
  return HostUIQt::CountTextLines(text, font, width);
}
int32 QtBackend::MeasureTextWidth(const PMString& text, const InterfaceFontInfo& font) {
  if (!QApplication::instance()) return -1;
  // In the font a widget of that font draws with (HostUIQt::FontOf).
  QFont qfont = QApplication::font();
  if (font.IsValid()) {
    qfont.setPixelSize(font.GetFontHeight());
    qfont.setBold(font.GetFontName().GetUTF8String().find("Bold") != std::string::npos);
  }
  return QFontMetrics(qfont).horizontalAdvance(QtBackendToQString(HostUI::ShownText(text)));
}

void QtBackend::EnsureApplication() {
  if (QApplication::instance()) return;
  // Headless unless asked: without a display the offscreen platform
  // draws into memory.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "qzhost";
  static char* argv[] = {name, nullptr};
  app_ = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  HostUIQt::InstallFocusRing();
}

bool QtBackend::CanAskAPerson() const {
  const QString platform = QGuiApplication::platformName();
  return !platform.isEmpty() && platform != "offscreen" && platform != "minimal";
}

QWidget* QtBackend::Find(IControlView* view) const {
  const auto found = widgets_.find(view);
  return found == widgets_.end() ? nullptr : found->second.data();
}

}  // namespace HostUIQtBackend

namespace {

using HostUIQtBackend::QtBackend;

QtBackend& Backend() {
  static QtBackend* backend = new QtBackend;  // lives as long as the process: widgets may outlive any owner
  return *backend;
}

const bool gRegistered = [] {
  Backend();
  return true;
}();

}  // namespace

namespace HostUIQt {
void EnsureApplication() { Backend().EnsureApplication(); }
void SetMenusChangedCallback(std::function<void()> callback) { Backend().SetMenusChangedCallback(std::move(callback)); }
bool CanAskAPerson() { return Backend().CanAskAPerson(); }
void DockPalettes() { Backend().DockPalettes(); }
void KeepDockLayout() { Backend().SaveDockLayout(); }
QByteArray TakeWindowGeometry() { return Backend().TakeWindowGeometry(); }

}  // namespace HostUIQt
