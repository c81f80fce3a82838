// The one-shot download into a file (IQZUtils::DownloadFile) and the upload
// path choice (IQZUtils::GetFilePathIfAccepted), on real files and against
// the stand-in server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DownloadURLToFile.h"
#include "QZCurlHandles.h"
#include "IQZConfigurationData.h"
#include "TransportTestSupport.h"
#include "archive/ZipTestSupport.h"

namespace fs = std::filesystem;

namespace qztest {
namespace {

// Gives back every entry of the folder, so a temporary left beside the target shows up in a
// comparison with {"icon.png"}. Sorting is needed because directory_iterator promises no order.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DownloadURLToFileTest : public TransportTest {
 protected:
  // The file's size and seed are both part of its ID, so a test can work out the expected body
  // itself. Mind the order: this takes bytes, then seed, while GeneratedBytes takes the seed first
  // and the length last.
  std::string FileURL(uint64_t bytes, uint64_t seed) {
    return Server().BaseURL() + qzserver::kFileStreamPath + qzserver::GeneratedFileID(bytes, seed);
  }
  // Passes on the result code unchanged: 0 for success, otherwise a libcurl code that the tests
  // compare with numbers or CURLE_ constants.
  int32 Download(const std::string& url, const fs::path& target) {
    return Utils()->DownloadFile(PMString(url), PMString(target.string()));
  }

  TempDir work_;
};

TEST_F(DownloadURLToFileTest, WritesTheWholeBodyUnderTheTargetName) {
  const fs::path target = work_ / "icon.png";
  ASSERT_EQ(Download(FileURL(1 << 20, 9), target), 0);
  EXPECT_TRUE(ReadFile(target) == qzserver::GeneratedBytes(9, 0, 1 << 20));
  EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});

  // A second download replaces the file.
  ASSERT_EQ(Download(FileURL(100, 10), target), 0);
  // The second body is far shorter than the first (100 bytes after 1 << 20), so a file written
  // over in place without being cut would fail here.
  EXPECT_TRUE(ReadFile(target) == qzserver::GeneratedBytes(10, 0, 100));
  EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});
}

TEST_F(DownloadURLToFileTest, AFailedDownloadLeavesNothingPartialAndTheOldFileAsItWas) {
  const std::string path = "/home/rest/test/broken.png";
  const fs::path target = work_ / "icon.png";
  struct Case {
    const char* what;
    qzserver::Fault fault;
    // A negative value means that any code but 0 will do; the loop then checks for failure alone.
    int32 expected;
  };
  // The next two faults are copies of this one, so each must set truncateAfter back to -1 before
  // adding its own behaviour; otherwise the copy would still be cut after 1000 bytes.
  qzserver::Fault truncated;
  truncated.status = 200;
  truncated.body = std::string(200000, 'p');
  truncated.contentType = "image/png";
  truncated.truncateAfter = 1000;
  qzserver::Fault endless = truncated;
  endless.truncateAfter = -1;
  endless.endless = true;
  qzserver::Fault announcedHuge = truncated;
  announcedHuge.truncateAfter = -1;
  // 4LL << 30 is 4294967296 bytes, 4096 times the reply limit of 1 << 20 set below.
  announcedHuge.inflateTo = 4LL << 30;
  const std::vector<Case> cases = {
      {"error page", StatusFault(404, "<html>Not here</html>"), 22},
      {"server error", StatusFault(500, "<ServerResponse><success>false</success></ServerResponse>"), 22},
      {"cut before the reply", CutFault(), -1},
      {"cut mid-body", truncated, 18},
      // Stopped at the limit (a mebibyte here) rather than when the server stops.
      {"without end", endless, 63},
      {"announced past the limit", announcedHuge, 63},
  };
  // The 200000-byte body fits under this limit, so the mid-body case fails because of its cut (18,
  // CURLE_PARTIAL_FILE) and not because of its size (63, CURLE_FILESIZE_EXCEEDED).
  QZTransport::SetReplyLimitBytes(1 << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, because the second half of the loop body removes it.
    WriteFile(target, "previous icon");
    Server().SetFault(path, c.fault);
    const int32 result = Download(Server().BaseURL() + path, target);
    if (c.expected >= 0) EXPECT_EQ(result, c.expected);
    else EXPECT_NE(result, 0);
    EXPECT_EQ(ReadFile(target), "previous icon");
    EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});
    // The same failure runs again with no old file in place. The first pass shows that an existing
    // file survives, this one that a failed download creates none.
    fs::remove(target);
    EXPECT_NE(Download(Server().BaseURL() + path, target), 0);
    EXPECT_TRUE(FileNames(work_.path()).empty());
    // The fault has to stay set through both downloads of a case, so it is cleared only here.
    Server().ClearFaults();
  }
}

