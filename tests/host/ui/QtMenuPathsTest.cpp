// The application window's menu bar built from the menu manager: an item
// added under its menu's own path (a plug-in's dynamic sub-menu) shows in
// that menu, named by its action.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <set>
#include <string>
#include <vector>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "QtBackend.h"
#include "QtMnemonics.h"
#include "TestSupport.h"

namespace qt_menu_paths_test {

constexpr ClassID kTipActionsBoss{0x7C0100};
constexpr ImplementationID kTipActionsImpl{0x7C0101};
constexpr ActionID kTipCheckOut = 0x7C0102;
constexpr ActionID kTipAbout = 0x7C0103;
// Whether Check Out can run now; greyed, its component says why.
bool gTipCheckOutEnabled = false;
// Other items the component greys now.
std::set<ActionID> gGreyed;

class TipActions : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    for (int32 i = 0; i < list->Length(); ++i) {
      const bool enabled =
          (list->GetNthAction(i) != kTipCheckOut || gTipCheckOutEnabled) && !gGreyed.count(list->GetNthAction(i));
      list->SetNthActionState(i, enabled ? IActionStateList::kEnabledAction : IActionStateList::kDisabled_Unselected);
      if (!enabled) list->SetNthActionTip(i, PMString::Verbatim("Log in to check jobs out."));
    }
  }
  void DoAction(IActiveContext*, ActionID, GSysPoint, IPMUnknown*) override {}
};
CREATE_PMINTERFACE(TipActions, kTipActionsImpl)
const bool gTipTable = [] {
  ComponentRegistry::RegisterBossTable(
      "QtMenuPathsTest", {{kTipActionsBoss, "kTipActionsBoss", {{IID_IACTIONCOMPONENT, kTipActionsImpl}}}});
  return true;
}();

class QtMenuPathsTest : public ::testing::Test {
 protected:
  void TearDown() override { HostUIUser::Reset(); }
  ScopedHostSession session_;
};

QMenu* SubMenu(QWidget* in, const QString& title) {
  const QList<QAction*> actions = in->actions();
  for (QAction* a : actions)
    // A title reads without the mark of the letter Alt opens it with.
    if (a->menu() && QString(a->text()).remove('&') == title) return a->menu();
  return nullptr;
}

// The items' words, without the mark of the letter that chooses each.
std::vector<std::string> Texts(QMenu* menu) {
  std::vector<std::string> texts;
  for (QAction* a : menu->actions())
    texts.push_back(QString(a->text()).remove('&').toStdString() + (a->menu() ? ">" : ""));
  return texts;
}

TEST_F(QtMenuPathsTest, ItemsAddedUnderASubMenusOwnPathShowInThatSubMenu) {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  const struct {
    ActionID id;
    const char* name;
  } named[] = {{0x7C0001, "Other"}, {0x7C0002, "Single"}, {0x7C0003, "Job A"}, {0x7C0004, "Job B"}};
  for (const auto& n : named) {
    PMString name(n.name);
    name.SetTranslatable(kFalse);
    actions->AddAction(kHostOutputActionComponentBoss, n.id, name, PMString("KBSCE Other"), 0, 1);
  }
  menus->AddMenuItem(0x7C0001, PMString("Main:Plug:Other"), 1.0);
  menus->AddMenuItem(0x7C0002, PMString("Main:Plug"), 2.0);
  menus->AddMenuItem(0, PMString("Main:Plug:Route:"), 3.0);
  menus->AddMenuItem(0x7C0003, PMString("Main:Plug:Route"), 4.0);
  menus->AddMenuItem(0x7C0004, PMString("Main:Plug:Route"), 5.0);

  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  QMenu* plug = SubMenu(window->menuBar(), "Plug");
  ASSERT_NE(plug, nullptr);
  EXPECT_EQ(Texts(plug), (std::vector<std::string>{"Other", "Single", "Route>"})) << "by their positions";
  QMenu* route = SubMenu(plug, "Route");
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(Texts(route), (std::vector<std::string>{"Job A", "Job B"}));
  window->close();
  delete window.data();
}

