// The published region list, fetched from a second stand-in host over
// loopback HTTP, and the set-server command.
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>

#include "HostSession.h"
#include "IQZMPrefData.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "StandInServer.h"

namespace {

// Checks how the client fetches the region list from an external host, answers lookups from the
// list it holds, and changes its server setting. The fixture points QZExternalHost at a
// PublishedFileHost on loopback, so CacheRegionList reads from there and GetRegions, GetDomain,
// GetRegion and IsRegionServer answer from what was cached. The external address, the
// QZ_EXTERNAL_HOST variable and the workspace switch outlive a single test, so tests that change
// them set them back or clear them at the end.
class RegionTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(prefs_);
    QZExternalHost::SetAddress(PMString(files_.BaseURL()));
  }
  // files_ is destroyed right after this, so an address left in place would send later tests to a
  // host that is gone.
  void TearDown() override { QZExternalHost::SetAddress(PMString()); }

  qzserver::PublishedFileHost files_;
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

TEST_F(RegionTest, RegionsWithADomainAreListedInDocumentOrderAndLookedUp) {
  utils_->CacheRegionList();
  EXPECT_EQ(qztest::ToStrings(utils_->GetRegions()), (std::vector<std::string>{"Europe", "United States"}));
  EXPECT_EQ(utils_->GetDomain("United States").GetUTF8String(), "https://us.quzara.test");
  EXPECT_EQ(utils_->GetRegion("https://eu.quzara.test").GetUTF8String(), "Europe");
  EXPECT_EQ(utils_->GetRegionByName("us").GetUTF8String(), "United States");
  EXPECT_TRUE(utils_->GetDomain("Not yet open").IsEmpty());

  // The address has to match a listed domain exactly: a trailing slash is enough to turn a region
  // server into an unlisted one.
  struct Case {
    const char* serverURL;
    bool regionServer;
  } cases[] = {{"https://eu.quzara.test", true}, {"https://eu.quzara.test/", false}, {"http://127.0.0.1:1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serverURL);
    prefs_->SetServerURL(c.serverURL);
    EXPECT_EQ(static_cast<bool>(utils_->IsRegionServer()), c.regionServer);
  }
}

TEST_F(RegionTest, AnUnreadableOrFailedFetchKeepsTheListItHad) {
  utils_->CacheRegionList();
  // The later checks mean something only if the list was filled first, so the test stops here when
  // the first fetch brought nothing.
  ASSERT_EQ(utils_->GetRegions().size(), 2u);
  // Three replies that hold no region list: an empty body, an HTML page, and well-formed XML whose
  // root is a different element. After each one the two regions fetched at the start must still be
  // there.
  for (const std::string& reply : {std::string(), std::string("<html><body>Moved</body>"),
                                   std::string("<?xml version=\"1.0\"?><other/>")}) {
    SCOPED_TRACE(reply);
    files_.SetRegionList(reply);
    utils_->CacheRegionList();
    EXPECT_EQ(utils_->GetRegions().size(), 2u);
  }
  qzserver::Fault broken;
  broken.status = 503;
  // The fault is tied to the region list's path, so the next CacheRegionList gets status 503.
  files_.Server().SetFault(qzserver::PublishedFileHost::kRegionListPath, broken);
  utils_->CacheRegionList();
  EXPECT_EQ(utils_->GetRegions().size(), 2u);
}

TEST_F(RegionTest, TheExternalHostLearnsNothingOfTheSession) {
  // Signed in, so the correlation stamp would carry real user and tenant IDs.
  qzserver::StandInServer::Options options;
  options.requireSession = true;
  qzserver::StandInServer server(options);
  server.Start();
  prefs_->SetServerURL(PMString(server.BaseURL()));
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  utils_->UpdateSessionInfo();
  // Proves there is a user ID that could leak. With an empty session the checks below would pass
  // without showing anything.
  ASSERT_EQ(utils_->GetUserID().GetUTF8String(), "1");

  utils_->CacheRegionList();
  const auto requests = files_.Requests();
  // Guards the requests[0] accesses, and shows that the sign-in traffic went to the other server:
  // this host saw just the one fetch.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, qzserver::PublishedFileHost::kRegionListPath);
  EXPECT_EQ(requests[0].query.find("correlationId"), std::string::npos) << requests[0].query;
  EXPECT_FALSE(requests[0].HasHeader("Cookie"));
  // The server is local to this test, so the logout has to come while it still exists.
  utils_->Logout();
}

TEST(ExternalHostTest, TheDefaultAddressIsAnHttpsFileHost) {
  // A value inherited from the shell would otherwise replace the default that is tested here.
  unsetenv("QZ_EXTERNAL_HOST");
  QZExternalHost::SetAddress(PMString());
  const std::string url = QZExternalHost::GetRegionListURL().GetUTF8String();
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_EQ(url.substr(url.find('/', 8)), "/Quzara-plugin/QuzaraRegions.xml");
}

// A run without the internet (the screens, the demo) points the client at a
// local host that publishes the same files; a program's own setting wins.
TEST(ExternalHostTest, ALocalHostNamedInTheEnvironmentTakesThePlaceOfTheDownloadHost) {
  QZExternalHost::SetAddress(PMString());
  // The trailing slash is deliberate: the URL built from it must still have a single slash before
  // the path.
  setenv("QZ_EXTERNAL_HOST", "http://127.0.0.1:8080/", 1);
  EXPECT_EQ(QZExternalHost::GetRegionListURL().GetUTF8String(),
            "http://127.0.0.1:8080/Quzara-plugin/QuzaraRegions.xml");
  // The variable is still set here, which is what shows that an address given by SetAddress goes
  // before it.
  QZExternalHost::SetAddress(PMString("http://127.0.0.1:9090"));
  EXPECT_EQ(QZExternalHost::GetRegionListURL().GetUTF8String(),
            "http://127.0.0.1:9090/Quzara-plugin/QuzaraRegions.xml");
  QZExternalHost::SetAddress(PMString());
  unsetenv("QZ_EXTERNAL_HOST");
}

}  // namespace

