// The stand-in server over real HTTP: data texts, the request log, routes,
// envelope, limits and restarts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CurlClient.h"
#include "QueryRoutes.h"
#include "ServerFixture.h"
#include "StandInServer.h"
#include "TestSupport.h"

namespace qztest {
namespace {

using qzserver::Envelope;
using qzserver::NameValueList;
using qzserver::Request;
using qzserver::Response;
using qzserver::StandInServer;

class StandInServerTest : public ServerTest {};

TEST_F(StandInServerTest, ServesTheVersionTextsOfTheDataFolder) {
  TempDir data;
  WriteFile(data / "version.txt", "  9.1.0\r\n");
  WriteFile(data / "apiVersion.txt", "5.21\n");
  StandInServer::Options options;
  options.dataDir = data.str();
  StartServer(options);

  CurlClient client;
  struct Case {
    const char* path;
    const char* text;
  } cases[] = {{"/home/info/version.txt", "9.1.0"}, {"/home/info/apiVersion.txt", "5.21"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CurlReply reply = client.Get(Url(c.path));
    ASSERT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, c.text);
    EXPECT_EQ(reply.Header("Content-Type").rfind("text/plain", 0), 0u) << reply.Header("Content-Type");
  }
}

TEST_F(StandInServerTest, MissingVersionFileAnswers404AndMissingFolderFailsAtConstruction) {
  TempDir data;
  StandInServer::Options options;
  options.dataDir = data.str();
  StartServer(options);
  CurlClient client;
  EXPECT_EQ(client.Get(Url("/home/info/version.txt")).status, 404);

  options.dataDir = (data / "absent").string();
  EXPECT_THROW(StandInServer{options}, std::runtime_error);
}

TEST_F(StandInServerTest, DefaultDataFolderHoldsTheVersionsTheClientAccepts) {
  // The UI's version gate wants API 5.20 or a later 5.x.
  CurlClient client;
  EXPECT_EQ(client.Get(Url("/home/info/apiVersion.txt")).body.rfind("5.", 0), 0u);
  EXPECT_FALSE(client.Get(Url("/home/info/version.txt")).body.empty());
}

TEST_F(StandInServerTest, RequestLogKeepsMethodPathQueryOrderHeadersAndBody) {
  CurlClient client;
  client.Get(Url("/home/rest/job/list.xml?b=2&a=x%20y%26z&flag&correlationId=17"), {"X-Probe: one"});
  // UTF-8, a NUL and a control byte: the body is kept byte for byte.
  std::string xml = "<JobTO name=\"\xC3\xA9t\xC3\xA9\">";
  xml += '\0';
  xml += "\x01</JobTO>";
  client.Post(Url("/home/rest/job/update.xml?correlationId=18"), xml, "text/xml");
  client.Delete(Url("/home/rest/job/delete.xml?jobIdentifier=J1"));

  const auto requests = Server().Requests();
  ASSERT_EQ(requests.size(), 3u);

  const auto& get = requests[0];
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.path, "/home/rest/job/list.xml");
  EXPECT_EQ(get.query, "b=2&a=x%20y%26z&flag&correlationId=17");
  const NameValueList expectedItems = {{"b", "2"}, {"a", "x y&z"}, {"flag", ""}, {"correlationId", "17"}};
  EXPECT_EQ(get.queryItems, expectedItems);
  EXPECT_EQ(get.Header("x-probe"), "one");
  EXPECT_FALSE(get.HasHeader("REMOTE_ADDR")) << "only headers the client sent";
  EXPECT_TRUE(get.body.empty());

  const auto& post = requests[1];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.path, "/home/rest/job/update.xml");
  EXPECT_EQ(post.QueryValue("correlationId"), "18");
  EXPECT_EQ(post.contentType, "text/xml");
  EXPECT_EQ(post.body, xml);
  EXPECT_TRUE(post.formItems.empty());

  EXPECT_EQ(requests[2].method, "DELETE");
  EXPECT_EQ(requests[2].QueryValue("jobIdentifier"), "J1");

