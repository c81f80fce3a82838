// The application's window: the menu bar made from the menu manager (the
// host's File menu and the plug-ins' menus), kept in step with the action
// manager and the shortcut manager; a window per open layout document and
// per open story document (the text editor's), the
// front document following the active one; the toolbox; palettes as docks;
// the Links panel and the place gun; and the event loop of qzhost --gui.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QLayout>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <map>
#include <vector>

#include "HostMenuActivity.h"
#include "HostCommands.h"
#include "HostDesktop.h"
#include "HostLayoutView.h"
#include "HostLinksPanel.h"
#include "IPanelMgr.h"
#include "HostSession.h"
#include "HostShell.h"
#include "HostTools.h"
#include "HostUI.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPlaceGun.h"
#include "MainLoop.h"
#include "QtBackend.h"
#include "QtLayoutView.h"
#include "QtMnemonics.h"
#include "QtReadable.h"
#include "QtStoryView.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {

QMainWindow* gMainWindow = nullptr;

// Brings the palette's window within its screen as it first shows floating.
void AppWindowFitPalette(QWidget* palette);

QString ToQString(const PMString& text) { return QString::fromStdString(HostUI::ShownText(text).GetUTF8String()); }

QKeySequence KeysOf(const IShortcutManager::Shortcut& s) {
  // The host's Command is Ctrl here. Its Control, a key of its own beside
  // Command on the host's first platform, would be the Super key, which the
  // desktops here keep for themselves (a chord with it opens their
  // launcher, not the command): it is Alt, the one further modifier a
  // person here presses in a program's shortcuts, unless the chord holds
  // Option (Alt) already.
  int keys = s.key;
  const bool option = (s.modifiers & IShortcutManager::kOption) != 0;
  if (s.modifiers & IShortcutManager::kCommand) keys |= Qt::CTRL;
  if (s.modifiers & IShortcutManager::kControl) keys |= option ? Qt::META : Qt::ALT;
  if (option) keys |= Qt::ALT;
  if (s.modifiers & IShortcutManager::kShift) keys |= Qt::SHIFT;
  return QKeySequence(keys);
}

// The document a tab shows: a layout's view or a story's.
UIDRef DocumentOf(const QMdiSubWindow* sub) {
  QWidget* view = sub ? sub->widget() : nullptr;
  if (auto* layout = dynamic_cast<HostUIQt::LayoutView*>(view)) return layout->Document();
  if (auto* story = dynamic_cast<HostUIQt::StoryView*>(view)) return story->Document();
  return kInvalidUIDRef;
}

// A story document (the text editor's) is read and typed as its text; a
// layout in its layout view.
bool IsStoryDocument(const UIDRef& doc) {
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  return document && document->IsStoryDocument();
}

PMString DocName(const UIDRef& doc) {
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
  return document ? document->GetName() : PMString();
}

// What a person calls the application the window is: the layout editor or
// its companion story editor, never the program's file name or the key the
// session keeps for it.
QString ApplicationName() {
  return HostSession::GetApplication() == HostSession::Application::kTextEditor ? QString("Quzara Story Editor")
                                                                                : QString("Quzara Layout");
}

// The title bar names the front document first, then the application, as
// a desktop's own applications do; with no document, the application.
QString WindowTitle(const UIDRef& front) {
  const QString name = front.GetDataBase() ? ToQString(DocName(front)) : QString();
  return name.isEmpty() ? ApplicationName() : name + QString::fromUtf8(" \u2014 ") + ApplicationName();
}

// The item's state as its component tells it now: enabled, checked, its
// words and, greyed, the reason.
void AskState(QAction* action, IActionManager* actions) {
  const ActionID id = action->data().toInt();
  if (id == kInvalidActionID) return;
  const int16 state = actions->UpdateActionState(id);
  action->setEnabled(state & IActionStateList::kEnabledAction);
  action->setCheckable(state & IActionStateList::kSelectedAction);
  action->setChecked(state & IActionStateList::kSelectedAction);
  // Its words as they are now, keeping the letter the menu gave it while
  // they stay the same.
  HostUIQt::SetMenuWords(action, HostUIQt::MenuWords(actions->GetActionName(id)));
  // The reason the component gave with the state; an item that can run
  // carries none (an empty tip shows nothing).
  action->setToolTip(action->isEnabled() ? QString() : ToQString(actions->GetActionTip(id)));
}

