// IQZServerFacade::DownloadFile against the stand-in server: the request,
// the bytes, retries and the fate of the destination file on failures.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <fstream>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FileUtils.h"
#include "IQZMCheckoutJobsData.h"
#include "IQZQuzaraPreference.h"
#include "IQZTransferData.h"
#include "ISubject.h"
#include "QZCurlHandles.h"
#include "QZMID.h"
#include "QZServerFacade.h"
#include "QZServerCodes.h"
#include "ServerEnvelope.h"
#include "TransportTestSupport.h"

namespace qztest {
namespace {

using qzserver::GeneratedBytes;
using qzserver::GeneratedFileID;
using qzserver::kFileStreamPath;
namespace fs = std::filesystem;

class DownloadTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    folder_ = documents_.path() / "downloads";
    fs::create_directories(folder_);
  }
  PMString FileURL(const std::string& id, const std::string& query = std::string()) {
    return PMString(Server().BaseURL() + kFileStreamPath + id + (query.empty() ? "" : "?" + query));
  }
  std::string Destination() const { return (folder_ / "work file.indd").string(); }
  // Every name in the download folder (temporary files included).
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }
  fs::path folder_;
};

// Compares a file with generated content without holding either whole.
bool FileHoldsGenerated(const std::string& path, uint64_t seed, uint64_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string chunk(1 << 20, '\0');
  uint64_t offset = 0;
  while (offset < size) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - offset));
    if (!in.read(chunk.data(), static_cast<std::streamsize>(length))) return false;
    if (chunk.compare(0, length, GeneratedBytes(seed, offset, length)) != 0) return false;
    offset += length;
  }
  return in.peek() == std::char_traits<char>::eof();
}

TEST_F(DownloadTest, FiftyMegabytesArriveIntactThroughAGet) {
  const uint64_t size = 50ull << 20;
  WriteFile(Destination(), "older content");
  EXPECT_TRUE(Facade()->DownloadFile(FileURL(GeneratedFileID(size, 11)), PMString(Destination()), "J1", 3));
  EXPECT_TRUE(FileHoldsGenerated(Destination(), 11, size));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"work file.indd"});

  const auto requests = RequestsTo(kFileStreamPath + GeneratedFileID(size, 11));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].query.rfind("correlationId=", 0), 0u) << requests[0].query;
  EXPECT_EQ(Utils()->GetPanelState(), -1);  // published only while the download ran
}

TEST_F(DownloadTest, ASourceWithAQueryGetsTheCorrelationItemAppended) {
  EXPECT_TRUE(Facade()->DownloadFile(FileURL(GeneratedFileID(10, 1), "v=2"), PMString(Destination()), "", -1));
  const auto requests = RequestsTo(kFileStreamPath + GeneratedFileID(10, 1));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query.rfind("v=2&correlationId=", 0), 0u) << requests[0].query;
}

TEST_F(DownloadTest, FailuresLeaveTheDestinationAsItWas) {
  const std::string id = GeneratedFileID(200000, 12);
  qzserver::Fault cut;
  cut.truncateAfter = 1000;
  qzserver::Fault slow;
  slow.delayMs = 1500;
  struct Case {
    const char* name;
    std::string fileID;
    bool withFault;
    qzserver::Fault fault;
    size_t attempts;
    int32 errCode;  // of the exception
    std::string query = std::string();  // how the server treats ranges
  };
  const Case cases[] = {
      {"missing file", "no-such-file", false, {}, 1, 404},
      {"503", id, true, StatusFault(503), 1, 503},
      {"403 twice", id, true, StatusFault(403), 2, 403},
      {"409", id, true, StatusFault(409), 1, 409},
      // A GET cut short is fetched again, as often as any failed attempt.
      {"cut mid-body", id, true, cut, 4, kQZMTransportFailedErrorCode},
      // Each cut's rest refused (416): the file is fetched whole again, in
      // the same attempts.
      {"cut, and every range refused", id, true, cut, 4, kQZMTransportFailedErrorCode, "ranges=refused"},
      {"time-out", id, true, slow, 4, kQZMTimedOutErrorCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    Server().ClearRequests();
    if (c.withFault) Server().SetFault(kFileStreamPath + c.fileID, c.fault);
    // A short limit only where the fault is the delay: elsewhere a loaded
    // machine must not turn a slow answer into an extra attempt.
    QZTransport::SetTransferTimeoutMs(c.fault.delayMs > 0 ? 300 : 10000);
    WriteFile(Destination(), "older content");
    const std::string thrown =
        ThrownText([&] { Facade()->DownloadFile(FileURL(c.fileID, c.query), PMString(Destination()), "J1", 3); });
    EXPECT_EQ(ErrorCodeOf(thrown), c.errCode) << thrown;
    EXPECT_EQ(RequestsTo(kFileStreamPath + c.fileID).size(), c.attempts);
    EXPECT_EQ(ReadFile(Destination()), "older content");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"work file.indd"});
    EXPECT_EQ(Utils()->GetPanelState(), -1);
    EXPECT_TRUE(Facade()->IsConnected());
  }
}