  Server().ClearRequests();
  EXPECT_TRUE(Server().Requests().empty());
}

TEST_F(StandInServerTest, UrlencodedBodyArrivesWholeAndParsedInOrder) {
  // The transport posts its query text as a form body; job lists and job XML
  // make it far longer than the few KiB some servers accept by default.
  const std::string longValue(20000, 'v');
  const std::string body = "zeta=1&alpha=" + longValue + "&name=a%2Bb+c";
  CurlClient client;
  CurlReply reply = client.Post(Url("/home/rest/job/list.xml"), body, "application/x-www-form-urlencoded");
  ASSERT_EQ(reply.code, CURLE_OK);
  EXPECT_EQ(reply.status, 404);  // no such route: the request still arrived whole

  const auto requests = Server().Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, body);
  const NameValueList expected = {{"zeta", "1"}, {"alpha", longValue}, {"name", "a+b c"}};
  EXPECT_EQ(requests[0].formItems, expected);
}

TEST_F(StandInServerTest, RequestLogMasksPasswordsInQueryBodyAndParts) {
  Server().AddPost("/home/rest/user/changePassword.xml",
                   [](const Request& request, Response& response) {
                     // Handlers see the real values.
                     EXPECT_EQ(request.Param("newPassword"), "n3w-Secret");
                     response.SetEnvelope(Envelope{});
                   });
  CurlClient client;
  client.Post(Url("/home/rest/user/changePassword.xml?oldPassword=0ld-Secret&user=demo"),
              "newPassword=n3w-Secret&j_password=other-Secret&keep=1", "application/x-www-form-urlencoded");

  const auto requests = Server().Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  for (const std::string& text : {r.query, r.body}) {
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
  }
  EXPECT_EQ(r.query, "oldPassword=***&user=demo");
  EXPECT_EQ(r.body, "newPassword=***&j_password=***&keep=1");
  EXPECT_EQ(r.QueryValue("oldPassword"), "***");
  EXPECT_EQ(r.FormValue("j_password"), "***");
  EXPECT_EQ(r.FormValue("keep"), "1");
}

TEST_F(StandInServerTest, MultipartPartsAreRecordedInOrder) {
  CURL* curl = curl_easy_init();
  curl_mime* form = curl_mime_init(curl);
  curl_mimepart* part = curl_mime_addpart(form);
  curl_mime_name(part, "jobXML");
  curl_mime_data(part, "<JobTO/>", CURL_ZERO_TERMINATED);
  part = curl_mime_addpart(form);
  curl_mime_name(part, "file");
  curl_mime_filename(part, "page.indd");
  curl_mime_type(part, "application/octet-stream");
  const std::string bytes("\x00\x01\xFFzz", 5);
  curl_mime_data(part, bytes.data(), bytes.size());
  const std::string url = Url("/home/rest/job/unifiedCheckin.xml");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  curl_mime_free(form);
  curl_easy_cleanup(curl);

  const auto requests = Server().Requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].parts.size(), 2u);
  EXPECT_EQ(requests[0].parts[0].name, "jobXML");
  EXPECT_EQ(requests[0].parts[0].content, "<JobTO/>");
  EXPECT_EQ(requests[0].parts[1].name, "file");
  EXPECT_EQ(requests[0].parts[1].filename, "page.indd");
  EXPECT_EQ(requests[0].parts[1].contentType, "application/octet-stream");
  EXPECT_EQ(requests[0].parts[1].content, bytes);
}

