// The multipart upload servlet against the stand-in server over loopback:
// what reaches the server (part order, names, file names, bytes, headers),
// gzip of compressible types, the refusal of unreadable files, and the
// upload progress line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "IQZConfigurationData.h"
#include "IQZSimpleTransferData.h"
#include "MultiPartServlet.h"
#include "QZCurlHandles.h"
#include "TransportTestSupport.h"
#include "UploadRoutes.h"
#include "archive/ZipTestSupport.h"

namespace fs = std::filesystem;

namespace qztest {
namespace {

// Each step feeds the last value through a linear congruential generator, so equal size and seed
// give equal bytes and a test can rebuild what it uploaded. Unsigned overflow wraps by definition.
// Seed 1 gives 1103527590, or 0x41C67EA6, whose first byte out is 0xC6.
std::string PatternBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned value = seed;
  for (char& c : bytes) {
    value = value * 1103515245u + 12345u;
    // Bits 16 to 23 are taken because the lowest bits of such a generator repeat quickly: the
    // bottom eight come round after 256 steps.
    c = static_cast<char>(value >> 16);
  }
  return bytes;
}

// Lists one folder level, subfolders and hidden names included. The sort is needed because
// directory_iterator promises no order, and callers compare the result with a fixed list.
std::vector<std::string> UploadedFileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class MultiPartServletTest : public TransportTest {
 protected:
  // Builds the servlet's file list, one "name=path" text per entry in the order given. That order
  // matters, since the file parts are expected on the server in the same order.
  K2Vector<PMString> Files(std::initializer_list<std::pair<std::string, fs::path>> entries) {
    K2Vector<PMString> files;
    for (const auto& entry : entries) files.Append(PMString(entry.first + "=" + entry.second.string()));
    return files;
  }

  // The one request the server received on the upload path.
  qzserver::RecordedRequest OnlyUpload() {
    const auto uploads = RequestsTo(qzserver::kUploadPath);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The next line therefore has to cope with an empty list, where front() would
    // be undefined.
    EXPECT_EQ(uploads.size(), 1u);
    return uploads.empty() ? qzserver::RecordedRequest() : uploads.front();
  }

  // Must run before the upload whose compression it is meant to steer. Being an ASSERT inside a
  // helper, a failed lookup leaves this function but not the calling test.
  static void SetCompressableTypes(const std::map<PMString, PMString>& types) {
    InterfacePtr<IQZConfigurationData> configuration(WorkspaceData<IQZConfigurationData>());
    ASSERT_TRUE(configuration);
    configuration->SetCompressableTypes(types);
  }

  // Holds the files to upload. GoogleTest builds a new fixture for each test, so the folder
  // listings made here see nothing from another test.
  TempDir work_;
};

TEST_F(MultiPartServletTest, SendsFilePartsThenFieldsByNameThenSubmitWithExactBytes) {
  const std::string layout = PatternBytes(300001, 1);
  // Bytes that could upset a multipart body or text handling: line breaks with dashes as in a
  // boundary, an embedded NUL and a byte that is not valid UTF-8.
  static const char kBoundaryLike[] = "\r\n--boundary-like\r\n\0\xff";
  // The explicit length keeps the embedded NUL and what follows; a plain C string conversion would
  // stop after 19 bytes. sizeof counts 22, less the closing NUL makes 21, so the preview has 70021
  // bytes.
  const std::string preview = PatternBytes(70000, 2) + std::string(kBoundaryLike, sizeof kBoundaryLike - 1);
  WriteFile(work_ / "report.psd", layout);
  fs::create_directories(work_ / "previews");
  WriteFile(work_ / "previews" / "page 1.jpg", preview);

  // The field text is split at "&" and then at the first "=" with no unescaping. So "note=a=b=c"
  // keeps "a=b=c" as its value, and the "&" inside the title cuts it short and starts a field "
  // more", which without "=" is its own value.
  MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath),
                           PMString("jobIdentifier=12&compressed=gz&note=a=b=c&title=Caf\xc3\xa9 & more"),
                           Files({{"file", work_ / "report.psd"}, {"preview", work_ / "previews" / "page 1.jpg"}}));
  EXPECT_EQ(servlet.GetURL(), PMString(Server().BaseURL() + qzserver::kUploadPath));
  servlet.Perform();

  const qzserver::RecordedRequest request = OnlyUpload();
  ASSERT_EQ(request.method, "POST");
  struct Expected {
    std::string name, fileName, content;
  };
  const std::vector<Expected> expected = {
      {"file", "report.psd", layout},
      {"preview", "page 1.jpg", preview},
      {"compressed", "", "gz"},
      {"jobIdentifier", "", "12"},
      {"note", "", "a=b=c"},
      {"title", "", "Caf\xc3\xa9 "},
      {" more", "", " more"},
      {"submit", "", "send"},
  };
  // Field names sort by their bytes: " more" comes first of the fields.
  std::vector<Expected> sorted = expected;
  // The range leaves out the two file parts at the front and "submit" at the end, which keep their
  // places. The fields between become " more", compressed, jobIdentifier, note, title.
  std::stable_sort(sorted.begin() + 2, sorted.end() - 1,
                   [](const Expected& a, const Expected& b) { return a.name < b.name; });
  // Fatal, because the loop below indexes request.parts by the expected count.
  ASSERT_EQ(request.parts.size(), sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) {
    SCOPED_TRACE("part " + std::to_string(i) + " " + sorted[i].name);
    EXPECT_EQ(request.parts[i].name, sorted[i].name);
    EXPECT_EQ(request.parts[i].filename, sorted[i].fileName);
    EXPECT_EQ(request.parts[i].size, sorted[i].content.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print hundreds of thousands of
    // binary bytes.
    EXPECT_TRUE(request.parts[i].content == sorted[i].content);
  }
  EXPECT_EQ(request.Header("Accept"), "application/xml");
  EXPECT_EQ(request.Header("Accept-Charset"), "UTF-8");
  // libcurl may add "Expect: 100-continue" to a large POST by itself and then wait for the
  // server's go-ahead, so its absence has to be checked.
  EXPECT_FALSE(request.HasHeader("Expect"));

  // The reply arrives whole, as the server sent it.
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(servlet.GetReplyText())));
  EXPECT_NE(servlet.GetReplyText().find("<fileName>page 1.jpg</fileName><size>" + std::to_string(preview.size()) +
                                        "</size>"),
            std::string::npos);
  // The name of the last file sent stays readable after the upload is over.
  EXPECT_EQ(servlet.GetCurrentFileName(), PMString("page 1.jpg"));
}