// Context menus (a jobs row's, a column header's, a panel's own, each a root
// of its own) stay in their context: only "Main" makes the menu bar, and a
// "-" entry there is a separator, never an item.
TEST_F(QtMenuPathsTest, OnlyMainMenusReachTheMenuBarAndADashIsASeparator) {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  const struct {
    ActionID id;
    const char* name;
    const char* path;
    double position;
  } items[] = {
      {0x7C0011, "First", "Main:Plug:First", 1.0},
      {0x7C0012, "Second", "Main:Plug:Second", 3.0},
      {0x7C0013, "Row item", "RowMenu:Row item", 1.0},
      {0x7C0014, "Column", "HeaderMenu:Columns:Column", 1.0},
      {0x7C0015, "Panel item", "PanelMenu:Filter:Panel item", 1.0},
  };
  for (const auto& item : items) {
    PMString name(item.name);
    name.SetTranslatable(kFalse);
    actions->AddAction(kHostOutputActionComponentBoss, item.id, name, PMString("KBSCE Other"), 0, 1);
    menus->AddMenuItem(item.id, PMString(item.path), item.position);
  }
  menus->AddMenuItem(0, PMString("Main:Plug:-"), 2.0);
  menus->AddMenuItem(0, PMString("PanelMenu:Filter:-"), 2.0);

  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  QApplication::processEvents();
  std::vector<std::string> bar;
  for (QAction* top : window->menuBar()->actions()) bar.push_back(QString(top->text()).remove('&').toStdString());
  EXPECT_EQ(bar, (std::vector<std::string>{"File", "Edit", "Layout", "View", "Plug"}));
  QMenu* plug = SubMenu(window->menuBar(), "Plug");
  ASSERT_NE(plug, nullptr);
  ASSERT_EQ(plug->actions().size(), 3);
  EXPECT_TRUE(plug->actions()[1]->isSeparator());
  EXPECT_EQ(Texts(plug), (std::vector<std::string>{"First", "", "Second"}));
  window->close();
  delete window.data();
}

// A menu declared with nothing in it yet (the toolbox's, with no script
// installed) says so when it opens, and loses that line once it has items.
TEST_F(QtMenuPathsTest, AMenuWithNothingInItSaysNone) {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  menus->AddMenuItem(0, PMString("Main:Plug:Toolbox:"), 1.0);
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  QApplication::processEvents();
  QMenu* plug = SubMenu(window->menuBar(), "Plug");
  ASSERT_NE(plug, nullptr);
  QMenu* toolbox = SubMenu(plug, "Toolbox");
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(Texts(toolbox), (std::vector<std::string>{"None"}));
  ASSERT_EQ(toolbox->actions().size(), 1);
  EXPECT_FALSE(toolbox->actions()[0]->isEnabled()) << "a line that says so, not a command";

  PMString name("Export");
  name.SetTranslatable(kFalse);
  actions->AddAction(kHostOutputActionComponentBoss, 0x7C0021, name, PMString("KBSCE Other"), 0, 1);
  menus->AddMenuItem(0x7C0021, PMString("Main:Plug:Toolbox:Export"), 1.0);
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  plug = SubMenu(window->menuBar(), "Plug");
  ASSERT_NE(plug, nullptr);
  toolbox = SubMenu(plug, "Toolbox");
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(Texts(toolbox), (std::vector<std::string>{"Export"}));
  window->close();
  delete window.data();
}

// A greyed item of the menu bar says why in its tooltip, as the pop-up
// menus' items do; once it can run, it carries no reason.
TEST_F(QtMenuPathsTest, AGreyedMenuBarItemSaysWhyInItsTooltip) {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  for (const auto& [id, name] : {std::pair<ActionID, const char*>{kTipCheckOut, "Check Out"}, {kTipAbout, "About"}}) {
    actions->AddAction(kTipActionsBoss, id, PMString::Verbatim(name), PMString("KBSCE Other"), 0, 1);
    menus->AddMenuItem(id, PMString((std::string("Main:Plug:") + name).c_str()), id == kTipCheckOut ? 1.0 : 2.0);
  }
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  QApplication::processEvents();
  QMenu* plug = SubMenu(window->menuBar(), "Plug");
  ASSERT_NE(plug, nullptr);
  const auto itemNamed = [plug](const QString& text) -> QAction* {
    for (QAction* a : plug->actions())
      if (QString(a->text()).remove('&') == text) return a;
    return nullptr;
  };
  // What the person reads when the pointer rests on the item: the tooltip
  // the menu shows, or "" for none. (A tip taken down fades out rather than
  // going at once: a stand-in shown first tells a tip left from one shown.)
  const auto tipShown = [plug](QAction* item) {
    const QString before = QStringLiteral("(no tip shown)");
    QToolTip::showText(plug->mapToGlobal(QPoint(0, 0)), before, plug);
    const QPoint at = plug->actionGeometry(item).center();
    QHelpEvent rest(QEvent::ToolTip, at, plug->mapToGlobal(at));
    QApplication::sendEvent(plug, &rest);
    return QToolTip::isVisible() && QToolTip::text() != before ? QToolTip::text().toStdString() : std::string();
  };
  const struct {
    bool enabled;
    const char* tip;
  } cases[] = {{false, "Log in to check jobs out."}, {true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enabled ? "can run" : "greyed");
    gTipCheckOutEnabled = c.enabled;
    plug->popup(QPoint(0, 0));
    QApplication::processEvents();
    QAction* checkOut = itemNamed("Check Out");
    ASSERT_NE(checkOut, nullptr);
    EXPECT_EQ(checkOut->isEnabled(), c.enabled);
    EXPECT_EQ(tipShown(checkOut), c.tip);
    EXPECT_EQ(tipShown(itemNamed("About")), "") << "an item that can run carries no reason";
    plug->hide();
    QToolTip::hideText();
  }
  gTipCheckOutEnabled = false;
  window->close();
  delete window.data();
}