// A command's keys run it only while its item is enabled, and the items'
// states are asked as their menu shows: keys pressed after the selection
// changed, with no menu opened since, met the state of the last look (Copy
// Without Link, looked at before a frame was selected, did nothing at its
// keys). Before the toolkit matches keys to a shortcut, the items on those
// keys are asked again.
class ShortcutStates : public QObject {
 public:
  explicit ShortcutStates(QMainWindow* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    // The toolkit hands one override up the widgets in turn: asked once.
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    if (key == seen_ && key->timestamp() == seenAt_ && pressed == seenKeys_) return false;
    seen_ = key;
    seenAt_ = key->timestamp();
    seenKeys_ = pressed;
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    if (!actions || !window_->menuBar()) return false;
    for (QAction* action : window_->menuBar()->findChildren<QAction*>())
      if (!action->shortcut().isEmpty() && action->shortcut() == pressed) AskState(action, actions.get());
    return false;
  }

 private:
  QMainWindow* window_;
  const QKeyEvent* seen_ = nullptr;
  quint64 seenAt_ = 0;
  QKeySequence seenKeys_;
};

class AppWindow : public QMainWindow {
 public:
  explicit AppWindow(const QString& plugIns) {
    gMainWindow = this;
    setObjectName("application");
    mdi_ = new QMdiArea;
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setDocumentMode(true);
    mdi_->setTabsClosable(true);
    setCentralWidget(mdi_);
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { Activated(sub); });
    BuildToolbox();
    new ShortcutStates(this);
    // The host's Links panel, docked with the palettes.
    HostLinksPanel::Install();
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) panels->ShowPanel(kLinksPanelWidgetID);
    placeGun_ = new QLabel;
    statusBar()->addPermanentWidget(placeGun_);
    // Who is signed in, and to which tenant, as the plug-in said last.
    sessionLine_ = new QLabel;
    sessionLine_->setObjectName("sessionLine");
    statusBar()->addPermanentWidget(sessionLine_);
    statusBar()->showMessage(plugIns);
    // Lines told before the window opened are not news in it.
    HostUI::GetStatusMessage(&statusMessages_);
    HostUIQt::SetMenusChangedCallback([this] { dirty_ = true; QTimer::singleShot(0, this, [this] { Rebuild(); }); });
    HostLayoutView::SetInvalidateCallback([this](const UIDRef& doc, bool16 now) {
      if (auto* view = dynamic_cast<HostUIQt::LayoutView*>(ViewOf(doc))) now ? view->repaint() : view->update();
    });
    HostCommands::SetQuitHandler([this] {
      quitting_ = true;
      close();
      QApplication::quit();
    });
    HostShell::SetFileChooser([this](bool save) {
      if (!HostUIQt::CanAskAPerson()) return std::string();
      const QString filter = "Documents (*.indd *.indt *.icml *.incx);;All files (*)";
      const QString path = save ? QFileDialog::getSaveFileName(this, "Save As", QString(), filter)
                                : QFileDialog::getOpenFileName(this, "Open", QString(), filter);
      return path.toStdString();
    });
    Rebuild();
    AddMenuBarKey();
    HostUIQt::DockPalettes();
    Sync();
  }
  ~AppWindow() override {
    // The document area outlives this body (QWidget's destructor deletes it)
    // and tells of its last tab going as it goes: by then this is no longer
    // an application window, so nothing of it may be called.
    QObject::disconnect(mdi_, nullptr, this, nullptr);
    HostUIQt::KeepDockLayout();
    HostUIQt::SetMenusChangedCallback(nullptr);
    HostLayoutView::SetInvalidateCallback(nullptr);
    HostCommands::SetQuitHandler(nullptr);
    HostShell::SetFileChooser(nullptr);
    gMainWindow = nullptr;
  }

  void Rebuild() {
    if (!dirty_) return;
    // A person in the bar's menus (one open, or the bar taken by F10 or
    // Alt) keeps them until they leave: the bar made again under an open
    // menu strands it, no longer the bar's, and the arrow keys no longer go
    // from menu to menu. The menus are made again once they left.
    if (menuBar()->activeAction()) {
      QTimer::singleShot(100, this, [this] { Rebuild(); });
      return;
    }
    dirty_ = false;
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    // The bar's clear() takes its menus off it but keeps them (each a child
    // of the bar): made again at each log-in and each change of the
    // plug-ins' menus, they would pile up over a long session. Nobody is in
    // them now (see above), but the item that asked for this may still be
    // running (a log-in's dialog turns the event loop under it): they go
    // once no item of the bar runs.
    for (QAction* top : menuBar()->actions())
      if (QMenu* old = top->menu()) retired_.push_back(old);
    menuBar()->clear();
    FreeRetiredMenus();
    submenus_.clear();
    if (!menus) return;
    // The host's own menus lead the menu bar, the plug-ins' follow.
    for (const char* own : {"Main:File:", "Main:Edit:", "Main:Layout:", "Main:View:"})
      if (!menus->GetMenuItems(PMString(own)).empty()) MenuFor(own);
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems()) Add(item);
    // A menu declared before anything is put in it (the toolbox's, while no
    // script is installed) would open as an empty strip that tells nothing:
    // it says there is nothing in it.
    for (const auto& [path, menu] : submenus_)
      if (menu->actions().isEmpty()) {
        QAction* none = menu->addAction(QStringLiteral("None"));
        none->setData(static_cast<int>(kInvalidActionID));
        none->setEnabled(false);
      }
    // Alt and a letter opens each menu of the bar, and in an open menu a
    // letter chooses each item.
    HostUIQt::GiveMnemonics(menuBar()->actions());
    for (const auto& [path, menu] : submenus_) HostUIQt::GiveMnemonics(menu->actions());
  }

  // F10 opens the menu bar's first menu, as on the desktops' own
  // applications; the arrow keys then go from menu to menu.
  void AddMenuBarKey() {
    auto* key = new QAction(this);
    key->setObjectName("menuBarKey");
    key->setShortcut(QKeySequence(Qt::Key_F10));
    key->setShortcutContext(Qt::WindowShortcut);
    addAction(key);
    QObject::connect(key, &QAction::triggered, this, [this] {
      for (QAction* menu : menuBar()->actions())
        if (menu->isVisible() && menu->isEnabled()) {
          menuBar()->setActiveAction(menu);
          return;
        }
    });
  }

  // Brings the windows in step with the host: a window per open layout and
  // per open story, the active one the front document's, the Links panel and
  // the place gun.
  void Sync() {
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    std::vector<UIDRef> open;
    for (int32 i = 0; docs && i < docs->GetDocCount(); ++i)
      if (HostLayoutView::HasView(docs->GetNthDoc(i)) || IsStoryDocument(docs->GetNthDoc(i)))
        open.push_back(docs->GetNthDoc(i));
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
      if (std::find(open.begin(), open.end(), DocumentOf(sub)) == open.end()) {
        syncing_ = true;
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        mdi_->removeSubWindow(sub);
        sub->deleteLater();
        syncing_ = false;
      }
    }
    for (const UIDRef& doc : open) {
      if (ViewOf(doc)) continue;
      QWidget* view = IsStoryDocument(doc) ? static_cast<QWidget*>(new HostUIQt::StoryView(doc))
                                           : static_cast<QWidget*>(new HostUIQt::LayoutView(doc));
      syncing_ = true;
      QMdiSubWindow* sub = mdi_->addSubWindow(view);
      // "[*]" is where the tab shows a modified document's mark.
      sub->setWindowTitle(ToQString(DocName(doc)) + "[*]");
      sub->setAttribute(Qt::WA_DeleteOnClose, false);
      // The tab's own window menu carries Qt's keys for its commands (Close
      // is Ctrl+W): beside File > Close's, the key was ambiguous and closed
      // nothing. The File menu's commands are the ones the keys run.
      if (QMenu* own = sub->systemMenu())
        for (QAction* action : own->actions()) action->setShortcut(QKeySequence());
      sub->installEventFilter(this);
      sub->showMaximized();
      syncing_ = false;
    }
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
      const IDataBase* db = DocumentOf(sub).GetDataBase();
      sub->setWindowModified(db && db->IsModified());
      // A story changed other than by typing in its view shows as it is now.
      if (auto* story = dynamic_cast<HostUIQt::StoryView*>(sub->widget())) story->Follow();
    }
    const UIDRef front = docs ? docs->GetFrontDoc() : kInvalidUIDRef;
    if (QWidget* view = ViewOf(front)) {
      QMdiSubWindow* sub = static_cast<QMdiSubWindow*>(view->parentWidget());
      if (mdi_->activeSubWindow() != sub) {
        syncing_ = true;
        mdi_->setActiveSubWindow(sub);
        syncing_ = false;
      }
    }
    // Only a document shown in the window names it.
    const QString title = WindowTitle(ViewOf(front) ? front : kInvalidUIDRef);
    if (windowTitle() != title) setWindowTitle(title);
    SyncLinks(front);
    SyncToolbox();
    const QString line = ToQString(HostUI::GetSessionLine());
    if (sessionLine_->text() != line) sessionLine_->setText(line);
    uint32 told = 0;
    const PMString message = HostUI::GetStatusMessage(&told);
    if (told != statusMessages_) {
      statusMessages_ = told;
      statusBar()->showMessage(ToQString(message));
    }
  }

  QWidget* ViewOf(const UIDRef& doc) const {
    if (!doc.GetDataBase()) return nullptr;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
      if (DocumentOf(sub) == doc) return sub->widget();
    return nullptr;
  }

 protected:
  // A palette an earlier run's arrangement left floating (a dock, the tools)
  // comes back within its screen as it first shows, whenever it is made:
  // that run's screen may have been a larger one.
  void childEvent(QChildEvent* event) override {
    QObject* child = event->child();
    if (event->polished() && (qobject_cast<QDockWidget*>(child) || qobject_cast<QToolBar*>(child)) &&
        !child->property("qzFitOnceFramed").toBool()) {
      child->setProperty("qzFitOnceFramed", true);
      AppWindowFitPalette(static_cast<QWidget*>(child));
    }
    QMainWindow::childEvent(event);
  }
  // Closing the window, as File > Quit, takes the quit road; the road closes it.
  void closeEvent(QCloseEvent* event) override {
    if (quitting_) return event->accept();
    event->ignore();
    HostCommands::Quit();
  }
  // A document window's close box closes the document through its command,
  // as a person's close: unsaved changes are asked about.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && !syncing_) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
        event->ignore();
        HostCommands::CloseDocument(DocumentOf(sub), HostCommands::kCloseAskingToSave);
        Sync();
        return true;
      }
    }
    return QMainWindow::eventFilter(watched, event);
  }

 private:
  void Activated(QMdiSubWindow* sub) {
    if (syncing_ || !sub) return;
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    const UIDRef doc = DocumentOf(sub);
    if (docs && doc.GetDataBase() && docs->GetFrontDoc() != doc) docs->SetFrontDoc(doc);
  }

  void BuildToolbox() {
    auto* toolbox = addToolBar("Tools");
    toolbox->setObjectName("toolbox");
    addToolBar(Qt::LeftToolBarArea, toolbox);
    auto* group = new QActionGroup(toolbox);
    InterfacePtr<IToolBoxUtils> tools(UtilsBoss::Query<IToolBoxUtils>());
    if (!tools) return;
    for (ClassID cls : tools->GetTools()) {
      const ClassID before = tools->GetActiveToolClass();
      tools->SetActiveTool(cls);
      InterfacePtr<ITool> chosen(tools->QueryActiveTool());
      tools->SetActiveTool(before);
      QAction* action = toolbox->addAction(chosen ? ToQString(chosen->GetName()) : QString("Tool"));
      action->setCheckable(true);
      action->setChecked(cls == before);
      action->setData(static_cast<qulonglong>(cls.Get()));
      group->addAction(action);
      QObject::connect(action, &QAction::triggered, action, [cls] {
        if (InterfacePtr<IToolBoxUtils> t = UtilsBoss::Query<IToolBoxUtils>()) t->SetActiveTool(cls);
      });
    }
  }

  // The highlighted tool is the active one, whoever changed it (opening a
  // document, a plug-in, a script), not only the last one clicked here.
  void SyncToolbox() {
    InterfacePtr<IToolBoxUtils> tools(UtilsBoss::Query<IToolBoxUtils>());
    auto* toolbox = findChild<QToolBar*>("toolbox");
    if (!tools || !toolbox) return;
    const qulonglong active = static_cast<qulonglong>(tools->GetActiveToolClass().Get());
    for (QAction* action : toolbox->actions())
      if (action->isCheckable() && action->data().toULongLong() == active && !action->isChecked())
        action->setChecked(true);
  }

  // The name of the file at the address, decoded as a person wrote it.
  static std::string NameOf(const URI& resource) {
    const std::string path = resource.GetPath().empty() ? resource.GetURI() : resource.GetPath();
    return path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  }

  void SyncLinks(const UIDRef& front) {
    HostLinksPanel::Refresh();
    InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(front);
    placeGun_->setText(gun && gun->IsLoaded()
                           ? QString("Place gun: %1 loaded, next %2")
                                 .arg(gun->GetItemCount())
                                 .arg(QString::fromStdString(NameOf(gun->GetNthItem(0))))
                           : QString());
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
    // A path's parts are string keys where a plug-in named its menus by key.
    const QString shown = ToQString(PMString(title.c_str()));
    QMenu* menu = parent ? parent->addMenu(shown) : menuBar()->addMenu(shown);
    // A greyed item's tooltip says why it cannot run now, as in the pop-up
    // menus.
    menu->setToolTipsVisible(true);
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
      for (QAction* action : menu->actions()) AskState(action, actions.get());
      // Words changed by their state (or items made by the preparing) take
      // their letters again.
      HostUIQt::GiveMnemonics(menu->actions());
    });
    submenus_[menuPath] = menu;
    return menu;
  }

  void Add(const IMenuManager::MenuItem& item) {
    std::string path = item.path.GetUTF8String();
    // Only "Main" is the menu bar: a menu of another root is a context menu
    // (a jobs row's, a column header's, a panel's own) and pops up where it
    // belongs (IMenuManager::PopUpMenu), never here.
    if (path.compare(0, 5, "Main:") != 0) return;
    if (!path.empty() && path.back() == ':') {
      MenuFor(path);
      return;
    }
    const bool separator = path.size() >= 2 && path.compare(path.size() - 2, 2, ":-") == 0;
    const auto colon = path.rfind(':', separator ? path.size() - 2 : std::string::npos);
    // An item added under a menu's own path ("Main:Quzara:Route article",
    // the items of that sub-menu) goes into that menu, named by its action.
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    const bool inMenuNamed =
        !separator && menus && !menus->GetMenuItems(PMString((path + ":").c_str(), PMString::kDontTranslateDuringCall)).empty();
    QMenu* menu = inMenuNamed ? MenuFor(path + ":")
                              : MenuFor(colon == std::string::npos ? std::string() : path.substr(0, colon + 1));
    if (!menu) return;
    if (separator) {
      menu->addSeparator();
      return;
    }
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    InterfacePtr<IShortcutManager> shortcuts(QuerySessionInterface<IShortcutManager>());
    const PMString name = actions && actions->IsValidAction(item.actionID) ? actions->GetActionName(item.actionID)
                                                                           : PMString(path.substr(colon + 1));
    QAction* action = menu->addAction(HostUIQt::MenuWords(name));
    action->setData(item.actionID);
    if (shortcuts)
      for (const auto& s : shortcuts->GetShortcuts(item.actionID)) action->setShortcut(KeysOf(s));
    const ActionID id = item.actionID;
    QObject::connect(action, &QAction::triggered, action, [this, id] {
      struct Running {
        explicit Running(AppWindow* window) : window_(window) { ++window_->running_; }
        ~Running() {
          if (--window_->running_ == 0 && !window_->retired_.empty())
            QTimer::singleShot(0, window_, [window = window_] { window->FreeRetiredMenus(); });
        }
        AppWindow* window_;
      } running(this);
      try {
        HostMenuActivity::ChooseItem(id);
      } catch (const std::exception& e) {
        HostUI::ReportFailure(e.what(), PMString());
      }
    });
  }

  // The menus the bar was made of before, deleted once no item of the bar
  // runs: the menu of one still running is on the stack below it.
  void FreeRetiredMenus() {
    if (running_ > 0) return;
    for (const QPointer<QMenu>& menu : retired_)
      if (menu) menu->deleteLater();
    retired_.clear();
  }

  bool dirty_ = true;
  bool quitting_ = false;
  bool syncing_ = false;
  QMdiArea* mdi_ = nullptr;
  QLabel* placeGun_ = nullptr;
  QLabel* sessionLine_ = nullptr;
  uint32 statusMessages_ = 0;  // the host's status messages shown so far
  std::map<std::string, QMenu*> submenus_;
  // The bar's menus of before its last rebuild, not deleted yet.
  std::vector<QPointer<QMenu>> retired_;
  // How many of the bar's items run now (one may run inside another's
  // dialog).
  int running_ = 0;
};

}  // namespace