// Each way a download ends comes back as one outcome, with the error reply
// that names it: the file in place; the server's refusal, in its own words
// (its XML or JSON envelope, at any status); a page in its place (a
// gateway's 403, a bare 404 or 503), a connection cut or a body cut short,
// of which nothing is known and which is told by its status; a download
// given up, with nothing to tell. The old channels follow from it: true,
// false, or the reply thrown with its code, words and status as data.
TEST_F(DownloadTest, EachEndIsOneOutcomeWithTheReplyThatNamesIt) {
  using Outcome = QZServerFacade::DownloadResult::Outcome;
  QZServerFacade* facade = dynamic_cast<QZServerFacade*>(Facade().get());
  ASSERT_TRUE(facade);
  const std::string id = GeneratedFileID(200000, 21);
  qzserver::Fault cutBody;
  cutBody.truncateAfter = 1000;
  qzserver::Fault gatewayPage = StatusFault(
      403, "<html><head><title>403 Forbidden</title></head><body><h1>Forbidden</h1>nginx</body></html>");
  gatewayPage.contentType = "text/html";
  struct Case {
    const char* name;
    bool withFault;
    qzserver::Fault fault;
    Outcome outcome;
    int32 errCode;      // of the reply and of its facts; 0: no reply
    std::string words;  // the reply's message, and its facts' words, hold them
    bool lostConnection;
    size_t attempts;  // at least (libcurl may resend once on a reused connection found cut)
    bool serverRefused = false;  // the words are the server's own
    long httpStatus = 0;
  };
  const Case cases[] = {
      {"done", false, {}, Outcome::kDone, 0, "", false, 1},
      {"refused", true, StatusFault(409, qzserver::ErrorEnvelopeXml(409, "Held by Ann")), Outcome::kRefused, 409,
       "Held by Ann", false, 1, true, 409},
      // A 503 without the server's reply: a gateway's word, not the server's.
      {"server away", true, StatusFault(503), Outcome::kNotKnown, 503, "0x1a4f00kHTTPServerErrorKey503", true, 1,
       false, 503},
      // Sent on by the server to where nothing answers: not known, and the
      // server is not taken for gone.
      {"sent on to a closed port", true,
       [] {
         qzserver::Fault fault;
         fault.status = 307;
         fault.location = "http://127.0.0.1:1/gone";
         return fault;
       }(),
       Outcome::kNotKnown, kQZMTransportFailedErrorCode, "", false, 1},
      // The server saying it has no such file, in its envelope: its words.
      {"no such file", true, StatusFault(404, qzserver::ErrorEnvelopeXml(404, "File not found: 7040")),
       Outcome::kRefused, 404, "File not found: 7040", false, 1, true, 404},
      // A bare 404 says nothing of the server's: told by its status.
      {"404 without a reply", true, StatusFault(404), Outcome::kNotKnown, 404, "0x1a4f00kHTTPServerErrorKey404",
       false, 1, false, 404},
      // Refused in JSON: its words and code go on in the error reply.
      {"refused in JSON", true,
       StatusFault(500, "{\"success\":false,\"message\":\"Held by Ann\",\"errCode\":5007}"), Outcome::kRefused,
       5007, "Held by Ann", false, 1, true, 500},
      // A JSON 403 is the server's refusal in its words, not the plain
      // "not allowed" (asked twice: a first 403 may be a stale sign-in).
      {"forbidden in JSON", true,
       StatusFault(403, "{\"success\":false,\"message\":\"The archive is closed to you\",\"errCode\":5020}"),
       Outcome::kRefused, 5020, "The archive is closed to you", false, 2, true, 403},
      {"forbidden in JSON without words", true, StatusFault(403, "{\"success\":false}"), Outcome::kRefused, 403,
       "0x1a4f00kQZMHTTPForbiddenErrorKey", false, 2, true, 403},
      // A gateway's 403 page is no refusal of the server's: not known, told
      // with its status.
      {"a gateway's 403 page", true, gatewayPage, Outcome::kNotKnown, 403, "0x1a4f00kHTTPServerErrorKey403", false,
       2, false, 403},
      {"connection cut", true, CutFault(), Outcome::kNotKnown, kQZMTransportFailedErrorCode, "", false, 4},
      {"body cut short", true, cutBody, Outcome::kNotKnown, kQZMTransportFailedErrorCode, "", false, 4},
  };
  QZTransport::SetTransferTimeoutMs(10000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    Server().ClearRequests();
    if (c.withFault) Server().SetFault(kFileStreamPath + id, c.fault);
    std::error_code ignored;
    fs::remove(Destination(), ignored);
    const QZServerFacade::DownloadResult result = facade->Download(FileURL(id), PMString(Destination()), "J1", 3, 0);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(c.errCode == 0 ? 0 : ErrorCodeOf(result.reply), c.errCode) << result.reply;
    EXPECT_EQ(result.reply.empty(), c.errCode == 0) << result.reply;
    EXPECT_NE(MessageOf(result.reply).find(c.words), std::string::npos) << result.reply;
    EXPECT_EQ(result.facts.code, c.errCode == 0 ? -1 : c.errCode);
    EXPECT_NE(result.facts.words.find(c.words), std::string::npos) << result.facts.words;
    EXPECT_EQ(result.facts.serverRefused, c.serverRefused);
    EXPECT_EQ(result.facts.httpStatus, c.httpStatus);
    EXPECT_EQ(result.lostConnection, c.lostConnection);
    EXPECT_TRUE(facade->IsConnected());
    EXPECT_GE(RequestsTo(kFileStreamPath + id).size(), c.attempts);
    EXPECT_EQ(fs::exists(Destination()), c.outcome == Outcome::kDone);
    EXPECT_EQ(FolderNames().size(), c.outcome == Outcome::kDone ? 1u : 0u) << "no temporary file is left";
  }

  // The callers' channel: the JSON refusal thrown in its words, where a
  // bare false left nothing to tell; a missing file recorded for a script
  // as a missing file, not as a lost connection.
  Server().ClearFaults();
  Server().SetFault(kFileStreamPath + id,
                    StatusFault(500, "{\"success\":false,\"message\":\"Held by Ann\",\"errCode\":5007}"));
  const std::string refused =
      ThrownText([&] { Facade()->DownloadFile(FileURL(id), PMString(Destination()), "J1", 3); });
  EXPECT_EQ(MessageOf(refused), "Held by Ann") << refused;
  Server().SetFault(kFileStreamPath + id, StatusFault(404, qzserver::ErrorEnvelopeXml(5012, "No revision 3 here")));
  try {
    Facade()->DownloadFile(FileURL(id), PMString(Destination()), "J1", 3);
    ADD_FAILURE() << "not thrown";
  } catch (const QuzaraException& failure) {
    // What a caller acts on comes as data: the status that sends it to
    // fetch the job's newer file, whatever the refusal's own code.
    EXPECT_EQ(failure.HttpStatus(), 404);
    EXPECT_EQ(failure.Code(), 5012);
    EXPECT_EQ(failure.Words(), "No revision 3 here");
    EXPECT_TRUE(failure.ServerRefused());
  }
  EXPECT_EQ(Utils()->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA), CodeOf(QZServerCode::kRevisionFileNotFound));

  // Given up by the download process: stopped, nothing to tell, no file.
  Server().ClearFaults();
  InterfacePtr<IQZMCheckoutJobsData> checkout(WorkspaceData<IQZMCheckoutJobsData>());
  ASSERT_TRUE(checkout);
  checkout->AddJobToCheckoutProcess("J6");
  checkout->AbortCheckoutProcess("J6");
  const QZServerFacade::DownloadResult given =
      facade->Download(FileURL(GeneratedFileID(8 << 20, 22), "chunkDelayMs=20"), PMString(Destination()), "J6", 3, 0);
  EXPECT_EQ(given.outcome, Outcome::kStopped);
  EXPECT_EQ(given.reply, "");
  EXPECT_FALSE(fs::exists(Destination()));
}