TEST_F(MultiPartServletTest, ParsesTheFieldText) {
  struct Case {
    const char* params;
    std::map<std::string, std::string> fields;
  };
  // Empty pieces between "&" signs are skipped, a repeated name keeps its last value, "empty="
  // yields an empty value where a bare "flag" yields its own name, and "%20" stays as written.
  const std::vector<Case> cases = {
      {"jobIdentifier=12&compressed=gz", {{"jobIdentifier", "12"}, {"compressed", "gz"}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"&&x=1&&", {{"x", "1"}}},
      {"flag", {{"flag", "flag"}}},
      {"k=1&k=2", {{"k", "2"}}},
      {"empty=&v=%20", {{"empty", ""}, {"v", "%20"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // The fields are there right after construction, so nothing is performed and no request goes
    // out.
    MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath), PMString(c.params),
                             K2Vector<PMString>());
    EXPECT_EQ(servlet.GetFormFields(), c.fields);
  }
}

TEST_F(MultiPartServletTest, WithoutFilesSendsTheFieldsAndSubmitOnly) {
  // The map form of the constructor skips the text parsing. "b" is given first but "a" arrives
  // first, as the map orders its keys.
  MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath),
                           MultiPartServlet::FieldMap{{"b", "2"}, {"a", "1"}}, K2Vector<PMString>());
  servlet.Perform();
  const qzserver::RecordedRequest request = OnlyUpload();
  ASSERT_EQ(request.parts.size(), 3u);
  EXPECT_EQ(request.parts[0].name, "a");
  EXPECT_EQ(request.parts[1].name, "b");
  EXPECT_EQ(request.parts[2].name, "submit");
  EXPECT_EQ(request.parts[2].content, "send");
}