namespace HostUIQt {
void SetMainWindow(QMainWindow* window) { gMainWindow = window; }
QMainWindow* GetMainWindow() { return gMainWindow; }
}  // namespace HostUIQt

namespace {
// What of a screen's free area a window whose frame adds `frame` may take.
QSize AppWindowRoomWithin(const QRect& available, const QMargins& frame) {
  return QSize(std::max(1, available.width() - frame.left() - frame.right()),
               std::max(1, available.height() - frame.top() - frame.bottom()));
}
}  // namespace

QRect HostUIQt::FitWindowToScreen(const QSize& wanted, const QRect& available, const QMargins& frame) {
  const QSize size = wanted.boundedTo(AppWindowRoomWithin(available, frame));
  const QSize outer = size.grownBy(frame);
  const QPoint corner(available.left() + (available.width() - outer.width()) / 2,
                      available.top() + (available.height() - outer.height()) / 2);
  return QRect(corner, outer);
}

namespace {
// The frame a window manager puts round a window: its title bar and borders
// once framed, else as the style reckons them.
QMargins FrameOf(const QWidget* window) {
  if (window->isVisible() && window->frameGeometry() != window->geometry()) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  }
  const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
  return QMargins(border, HostUIQt::TitleBarHeight(window) + border, border, border);
}