// An icon cut at half is asked for again: its rest by range under the first
// reply's validator, or the whole file where the server sends no range for
// it. The file ends byte for byte the server's.
TEST_F(DownloadURLToFileTest, ACutDownloadResumesFromItsBytesOrStartsOverWhole) {
  const uint64_t size = 200000;
  const std::string id = qzserver::GeneratedFileID(size, 41);
  const std::string path = qzserver::kFileStreamPath + id;
  const std::string tag = "\"" + id + "\"";
  // The first reply breaks off at half, so with 200000 bytes the follow-up has to ask for
  // "bytes=100000-", counted from zero and open at the end.
  const std::string rest = "bytes=" + std::to_string(size / 2) + "-";
  struct Case {
    const char* name;
    std::string query;
    std::string changedTag;  // non-empty: the cut reply named this validator (the file changed since)
    // One expected header value per request, in the order sent, so the length of the list also
    // fixes the number of requests. An empty string stands for a request without the header.
    std::vector<std::string> ranges;
    std::vector<std::string> ifRanges;
  };
  // In the last case the ranged second request is refused with 416, and a third one without Range
  // or If-Range fetches the file from its start. The others are done after two requests.
  const Case cases[] = {
      {"the rest comes as a range", "", "", {"", rest}, {"", tag}},
      {"a server without ranges sends all again", "ranges=no", "", {"", rest}, {"", ""}},
      {"a changed file comes whole", "", "\"older\"", {"", rest}, {"", "\"older\""}},
      {"a range answered 416 starts over whole", "ranges=refused", "", {"", rest, ""}, {"", tag, ""}},
  };
  const fs::path target = work_ / "icon.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests of the previous case went to the same path and would otherwise be counted in this
    // one.
    Server().ClearRequests();
    qzserver::Fault cut;
    cut.truncateAtHalf = true;
    // Only the first reply is cut. With a lasting fault the follow-up would be cut too and the
    // download could not finish.
    cut.times = 1;
    cut.etag = c.changedTag;
    Server().SetFault(path, cut);
    // Old content under the target name shows that the resumed bytes are joined to the new
    // download and not to the file being replaced.
    WriteFile(target, "previous icon");
    EXPECT_EQ(Download(Server().BaseURL() + path + (c.query.empty() ? "" : "?" + c.query), target), 0);
    EXPECT_TRUE(ReadFile(target) == qzserver::GeneratedBytes(41, 0, size));
    EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});
    std::vector<std::string> ranges, ifRanges;
    // The path is given without its query, yet requests sent with "?ranges=no" are found as well.
    for (const auto& request : RequestsTo(path)) {
      ranges.push_back(request.Header("Range"));
      ifRanges.push_back(request.Header("If-Range"));
    }
    EXPECT_EQ(ranges, c.ranges);
    EXPECT_EQ(ifRanges, c.ifRanges);
  }
}

TEST_F(DownloadURLToFileTest, ATargetThatCannotBeWrittenGetsNoTransfer) {
  Server().ClearRequests();
  // 23 is CURLE_WRITE_ERROR. The target is tried before anything is sent: the server sees no
  // request, and the missing folder is not created on the way.
  EXPECT_EQ(Download(FileURL(10, 1), work_ / "no-such-folder" / "icon.png"), 23);
  EXPECT_FALSE(fs::exists(work_ / "no-such-folder"));
  EXPECT_TRUE(Server().Requests().empty());
}

TEST_F(DownloadURLToFileTest, AnUnreachableServerLeavesTheOldFile) {
  const fs::path target = work_ / "icon.png";
  WriteFile(target, "previous icon");
  // The URL is built while the server still runs. After Stop nothing listens at that address, and
  // libcurl reports 7, CURLE_COULDNT_CONNECT.
  const std::string url = FileURL(10, 1);
  Server().Stop();
  EXPECT_EQ(Download(url, target), 7);
  EXPECT_EQ(ReadFile(target), "previous icon");
  EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});
}

