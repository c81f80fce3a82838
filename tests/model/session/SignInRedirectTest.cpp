// A sign-in answered with a redirect: followed to the same host (an http
// address moved to https), the new address taken and told; never to
// another host, where the password must not go.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "IQZMPrefData.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "ModelTestSupport.h"
#include "QZServices.h"
#include "StandInServer.h"
#include "TestSupport.h"
#include "TlsTestServer.h"

// Compiled in one batch with other test files: its names stay its own.
namespace sign_in_redirect_test {

namespace {

using qztest::U8;

class SignInRedirectTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    qzserver::WriteSelfSignedCertificate(certificate_, key_);
    qzserver::StandInServer::Options secure;
    secure.threads = 4;
    secure.tlsCertificatePath = certificate_;
    secure.tlsKeyPath = key_;
    secure_ = std::make_unique<qzserver::StandInServer>(secure);
    secure_->Start();
    qzserver::StandInServer::Options plain;
    plain.threads = 4;
    plain_ = std::make_unique<qzserver::StandInServer>(plain);
    plain_->Start();
    ASSERT_TRUE(prefs_);
    prefs_->SetServerURL(PMString(plain_->BaseURL()));
  }
  void TearDown() override {
    plain_.reset();
    secure_.reset();
  }

  // The plain server answers the sign-in with a redirect to `location`.
  void MovedTo(int status, const std::string& location) {
    qzserver::Fault moved;
    moved.status = status;
    moved.location = location;
    plain_->SetFault(qzserver::StandInServer::kLoginPath, moved);
  }

  size_t SignInsAt(qzserver::StandInServer& server) const {
    size_t count = 0;
    for (const auto& request : server.Requests()) count += request.path == qzserver::StandInServer::kLoginPath;
    return count;
  }

  std::string LoginMessage() {
    InterfacePtr<IQZServerResponseData> login(
        qztest::WorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
    return login ? U8(login->GetMessage()) : std::string();
  }

  qztest::TempDir certificates_;
  const std::string certificate_ = (certificates_ / "server.pem").string();
  const std::string key_ = (certificates_ / "server-key.pem").string();
  // The client trusts the stand-in's certificate as it trusts the server's.
  qztest::ScopedEnv trust_{"QZ_CA_BUNDLE", certificate_};
  std::unique_ptr<qzserver::StandInServer> secure_;
  std::unique_ptr<qzserver::StandInServer> plain_;
  InterfacePtr<IQZUtils> utils_ = QZServices::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

TEST_F(SignInRedirectTest, AnHttpAddressMovedToHttpsOfTheSameHostSignsInThereAndIsTold) {
  for (const int status : {301, 302, 307, 308}) {
    SCOPED_TRACE(status);
    prefs_->SetServerURL(PMString(plain_->BaseURL()));
    secure_->ClearRequests();
    MovedTo(status, secure_->BaseURL() + qzserver::StandInServer::kLoginPath);
    ASSERT_TRUE(utils_->Login("demo", "demo", "")) << LoginMessage();
    EXPECT_EQ(SignInsAt(*secure_), 1u);
    // The server's address is the one it moved to, and the person is told it.
    EXPECT_EQ(U8(prefs_->GetServerURL()), secure_->BaseURL());
    EXPECT_NE(LoginMessage().find(secure_->BaseURL()), std::string::npos) << LoginMessage();
    utils_->Logout();
  }
}

TEST_F(SignInRedirectTest, APasswordIsNeverSentOnToAnotherHost) {
  // "localhost" is another host name, whatever it resolves to.
  std::string elsewhere = secure_->BaseURL();
  elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
  MovedTo(307, elsewhere + qzserver::StandInServer::kLoginPath);
  EXPECT_FALSE(utils_->Login("demo", "demo", ""));
  EXPECT_EQ(SignInsAt(*plain_), 1u);
  EXPECT_EQ(SignInsAt(*secure_), 0u) << "the password went to another host";
  EXPECT_EQ(U8(prefs_->GetServerURL()), plain_->BaseURL());
}

}  // namespace

}  // namespace sign_in_redirect_test
