// Link states kept between checks of a run while the system's file events
// tell of no change: every kind of change is seen at the next check, and
// wherever the events cannot be had or trusted each check looks afresh.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AsAnotherUser.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "ILink.h"
#include "LinkStateCheckRun.h"
#include "LinkStateWatch.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace watched_states {

namespace fs = std::filesystem;
using HostLinks::StateWatchFault;

constexpr uint64 kT1 = kTicksFrom1601To1970 + 1700000000ULL * 10000000ULL;
constexpr uint64 kT2 = kT1 + 3600ULL * 10000000ULL;

void SetTime(const fs::path& path, uint64 ticks) {
  ASSERT_TRUE(AFile::SetAttribute(IDFile(path.string()), AFile::kModificationTime, IDTime(ticks))) << path;
}

void MakeFile(const fs::path& path, uint64 ticks) {
  fs::create_directories(path.parent_path());
  qztest::WriteFile(path, path.filename().string());
  SetTime(path, ticks);
}

uint64_t Answered() { return HostLinks::StateWatchFiguresOfThisThread().answered; }

// Whether this system gives a file event queue and a completion ring at all
// (a container's filter may refuse the ring): without them nothing is kept.
bool SystemGivesEventsAndRing() {
  const int events = ::inotify_init1(IN_CLOEXEC);
  if (events < 0) return false;
  ::close(events);
  struct io_uring_params params {};
  const long ring = ::syscall(__NR_io_uring_setup, 1, &params);
  if (ring < 0) return false;
  ::close(static_cast<int>(ring));
  return true;
}

int OpenEventQueues() {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    const fs::path target = fs::read_symlink(entry.path(), ec);
    if (!ec && target.string() == "anon_inode:inotify") ++count;
  }
  return count;
}

class LinkStateWatchTest : public qztest::SessionTest {
 protected:
  LinkStateWatchTest() {
    HostLinks::SetStateWatchFaultOfThisThread(StateWatchFault::kNone);
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    db_ = doc_.GetDataBase();
    links_ = InstantiateInterface<ILinkManager>(doc_);
    facade_ = UtilsBoss::Query<ILinkFacade>();
    frame_ = db_->NewUID(kPageItemBoss);
  }
  ~LinkStateWatchTest() override { HostLinks::SetStateWatchFaultOfThisThread(StateWatchFault::kNone); }

  UIDRef Place(const fs::path& path) {
    return UIDRef(db_, links_->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(path.string())), frame_));
  }
  // One check, in a run of its own as a listing makes one.
  int32 Check(const UIDRef& link) {
    const HostLinks::StateCheckRun run;
    return facade_->QueryLinkState(link, kTrue);
  }

  UIDRef doc_;
  IDataBase* db_ = nullptr;
  InterfacePtr<ILinkManager> links_;
  InterfacePtr<ILinkFacade> facade_;
  UID frame_;
};

// The tests of what is kept: they need local files and the system's events.
class KeptLinkStateTest : public LinkStateWatchTest {
 protected:
  void SetUp() override {
    if (!HostLinks::IsWatchableFolder(documents_.str().c_str()))
      GTEST_SKIP() << "the temporary folder is on a file system whose events are not kept to";
    if (!SystemGivesEventsAndRing()) GTEST_SKIP() << "the system gives no file event queue or completion ring";
  }
};

