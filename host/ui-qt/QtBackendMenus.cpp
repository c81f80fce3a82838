// The back end's menus (QtBackendMenus.h):
// a pop-up menu's items under the sub-menus their paths name, where it
// opens on the screen, its picture, and the notice to the application
// window that menus changed.
#include <algorithm>
#include <map>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>

#include "HostUI.h"
#include "QtBackendCore.h"
#include "QtBackendMenus.h"
#include "QtDragDrop.h"
#include "QtMnemonics.h"
#include "QtReadable.h"
#include "QtWidgetKinds.h"

namespace HostUIQtBackend {

void QtBackendMenus::MenusChanged() {
  if (menusChanged_) menusChanged_();
}

int32 QtBackendMenus::AskMenuChoice(IControlView* view, const PMPoint& where, const std::vector<PMString>& items,
                                    const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                                    const std::vector<PMString>& tips) {
  if (!backend_.CanAskAPerson()) return -1;
  QMenu menu;
  const std::vector<QAction*> shown = FillMenu(&menu, items, enabled, checked, tips);
  backend_.rightClickTaken_ = true;  // the click that asked has had its menu
  // At the place asked for in the widget that asks; a row of a tree (no
  // widget of its own) has it opened at its click; else at the pointer.
  QWidget* widget = HostUIQt::ModelPlaneOf(view, backend_.Find(view));
  const QPoint at(static_cast<int>(where.X().GetValue()), static_cast<int>(where.Y().GetValue()));
  QPoint place = QCursor::pos();
  if (widget && widget->isVisible()) place = widget->mapToGlobal(at);
  else if (!HostUIQt::RowGesturePoint().isNull()) place = HostUIQt::RowGesturePoint();
  // Without room below, Qt shows a menu asked for at the pointer above it,
  // at the top of the screen when the room above is short too: a long
  // menu of a row low on the screen opened far from the row. It stands on
  // the screen's bottom edge instead, as near the place as it fits.
  if (const QScreen* screen = QGuiApplication::screenAt(place)) {
    const QRect room = screen->availableGeometry();
    const int height = menu.sizeHint().height();
    if (place.y() + height > room.bottom() + 1) place.setY(std::max(room.top(), room.bottom() + 1 - height));
  }
  QAction* chosen = menu.exec(place);
  const auto hit = std::find(shown.begin(), shown.end(), chosen);
  return hit == shown.end() ? -1 : static_cast<int32>(hit - shown.begin());
}
bool16 QtBackendMenus::ScreenshotMenu(const std::vector<PMString>& items, const std::vector<bool16>& enabled,
                                      const std::vector<bool16>& checked, const std::string& pngPath) {
  backend_.EnsureApplication();
  // An open menu is a window of its own, not part of the window it
  // opened over: it is shown and drawn by itself.
  QMenu menu;
  FillMenu(&menu, items, enabled, checked);
  menu.popup(QPoint(0, 0));
  QApplication::processEvents();
  HostUIQt::ReportReadable(&menu, pngPath);
  const bool saved = menu.grab().save(QString::fromStdString(pngPath), "PNG");
  menu.hide();
  return saved ? kTrue : kFalse;
}
// The items of a menu, each under the sub-menus its path names; the
// items' actions in order.
std::vector<QAction*> QtBackendMenus::FillMenu(QMenu* top, const std::vector<PMString>& items,
                                               const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                                               const std::vector<PMString>& tips) {
  QMenu& menu = *top;
  // A greyed item's tooltip says why it cannot be chosen.
  menu.setToolTipsVisible(true);
  std::vector<QAction*> shown;
  // An item's path names its sub-menus ("Select Filter:My Jobs"): each
  // part but the last is a sub-menu, shown by its words.
  std::map<std::string, QMenu*> subMenus;
  // A part of an item's path: a string key where the plug-in named it by
  // one, whose translation may name its letter; other words (a filter's
  // name, a status's) are shown as they are.
  const auto words = [](const std::string& part) {
    PMString text(part.c_str());
    if (HostUI::ShownText(text) == text) text.SetTranslatable(kFalse);
    return HostUIQt::MenuWords(text);
  };
  const auto menuFor = [&](const std::string& path, std::string* last) {
    QMenu* into = &menu;
    std::string prefix;
    size_t start = 0;
    for (size_t colon = path.find(':'); colon != std::string::npos; colon = path.find(':', start)) {
      const std::string part = path.substr(start, colon - start);
      prefix += part + ":";
      QMenu*& sub = subMenus[prefix];
      if (!sub) {
        sub = into->addMenu(words(part));
        sub->setToolTipsVisible(true);
      }
      into = sub;
      start = colon + 1;
    }
    *last = path.substr(start);
    return into;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    std::string text;
    QMenu* into = menuFor(items[i].GetUTF8String(), &text);
    // An item with no words is a separator (the host's menus show a "-"
    // entry so); its place in the list is kept, it cannot be chosen.
    if (text.empty()) {
      shown.push_back(into->addSeparator());
      continue;
    }
    // An item's words are a string key where the plug-in named it by
    // one, as its sub-menus' are: a person reads the translation.
    QAction* action = into->addAction(words(text));
    action->setEnabled(i < enabled.size() && enabled[i]);
    // A choice in force (a shown column, the panel's filter) shows its mark.
    const bool marked = i < checked.size() && checked[i];
    action->setCheckable(marked);
    action->setChecked(marked);
    if (i < tips.size() && !tips[i].IsEmpty()) action->setToolTip(QtBackendToQString(HostUI::ShownText(tips[i])));
    shown.push_back(action);
  }
  // A letter chooses each item of the open menu, and each of its sub-menus'.
  HostUIQt::GiveMnemonics(menu.actions());
  for (const auto& [path, sub] : subMenus) HostUIQt::GiveMnemonics(sub->actions());
  return shown;
}

}  // namespace HostUIQtBackend
