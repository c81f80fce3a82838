// Faults given as text, as the server program takes them from its command
// line: each entry reaches a real client as the fault it names.
#include <gtest/gtest.h>

#include <string>

#include "CurlClient.h"
#include "FaultSchedule.h"
#include "ServerFixture.h"

namespace qztest {
namespace {

class FaultScheduleTest : public ServerTest {};

const char* const kScheduleVersion = "/home/info/version.txt";

TEST_F(FaultScheduleTest, EachEntryReachesTheClientAsItsFault) {
  struct Case {
    const char* items;
    long status;
    CURLcode code;
    // What the body must hold (empty: anything).
    std::string bodyHas;
  } cases[] = {
      {"status=500", 500, CURLE_OK, ""},
      {"html=502", 502, CURLE_OK, "<title>502 Bad Gateway</title>"},
      {"html=504", 504, CURLE_OK, "<title>504 Gateway Time-out</title>"},
      {"envelope=5013:File too large", 200, CURLE_OK, "<errCode>5013</errCode>"},
      {"notxml", 200, CURLE_OK, "Service temporarily unavailable"},
      {"close", 0, CURLE_GOT_NOTHING, ""},
      {"cut=2", 200, CURLE_PARTIAL_FILE, ""},
      {"html=502,cut=20", 502, CURLE_PARTIAL_FILE, ""},
      {"stall=1", 200, CURLE_OPERATION_TIMEDOUT, ""},
      {"unannounced", 200, CURLE_OK, "7."},
  };
  for (const Case& c : cases) {
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(kScheduleVersion) + "=" + c.items, &scheduled, &error)) << error;
    EXPECT_EQ(scheduled.path, kScheduleVersion);
    Server().SetFault(scheduled.path, scheduled.fault);
    CurlClient client;
    // Only a stalled reply is ended by the client's patience; every other
    // reply is waited for to its end, however slowly a loaded machine (or a
    // sanitizer build) serves it.
    if (c.code == CURLE_OPERATION_TIMEDOUT) client.SetTimeoutMs(1500);
    const CurlReply reply = client.Get(Url(kScheduleVersion));
    Server().ClearFaults();
    EXPECT_EQ(reply.code, c.code) << c.items;
    if (c.code == CURLE_OK || c.code == CURLE_PARTIAL_FILE) {
      EXPECT_EQ(reply.status, c.status) << c.items;
    }
    if (!c.bodyHas.empty()) {
      EXPECT_NE(reply.body.find(c.bodyHas), std::string::npos) << c.items << ": " << reply.body;
    }
  }
}

TEST_F(FaultScheduleTest, TimesAndDelayShapeWhenAndHowOftenItApplies) {
  qzserver::ScheduledFault scheduled;
  std::string error;
  ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(kScheduleVersion) + "=status=503,times=2,delay=1", &scheduled, &error));
  EXPECT_EQ(scheduled.fault.delayMs, 1);
  Server().SetFault(scheduled.path, scheduled.fault);
  CurlClient client;
  EXPECT_EQ(client.Get(Url(kScheduleVersion)).status, 503);
  EXPECT_EQ(client.Get(Url(kScheduleVersion)).status, 503);
  EXPECT_EQ(client.Get(Url(kScheduleVersion)).status, 200) << "the fault ends after the given number of requests";
}

// "after" lets requests through untouched before the fault applies: with
// "times=1" only the one request after them is refused.
TEST_F(FaultScheduleTest, AfterRefusesOnlyTheRequestItIsSetFor) {
  qzserver::ScheduledFault scheduled;
  std::string error;
  ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(kVersion) + "=status=503,after=2,times=1", &scheduled, &error))
      << error;
  EXPECT_EQ(scheduled.fault.after, 2);
  Server().SetFault(scheduled.path, scheduled.fault);
  CurlClient client;
  std::vector<long> statuses;
  for (int i = 0; i < 5; ++i) statuses.push_back(client.Get(Url(kVersion)).status);
  EXPECT_EQ(statuses, (std::vector<long>{200, 200, 503, 200, 200}));
  EXPECT_FALSE(qzserver::ParseFaultEntry(std::string(kVersion) + "=after=-1", &scheduled, &error));
}

// "shorten" passes the route's reply on cut short as if it were whole;
// "late" answers its status at once and lets the route act only before the
// given later request (a gateway that gave up on a frozen server).
TEST_F(FaultScheduleTest, AShortenedReplyLooksWholeAndALateRequestActsLater) {
  CurlClient client;
  const std::string whole = client.Get(Url(kScheduleVersion)).body;
  ASSERT_GT(whole.size(), 3u);
  qzserver::ScheduledFault scheduled;
  std::string error;
  ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(kScheduleVersion) + "=shorten=3,times=1", &scheduled, &error)) << error;
  Server().SetFault(scheduled.path, scheduled.fault);
  const CurlReply shortened = client.Get(Url(kScheduleVersion));
  EXPECT_EQ(shortened.code, CURLE_OK);
  EXPECT_EQ(shortened.status, 200);
  EXPECT_EQ(shortened.body, whole.substr(0, 3));

  const std::string signIn = qzserver::StandInServer::kLoginPath;
  ASSERT_TRUE(qzserver::ParseFaultEntry(signIn + "=html=504,late=2,times=1", &scheduled, &error)) << error;
  Server().SetFault(scheduled.path, scheduled.fault);
  const CurlReply gateway = client.Post(Url(signIn), "clientType=ROLE_INDESIGN_PI_USER&j_password=demo&j_username=demo",
                                        "application/x-www-form-urlencoded");
  EXPECT_EQ(gateway.status, 504);
  EXPECT_EQ(Server().Sessions().Size(), 0u) << "not applied yet";
  client.Get(Url(kScheduleVersion));
  EXPECT_EQ(Server().Sessions().Size(), 0u) << "one request later: still not";
  client.Get(Url(kScheduleVersion));
  EXPECT_EQ(Server().Sessions().Size(), 1u) << "applied before the second request that followed";
}