// A server that stops sending: each attempt ends after the stall window (set
// here through the environment, as a user would), and the attempts together
// end within the stall budget: a retry is made only while one more window
// still fits. The failure names the time-out. The window is a second, the
// least libcurl measures; each budget is a test of its own so the two run side
// by side.
class StalledDownloadTest : public DownloadTest {
 protected:
  void ExpectAttemptsWithinBudget(long budgetMs, size_t attempts) {
    const std::string id = GeneratedFileID(100000, 15);
    qzserver::Fault stall;
    stall.stallAfter = 0;  // headers, then nothing: libcurl sees no speed at all
    Server().SetFault(kFileStreamPath + id, stall);
    ScopedEnv window("QZ_STALL_SECONDS", "1");
    Server().ClearRequests();
    QZTransport::SetStallBudgetMs(budgetMs);
    WriteFile(Destination(), "older content");
    const std::string thrown =
        ThrownText([&] { Facade()->DownloadFile(FileURL(id), PMString(Destination()), "J1", 3); });
    EXPECT_EQ(ErrorCodeOf(thrown), kQZMTimedOutErrorCode) << thrown;
    EXPECT_EQ(MessageOf(thrown), "0x1a4f00kQZMServerTimedOutErrorKey") << thrown;
    // The client gives up after the window whether or not the server has
    // read the request: on a loaded machine the server's thread may read the
    // last attempt after the download threw.
    EXPECT_TRUE(Eventually([&] { return RequestsTo(kFileStreamPath + id).size() >= attempts; }));
    EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), attempts);
    EXPECT_EQ(ReadFile(Destination()), "older content");
  }
};

