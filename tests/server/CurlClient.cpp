/*
 * Sends HTTP requests with libcurl and gathers the result code, status, header lines and body into
 * one reply. Get, Post and Delete choose the method on the shared handle, and Perform sets the
 * rest and runs the transfer. Options stay on the handle between requests, so each method also
 * resets what another may have left. A failed transfer does not throw: its code is in the reply,
 * beside whatever had arrived.
 */
#include "CurlClient.h"

#include <strings.h>

#include <stdexcept>

namespace qztest {

namespace {

// curl may deliver a body in several pieces, none null-terminated, and aborts the transfer if the
// returned count differs from the bytes given.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

size_t AppendHeader(char* data, size_t size, size_t count, void* target) {
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Drops the blank line that ends a header block. Status lines are kept.
  if (!line.empty()) static_cast<std::vector<std::string>*>(target)->push_back(line);
  return size * count;
}

}  // namespace

std::string CurlReply::Header(const std::string& name) const {
  for (const auto& line : headerLines) {
    const size_t colon = line.find(':');
    // Comparing the colon's position with the name's length keeps "ETag" from matching a longer
    // name that begins the same, and skips status lines without a colon.
    if (colon == std::string::npos || colon != name.size()) continue;
    if (strncasecmp(line.c_str(), name.c_str(), name.size()) != 0) continue;
    size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return line.substr(start);
  }
  return std::string();
}

CurlClient::CurlClient() : handle_(curl_easy_init()) {
  if (!handle_) throw std::runtime_error("curl_easy_init failed");
}

CurlClient::~CurlClient() { curl_easy_cleanup(handle_); }

void CurlClient::EnableCookies() { curl_easy_setopt(handle_, CURLOPT_COOKIEFILE, ""); }

CurlReply CurlClient::Get(const std::string& url, const std::vector<std::string>& headers) {
  curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
  // Removes the "DELETE" an earlier request may have left, which would otherwise replace the
  // method here.
  curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, nullptr);
  return Perform(url, headers);
}

CurlReply CurlClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                           const std::vector<std::string>& headers) {
  curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(handle_, CURLOPT_POST, 1L);
  // The size must be set before the copy; without it curl would measure the body up to its first
  // zero byte.
  curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(handle_, CURLOPT_COPYPOSTFIELDS, body.data());
  std::vector<std::string> all = headers;
  all.push_back("Content-Type: " + contentType);
  return Perform(url, all);
}

CurlReply CurlClient::Delete(const std::string& url) {
  // Takes the handle out of POST mode, so no earlier body is sent; the next option then changes
  // just the method word.
  curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, "DELETE");
  return Perform(url, {});
}

CurlReply CurlClient::Perform(const std::string& url, const std::vector<std::string>& headers) {
  CurlReply reply;
  curl_slist* list = nullptr;
  for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
  curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, AppendBody);
  // The targets belong to this call's reply, so they are set anew for each request.
  curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, AppendHeader);
  curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &reply.headerLines);
  curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, timeoutMs_);
  // Keeps curl from using signals for timeouts, as tests also run clients on their own threads.
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  // As the model's transport asks: HTTP/2 (an h2c upgrade offer on plain
  // HTTP) and compressed replies.
  curl_easy_setopt(handle_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0));
  curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, "");
  reply.code = curl_easy_perform(handle_);
  // Stays 0 when no response arrived.
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &reply.status);
  // The handle outlives the list, so it must let go of the pointer before the list is freed.
  curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(list);
  return reply;
}

}  // namespace qztest
