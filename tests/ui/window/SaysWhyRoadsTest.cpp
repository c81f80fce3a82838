// Roads where the window says why nothing can be done yet, or what is under
// way, in place of an empty list or a greyed button: the versions of a job
// that has none, and the switch of tenant (the box opens on the tenant to
// switch to, and the panel never tells the person to log in meanwhile).
#include <memory>
#include <regex>

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>

#include "JobRoutes.h"
#include "QZUIPaletteIDs.h"
#include "RealWindowRoad.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class SaysWhyRoadsTest : public RealWindowRoadTest {};

// The layout job's versions, the server holding none: the dialog's line
// says the job has none yet, both buttons greyed; Escape closes it and
// nothing is restored.
TEST_F(SaysWhyRoadsTest, TheVersionsOfAJobWithNoneSaySo) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  qzserver::Fault none;
  none.status = 200;
  none.body = "<ServerResponse><success>true</success><resultList></resultList></ServerResponse>";
  server_->SetFault(qzserver::kJobVersionsPath, none);
  const size_t revisions = Stored().revisions.size();
  auto line = std::make_shared<std::string>("(the dialog did not open)");
  auto restore = std::make_shared<bool>(true);
  auto rows = std::make_shared<int>(-1);
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog", [] { return VersionsDialog() != nullptr; },
                      [this, line, restore, rows] {
                        QDialog* dialog = VersionsDialog();
                        auto* label = qobject_cast<QLabel*>(Shown(kQZUIVersionsReasonWidgetID, dialog));
                        *line = label ? label->text().toStdString() : "(no line)";
                        QWidget* ok = Shown(kOKButtonWidgetID, dialog);
                        *restore = !ok || ok->isEnabled();
                        *rows = static_cast<int>(VersionNumbers().size());
                        Shot("1-no-versions");
                        ASSERT_TRUE(Key(Qt::Key_Escape));
                      }}});
  ASSERT_TRUE(RunUntil([this] { return Pending().empty() && ShownWindows<QDialog>().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  server_->ClearFaults();
  EXPECT_EQ(*rows, 0);
  EXPECT_EQ(*line, "This job has no versions yet.");
  EXPECT_FALSE(*restore) << "Restore is greyed";
  EXPECT_EQ(Stored().revisions.size(), revisions) << "nothing was restored";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Quzara > Switch Tenant... opens on the user's other tenant with OK ready:
// Return alone switches. The session moves there, and the panel's line,
// once the switch is done, counts the new tenant's jobs: it never says to
// log in.
TEST_F(SaysWhyRoadsTest, SwitchTenantOpensOnTheOtherTenantAndReturnSwitches) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  auto offered = std::make_shared<std::string>("(the dialog did not open)");
  auto okReady = std::make_shared<bool>(false);
  Chain({{"the switch-tenant dialog", [] { return FrontDialogWith(kQZUISwitchTenantDropDownWidgetID) != nullptr; },
          [this, offered, okReady] {
            QDialog* dialog = FrontDialogWith(kQZUISwitchTenantDropDownWidgetID);
            auto* tenants = qobject_cast<QComboBox*>(Shown(kQZUISwitchTenantDropDownWidgetID, dialog));
            *offered = tenants ? tenants->currentText().toStdString() : "(no box)";
            QWidget* ok = Shown(kOKButtonWidgetID, dialog);
            *okReady = ok && ok->isEnabled();
            Shot("2-switch-tenant");
            ASSERT_TRUE(Key(Qt::Key_Return));
          }},
         // Logged in again, the person reads the server's system messages.
         {"the server's system messages are shown", [] { return FrontDialogTitled("System messages") != nullptr; },
          [] { PressOK(); }}});
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Switch Tenant..."));
  ASSERT_TRUE(RunUntil([this] {
    return Pending().empty() && utils_->IsLoggedIn() && qztest::U8(utils_->GetTenantID()) == "11" &&
           ShownWindows<QDialog>().empty();
  }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_EQ(*offered, "Tenant A");
  EXPECT_TRUE(*okReady) << "OK is ready as the dialog opens";
  // The new tenant's list counted: "N jobs" (or "1 job").
  const std::regex counted("[0-9]+ jobs?");
  ASSERT_TRUE(RunUntil([this, &counted] { return std::regex_match(CountLine(PanelDock()), counted); })) << CountLine(PanelDock());
  Shot("3-switched");
  EXPECT_EQ(CountLine(PanelDock()).find("Log in"), std::string::npos) << CountLine(PanelDock());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
