// Fault injection as a real client sees it: statuses, cut connections,
// truncated bodies, delays and how long a fault lasts.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <string>

#include "CurlClient.h"
#include "ServerFixture.h"
#include "TransportRoutes.h"

namespace qztest {
namespace {

using qzserver::Fault;

class ServerFaultTest : public ServerTest {};

const char* const kVersion = "/home/info/version.txt";

Fault StatusFault(int status, std::string body = std::string()) {
  Fault fault;
  fault.status = status;
  fault.body = std::move(body);
  return fault;
}

TEST_F(ServerFaultTest, EachKindOfFaultReachesTheClient) {
  const std::string envelope = qzserver::ErrorEnvelopeXml(3012, "Access denied");
  Fault cut;
  cut.closeConnection = true;
  Fault truncatedFaultBody = StatusFault(200, "0123456789");
  truncatedFaultBody.truncateAfter = 4;
  Fault truncatedRouteBody;  // the route's own reply, cut after 3 bytes
  truncatedRouteBody.truncateAfter = 3;
  Fault nothingSent = StatusFault(200, "abcdef");
  nothingSent.truncateAfter = 0;

  struct Case {
    const char* name;
    Fault fault;
    std::set<CURLcode> codes;
    long status;  // checked when the transfer succeeded
    std::string body;
  } cases[] = {
      {"status without body", StatusFault(500), {CURLE_OK}, 500, ""},
      {"status with body", StatusFault(403, envelope), {CURLE_OK}, 403, envelope},
      {"status 408", StatusFault(408), {CURLE_OK}, 408, ""},
      // Nothing at all comes back; depending on timing curl sees the end of
      // the stream or a reset.
      {"closed connection", cut, {CURLE_GOT_NOTHING, CURLE_RECV_ERROR}, 0, ""},
      {"truncated fault body", truncatedFaultBody, {CURLE_PARTIAL_FILE}, 0, "0123"},
      {"truncated route body", truncatedRouteBody, {CURLE_PARTIAL_FILE}, 0, "7.4"},
      {"headers only", nothingSent, {CURLE_PARTIAL_FILE}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().SetFault(kVersion, c.fault);
    CurlClient client;
    CurlReply reply = client.Get(Url(kVersion));
    EXPECT_TRUE(c.codes.count(reply.code)) << curl_easy_strerror(reply.code);
    if (reply.code == CURLE_OK) {
      EXPECT_EQ(reply.status, c.status);
    }
    EXPECT_EQ(reply.body, c.body);
  }
  Server().ClearFaults();
}

TEST_F(ServerFaultTest, FaultAppliesToItsPathOnlyAndForItsNumberOfTimes) {
  Fault fault = StatusFault(503);
  fault.times = 2;
  Server().SetFault(kVersion, fault);
  Server().SetFault("/home/rest/job/list.xml", StatusFault(409, "conflict"));

  CurlClient client;
  EXPECT_EQ(client.Get(Url("/home/info/apiVersion.txt")).status, 200);
  EXPECT_EQ(client.Get(Url(kVersion)).status, 503);
  EXPECT_EQ(client.Get(Url(kVersion)).status, 503);
  CurlReply third = client.Get(Url(kVersion));
  EXPECT_EQ(third.status, 200);
  EXPECT_EQ(third.body, "7.4.2");

  // times -1 lasts until cleared; the path needs no route of its own.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client.Get(Url("/home/rest/job/list.xml?x=1")).status, 409);
  Server().ClearFaults();
  EXPECT_EQ(client.Get(Url("/home/rest/job/list.xml")).status, 404);

  // Faulted requests are logged like any other.
  EXPECT_EQ(Server().Requests().size(), 8u);
}

TEST_F(ServerFaultTest, DelayHoldsTheReplyAndTripsAClientTimeout) {
  Fault slow;
  slow.delayMs = 300;
  Server().SetFault(kVersion, slow);
  CurlClient client;
  const auto start = std::chrono::steady_clock::now();
  CurlReply reply = client.Get(Url(kVersion));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reply.code, CURLE_OK);
  EXPECT_EQ(reply.body, "7.4.2");
  EXPECT_GE(waited, std::chrono::milliseconds(300));

  slow.delayMs = 5000;
  Server().SetFault(kVersion, slow);
  CurlClient impatient;
  impatient.SetTimeoutMs(100);
  EXPECT_EQ(impatient.Get(Url(kVersion)).code, CURLE_OPERATION_TIMEDOUT);
  // Stopping wakes the delayed reply instead of waiting it out (TearDown).
}

// A test that has seen what it held a reply for lets it go: the reply held
// then comes at once and whole; a request that comes after is held again.
TEST_F(ServerFaultTest, EndingTheDelaysAnswersTheHeldRepliesAtOnce) {
  Fault held;
  held.delayMs = 60000;
  Server().SetFault(kVersion, held);
  CurlClient waiting;
  waiting.SetTimeoutMs(30000);  // far short of the hold: only its end answers in time
  CurlReply heldReply;
  std::thread holder([&] { heldReply = waiting.Get(Url(kVersion)); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Server().Requests().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  Server().EndDelays();
  holder.join();
  EXPECT_EQ(heldReply.code, CURLE_OK) << curl_easy_strerror(heldReply.code);
  EXPECT_EQ(heldReply.body, "7.4.2");

  CurlClient impatient;
  impatient.SetTimeoutMs(200);
  EXPECT_EQ(impatient.Get(Url(kVersion)).code, CURLE_OPERATION_TIMEDOUT) << "a later request is held again";
}

TEST_F(ServerFaultTest, ServerKeepsServingAfterCutConnections) {
  Fault cut;
  cut.closeConnection = true;
  cut.times = 3;
  Server().SetFault(kVersion, cut);
  for (int i = 0; i < 3; ++i) {
    CurlClient client;
    EXPECT_NE(client.Get(Url(kVersion)).code, CURLE_OK);
  }
  CurlClient client;
  CurlReply reply = client.Get(Url(kVersion));
  EXPECT_EQ(reply.code, CURLE_OK);
  EXPECT_EQ(reply.body, "7.4.2");
}

// A server that goes away as one request comes: that request finds nobody,
// nor does any after it on a connection kept alive or a new one, and a reply
// held at the server is let go at once instead of being waited out; Stop and
// Start bring the server back. With a stall, that one reply begins first.
TEST_F(ServerFaultTest, GoingAwayCutsThatRequestAndEveryOneAfterIt) {
  const char* const kApi = "/home/info/apiVersion.txt";
  for (const long stallAfter : {-1L, 2L}) {
    SCOPED_TRACE(stallAfter);
    CurlClient keptAlive;
    ASSERT_EQ(keptAlive.Get(Url(kVersion)).code, CURLE_OK);
    Fault held;
    held.delayMs = 60000;
    Server().SetFault(kApi, held);
    CurlClient waiting;
    waiting.SetTimeoutMs(30000);  // far short of the hold: only the going away ends it in time
    CurlReply heldReply;
    std::thread holder([&] { heldReply = waiting.Get(Url(kApi)); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto asked = [&] {
      for (const auto& request : Server().Requests())
        if (request.path == kApi) return true;
      return false;
    };
    while (!asked() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();

    Fault gone;
    gone.goAway = true;
    gone.stallAfter = stallAfter;
    Server().SetFault(kVersion, gone);
    CurlClient asker;
    const CurlReply cut = asker.Get(Url(kVersion));
    holder.join();
    if (stallAfter < 0) {
      EXPECT_TRUE(cut.code == CURLE_GOT_NOTHING || cut.code == CURLE_RECV_ERROR) << curl_easy_strerror(cut.code);
    } else {
      EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE) << curl_easy_strerror(cut.code);
      EXPECT_EQ(cut.status, 200) << "the reply began";
    }
    EXPECT_NE(heldReply.code, CURLE_OK);
    EXPECT_NE(heldReply.code, CURLE_OPERATION_TIMEDOUT) << "let go, not waited out";
    EXPECT_NE(keptAlive.Get(Url(kVersion)).code, CURLE_OK);
    CurlClient late;
    EXPECT_EQ(late.Get(Url(kApi)).code, CURLE_COULDNT_CONNECT);

    Server().Stop();
    Server().ClearFaults();
    Server().Start();
    CurlClient back;
    const CurlReply reply = back.Get(Url(kVersion));
    EXPECT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.body, "7.4.2");
  }
}

// The file stream serves one byte range under its validator; anything it
// does not serve as a range gets the whole file (never part of the file
// under a 200), and a truncating fault cuts the range it sends.
TEST_F(ServerFaultTest, TheFileStreamServesOneRangeUnderItsValidator) {
  const uint64_t size = 1000;
  const std::string id = qzserver::GeneratedFileID(size, 7);
  const std::string tag = "\"" + id + "\"";
  const std::string whole = qzserver::GeneratedBytes(7, 0, size);
  struct Case {
    const char* name;
    std::string query;
    std::vector<std::string> headers;
    long status;
    std::string contentRange;
    std::string body;
  } cases[] = {
      {"no range", "", {}, 200, "", whole},
      {"open range", "", {"Range: bytes=400-"}, 206, "bytes 400-999/1000", whole.substr(400)},
      {"closed range", "", {"Range: bytes=10-19"}, 206, "bytes 10-19/1000", whole.substr(10, 10)},
      {"range past the end", "", {"Range: bytes=990-5000"}, 206, "bytes 990-999/1000", whole.substr(990)},
      {"last bytes", "", {"Range: bytes=-5"}, 206, "bytes 995-999/1000", whole.substr(995)},
      {"same validator", "", {"Range: bytes=400-", "If-Range: " + tag}, 206, "bytes 400-999/1000",
       whole.substr(400)},
      {"another validator", "", {"Range: bytes=400-", "If-Range: \"other\""}, 200, "", whole},
      {"several ranges", "", {"Range: bytes=0-1,5-6"}, 200, "", whole},
      {"unsatisfiable", "", {"Range: bytes=1000-"}, 416, "bytes */1000", ""},
      {"server without ranges", "ranges=no", {"Range: bytes=400-"}, 200, "", whole},
      {"server without If-Range", "ifRange=no", {"Range: bytes=400-", "If-Range: \"other\""}, 206,
       "bytes 400-999/1000", whole.substr(400)},
      // A server whose file shrank refuses any range; a request without one
      // still gets the file.
      {"ranges refused", "ranges=refused", {"Range: bytes=400-", "If-Range: " + tag}, 416, "bytes */1000", ""},
      {"ranges refused with a page", "ranges=refusedPage", {"Range: bytes=400-"}, 416, "bytes */1000",
       "The requested range is past the end of the file."},
      {"ranges refused, none asked", "ranges=refused", {}, 200, "", whole},
  };
  CurlClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurlReply reply =
        client.Get(Url(qzserver::kFileStreamPath + id + (c.query.empty() ? "" : "?" + c.query)), c.headers);
    ASSERT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.Header("Content-Range"), c.contentRange);
    EXPECT_TRUE(reply.body == c.body) << reply.body.size() << " bytes";
    EXPECT_EQ(reply.Header("ETag"), c.query == "ranges=no" ? "" : tag);
  }

  Fault cut;
  cut.truncateAtHalf = true;
  cut.etag = "\"changed\"";
  Server().SetFault(qzserver::kFileStreamPath + id, cut);
  const CurlReply reply = client.Get(Url(qzserver::kFileStreamPath + id), {"Range: bytes=600-"});
  EXPECT_EQ(reply.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(reply.status, 206);
  EXPECT_EQ(reply.Header("ETag"), "\"changed\"");
  EXPECT_TRUE(reply.body == whole.substr(600, 200)) << reply.body.size() << " bytes";
}

}  // namespace
}  // namespace qztest
