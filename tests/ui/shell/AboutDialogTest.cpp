// The plug-in menu's About item: it opens the about dialog with its own
// title and words (the plug-ins' version among them), and the dialog's Close button closes it through the
// dialog's observer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostUIUser.h"
#include "IStartupShutdownService.h"
#include "QZUIID.h"
#include "QZUIMenus.h"
#include "QZUIShellIDs.h"
#include "UITestSupport.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace about_dialog_test {

// The About item is offered while a user is logged in.
class AboutDialogTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    JobStateTest::SetUp();
    HostStartup::Startup();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }
  static bool16 ChooseAbout() {
    return HostUIUser::ChooseMenuItem(
        PMString((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUIAboutMenuKey").c_str()));
  }
};

TEST_F(AboutDialogTest, TheAboutItemOpensTheDialogAndItsCloseButtonClosesIt) {
  bool openWhileShown = false;
  bool closedByTheButton = false;
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUIAboutDialogRsrcID;
  turn.actions = [&] {
    IControlView* panel = qzuitest::FrontPanel();
    openWhileShown = panel != nullptr;
    // Only the observer closes the dialog on this press: the host itself
    // closes a dialog only for OK and Cancel.
    ASSERT_TRUE(HostUIUser::Press(kQZUIAboutCloseButtonWidgetID));
    closedByTheButton = qzuitest::FrontPanel() == nullptr;
  };
  turn.end = kInvalidWidgetID;
  HostUIUser::QueueTurn(turn);

  ASSERT_TRUE(ChooseAbout());
  const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].rsrcID, kQZUIAboutDialogRsrcID);
  EXPECT_EQ(record[0].title.GetUTF8String(), "About Quzara");
  EXPECT_TRUE(record[0].failure.empty()) << record[0].failure;
  EXPECT_NE(record[0].dumpWhenOpened.find("Quzara client plug-ins"), std::string::npos) << record[0].dumpWhenOpened;
  EXPECT_NE(record[0].dumpWhenOpened.find("Close"), std::string::npos);
  // Which version runs, as a person reporting a problem is asked first.
  EXPECT_NE(record[0].dumpWhenOpened.find("Version 3.5.2"), std::string::npos) << record[0].dumpWhenOpened;
  EXPECT_TRUE(openWhileShown);
  EXPECT_TRUE(closedByTheButton) << "the Close button left the about dialog open";
  EXPECT_EQ(record[0].result, IDialog::kClosedCancelled);
}

}  // namespace about_dialog_test
