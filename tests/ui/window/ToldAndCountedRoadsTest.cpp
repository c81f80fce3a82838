// Small things a person reads and does in the real window, each true: the
// Delete key in the jobs list asks to delete the selected job, or says why
// it cannot; Change Password stays offered after a switch of tenant; Send
// Log says where the report went once the mail is composed; the replace
// question names the frame a job was dropped on.
#include <QStatusBar>

#include <regex>

#include "HostDesktop.h"
#include "HostSelection.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class ToldAndCountedRoadsTest : public RealWindowRoadTest {
 protected:
  std::string Status() const { return Window()->statusBar()->currentMessage().toStdString(); }
  // The menu bar's item as a person finds it, its menu opened with the
  // mouse and closed again: "enabled", or "greyed" and the reason its tip
  // gives.
  std::string MenuBarItem(const QString& menu, const QString& item) {
    auto found = std::make_shared<std::string>("the menu did not open");
    Chain({{"the menu opens", [item] { return MenuItem(OpenMenu(), item) != nullptr; },
            [this, found, item] {
              QAction* action = MenuItem(OpenMenu(), item);
              *found = action->isEnabled() ? "enabled" : "greyed: " + action->toolTip().toStdString();
              Shot("menu");
              CloseEverythingOpen();
            }}});
    EXPECT_TRUE(ClickMenuBar(Window()->menuBar(), menu));
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && !OpenMenu(); }, 5000)) << "waiting for " << Pending();
    return *found;
  }
  void PressDeleteOnTheLayout(bool mayDelete) {
    if (mayDelete) {
      server_->Edit([](qzserver::ServerData& data) {
        data.grants[kUser].statusRights.push_back({"S1", {"canMarkForDeletion"}});
      });
    }
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    ASSERT_TRUE(ClickRow(RowStarting(kJobName)));
    ASSERT_TRUE(RunUntil(
        [this] { return Tree()->hasFocus() && ShownText(kBreadcrumbWidgetID).find(kJobName) != std::string::npos; },
        kKeyboardMs))
        << "the list has the keyboard, the job selected";
    auto asked = std::make_shared<std::string>();
    if (mayDelete) {
      Chain({{"the delete question", [] { return FrontDialogTitled("Delete jobs") != nullptr; },
              [this, asked] {
                *asked = DialogText(FrontDialogTitled("Delete jobs"));
                Shot("1-asked");
                Key(Qt::Key_Escape);
              }}});
    }
    ASSERT_TRUE(Key(Qt::Key_Delete));
    if (mayDelete) {
      EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }))
          << "waiting for " << Pending();
      EXPECT_NE(asked->find(kJobName), std::string::npos) << *asked;
    } else {
      EXPECT_TRUE(RunUntil([this] { return !Status().empty(); }, 5000)) << "the status line says nothing";
      EXPECT_EQ(Status(), "The job's status \"Draft\" gives you no right to delete it.");
      Shot("1-why-not");
    }
    EXPECT_FALSE(Stored().deleted) << "nothing deleted";
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }
};

// The person selects the road's layout and presses Delete in the list. May
// they delete it (a right their group gives in its status), the delete
// question asks, naming the job, and Escape leaves the job on the server;
// may they not, the status line says why, as the greyed menu item's tip
// does, and nothing is asked.
TEST_F(ToldAndCountedRoadsTest, TheDeleteKeyInTheJobsListAsksToDeleteTheSelectedJob) {
  ASSERT_NO_FATAL_FAILURE(PressDeleteOnTheLayout(true));
}
TEST_F(ToldAndCountedRoadsTest, TheDeleteKeyInTheJobsListSaysWhyItCannotDelete) {
  ASSERT_NO_FATAL_FAILURE(PressDeleteOnTheLayout(false));
}

