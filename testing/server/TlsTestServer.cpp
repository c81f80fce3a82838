/*
 * Creates a throwaway P-256 key and self-signed certificate, writes both as PEM files and serves
 * two fixed replies over HTTPS on loopback with them. The constructor runs the whole sequence in
 * order: write the files, load them into the server, register routes, bind, then listen on a
 * background thread. Callers read the port through BaseURL() once construction has finished. The
 * destructor stops the listener before it joins the thread.
 */
#include "TlsTestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace qzserver {

namespace {

// Issuer and subject context are the same certificate because it signs itself. X509_add_ext stores
// its own copy, appended at the end for position -1, so the local extension is freed here.
void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) throw std::runtime_error("TLS test server: certificate extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// `key` selects which of the two objects is written. The private key goes out unencrypted, since
// no cipher or passphrase callback is given, so a server can load it without a prompt.
void WritePem(const std::string& path, bool key, EVP_PKEY* pkey, X509* certificate) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("TLS test server: cannot write " + path);
  const int ok = key ? PEM_write_PrivateKey(file, pkey, nullptr, nullptr, 0, nullptr, nullptr)
                     : PEM_write_X509(file, certificate);
  std::fclose(file);
  if (!ok) throw std::runtime_error("TLS test server: cannot write " + path);
}

// A self-signed certificate for 127.0.0.1, valid for a day.
void MakeCertificate(const std::string& certificatePath, const std::string& keyPath) {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  if (!pkey) throw std::runtime_error("TLS test server: key generation");
  X509* certificate = X509_new();
  try {
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting an hour in the past tolerates a clock that runs slightly behind. Both offsets count
    // from now, so the whole window is 25 hours.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, pkey);
    // This pointer belongs to the certificate: the entry is added in place and the name must not
    // be freed here.
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(certificate, NID_ext_key_usage, "serverAuth");
    // Clients that connect by IP address match it against an IP entry of this extension, so the
    // common name alone would not be enough.
    AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // The signature covers the fields and extensions set above, so signing has to come after them.
    if (!X509_sign(certificate, pkey, EVP_sha256())) throw std::runtime_error("TLS test server: signing");
    WritePem(certificatePath, false, pkey, certificate);
    WritePem(keyPath, true, pkey, certificate);
  } catch (...) {
    // Frees both OpenSSL objects on failure too, then passes the original exception on to the
    // caller.
    X509_free(certificate);
    EVP_PKEY_free(pkey);
    throw;
  }
  X509_free(certificate);
  EVP_PKEY_free(pkey);
}

}  // namespace

void WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath) {
  MakeCertificate(certificatePath, keyPath);
}

class TlsTestServer::Impl {
 public:
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;
};

TlsTestServer::TlsTestServer(const std::string& folder) : impl_(std::make_unique<Impl>()) {
  certificatePath_ = folder + "/tls-test-cert.pem";
  const std::string keyPath = folder + "/tls-test-key.pem";
  MakeCertificate(certificatePath_, keyPath);
  impl_->server = std::make_unique<httplib::SSLServer>(certificatePath_.c_str(), keyPath.c_str());
  if (!impl_->server->is_valid()) throw std::runtime_error("TLS test server: invalid certificate");
  impl_->server->Get("/home/info/version.txt", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kVersionText, "text/plain");
  });
  // The secure sign-in token, holding the characters an address must encode.
  impl_->server->Post("/home/login/token.xml", [](const httplib::Request&, httplib::Response& response) {
    // kToken is already escaped, so it is inserted as it stands: "t+k/=&amp;1 x" on the wire
    // parses to "t+k/=&1 x". Escaping it again would change the token the client reads.
    response.set_content(std::string("<?xml version=\"1.0\"?><ServerResponse><success>true</success><resultList>"
                                     "<string>") + kToken + "</string></resultList></ServerResponse>",
                         "text/xml");
  });
  // Binding here, before the thread starts, makes the port known and lets a bind failure throw
  // from the constructor.
  impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("TLS test server: cannot bind");
  httplib::SSLServer* raw = impl_->server.get();
  // The raw pointer stays valid because impl_ owns the server and the destructor joins this thread
  // first. The wait that follows keeps the constructor from returning before the server reports
  // that it is running.
  impl_->thread = std::thread([raw] { raw->listen_after_bind(); });
  while (!raw->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TlsTestServer::~TlsTestServer() {
  // stop() makes listen_after_bind() return; without it the join would wait for ever.
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string TlsTestServer::BaseURL() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }

}  // namespace qzserver