// Every attempt stalls at least the window: a 1.5 s budget leaves no room
// for a second one.
TEST_F(StalledDownloadTest, AShortStallBudgetLeavesNoRoomForASecondAttempt) { ExpectAttemptsWithinBudget(1500, 1); }

// A long budget keeps all of them. Three stalls of at least a second each
// (libcurl notices a stall somewhat after the window): about five seconds.
TEST_F(StalledDownloadTest, AStalledDownloadIsRetriedOnlyWithinTheStallBudget) {
  ExpectAttemptsWithinBudget(60000, static_cast<size_t>(kMaxTransferAttempts));
}

// The user's preference sets the windows for the transfers that follow and
// is kept with the workspace; a stalled download then fails after the
// preferred window, not the default one.
TEST_F(DownloadTest, ThePreferredStallWindowAppliesAndIsKept) {
  InterfacePtr<IQZQuzaraPreference> preferences(WorkspaceData<IQZQuzaraPreference>());
  ASSERT_TRUE(preferences);
  preferences->SetTransferStallSeconds(1);
  preferences->SetConnectTimeoutSeconds(4);
  EXPECT_EQ(QZTransport::GetLowSpeedSeconds(), 1);
  EXPECT_EQ(QZTransport::GetConnectTimeoutMs(), 4000);
  EXPECT_EQ(ReadFile((documents_.path() / "Quzara" / "workspace" / "QuzaraTransport.txt").string()),
            "stall=1\nconnect=4\n");

  const std::string id = GeneratedFileID(1000, 16);
  qzserver::Fault stall;
  stall.stallAfter = 0;
  Server().SetFault(kFileStreamPath + id, stall);
  QZTransport::SetStallBudgetMs(1500);
  const std::string thrown = ThrownText([&] { Facade()->DownloadFile(FileURL(id), PMString(Destination()), "J1", 3); });
  EXPECT_EQ(MessageOf(thrown), "0x1a4f00kQZMServerTimedOutErrorKey") << thrown;
  // The server notes a request when its handler runs, which a busy machine
  // may reach only after the client gave up.
  EXPECT_TRUE(Eventually([&] { return !RequestsTo(kFileStreamPath + id).empty(); }));
  EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), 1u);

  // 0 hands the transport its defaults back.
  preferences->SetTransferStallSeconds(0);
  preferences->SetConnectTimeoutSeconds(0);
  EXPECT_EQ(QZTransport::GetLowSpeedSeconds(), 30);
  EXPECT_EQ(QZTransport::GetConnectTimeoutMs(), 15000);
}

// The defaults bound a frozen server to two minutes in all, and the user's
// environment sets the windows.
TEST(TransportWindowsTest, DefaultsFitTheBudgetAndTheEnvironmentSetsTheWindows) {
  QZTransport::ResetSettings();
  EXPECT_EQ(QZTransport::GetStallBudgetMs(), 120000);
  const long window = std::max(QZTransport::GetLowSpeedSeconds() * 1000, QZTransport::GetConnectTimeoutMs());
  EXPECT_LE(window * 3, QZTransport::GetStallBudgetMs()) << "three attempts fit";
  {
    ScopedEnv stall("QZ_STALL_SECONDS", "7");
    ScopedEnv connect("QZ_CONNECT_TIMEOUT_SECONDS", "4");
    QZTransport::SetLowSpeedLimit(1, 50);
    EXPECT_EQ(QZTransport::GetLowSpeedSeconds(), 7);
    EXPECT_EQ(QZTransport::GetConnectTimeoutMs(), 4000);
  }
  for (const char* garbage : {"", "0", "-3", "12abc", "999999999"}) {
    ScopedEnv stall("QZ_STALL_SECONDS", garbage);
    EXPECT_EQ(QZTransport::GetLowSpeedSeconds(), 50) << garbage;
  }
  QZTransport::ResetSettings();
}

TEST_F(DownloadTest, AFailedFirstAttemptIsRepeated) {
  const std::string id = GeneratedFileID(100000, 13);
  Server().SetFault(kFileStreamPath + id, CutFault(1));
  EXPECT_TRUE(Facade()->DownloadFile(FileURL(id), PMString(Destination()), "J1", 3));
  EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), 2u);
  EXPECT_TRUE(FileHoldsGenerated(Destination(), 13, 100000));
}

