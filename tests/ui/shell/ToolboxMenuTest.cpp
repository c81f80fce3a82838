// The toolbox menu: "toolboxPrefs.xml" beside the UI plug-in read into
// entries, built into the main menu's and the jobs panels' context menu's
// "toolbox" sub-menus with consecutive action IDs, rebuilt without leaving
// stale items, and an entry chosen runs its script on the host's engine with
// its arguments. Script names that leave the toolbox folder are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CQZMXmlUtils.h"
#include "CQZToolboxMenu.h"
#include "HostPlugIns.h"
#include "HostScripts.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IQZToolboxMenuData.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace toolbox_menu_test {

namespace {

using qztest::WorkspaceData;

constexpr const char* kMain = "Main:0x1aa100kQZUIToolboxMenuStringKey";
constexpr const char* kContext = "0x1aa100kRTJobsFunctionMenuKey:0x1aa100kQZUIToolboxMenuStringKey";
// The entries' actions in the order the entries are read: they follow on
// from the menu's first action ID.
constexpr ActionID kEntry1 = kQZUIToolboxFirstActionID;
constexpr ActionID kEntry2 = kQZUIToolboxFirstActionID + 1;
constexpr ActionID kEntry3 = kQZUIToolboxFirstActionID + 2;
constexpr ActionID kEntry4 = kQZUIToolboxFirstActionID + 3;
constexpr ActionID kEntry5 = kQZUIToolboxFirstActionID + 4;
constexpr ActionID kEntry6 = kQZUIToolboxFirstActionID + 5;

// A separator, a plain entry, an entry with three preference sets (one set
// element without a name), and an entry without a label that is dropped.
const char* const kToolbox = R"(<?xml version="1.0" encoding="UTF-8"?>
<toolboxPrefs>
  <menuConfig>
    <menu separator="true"/>
    <menu menuLabel="Tag frames" scriptName="tagFrames" script="tagFrames.js" activation="doc"/>
    <!-- a comment is no entry -->
    <menu menuLabel="Export PDF" scriptName="exportPDF" script="exportPDF.js" activation="on"/>
    <menu scriptName="unlabelled" script="unlabelled.js"/>
  </menuConfig>
  <exportPDFSet>
    <set setName="Print"/>
    <set setName="Screen"/>
    <set setName=""/>
    <set setName="Proof"/>
  </exportPDFSet>
</toolboxPrefs>
)";

// What a run of the script saw, kept where the test can read it.
const char* const kRecordingScript =
    "app.scriptArgs.set('ran', 'prefSet=' + app.scriptArgs.get('prefSet') + ';contextmenu=' + "
    "app.scriptArgs.get('contextmenu'));";

using Item = std::tuple<ActionID, std::string, double>;  // action, path, position

class ToolboxMenuTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    HostScripts::Reset();
    HostUIUser::Reset();
    applicationName_ = HostSession::GetApplicationName();
    const std::filesystem::path plugins = documents_.path() / "plugins";
    std::filesystem::create_directories(plugins / "toolbox");
    WriteFile(plugins / "QuzaraUI.so", "");
    HostPlugIns::SetPlugInFile(kQZUIPluginID, (plugins / "QuzaraUI.so").string());
    toolbox_ = plugins / "toolbox";
    for (const char* script : {"tagFrames.js", "exportPDF.js"}) WriteFile(toolbox_ / script, kRecordingScript);
  }
  void TearDown() override {
    HostPlugIns::Reset();
    HostScripts::Reset();
    HostUIUser::Reset();
    HostSession::SetApplicationName(applicationName_);
  }

  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  void WriteToolbox(const std::string& text) { WriteFile(toolbox_ / "toolboxPrefs.xml", text); }

  // The items below a menu path, sorted.
  std::vector<Item> Items(const std::string& prefix) {
    std::vector<Item> items;
    for (const IMenuManager::MenuItem& item : menus_->GetMenuItems(PMString(prefix)))
      items.emplace_back(item.actionID, item.path.GetUTF8String(), item.position.GetValue());
    std::sort(items.begin(), items.end());
    return items;
  }
  // The items inside the toolbox sub-menus. Both menus hold the same ones
  // (checked here), so the main menu's stand for both.
  std::vector<Item> ToolboxItems() {
    std::vector<Item> main = Items(std::string(kMain) + ":");
    std::vector<Item> context = Items(std::string(kContext) + ":");
    std::vector<Item> both;
    for (const Item& item : main)
      if (std::get<1>(item) != std::string(kMain) + ":") both.push_back(item);
    std::vector<Item> contextAsMain;
    for (Item item : context) {
      if (std::get<1>(item) == std::string(kContext) + ":") continue;
      std::get<1>(item).replace(0, std::string(kContext).size(), kMain);
      contextAsMain.push_back(item);
    }
    EXPECT_EQ(both, contextAsMain) << "the context menu holds what the main menu holds";
    return both;
  }
  // Whether the sub-menus are declared, each at its place.
  bool Declared() {
    const Item main(0, std::string(kMain) + ":", 121.0);
    const Item context(0, std::string(kContext) + ":", 51.0);
    const std::vector<Item> mains = Items(std::string(kMain) + ":");
    const std::vector<Item> contexts = Items(std::string(kContext) + ":");
    return std::count(mains.begin(), mains.end(), main) == 1 && std::count(contexts.begin(), contexts.end(), context) == 1;
  }
  static std::vector<Item> Sorted(std::vector<Item> items) {
    std::sort(items.begin(), items.end());
    return items;
  }

  std::filesystem::path toolbox_;
  std::string applicationName_;
  InterfacePtr<IActionManager> actions_ = QuerySessionInterface<IActionManager>();
  InterfacePtr<IMenuManager> menus_ = QuerySessionInterface<IMenuManager>();
  InterfacePtr<IQZToolboxMenuData> list_ = WorkspaceData<IQZToolboxMenuData>(IID_IQZTOOLBOXMENUDATA);
};