// A server that sends its headers and a few bytes, then nothing, must not
// hold the caller for ever: the low-speed limit ends the call.
TEST_F(DownloadURLToFileTest, AServerThatStallsFailsWithinTheLimitAndLeavesNoFile) {
  // libcurl averages the speed over a few seconds: a limit above what the
  // first bytes average to makes the stall count from the first second.
  QZTransport::SetLowSpeedLimit(1000, 1);
  const std::string path = "/home/rest/test/stalling.png";
  // 500 of the 100000 bytes arrive and then nothing more, which stays below the 1000 bytes a
  // second asked for above.
  qzserver::Fault stall;
  stall.status = 200;
  stall.body = std::string(100000, 'p');
  stall.contentType = "image/png";
  stall.stallAfter = 500;
  Server().SetFault(path, stall);
  const fs::path target = work_ / "icon.png";
  // A steady clock, so that a change of the system time during the wait cannot distort the
  // measured span.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Download(Server().BaseURL() + path, target), CURLE_OPERATION_TIMEDOUT);
  // The limit is one second; the bound leaves room for a loaded machine but
  // not for a call that would block until someone else gave up.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(FileNames(work_.path()).empty());
}

TEST_F(DownloadURLToFileTest, OnlyATwoHundredReplyIsSaved) {
  const fs::path target = work_ / "icon.png";
  const std::string path = "/home/rest/test/moved.png";
  struct Case {
    const char* what;
    qzserver::Fault fault;
    int32 expected;
  };
  const Case cases[] = {
      {"302 with nowhere to go", StatusFault(302, "<html>moved</html>"), CURLE_HTTP_RETURNED_ERROR},
      {"300", StatusFault(300, "choices"), CURLE_HTTP_RETURNED_ERROR},
      {"redirect loop", {}, CURLE_TOO_MANY_REDIRECTS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Server().ClearFaults();
    Server().ClearRequests();
    // The loop case carries a default Fault, and its status 0 marks it. It uses the server's own
    // redirect path, so no fault is set for it.
    const bool loop = c.fault.status == 0;
    const std::string url = Server().BaseURL() + (loop ? std::string(qzserver::kRedirectLoopPath) + "302" : path);
    if (!loop) Server().SetFault(path, c.fault);
    EXPECT_EQ(Download(url, target), c.expected);
    EXPECT_TRUE(FileNames(work_.path()).empty());
    // One request plus the permitted redirects is the most a call may cost. Running a redirect
    // loop through a second time would exceed this.
    EXPECT_LE(Server().Requests().size(), static_cast<size_t>(QZCurl::kMaxRedirects + 1));
  }
  // A redirect to the file is followed.
  const std::string file = qzserver::kFileStreamPath + qzserver::GeneratedFileID(64, 3);
  // The handler keeps its own copy of the path, as it runs later, when the request comes in. The
  // Location holds a path without a host, which libcurl resolves against the URL just requested.
  Server().AddGet("/home/rest/test/to-file.png", [file](const qzserver::Request&, qzserver::Response& response) {
    response.SetText("moved", 302);
    response.headers.emplace_back("Location", file);
  });
  EXPECT_EQ(Download(Server().BaseURL() + "/home/rest/test/to-file.png", target), 0);
  EXPECT_TRUE(ReadFile(target) == qzserver::GeneratedBytes(3, 0, 64));
}

TEST_F(DownloadURLToFileTest, ARefusedOptionOrAnAbortFailsWithoutAFile) {
  const fs::path target = work_ / "icon.png";
  // A TLS version option that is refused must fail the call before any request goes out, rather
  // than let the transfer run with other settings.
  QZTransport::SetTlsVersionOption(0x7fff);
  EXPECT_EQ(Download(FileURL(100, 1), target), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_TRUE(FileNames(work_.path()).empty());
  EXPECT_TRUE(Server().Requests().empty());
  // Without this reset the abort cases below would still fail on the refused option and never
  // reach their transfer.
  QZTransport::ResetSettings();

  // The flag is already set when the call starts, which must be enough to end it with no file
  // left.
  std::atomic<bool> abort{true};
  // Called directly, since the DownloadFile call used by the other tests has no parameter for an
  // abort flag.
  EXPECT_EQ(DownloadURLToFile(PMString(FileURL(1 << 20, 2) + "?chunkDelayMs=20"), PMString(target.string()), &abort),
            CURLE_ABORTED_BY_CALLBACK);
  EXPECT_TRUE(FileNames(work_.path()).empty());

  // Set while the body arrives (slowly: it would take some twenty seconds),
  // the abort ends the transfer and its partial file.
  std::atomic<bool> later{false};
  const std::string slow = qzserver::GeneratedFileID(64u << 20, 5);
  int32 result = 0;
  std::thread download([&] {
    result = DownloadURLToFile(PMString(Server().BaseURL() + qzserver::kFileStreamPath + slow + "?chunkDelayMs=20"),
                               PMString(target.string()), &later);
  });
  // Waiting until the server has seen the request makes sure that the abort meets a running
  // transfer and not one yet to start, which the case above covers.
  EXPECT_TRUE(Eventually([&] { return !RequestsTo(qzserver::kFileStreamPath + slow).empty(); }));
  later = true;
  // The thread writes result through a reference, so it may be read only after the join.
  download.join();
  EXPECT_EQ(result, CURLE_ABORTED_BY_CALLBACK);
  EXPECT_TRUE(FileNames(work_.path()).empty());
  EXPECT_EQ(RequestsTo(qzserver::kFileStreamPath + slow).size(), 1u) << "an abort is not tried again";
}

class FilePathIfAcceptedTest : public SessionTest {
 protected:
  TempDir work_;
};

TEST_F(FilePathIfAcceptedTest, GzipsOnlyTheTypesTheConfigurationCompresses) {
  const std::string text(50000, 't');
  WriteFile(work_ / "Story.TXT", text);
  WriteFile(work_ / "photo.jpg", "jpeg");
  WriteFile(work_ / "noext", "x");
  InterfacePtr<IQZConfigurationData> configuration(WorkspaceData<IQZConfigurationData>());
  ASSERT_TRUE(configuration);
  // The extension is listed in lower case while the file is called Story.TXT, so the match must
  // ignore case. An entry with an empty type, as for jpg, does not lead to compression.
  configuration->SetCompressableTypes({{"txt", "text/plain"}, {"jpg", ""}});

  // 7 is neither of the two answers, so the checks for 1 and 0 prove that the call sets the value
  // itself.
  int16 compressed = 7;
  const PMString txt((work_ / "Story.TXT").string());
  const PMString sent = Utils()->GetFilePathIfAccepted(txt, compressed);
  EXPECT_EQ(compressed, 1);
  // This has to stop the test on failure: if the original path came back, the remove below would
  // delete the source file.
  ASSERT_NE(sent, txt);
  bool ok = false;
  EXPECT_TRUE(Gunzip(ReadFile(sent.GetUTF8String()), &ok) == text);
  EXPECT_TRUE(ok);
  // The compressed copy is a separate file that the call does not clean up; whoever asked for it
  // removes it.
  fs::remove(sent.GetUTF8String());

  // Three reasons to send a path as it is: a listed extension without a type, no extension at all,
  // and a compressible extension on a file that does not exist.
  for (const char* name : {"photo.jpg", "noext", "missing.txt"}) {
    SCOPED_TRACE(name);
    const PMString path((work_ / name).string());
    compressed = 7;
    EXPECT_EQ(Utils()->GetFilePathIfAccepted(path, compressed), path);
    EXPECT_EQ(compressed, 0);
  }
  EXPECT_EQ(FileNames(work_.path()), (std::vector<std::string>{"Story.TXT", "noext", "photo.jpg"}));
}

TEST_F(FilePathIfAcceptedTest, WithoutAWorkspaceThePathGoesAsItIs) {
  WriteFile(work_ / "a.txt", "a");
  HostSession::SetWorkspaceAvailable(false);
  int16 compressed = 7;
  const PMString path((work_ / "a.txt").string());
  EXPECT_EQ(Utils()->GetFilePathIfAccepted(path, compressed), path);
  EXPECT_EQ(compressed, 0);
  // The setting belongs to the host session and not to this test, so it is put back. The checks
  // above use EXPECT, so a failure there still reaches this line.
  HostSession::SetWorkspaceAvailable(true);
}

}  // namespace
}  // namespace qztest