// A download answered 408 (the server gave up waiting for the request) is
// asked again, up to the last attempt; one answered 403 on its first attempt
// (a session a gateway had not seen yet) is asked once more. Each ends with
// the file whole when a later attempt is answered; a 408 to the last attempt
// and a second 403 are thrown with their codes and leave the destination as
// it was.
TEST_F(DownloadTest, A408OrAFirst403IsAskedAgain) {
  const std::string id = GeneratedFileID(150000, 17);
  struct Case {
    const char* name;
    qzserver::Fault fault;
    size_t attempts;
    int32 errCode;  // 0: the download succeeds
  };
  const Case cases[] = {
      {"408 once", StatusFault(408, "", 1), 2, 0},
      {"408 three times", StatusFault(408, "", 3), 4, 0},
      {"408 to every attempt", StatusFault(408), 4, 408},
      {"403 once", StatusFault(403, "", 1), 2, 0},
      {"403 twice", StatusFault(403, "", 2), 2, 403},
  };
  QZTransport::SetTransferTimeoutMs(10000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    Server().ClearRequests();
    Server().SetFault(kFileStreamPath + id, c.fault);
    WriteFile(Destination(), "older content");
    const auto download = [&] { return Facade()->DownloadFile(FileURL(id), PMString(Destination()), "J17", 3); };
    if (c.errCode == 0) {
      EXPECT_TRUE(download());
      EXPECT_TRUE(FileHoldsGenerated(Destination(), 17, 150000));
    } else {
      const std::string thrown = ThrownText(download);
      EXPECT_EQ(ErrorCodeOf(thrown), c.errCode) << thrown;
      EXPECT_EQ(ReadFile(Destination()), "older content");
    }
    EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), c.attempts);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"work file.indd"}) << "no temporary file is left";
    EXPECT_TRUE(Facade()->IsConnected());
  }
  QZTransport::ResetSettings();
}

// A body cut at half is fetched again (its rest, as a range): the transfer
// progress counts the file's bytes once, not the cut attempt's again. The progress
// entry is sized past the file so that no cap at its size hides a count.
TEST_F(DownloadTest, ARetriedDownloadCountsItsBytesOnceInTheProgress) {
  const uint64_t size = 200000;
  const std::string id = GeneratedFileID(size, 24);
  qzserver::Fault cut;
  cut.truncateAtHalf = true;
  cut.times = 1;
  Server().SetFault(kFileStreamPath + id, cut);
  InterfacePtr<IQZTransferData> progress(WorkspaceData<IQZTransferData>());
  ASSERT_TRUE(progress);
  CQZJobTO job;
  job.SetJobID("J24");
  job.SetJobName("job");
  job.SetTrueFileSize(static_cast<int64>(4 * size));
  ASSERT_TRUE(progress->AddDownload(job));
  EXPECT_TRUE(Facade()->DownloadFile(FileURL(id), PMString(Destination()), "J24", 3));
  EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), 2u) << "the cut body was fetched again";
  EXPECT_TRUE(FileHoldsGenerated(Destination(), 24, size));
  EXPECT_EQ(progress->GetBytesDone(), static_cast<int64>(size));
  progress->RemoveDownload("J24");
}

