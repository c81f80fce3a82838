#pragma once
// A small libcurl client for the stand-in server's tests: real requests over
// loopback, one easy handle per client so its cookie engine and connections
// persist across requests.
#include <curl/curl.h>

#include <string>
#include <vector>

namespace qztest {

struct CurlReply {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::vector<std::string> headerLines;  // as received, without CR LF

  // Value of the first header with this name (case-insensitive), or "".
  std::string Header(const std::string& name) const;
};

class CurlClient {
 public:
  CurlClient();
  ~CurlClient();
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  // Keeps cookies the server sets and sends them back, as the transport does.
  void EnableCookies();
  // 0: no limit.
  void SetTimeoutMs(long milliseconds) { timeoutMs_ = milliseconds; }

  CurlReply Get(const std::string& url, const std::vector<std::string>& headers = {});
  CurlReply Post(const std::string& url, const std::string& body, const std::string& contentType,
                 const std::vector<std::string>& headers = {});
  CurlReply Delete(const std::string& url);

 private:
  CurlReply Perform(const std::string& url, const std::vector<std::string>& headers);

  CURL* handle_;
  long timeoutMs_ = 0;
};

}  // namespace qztest
