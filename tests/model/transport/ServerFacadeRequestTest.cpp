// The facade's REST requests against the stand-in server over real HTTP:
// what reaches the server, the retries, the error replies and the cookies.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>

#include "CmdUtils.h"
#include "HostClock.h"
#include "IQZCookieListData.h"
#include "MainLoop.h"
#include "IQZQuzaraPreference.h"
#include "FaultSchedule.h"
#include "QZMID.h"
#include "QZCurlHandles.h"
#include "QZServerFacade.h"
#include "MultiPartServlet.h"
#include "UploadRoutes.h"
#include "TransportTestSupport.h"

namespace qztest {
namespace {

using qzserver::kEchoPath;

const std::regex kStamp("\\d{10}_\\d{10}_\\d+");

// The raw query ends with the correlation item, and nothing follows it.
void ExpectCorrelationLast(const std::string& query, const std::string& before) {
  const std::string key = "correlationId=";
  const size_t at = query.rfind(key);
  ASSERT_NE(at, std::string::npos) << query;
  EXPECT_EQ(query.substr(0, at), before.empty() ? std::string() : before + "&") << query;
  EXPECT_TRUE(std::regex_match(query.substr(at + key.size()), kStamp)) << query;
}

using RequestTest = TransportTest;

TEST_F(RequestTest, GetAndDeleteSendTheQueryWithTheCorrelationItemLast) {
  struct Case {
    int32 method;
    const char* query;
    const char* expectedMethod;
  };
  const Case cases[] = {{IQZServerFacade::kMethodGet, "", "GET"},
                        {IQZServerFacade::kMethodGet, "jobIdentifier=J%201", "GET"},
                        {7, "a=1&b=2", "GET"},
                        {IQZServerFacade::kMethodDelete, "jobIdentifier=J2", "DELETE"}};
  for (const Case& c : cases) {
    Server().ClearRequests();
    const std::string reply = Facade()->CallServlet(Base(), kEchoPath, c.query, c.method);
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(reply))) << reply;
    const auto requests = RequestsTo(kEchoPath);
    ASSERT_EQ(requests.size(), 1u) << c.query;
    EXPECT_EQ(requests[0].method, c.expectedMethod);
    ExpectCorrelationLast(requests[0].query, c.query);
    EXPECT_EQ(requests[0].Header("Accept"), "application/xml");
    EXPECT_EQ(requests[0].Header("Accept-Charset"), "UTF-8");
    EXPECT_TRUE(requests[0].body.empty());
  }
}

TEST_F(RequestTest, PostSendsTheQueryAsAFormBodyOfItsExactBytes) {
  // Non-ASCII text must arrive as its UTF-8 bytes, whole.
  const std::string form = "name=Zo\xC3\xAB&note=\xE6\x97\xA5\xE6\x9C\xAC";
  Facade()->CallServlet(Base(), kEchoPath, PMString(form), IQZServerFacade::kMethodPost);
  const auto requests = RequestsTo(kEchoPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_TRUE(requests[0].query.empty());
  EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
  ExpectCorrelationLast(requests[0].body, form);
  EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(requests[0].body.size()));
}

TEST_F(RequestTest, ParameterMapIsSentSortedAndEscaped) {
  IQZServerFacade::ParameterMap parameters{{"b", "x y"}, {"a", "\xC3\xBC&="}, {"jobIdentifier", "J/7"}};
  Facade()->CallServlet(Base(), kEchoPath, parameters, IQZServerFacade::kMethodGet);
  const auto requests = RequestsTo(kEchoPath);
  ASSERT_EQ(requests.size(), 1u);
  ExpectCorrelationLast(requests[0].query, "a=%C3%BC%26%3D&b=x%20y&jobIdentifier=J%2F7");
}

TEST_F(RequestTest, XmlBodyIsPostedWithItsTypeAndTheCorrelationItem) {
  const std::string xml = "<job><name>Caf\xC3\xA9 &amp; Co</name></job>";
  struct Case {
    const char* path;     // servlet path as the caller passes it
    const char* query;    // nullptr: the body-only form
    const char* before;   // the query the server sees before the correlation item
  };
  const std::string echo = kEchoPath;
  const std::string withQuery = echo + "?mode=1";
  const Case cases[] = {{kEchoPath, nullptr, ""}, {withQuery.c_str(), nullptr, "mode=1"},
                        {kEchoPath, "jobIdentifier=J9", "jobIdentifier=J9"}};
  for (const Case& c : cases) {
    Server().ClearRequests();
    const std::string reply =
        c.query ? Facade()->CallServletWithRequestBody(Base(), c.path, c.query, PMString(xml))
                : Facade()->CallServletWithRequestBody(Base(), c.path, PMString(xml));
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(reply)));
    const auto requests = RequestsTo(kEchoPath);
    ASSERT_EQ(requests.size(), 1u) << c.path;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].contentType, "text/xml");
    EXPECT_EQ(requests[0].body, xml);
    EXPECT_EQ(requests[0].Header("Accept"), "application/xml");
    ExpectCorrelationLast(requests[0].query, c.before);
  }
}

TEST_F(RequestTest, PlainResourcesAreReturnedUnjudgedOthersAreJudged) {
  EXPECT_EQ(Facade()->CallServlet(Base(), qzserver::StandInServer::kVersionPath, "", 0),
            Server().Data().versionText);
  EXPECT_EQ(Facade()->CallServlet(Base(), qzserver::kNotificationsPath, "", 0), qzserver::kSystemMessage);

  // The same kind of reply on an ordinary path is no reply of the server's API.
  Server().AddGet("/home/rest/test/page.xml", [](const qzserver::Request&, qzserver::Response& response) {
    response.SetText("<!DOCTYPE html><html></html>");
  });
  Server().AddGet("/home/rest/test/plain.xml", [](const qzserver::Request&, qzserver::Response& response) {
    response.SetText("just text");
  });
  for (const char* path : {"/home/rest/test/page.xml", "/home/rest/test/plain.xml"}) {
    const std::string thrown = ThrownText([&] { Facade()->CallServlet(Base(), path, "", 0); });
    EXPECT_EQ(ErrorCodeOf(thrown), -1) << path;
  }
}

// --- retries ---

enum class Kind { kGet, kDelete, kPost, kXmlBody };

// The route runs, then a redirect to `location` answers in its reply's place.
qzserver::Fault ActedThenRedirect(int status, const std::string& location) {
  qzserver::Fault fault;
  fault.status = status;
  fault.location = location;
  fault.acted = true;
  return fault;
}
const std::string kClosedPort = "http://127.0.0.1:1/gone";
const std::string kNowhere = "http://qz-nowhere.invalid/";