// A body cut at half is continued from the bytes the file holds, with a
// range under the validator the first reply named. Whatever the server makes
// of it (the range, the whole file again because it ignores ranges or the
// file changed, a range of a changed file because it ignores If-Range), the
// file ends byte for byte the server's and the progress counts it once. The
// progress entry is sized past the file so that no cap at its size hides a
// count. A range refused outright (416) starts the file over whole.
TEST_F(DownloadTest, ACutDownloadResumesFromItsBytesOrStartsOverWhole) {
  const uint64_t size = 200000;
  const uint64_t seed = 31;
  const std::string id = GeneratedFileID(size, seed);
  const std::string tag = "\"" + id + "\"";
  const std::string resumeRange = "bytes=" + std::to_string(size / 2) + "-";
  struct Case {
    const char* name;
    std::string query;       // how the server treats ranges
    std::string changedTag;  // non-empty: the cut reply named this validator (the file changed since)
    std::vector<std::string> ranges;    // the Range header of each request
    std::vector<std::string> ifRanges;  // the If-Range header of each request
  };
  const Case cases[] = {
      {"the rest comes as a range", "", "", {"", resumeRange}, {"", tag}},
      {"a server without ranges sends all again", "ranges=no", "", {"", resumeRange}, {"", ""}},
      {"a changed file comes whole", "", "\"older\"", {"", resumeRange}, {"", "\"older\""}},
      // The range of another file is not appended: the file is fetched whole.
      {"a range of a changed file is dropped", "ifRange=no", "\"older\"", {"", resumeRange, ""},
       {"", "\"older\"", ""}},
      // A range the server finds past the file's end (the file shrank or was
      // replaced meanwhile): the bytes held are dropped, the file comes whole
      // within the same attempts, and neither 416 nor its page lands in it.
      {"a range answered 416 starts over whole", "ranges=refused", "", {"", resumeRange, ""}, {"", tag, ""}},
      {"a range answered 416 with a page starts over whole", "ranges=refusedPage", "", {"", resumeRange, ""},
       {"", tag, ""}},
  };
  InterfacePtr<IQZTransferData> progress(WorkspaceData<IQZTransferData>());
  ASSERT_TRUE(progress);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearRequests();
    qzserver::Fault cut;
    cut.truncateAtHalf = true;
    cut.times = 1;
    cut.etag = c.changedTag;
    Server().SetFault(kFileStreamPath + id, cut);
    CQZJobTO job;
    job.SetJobID("J31");
    job.SetJobName("job");
    job.SetTrueFileSize(static_cast<int64>(4 * size));
    ASSERT_TRUE(progress->AddDownload(job));
    WriteFile(Destination(), "older content");
    bool16 downloaded = kFalse;
    EXPECT_NO_THROW(downloaded = Facade()->DownloadFile(FileURL(id, c.query), PMString(Destination()), "J31", 3));
    EXPECT_TRUE(downloaded);
    EXPECT_TRUE(FileHoldsGenerated(Destination(), seed, size));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"work file.indd"});
    EXPECT_EQ(progress->GetBytesDone(), static_cast<int64>(size)) << "each byte counted once";
    const auto requests = RequestsTo(kFileStreamPath + id);
    std::vector<std::string> ranges, ifRanges;
    for (const auto& request : requests) {
      ranges.push_back(request.Header("Range"));
      ifRanges.push_back(request.Header("If-Range"));
    }
    EXPECT_EQ(ranges, c.ranges);
    EXPECT_EQ(ifRanges, c.ifRanges);
    progress->RemoveDownload("J31");
  }
}

// Cut again and again: each attempt continues where the last one stopped,
// and the attempts stay bounded. The file is complete after the fourth.
TEST_F(DownloadTest, EachAttemptContinuesWhereTheLastWasCut) {
  const uint64_t size = 4000;
  const std::string id = GeneratedFileID(size, 32);
  qzserver::Fault cut;
  cut.truncateAfter = 1000;
  cut.times = 3;
  Server().SetFault(kFileStreamPath + id, cut);
  EXPECT_TRUE(Facade()->DownloadFile(FileURL(id), PMString(Destination()), "", -1));
  EXPECT_TRUE(FileHoldsGenerated(Destination(), 32, size));
  std::vector<std::string> ranges;
  for (const auto& request : RequestsTo(kFileStreamPath + id)) ranges.push_back(request.Header("Range"));
  EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=1000-", "bytes=2000-", "bytes=3000-"}));
}

TEST_F(DownloadTest, UnreachableServerThrowsAndDisconnects) {
  const PMString url = FileURL(GeneratedFileID(10, 1));
  Server().Stop();
  const std::string thrown = ThrownText([&] { Facade()->DownloadFile(url, PMString(Destination()), "", -1); });
  EXPECT_EQ(ErrorCodeOf(thrown), 100);
  EXPECT_FALSE(Facade()->IsConnected());
  EXPECT_TRUE(FolderNames().empty());

  // Disconnected: nothing is sent, the result is false.
  Server().Start();
  EXPECT_FALSE(Facade()->DownloadFile(url, PMString(Destination()), "", -1));
  EXPECT_TRUE(Server().Requests().empty());
}

TEST_F(DownloadTest, AnAbortedDownloadEndsWithoutAFile) {
  InterfacePtr<IQZMCheckoutJobsData> checkout(WorkspaceData<IQZMCheckoutJobsData>());
  ASSERT_TRUE(checkout);
  checkout->AddJobToCheckoutProcess("J5");
  checkout->AbortCheckoutProcess("J5");
  ASSERT_TRUE(checkout->CanAbortDownload("J5"));
  EXPECT_FALSE(Facade()->DownloadFile(FileURL(GeneratedFileID(8 << 20, 14), "chunkDelayMs=20"),
                                      PMString(Destination()), "J5", 3));
  EXPECT_FALSE(checkout->CanAbortDownload("J5"));  // taken out of the download process
  EXPECT_TRUE(FolderNames().empty());
  EXPECT_LE(RequestsTo(kFileStreamPath + GeneratedFileID(8 << 20, 14)).size(), 1u);  // not repeated
}

