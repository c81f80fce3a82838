// The login dialog's server address as a person reads it on the Qt back end,
// offscreen: whatever its host name and port, the address reads whole in
// the dialog (which widens for it), never wrapped onto a second line there
// is no room for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostUIUser.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QtReadable.h"
#include "UITestSupport.h"

namespace login_address_qt_test {

namespace {

QDialog* LoginDialog() {
  const QString name = QString::number(kQZUILoginServerURLWidgetID, 16);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
      for (QLabel* label : dialog->findChildren<QLabel*>(name))
        if (label->isVisibleTo(dialog)) return dialog;
  return nullptr;
}

// What the readability check finds wrong with the shown address label.
std::string AddressFindings(QDialog* dialog) {
  const std::string id = QString::number(kQZUILoginServerURLWidgetID, 16).toStdString();
  std::string found;
  for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(dialog))
    if (problem.id == id) found += problem.Describe() + "\n";
  return found;
}

class LoginAddressQtTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }
  qzserver::PublishedFileHost regions_;
};

TEST_F(LoginAddressQtTest, TheServerAddressReadsWholeWhateverItsHostAndPort) {
  // Addresses on loopback with ports of every width and the widest digits,
  // and a real server's: a host name and a port; then the stand-in's own,
  // which answers the way to the login's second view.
  server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
  server_->Start();
  const std::string port = server_->BaseURL().substr(server_->BaseURL().rfind(':'));
  const struct {
    std::string address;
    bool answers;
  } cases[] = {{"http://127.0.0.1:8080", false},
               {"http://127.0.0.1:48953", false},
               {"http://127.0.0.1:40000", false},
               {"http://127.0.0.1:65535", false},
               {"https://quzara.example-publisher.test:8443", false},
               {"https://quzara-eu-west.newsroom.example-publisher.test:44300/quzara", false},
               {server_->BaseURL(), true},
               {"http://localhost" + port, true}};
  for (const auto& [address, server] : cases) {
    SCOPED_TRACE(address);
    prefs_->SetServerURL(PMString(address.c_str()));
    prefs_->SetRegionName(PMString());
    utils_->SetUserDataCommand("editor", kTrue);
    std::string found, shown;
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUILoginDialogRsrcID;
    turn.actions = [&] {
      QDialog* dialog = LoginDialog();
      ASSERT_TRUE(dialog) << "the login dialog shows the server's address";
      shown = dialog->findChild<QLabel*>(QString::number(kQZUILoginServerURLWidgetID, 16))->text().toStdString();
      found = AddressFindings(dialog);
      // The password's view carries its own copy of the address; the
      // server answers the way to it.
      if (!server) return;
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString::Verbatim("editor")));
      ASSERT_TRUE(HostUIUser::PressOK());
      dialog = LoginDialog();
      ASSERT_TRUE(dialog);
      found += AddressFindings(dialog);
    };
    turn.end = kQZUILoginCancelButtonWidgetID;
    HostUIUser::QueueTurn(turn);
    QZUIUtils::ProcessLogin();
    EXPECT_EQ(shown, address);
    EXPECT_EQ(found, "");
  }
}

}  // namespace

}  // namespace login_address_qt_test