TEST_F(ToolboxMenuTest, TheFileGivesTheEntriesOfItsTable) {
  ASSERT_TRUE(list_);
  struct Case {
    const char* name;
    std::string text;
    // label, script name, script file, activation, separator, sets
    std::vector<std::tuple<std::string, std::string, std::string, std::string, bool, std::vector<std::string>>>
        entries;
  } const cases[] = {
      {"the fixture",
       kToolbox,
       {{"", "", "", "", true, {}},
        {"Tag frames", "tagFrames", "tagFrames.js", "doc", false, {}},
        {"Export PDF", "exportPDF", "exportPDF.js", "on", false, {"Print", "Screen", "Proof"}}}},
      {"a byte-order mark and stray text around the document",
       "\xEF\xBB\xBFjunk<?xml version=\"1.0\"?><toolboxPrefs><menuConfig><m menuLabel=\"A\" scriptName=\"a\"/>"
       "</menuConfig></toolboxPrefs>trailing <unclosed",
       {{"A", "a", "", "", false, {}}}},
      {"separator values",
       "<toolboxPrefs><menuConfig><m separator=\"true\"/><m separator=\"untrue!\"/><m separator=\"True\"/>"
       "<m separator=\"1\"/></menuConfig></toolboxPrefs>",
       {{"", "", "", "", true, {}}, {"", "", "", "", true, {}}}},
      {"the entry list at any depth, its elements' names unexamined",
       "<toolboxPrefs><x><menuConfig><anything menuLabel=\"Deep\" scriptName=\"deep\"/></menuConfig></x>"
       "</toolboxPrefs>",
       {{"Deep", "deep", "", "", false, {}}}},
      {"no entry list", "<toolboxPrefs><other/></toolboxPrefs>", {}},
      {"not XML", "toolbox, but not as a file of entries", {}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    list_->Create(PMString::Verbatim(c.text));
    const K2Vector<CQZToolboxMenu> menus = list_->GetMenus();
    ASSERT_EQ(menus.size(), c.entries.size()) << c.name;
    for (size_t i = 0; i < menus.size(); ++i) {
      std::vector<std::string> sets;
      for (const PMString& set : menus[i].GetSetNames()) sets.push_back(set.GetUTF8String());
      EXPECT_EQ(std::make_tuple(menus[i].GetMenuLabel().GetUTF8String(), menus[i].GetScriptName().GetUTF8String(),
                                menus[i].GetScriptFileName().GetUTF8String(),
                                menus[i].GetActivation().GetUTF8String(), menus[i].IsSeparator() != kFalse, sets),
                c.entries[i])
          << c.name << " #" << i;
    }
  }
}

TEST_F(ToolboxMenuTest, EntriesBuildWithConsecutiveIDsAndTheEditorSkipsLayoutExports) {
  struct Case {
    const char* application;
    std::vector<Item> items;
  } const cases[] = {
      {"InDesign",
       {{kEntry1, std::string(kMain) + ":-", 1.0},
        {kEntry2, std::string(kMain) + ":Tag frames", 2.0},
        {0, std::string(kMain) + ":Export PDF:", 3.0},
        {kEntry3, std::string(kMain) + ":Export PDF:Print", 0.0},
        {kEntry4, std::string(kMain) + ":Export PDF:Screen", 1.0},
        {kEntry5, std::string(kMain) + ":Export PDF:Proof", 2.0}}},
      // The companion editor cannot export layouts: that entry builds nothing
      // and takes no action ID.
      {"InCopy", {{kEntry1, std::string(kMain) + ":-", 1.0}, {kEntry2, std::string(kMain) + ":Tag frames", 2.0}}},
  };
  WriteToolbox(kToolbox);
  for (const Case& c : cases) {
    HostSession::SetApplicationName(c.application);
    QZUIUtils::RemoveToolBoxMenu();
    QZUIUtils::AddToolBoxMenu();
    QZUIUtils::LoadToolboxMenu();
    EXPECT_TRUE(Declared()) << c.application;
    EXPECT_EQ(ToolboxItems(), Sorted(c.items)) << c.application;
    for (const auto& [actionID, path, position] : c.items) {
      if (actionID == 0) continue;
      if (actionID == kEntry1) {
        EXPECT_FALSE(actions_->IsValidAction(actionID)) << "a separator has no action";
        continue;
      }
      EXPECT_EQ(actions_->GetActionArea(actionID), PMString("KBSCE Other"));
      EXPECT_TRUE(list_->GetMenuData(actionID).IsValidAction(actionID)) << std::hex << actionID;
    }
  }
  HostSession::SetApplicationName("InDesign");
  QZUIUtils::LoadToolboxMenu();
  const std::vector<std::pair<ActionID, const char*>> names = {
      {kEntry2, "Tag frames"}, {kEntry3, "Print"}, {kEntry4, "Screen"}, {kEntry5, "Proof"}};
  for (const auto& [actionID, name] : names) {
    EXPECT_EQ(actions_->GetActionName(actionID), PMString(name));
    EXPECT_EQ(list_->GetMenuData(actionID).GetScriptName(), PMString(actionID == kEntry2 ? "tagFrames" : "exportPDF"));
  }
  EXPECT_EQ(list_->GetMenuData(kEntry6).GetScriptName(), PMString()) << "past the last entry: the empty entry";
}

// Entries sharing a script name (every separator has none; one script may
// stand under two labels) each build their own item, and each item's action
// runs its own entry.
TEST_F(ToolboxMenuTest, EntriesSharingAScriptNameEachBuildTheirOwnItem) {
  WriteToolbox(R"(<toolboxPrefs><menuConfig>
    <menu separator="true"/>
    <menu menuLabel="Tag frames" scriptName="tagFrames" script="tagFrames.js" activation="doc"/>
    <menu separator="true"/>
    <menu menuLabel="Tag frames again" scriptName="tagFrames" script="tagFrames.js" activation="on"/>
  </menuConfig></toolboxPrefs>)");
  QZUIUtils::AddToolBoxMenu();
  QZUIUtils::LoadToolboxMenu();
  EXPECT_EQ(ToolboxItems(), Sorted({{kEntry1, std::string(kMain) + ":-", 1.0},
                                    {kEntry2, std::string(kMain) + ":Tag frames", 2.0},
                                    {kEntry3, std::string(kMain) + ":-", 3.0},
                                    {kEntry4, std::string(kMain) + ":Tag frames again", 4.0}}));
  EXPECT_EQ(list_->GetMenuData(kEntry2).GetMenuLabel(), PMString("Tag frames"));
  EXPECT_EQ(list_->GetMenuData(kEntry2).GetActivation(), PMString("doc"));
  EXPECT_EQ(list_->GetMenuData(kEntry4).GetMenuLabel(), PMString("Tag frames again"));
  EXPECT_EQ(list_->GetMenuData(kEntry4).GetActivation(), PMString("on"));
  EXPECT_EQ(actions_->GetActionName(kEntry4), PMString("Tag frames again"));

  // A rebuild takes each away and puts each back.
  QZUIUtils::LoadToolboxMenu();
  EXPECT_EQ(ToolboxItems().size(), 4u);
  EXPECT_EQ(list_->GetMenuData(kEntry2).GetMenuLabel(), PMString("Tag frames"));
}

TEST_F(ToolboxMenuTest, ARebuildRemovesExactlyWhatItAdded) {
  WriteToolbox(kToolbox);
  QZUIUtils::AddToolBoxMenu();
  QZUIUtils::AddToolBoxMenu();
  QZUIUtils::LoadToolboxMenu();
  EXPECT_TRUE(Declared()) << "declared once, however often asked";
  const std::vector<Item> once = ToolboxItems();
  EXPECT_EQ(once.size(), 6u);
  const size_t actionsOnce = actions_->GetActions().size();
  QZUIUtils::LoadToolboxMenu();
  EXPECT_EQ(ToolboxItems(), once) << "an unchanged file gives the same items, once";
  EXPECT_EQ(actions_->GetActions().size(), actionsOnce);

  // The file shrinks to one entry: nothing of the entries it lost stays.
  WriteToolbox("<toolboxPrefs><menuConfig><m menuLabel=\"Only\" scriptName=\"only\" script=\"only.js\"/>"
               "</menuConfig></toolboxPrefs>");
  QZUIUtils::LoadToolboxMenu();
  EXPECT_EQ(ToolboxItems(), (std::vector<Item>{{kEntry1, std::string(kMain) + ":Only", 1.0}}));
  for (ActionID stale : {kEntry2, kEntry3, kEntry4, kEntry5}) EXPECT_FALSE(actions_->IsValidAction(stale));

  // The file gone: an empty list and no items; the sub-menus stay declared
  // until they are removed.
  std::filesystem::remove(toolbox_ / "toolboxPrefs.xml");
  QZUIUtils::LoadToolboxMenu();
  EXPECT_TRUE(list_->GetMenus().empty());
  EXPECT_TRUE(ToolboxItems().empty());
  EXPECT_TRUE(Declared());
  QZUIUtils::RemoveToolBoxMenu();
  EXPECT_TRUE(Items(kMain).empty());
  EXPECT_TRUE(Items(kContext).empty());
}

TEST_F(ToolboxMenuTest, LoggedOutTheListIsReadButNothingIsBuilt) {
  WriteToolbox(kToolbox);
  ASSERT_TRUE(utils_->Logout());
  QZUIUtils::AddToolBoxMenu();
  QZUIUtils::LoadToolboxMenu();
  EXPECT_EQ(list_->GetMenus().size(), 3u);
  EXPECT_TRUE(ToolboxItems().empty());
}

TEST_F(ToolboxMenuTest, AnEntryRunsItsScriptWithTheSetChosenAndWhereFrom) {
  WriteToolbox(kToolbox);
  QZUIUtils::AddToolBoxMenu();
  QZUIUtils::LoadToolboxMenu();
  struct Case {
    ActionID actionID;
    bool fromContextMenu;
    const char* seen;
  } const cases[] = {
      {kEntry2, false, "prefSet=;contextmenu=false"},
      {kEntry4, true, "prefSet=Screen;contextmenu=true"},
      {kEntry5, false, "prefSet=Proof;contextmenu=false"},
  };
  for (const Case& c : cases) {
    HostScripts::Reset();
    CQZToolboxMenu menu = list_->GetMenuData(c.actionID);
    EXPECT_TRUE(menu.DoAction(c.actionID, c.fromContextMenu ? kTrue : kFalse));
    EXPECT_EQ(HostScripts::GetScriptArg("ran"), c.seen) << std::hex << c.actionID;
  }
  // An action no entry owns runs nothing.
  HostScripts::Reset();
  CQZToolboxMenu none = list_->GetMenuData(0x1B5600);
  EXPECT_FALSE(none.DoAction(0x1B5600, kFalse));
  EXPECT_TRUE(HostScripts::RecordedScripts().empty());
}

TEST_F(ToolboxMenuTest, ChoosingTheMenuItemRunsTheScript) {
  // An entry that is always on (an export entry would need a job the user
  // may read), with preference sets.
  WriteToolbox("<toolboxPrefs><menuConfig><m menuLabel=\"Proofs\" scriptName=\"proofs\" script=\"exportPDF.js\" "
               "activation=\"on\"/></menuConfig><proofsSet><set setName=\"Print\"/><set setName=\"Screen\"/>"
               "</proofsSet></toolboxPrefs>");
  QZUIUtils::AddToolBoxMenu();
  QZUIUtils::LoadToolboxMenu();
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString(std::string(kMain) + ":Proofs:Print")));
  EXPECT_EQ(HostScripts::GetScriptArg("ran"), "prefSet=Print;contextmenu=false");
  // Without a job to read, the export entry is not offered.
  WriteToolbox(kToolbox);
  QZUIUtils::RebuildToolBoxMenu();
  EXPECT_FALSE(HostUIUser::ChooseMenuItem(PMString(std::string(kMain) + ":Export PDF:Print")));
}