// Each row: a file `folder/sub/p.jpg` of time kT1, linked and checked twice
// (the second check answered from the first look), then changed; the next
// check must see the change. `before` runs ahead of the checks.
TEST_F(KeptLinkStateTest, EveryKindOfChangeIsSeenAtTheNextCheck) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> before;
    std::function<void(const fs::path& folder)> change;
    int32 seen;
  };
  const auto file = [](const fs::path& folder) { return folder / "sub" / "p.jpg"; };
  const std::vector<Case> cases = {
      {"content written", nullptr,
       [&](const fs::path& f) { std::ofstream(file(f), std::ios::app) << "more"; }, ILink::kOutOfDate},
      {"time set", nullptr, [&](const fs::path& f) { SetTime(file(f), kT2); }, ILink::kOutOfDate},
      {"removed", nullptr, [&](const fs::path& f) { fs::remove(file(f)); }, ILink::kMissing},
      {"moved away", nullptr, [&](const fs::path& f) { fs::rename(file(f), f / "sub" / "q.jpg"); }, ILink::kMissing},
      {"another moved into its place", nullptr,
       [&](const fs::path& f) {
         MakeFile(f / "other.jpg", kT2);
         fs::rename(f / "other.jpg", file(f));
       },
       ILink::kOutOfDate},
      {"written through another of its names",
       [&](const fs::path& f) { fs::create_hard_link(file(f), f / "alias.jpg"); },
       [&](const fs::path& f) { SetTime(f / "alias.jpg", kT2); }, ILink::kOutOfDate},
      {"replaced by a folder", nullptr,
       [&](const fs::path& f) {
         fs::remove(file(f));
         fs::create_directory(file(f));
       },
       ILink::kMissing},
      {"replaced by a link to a file of its time", nullptr,
       [&](const fs::path& f) {
         MakeFile(f / "same.jpg", kT1);
         fs::remove(file(f));
         fs::create_symlink(f / "same.jpg", file(f));
       },
       ILink::kNormal},
      {"made where it was missing", [&](const fs::path& f) { fs::remove(file(f)); },
       [&](const fs::path& f) { MakeFile(file(f), kT1); }, ILink::kNormal},
      {"its folder removed and made again", nullptr,
       [&](const fs::path& f) {
         fs::remove_all(f / "sub");
         fs::create_directory(f / "sub");
       },
       ILink::kMissing},
      {"its folder moved away and another made in its place", nullptr,
       [&](const fs::path& f) {
         fs::rename(f / "sub", f / "old");
         fs::create_directory(f / "sub");
       },
       ILink::kMissing},
      {"a folder above moved away and another made with a newer file", nullptr,
       [&](const fs::path& f) {
         fs::rename(f, f.string() + "-old");
         MakeFile(file(f), kT2);
       },
       ILink::kOutOfDate},
      {"changed by another process", nullptr,
       [&](const fs::path& f) {
         const std::string path = file(f).string();
         const pid_t child = ::fork();
         if (child == 0) {
           struct timespec times[2] = {{0, UTIME_OMIT}, {1800000000, 0}};
           ::_exit(::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : 1);
         }
         int status = 0;
         ASSERT_EQ(::waitpid(child, &status, 0), child);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       },
       ILink::kOutOfDate},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = documents_.path() / ("case" + std::to_string(n++));
    MakeFile(file(folder), kT1);
    const UIDRef link = Place(file(folder));
    if (c.before) c.before(folder);
    const int32 was = Check(link);
    const uint64_t answered = Answered();
    EXPECT_EQ(Check(link), was);
    EXPECT_EQ(Answered(), answered + 1) << "an unchanged file is answered from its last look";
    c.change(folder);
    EXPECT_EQ(Check(link), c.seen);
    EXPECT_EQ(Check(link), c.seen) << "and again";
  }
}

// Within one run, as a listing checks one file after another while the
// user works on: a change made between two checks is seen by the second.
TEST_F(KeptLinkStateTest, AChangeBetweenTwoChecksOfOneRunIsSeen) {
  const fs::path path = documents_.path() / "p.jpg";
  MakeFile(path, kT1);
  const UIDRef link = Place(path);
  const HostLinks::StateCheckRun run;
  EXPECT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kNormal);
  EXPECT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kNormal);
  SetTime(path, kT2);
  EXPECT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kOutOfDate);
  std::thread([&] { SetTime(path, kT1); }).join();
  EXPECT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kNormal) << "changed by another thread";
}