TEST_F(MultiPartServletTest, SendsCompressibleTypesGzippedUnderTheirOwnNameAndRemovesTheGzip) {
  // The long run of one letter shrinks to almost nothing, while the 1000 pattern bytes hardly
  // shrink. The part is thus far below the bound checked later, 201000 / 10 = 20100 bytes.
  const std::string text = std::string(200000, 'x') + PatternBytes(1000, 3);
  const std::string layout = PatternBytes(5000, 4);
  WriteFile(work_ / "story.txt", text);
  WriteFile(work_ / "layout.psd", layout);
  SetCompressableTypes({{"txt", "text/plain"}, {"psd", ""}});

  {
    // The inner block sets the servlet's lifetime: the folder is listed once while it still
    // exists, which shows that Perform itself removes the gzip copy, and once more after its
    // destruction.
    MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath), MultiPartServlet::FieldMap(),
                             Files({{"file", work_ / "story.txt"}, {"other", work_ / "layout.psd"}}));
    servlet.Perform();
    // The gzip copy is gone as soon as the upload is over.
    EXPECT_EQ(UploadedFileNames(work_.path()), (std::vector<std::string>{"layout.psd", "story.txt"}));
  }
  const qzserver::RecordedRequest request = OnlyUpload();
  ASSERT_EQ(request.parts.size(), 3u);
  EXPECT_EQ(request.parts[0].filename, "story.txt");
  bool ok = false;
  EXPECT_TRUE(Gunzip(request.parts[0].content, &ok) == text);
  EXPECT_TRUE(ok);
  EXPECT_LT(request.parts[0].size, text.size() / 10);
  // A type listed without a MIME type, like an unlisted one, goes as it is.
  EXPECT_EQ(request.parts[1].filename, "layout.psd");
  EXPECT_TRUE(request.parts[1].content == layout);
  EXPECT_EQ(UploadedFileNames(work_.path()), (std::vector<std::string>{"layout.psd", "story.txt"}));
}

TEST_F(MultiPartServletTest, RefusesAFileItCannotReadAndSendsNothing) {
  // The readable file comes first in the list, so an empty request log proves that the unreadable
  // second one is found before any sending starts.
  WriteFile(work_ / "ok.indd", "content");
  MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath), PMString("jobIdentifier=7"),
                           Files({{"file", work_ / "ok.indd"}, {"preview", work_ / "missing.jpg"}}));
  const std::string reply = ThrownText([&] { servlet.Perform(); });
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(PMString(reply)));
  EXPECT_EQ(ErrorCodeOf(reply), MultiPartServlet::kFileUnreadableErrorCode);
  EXPECT_NE(MessageOf(reply).find((work_ / "missing.jpg").string()), std::string::npos);
  EXPECT_TRUE(RequestsTo(qzserver::kUploadPath).empty());

  // A folder is no file either.
  MultiPartServlet folder(nullptr, Base(), PMString(qzserver::kUploadPath), PMString(),
                          Files({{"file", work_.path()}}));
  EXPECT_EQ(ErrorCodeOf(ThrownText([&] { folder.Perform(); })), MultiPartServlet::kFileUnreadableErrorCode);
  EXPECT_TRUE(RequestsTo(qzserver::kUploadPath).empty());
}