QRect AvailableFor(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1000, 700);
}
}  // namespace

namespace {
// Brings a window within its screen's room as it first shows with the frame
// the window manager gave it (or shows frameless), then leaves it where the
// person puts it. The application window is centred there when it must
// move; a palette keeps to its side of the screen, moved no further than it
// must.
class AppWindowFitOnceFramed : public QObject {
 public:
  AppWindowFitOnceFramed(QWidget* window, bool palette) : QObject(window), window_(window), palette_(palette) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (done_) return false;
    // The window manager maps its frame once it framed the window: the
    // window's platform window is exposed then (its own place may not
    // change, and so nothing else may tell).
    QWindow* platform = window_->windowHandle();
    if (object == window_ && type == QEvent::Show && platform && !platform->property("qzFitWatched").toBool()) {
      platform->setProperty("qzFitWatched", true);
      platform->installEventFilter(this);
    }
    const bool ours = (object == window_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) ||
                      (object == platform && type == QEvent::Expose);
    if (!ours || !window_->isVisible()) return false;
    // A palette shown docked is the window's to place.
    if (!HostUIQt::CanAskAPerson() || !window_->isWindow()) return Done();
    // A window the manager does not frame (a frameless one) is as it will
    // stay once shown.
    if (window_->frameGeometry() == window_->geometry() && !window_->windowFlags().testFlag(Qt::FramelessWindowHint))
      return false;
    // After the event: the window's own handling of it first.
    QTimer::singleShot(0, window_, [window = window_, palette = palette_] {
      if (!palette) HostUIQt::KeepWithinScreen(window);
      else if (window->isVisible()) HostUIQt::KeepPaletteWithinScreen(window, AvailableFor(window));
    });
    return Done();
  }