// The mode of the file and of a folder above it decide whether the user may
// read it; the superuser reads everything, so the checks run as another user.
TEST_F(KeptLinkStateTest, AModeChangeOfTheFileOrAFolderAboveIsSeen) {
  const bool root = qztest::RunsAsSuperuser();
  const fs::path folder = documents_.path() / "shared";
  const fs::path path = folder / "sub" / "p.jpg";
  MakeFile(path, kT1);
  const UIDRef link = Place(path);
  for (const fs::path& p : {documents_.path(), folder, folder / "sub", path}) {
    ::chmod(p.c_str(), fs::is_directory(p) ? 0755 : 0644);
    if (root) {
      ASSERT_EQ(::chown(p.c_str(), qztest::kOtherUser, qztest::kOtherUser), 0) << p;
    }
  }
  const std::string states = qztest::AsAnotherUser(qztest::kOtherUser, [&] {
    std::string answer;
    const auto check = [&] { answer += static_cast<char>('0' + Check(link)); };
    check();
    const uint64_t answered = Answered();
    check();
    answer += Answered() == answered + 1 ? 'k' : '-';
    ::chmod(path.c_str(), 0200);
    check();
    ::chmod(path.c_str(), 0644);
    check();
    ::chmod((folder / "sub").c_str(), 0600);  // no longer searchable
    check();
    ::chmod((folder / "sub").c_str(), 0755);
    check();
    return answer;
  });
  const std::string expected = {char('0' + ILink::kNormal), char('0' + ILink::kNormal), 'k',
                                char('0' + ILink::kInaccessible), char('0' + ILink::kNormal),
                                char('0' + ILink::kMissing), char('0' + ILink::kNormal)};
  EXPECT_EQ(states, expected) << "normal, normal (kept), made unreadable, readable, folder unsearchable, searchable";
}

// Where the events cannot be had or trusted, nothing is kept: each check
// looks at its file, and sees every change.
TEST_F(LinkStateWatchTest, WithoutTrustworthyEventsEachCheckLooksAfresh) {
  const struct {
    const char* name;
    StateWatchFault fault;
  } cases[] = {
      {"no event queue", StateWatchFault::kNoEventQueue},
      {"no completion ring", StateWatchFault::kNoCompletionRing},
      {"watches refused", StateWatchFault::kWatchRefused},
      {"a remote file system", StateWatchFault::kRemoteFileSystem},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostLinks::SetStateWatchFaultOfThisThread(c.fault);
    const fs::path path = documents_.path() / ("f" + std::to_string(n++)) / "p.jpg";
    MakeFile(path, kT1);
    const UIDRef link = Place(path);
    const uint64_t answered = Answered();
    EXPECT_EQ(Check(link), ILink::kNormal);
    EXPECT_EQ(Check(link), ILink::kNormal);
    SetTime(path, kT2);
    EXPECT_EQ(Check(link), ILink::kOutOfDate);
    fs::remove(path);
    EXPECT_EQ(Check(link), ILink::kMissing);
    EXPECT_EQ(Answered(), answered) << "nothing answered from a kept look";
    EXPECT_EQ(HostLinks::StateWatchFiguresOfThisThread().watches, 0u);
  }
}

// Events lost to a full queue may have told of any file: everything kept is
// dropped. The file's own change is made after the queue is full, so only
// the overflow tells of it.
TEST_F(KeptLinkStateTest, AFullEventQueueDropsEverythingKept) {
  size_t limit = 0;
  if (std::FILE* f = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
    if (std::fscanf(f, "%zu", &limit) != 1) limit = 0;
    std::fclose(f);
  }
  if (limit == 0 || limit > (1u << 18)) GTEST_SKIP() << "event queue limit " << limit;
  const fs::path folder = documents_.path() / "busy";
  MakeFile(folder / "p.jpg", kT1);
  MakeFile(folder / "a", kT1);
  MakeFile(folder / "b", kT1);
  const UIDRef link = Place(folder / "p.jpg");
  ASSERT_EQ(Check(link), ILink::kNormal);
  const uint64_t answered = Answered();
  ASSERT_EQ(Check(link), ILink::kNormal);
  ASSERT_EQ(Answered(), answered + 1);
  // Alternating names: the system merges an event only with the same one
  // just before it.
  const std::string a = (folder / "a").string(), b = (folder / "b").string();
  for (size_t i = 0; i <= limit; ++i) ::utimensat(AT_FDCWD, (i % 2 ? a : b).c_str(), nullptr, 0);
  SetTime(folder / "p.jpg", kT2);
  EXPECT_EQ(Check(link), ILink::kOutOfDate);
}

