// The download announced as the next one (QZServerFacade::SetNextDownload)
// against the stand-in server: it is asked for right behind the download
// before it, taken over by its own download without a second request, and
// dropped without a trace when nobody takes it over.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "QZServerFacade.h"
#include "TransportTestSupport.h"

namespace qztest {
namespace {

using qzserver::GeneratedFileID;
using qzserver::kFileStreamPath;
namespace fs = std::filesystem;

class NextDownloadTest : public TransportTest {
 public:
  void SetUp() override {
    TransportTest::SetUp();
    folder_ = documents_.path() / "job";
    other_ = documents_.path() / "other job";
    fs::create_directories(folder_);
    fs::create_directories(other_);
  }
  // The facade's own face, which queues downloads ahead; it lives with the
  // session.
  static QZServerFacade* Ahead() {
    QZServerFacade* facade = dynamic_cast<QZServerFacade*>(Facade().get());
    EXPECT_TRUE(facade);
    return facade;
  }
  PMString FileURL(const std::string& id) { return PMString(Server().BaseURL() + kFileStreamPath + id); }
  size_t Asked(const std::string& id) const { return RequestsTo(kFileStreamPath + id).size(); }
  // The names in a folder, hidden ones included, sorted.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string In(const fs::path& folder, const std::string& name) const { return (folder / name).string(); }

  fs::path folder_;
  fs::path other_;
};

// The announced file is asked for right behind the download before it, and
// its own download takes that transfer over, also when other downloads
// (another file, the same file into another folder) came in between.
TEST_F(NextDownloadTest, TheAnnouncedFileIsAskedForBehindTheOneBeforeAndTakenOverWithoutAskingAgain) {
  struct Case {
    const char* name;
    std::function<void(NextDownloadTest&, const std::string& next)> between;
    size_t asked;  // requests for the announced file at the end
  };
  const std::vector<Case> cases = {
      {"nothing between", [](NextDownloadTest&, const std::string&) {}, 1},
      {"another file between",
       [](NextDownloadTest& t, const std::string&) {
         ASSERT_TRUE(t.Facade()->DownloadFile(t.FileURL(GeneratedFileID(1000, 9)),
                                              PMString(t.In(t.other_, "third.txt")), "J3", -1));
       },
       1},
      {"the same file into another folder between",
       [](NextDownloadTest& t, const std::string& next) {
         ASSERT_TRUE(t.Facade()->DownloadFile(t.FileURL(next), PMString(t.In(t.other_, "copy.txt")), "J3", -1));
         EXPECT_EQ(ReadFile(t.In(t.other_, "copy.txt")), qzserver::GeneratedBytes(2, 0, 200000));
       },
       2},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearRequests();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const std::string first = GeneratedFileID(300000 + ++round, 1);
    const std::string next = GeneratedFileID(200000, 2);
    Ahead()->SetNextDownload(FileURL(next), PMString(folder_.string()));
    ASSERT_TRUE(Facade()->DownloadFile(FileURL(first), PMString(In(other_, "first.txt")), "J1", -1));
    // Asked for before its own download is: the transfer thread went on to it.
    ASSERT_TRUE(Eventually([&] { return Asked(next) == 1; }));
    c.between(*this, next);

    ASSERT_TRUE(Facade()->DownloadFile(FileURL(next), PMString(In(folder_, "next.txt")), "J2", -1));
    EXPECT_EQ(Asked(first), 1u);
    EXPECT_EQ(Asked(next), c.asked);
    EXPECT_EQ(ReadFile(In(folder_, "next.txt")), qzserver::GeneratedBytes(2, 0, 200000));
    EXPECT_EQ(ReadFile(In(other_, "first.txt")), qzserver::GeneratedBytes(1, 0, 300000 + round));
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"next.txt"});

    // Used up: the same file fetched again is asked for again.
    ASSERT_TRUE(Facade()->DownloadFile(FileURL(next), PMString(In(folder_, "next.txt")), "J2", -1));
    EXPECT_EQ(Asked(next), c.asked + 1);
  }
}

