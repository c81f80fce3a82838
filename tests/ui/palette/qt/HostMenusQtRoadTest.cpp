// The host's own output, display and PDF-style export actions, chosen from
// the application window's menu bar as a person chooses them, reach the
// plug-in's action component (which takes them over through its action
// filter) and come back to the host's components as the plug-in passes them
// on. Before, the host's menus had no such items: the plug-in's handlers of
// these actions ran only in tests that called them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "HostLayout.h"
#include "HostSelection.h"
#include "HostSession.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IStory.h"
#include "IStartupShutdownService.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QtBackend.h"
#include "UITestSupport.h"
#include "URI.h"

namespace host_menus_qt_road_test {

namespace {

// The menu bar's item at `path` ("File", "PDF Export Presets", "[Press
// Quality]"): each part but the last a menu, as a person opens them.
QAction* MenuItem(QMainWindow* window, const std::vector<QString>& path) {
  QList<QAction*> actions = window->menuBar()->actions();
  for (size_t i = 0; i < path.size(); ++i) {
    QAction* found = nullptr;
    for (QAction* action : actions)
      // A title or item reads without the mark of the letter that opens it.
      if (QString(action->text()).remove('&') == path[i]) found = action;
    if (!found || i + 1 == path.size()) return found;
    if (!found->menu()) return nullptr;
    // As the menu bar does before a menu shows: the states are asked for.
    emit found->menu()->aboutToShow();
    actions = found->menu()->actions();
  }
  return nullptr;
}

class HostMenusQtRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    HostShell::ClearPerformedActions();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    if (window_) {
      window_->close();
      delete window_.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HostShell::ClearPerformedActions();
  }
  // How many times the plug-in's action component was asked to act (its
  // log is the application's: the companion editor's has a folder of its own).
  size_t PlugInActions(const char* application = "InDesign") const {
    size_t count = 0;
    for (const std::string& line : qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), application) /
                                                        "QuzaraModel.log"))
      count += line.find("QZUIActionComponent - DoAction") != std::string::npos;
    return count;
  }

  QPointer<QMainWindow> window_;
};

TEST_F(HostMenusQtRoadTest, OutputDisplayAndPDFExportItemsRunThroughThePlugInsComponent) {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  docs->NewDoc("Plain.indd");
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  // With QZ_SCREENS_DIR set (scripts/screens), the host's File and View
  // menus are pictured open, a layout in front.
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::ScreenshotMenu(PMString("Main:File"), std::string(screens) + "/host-menu-file.png"));
    EXPECT_TRUE(HostUIUser::ScreenshotMenu(PMString("Main:View"), std::string(screens) + "/host-menu-view.png"));
  }
  const struct Case {
    std::vector<QString> path;
    ClassID component;  // the host's component the plug-in passed it back to
    ActionID action;
    bool styled;
  } cases[] = {
      {{"File", "Output"}, kHostPackageActionComponentBoss, HostShell::kOutputActionID, false},
      {{"File", "High-Resolution Output"}, kHostOutputActionComponentBoss, HostShell::kHighResOutputActionID, false},
      {{"View", "High-Quality Display"}, kHostOutputActionComponentBoss, HostShell::kHighQualityDisplayActionID,
       false},
      {{"File", "PDF Export Presets", "[Press Quality]"}, kHostPDFStyleActionComponentBoss,
       HostShell::kPDFExportStyleFirstActionID + 1, true},
      // Last: it closes the front document.
      {{"File", "Output and Close"}, kHostOutputAndCloseActionComponentBoss, HostShell::kOutputAndCloseActionID,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.back().toStdString());
    EXPECT_EQ(actions->GetActionComponentBoss(c.action), kQZUIActionComponentBoss)
        << "the plug-in takes the action over";
    QAction* item = MenuItem(window_, c.path);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    HostShell::ClearPerformedActions();
    const size_t before = PlugInActions();
    item->trigger();
    EXPECT_EQ(PlugInActions(), before + 1) << "the plug-in's component acted";
    const std::vector<HostShell::PerformedAction> performed = HostShell::GetPerformedActions();
    ASSERT_EQ(performed.size(), 1u) << "and passed it back to the host once";
    EXPECT_EQ(performed[0].component, c.component);
    EXPECT_EQ(performed[0].action, c.action);
    EXPECT_EQ(performed[0].document.GetUTF8String(), "Plain.indd");
    EXPECT_EQ(performed[0].style != kInvalidUID, c.styled) << "the export uses the style chosen";
  }
}

