// The one-shot download into a file (IQZUtils::DownloadFile) and the upload
// path choice (IQZUtils::GetFilePathIfAccepted), on real files and against
// the stand-in server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DownloadURLToFile.h"
#include "IQZConfigurationData.h"
#include "TransportTestSupport.h"
#include "archive/ZipTestSupport.h"

namespace fs = std::filesystem;

namespace qztest {
namespace {

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DownloadURLToFileTest : public TransportTest {
 protected:
  std::string FileURL(uint64_t bytes, uint64_t seed) {
    return Server().BaseURL() + qzserver::kFileStreamPath + qzserver::GeneratedFileID(bytes, seed);
  }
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
  EXPECT_TRUE(ReadFile(target) == qzserver::GeneratedBytes(10, 0, 100));
  EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});
}

TEST_F(DownloadURLToFileTest, AFailedDownloadLeavesNothingPartialAndTheOldFileAsItWas) {
  const std::string path = "/home/rest/test/broken.png";
  const fs::path target = work_ / "icon.png";
  struct Case {
    const char* what;
    qzserver::Fault fault;
    int32 expected;
  };
  qzserver::Fault truncated;
  truncated.status = 200;
  truncated.body = std::string(200000, 'p');
  truncated.contentType = "image/png";
  truncated.truncateAfter = 1000;
  const std::vector<Case> cases = {
      {"error page", StatusFault(404, "<html>Not here</html>"), 22},
      {"server error", StatusFault(500, "<ServerResponse><success>false</success></ServerResponse>"), 22},
      {"cut before the reply", CutFault(), -1},
      {"cut mid-body", truncated, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(target, "previous icon");
    Server().SetFault(path, c.fault);
    const int32 result = Download(Server().BaseURL() + path, target);
    if (c.expected >= 0) EXPECT_EQ(result, c.expected);
    else EXPECT_NE(result, 0);
    EXPECT_EQ(ReadFile(target), "previous icon");
    EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});
    fs::remove(target);
    EXPECT_NE(Download(Server().BaseURL() + path, target), 0);
    EXPECT_TRUE(FileNames(work_.path()).empty());
    Server().ClearFaults();
  }
}

TEST_F(DownloadURLToFileTest, ATargetThatCannotBeWrittenGetsNoTransfer) {
  Server().ClearRequests();
  EXPECT_EQ(Download(FileURL(10, 1), work_ / "no-such-folder" / "icon.png"), 23);
  EXPECT_FALSE(fs::exists(work_ / "no-such-folder"));
  EXPECT_TRUE(Server().Requests().empty());
}

TEST_F(DownloadURLToFileTest, AnUnreachableServerLeavesTheOldFile) {
  const fs::path target = work_ / "icon.png";
  WriteFile(target, "previous icon");
  const std::string url = FileURL(10, 1);
  Server().Stop();
  EXPECT_EQ(Download(url, target), 7);
  EXPECT_EQ(ReadFile(target), "previous icon");
  EXPECT_EQ(FileNames(work_.path()), std::vector<std::string>{"icon.png"});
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
  configuration->SetCompressableTypes({{"txt", "text/plain"}, {"jpg", ""}});

  int16 compressed = 7;
  const PMString txt((work_ / "Story.TXT").string());
  const PMString sent = Utils()->GetFilePathIfAccepted(txt, compressed);
  EXPECT_EQ(compressed, 1);
  ASSERT_NE(sent, txt);
  bool ok = false;
  EXPECT_TRUE(Gunzip(ReadFile(sent.GetUTF8String()), &ok) == text);
  EXPECT_TRUE(ok);
  fs::remove(sent.GetUTF8String());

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
  HostSession::SetWorkspaceAvailable(true);
}

}  // namespace
}  // namespace qztest
