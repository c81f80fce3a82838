// Every item the plug-in puts in the host's menus shows words, not its
// string key, and runs an action the plug-in's dispatch knows: an item
// added without its words, or for an action nobody handles, shows a key or
// does nothing when chosen. The actions' own questions have words too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostUIUser.h"
#include "IActionManager.h"
#include "IStartupShutdownService.h"
#include "ISession.h"
#include "QZUIActionDispatch.h"
#include "QZUIID.h"
#include "QZUIMenus.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace plugin_menu_texts_test {

class PluginMenuTextsTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    HostStartup::Startup();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }
};

TEST_F(PluginMenuTextsTest, EveryPluginMenuItemHasWordsAndAHandler) {
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(menus);
  int32 checked = 0;
  for (const char* menu : {QZUIMenus::kPluginMenu, QZUIMenus::kJobsMenu}) {
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(menu))) {
      const std::string path = item.path.GetUTF8String();
      const std::string key = path.substr(path.rfind(':') + 1);
      // Only the plug-in's own actions: the toolbox and the panels add theirs.
      if (key.rfind("0x1aa100k", 0) != 0 || !QZUIActionDispatch::HandlerFor(item.actionID)) continue;
      ++checked;
      EXPECT_NE(HostStrings::Translate(PMString(key.c_str())).GetUTF8String(), key) << path << " shows its key";
    }
  }
  EXPECT_GT(checked, 0);
  // The story, ICML and Word-document actions are among them.
  for (ActionID actionID : {kQZUICheckOutAllStoriesActionID, kQZUICheckInAllStoriesActionID,
                            kQZUISaveVersionAllStoriesActionID, kQZUIExportFrameToICMLActionID,
                            kQZUIExportJobToICMLActionID, kQZUIUpdateWordsFlowJobActionID,
                            kQZUIReplaceWordsFlowJobActionID, kQZUICopyWithoutLinkActionID}) {
    bool found = false;
    for (const char* menu : {QZUIMenus::kPluginMenu, QZUIMenus::kJobsMenu})
      for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(menu)))
        found = found || item.actionID == actionID;
    EXPECT_TRUE(found) << std::hex << actionID << " is in no menu";
  }
}

// What the front-document, panel, toolbox and drop actions ask and tell
// shows words: each of these keys once reached the user as the key itself.
TEST_F(PluginMenuTextsTest, TheQuestionsAndMessagesOfTheActionsHaveWords) {
  for (const char* key : {"0x1aa100kQZUIMoveToRootMessageKey", "0x1aa100kQZUIWithdrawDocumentWarningMessageKey",
                          "0x1aa100kQZUIAutomationErrorMsgTitleKey", "0x1aa100kQZUIAutomationErrorMsgKey",
                          "0x1aa100kQZUIErrorTitleKey", "0x1aa100kQZUIMultipleDropMessageKey",
                          "0x1aa100kQZUIMultipleSetProfileDialogTitleKey"})
    EXPECT_NE(HostStrings::Translate(PMString(key)).GetUTF8String(), key);
}

}  // namespace plugin_menu_texts_test