std::string Send(IQZServerFacade* facade, const PMString& base, Kind kind, const char* path) {
  switch (kind) {
    case Kind::kGet: return facade->CallServlet(base, path, "x=1", IQZServerFacade::kMethodGet);
    case Kind::kDelete: return facade->CallServlet(base, path, "x=1", IQZServerFacade::kMethodDelete);
    case Kind::kPost: return facade->CallServlet(base, path, "x=1", IQZServerFacade::kMethodPost);
    case Kind::kXmlBody: return facade->CallServletWithRequestBody(base, path, "<a/>");
  }
  return std::string();
}

TEST_F(RequestTest, RetriesFollowTheFaultAndTheMethod) {
  qzserver::Fault slow;
  slow.delayMs = 1500;
  qzserver::Fault truncated;
  truncated.truncateAfter = 10;
  struct Case {
    const char* name;
    qzserver::Fault fault;
    Kind kind;
    size_t attempts;
    int32 errCode;  // 0: the echo reply comes back
  };
  const Case cases[] = {
      // Failures after which the request may have reached the server: only a GET is sent again.
      {"cut GET", CutFault(), Kind::kGet, 4, -1},
      {"cut POST", CutFault(), Kind::kPost, 1, -1},
      {"cut DELETE", CutFault(), Kind::kDelete, 1, -1},
      {"cut XML", CutFault(), Kind::kXmlBody, 1, -1},
      {"timeout GET", slow, Kind::kGet, 4, kQZMTimedOutErrorCode},
      {"timeout POST", slow, Kind::kPost, 1, kQZMTimedOutErrorCode},
      {"truncated GET", truncated, Kind::kGet, 1, -1},
      // A read is asked again after a 408 and a first 403; a write that got
      // any answer reached a server, which may have acted on it: never.
      {"408 GET", StatusFault(408), Kind::kGet, 4, 408},
      {"408 POST", StatusFault(408), Kind::kPost, 1, 408},
      {"403 GET", StatusFault(403), Kind::kGet, 2, 403},
      {"403 POST", StatusFault(403), Kind::kPost, 1, 403},
      {"403 DELETE", StatusFault(403), Kind::kDelete, 1, 403},
      {"403 XML", StatusFault(403), Kind::kXmlBody, 1, 403},
      {"503 GET", StatusFault(503), Kind::kGet, 1, 503},
      // A write's redirect is not followed: the server may have acted, and
      // following would send it again (307) or turn it into a GET (302). A
      // read follows it and is asked again when what it points to fails.
      {"307 to a closed port, POST", ActedThenRedirect(307, kClosedPort), Kind::kPost, 1, 307},
      {"307 to a closed port, XML", ActedThenRedirect(307, kClosedPort), Kind::kXmlBody, 1, 307},
      {"302 to no host, DELETE", ActedThenRedirect(302, kNowhere), Kind::kDelete, 1, 302},
      {"302 to no host, POST", ActedThenRedirect(302, kNowhere), Kind::kPost, 1, 302},
      {"307 to a closed port, GET", ActedThenRedirect(307, kClosedPort), Kind::kGet, 4, -1},
      // A retry that succeeds returns the second reply.
      {"one cut GET", CutFault(1), Kind::kGet, 2, 0},
      {"one 403 GET", StatusFault(403, "", 1), Kind::kGet, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    Server().ClearRequests();
    Server().SetFault(kEchoPath, c.fault);
    // A short limit only where the fault is the delay: elsewhere a loaded
    // machine must not turn a slow answer into an extra retry.
    QZTransport::SetTransferTimeoutMs(c.fault.delayMs > 0 ? 300 : 10000);
    InterfacePtr<IQZServerFacade> facade(Facade());
    if (c.errCode == 0) {
      EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(Send(facade.get(), Base(), c.kind, kEchoPath))));
    } else {
      const std::string thrown = ThrownText([&] { Send(facade.get(), Base(), c.kind, kEchoPath); });
      EXPECT_EQ(ErrorCodeOf(thrown), c.errCode) << thrown;
    }
    EXPECT_EQ(RequestsTo(kEchoPath).size(), c.attempts);
    EXPECT_TRUE(facade->IsConnected());
  }
}

TEST_F(RequestTest, UnreachableServerClearsTheConnectionUntilSetConnected) {
  InterfacePtr<IQZMPrefData> prefs(WorkspaceData<IQZMPrefData>());
  prefs->SetSessionID("session-1");
  const PMString base = Base();
  Server().Stop();
  for (Kind kind : {Kind::kPost, Kind::kGet}) {
    Facade()->SetConnected();
    const std::string thrown = ThrownText([&] { Send(Facade().get(), base, kind, kEchoPath); });
    EXPECT_EQ(ErrorCodeOf(thrown), 100);
    EXPECT_FALSE(Facade()->IsConnected());
    EXPECT_TRUE(prefs->GetSessionID().IsEmpty());
  }

  // While disconnected nothing is sent and the reply is empty.
  Server().Start();
  EXPECT_EQ(Facade()->CallServlet(base, kEchoPath, "", 0), "");
  EXPECT_EQ(Facade()->CallServletWithRequestBody(base, kEchoPath, "<a/>"), "");
  EXPECT_TRUE(RequestsTo(kEchoPath).empty());
  Facade()->SetConnected();
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(Facade()->CallServlet(base, kEchoPath, "", 0))));
}

// --- error replies ---