 private:
  bool Done() {
    done_ = true;
    if (QWindow* platform = window_->windowHandle()) platform->removeEventFilter(this);
    deleteLater();
    return false;
  }
  QWidget* window_;
  const bool palette_;
  bool done_ = false;
};

void AppWindowFitPalette(QWidget* palette) { new AppWindowFitOnceFramed(palette, true); }
}  // namespace

// The window names itself (the application and its front document) as it
// keeps in step with the host: a caller's title is not shown.
QMainWindow* HostUIQt::OpenApplicationWindow(const PMString& /*title*/, const PMString& text) {
  EnsureApplication();
  HostShell::InstallFileMenu();
  // This host hands no file to another application: before a person, an
  // opening asked of the desktop fails, so that the plug-ins say so instead
  // of taking it for done with nothing on screen.
  HostDesktop::SetDefaultApplicationResult(kFailure);
  auto* window = new AppWindow(QString::fromStdString(text.GetUTF8String()).trimmed().replace('\n', "  "));
  window->setAttribute(Qt::WA_DeleteOnClose);
  PlaceOnScreen(window);
  // The window manager's frame is known once it framed the window, on a
  // loaded machine well after the window showed: a window that then reaches
  // past the screen (a taller title bar than reckoned, a place and size an
  // earlier run left on a larger screen) is brought within it.
  new AppWindowFitOnceFramed(window, false);
  window->show();
  // Where no window manager frames it, as the style reckons its frame.
  QTimer::singleShot(0, window, [window] { KeepWithinScreen(window); });
  return window;
}

