// The toolbox menu chosen by the scripted user while logged in to the
// stand-in server: an entry for text selections is refused without one, an
// entry that is always on runs its script once, as chosen from the main
// menu, and the tenant's export switch takes the export entries away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostPlugIns.h"
#include "HostScripts.h"
#include "HostUIUser.h"
#include "IQZToolboxMenuData.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace toolbox_road_test {

namespace {

constexpr const char* kMain = "Main:0x1aa100kQZUIToolboxMenuStringKey:";

const char* const kToolbox = R"(<?xml version="1.0" encoding="UTF-8"?>
<toolboxPrefs>
  <menuConfig>
    <menu menuLabel="Tidy" scriptName="tidy" script="run.js" activation="on"/>
    <menu menuLabel="Notes report" scriptName="notesReportText" script="run.js" activation="on"/>
    <menu menuLabel="Fix text" scriptName="fixText" script="run.js" activation="text"/>
    <menu menuLabel="IDML" scriptName="exportIDML" script="run.js" activation="on"/>
  </menuConfig>
</toolboxPrefs>
)";

const char* const kRecordingScript =
    "app.scriptArgs.set('ran', (app.scriptArgs.get('ran') || '') + 'contextmenu=' + "
    "app.scriptArgs.get('contextmenu') + ';');";

class ToolboxRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    HostScripts::Reset();
    HostUIUser::Reset();
    const std::filesystem::path plugins = documents_.path() / "plugins";
    std::filesystem::create_directories(plugins / "toolbox");
    std::ofstream(plugins / "QuzaraUI.so") << "";
    HostPlugIns::SetPlugInFile(kQZUIPluginID, (plugins / "QuzaraUI.so").string());
    std::ofstream(plugins / "toolbox" / "run.js") << kRecordingScript;
    std::ofstream(plugins / "toolbox" / "toolboxPrefs.xml") << kToolbox;
    QZUIUtils::AddToolBoxMenu();
    QZUIUtils::LoadToolboxMenu();
  }
  void TearDown() override {
    HostPlugIns::Reset();
    HostScripts::Reset();
    HostUIUser::Reset();
  }
  bool Choose(const char* label) { return HostUIUser::ChooseMenuItem(PMString(std::string(kMain) + label)) != kFalse; }
};

TEST_F(ToolboxRoadTest, EntriesRunFromTheMainMenuOnlyWhereTheirRulesAllow) {
  EXPECT_TRUE(Choose("Tidy"));
  EXPECT_EQ(HostScripts::GetScriptArg("ran"), "contextmenu=false;") << "once, as from the main menu";

  HostScripts::Reset();
  EXPECT_FALSE(Choose("Fix text")) << "no text is selected";
  EXPECT_TRUE(HostScripts::GetScriptArg("ran").empty());
}

TEST_F(ToolboxRoadTest, TheTenantsSwitchesTakeTheExportAndTaggingEntriesAway) {
  // The stand-in server's tenant keeps both switches off: those entries are
  // refused while the others stay.
  ASSERT_FALSE(utils_->IsToolboxExportEnabled());
  ASSERT_FALSE(utils_->IsToolboxTaggingEnabled());
  EXPECT_FALSE(Choose("IDML"));
  EXPECT_FALSE(Choose("Notes report"));
  EXPECT_TRUE(HostScripts::GetScriptArg("ran").empty());
  EXPECT_TRUE(Choose("Tidy"));
}

}  // namespace

}  // namespace toolbox_road_test