TEST_F(RequestTest, HttpErrorsBecomeErrorRepliesAsMapped) {
  const std::string envelope3012 = qzserver::ErrorEnvelopeXml(3012, "Job is locked");
  const std::string envelope4002 = qzserver::ErrorEnvelopeXml(4002, "Licence used up");
  const std::string conflict = qzserver::ErrorEnvelopeXml(1, "Changed meanwhile");
  const std::string serverOwn = qzserver::ErrorEnvelopeXml(77, "Own reply");
  struct Case {
    int status;
    std::string body;
    int32 errCode;        // of the thrown reply; 0: the body is returned
    std::string message;  // expected message; "*": not checked
  };
  const Case cases[] = {
      {403, "", 403, "0x1a4f00kQZMHTTPForbiddenErrorKey"},
      {403, envelope3012, 3012, "Job is locked"},
      {403, envelope4002, 4002, "Licence used up"},
      // The code is the envelope's, not digits anywhere in the body; the
      // words are the server's whatever its code.
      {403, qzserver::ErrorEnvelopeXml(77, "Job 3012 is held"), 77, "Job 3012 is held"},
      // A gateway's page is no refusal of the server's: told with its status.
      {403, "<html><body>Request 4002 denied</body></html>", 403, "0x1a4f00kHTTPServerErrorKey403"},
      {403, "{\"success\":false,\"message\":\"Locked out\",\"errCode\":3012}", 3012, "Locked out"},
      {403, "{\"serverResponse\":{\"success\":false,\"message\":\"Not yours\",\"errCode\":\"4002\"}}", 4002,
       "Not yours"},
      // A JSON refusal of any other code, or of none, in its own words too.
      {403, "{\"success\":false,\"message\":\"The archive is closed\",\"errCode\":5020}", 5020,
       "The archive is closed"},
      {403, "{\"success\":false,\"message\":\"The archive is closed\"}", 403, "The archive is closed"},
      {403, "{\"success\":false}", 403, "0x1a4f00kQZMHTTPForbiddenErrorKey"},
      {409, conflict, 409, "Changed meanwhile"},
      {409, "", 409, "0x1a4f00kQZMHTTPConflictErrorKey"},
      {412, conflict, 412, "Changed meanwhile"},
      {412, "", 412, ""},
      {404, "", 404, "0x1a4f00kHTTPServerErrorKey404"},
      {500, "", 500, "0x1a4f00kHTTPServerErrorKey500"},
      {503, "", 503, "0x1a4f00kHTTPServerErrorKey503"},
      {500, serverOwn, 77, "Own reply"},
      {500, "{\"success\":false}", 0, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    Server().ClearFaults();
    Server().SetFault(kEchoPath, StatusFault(c.status, c.body));
    if (c.errCode == 0) {
      EXPECT_EQ(Facade()->CallServlet(Base(), kEchoPath, "", 0), c.body);
      continue;
    }
    const std::string thrown = ThrownText([&] { Facade()->CallServlet(Base(), kEchoPath, "", 0); });
    EXPECT_EQ(ErrorCodeOf(thrown), c.errCode) << thrown;
    if (c.message != "*") {
      EXPECT_EQ(MessageOf(thrown), c.message) << thrown;
    }
  }
}

// A page that is not the server's reply (a proxy's or the server's HTML error
// page, a line of text) never reaches the user: the plain message with the
// status does.
TEST_F(RequestTest, ErrorPagesThatAreNoReplyBecomeThePlainMessageWithTheStatus) {
  struct Case {
    int status;
    std::string body;
  };
  const Case cases[] = {
      {502, qzserver::HtmlErrorPage(502)},
      {504, "<!DOCTYPE html><html><body><h1>504 Gateway Time-out</h1></body></html>"},
      {500, "<html><body>Proxy error</body></html>"},
      {503, "plain failure"},
      {500, " {\"a\":1}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Server().ClearFaults();
    Server().SetFault(kEchoPath, StatusFault(c.status, c.body));
    const std::string thrown = ThrownText([&] { Facade()->CallServlet(Base(), kEchoPath, "", 0); });
    EXPECT_EQ(ErrorCodeOf(thrown), c.status) << thrown;
    EXPECT_EQ(MessageOf(thrown), "0x1a4f00kHTTPServerErrorKey" + std::to_string(c.status)) << thrown;
    EXPECT_EQ(thrown.find("html"), std::string::npos) << thrown;
  }
}

TEST_F(RequestTest, TransportFailureNeverReturnsAPartialBody) {
  // The body is announced whole, sent in part and cut. On a path whose reply
  // is not judged the part would otherwise pass as the server's reply.
  qzserver::Fault truncated;
  truncated.truncateAfter = 3;
  Server().SetFault(qzserver::StandInServer::kVersionPath, truncated);
  const std::string thrown =
      ThrownText([&] { Facade()->CallServlet(Base(), qzserver::StandInServer::kVersionPath, "", 0); });
  EXPECT_EQ(ErrorCodeOf(thrown), -1) << thrown;
  EXPECT_EQ(MessageOf(thrown), "0x1a4f00kQZMConnectionCutErrorKey");
}

// Each transport failure keeps its error code and tells the user its cause,
// for a request and for a download alike.
TEST_F(RequestTest, EachTransportFailureNamesItsCause) {
  qzserver::Fault slow;
  slow.delayMs = 5000;
  qzserver::Fault truncated;
  truncated.status = 200;
  truncated.body = std::string(4000, 'x');
  truncated.truncateAfter = 20;
  qzserver::Fault endless;
  endless.endless = true;
  qzserver::Fault announcedHuge;
  announcedHuge.inflateTo = 4LL << 30;
  struct Case {
    const char* name;
    std::string base;  // "": the stand-in server
    qzserver::Fault fault;
    bool serverDown;
    int32 errCode;
    const char* message;
  };
  const Case cases[] = {
      {"host not found", "http://no-such-host.invalid", {}, false, 100, "0x1a4f00kQZMServerNotFoundErrorKey"},
      {"refused connection", "", {}, true, 100, "0x1a4f00kCouldNotConnectToServerErrorKey"},
      {"time-out", "", slow, false, kQZMTimedOutErrorCode, "0x1a4f00kQZMServerTimedOutErrorKey"},
      {"cut before the reply", "", CutFault(), false, -1, "0x1a4f00kQZMConnectionCutErrorKey"},
      {"cut reply", "", truncated, false, -1, "0x1a4f00kQZMConnectionCutErrorKey"},
      {"reply without end", "", endless, false, kQZMReplyTooLargeErrorCode, "0x1aad00kQZMReplyTooLargeErrorKey"},
      {"reply announced past the limit", "", announcedHuge, false, kQZMReplyTooLargeErrorCode,
       "0x1aad00kQZMReplyTooLargeErrorKey"},
  };
  // Limits far below the defaults, so that a reply without end meets them at once.
  QZTransport::SetReplyLimitBytes(4 << 20);
  QZTransport::SetMaxDownloadBytes(4 << 20);
  const auto destination = documents_.path() / "file.bin";
  for (const bool download : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (download ? " (download)" : " (request)"));
      Server().ClearFaults();
      if (c.serverDown) Server().Stop();
      Server().SetFault(kEchoPath, c.fault);
      // Only the slow server's case meets the time-out; the others are given
      // room for a busy machine, where 4 MiB of a reply without end may take
      // a while to arrive.
      QZTransport::SetTransferTimeoutMs(c.fault.delayMs > 0 ? 300 : 120000);
      const PMString base = c.base.empty() ? Base() : PMString(c.base);
      Server().ClearRequests();
      const std::string thrown = ThrownText([&] {
        if (download) {
          Facade()->DownloadFile(base + kEchoPath, PMString(destination.string()), "J1", -1);
        } else {
          Facade()->CallServlet(base, kEchoPath, "", 0);
        }
      });
      // A download given no size is stopped at the bound for such files, and
      // told so.
      const bool noSizeBound = download && c.errCode == kQZMReplyTooLargeErrorCode;
      EXPECT_EQ(ErrorCodeOf(thrown), noSizeBound ? kQZMDownloadWithoutSizeTooLargeErrorCode : c.errCode) << thrown;
      EXPECT_EQ(MessageOf(thrown), noSizeBound ? "0x1aad00kQZMDownloadWithoutSizeTooLargeErrorKey" : c.message)
          << thrown;
      if (c.fault.endless || c.fault.inflateTo >= 0) {
        // Stopped at the limit (the error says so; the server never ends),
        // and not asked again.
        EXPECT_EQ(RequestsTo(kEchoPath).size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(destination));
      }
      if (c.serverDown) Server().Start();
      Facade()->SetConnected();
    }
  }
}