// The window opens where the person left it (maximised too), else large on
// the screen it opens on: most of a large screen, the whole of a small one,
// never past its edges.
void HostUIQt::PlaceOnScreen(QMainWindow* window) {
  const QByteArray left = TakeWindowGeometry();
  if (!left.isEmpty() && window->restoreGeometry(left)) {
    if (!window->isMaximized() && !window->isFullScreen()) KeepWithinScreen(window);
    return;
  }
  // Drawn into memory (offscreen) there is no person's screen to fit: the
  // window takes the size its pictures are made at (scripts/screens gives
  // them a screen that holds it).
  if (!CanAskAPerson()) {
    window->resize(1000, 700);
    return;
  }
  const QRect available = AvailableFor(window);
  const QSize wanted(std::max(1000, available.width() * 17 / 20), std::max(700, available.height() * 17 / 20));
  const QMargins frame = FrameOf(window);
  const QRect outer = FitWindowToScreen(wanted, available, frame);
  window->setGeometry(outer.marginsRemoved(frame));
}

void HostUIQt::KeepWithinScreen(QWidget* window) {
  if (!window || window->isMaximized() || window->isFullScreen() || !CanAskAPerson()) return;
  const QRect available = AvailableFor(window);
  const QMargins frame = FrameOf(window);
  const QRect outer = window->geometry().marginsAdded(frame);
  if (available.contains(outer)) return;
  // The palettes docked in one column (a workspace from a larger screen)
  // may together ask more than this screen's height, each of them less
  // than half of it: the window could not be made as small as the screen.
  // They scroll instead, and the window's least size is counted again.
  const QSize room = AppWindowRoomWithin(available, frame);
  if (QLayout* layout = window->layout();
      layout && !window->property(kDocksScrollProperty).toBool() &&
      (window->minimumSizeHint().height() > room.height() || window->minimumSizeHint().width() > room.width())) {
    window->setProperty(kDocksScrollProperty, true);
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
      if (QWidget* scroll = dock->widget()) scroll->updateGeometry();
    layout->invalidate();
    layout->activate();
  }
  const QRect fitted = FitWindowToScreen(window->size(), available, frame);
  window->setGeometry(fitted.marginsRemoved(frame));
}