// The progress line ends saying how the upload ended: complete only when
// it went through.
TEST_F(MultiPartServletTest, EndsWithALineThatSaysHowTheUploadEnded) {
  WriteFile(work_ / "a.indd", PatternBytes(4 << 20, 5));
  InterfacePtr<IQZSimpleTransferData> progress(WorkspaceData<IQZSimpleTransferData>());
  ASSERT_TRUE(progress);
  // Both rounds write to the same workspace progress data, so the failed round must replace the
  // "complete" text left by the successful one. The fault is set in the second round and cleared
  // after the loop.
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "the connection cut" : "sent");
    if (cut) {
      qzserver::Fault fault;
      fault.closeConnection = true;
      Server().SetFault(qzserver::kUploadPath, fault);
    }
    MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath), PMString(),
                             Files({{"file", work_ / "a.indd"}}));
    // A cut connection does not make Perform throw; here the failure is read from the progress
    // text.
    servlet.Perform();
    EXPECT_EQ(progress->GetProgressText(),
              PMString(cut ? "0x1a4f00kUploadFailedStringKey" : "0x1a4f00kUploadCompleteStringKey"));
    EXPECT_EQ(progress->GetFileName(), PMString("a.indd"));
    EXPECT_LE(progress->GetBytesDone(), progress->GetTotalBytes());
  }
  Server().ClearFaults();
}

TEST_F(MultiPartServletTest, UpdatesTheProgressLineOnEveryFifthCallback) {
  WriteFile(work_ / "first.indd", "1");
  WriteFile(work_ / "second.indd", "22");
  InterfacePtr<IQZSimpleTransferData> progress(WorkspaceData<IQZSimpleTransferData>());
  ASSERT_TRUE(progress);
  MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath), PMString(),
                           Files({{"file", work_ / "first.indd"}, {"file2", work_ / "second.indd"}}));
  for (int call = 1; call <= 15; ++call) {
    // The arguments follow libcurl's transfer callback: the client pointer, download total and
    // current, then upload total and current. Call 5 therefore reports 50 of 1000 bytes.
    MultiPartServlet::ProgressCallback(&servlet, 0, 0, 1000, call * 10);
    SCOPED_TRACE(call);
    if (call % 5 == 0) {
      EXPECT_EQ(progress->GetBytesDone(), call * 10);
      EXPECT_EQ(progress->GetTotalBytes(), 1000);
      // No upload has run, yet the line already names a file: the last one in the list.
      EXPECT_EQ(progress->GetFileName(), PMString("second.indd"));
      // Puts the total back to 0, so that the four calls that follow can be seen to leave the line
      // alone.
      progress->ResetProgress();
    } else {
      EXPECT_EQ(progress->GetTotalBytes(), 0);
    }
  }
}

// The bulk front end that the upload benchmark measures against counts
// what the main front end receives.
TEST_F(MultiPartServletTest, TheBulkFrontEndCountsThePartsAsTheMainOneReceivesThem) {
  WriteFile(work_ / "big.psd", PatternBytes((3 << 20) + 17, 6));
  // A file without content must still produce a part, with its file name and size 0.
  WriteFile(work_ / "empty.jpg", "");
  const K2Vector<PMString> files = Files({{"file", work_ / "big.psd"}, {"preview", work_ / "empty.jpg"}});
  qzserver::BulkUploadServer bulk;
  std::string replies[2];
  {
    MultiPartServlet servlet(nullptr, PMString(bulk.BaseURL()), PMString(qzserver::kUploadPath), PMString("a=1"),
                             files);
    servlet.Perform();
    replies[0] = servlet.GetReplyText();
  }
  {
    MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath), PMString("a=1"), files);
    servlet.Perform();
    replies[1] = servlet.GetReplyText();
  }
  // The replies are compared as whole texts, so both front ends must report the same for the same
  // form.
  EXPECT_EQ(replies[0], replies[1]);
  const auto parts = bulk.LastParts();
  // Two files, the field "a" and the closing "submit".
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].size, (3u << 20) + 17);
  EXPECT_EQ(parts[1].filename, "empty.jpg");
  EXPECT_EQ(parts[1].size, 0u);
  EXPECT_EQ(parts[3].name, "submit");
}

// Progress handling that throws, as an observer of the progress line may.
class ThrowingProgressServlet : public MultiPartServlet {
 public:
  using MultiPartServlet::MultiPartServlet;
  // Counts every call, including those that do not throw, to show that the override was really
  // reached.
  int calls = 0;