// This process's memory figure of that name from /proc (KiB); -1 without it.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  const size_t length = std::strlen(field);
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length);
  return -1;
}

// Sets the peak resident size back to the current one.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

// A job list that never ends is stopped near the bound for replies held in
// memory, and what it holds meanwhile stays near that bound, not at the
// server's leisure. The bounds here are small, so that the test runs fast;
// the default one takes the largest lists (1,000,000 lean jobs are about
// 111 MB, 100,000 jobs with notes, links and previews about 260 MB) and
// stops an endless one not far past them.
TEST_F(RequestTest, AnEndlessListStopsNearTheBoundWithMemoryNearIt) {
  qzserver::ScheduledFault endless;
  std::string error;
  ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(kEchoPath) + "=endless", &endless, &error)) << error;
  for (const long long bound : {8LL << 20, 40LL << 20}) {
    SCOPED_TRACE(bound);
    QZTransport::SetReplyLimitBytes(bound);
    Server().ClearFaults();
    Server().SetFault(endless.path, endless.fault);
    Server().ClearRequests();
    malloc_trim(0);
    ASSERT_TRUE(ResetPeakMemory());
    const long before = StatusKiB("VmRSS:");
    const std::string thrown = ThrownText([&] { Facade()->CallServlet(Base(), kEchoPath, "", 0); });
    const long peak = StatusKiB("VmHWM:");
    EXPECT_EQ(ErrorCodeOf(thrown), kQZMReplyTooLargeErrorCode) << thrown;
    EXPECT_EQ(MessageOf(thrown), "0x1aad00kQZMReplyTooLargeErrorKey") << thrown;
    EXPECT_EQ(RequestsTo(kEchoPath).size(), 1u);
    // What is held is the bytes received, never the gigabyte an endless list
    // once took, nor the twice as much a buffer grown by doubling holds (the
    // old and the new at once, then room to spare).
    ASSERT_GT(before, 0);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // A checker's shadow of every byte touched, and the freed blocks the
    // address checker holds back, count in the resident size, several times
    // the bytes themselves.
    (void)peak;
    continue;
#endif
    EXPECT_LT((peak - before) * 1024LL, bound + (16LL << 20)) << "peak growth " << (peak - before) << " KiB";
  }
  QZTransport::ResetSettings();
  EXPECT_GE(QZTransport::GetReplyLimitBytes(), 300LL << 20);
  EXPECT_LE(QZTransport::GetReplyLimitBytes(), 512LL << 20);
}

// A reply arrives byte for byte whatever its size, whether the server
// announces its length or sends it as it writes it (without one, in pieces of
// a size that ends at no round offset): a list held in pieces while it
// arrives is one string again, nothing lost, doubled or out of order.
TEST_F(RequestTest, AReplyArrivesWholeWhetherItsLengthIsAnnouncedOrNot) {
  for (const size_t size : {size_t{100}, (size_t{1} << 20) - 50, (size_t{1} << 20) + 3, (size_t{9} << 20) + 7}) {
    std::string text(size, ' ');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i % 7919) % 26);
    for (const bool announced : {true, false}) {
      SCOPED_TRACE(testing::Message() << size << (announced ? " announced" : " unannounced"));
      qzserver::Fault large;
      large.rewrites = {{"<message>echo</message>", "<message>" + text + "</message>"}};
      large.unannounced = !announced;
      Server().SetFault(kEchoPath, large);
      const std::string reply = Facade()->CallServlet(Base(), kEchoPath, "", IQZServerFacade::kMethodGet);
      const size_t at = reply.find("<message>");
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(reply.compare(at + 9, size, text), 0);
      EXPECT_EQ(reply.compare(at + 9 + size, 10, "</message>"), 0);
      EXPECT_EQ(reply.substr(0, at),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ServerResponse><success>true</success>");
      const std::string end = "</ServerResponse>";
      EXPECT_EQ(reply.compare(reply.size() - end.size(), end.size(), end), 0);
    }
  }
  Server().ClearFaults();
}

// A GET that stalls is sent again only while one more stall fits in the
// stall budget; the window comes from the user's environment. The window is a
// second, the least libcurl measures; each budget is a test of its own so the
// two run side by side.
class StalledGetTest : public RequestTest {
 protected:
  void ExpectAttemptsWithinBudget(long budgetMs, size_t attempts) {
    qzserver::Fault stall;
    stall.status = 200;
    stall.body = "<ServerResponse/>";
    stall.stallAfter = 0;
    Server().SetFault(kEchoPath, stall);
    ScopedEnv window("QZ_STALL_SECONDS", "1");
    Server().ClearRequests();
    QZTransport::SetStallBudgetMs(budgetMs);
    const std::string thrown = ThrownText([&] { Facade()->CallServlet(Base(), kEchoPath, "", 0); });
    EXPECT_EQ(MessageOf(thrown), "0x1a4f00kQZMServerTimedOutErrorKey") << thrown;
    // A loaded server's thread may read the last attempt after the client
    // gave up on it.
    EXPECT_TRUE(Eventually([&] { return RequestsTo(kEchoPath).size() >= attempts; }));
    EXPECT_EQ(RequestsTo(kEchoPath).size(), attempts);
  }
};