void HostUIQt::KeepPaletteWithinScreen(QWidget* window, const QRect& available) {
  if (!window) return;
  const QMargins frame =
      window->isVisible() && window->frameGeometry() != window->geometry() ? FrameOf(window) : QMargins();
  const QSize room = AppWindowRoomWithin(available, frame);
  const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSizeHint().boundedTo(room));
  QRect outer = QRect(window->pos(), size).marginsAdded(frame);
  outer.moveLeft(std::clamp(outer.left(), available.left(), available.right() - outer.width() + 1));
  outer.moveTop(std::clamp(outer.top(), available.top(), available.bottom() - outer.height() + 1));
  const QRect place = outer.marginsRemoved(frame);
  if (place != window->geometry()) window->setGeometry(place);
}

void HostUIQt::SyncApplicationWindow() {
  if (auto* window = dynamic_cast<AppWindow*>(gMainWindow)) window->Sync();
}

int HostUIQt::RunApplicationWindow(const PMString& title, const PMString& text, const std::string& screenshotPath) {
  QPointer<QMainWindow> window = OpenApplicationWindow(title, text);
  if (!screenshotPath.empty()) {
    for (int i = 0; i < 3; ++i) {
      HostMainLoop::RunOnce(0);
      SyncApplicationWindow();
      QApplication::processEvents();
    }
    // Its docks laid out again for the window's final size, as the window
    // a person sees settles: one dock of a column may still stand at the
    // width it had before the window took its size.
    if (window->layout()) window->layout()->activate();
    QApplication::processEvents();
    HostUIQt::ReportReadable(window, screenshotPath);
    const bool written = window->grab().save(QString::fromStdString(screenshotPath), "PNG");
    delete window;
    return written ? 0 : 1;
  }
  // The host's idle tasks and timers run between the window's events.
  const std::unique_ptr<QObject> pump = StartHostPump();
  const int status = QApplication::exec();
  delete window;
  return status;
}