// The File menu's entries as a person reads them: a separator "-", a
// sub-menu its title and ">" (without the mark of the letter that
// chooses each).
std::vector<std::string> Entries(QMenu* menu) {
  std::vector<std::string> entries;
  for (QAction* action : menu->actions())
    entries.push_back(action->isSeparator() ? "-"
                                            : QString(action->text()).remove('&').toStdString() + (action->menu() ? ">" : ""));
  return entries;
}
// The same of a popped-up or pictured menu's items ("Sub:Item" is in the
// sub-menu "Sub", made where its first item comes).
std::vector<std::string> Entries(const std::vector<PMString>& items) {
  std::vector<std::string> entries;
  for (const PMString& item : items) {
    const std::string text = item.GetUTF8String();
    const auto colon = text.find(':');
    const std::string entry = text.empty() ? "-" : colon == std::string::npos ? text : text.substr(0, colon) + ">";
    if (entries.empty() || entry != entries.back() || entry.back() != '>') entries.push_back(entry);
  }
  return entries;
}

// The PDF Export Presets sub-menu stands with the other export entries,
// before Quit, as the host declares it: in the window's menu bar, and in the
// File menu popped up or pictured (scripts/screens), which made the sub-menu
// where its first style came, after Quit.
TEST_F(HostMenusQtRoadTest, TheFileMenusPDFExportPresetsStandWithTheExportEntriesAndQuitIsLast) {
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  const std::vector<std::string> expected = {"Open...", "Save", "Save As...", "Close", "-", "Output", "Output and Close",
                                             "High-Resolution Output", "PDF Export Presets>", "-", "Quit"};
  QAction* file = MenuItem(window_, {"File"});
  ASSERT_TRUE(file && file->menu());
  emit file->menu()->aboutToShow();
  EXPECT_EQ(Entries(file->menu()), expected) << "the menu bar's File menu";

  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  HostUIUser::QueueMenuChoice(PMString::Verbatim("nothing of the menu"));
  menus->PopUpMenu(PMString("Main:File"), PMPoint(0, 0), nullptr, 0);
  const std::vector<HostUIUser::PoppedMenu> popped = HostUIUser::GetPoppedMenus();
  ASSERT_FALSE(popped.empty());
  EXPECT_EQ(Entries(popped.back().items), expected) << "the File menu popped up";
}

// With a jobs panel shown, its context menus (the rows', the column
// header's, the panel's own) are made, and none of them reaches the menu bar.
TEST_F(HostMenusQtRoadTest, AJobsPanelsContextMenusStayOutOfTheMenuBar) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  started.panels->ShowPanel(kQZUIFilterPanel1WidgetID);
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  std::vector<std::string> bar;
  for (QAction* top : window_->menuBar()->actions()) bar.push_back(QString(top->text()).remove('&').toStdString());
  for (const char* context : {"Columns", "Jobs Panel", "Jobs"})
    EXPECT_EQ(std::count(bar.begin(), bar.end(), context), 0) << context;
  EXPECT_EQ(std::count(bar.begin(), bar.end(), "Quzara"), 1);
}