TEST_F(StalledGetTest, AShortStallBudgetLeavesNoRoomForASecondAttempt) { ExpectAttemptsWithinBudget(1500, 1); }

// Three stalls of at least a second each (libcurl notices a stall somewhat
// after the window): about five seconds.
TEST_F(StalledGetTest, AStalledGetIsRepeatedOnlyWithinTheStallBudget) {
  ExpectAttemptsWithinBudget(60000, kMaxTransferAttempts);
}

// --- waiting on the main thread ---

// The echo route asked by GET, or by POST with a body; what the call threw.
std::string ThrownByEcho(const PMString& base, bool post) {
  return ThrownText([&] {
    if (post)
      QZServices::ServerFacade()->CallServletWithRequestBody(base, kEchoPath, "<Request/>");
    else
      QZServices::ServerFacade()->CallServlet(base, kEchoPath, "", 0);
  });
}

// While a request on the main thread waits for a server that sends nothing,
// the host's loop keeps turning for its wait-safe work: a timer fires, a task
// runs turn after turn, and the user's cancel ends the request at once with
// its own error, never sent again. Everything else waits for the loop's next
// turn. On the virtual clock: the timers are due at once; the stall itself is
// the server's, and a request that ignored the cancel would time out only
// after its stall window.
TEST_F(RequestTest, WhileARequestWaitsTheLoopTurnsAndTheUserMayCancelIt) {
  HostClock::UseVirtualClock();
  qzserver::Fault stall;
  stall.status = 200;
  stall.body = "<ServerResponse/>";
  stall.stallAfter = 0;
  ScopedEnv window("QZ_STALL_SECONDS", "2");
  for (const bool post : {false, true}) {
    SCOPED_TRACE(post ? "POST" : "GET");
    Server().SetFault(kEchoPath, stall);
    Server().ClearRequests();
    std::vector<std::string> ran;
    HostMainLoop::PostTask([&] { ran.push_back("task"); });
    HostMainLoop::StartWaitSafeTimer(0, 0, [&] { ran.push_back("wait-safe timer"); });
    // The UI's upkeep: a turn at a time; from the third on, once the server
    // holds the request (a slow build may take longer to send it), the user
    // cancels.
    int turns = 0;
    std::function<void()> upkeep = [&] {
      if (++turns >= 3 && !RequestsTo(kEchoPath).empty()) {
        HostMainLoop::CancelWait();
        return;
      }
      HostMainLoop::PostWaitSafeTask(upkeep);
    };
    HostMainLoop::PostWaitSafeTask(upkeep);

    const std::string thrown = ThrownByEcho(Base(), post);
    EXPECT_EQ(MessageOf(thrown), "0x1a4f00kQZMRequestCancelledErrorKey") << thrown;
    EXPECT_GE(turns, 3);
    EXPECT_EQ(ran, std::vector<std::string>{"wait-safe timer"}) << "only wait-safe work runs inside the wait";
    EXPECT_EQ(RequestsTo(kEchoPath).size(), 1u) << "a cancelled request is not sent again";
    EXPECT_FALSE(HostMainLoop::IsWaiting());
    HostMainLoop::RunOnce(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"wait-safe timer", "task"}));
    Server().ClearFaults();
    // The next request goes as usual.
    EXPECT_NO_THROW(Facade()->CallServlet(Base(), kEchoPath, "", 0));
  }
}

// The loop's work inside the wait may take seconds (a large tree laid out
// again on a slow machine), and a server drops a connection that has sent
// nothing for a while: the request leaves before that work runs. Here the
// first turn's work holds the loop until the server has the request; the
// server's reply is held back so that the wait turns.
TEST_F(RequestTest, TheRequestLeavesBeforeTheLoopsWorkRunsInsideTheWait) {
  qzserver::Fault slow;
  slow.delayMs = 60000;
  Server().SetFault(kEchoPath, slow);
  for (const bool post : {false, true}) {
    SCOPED_TRACE(post ? "POST" : "GET");
    Server().ClearRequests();
    bool inside = false;
    bool held = false;
    HostMainLoop::PostWaitSafeTask([&] {
      inside = HostMainLoop::IsWaiting();
      held = Eventually([&] { return !RequestsTo(kEchoPath).empty(); });
      HostMainLoop::CancelWait();
    });
    const std::string thrown = ThrownByEcho(Base(), post);
    EXPECT_EQ(MessageOf(thrown), "0x1a4f00kQZMRequestCancelledErrorKey") << thrown;
    EXPECT_TRUE(inside) << "the work ran inside the wait";
    EXPECT_TRUE(held) << "the request had not left when the loop's work ran";
  }
  Server().ClearFaults();
}

// --- cookies and logs ---

std::string SessionCookieLine(const K2Vector<PMString>& lines) {
  for (const PMString& line : lines)
    if (line.Contains(qzserver::StandInServer::kSessionCookie)) return line.GetUTF8String();
  return std::string();
}

TEST_F(RequestTest, SessionCookieRoundTripsAndReachesTheCookieList) {
  Facade()->CallServlet(Base(), qzserver::StandInServer::kLoginPath, "j_username=demo&j_password=demo",
                        IQZServerFacade::kMethodPost);
  InterfacePtr<IQZCookieListData> cookies(WorkspaceData<IQZCookieListData>());
  ASSERT_TRUE(cookies);
  // The session cookie, and the tenant cookie of a user with one tenant.
  const K2Vector<PMString> lines = cookies->GetCookieList();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(SessionCookieLine(lines).empty());

  Facade()->CallServlet(Base(), kEchoPath, "", 0);
  const auto sent = RequestsTo(kEchoPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].Header("Cookie").find(qzserver::StandInServer::kSessionCookie), std::string::npos);

  // Dropped cookies are no longer sent.
  Facade()->ResetCookie();
  Facade()->CallServlet(Base(), kEchoPath, "", 0);
  EXPECT_FALSE(RequestsTo(kEchoPath).back().HasHeader("Cookie"));
}