TEST_F(StandInServerTest, AddedRoutesAnswerWithCapturesAndUnknownPathsGetAnErrorEnvelope) {
  Server().AddGet(qzserver::Regex{"/home/rest/sample/item/([^/]+)"},
                  [](const Request& request, Response& response) {
                    response.SetText("file " + request.matches.at(1));
                  });
  Server().AddDelete("/home/rest/note/delete.xml",
                     [](const Request&, Response& response) { response.SetEnvelope(Envelope{}); });
  Server().AddGet("/home/rest/broken.xml",
                  [](const Request&, Response&) { throw std::runtime_error("store <corrupt>"); });
  // Adding an exact path again replaces its handler.
  Server().AddGet("/home/info/version.txt", [](const Request&, Response& response) { response.SetText("0.0.1"); });

  CurlClient client;
  struct Case {
    const char* name;
    std::string path;
    bool del;
    long status;
    std::string bodyPart;
  } cases[] = {
      {"regex capture", "/home/rest/sample/item/F-42", false, 200, "file F-42"},
      {"delete route", "/home/rest/note/delete.xml", true, 200, "<success>true</success>"},
      {"replaced route", "/home/info/version.txt", false, 200, "0.0.1"},
      {"unknown path", "/home/rest/nothing.xml", false, 404, "<errCode>404</errCode>"},
      {"wrong method", "/home/rest/note/delete.xml", false, 405, "<errCode>405</errCode>"},
      {"handler throws", "/home/rest/broken.xml", false, 500, "<message>store &lt;corrupt&gt;</message>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurlReply reply = c.del ? client.Delete(Url(c.path)) : client.Get(Url(c.path));
    ASSERT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_NE(reply.body.find(c.bodyPart), std::string::npos) << reply.body;
  }
}

// A client that accepts compressed replies gets them compressed, unless the
// server was told to send every reply as it is; either way the whole reply
// arrives.
TEST_F(StandInServerTest, RepliesAreCompressedAsAcceptedUnlessTurnedOff) {
  const std::string text(20000, 'x');
  for (const bool compress : {true, false}) {
    SCOPED_TRACE(compress ? "compressing" : "not compressing");
    StandInServer::Options options;
    options.compressReplies = compress;
    StartServer(options);
    // A copy of its own: the serving thread's read of the text is ordered
    // with this thread's end of it only by the reply.
    Server().AddGet("/home/rest/text.xml", [text](const Request&, Response& response) { response.SetText(text); });
    CurlClient client;
    const CurlReply reply = client.Get(Url("/home/rest/text.xml"), {"Accept-Encoding: gzip, br"});
    ASSERT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, text);  // decoded by the client
    if (compress) {
      EXPECT_FALSE(reply.Header("Content-Encoding").empty());
    } else {
      EXPECT_EQ(reply.Header("Content-Encoding"), "");
      EXPECT_EQ(reply.Header("Content-Length"), std::to_string(text.size()));
    }
  }
}

TEST(ServerEnvelopeTest, EscapesTextsKeepsResultListRawAndDropsControlCharacters) {
  Envelope envelope;
  envelope.success = false;
  envelope.message = "a<b & \"c\" 'd'\x01";
  envelope.details = "x>y";
  envelope.queryContext = "#CS_PI#";
  envelope.resultList = "<JobTO><name>n</name></JobTO>";
  envelope.errCode = 3012;
  EXPECT_EQ(qzserver::EnvelopeXml(envelope),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ServerResponse><success>false</success>"
            "<message>a&lt;b &amp; &quot;c&quot; &apos;d&apos;</message><details>x&gt;y</details>"
            "<queryContext>#CS_PI#</queryContext><resultList><JobTO><name>n</name></JobTO></resultList>"
            "<errCode>3012</errCode></ServerResponse>");
}

TEST_F(StandInServerTest, BodyAboveTheLimitIsRefusedWith413) {
  StandInServer::Options options;
  options.maxBodyBytes = 1024;
  StartServer(options);
  struct Case {
    const char* name;
    size_t size;
    std::vector<std::string> headers;
    long status;
  } cases[] = {
      {"declared length above the limit", 4096, {}, 413},
      {"chunked body above the limit", 4096, {"Transfer-Encoding: chunked"}, 413},
      {"body within the limit", 1000, {}, 404},
      {"chunked body within the limit", 1000, {"Transfer-Encoding: chunked"}, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurlClient client;
    EXPECT_EQ(client.Post(Url("/home/rest/x.xml"), std::string(c.size, 'a'), "text/xml", c.headers).status,
              c.status);
  }
  // Only requests that arrived whole reach the log and the routes.
  const auto requests = Server().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body.size(), 1000u);
  EXPECT_EQ(requests[1].body.size(), 1000u);
}

