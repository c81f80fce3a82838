#pragma once
// Faults for the stand-in server given as text, as its program takes them on
// the command line: "PATH=ITEM[,ITEM...]", one route per entry. Items:
//   status=N        reply with HTTP status N and an empty body (the route does not run)
//   html=N          reply with HTTP status N and a proxy's HTML error page
//   envelope=C[:M]  HTTP 200 with a failed envelope of error code C (message M)
//   redirect=N:URL  reply with redirect status N (300-399) and Location URL, no body
//   acted           with a status (status=, html=, redirect=, envelope=): the route runs and
//                   commits first, and the status answers in its place (a server that acted,
//                   then a gateway's page or a redirect came back instead of its reply)
//   notxml          HTTP 200 with a body that is no XML
//   delay=MS        wait MS milliseconds before answering
//   cut=N           send N bytes of the (announced) reply, then close
//   cut=half        send the first half of the (announced) reply, then close
//   rewrite=A>B     the route runs; every A in its reply becomes B
//   stall=N         send N bytes of the (announced) reply, then nothing more
//   close           close the connection without a reply
//   bodystall=N     read N bytes of the request body, then read no more and hold the
//                   request, unanswered, until the client goes away or the server stops
//   shorten=N       the route runs; the first N bytes of its reply go out as the whole reply
//   late=N          with a status: answer it at once, and run the route (its reply dropped)
//                   just before the N-th request that follows is served
//   inflate=N       the route runs; its reply is announced as N bytes and padded with filler to N
//   endless         the route runs; its reply goes out unannounced, followed by filler without end
//   unannounced     the route runs; its reply goes out whole, without a length (chunked)
//   times=N         apply to the next N requests only (default: every request)
//   after=N         let the next N requests through untouched first (after=1,times=1: only the second)
// cut and stall without a status cut the route's own reply: the route runs
// (and commits what it does) before its answer is lost.
#include <string>
#include <utility>
#include <vector>

#include "ServerTypes.h"

namespace qzserver {

struct ScheduledFault {
  std::string path;
  Fault fault;
};

// The entry as a fault on its path; false with `*error` saying what is wrong.
bool ParseFaultEntry(const std::string& entry, ScheduledFault* out, std::string* error);

// The page a proxy in front of the server answers with.
std::string HtmlErrorPage(int status);
// A reply of that status carrying that page, as the proxy sends it.
Fault HtmlErrorFault(int status);

}  // namespace qzserver
