// Server certificates and host names are verified on every request: an
// unknown certificate is refused until the transport is told to trust it.
#include "TlsTestServer.h"
#include "TransportTestSupport.h"

namespace qztest {
namespace {

class TlsTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    tls_ = std::make_unique<qzserver::TlsTestServer>(folder_.str());
  }
  void TearDown() override {
    tls_.reset();
    TransportTest::TearDown();
  }
  std::string FetchVersion() {
    return Facade()->CallServlet(PMString(tls_->BaseURL()), qzserver::StandInServer::kVersionPath, "", 0);
  }

  TempDir folder_;
  std::unique_ptr<qzserver::TlsTestServer> tls_;
};

TEST_F(TlsTest, AnUntrustedCertificateIsRefusedAndNamedAsTheCause) {
  const std::string thrown = ThrownText([&] { FetchVersion(); });
  EXPECT_EQ(ErrorCodeOf(thrown), -1) << thrown;
  EXPECT_EQ(MessageOf(thrown), "0x1a4f00kQZMCertificateNotTrustedErrorKey") << thrown;
  EXPECT_TRUE(Facade()->IsConnected());

  const std::string destination = folder_.str() + "/file.bin";
  const std::string refused = ThrownText([&] {
    Facade()->DownloadFile(PMString(tls_->BaseURL() + qzserver::StandInServer::kVersionPath), PMString(destination),
                           "J1", -1);
  });
  EXPECT_EQ(MessageOf(refused), "0x1a4f00kQZMCertificateNotTrustedErrorKey") << refused;
  EXPECT_FALSE(std::filesystem::exists(destination));
}

// A write refused by a certificate not trusted never left: nothing of it
// reached a server, whatever its method or form.
TEST_F(TlsTest, AWriteRefusedByAnUntrustedCertificateIsKnownNeverSent) {
  const PMString base(tls_->BaseURL());
  const QZServerReply post =
      Facade()->ServletReply(base, "/home/rest/job/setDNA.xml", "jobIdentifier=1", IQZServerFacade::kMethodPost);
  EXPECT_TRUE(post.NotSent()) << post.text;
  EXPECT_EQ(post.words, "0x1a4f00kQZMCertificateNotTrustedErrorKey");
  const QZServerReply upload = Facade()->MultipartReply(base, "/home/rest/job/setRevision.xml",
                                                        IQZServerFacade::ParameterMap{{"jobIdentifier", "1"}},
                                                        K2Vector<PMString>(), nullptr);
  EXPECT_TRUE(upload.NotSent()) << upload.text;
}

TEST_F(TlsTest, ATrustedCertificateIsAcceptedBySettingOrEnvironment) {
  QZTransport::SetCABundlePath(tls_->CertificatePath());
  EXPECT_EQ(FetchVersion(), qzserver::TlsTestServer::kVersionText);

  QZTransport::SetCABundlePath(std::string());
  ScopedEnv bundle("QZ_CA_BUNDLE", tls_->CertificatePath());
  Facade()->ResetCookie();  // no TLS session kept from before
  EXPECT_EQ(FetchVersion(), qzserver::TlsTestServer::kVersionText);
}

TEST_F(TlsTest, TheHostNameMustMatchTheCertificate) {
  // "localhost" names the same server, but the certificate is for 127.0.0.1 only.
  QZTransport::SetCABundlePath(tls_->CertificatePath());
  std::string url = tls_->BaseURL();
  url.replace(url.find("127.0.0.1"), 9, "localhost");
  const std::string thrown = ThrownText(
      [&] { Facade()->CallServlet(PMString(url), qzserver::StandInServer::kVersionPath, "", 0); });
  EXPECT_EQ(ErrorCodeOf(thrown), -1) << thrown;
}

}  // namespace
}  // namespace qztest