TEST_F(ToolboxMenuTest, ScriptNamesThatLeaveTheToolboxFolderAreRefused) {
  // A script beside the toolbox folder that no entry may reach.
  WriteFile(toolbox_.parent_path() / "outside.js", kRecordingScript);
  std::filesystem::create_directories(toolbox_ / "sub");
  WriteFile(toolbox_ / "sub" / "inside.js", kRecordingScript);
  WriteFile(toolbox_ / "..inside.js", kRecordingScript);
  struct Case {
    std::string script;
    bool runs;
  } const cases[] = {
      {"tagFrames.js", true},
      {"sub/inside.js", true},
      {"..inside.js", true},  // a name that begins with two dots is still inside
      {"../outside.js", false},
      {"sub/../../outside.js", false},
      {"..\\outside.js", false},
      {(toolbox_.parent_path() / "outside.js").string(), false},
      {"~/outside.js", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const std::string text = "<toolboxPrefs><menuConfig><m menuLabel=\"Run\" scriptName=\"run\" script=\"" +
                             c.script + "\"/></menuConfig></toolboxPrefs>";
    WriteToolbox(text);
    QZUIUtils::LoadToolboxMenu();
    // An entry whose script is outside the folder is not in the list, so
    // not in the menus; one without a script stays, and does nothing.
    EXPECT_EQ(list_->GetMenus().size(), c.runs || c.script.empty() ? 1u : 0u) << c.script;
    // The entry itself refuses such a script too, wherever it comes from.
    const std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString::Verbatim(text));
    ASSERT_TRUE(document);
    CQZToolboxMenu menu(CQZMXmlUtils::GetNodeByName(PMString("m"), document.get()), document.get());
    HostScripts::Reset();
    EXPECT_EQ(menu.DoAction(kEntry1, kFalse) != kFalse, c.runs) << c.script;
    EXPECT_EQ(HostScripts::GetScriptArg("ran").empty(), !c.runs) << c.script;
  }
}

TEST_F(ToolboxMenuTest, CopyWithoutLinkHasOneShortcut) {
  InterfacePtr<IShortcutManager> shortcuts(QuerySessionInterface<IShortcutManager>());
  ASSERT_TRUE(shortcuts);
  QZUIUtils::AddCopyWithoutLinkMenuShortcut();
  QZUIUtils::AddCopyWithoutLinkMenuShortcut();
  const std::vector<IShortcutManager::Shortcut> found = shortcuts->GetShortcuts(kQZUICopyWithoutLinkActionID);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(IShortcutManager::ShortcutToString(found[0].key, found[0].modifiers), PMString("Cmd+Ctrl+C"));
}

}  // namespace

}  // namespace toolbox_menu_test