 protected:
  void OnProgress(int64 uploadTotal, int64 uploadNow) override {
    ++calls;
    // Throws strictly between the first byte and the last, so the form is still incomplete when
    // the transfer stops. A total of 0 never throws.
    if (uploadNow > 0 && uploadNow < uploadTotal) throw std::runtime_error("observer failed");
  }
};

// The exception ends the transfer inside libcurl and leaves Perform only
// once libcurl is out of the way; the upload is not complete on the server.
TEST_F(MultiPartServletTest, AProgressObserverThatThrowsEndsTheUploadAndReachesTheCaller) {
  WriteFile(work_ / "big.psd", PatternBytes(8 << 20, 7));
  ThrowingProgressServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath), PMString("a=1"),
                                  Files({{"file", work_ / "big.psd"}}));
  EXPECT_THROW(servlet.Perform(), std::runtime_error);
  EXPECT_GT(servlet.calls, 0);
  // This is libcurl's result when a callback asks it to stop, which shows that the exception did
  // not unwind through libcurl's own C code.
  EXPECT_EQ(servlet.GetTransferResult(), CURLE_ABORTED_BY_CALLBACK);
  // The server may have recorded no request at all, which is fine too. A complete form would
  // exceed 8 MiB, as the part headers come on top of the file.
  for (const auto& upload : RequestsTo(qzserver::kUploadPath)) {
    EXPECT_LT(upload.bodyBytes, static_cast<size_t>(8 << 20));
  }
  // The servlet's handles are released and the next upload goes through.
  MultiPartServlet next(nullptr, Base(), PMString(qzserver::kUploadPath), PMString("a=1"),
                        Files({{"file", work_ / "big.psd"}}));
  next.Perform();
  EXPECT_EQ(next.GetHTTPStatus(), 200);
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(PMString(next.GetReplyText())));
}

// An upload is a write: a redirect (a 307 would send the whole form again,
// a 302 turn it into a GET) is answered as it came, the form sent once.
TEST_F(MultiPartServletTest, AnUploadIsSentOnceAndARedirectIsNotFollowed) {
  const size_t size = 200 * 1024;
  WriteFile(work_ / "a.indd", PatternBytes(size, 8));
  for (const char* status : {"307", "302"}) {
    SCOPED_TRACE(status);
    const std::string path = std::string(qzserver::kRedirectLoopPath) + status;
    MultiPartServlet servlet(nullptr, Base(), PMString(path), PMString(), Files({{"file", work_ / "a.indd"}}));
    servlet.Perform();
    // For libcurl an unfollowed redirect is a completed transfer, so the outcome has to be read
    // from the HTTP status.
    EXPECT_EQ(servlet.GetTransferResult(), CURLE_OK);
    EXPECT_EQ(servlet.GetHTTPStatus(), std::stol(status));
    EXPECT_TRUE(servlet.ReachedServer());
    const auto requests = RequestsTo(path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_GE(requests[0].bodyBytes, size);
    // Allows 4096 bytes for part headers and boundaries. A form sent twice in one body would hold
    // at least 409600 bytes against the 208896 allowed.
    EXPECT_LE(requests[0].bodyBytes, size + 4096);
  }
}

TEST_F(MultiPartServletTest, KeepsFormValuesOutOfTheLogsEvenWhenVerbose) {
  SetVerboseLoggingEnabled(true);
  WriteFile(work_ / "a.indd", "payload");
  // Both values share the start "s3cret-value", so one search of the logs covers the two of them.
  MultiPartServlet servlet(nullptr, Base(), PMString(qzserver::kUploadPath),
                           PMString("j_password=s3cret-value-1&sessionId=s3cret-value-2"),
                           Files({{"file", work_ / "a.indd"}}));
  servlet.Perform();
  CloseModelLog();
  CloseNativeLog();
  const std::string logs = LogText("QuzaraModel");
  // Shows that the upload was logged at all; with an empty log the next check would pass without
  // proving anything.
  EXPECT_NE(logs.find("Multipart Filepath"), std::string::npos);
  EXPECT_EQ(logs.find("s3cret-value"), std::string::npos);
}

}  // namespace
}  // namespace qztest
