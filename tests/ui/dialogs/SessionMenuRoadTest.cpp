// The session's commands of the plug-in menu, chosen as a person chooses them
// at the stand-in server: each opens its own dialog, and the ones that need a
// session are not offered without one. Send log and preferences, which the
// plug-in leaves to the host to enable, may always be chosen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IStartupShutdownService.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIMenus.h"
#include "QZUIUtils.h"
#include "SelectableDialogs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace session_menu_road_test {

PMString Item(const char* key) { return PMString((std::string(QZUIMenus::kPluginMenu) + ":" + key).c_str()); }

struct MenuCase {
  const char* key;       // the item's string key
  int32 dialog;          // the dialog it opens
  bool needsSession;     // offered only while logged in
};

const MenuCase kSessionItems[] = {
    {"0x1aa100kQZUISwitchTenantMenuKey", kQZUISwitchTenantDialogRsrcID, true},
    {"0x1aa100kQZUIChangePasswordMenuKey", kQZUIChangePasswordDialogRsrcID, true},
    {"0x1aa100kQZUISendLogMenuKey", kQZUISendLogDialogRsrcID, false},
    // The host's preferences dialog, opened at the plug-in's panel.
    {"0x1aa100kQZUIPreferencesMenuKey", HostSelectableDialogs::kPreferencesDialogRsrcID, false},
};

class SessionMenuRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    HostClock::UseVirtualClock();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    utils_->Logout();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    HostStartup::Startup();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // Chooses the item with the user ready to cancel the dialog it opens;
  // answers the dialogs that opened.
  static std::vector<int32> Choose(const MenuCase& c, bool* chosen) {
    HostUIUser::ClearRecord();
    HostUIUser::Turn cancel;
    cancel.expectRsrcID = c.dialog;
    cancel.end = kCancelButtonWidgetID;
    HostUIUser::QueueTurn(cancel);
    *chosen = HostUIUser::ChooseMenuItem(Item(c.key)) != kFalse;
    std::vector<int32> opened;
    for (const auto& record : HostUIUser::GetRecord()) opened.push_back(record.rsrcID);
    HostUIUser::Reset();
    return opened;
  }

  qzserver::PublishedFileHost regions_;
};

TEST_F(SessionMenuRoadTest, EachSessionItemOpensItsDialogAndOnlyWhenItMayRun) {
  for (const MenuCase& c : kSessionItems) {
    SCOPED_TRACE(std::string("logged out: ") + c.key);
    bool chosen = false;
    const std::vector<int32> opened = Choose(c, &chosen);
    EXPECT_EQ(chosen, !c.needsSession);
    EXPECT_EQ(opened, c.needsSession ? std::vector<int32>() : std::vector<int32>({c.dialog}));
  }
  // "editor" works in two tenants, so switching tenant is offered.
  ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
  utils_->SetLoginType(1);  // with a password, as the login dialog records it
  utils_->SetUserDataCommand("editor", kTrue);
  utils_->SetTenantName("Tenant A");
  ASSERT_TRUE(utils_->SetTenant("11"));
  utils_->UpdateSessionInfo();
  utils_->PostLoginProcess();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  ASSERT_TRUE(utils_->GetTenantListFromServer());
  utils_->SetTenantList(utils_->GetServerTenantList());
  HostUIUser::Reset();
  ASSERT_TRUE(utils_->IsLoggedIn());
  ASSERT_EQ(utils_->GetTenantList().size(), 2u);
  for (const MenuCase& c : kSessionItems) {
    SCOPED_TRACE(std::string("logged in: ") + c.key);
    bool chosen = false;
    EXPECT_EQ(Choose(c, &chosen), std::vector<int32>({c.dialog}));
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(utils_->IsLoggedIn()) << "a cancelled dialog leaves the session as it was";
  }
}

// A login of a user of several tenants that names none (a script's): the
// session works in the user's first tenant, and after the UI's post-login
// steps the application window's status bar names it, as GetTenant does.
TEST_F(SessionMenuRoadTest, ALoginNamingNoTenantShowsTheFirstTenantInTheStatusBar) {
  ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
  QZUIUtils::PostLoginProcess();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  HostUIUser::Reset();
  EXPECT_EQ(utils_->GetTenantName().GetUTF8String(), "Tenant A");
  const std::string line = HostUI::GetSessionLine().GetUTF8String();
  const std::string tenant = " \u00b7 Tenant A";
  EXPECT_TRUE(line.size() > tenant.size() && line.compare(line.size() - tenant.size(), tenant.size(), tenant) == 0)
      << line;
}