// After Quzara > Switch Tenant... to the user's other tenant, Change
// Password... is offered as before: the password is the user's, not the
// tenant's.
TEST_F(ToldAndCountedRoadsTest, ChangePasswordIsOfferedAfterASwitchOfTenant) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  EXPECT_EQ(MenuBarItem("Quzara", "Change Password..."), "enabled") << "before the switch";
  Chain({{"the switch-tenant dialog", [] { return FrontDialogWith(kQZUISwitchTenantDropDownWidgetID) != nullptr; },
          [] { ASSERT_TRUE(Key(Qt::Key_Return)); }},
         {"the server's system messages are shown", [] { return FrontDialogTitled("System messages") != nullptr; },
          [] { PressOK(); }}},
        kServerWorkMs);
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Switch Tenant..."));
  const std::regex counted("[0-9]+ jobs?");
  ASSERT_TRUE(RunUntil(
      [this, &counted] {
        return Pending().empty() && utils_->IsLoggedIn() && qztest::U8(utils_->GetTenantID()) == "11" &&
               ShownWindows<QDialog>().empty() && std::regex_match(CountLine(PanelDock()), counted);
      },
      kServerWorkMs))
      << "waiting for " << Pending() << "; the line reads " << CountLine(PanelDock());
  EXPECT_EQ(MenuBarItem("Quzara", "Change Password..."), "enabled") << "after the switch";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Quzara > Send Log..., a few words typed, Compose E-mail: the report is
// handed to the mail program as a message to support, and the status line
// says so, that it is sent from there, and where the whole log is.
TEST_F(ToldAndCountedRoadsTest, SendLogSaysWhereTheReportWent) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const size_t opened = HostDesktop::OpenedURLs().size();
  Chain({{"the send-log dialog", [] { return FrontDialogWith(kQZUIProblemDescriptionWidgetID) != nullptr; },
          [this] {
            QWidget* box = Shown(kQZUIProblemDescriptionWidgetID, FrontDialogWith(kQZUIProblemDescriptionWidgetID));
            ASSERT_TRUE(Click(box));
            ASSERT_TRUE(RunUntil([box] { return box->hasFocus(); }, kWindowManagerMs));
            ASSERT_TRUE(Type("The panel stays empty"));
            Shot("1-send-log");
            PressOK();
          }}});
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Send Log..."));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); })) << "waiting for " << Pending();
  ASSERT_EQ(HostDesktop::OpenedURLs().size(), opened + 1) << "the mail program is given the report";
  EXPECT_EQ(HostDesktop::OpenedURLs().back().rfind("mailto:", 0), 0u) << HostDesktop::OpenedURLs().back();
  EXPECT_NE(HostDesktop::OpenedURLs().back().find("stays"), std::string::npos)
      << HostDesktop::OpenedURLs().back();
  EXPECT_TRUE(RunUntil([this] { return !Status().empty(); }, 5000)) << "the status line says nothing";
  EXPECT_NE(Status().find("mail program"), std::string::npos) << Status();
  EXPECT_NE(Status().find(".log"), std::string::npos) << "where the whole log is: " << Status();
  Shot("2-told");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// In the checked-out layout the person types into the frame with the Type
// Tool, takes the Selection Tool and clicks beside the page (no frame is
// selected then), and drags the harbour column from the list onto the
// frame. The question names the frame as the one the job was dropped on,
// not as a selected one; Escape keeps the typed text and places nothing.
TEST_F(ToldAndCountedRoadsTest, TheReplaceQuestionNamesTheFrameTheJobWasDroppedOn) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000)) << "the check-out's work is done";
  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return LayoutView()->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Type("Ferry"));
  ASSERT_TRUE(ChooseTool("Selection Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(680, 300))));
  ASSERT_TRUE(RunUntil([] { return HostSelection::GetSelectedItems().Length() == 0; }, 5000)) << "no frame is selected";
  auto asked = std::make_shared<std::string>();
  When([] {
         for (QDialog* dialog : ShownWindows<QDialog>())
           if (dialog->isActiveWindow() && DialogText(dialog).find("holds text") != std::string::npos) return true;
         return false;
       },
       [this, asked] {
         *asked = DialogText(ShownWindows<QDialog>().front());
         Shot("1-asked");
         Key(Qt::Key_Escape);
       });
  ASSERT_TRUE(DragRowOnto("Harbour Column", LayoutView(), FrameCentre()));
  EXPECT_TRUE(RunUntil([asked] { return !asked->empty() && ShownWindows<QDialog>().empty(); }, kServerWorkMs))
      << "the question: " << *asked;
  EXPECT_EQ(*asked, "[The frame the job was dropped on holds text. Replace the text with the job?] ");
  EXPECT_EQ(LinkRows().size(), 0u) << "nothing placed: " << ::testing::PrintToString(LinkRows());
  Shot("2-kept");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