TEST_F(RequestTest, VerboseLogsHoldNoPasswordCookieOrToken) {
  SetVerboseLoggingEnabled(true);
  const std::string password = "pw-3a7c91";
  Server().Stop();
  Server().Data().users.push_back(qzserver::UserRecord{"demo", password, "41", "Demo", {}});
  Server().Data().users.erase(Server().Data().users.begin(), Server().Data().users.end() - 1);
  Server().Start();
  Facade()->CallServlet(Base(), qzserver::StandInServer::kLoginPath,
                        PMString("j_username=demo&j_password=" + password), IQZServerFacade::kMethodPost);
  // (Not to the echo servlet: its reply would carry the token back.)
  Facade()->CallServlet(Base(), qzserver::StandInServer::kVersionPath, "forToken=tok-5521e0", 0);
  InterfacePtr<IQZCookieListData> cookies(WorkspaceData<IQZCookieListData>());
  // The cookie line is tab-separated; its last field is the value.
  const std::string line = SessionCookieLine(cookies->GetCookieList());
  ASSERT_FALSE(line.empty());
  const std::string sessionValue = line.substr(line.rfind('\t') + 1);
  ASSERT_FALSE(sessionValue.empty());

  const std::string logs = LogText("QuzaraModel");
  EXPECT_NE(logs.find("CURLINFO_HEADER_OUT"), std::string::npos);  // verbose lines were written
  EXPECT_NE(logs.find("j_password=***"), std::string::npos);
  for (const std::string& secret : {password, sessionValue, std::string("tok-5521e0")}) {
    EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
  }
}

TEST_F(RequestTest, VerboseOffWritesNoLibcurlLines) {
  Facade()->CallServlet(Base(), kEchoPath, "", 0);
  const std::string logs = LogText("QuzaraModel");
  EXPECT_NE(logs.find("ExecuteCurl"), std::string::npos);
  EXPECT_EQ(logs.find("VerboseLoggingCallback"), std::string::npos);
}

TEST_F(RequestTest, JobIdentifierTextForLogLines) {
  Facade()->CallServlet(Base(), kEchoPath, "jobIdentifier=J77&filterLinks=false", 0);
  const std::string logs = LogText("QuzaraModel.log");
  EXPECT_NE(logs.find("strServletPath = " + std::string(kEchoPath) + " jobIdentifier=J77\r\n"), std::string::npos);
}

// --- multipart ---

TEST_F(RequestTest, MultipartUploadsAreSentOnceAndJudged) {
  const auto file = documents_.path() / "story.txt";
  WriteFile(file, "story text");
  K2Vector<PMString> files;
  files.push_back(PMString("file=" + file.string()));
  const std::string reply = Facade()->CallMultipartServlet(Base(), qzserver::kUploadPath,
                                                           "jobIdentifier=J3&compressed=no", files, nullptr, 0);
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(reply))) << reply;
  const auto requests = RequestsTo(qzserver::kUploadPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].query.empty());  // no correlation item on uploads
  ASSERT_FALSE(requests[0].parts.empty());
  EXPECT_EQ(requests[0].parts[0].content, "story text");

  // A refused file (code 5013) is answered in the server's words, whatever
  // the status, and the transport tells nobody: no message is queued for
  // the person. A failed upload is not sent again.
  for (const int status : {200, 413, 500}) {
    SCOPED_TRACE(status);
    Server().SetFault(qzserver::kUploadPath, StatusFault(status, qzserver::ErrorEnvelopeXml(5013, "File refused")));
    const int32 queued = CmdUtils::CountScheduledCmds();
    const PMString refusal(Facade()->CallMultipartServlet(Base(), qzserver::kUploadPath,
                                                          IQZServerFacade::ParameterMap{}, files, nullptr));
    EXPECT_EQ(CQZMXmlUtils::GetErrorCode(refusal), 5013) << refusal.GetUTF8String();
    EXPECT_EQ(CQZMXmlUtils::GetMessage(refusal).GetUTF8String(), "File refused");
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), queued);
  }
  Server().SetFault(qzserver::kUploadPath, CutFault());
  ThrownText([&] {
    Facade()->CallMultipartServlet(Base(), qzserver::kUploadPath, IQZServerFacade::ParameterMap{}, files, nullptr);
  });
  EXPECT_EQ(RequestsTo(qzserver::kUploadPath).size(), 5u);
}

// An upload that fails at the transport answers what a request answers: the
// error reply with its code and message, never a text that could pass for
// the server's reply.
TEST_F(RequestTest, FailedUploadsThrowTheErrorReplyRequestsThrow) {
  const auto file = documents_.path() / "story.txt";
  WriteFile(file, std::string(200000, 's'));
  K2Vector<PMString> files;
  files.push_back(PMString("file=" + file.string()));
  qzserver::Fault slow;
  slow.delayMs = 5000;
  qzserver::Fault truncated;
  truncated.status = 200;
  truncated.body = qzserver::ErrorEnvelopeXml(0, "long reply") + std::string(4000, ' ');
  truncated.truncateAfter = 20;
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool serverDown;
    int32 errCode;
    const char* message;
  };
  const Case cases[] = {
      {"refused connection", {}, true, 100, "0x1a4f00kCouldNotConnectToServerErrorKey"},
      {"time-out", slow, false, kQZMTimedOutErrorCode, "0x1a4f00kQZMServerTimedOutErrorKey"},
      {"cut before the reply", CutFault(), false, -1, "0x1a4f00kQZMConnectionCutErrorKey"},
      {"cut reply", truncated, false, -1, "0x1a4f00kQZMConnectionCutErrorKey"},
      {"404", StatusFault(404), false, 404, "0x1a4f00kHTTPServerErrorKey404"},
      {"500", StatusFault(500), false, 500, "0x1a4f00kHTTPServerErrorKey500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    if (c.serverDown) Server().Stop();
    if (!c.serverDown) Server().SetFault(qzserver::kUploadPath, c.fault);
    QZTransport::SetTransferTimeoutMs(c.fault.delayMs > 0 ? 300 : 10000);
    const std::string thrown = ThrownText([&] {
      Facade()->CallMultipartServlet(Base(), qzserver::kUploadPath, "jobIdentifier=J3", files, nullptr, 0);
    });
    EXPECT_EQ(ErrorCodeOf(thrown), c.errCode) << thrown;
    EXPECT_EQ(MessageOf(thrown), c.message) << thrown;
    if (c.serverDown) Server().Start();
    Facade()->SetConnected();
  }
}