// The menu bar is made again whenever the menus change (each log-in, a
// plug-in's dynamic items): the menus of the bar made before go, so that a
// long session holds the bar's menus once, not once per rebuild.
TEST_F(QtMenuPathsTest, RebuildingTheMenuBarKeepsNoOldMenus) {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  PMString name("Refresh");
  name.SetTranslatable(kFalse);
  actions->AddAction(kHostOutputActionComponentBoss, 0x7C0031, name, PMString("KBSCE Other"), 0, 1);
  menus->AddMenuItem(0x7C0031, PMString("Main:Plug:Sub:Refresh"), 1.0);
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  // A change of the menus rebuilds the bar at the event loop's next turn.
  const auto rebuilt = [&] {
    menus->RemoveActionMenuItems(0x7C0031);
    menus->AddMenuItem(0x7C0031, PMString("Main:Plug:Sub:Refresh"), 1.0);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window->findChildren<QMenu*>().size();
  };
  const qsizetype once = rebuilt();
  ASSERT_NE(SubMenu(SubMenu(window->menuBar(), "Plug"), "Sub"), nullptr) << "the bar was built";
  qsizetype tenth = 0;
  for (int n = 0; n < 9; ++n) tenth = rebuilt();
  EXPECT_EQ(tenth, once) << "menus under the window after one rebuild and after ten";
  QMenu* sub = SubMenu(SubMenu(window->menuBar(), "Plug"), "Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Texts(sub), (std::vector<std::string>{"Refresh"}));
  window->close();
  delete window.data();
}

}  // namespace qt_menu_paths_test

namespace qt_menu_paths_test {

// The letter each entry of `entries` is chosen by, lower case; ' ' for none.
std::vector<QChar> Letters(const QList<QAction*>& entries) {
  std::vector<QChar> letters;
  for (QAction* a : entries) {
    if (a->isSeparator()) continue;
    const int at = HostUIQt::MnemonicAt(a->text());
    letters.push_back(at < 0 ? QChar(' ') : a->text()[at].toLower());
  }
  return letters;
}

// Each entry has a letter and no two share one.
void ExpectEachHasALetterOfItsOwn(const std::vector<QChar>& letters) {
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_NE(letters[i], QChar(' ')) << "entry " << i << " has no letter";
    for (size_t j = i + 1; j < letters.size(); ++j)
      EXPECT_NE(letters[i], letters[j]) << "entries " << i << " and " << j << " share "
                                        << QString(letters[i]).toStdString();
  }
}

