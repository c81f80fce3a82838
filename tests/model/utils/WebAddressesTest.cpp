// The secure form of an address and the web client's filter-manager address
// with its one-time token, fetched from a TLS server.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "HostDesktop.h"
#include "IQZMPrefData.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"
#include "TlsTestServer.h"

namespace {

using qztest::U8;

class WebAddressesTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_);
    ASSERT_TRUE(prefs_);
    // Both roles mention the web client, but the addresses expected below carry only the second
    // one as clientType. Changing this list changes those expectations.
    prefs_->SetSessionInfo(
        "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>me</userName>"
        "<userID>U-1</userID><roles><role>ROLE_CAN_ACCESS_WEB_CLIENT</role><role>ROLE_WEB_CLIENT_FREELANCER</role>"
        "</roles></SessionInfoTO></resultList></ServerResponse>");
  }
  // The file is read anew on each call, so call this after the action whose log lines are wanted.
  std::vector<std::string> LogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

TEST_F(WebAddressesTest, SecureAddresses) {
  const struct {
    const char* url;
    const char* secure;
  } cases[] = {
      {"http://qz.example:8080/home", "https://qz.example:8080/home"},
      {"https://qz.example", "https://qz.example"},
      {"qz.example", "https://qz.example"},
      {"httpd.example", "https://httpd.example"},  // begins with "http" but has no "//"
      {"ftp://qz.example", "https://ftp://qz.example"},
      {"", "https://"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(utils_->CreateSecureURL(c.url)), c.secure) << c.url;
}

TEST_F(WebAddressesTest, TheFilterManagerSignsInWithAnEncodedTokenThatTheLogMasks) {
  // Locals are destroyed in reverse order, so the folder outlives the server using it, and the
  // environment variable is restored before the server goes.
  qztest::TempDir certificates;
  qzserver::TlsTestServer tls(certificates.str());
  qztest::ScopedEnv bundle("QZ_CA_BUNDLE", tls.CertificatePath());
  std::string plain = tls.BaseURL();
  // The five characters of "https" become "http", while host and port stay. The result expected
  // below starts with the TLS address again, so the stored plain address must be made secure on
  // the way.
  plain.replace(0, 5, "http");
  prefs_->SetServerURL(PMString(plain));

  // The token is "t+k/=&1 x" before encoding. Left raw, its ampersand would end the shot parameter
  // early and the plus could be read as a space.
  EXPECT_EQ(U8(utils_->GetManageFiltersURL()),
            tls.BaseURL() +
                "/home/redirectToWebClient.html?clientType=ROLE_WEB_CLIENT_FREELANCER&filter=mf&shot=t%2Bk%2F%3D%261%20x");
  const auto lines = LogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("strManageFiltersURL = ") != std::string::npos && line.find("&shot=***") != std::string::npos;
  }));
  // Both the encoded and the raw form are searched for, since either would give the token away.
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("t%2Bk") != std::string::npos || line.find("t+k/") != std::string::npos;
  })) << "the token is never logged";
}

TEST_F(WebAddressesTest, WithoutATokenTheAddressEndsInAnEmptyShot) {
  qztest::TempDir certificates;
  qzserver::TlsTestServer tls(certificates.str());  // its certificate is not trusted
  prefs_->SetServerURL(PMString(tls.BaseURL()));
  // No certificate bundle is set here, so the token request fails; the call still returns a
  // complete address with nothing after "shot=".
  const std::string address = U8(utils_->GetManageFiltersURL());
  EXPECT_EQ(address, tls.BaseURL() + "/home/redirectToWebClient.html?clientType=ROLE_WEB_CLIENT_FREELANCER&filter=mf&shot=");
}

TEST_F(WebAddressesTest, TheLoginPageIsTheServersAddressAndTheProductsAddressIsARegionServer) {
  prefs_->SetServerURL("https://qz.example:8443/base");
  const PMString login = utils_->GetLoginURL();
  EXPECT_EQ(U8(login), "https://qz.example:8443/base");
  EXPECT_FALSE(login.GetTranslatable()) << "an address is never looked up in the string tables";

  const std::string product = U8(utils_->GetProductURL());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  ASSERT_EQ(product.rfind("http", 0), 0u) << product;
  EXPECT_FALSE(utils_->IsRegionServer());
  prefs_->SetServerURL(PMString(product));
  EXPECT_TRUE(utils_->IsRegionServer()) << "the product's own address serves every region";
  // One trailing slash is enough to break the match, as neither address is normalised first.
  prefs_->SetServerURL(PMString(product + "/"));
  EXPECT_FALSE(utils_->IsRegionServer()) << "compared as written";
}

TEST_F(WebAddressesTest, TheLogFolderIsShownWithTheModelLogSelected) {
  // The revealed files are recorded in static state, so it is cleared before the call, for an
  // exact comparison, and again at the end.
  HostDesktop::Reset();
  EXPECT_EQ(utils_->ShowQuzaraLogFolder(), kSuccess);
  const std::string log = U8(utils_->GetQuzaraLogFilePath());
  EXPECT_EQ(HostDesktop::RevealedFiles(), std::vector<std::string>{log});
  const auto lines = LogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("DEBUG\t") != std::string::npos && line.find("ShowQuzaraLogFolder : Success") != std::string::npos;
  }));
  HostDesktop::Reset();
}

}  // namespace