// In the companion editor's mode the File menu holds its story check-out
// and check-in: chosen for a story of no job, the plug-in's component looks
// at it first and hands it back to the host's story workflow, which checks
// the story out and in again.
TEST_F(HostMenusQtRoadTest, TheCompanionEditorsStoryItemsRunThroughThePlugInsComponent) {
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  struct LayoutAgain {
    ~LayoutAgain() { HostSession::SetApplication(HostSession::Application::kLayout); }
  } layoutAgain;
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef doc = docs->NewDoc("Story.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  UID frame = kInvalidUID;
  const UIDRef story(doc.GetDataBase(),
                     HostLayout::PlaceStory(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(72, 72, 300, 200),
                                            PMString("Words"), URI("file:///tmp/words.icml"), &frame));
  HostSelection::Select(UIDList(UIDRef(doc.GetDataBase(), frame)));
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  const auto checkedOut = [&] { return InstantiateInterface<IStoryState>(story)->IsCheckedOut() != kFalse; };
  const struct Case {
    const char* item;
    ActionID action;
    bool checkedOutAfter;
  } cases[] = {
      {"Check Out", kHostInCopyCheckOutActionID, true},
      {"Check In...", kHostInCopyCheckInActionID, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(actions->GetActionComponentBoss(c.action), kQZUIActionComponentBoss);
    QAction* item = MenuItem(window_, {"File", c.item});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const size_t before = PlugInActions("InCopy");
    item->trigger();
    EXPECT_EQ(PlugInActions("InCopy"), before + 1) << "the plug-in's component acted";
    EXPECT_EQ(checkedOut(), c.checkedOutAfter) << "the host's story workflow did what was chosen";
  }
  EXPECT_NE(MenuItem(window_, {"File", "Cancel Check-Out"}), nullptr);
  EXPECT_NE(MenuItem(window_, {"File", "Check In All"}), nullptr);
}

}  // namespace

}  // namespace host_menus_qt_road_test

namespace host_menus_qt_road_test {
namespace {

// The Layout menu is the page-layout application's: the companion editor's
// menu bar leaves it out (and what is in it), also after a window of the
// layout application in the same run, and keeps its own story items; the
// layout application's bar has it with Add Page.
TEST_F(HostMenusQtRoadTest, OnlyTheLayoutApplicationsMenuBarHasTheLayoutMenu) {
  struct LayoutAgain {
    ~LayoutAgain() { HostSession::SetApplication(HostSession::Application::kLayout); }
  } layoutAgain;
  const struct Case {
    HostSession::Application application;
    const char* name;
    bool layoutMenu;
  } cases[] = {
      {HostSession::Application::kLayout, "the layout application", true},
      {HostSession::Application::kTextEditor, "the companion editor", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession::SetApplication(c.application);
    if (window_) {
      window_->close();
      delete window_.data();
    }
    window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    ASSERT_TRUE(window_);
    HostUIQt::SyncApplicationWindow();
    QApplication::processEvents();
    std::vector<std::string> bar;
    for (QAction* top : window_->menuBar()->actions()) bar.push_back(QString(top->text()).remove('&').toStdString());
    EXPECT_EQ(std::count(bar.begin(), bar.end(), "Layout"), c.layoutMenu ? 1 : 0);
    EXPECT_EQ(MenuItem(window_, {"Layout", "Add Page"}) != nullptr, c.layoutMenu);
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    EXPECT_EQ(menus->GetMenuItems(PMString("Main:Layout:")).empty(), !c.layoutMenu) << "nor in the host's record";
    // What both keep: the File, Edit and View menus; the editor its story
    // check-out and check-in.
    for (const char* menu : {"File", "Edit", "View"}) EXPECT_EQ(std::count(bar.begin(), bar.end(), menu), 1) << menu;
    if (!c.layoutMenu) {
      EXPECT_NE(MenuItem(window_, {"File", "Check Out"}), nullptr);
      EXPECT_NE(MenuItem(window_, {"File", "Check In..."}), nullptr);
    }
  }
}

}  // namespace
}  // namespace host_menus_qt_road_test