// Every request and upload comes to one outcome, told one way, and the
// reply-text form of the same operation answers exactly that outcome's
// text: returned, or thrown. Not sent is told only where nothing reached
// the server; a cut after the body went is not known.
TEST_F(RequestTest, EachOperationComesToOneOutcomeItsReplyTextFormAnswers) {
  using Outcome = QZServerReply::Outcome;
  auto* facade = dynamic_cast<QZServerFacade*>(Facade().get());
  ASSERT_NE(facade, nullptr);
  const auto file = documents_.path() / "story.txt";
  WriteFile(file, "story text");
  K2Vector<PMString> files;
  files.push_back(PMString("file=" + file.string()));
  struct Operation {
    const char* name;
    const char* path;
    std::function<QZServerReply(const PMString&)> typed;
    std::function<std::string(const PMString&)> text;
  };
  const std::string echo = kEchoPath;
  const std::string upload = qzserver::kUploadPath;
  const Operation operations[] = {
      {"GET", kEchoPath, [&](const PMString& base) { return facade->ServletReply(base, echo, "jobIdentifier=J1", 0); },
       [&](const PMString& base) { return facade->CallServlet(base, echo, "jobIdentifier=J1", 0); }},
      {"POST form", kEchoPath,
       [&](const PMString& base) { return facade->ServletReply(base, echo, "a=1", IQZServerFacade::kMethodPost); },
       [&](const PMString& base) { return facade->CallServlet(base, echo, "a=1", IQZServerFacade::kMethodPost); }},
      {"parameters", kEchoPath,
       [&](const PMString& base) {
         return facade->ServletReply(base, echo, IQZServerFacade::ParameterMap{{"a", "1"}}, IQZServerFacade::kMethodDelete);
       },
       [&](const PMString& base) {
         return facade->CallServlet(base, echo, IQZServerFacade::ParameterMap{{"a", "1"}}, IQZServerFacade::kMethodDelete);
       }},
      {"XML body", kEchoPath, [&](const PMString& base) { return facade->BodyReply(base, echo, "q=1", "<a/>"); },
       [&](const PMString& base) { return facade->CallServletWithRequestBody(base, echo, "q=1", "<a/>"); }},
      {"form body", kEchoPath, [&](const PMString& base) { return facade->PostFormReply(base, echo, "note=n"); },
       [&](const PMString& base) { return facade->PostFormBody(base, echo, "note=n"); }},
      {"upload", qzserver::kUploadPath,
       [&](const PMString& base) {
         return facade->MultipartReply(base, upload, IQZServerFacade::ParameterMap{{"jobIdentifier", "J3"}}, files, nullptr);
       },
       [&](const PMString& base) {
         return facade->CallMultipartServlet(base, upload, IQZServerFacade::ParameterMap{{"jobIdentifier", "J3"}}, files,
                                             nullptr);
       }},
  };
  enum class Road { kFault, kServerDown, kNotConnected };
  struct Case {
    const char* name;
    Road road;
    qzserver::Fault fault;
    Outcome outcome;
    bool thrown;
    int32 errCode;       // of the text; 0: not read
    bool reachedServer;  // the request was received
  };
  const Case cases[] = {
      {"done", Road::kFault, {}, Outcome::kDone, false, 0, true},
      {"refused at 200 in its words", Road::kFault, StatusFault(200, qzserver::ErrorEnvelopeXml(3012, "Job is locked")),
       Outcome::kRefused, false, 3012, true},
      {"refused with an HTTP error", Road::kFault, StatusFault(500, qzserver::ErrorEnvelopeXml(77, "Own reply")),
       Outcome::kRefused, true, 77, true},
      {"refused as a conflict", Road::kFault, StatusFault(409, qzserver::ErrorEnvelopeXml(1, "Changed")),
       Outcome::kRefused, true, 409, true},
      {"a gateway's page", Road::kFault, StatusFault(502, qzserver::HtmlErrorPage(502)), Outcome::kNotKnown, true, 502,
       true},
      {"a proxy's forbidden page", Road::kFault, StatusFault(403, qzserver::HtmlErrorPage(403)), Outcome::kNotKnown,
       true, 403, true},
      {"cut after the body was sent", Road::kFault, CutFault(), Outcome::kNotKnown, true, -1, true},
      // Acted on, then answered elsewhere: reached, whatever the place the
      // answer pointed to came to (followed by a read only).
      {"acted, then a 307 to a closed port", Road::kFault, ActedThenRedirect(307, kClosedPort), Outcome::kNotKnown,
       true, 0, true},
      {"acted, then a 302 to a host that does not resolve", Road::kFault, ActedThenRedirect(302, kNowhere),
       Outcome::kNotKnown, true, 0, true},
      {"connection refused", Road::kServerDown, {}, Outcome::kNotSent, true, 100, false},
      {"not connected", Road::kNotConnected, {}, Outcome::kNotSent, false, 0, false},
  };
  for (const Operation& op : operations) {
    for (const Case& c : cases) {
      // An upload goes whatever an earlier request found: the person's file
      // is tried, and a refused connection says why.
      if (c.road == Road::kNotConnected && std::string(op.name) == "upload") continue;
      SCOPED_TRACE(std::string(op.name) + ": " + c.name);
      // The typed form first, then the text form, each on a fresh fault.
      for (int form = 0; form < 2; ++form) {
        Server().ClearFaults();
        Server().ClearRequests();
        facade->SetConnected();
        const PMString base = Base();
        if (c.road == Road::kServerDown) Server().Stop();
        if (c.road == Road::kFault && (c.fault.status || c.fault.closeConnection)) Server().SetFault(op.path, c.fault);
        if (c.road == Road::kNotConnected) {
          Server().Stop();
          ThrownText([&] { facade->CallServlet(base, echo, "", 0); });
          ASSERT_FALSE(facade->IsConnected());
          Server().Start();
        }
        if (form == 0) {
          const QZServerReply reply = op.typed(base);
          EXPECT_EQ(reply.outcome, c.outcome) << reply.text;
          EXPECT_EQ(reply.thrown, c.thrown) << reply.text;
          if (c.errCode != 0) {
            EXPECT_EQ(ErrorCodeOf(reply.text), c.errCode) << reply.text;
          }
          if (c.outcome == Outcome::kDone) {
            EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(reply.text))) << reply.text;
          }
        } else if (c.thrown) {
          const std::string thrown = ThrownText([&] { op.text(base); });
          if (c.errCode != 0) {
            EXPECT_EQ(ErrorCodeOf(thrown), c.errCode) << thrown;
          }
        } else {
          std::string text;
          EXPECT_NO_THROW(text = op.text(base));
          if (c.road == Road::kNotConnected) {
            EXPECT_EQ(text, "");
          } else if (c.errCode != 0) {
            EXPECT_EQ(ErrorCodeOf(text), c.errCode) << text;
          }
        }
        if (c.road == Road::kServerDown) Server().Start();
        EXPECT_EQ(!RequestsTo(op.path).empty(), c.reachedServer);
      }
    }
  }
  facade->SetConnected();
}

