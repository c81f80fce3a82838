#include "QZTransferFacts.h"

bool QZTransferFacts::FailsBeforeSending(CURLcode code) {
  switch (code) {
    case CURLE_FAILED_INIT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return true;
    default:
      return false;
  }
}

QZTransferFacts QZTransferFacts::NeverSent(CURLcode code) {
  QZTransferFacts facts;
  facts.code = code;
  return facts;
}

QZTransferFacts QZTransferFacts::Read(CURL* handle, CURLcode code) {
  QZTransferFacts facts;
  facts.code = code;
  if (!handle) return facts;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &facts.status);
  curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &facts.redirects);
  long requestBytes = 0;
  curl_off_t uploadedBytes = 0;
  curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
  curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &uploadedBytes);
  // libcurl's code tells of the last transfer alone: an answer, a redirect
  // followed before it, or bytes of the request sent count all the same. A
  // failure that cannot come after the request left (no connection) with
  // none of those proves nothing was sent.
  return Of(code, facts.status, facts.redirects, requestBytes > 0 || uploadedBytes > 0);
}

QZTransferFacts QZTransferFacts::Of(CURLcode code, long status, long redirects, bool bytesSent) {
  QZTransferFacts facts;
  facts.code = code;
  facts.status = status;
  facts.redirects = redirects;
  facts.reachedServer = code == CURLE_OK || status != 0 || redirects > 0 || bytesSent || !FailsBeforeSending(code);
  return facts;
}