// "acted" lets the route run and commit before the fault's status answers
// in its place: a write the server took whose reply a gateway's page or a
// redirect replaced. Without it, the same status stops the route.
TEST_F(FaultScheduleTest, AnActedFaultCommitsTheWriteBeforeItsStatusAnswers) {
  const std::string signIn = qzserver::StandInServer::kLoginPath;
  const std::string form = "clientType=ROLE_INDESIGN_PI_USER&j_password=demo&j_username=demo";
  const struct {
    const char* items;
    long status;
    size_t sessions;
  } cases[] = {
      {"html=502,times=1", 502, 0},
      {"acted,html=502,times=1", 502, 1},
      {"acted,redirect=307:http://127.0.0.1:1/gone,times=1", 307, 1},
      {"redirect=302:http://127.0.0.1:1/gone,times=1", 302, 0},
  };
  for (const auto& c : cases) {
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(signIn + "=" + c.items, &scheduled, &error)) << error;
    const size_t before = Server().Sessions().Size();
    Server().SetFault(scheduled.path, scheduled.fault);
    CurlClient client;
    const CurlReply reply = client.Post(Url(signIn), form, "application/x-www-form-urlencoded");
    Server().ClearFaults();
    EXPECT_EQ(reply.code, CURLE_OK) << c.items;
    EXPECT_EQ(reply.status, c.status) << c.items;
    EXPECT_EQ(Server().Sessions().Size() - before, c.sessions) << c.items;
  }
}

TEST_F(FaultScheduleTest, ABodyStallHoldsTheRequestHalfReadAndUnanswered) {
  // A body larger than the socket buffers stops where the fault says; a
  // shorter one is read whole and held all the same. Either way no route
  // runs and no byte of reply comes back, until the client gives up.
  const struct {
    size_t bodyBytes;
    long stallAt;
  } cases[] = {{8u << 20, 1000}, {10, 1000}};
  for (const auto& c : cases) {
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(kScheduleVersion) + "=bodystall=" + std::to_string(c.stallAt),
                                          &scheduled, &error))
        << error;
    Server().SetFault(scheduled.path, scheduled.fault);
    Server().ClearRequests();
    CurlClient client;
    client.SetTimeoutMs(1000);
    const CurlReply reply = client.Post(Url(kScheduleVersion), std::string(c.bodyBytes, 'x'), "application/octet-stream");
    Server().ClearFaults();
    EXPECT_EQ(reply.code, CURLE_OPERATION_TIMEDOUT) << c.bodyBytes;
    // At most the interim "100 Continue" a large upload asks for.
    EXPECT_LT(reply.status, 200) << "nothing was answered";
    const auto requests = Server().Requests();
    ASSERT_EQ(requests.size(), 1u) << "the held request is in the log";
    if (c.bodyBytes > static_cast<size_t>(c.stallAt)) {
      EXPECT_GE(requests[0].bodyBytes, static_cast<size_t>(c.stallAt));
      EXPECT_LT(requests[0].bodyBytes, c.bodyBytes) << "the body stopped part way";
    } else {
      EXPECT_EQ(requests[0].bodyBytes, c.bodyBytes);
    }
  }
}

TEST(FaultScheduleParse, MalformedEntriesAreRefusedWithTheReason) {
  const struct {
    const char* entry;
    const char* reasonHas;
  } cases[] = {
      {"status=500", "PATH=ITEM"},
      {"/a", "PATH=ITEM"},
      {"/a=", "no fault"},
      {"/a=status", "bad value for status"},
      {"/a=status=abc", "bad value for status"},
      {"/a=status=99", "bad value for status"},
      {"/a=cut=-1", "bad value for cut"},
      {"/a=bodystall", "bad value for bodystall"},
      {"/a=times=0", "bad value for times"},
      {"/a=envelope=", "bad value for envelope"},
      {"/a=status=500,teapot", "unknown fault item"},
      {"/a=notxml=1", "unknown fault item"},
      {"/a=acted", "acted needs a status"},
      {"/a=redirect=200:http://x/", "bad value for redirect"},
      {"/a=redirect=307", "bad value for redirect"},
  };
  for (const auto& c : cases) {
    qzserver::ScheduledFault scheduled;
    std::string error;
    EXPECT_FALSE(qzserver::ParseFaultEntry(c.entry, &scheduled, &error)) << c.entry;
    EXPECT_NE(error.find(c.reasonHas), std::string::npos) << c.entry << ": " << error;
  }
}

}  // namespace
}  // namespace qztest