TEST_F(DownloadTest, ARedirectLoopOrARefusedOptionThrowsAndLeavesNoFile) {
  for (const char* status : {"307", "302"}) {
    SCOPED_TRACE(status);
    Server().ClearRequests();
    const std::string path = std::string(qzserver::kRedirectLoopPath) + status;
    const std::string thrown = ThrownText(
        [&] { Facade()->DownloadFile(PMString(Server().BaseURL() + path), PMString(Destination()), "", -1); });
    EXPECT_EQ(MessageOf(thrown), "0x1a4f00kCommunicatingErrorKey") << thrown;
    EXPECT_EQ(RequestsTo(path).size(), static_cast<size_t>(QZCurl::kMaxRedirects + 1));  // and not repeated
    EXPECT_TRUE(FolderNames().empty());
  }
  Server().ClearRequests();
  QZTransport::SetTlsVersionOption(0x7fff);
  EXPECT_EQ(ErrorCodeOf(ThrownText([&] {
              Facade()->DownloadFile(FileURL(GeneratedFileID(10, 1)), PMString(Destination()), "", -1);
            })),
            -1);
  EXPECT_TRUE(Server().Requests().empty());
  EXPECT_TRUE(FolderNames().empty());
}

// Throws from the progress notification the download's poller sends.
class ThrowingObserver : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID protocol, void*) override {
    if (protocol == kQZMTransferProgressMsg) throw std::runtime_error("observer failed");
  }
};

// The poller leaves with the exception; the transfer thread still holds the
// record until its final state (a freed record shows under the address
// sanitizer), the temporary file goes, and the next download runs.
TEST_F(DownloadTest, APollerThatThrowsLeavesTheTransferThreadARecordAndNoFile) {
  InterfacePtr<IQZTransferData> progress(WorkspaceData<IQZTransferData>());
  InterfacePtr<ISubject> subject(WorkspaceData<ISubject>(IID_ISUBJECT));
  ASSERT_TRUE(progress && subject);
  CQZJobTO job;
  job.SetJobID("J20");
  job.SetJobName("job");
  job.SetTrueFileSize(1);  // the first bytes complete it, and completion notifies
  ASSERT_TRUE(progress->AddDownload(job));
  progress->SetDownloadTransferData("J20", 1);
  ThrowingObserver observer;
  subject->AttachObserver(&observer, kQZMTransferProgressMsg);
  const std::string id = GeneratedFileID(8 << 20, 20);
  EXPECT_THROW(Facade()->DownloadFile(FileURL(id, "chunkDelayMs=20"), PMString(Destination()), "J20", 3),
               std::runtime_error);
  subject->DetachObserver(&observer, kQZMTransferProgressMsg);
  EXPECT_TRUE(FolderNames().empty());
  EXPECT_EQ(Utils()->GetPanelState(), -1);

  // The queue is served in order: this one starts once the abandoned one has ended.
  EXPECT_TRUE(Facade()->DownloadFile(FileURL(GeneratedFileID(1000, 21)), PMString(Destination()), "", -1));
  EXPECT_TRUE(FileHoldsGenerated(Destination(), 21, 1000));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"work file.indd"});
}

// What a crash left behind is swept on the folder's first download: only the
// model's own temporaries, and only those older than this process.
TEST_F(DownloadTest, StaleTemporariesAreSweptAndNothingElse) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  const std::vector<std::string> stale = {".qzdownload-0123456789abcdef", ".qzdownload-fedcba9876543210"};
  const std::vector<std::string> kept = {".qzdownload-notours", ".qzdownload-0123456789ABCDEF",
                                         "x.qzdownload-0123456789abcdef", ".qzdownload-0123456789abcdef0",
                                         "old.indd"};
  for (const auto& name : stale) WriteFile(folder_ / name, "partial");
  for (const auto& name : kept) WriteFile(folder_ / name, "user's");
  fs::create_directory(folder_ / ".qzdownload-1111111111111111");
  for (const auto& entry : fs::directory_iterator(folder_)) fs::last_write_time(entry.path(), old);
  // A temporary of this process (or of another running one) is young.
  WriteFile(folder_ / ".qzdownload-aaaaaaaaaaaaaaaa", "running");

  EXPECT_TRUE(Facade()->DownloadFile(FileURL(GeneratedFileID(10, 22)), PMString(Destination()), "", -1));
  std::vector<std::string> expected = kept;
  expected.push_back(".qzdownload-1111111111111111");
  expected.push_back(".qzdownload-aaaaaaaaaaaaaaaa");
  expected.push_back("work file.indd");
  std::vector<std::string> names = FolderNames();
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST_F(DownloadTest, PreviewNamesAndIDsCannotLeaveTheirPlaces) {
  const uint64_t modified = 1700000000123ull;
  const std::string id = GeneratedFileID(2048, 15);
  const PMString path = CJobFileManager::GetJobPreviewFile("../../outside/page 1.jpg", PMString(id), kTrue, modified);
  ASSERT_FALSE(path.IsEmpty());
  EXPECT_EQ(fs::path(path.GetUTF8String()).filename(), ".._.._outside_page 1.jpg");
  EXPECT_EQ(fs::path(path.GetUTF8String()).parent_path().filename(), "preview");
  EXPECT_TRUE(FileHoldsGenerated(path.GetUTF8String(), 15, 2048));
  IDTime stamp;
  ASSERT_TRUE(AFile::GetAttribute(IDFile(path), AFile::kModificationTime, &stamp));
  EXPECT_EQ((stamp.GetRawTime() - kTicksFrom1601To1970) / 10000, modified);

  // An identifier is one path segment: its separators and dots reach the server escaped.
  EXPECT_THROW(CJobFileManager::GetJobPreviewFile("p.jpg", "a/../b", kTrue, modified), QuzaraException);
  EXPECT_EQ(RequestsTo(std::string(kFileStreamPath) + "a/../b").size(), 1u);

  EXPECT_EQ(fs::path(CJobFileManager::GetJobPreviewFile("..", "x", kFalse, 0).GetUTF8String()).filename(), "__");
  EXPECT_TRUE(CJobFileManager::GetJobPreviewFile("", "x", kFalse, 0).IsEmpty());
}