// While stopped, the port stays the server's: another server (tests run
// many at once, each with its own) cannot be given it, or a client meant to
// find this one down would be answered by that one.
TEST_F(StandInServerTest, StoppedServerRefusesConnectionsAndRestartsOnTheSamePort) {
  const std::string url = Url("/home/info/version.txt");
  const int port = Server().Port();
  Server().Stop();
  {
    CurlClient client;
    EXPECT_EQ(client.Get(url).code, CURLE_COULDNT_CONNECT);
  }
  {
    StandInServer::Options sameport;
    sameport.port = port;
    StandInServer other(sameport);
    EXPECT_ANY_THROW(other.Start()) << "another server took the stopped one's port";
  }
  Server().Start();
  EXPECT_EQ(Server().Port(), port);
  CurlClient client;
  CurlReply reply = client.Get(url);
  EXPECT_EQ(reply.code, CURLE_OK);
  EXPECT_EQ(reply.status, 200);
}

// A client that keeps its connection open after a reply (as the transfer
// thread does) does not hold Stop up until the keep-alive time-out: the idle
// connection is cut and the server is down at once. The time-out here is far
// longer than the test's own, so a Stop that waited for it would fail by it.
TEST_F(StandInServerTest, StopCutsAnIdleKeptAliveConnectionInsteadOfWaitingForIt) {
  StandInServer::Options options;
  options.keepAliveSeconds = 3600;
  StartServer(options);
  const std::string url = Url("/home/info/version.txt");
  CurlClient client;  // its connection stays open after the reply
  ASSERT_EQ(client.Get(url).status, 200);
  const auto before = std::chrono::steady_clock::now();
  Server().Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
  // The kept connection is gone with the server: the same client cannot
  // reach it, and a restart serves it again.
  EXPECT_NE(client.Get(url).code, CURLE_OK);
  Server().Start();
  EXPECT_EQ(client.Get(url).status, 200);
}

// Profiles added while clients keep asking for them: each reply is the whole
// list as it was after some edit (never fewer than a client saw before), and
// the request after the last edit sees all of them. The edits and the
// handlers' reads go under one lock, so the thread checker finds them ordered.
TEST_F(StandInServerTest, DataEditedWhileServingIsSeenWholeByTheRequests) {
  const auto profilesIn = [](const CurlReply& reply) {
    size_t count = 0;
    for (size_t at = reply.body.find("<DNATO>"); at != std::string::npos; at = reply.body.find("<DNATO>", at + 1))
      ++count;
    return count;
  };
  CurlClient first;
  const CurlReply before = first.Get(Url(qzserver::kAllProfilesPath));
  ASSERT_EQ(before.status, 200);
  const size_t initial = profilesIn(before);
  constexpr size_t kEdits = 30;

  std::atomic<bool> editing{true};
  std::vector<std::thread> clients;
  std::vector<std::string> faults(3);
  for (size_t i = 0; i < faults.size(); ++i) {
    clients.emplace_back([&, i] {
      CurlClient client;
      size_t seen = initial;
      while (editing) {
        const CurlReply reply = client.Get(Url(qzserver::kAllProfilesPath));
        const size_t count = profilesIn(reply);
        if (reply.status != 200 || count < seen || count > initial + kEdits) {
          faults[i] = "status " + std::to_string(reply.status) + ", " + std::to_string(count) + " profiles after " +
                      std::to_string(seen);
          return;
        }
        seen = count;
      }
    });
  }
  for (size_t n = 0; n < kEdits; ++n) {
    Server().Edit([n](qzserver::ServerData& data) {
      data.profiles.push_back({"E-" + std::to_string(n), "Edited " + std::to_string(n), {}, false, true});
    });
  }
  editing = false;
  for (std::thread& client : clients) client.join();
  for (const std::string& fault : faults) EXPECT_EQ(fault, "");
  EXPECT_EQ(profilesIn(first.Get(Url(qzserver::kAllProfilesPath))), initial + kEdits);
}

}  // namespace
}  // namespace qztest