// A file of the form that cannot be read sends nothing: the upload was not
// sent, and its error reply names the file.
TEST_F(RequestTest, AnUploadOfAFileThatCannotBeReadIsNotSent) {
  auto* facade = dynamic_cast<QZServerFacade*>(Facade().get());
  ASSERT_NE(facade, nullptr);
  K2Vector<PMString> files;
  files.push_back(PMString("file=" + (documents_.path() / "gone.txt").string()));
  const QZServerReply reply =
      facade->MultipartReply(Base(), qzserver::kUploadPath, IQZServerFacade::ParameterMap{}, files, nullptr);
  EXPECT_EQ(reply.outcome, QZServerReply::Outcome::kNotSent);
  EXPECT_TRUE(reply.thrown);
  EXPECT_EQ(ErrorCodeOf(reply.text), MultiPartServlet::kFileUnreadableErrorCode) << reply.text;
  EXPECT_NE(MessageOf(reply.text).find("gone.txt"), std::string::npos) << reply.text;
  EXPECT_TRUE(RequestsTo(qzserver::kUploadPath).empty());
}

// --- the rules every handle follows ---

TEST_F(RequestTest, AnOptionLibcurlRefusesFailsTheRequestWithTheErrorReply) {
  QZTransport::SetTlsVersionOption(0x7fff);  // no TLS version libcurl knows
  for (Kind kind : {Kind::kGet, Kind::kPost, Kind::kXmlBody}) {
    const std::string thrown = ThrownText([&] { Send(Facade().get(), Base(), kind, kEchoPath); });
    EXPECT_EQ(ErrorCodeOf(thrown), -1) << thrown;
    EXPECT_EQ(MessageOf(thrown), "0x1a4f00kCommunicatingErrorKey") << thrown;
  }
  const auto file = documents_.path() / "story.txt";
  WriteFile(file, "story text");
  K2Vector<PMString> files;
  files.push_back(PMString("file=" + file.string()));
  const std::string thrown = ThrownText([&] {
    Facade()->CallMultipartServlet(Base(), qzserver::kUploadPath, IQZServerFacade::ParameterMap{}, files, nullptr);
  });
  EXPECT_EQ(ErrorCodeOf(thrown), -1) << thrown;
  // Nothing went out with a weaker setting in its place.
  EXPECT_TRUE(Server().Requests().empty());
}

// Reads and writes are told apart by what they do (the table of writes),
// not by their method: a question sent as POST keeps a read's retries and
// follows redirects; a GET that ends the session or switches the tenant is
// sent once and never redirected.
TEST_F(RequestTest, ReadsAndWritesAreToldApartByWhatTheyDoNotTheirMethod) {
  const char* const kReadByPost = "/home/rest/job/canCheckIn.xml";
  const char* const kLogout = "/home/logout";
  const char* const kTenant = "/home/tenant/rest/set.xml";
  struct Case {
    const char* name;
    const char* path;
    int32 method;
    qzserver::Fault fault;
    size_t attempts;
  };
  const Case cases[] = {
      {"a question by POST, cut", kReadByPost, IQZServerFacade::kMethodPost, CutFault(), 4},
      {"a question by POST, redirected", kReadByPost, IQZServerFacade::kMethodPost, ActedThenRedirect(307, kClosedPort),
       4},
      {"the logout, cut", kLogout, IQZServerFacade::kMethodGet, CutFault(), 1},
      {"the logout, redirected", kLogout, IQZServerFacade::kMethodGet, ActedThenRedirect(302, kClosedPort), 1},
      {"the tenant switch, cut", kTenant, IQZServerFacade::kMethodGet, CutFault(), 1},
      {"the tenant switch, redirected", kTenant, IQZServerFacade::kMethodGet, ActedThenRedirect(307, kNowhere), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    Server().ClearRequests();
    Server().SetFault(c.path, c.fault);
    const QZServerReply reply = Facade()->ServletReply(Base(), c.path, "x=1", c.method);
    EXPECT_FALSE(reply.Done()) << reply.text;
    EXPECT_EQ(RequestsTo(c.path).size(), c.attempts);
    // A write's redirect is judged, not followed: told as the redirect it was.
    if (c.attempts == 1 && c.fault.status != 0) {
      EXPECT_EQ(reply.httpStatus, c.fault.status);
      EXPECT_TRUE(reply.answeredInItsPlace);
    }
  }
}

// A write's redirect is not followed: its body goes once, and the person
// hears that it may have been carried out. A read follows a redirect loop
// up to the cap.
TEST_F(RequestTest, AWriteIsSentOnceIntoARedirectLoopAReadEndsAtTheCap) {
  const std::string form = "note=" + std::string(20000, 'n');
  for (const char* status : {"307", "302"}) {
    SCOPED_TRACE(status);
    const std::string path = std::string(qzserver::kRedirectLoopPath) + status;
    Server().ClearRequests();
    const std::string thrown =
        ThrownText([&] { Facade()->CallServlet(Base(), path.c_str(), PMString(form), IQZServerFacade::kMethodPost); });
    EXPECT_EQ(ErrorCodeOf(thrown), std::stoi(status)) << thrown;
    EXPECT_EQ(MessageOf(thrown), "0x1aad00kQZMRedirectNotFollowedErrorKey") << thrown;
    const auto requests = RequestsTo(path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_GT(requests[0].bodyBytes, form.size());

    Server().ClearRequests();
    const std::string read = ThrownText([&] { Facade()->CallServlet(Base(), path.c_str(), "", 0); });
    EXPECT_EQ(ErrorCodeOf(read), -1) << read;
    EXPECT_EQ(RequestsTo(path).size(), static_cast<size_t>(QZCurl::kMaxRedirects + 1));
  }
}

TEST_F(RequestTest, TheVerbosePreferenceAloneSwitchesLibcurlLinesOn) {
  InterfacePtr<IQZQuzaraPreference> preference(WorkspaceData<IQZQuzaraPreference>());
  ASSERT_TRUE(preference);
  preference->SetVerboseCommunicationsLoggingEnabled(kTrue);
  ASSERT_FALSE(GetVerboseLoggingEnabled());
  Facade()->CallServlet(Base(), kEchoPath, "", 0);
  CloseModelLog();
  EXPECT_NE(LogText("QuzaraModel").find("CURLINFO_HEADER_OUT"), std::string::npos);
}

}  // namespace
}  // namespace qztest
