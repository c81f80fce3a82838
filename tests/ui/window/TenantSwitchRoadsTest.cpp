// The switch of tenant as a person meets it while the server is slow to
// sign them in again: between the log-out and the log-in of the switch the
// jobs panel says where the switch goes ("Switching to Tenant A…"), never
// that the person should log in; once the server answers, it counts the new
// tenant's jobs and the server holds the session in that tenant.
#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QTimer>

#include "HostUI.h"
#include "MainLoop.h"

#include "QZUIPaletteIDs.h"
#include "RealWindowRoad.h"
#include "ServerEnvelope.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class TenantSwitchRoadsTest : public RealWindowRoadTest {};

// Quzara > Switch Tenant..., Return on the other tenant; the server holds
// the switch's sign-in back. Every line the panel showed from the Return
// until the switch is done is recorded: while the sign-in is held it reads
// "Switching to Tenant A…", no line ever tells the person to log in, and
// once the server answers the line counts the new tenant's jobs; the
// session the server then holds is in the new tenant.
TEST_F(TenantSwitchRoadsTest, MidSwitchThePanelSaysWhereTheSwitchGoesNeverToLogIn) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const std::string switching = "Switching to Tenant A\u2026";
  // The switch's sign-in, held back by the server for a while; the lines
  // are read every few milliseconds from the event loop the host waits in
  // meanwhile.
  qzserver::Fault slow;
  slow.delayMs = 2 * HostUI::kWaitIndicatorDelayMs + 500;
  slow.times = 1;
  server_->SetFault("/home/signIn", slow);
  server_->ClearRequests();
  auto lines = std::make_shared<std::vector<std::string>>();
  auto heldShown = std::make_shared<bool>(false);
  auto reader = std::make_unique<QTimer>();
  QObject::connect(reader.get(), &QTimer::timeout, [this, lines, heldShown, switching] {
    const std::string line = CountLine(PanelDock());
    if (lines->empty() || lines->back() != line) lines->push_back(line);
    // Pictured once, while the host waits for the held sign-in.
    if (!*heldShown && line == switching && HostMainLoop::IsWaiting()) {
      *heldShown = true;
      Shot("2-switching");
    }
  });
  Chain({{"the switch-tenant dialog", [] { return FrontDialogWith(kQZUISwitchTenantDropDownWidgetID) != nullptr; },
          [this, lines] {
            auto* tenants = qobject_cast<QComboBox*>(
                Shown(kQZUISwitchTenantDropDownWidgetID, FrontDialogWith(kQZUISwitchTenantDropDownWidgetID)));
            ASSERT_TRUE(tenants);
            EXPECT_EQ(tenants->currentText().toStdString(), "Tenant A");
            Shot("1-switch-tenant");
            lines->clear();
            ASSERT_TRUE(Key(Qt::Key_Return));
          }},
         {"the server's system messages are shown", [] { return FrontDialogTitled("System messages") != nullptr; },
          [] { PressOK(); }}},
        kServerWorkMs);
  reader->start(5);
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Switch Tenant..."));
  const std::regex counted("[0-9]+ jobs?");
  ASSERT_TRUE(RunUntil(
      [this, &counted] {
        return Pending().empty() && utils_->IsLoggedIn() && qztest::U8(utils_->GetTenantID()) == "11" &&
               ShownWindows<QDialog>().empty() && std::regex_match(CountLine(PanelDock()), counted);
      },
      kServerWorkMs))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs()) << "; the line reads " << CountLine(PanelDock());
  reader.reset();
  server_->ClearFaults();
  Shot("3-switched");
  EXPECT_TRUE(*heldShown) << "the line while the sign-in was held: " << ::testing::PrintToString(*lines);
  EXPECT_NE(std::find(lines->begin(), lines->end(), switching), lines->end()) << ::testing::PrintToString(*lines);
  for (const std::string& line : *lines) EXPECT_EQ(line.find("Log in"), std::string::npos) << line;
  // The server: one sign-in for the switch, then the session set to the new
  // tenant.
  int signIns = 0;
  std::string tenantSet;
  for (const qzserver::RecordedRequest& request : server_->Requests()) {
    if (request.path == "/home/signIn") ++signIns;
    if (request.path == "/home/tenant/rest/set.xml")
      for (const auto& [name, value] : request.queryItems)
        if (name == "tenantId" || name == "tenantID") tenantSet = value;
  }
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(tenantSet, "11");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Once switched, the window names the tenant the person is in: the status
// line, and Switch Tenant... opened again (its current tenant, and the
// other one offered). So it does when the server's account of the session
// (its session info) does not come after the switch: the name the person
// chose is the one kept.
TEST_F(TenantSwitchRoadsTest, AfterTheSwitchTheWindowNamesTheNewTenant) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  QLabel* sessionLine = Window()->findChild<QLabel*>("sessionLine");
  ASSERT_TRUE(sessionLine);
  ASSERT_TRUE(RunUntil([sessionLine] { return sessionLine->text().contains(kTenant); }, 5000))
      << sessionLine->text().toStdString();
  const struct {
    const char* name;
    const char* from;  // the tenant switched from, and to
    const char* to;
    const char* toID;
    bool sessionInfoFails;
  } cases[] = {
      {"the server tells the session's tenant", kTenant, "Tenant A", "11", false},
      {"the server's session info fails", "Tenant A", kTenant, kTenantID, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sessionInfoFails) {
      qzserver::Fault failed;
      failed.status = 200;
      failed.body = qzserver::ErrorEnvelopeXml(5000, "Session information is not available");
      server_->SetFault("/home/user/rest/sessionInfo.xml", failed);
    }
    // The switch-tenant dialog, read as it opens and answered with Return
    // on the tenant it offers.
    const auto switchDialog = [](const char* current, const char* offered, bool answer) -> Step {
      return {"the switch-tenant dialog", [] { return FrontDialogWith(kQZUISwitchTenantDropDownWidgetID) != nullptr; },
              [current, offered, answer] {
                QDialog* dialog = FrontDialogWith(kQZUISwitchTenantDropDownWidgetID);
                auto* shown = qobject_cast<QLabel*>(Shown(kQZUISwitchTenantCurrentWidgetID, dialog));
                auto* tenants = qobject_cast<QComboBox*>(Shown(kQZUISwitchTenantDropDownWidgetID, dialog));
                EXPECT_TRUE(shown && shown->text().toStdString() == current)
                    << "the dialog's current tenant: " << (shown ? shown->text().toStdString() : "(not shown)");
                EXPECT_TRUE(tenants && tenants->currentText().toStdString() == offered)
                    << "offered: " << (tenants ? tenants->currentText().toStdString() : "(not shown)");
                ASSERT_TRUE(Key(answer ? Qt::Key_Return : Qt::Key_Escape));
              }};
    };
    Chain({switchDialog(c.from, c.to, true),
           {"the server's system messages are shown", [] { return FrontDialogTitled("System messages") != nullptr; },
            [] { PressOK(); }}},
          kServerWorkMs);
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Switch Tenant..."));
    ASSERT_TRUE(RunUntil(
        [this, &c] {
          return Pending().empty() && utils_->IsLoggedIn() && qztest::U8(utils_->GetTenantID()) == c.toID &&
                 !HostMainLoop::IsWaiting() && ShownWindows<QDialog>().empty();
        },
        kServerWorkMs))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    Shot(std::string("switched-") + c.to);
    EXPECT_TRUE(RunUntil([sessionLine, &c] { return sessionLine->text().contains(c.to); }, 5000))
        << "the status line reads \"" << sessionLine->text().toStdString() << "\"";
    EXPECT_FALSE(sessionLine->text().contains(c.from)) << sessionLine->text().toStdString();
    // Opened again, the dialog names the tenant the person is in now; Escape
    // leaves them there.
    Chain({switchDialog(c.to, c.from, false)});
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Switch Tenant..."));
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }))
        << "waiting for " << Pending();
    EXPECT_EQ(qztest::U8(utils_->GetTenantID()), c.toID);
    server_->ClearFaults();
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
