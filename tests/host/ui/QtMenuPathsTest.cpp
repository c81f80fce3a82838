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

}  // namespace qt_menu_paths_test