// The application items of the plug-in menu while logged in: each opens its
// own dialog, web page or folder and nothing else; login/logout ends the
// session without a dialog and, chosen again, opens the login dialog.
struct ApplicationCase {
  const char* key;
  int32 dialog;         // the dialog it opens, 0 for none
  const char* urlHas;   // words of the address it opens, or null for none
  bool revealsFolder;   // shows a folder in the file browser
  bool offered = true;  // enabled for this user
};

const ApplicationCase kApplicationItems[] = {
    {"0x1aa100kQZUIAboutMenuKey", kQZUIAboutDialogRsrcID, nullptr, false},
    {"0x1aa100kQZUINewJobMenuKey", kQZUIJobDetailsDialogRsrcID, nullptr, false},
    {"0x1aa100kQZUIDocumentationMenuKey", 0, "http", false},
    // "editor" has no role that shows other users' jobs: the server's
    // filter management is not offered (to "chief" it is:
    // PanelRightsRoadTest).
    {"0x1aa100kQZUIManageFiltersMenuKey", 0, nullptr, false, false},
    {"0x1aa100kQZUIShowLogFolderMenuKey", 0, nullptr, true},
    {"0x1aa100kQZUILogInLogOutMenuKey", 0, nullptr, false},
    {"0x1aa100kQZUILogInLogOutMenuKey", kQZUILoginDialogRsrcID, nullptr, false},
};

TEST_F(SessionMenuRoadTest, EachApplicationItemOpensItsDialogPageOrFolder) {
  ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
  utils_->SetUserDataCommand("editor", kTrue);
  utils_->UpdateSessionInfo();
  utils_->PostLoginProcess();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  HostUIUser::Reset();
  for (const ApplicationCase& c : kApplicationItems) {
    SCOPED_TRACE(c.key);
    const bool loggedIn = utils_->IsLoggedIn();
    HostDesktop::Reset();
    HostUIUser::ClearRecord();
    ASSERT_EQ(HostUIUser::ChooseMenuItem(Item(c.key)) != kFalse, c.offered);
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    std::vector<int32> opened;
    for (const auto& record : HostUIUser::GetRecord()) opened.push_back(record.rsrcID);
    EXPECT_EQ(opened, c.dialog ? std::vector<int32>({c.dialog}) : std::vector<int32>());
    const std::vector<std::string> urls = HostDesktop::OpenedURLs();
    if (c.urlHas) {
      ASSERT_EQ(urls.size(), 1u);
      EXPECT_NE(urls[0].find(c.urlHas), std::string::npos) << urls[0];
    } else {
      EXPECT_TRUE(urls.empty());
    }
    EXPECT_EQ(HostDesktop::RevealedFiles().size(), c.revealsFolder ? 1u : 0u);
    if (std::string(c.key) == "0x1aa100kQZUILogInLogOutMenuKey")
      EXPECT_FALSE(utils_->IsLoggedIn()) << (loggedIn ? "logged out" : "the cancelled login logs nobody in");
    else
      EXPECT_TRUE(utils_->IsLoggedIn());
  }
}

// New job from document: offered for a saved front document no job
// manages; it opens the job details with the document as working file.
TEST_F(SessionMenuRoadTest, NewJobFromDocumentOpensTheJobDetailsForTheSavedFrontDocument) {
  ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
  utils_->SetUserDataCommand("editor", kTrue);
  utils_->UpdateSessionInfo();
  utils_->PostLoginProcess();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  HostUIUser::Reset();
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc("Feature.indd");
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  ASSERT_TRUE(files);
  const std::string file = (documents_.path() / "Feature.indd").string();
  ASSERT_EQ(files->SaveAs(doc, IDFile(file), K2::kSuppressUI), kSuccess);
  std::string dump;
  HostUIUser::Turn cancel;
  cancel.expectRsrcID = kQZUIJobDetailsDialogRsrcID;
  cancel.actions = [&] { dump = HostUIUser::Dump(); };
  cancel.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(cancel);
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(Item("0x1aa100kQZUINewJobFromDocumentMenuKey")));
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  std::vector<int32> opened;
  for (const auto& record : HostUIUser::GetRecord()) opened.push_back(record.rsrcID);
  EXPECT_EQ(opened, std::vector<int32>{kQZUIJobDetailsDialogRsrcID});
  // The new job is named after the document, whose file is its working file.
  EXPECT_NE(dump.find("EditBox \"Feature\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("StaticText \"Feature.indd\""), std::string::npos) << dump;
  documents->CloseDoc(doc);
}

}  // namespace session_menu_road_test
