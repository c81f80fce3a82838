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
#include <string>
#include <vector>

#include "HostShell.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "QtBackend.h"
#include "TestSupport.h"

namespace qt_menu_paths_test {

class QtMenuPathsTest : public ::testing::Test {
 protected:
  void TearDown() override { HostUIUser::Reset(); }
  ScopedHostSession session_;
};

QMenu* SubMenu(QWidget* in, const QString& title) {
  const QList<QAction*> actions = in->actions();
  for (QAction* a : actions)
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

std::vector<std::string> Texts(QMenu* menu) {
  std::vector<std::string> texts;
  for (QAction* a : menu->actions()) texts.push_back(a->text().toStdString() + (a->menu() ? ">" : ""));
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
  for (QAction* top : window->menuBar()->actions()) bar.push_back(top->text().toStdString());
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

}  // namespace qt_menu_paths_test