TEST_F(DownloadTest, AWorkingFileIsFetchedOnlyWhenMissingOrForced) {
  const std::string id = GeneratedFileID(4096, 16);
  CQZJobTO job;
  job.SetJobID("J16");
  job.SetFileIdentifier(PMString(id));
  job.SetTrueFileSize(4096);
  job.SetLocalFile(PMString(Destination()));
  EXPECT_EQ(CJobFileManager::Download(job, -1, kFalse), PMString(Destination()));
  EXPECT_TRUE(FileHoldsGenerated(Destination(), 16, 4096));
  EXPECT_EQ(CJobFileManager::Download(job, -1, kFalse), PMString(Destination()));
  EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), 1u);
  CJobFileManager::Download(job, -1, kTrue);
  EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), 2u);

  job.SetRevisionFiles(CQZRevisionFiles());  // no revision file: nothing to fetch
  EXPECT_TRUE(CJobFileManager::Download(job, -1, kTrue).IsEmpty());
}

// A server that sends far more than the job's record says: announced (a
// 44-byte file whose reply claims 4 GiB) or unannounced and without end. The
// download stops at once, keeps nothing of it, leaves the working file as it
// was and says why; without a size in the record the transport's maximum
// holds instead.
TEST_F(DownloadTest, ADownloadPastTheRecordsSizeStopsAndKeepsNothing) {
  const std::string id = GeneratedFileID(44, 23);
  qzserver::Fault announced;
  announced.inflateTo = 4LL << 30;
  qzserver::Fault endless;
  endless.endless = true;
  struct Case {
    const char* name;
    qzserver::Fault fault;
    int64 recordSize;
    int32 code;  // the cause, told apart by code
    const char* message;
  };
  const char* const kTooLarge = "0x1aad00kQZMReplyTooLargeErrorKey";
  const Case cases[] = {
      {"announced 4 GiB", announced, 44, kQZMReplyTooLargeErrorCode, kTooLarge},
      {"without end", endless, 44, kQZMReplyTooLargeErrorCode, kTooLarge},
      {"without end, no size in the record", endless, 0, kQZMDownloadWithoutSizeTooLargeErrorCode,
       "0x1aad00kQZMDownloadWithoutSizeTooLargeErrorKey"},
  };
  QZTransport::SetMaxDownloadBytes(8 << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearRequests();
    Server().SetFault(kFileStreamPath + id, c.fault);
    WriteFile(Destination(), "older content");
    CQZJobTO job;
    job.SetJobID("J23");
    job.SetFileIdentifier(PMString(id));
    job.SetTrueFileSize(c.recordSize);
    job.SetLocalFile(PMString(Destination()));
    const auto start = std::chrono::steady_clock::now();
    const std::string thrown = ThrownText([&] { CJobFileManager::Download(job, -1, kTrue); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(ErrorCodeOf(thrown), c.code) << thrown;
    EXPECT_EQ(MessageOf(thrown), c.message);
    EXPECT_EQ(RequestsTo(kFileStreamPath + id).size(), 1u);
    EXPECT_EQ(ReadFile(Destination()), "older content");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"work file.indd"});
  }
  // The same file sent as the record says still comes.
  Server().ClearFaults();
  CQZJobTO job;
  job.SetJobID("J23");
  job.SetFileIdentifier(PMString(id));
  job.SetTrueFileSize(44);
  job.SetLocalFile(PMString(Destination()));
  EXPECT_EQ(CJobFileManager::Download(job, -1, kTrue), PMString(Destination()));
  EXPECT_TRUE(FileHoldsGenerated(Destination(), 23, 44));
}

}  // namespace
}  // namespace qztest