namespace {

// Turns the workspace back on in TearDown, which runs even when an assertion ends the test early.
class SetServerSessionTest : public qztest::SessionTest {
 protected:
  void TearDown() override { HostSession::SetWorkspaceAvailable(true); }
};

TEST_F(SetServerSessionTest, ACommandThatCannotStoreTheServerReportsFailure) {
  InterfacePtr<IQZUtils> utils = qztest::Utils();
  ASSERT_TRUE(utils);
  // Without the workspace there is no preference data to write to.
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(utils->SetBaseURLCommand("https://eu.quzara.test", "eu"), kFailure);
  EXPECT_EQ(utils->SetQuzaraServer("https://eu.quzara.test"), kFailure);
}


TEST_F(SetServerSessionTest, TheServerIsSetWhileLoggedOutAndKeptWhileLoggedIn) {
  InterfacePtr<IQZUtils> utils = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
  ASSERT_TRUE(prefs);
  EXPECT_EQ(utils->SetBaseURLCommand("https://eu.quzara.test", "eu"), kSuccess);
  EXPECT_EQ(prefs->GetRegionName().GetUTF8String(), "eu");
  // Setting the server without a region also clears the region name "eu" stored by the command
  // before, so the old name can't stay beside the new address.
  EXPECT_EQ(utils->SetQuzaraServer("https://us.quzara.test"), kSuccess);
  EXPECT_EQ(prefs->GetServerURL().GetUTF8String(), "https://us.quzara.test");
  EXPECT_TRUE(prefs->GetRegionName().IsEmpty());

  // A session ID in the preferences is enough to count as logged in; no server takes part. The
  // refused change must leave the "us" address in place.
  prefs->SetSessionID("S");
  EXPECT_EQ(utils->SetQuzaraServer("https://eu.quzara.test"), kFailure);
  EXPECT_EQ(prefs->GetServerURL().GetUTF8String(), "https://us.quzara.test");
}

}  // namespace