// The watches and the kept states have a limit; past it, files are looked
// at afresh, and rightly.
TEST_F(KeptLinkStateTest, PastTheWatchLimitFilesAreLookedAtAfresh) {
  const fs::path folder = documents_.path() / "many";
  constexpr int kFiles = 4200;
  fs::create_directories(folder);
  std::vector<UIDRef> placed;
  for (int i = 0; i < kFiles; ++i) {
    const fs::path path = folder / ("p" + std::to_string(i) + ".jpg");
    MakeFile(path, kT1);
    placed.push_back(Place(path));
  }
  {
    const HostLinks::StateCheckRun run;
    for (int pass = 0; pass < 2; ++pass)
      for (const UIDRef& link : placed) ASSERT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kNormal);
  }
  const HostLinks::StateWatchFigures figures = HostLinks::StateWatchFiguresOfThisThread();
  EXPECT_GT(figures.kept, 0u);
  EXPECT_LT(figures.watches, static_cast<size_t>(kFiles)) << "bounded";
  SetTime(folder / "p0.jpg", kT2);
  SetTime(folder / ("p" + std::to_string(kFiles - 1) + ".jpg"), kT2);
  EXPECT_EQ(Check(placed.front()), ILink::kOutOfDate) << "kept";
  EXPECT_EQ(Check(placed.back()), ILink::kOutOfDate) << "past the limit";
}

// The watches follow what is listed: a file no longer checked, and its
// folder, are given back after a few runs; checked again, it is watched anew.
TEST_F(KeptLinkStateTest, WatchesOfFilesNoLongerCheckedAreGivenBack) {
  const fs::path left = documents_.path() / "left" / "p.jpg";
  const fs::path listed = documents_.path() / "listed" / "p.jpg";
  MakeFile(left, kT1);
  MakeFile(listed, kT1);
  const UIDRef leftLink = Place(left), listedLink = Place(listed);
  ASSERT_EQ(Check(leftLink), ILink::kNormal);
  ASSERT_EQ(Check(listedLink), ILink::kNormal);
  const HostLinks::StateWatchFigures both = HostLinks::StateWatchFiguresOfThisThread();
  ASSERT_EQ(both.kept, 2u);
  for (int run = 0; run < 20; ++run) ASSERT_EQ(Check(listedLink), ILink::kNormal);
  const HostLinks::StateWatchFigures one = HostLinks::StateWatchFiguresOfThisThread();
  EXPECT_EQ(one.kept, 1u);
  EXPECT_EQ(one.watches, both.watches - 2) << "the file's watch and its folder's";
  SetTime(left, kT2);
  EXPECT_EQ(Check(leftLink), ILink::kOutOfDate);
  const uint64_t answered = Answered();
  EXPECT_EQ(Check(leftLink), ILink::kOutOfDate);
  EXPECT_EQ(Answered(), answered + 1) << "watched anew";
  SetTime(left, kT1);
  EXPECT_EQ(Check(leftLink), ILink::kNormal);
}

// A thread's watches go with it.
TEST_F(KeptLinkStateTest, AThreadsWatchesGoWithIt) {
  const fs::path path = documents_.path() / "p.jpg";
  MakeFile(path, kT1);
  const UIDRef link = Place(path);
  const int before = OpenEventQueues();
  int during = 0;
  std::thread([&] {
    EXPECT_EQ(Check(link), ILink::kNormal);
    during = OpenEventQueues();
  }).join();
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(OpenEventQueues(), before);
}

}  // namespace watched_states