// Several announced files wait ahead in the order they were announced, up
// to the facade's limit, each asked for once: the ones beyond the limit are
// asked for by their own downloads.
TEST_F(NextDownloadTest, SeveralFilesWaitAheadUpToTheLimitEachAskedForOnce) {
  const size_t count = QZServerFacade::kDownloadsAhead + 1;
  std::vector<std::string> ids;
  for (size_t i = 0; i < count; ++i) {
    ids.push_back(GeneratedFileID(50000 + i, 40 + i));
    // Announced twice: still queued once.
    for (int twice = 0; twice < 2; ++twice)
      Ahead()->SetNextDownload(FileURL(ids.back()), PMString(folder_.string()));
  }
  ASSERT_TRUE(Facade()->DownloadFile(FileURL(GeneratedFileID(10, 39)), PMString(In(other_, "first.txt")), "J1", -1));
  ASSERT_TRUE(Eventually([&] { return Asked(ids[count - 2]) == 1; }));
  EXPECT_EQ(Asked(ids[count - 1]), 0u) << "beyond the limit";
  for (size_t i = 0; i < count; ++i) {
    const std::string name = "file" + std::to_string(i) + ".txt";
    ASSERT_TRUE(Facade()->DownloadFile(FileURL(ids[i]), PMString(In(folder_, name)), "J2", -1));
    EXPECT_EQ(Asked(ids[i]), 1u) << i;
    EXPECT_EQ(ReadFile(In(folder_, name)), qzserver::GeneratedBytes(40 + i, 0, 50000 + i)) << i;
  }
  EXPECT_EQ(Names(folder_).size(), count) << "no hidden file left";
}

// Withdrawn before anybody took it over, the transfer queued ahead is
// dropped: no hidden file is left, and the file's own download asks afresh
// and gets it whole.
TEST_F(NextDownloadTest, AWithdrawnFileIsDroppedWithoutATrace) {
  const std::string next = GeneratedFileID(150000, 20);
  Ahead()->SetNextDownload(FileURL(next), PMString(folder_.string()));
  ASSERT_TRUE(Facade()->DownloadFile(FileURL(GeneratedFileID(1000, 10)), PMString(In(other_, "first.txt")), "J1", -1));
  ASSERT_TRUE(Eventually([&] { return Asked(next) == 1; }));
  Ahead()->SetNextDownload(PMString(), PMString());
  // The dropped transfer's hidden file goes, whether it had ended or not.
  EXPECT_TRUE(Eventually([&] { return Names(folder_).empty(); })) << Names(folder_).size();

  ASSERT_TRUE(Facade()->DownloadFile(FileURL(next), PMString(In(folder_, "next.txt")), "J2", -1));
  EXPECT_EQ(Asked(next), 2u);
  EXPECT_EQ(ReadFile(In(folder_, "next.txt")), qzserver::GeneratedBytes(20, 0, 150000));
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"next.txt"});
}

// The announced file fails on the server: its own download ends as a
// download of its own would, with the server's error and no file.
TEST_F(NextDownloadTest, AFailureOfTheFileQueuedAheadReachesItsOwnDownload) {
  const std::string broken = GeneratedFileID(5000, 30);
  Server().SetFault(kFileStreamPath + broken, StatusFault(409));
  Ahead()->SetNextDownload(FileURL(broken), PMString(folder_.string()));
  ASSERT_TRUE(Facade()->DownloadFile(FileURL(GeneratedFileID(10, 31)), PMString(In(other_, "x.txt")), "J1", -1));
  const std::string thrown =
      ThrownText([&] { Facade()->DownloadFile(FileURL(broken), PMString(In(folder_, "next.txt")), "J2", -1); });
  EXPECT_EQ(ErrorCodeOf(thrown), 409) << thrown;
  EXPECT_EQ(Asked(broken), 1u);
  EXPECT_TRUE(Names(folder_).empty());
}

}  // namespace
}  // namespace qztest