// Every title of the menu bar and every item of its menus has a letter of
// its own words that chooses it, none taken twice in one menu, given by the
// host however the plug-in declared it (a title naming its letter keeps
// it); Alt and the first title's letter opens the first menu.
TEST_F(QtMenuPathsTest, EveryTitleAndItemHasALetterOfItsOwnInItsMenu) {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  // Words whose first letters meet, one naming its own letter, and names
  // from the server with an "&" that is no mark.
  const struct {
    ActionID id;
    const char* name;
    bool declared;  // the plug-in's own words, not a name from the server
    const char* path;
  } items[] = {
      {0x7C0041, "Check Out", true, "Main:&Plug:Check Out"},
      {0x7C0042, "Check In...", true, "Main:&Plug:Check In..."},
      {0x7C0043, "Cancel Check-Out", true, "Main:&Plug:Cancel Check-Out"},
      {0x7C0044, "Re&fresh", true, "Main:&Plug:Refresh"},
      {0x7C0045, "Tenant B & Co", false, "Main:&Plug:Tenant"},
      {0x7C0046, "R&D", false, "Main:&Plug:RD"},
      {0x7C0047, "Pin", true, "Main:Pins:Pin"},
  };
  for (const auto& item : items) {
    PMString name(item.name);
    name.SetTranslatable(item.declared ? kTrue : kFalse);
    actions->AddAction(kHostOutputActionComponentBoss, item.id, name, PMString("KBSCE Other"), 0, 1);
    menus->AddMenuItem(item.id, PMString(item.path), 1.0 + (item.id & 0xF));
  }
  // A menu longer than the letters its words offer (twelve entries, nine
  // letters among them), some greyed. The first entries take the first
  // letters of words the later ones need: only moving them gives the later
  // ones a letter of their own.
  const char* const longer[] = {"Check Out", "Check In", "Out", "In",   "Ouch", "Kitchen",
                                "Note",      "Tone",     "Once", "Neck", "Echo", "Check"};
  constexpr ActionID kLonger = 0x7C0050;
  for (int i = 0; i < 12; ++i) {
    actions->AddAction(kTipActionsBoss, kLonger + i, PMString::Verbatim(longer[i]), PMString("KBSCE Other"), 0, 1);
    menus->AddMenuItem(kLonger + i, PMString((std::string("Main:Longer:") + longer[i]).c_str()), 1.0 + i);
  }
  gGreyed = {kLonger, kLonger + 3, kLonger + 4, kLonger + 9, kLonger + 11};
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  QApplication::processEvents();
  std::vector<std::pair<std::string, QList<QAction*>>> all{{"the menu bar", window->menuBar()->actions()}};
  for (QAction* top : window->menuBar()->actions())
    if (top->menu()) all.emplace_back(top->text().toStdString(), top->menu()->actions());
  ASSERT_GE(all.size(), 6u) << "the host's menus and the plug-in's";
  for (const auto& [menu, entries] : all) {
    SCOPED_TRACE(menu);
    const std::vector<QChar> letters = Letters(entries);
    ExpectEachHasALetterOfItsOwn(letters);
  }
  // Shown, with some entries greyed, and again once they can all run: each
  // entry of the longer menu keeps a letter of its own, the same either
  // way; the nine letters of its words all choose one, and only the three
  // entries left over take a digit, after their words.
  QMenu* longerMenu = SubMenu(window->menuBar(), "Longer");
  ASSERT_NE(longerMenu, nullptr);
  std::vector<QChar> greyedLetters;
  for (const bool greyed : {true, false}) {
    SCOPED_TRACE(greyed ? "some greyed" : "all enabled");
    if (!greyed) gGreyed.clear();
    longerMenu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QList<QAction*> entries = longerMenu->actions();
    ASSERT_EQ(entries.size(), 12);
    int greyedNow = 0;
    for (QAction* entry : entries) greyedNow += entry->isEnabled() ? 0 : 1;
    EXPECT_EQ(greyedNow, greyed ? 5 : 0);
    const std::vector<QChar> letters = Letters(entries);
    ExpectEachHasALetterOfItsOwn(letters);
    std::set<QChar> ofWords, digits;
    for (int i = 0; i < 12; ++i) {
      const QString text = entries[i]->text();
      EXPECT_EQ(HostUIQt::WithoutMnemonic(text).toStdString(), longer[i]) << "the words read as they are";
      if (letters[i].isDigit()) {
        digits.insert(letters[i]);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" (&") + letters[i] + ")")) << text.toStdString();
      } else {
        ofWords.insert(letters[i]);
      }
    }
    EXPECT_EQ(ofWords, (std::set<QChar>{'c', 'h', 'e', 'k', 'o', 'u', 't', 'i', 'n'}));
    EXPECT_EQ(digits, (std::set<QChar>{'1', '2', '3'}));
    if (greyed) greyedLetters = letters;
    else EXPECT_EQ(letters, greyedLetters) << "a letter stays with its entry as it is enabled";
    longerMenu->hide();
  }
  gGreyed.clear();

  QMenu* plug = SubMenu(window->menuBar(), "Plug");
  ASSERT_NE(plug, nullptr);
  const auto itemNamed = [plug](const QString& words) -> QAction* {
    for (QAction* a : plug->actions())
      if (HostUIQt::WithoutMnemonic(a->text()) == words) return a;
    return nullptr;
  };
  const struct {
    const char* words;  // as the menu holds them, "&&" an "&" shown
    const char* marked;
  } kept[] = {
      {"Refresh", "Re&fresh"},
      {"Tenant B && Co", nullptr},
      {"R&&D", nullptr},
  };
  for (const auto& k : kept) {
    SCOPED_TRACE(k.words);
    QAction* item = itemNamed(k.words);
    ASSERT_NE(item, nullptr) << ::testing::PrintToString(Texts(plug));
    if (k.marked) {
      EXPECT_EQ(item->text().toStdString(), k.marked) << "the letter the plug-in named";
    }
  }
  QString plugTitle;
  for (QAction* top : window->menuBar()->actions())
    if (top->menu() == plug) plugTitle = top->text();
  EXPECT_EQ(plugTitle.toStdString(), "&Plug") << "the title keeps the letter it names";

  // Alt and the letter of the first title opens it.
  window->activateWindow();
  QApplication::setActiveWindow(window);
  QApplication::processEvents();
  QMenu* file = SubMenu(window->menuBar(), "File");
  ASSERT_NE(file, nullptr);
  QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(file->isVisible()) << "Alt+F opens File";
  file->hide();
  window->close();
  delete window.data();
}

}  // namespace qt_menu_paths_test
