// The application's window: the menu bar made from the menu manager, kept in
// step with the action manager and the shortcut manager, and the event loop
// of qzhost --gui.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <exception>
#include <map>

#include "HostUI.h"
#include "IActionManager.h"
#include "MainLoop.h"
#include "QtBackend.h"

namespace {

QString ToQString(const PMString& text) { return QString::fromStdString(HostUI::ShownText(text).GetUTF8String()); }

QKeySequence KeysOf(const IShortcutManager::Shortcut& s) {
  // The host's Command is Ctrl here, its Control the Meta key.
  int keys = s.key;
  if (s.modifiers & IShortcutManager::kCommand) keys |= Qt::CTRL;
  if (s.modifiers & IShortcutManager::kControl) keys |= Qt::META;
  if (s.modifiers & IShortcutManager::kOption) keys |= Qt::ALT;
  if (s.modifiers & IShortcutManager::kShift) keys |= Qt::SHIFT;
  return QKeySequence(keys);
}

class AppWindow : public QMainWindow {
 public:
  AppWindow() {
    HostUIQt::SetMenusChangedCallback([this] { dirty_ = true; QTimer::singleShot(0, this, [this] { Rebuild(); }); });
    Rebuild();
  }
  ~AppWindow() override { HostUIQt::SetMenusChangedCallback(nullptr); }

  void Rebuild() {
    if (!dirty_) return;
    dirty_ = false;
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    menuBar()->clear();
    submenus_.clear();
    if (!menus) return;
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems()) Add(item);
  }

 private:
  // "Main:Quzara:Check Out": the top menu "Quzara"; "Main" is the menu bar.
  QMenu* MenuFor(const std::string& menuPath) {
    if (menuPath.empty() || menuPath == "Main:") return nullptr;
    auto found = submenus_.find(menuPath);
    if (found != submenus_.end()) return found->second;
    std::string parentPath = menuPath.substr(0, menuPath.size() - 1);
    const auto colon = parentPath.rfind(':');
    const std::string title = parentPath.substr(colon == std::string::npos ? 0 : colon + 1);
    parentPath = colon == std::string::npos ? std::string() : parentPath.substr(0, colon + 1);
    QMenu* parent = MenuFor(parentPath);
    QMenu* menu = parent ? parent->addMenu(QString::fromStdString(title))
                         : menuBar()->addMenu(QString::fromStdString(title));
    const PMString path(menuPath);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, path] {
      // As the host does before a menu shows: dynamic items rebuilt,
      // states asked of the components.
      InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
      InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
      if (!menus || !actions) return;
      try {
        menus->PrepareMenu(path);
      } catch (const std::exception& e) {
        HostUI::ReportFailure(e.what(), PMString());
      }
      for (QAction* action : menu->actions()) {
        const ActionID id = action->data().toInt();
        if (id == kInvalidActionID) continue;
        const int16 state = actions->UpdateActionState(id);
        action->setEnabled(state & IActionStateList::kEnabledAction);
        action->setCheckable(state & IActionStateList::kSelectedAction);
        action->setChecked(state & IActionStateList::kSelectedAction);
        action->setText(ToQString(actions->GetActionName(id)).replace('&', "&&"));
      }
    });
    submenus_[menuPath] = menu;
    return menu;
  }

  void Add(const IMenuManager::MenuItem& item) {
    std::string path = item.path.GetUTF8String();
    if (!path.empty() && path.back() == ':') {
      MenuFor(path);
      return;
    }
    const bool separator = path.size() >= 2 && path.compare(path.size() - 2, 2, ":-") == 0;
    const auto colon = path.rfind(':', separator ? path.size() - 2 : std::string::npos);
    QMenu* menu = MenuFor(colon == std::string::npos ? std::string() : path.substr(0, colon + 1));
    if (!menu) return;
    if (separator) {
      menu->addSeparator();
      return;
    }
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    InterfacePtr<IShortcutManager> shortcuts(QuerySessionInterface<IShortcutManager>());
    const PMString name = actions && actions->IsValidAction(item.actionID) ? actions->GetActionName(item.actionID)
                                                                           : PMString(path.substr(colon + 1));
    QAction* action = menu->addAction(ToQString(name).replace('&', "&&"));
    action->setData(item.actionID);
    if (shortcuts)
      for (const auto& s : shortcuts->GetShortcuts(item.actionID)) action->setShortcut(KeysOf(s));
    const ActionID id = item.actionID;
    QObject::connect(action, &QAction::triggered, action, [id] {
      InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
      if (!actions) return;
      try {
        actions->PerformAction(id);
      } catch (const std::exception& e) {
        HostUI::ReportFailure(e.what(), PMString());
      }
    });
  }

  bool dirty_ = true;
  std::map<std::string, QMenu*> submenus_;
};

}  // namespace

int HostUIQt::RunApplicationWindow(const PMString& title, const PMString& text, const std::string& screenshotPath) {
  EnsureApplication();
  AppWindow window;
  window.setWindowTitle(ToQString(title));
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromStdString(text.GetUTF8String()));
  label->setMargin(12);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  window.setCentralWidget(label);
  window.resize(640, 400);
  window.show();
  if (!screenshotPath.empty()) {
    QApplication::processEvents();
    return window.grab().save(QString::fromStdString(screenshotPath), "PNG") ? 0 : 1;
  }
  // The host's idle tasks and timers run between the window's events.
  QTimer pump;
  QObject::connect(&pump, &QTimer::timeout, [] { HostMainLoop::RunOnce(0); });
  pump.start(10);
  QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
  QApplication::setQuitOnLastWindowClosed(true);
  return QApplication::exec();
}
