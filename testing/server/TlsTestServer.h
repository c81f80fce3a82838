#pragma once
// A small HTTPS server on loopback with a certificate it makes itself, for
// the transport's certificate checks: it answers GET of the version text.
#include <memory>
#include <string>

namespace qzserver {

// Writes a new self-signed certificate for 127.0.0.1 and its key as PEM
// files: a server serves TLS with them, a client trusts the certificate.
// Throws std::runtime_error.
void WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath);

class TlsTestServer {
 public:
  // Writes a new self-signed certificate for 127.0.0.1 (and its key) into
  // `folder` and serves on an ephemeral port. Throws std::runtime_error.
  explicit TlsTestServer(const std::string& folder);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  std::string BaseURL() const;  // "https://127.0.0.1:PORT"
  // The certificate as a PEM bundle a client can trust.
  const std::string& CertificatePath() const { return certificatePath_; }
  // The text served for "/home/info/version.txt".
  static constexpr const char* kVersionText = "tls-ok";
  // The token of every POST to "/home/login/token.xml" (XML-escaped as sent).
  static constexpr const char* kToken = "t+k/=&amp;1 x";

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  std::string certificatePath_;
};

}  // namespace qzserver
