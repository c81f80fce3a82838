#pragma once
// The facts of one transfer, read from libcurl once it ended, in one place
// for every kind of exchange (a request, an upload, a download): its libcurl
// code, its HTTP status, the redirects it followed, and whether any byte of
// it reached a server. Whether a request may have been acted on is decided
// from these facts alone, never worked out again by each caller.
//
// Internal to the transport: public interface headers never include it.
#include <curl/curl.h>

struct QZTransferFacts {
  CURLcode code = CURLE_OK;
  long status = 0;      // the last HTTP status; 0: no answer came
  long redirects = 0;   // redirects followed on the way
  // Some byte of the request left for a server, or an answer came, or a
  // redirect was followed: the server (or the place pointed to) may have
  // acted on it. False only where the transfer proves nothing left.
  bool reachedServer = false;

  // The facts of `handle`'s transfer that ended with `code`. A transfer
  // that never ran (a handle that could not be made) is told by
  // NeverSent.
  static QZTransferFacts Read(CURL* handle, CURLcode code);
  static QZTransferFacts NeverSent(CURLcode code);
  // The facts from what a transfer recorded: the one rule of "reached".
  static QZTransferFacts Of(CURLcode code, long status, long redirects, bool bytesSent);

  // Failures that end a transfer before a byte of the request left: no
  // name resolved, no connection made, a secure channel that could not be
  // set up (a certificate not trusted among them), a request that could not
  // be composed.
  static bool FailsBeforeSending(CURLcode code);

  // Whether a failure of the transport came from the place a redirect
  // pointed to, not the server itself.
  bool Redirected() const { return redirects > 0; }
  bool NotSent() const { return !reachedServer; }
};
