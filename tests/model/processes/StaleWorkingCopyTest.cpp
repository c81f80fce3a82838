// A job the server holds for the user at a later revision than the copy on
// this computer: the copy restored from the cache at start-up (an earlier
// download's) or one whose record names an earlier revision. Opening or
// checking the job out brings the held revision's bytes and keeps the old
// copy aside, telling the person; a check-in never sends the old bytes.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CheckinRoutes.h"
#include "HostAlerts.h"
#include "IQZJobsModel.h"
#include "JobStateRoutes.h"
#include "ProcessHarness.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

constexpr int64 kStaleCopyFirstMs = 1767225600000LL;
constexpr const char* kStaleCopyUserID = "1";

class StaleWorkingCopyTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }
  // A job with `revisions` revisions, the n-th holding "revision n of
  // {file}"; held by `holder` ("" for nobody).
  void Seed(const std::string& id, const std::string& file, int revisions, const std::string& holder) {
    qzserver::StoredJob job;
    job.id = id;
    job.statusID = "S1";
    job.name = "Job " + id;
    job.checkedOutByID = holder;
    job.checkedOutByName = holder.empty() ? "" : "User " + holder;
    Store().Put(job);
    for (int n = 1; n <= revisions; ++n)
      Store().AddRevision(id, file, Bytes(file, n), kStaleCopyFirstMs + n * 3600000LL);
  }
  static std::string Bytes(const std::string& file, int revision) {
    return "revision " + std::to_string(revision) + " of " + file + std::string(200, '.');
  }
  CQZJobTO Record(const std::string& id) {
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    return jobs.empty() ? CQZJobTO() : jobs[0];
  }
  // The cache holds `bytes` where the job's working file lies in the work
  // tree (an earlier download, written by an earlier version: no record),
  // and start-up restores it.
  std::string RestoredFromCache(const std::string& id, const std::string& bytes) {
    const std::string work = U8(Record(id).GetLocalFile());
    std::string cache = work;
    const size_t at = cache.rfind("/Quzara/work/");
    EXPECT_NE(at, std::string::npos) << work;
    cache.replace(at, 13, "/Quzara/cache/");
    fs::create_directories(fs::path(cache).parent_path());
    WriteFile(cache, bytes);
    std::error_code ignored;
    fs::remove(work, ignored);
    CJobFileManager::CopyMissingFiles();
    EXPECT_EQ(ReadFile(work), bytes) << "restored from the cache";
    return work;
  }
  // The files the user keeps for the job outside the work tree: where they
  // are, and what they hold.
  std::vector<std::string> KeptPaths(const std::string& id) {
    std::vector<std::string> kept;
    const fs::path folder = fs::path(U8(Record(id).GetSavedJobsPath())).parent_path();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) kept.push_back(entry.path().string());
    return kept;
  }
  std::vector<std::string> KeptCopies(const std::string& id) {
    std::vector<std::string> kept;
    for (const std::string& path : KeptPaths(id)) kept.push_back(ReadFile(path));
    return kept;
  }
  static std::string Told(const ProcessRun& run) {
    std::string told;
    for (const auto& alert : run.alerts) told += U8(alert.message) + "\n";
    return told;
  }
  static K2Vector<PMString> One(const std::string& id) {
    K2Vector<PMString> ids;
    ids.push_back(PMString(id));
    return ids;
  }
  InterfacePtr<IQZJobsModel> model_;
};

// Opened (the job already held, as from another computer) or checked out
// again: the working file is the held revision's, the old copy is kept
// aside, and the person hears of it.
TEST_F(StaleWorkingCopyTest, AnOlderCopyIsReplacedByTheHeldRevisionAndKeptAside) {
  struct Case {
    const char* name;
    const char* file;
    bool heldAlready;  // else checked out here
  };
  const std::vector<Case> cases = {
      {"a layout held already, opened", "front page.indd", true},
      {"a story held already, opened", "lead.icml", true},
      {"a layout checked out here", "back page.indd", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string id = "97" + std::to_string(++n);
    Seed(id, c.file, 18, c.heldAlready ? kStaleCopyUserID : "");
    const std::string work = RestoredFromCache(id, Bytes(c.file, 4));

    if (c.heldAlready)
      model_->OpenFile(PMString(id), 1, 0, 0);
    else
      ASSERT_EQ(model_->Checkout(One(id), 0), 1);
    const ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(ReadFile(work), Bytes(c.file, 18)) << "the held revision's bytes";
    EXPECT_EQ(KeptCopies(id), std::vector<std::string>{Bytes(c.file, 4)}) << "the old copy is kept aside";
    EXPECT_NE(Told(run).find("0x1aad00kQZMStaleCopyReplacedMsgKey"), std::string::npos) << Told(run);
    EXPECT_EQ(Store().Get(id)->checkedOutByID, kStaleCopyUserID);
    EXPECT_EQ(Store().Get(id)->revisions.size(), 18u);
  }
}

// A copy recorded as the held revision, edited since, is the user's work: it
// opens as it is. A copy recorded as an earlier revision is replaced.
TEST_F(StaleWorkingCopyTest, TheRevisionRecordTellsAnEditedCurrentCopyFromAnOlderOne) {
  Seed("981", "edited.icml", 5, kStaleCopyUserID);
  const std::string work = U8(Record("981").GetLocalFile());
  ASSERT_TRUE(CJobFileManager::Download(Record("981"), -1, kTrue).GetUTF8String() == work);
  EXPECT_EQ(ReadFile(work), Bytes("edited.icml", 5));
  WriteFile(work, "the user's edits of revision 5");
  EXPECT_FALSE(CJobFileManager::IsStaleWorkingCopy(Record("981"), PMString(work))) << "edited, not stale";

  Store().AddRevision("981", "edited.icml", Bytes("edited.icml", 6), kStaleCopyFirstMs + 6 * 3600000LL);
  EXPECT_TRUE(CJobFileManager::IsStaleWorkingCopy(Record("981"), PMString(work)))
      << "revision 6 came from elsewhere: the copy of revision 5 is older";
  HostAlerts::Reset();
  model_->OpenFile(PMString("981"), 1, 0, 0);
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(ReadFile(work), Bytes("edited.icml", 6));
  EXPECT_EQ(KeptCopies("981"), std::vector<std::string>{"the user's edits of revision 5"});
}

// A check-in of a job whose copy here is older than the held revision sends
// nothing: the server keeps its revisions and the hold, and the person is
// told why and what to do.
TEST_F(StaleWorkingCopyTest, ACheckInOfAnOlderCopySendsNothingAndSaysWhy) {
  Seed("991", "held.icml", 18, kStaleCopyUserID);
  const std::string work = RestoredFromCache("991", Bytes("held.icml", 4));
  server_->ClearRequests();
  HostAlerts::Reset();
  K2Vector<PMString> ids = One("991");
  model_->CheckIn(ids, -1, PMString());
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  for (const auto& request : run.requests)
    for (const auto& part : request.parts)
      EXPECT_EQ(part.content.find("revision 4 of"), std::string::npos) << "sent to " << request.path;
  EXPECT_EQ(Store().Get("991")->revisions.size(), 18u);
  EXPECT_EQ(Store().Get("991")->checkedOutByID, kStaleCopyUserID);
  EXPECT_NE(Told(run).find("0x1aad00kQZMStaleCopyNotCheckedInMsgKey"), std::string::npos) << Told(run);
  EXPECT_EQ(ReadFile(work), Bytes("held.icml", 4)) << "the copy itself is left as it was";
}

// A copy an earlier version downloaded has no record. Dated before the held
// revision's file and of another size, it is an earlier revision (with
// whatever edits it holds): opening brings the held revision and keeps the
// copy aside, a check-in sends nothing. Dated later, it may be the
// person's edits of the held revision (or a copy an earlier version
// restored, dated when copied, which cannot be told from them): it opens as
// it is, as it always did.
TEST_F(StaleWorkingCopyTest, ACopyWithoutARecordIsTakenForAnEarlierRevisionOnlyWhenItsDateAndSizeSaySo) {
  const struct {
    const char* name;
    int64 copyMs;  // the copy's date
    bool earlier;
  } cases[] = {
      {"dated at revision 4, before the held revision 5", kStaleCopyFirstMs + 4 * 3600000LL, true},
      {"dated after the held revision", kStaleCopyFirstMs + 9 * 3600000LL, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "99" + std::to_string(5 + n++);
    Seed(id, "legacy.icml", 5, kStaleCopyUserID);
    const std::string work = U8(Record(id).GetLocalFile());
    fs::create_directories(fs::path(work).parent_path());
    const std::string copy = Bytes("legacy.icml", 4) + " and an edit";
    WriteFile(work, copy);
    const struct timeval dated = {static_cast<time_t>(c.copyMs / 1000), 0};
    const struct timeval times[2] = {dated, dated};
    ASSERT_EQ(::utimes(work.c_str(), times), 0);
    ASSERT_FALSE(CJobFileManager::ReadCopyRevision(PMString(work)).known);

    server_->ClearRequests();
    HostAlerts::Reset();
    K2Vector<PMString> ids = One(id);
    model_->CheckIn(ids, -1, PMString());
    const ProcessRun checkIn = Pump();
    ASSERT_TRUE(checkIn.ended);
    EXPECT_EQ(Store().Get(id)->revisions.size(), c.earlier ? 5u : 6u);
    EXPECT_EQ(Store().Get(id)->Current()->bytes, c.earlier ? Bytes("legacy.icml", 5) : copy);
    EXPECT_EQ(Told(checkIn).find("0x1aad00kQZMStaleCopyNotCheckedInMsgKey") != std::string::npos, c.earlier)
        << Told(checkIn);
    if (!c.earlier) continue;

    HostAlerts::Reset();
    model_->OpenFile(PMString(id), 1, 0, 0);
    const ProcessRun open = Pump();
    ASSERT_TRUE(open.ended);
    EXPECT_EQ(ReadFile(work), Bytes("legacy.icml", 5)) << "the held revision's bytes";
    EXPECT_EQ(KeptCopies(id), std::vector<std::string>{copy}) << "the earlier copy is kept aside";
    EXPECT_NE(Told(open).find("0x1aad00kQZMStaleCopyReplacedMsgKey"), std::string::npos) << Told(open);
  }
}

// A revision record that names no revision the server could hold says
// nothing of the copy: the copy goes by its date, as one without a record
// does, and the person's edits (dated after the held revision's file) are
// checked in. Only a record that names an earlier revision keeps them out.
TEST_F(StaleWorkingCopyTest, ADamagedRevisionRecordNeverKeepsEditsFromTheCheckIn) {
  const struct {
    const char* name;
    std::string record;
    bool checkedIn;
  } cases[] = {
      {"a revision past the largest (2^63)", "revision=9223372036854775808\nfile=F\n", true},
      {"a revision past a job's (2^31)", "revision=2147483648\n", true},
      {"a negative revision", "revision=-1\n", true},
      {"random bytes", std::string("\x9c\x01\xffrevision\x00=\x13\x88\xd2", 12), true},
      {"an empty record", "", true},
      {"trailing junk", "revision=1junk\n", true},
      {"revision 0", "revision=0\n", true},
      {"a valid record of the held revision", "revision=2\n", true},
      {"a valid record of an earlier revision", "revision=1\n", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "96" + std::to_string(++n);
    Seed(id, "spread.icml", 2, kStaleCopyUserID);
    const std::string work = U8(Record(id).GetLocalFile());
    fs::create_directories(fs::path(work).parent_path());
    const std::string edited = Bytes("spread.icml", 2) + " and the person's edit";
    WriteFile(work, edited);
    WriteFile(U8(CJobFileManager::GetRevisionRecordPath(PMString(work))), c.record);

    server_->ClearRequests();
    HostAlerts::Reset();
    K2Vector<PMString> ids = One(id);
    model_->CheckIn(ids, -1, PMString());
    const ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(Store().Get(id)->revisions.size(), c.checkedIn ? 3u : 2u);
    EXPECT_EQ(Store().Get(id)->Current()->bytes, c.checkedIn ? edited : Bytes("spread.icml", 2));
    EXPECT_EQ(Told(run).find("0x1aad00kQZMStaleCopyNotCheckedInMsgKey") != std::string::npos, !c.checkedIn)
        << Told(run);
  }
}

// A copy downloaded as revision 5 and edited, met once the server holds
// revision 6 (checked in from another computer), holds work never checked
// in: a check-in sends nothing and says so, the open keeps it aside and
// tells it as such, never as an older copy. The unedited copy of revision 5
// is an older copy; so is a copy whose record was written before records
// kept the copy's bytes (which cannot tell). The words name the revision
// the changes were made on (the copy's, 5) and the one the server holds (6),
// each where it belongs.
TEST_F(StaleWorkingCopyTest, AnEditedCopyOfAnEarlierRevisionIsToldAsChangesNotCheckedIn) {
  const ScopedWords words{
      {"0x1aad00kQZMEditedCopyNotCheckedInMsgKey",
       "%job% was not checked in: changes made on revision %made%; the server now holds revision %revision%."},
      {"0x1aad00kQZMStaleCopyNotCheckedInMsgKey",
       "%job% was not checked in: the copy is older than revision %revision%."},
      {"0x1aad00kQZMEditedCopyKeptMsgKey",
       "%job%: changes made on revision %made% kept in \"%kept%\". The server now holds revision %revision%."},
      {"0x1aad00kQZMStaleCopyReplacedMsgKey", "%job%: older than revision %revision%, kept as \"%kept%\"."}};
  const struct {
    const char* name;
    bool edited;
    bool recordOfAnEarlierVersion;
    const char* refused;  // the words, "%id%" for the job's ID
    const char* told;     // the same, the kept copy's path for "%kept%"
  } cases[] = {
      {"edited", true, false,
       "Job %id% was not checked in: changes made on revision 5; the server now holds revision 6.\n",
       "Job %id%: changes made on revision 5 kept in \"%kept%\". The server now holds revision 6.\n"},
      {"unedited", false, false, "Job %id% was not checked in: the copy is older than revision 6.\n",
       "Job %id%: older than revision 6, kept as \"%kept%\".\n"},
      {"edited, the record without the copy's bytes", true, true,
       "Job %id% was not checked in: the copy is older than revision 6.\n",
       "Job %id%: older than revision 6, kept as \"%kept%\".\n"},
  };
  const auto filled = [](std::string words, const std::string& placeholder, const std::string& value) {
    for (size_t at = words.find(placeholder); at != std::string::npos; at = words.find(placeholder, at + value.size()))
      words.replace(at, placeholder.size(), value);
    return words;
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "95" + std::to_string(++n);
    Seed(id, "city spread.indd", 5, kStaleCopyUserID);
    const std::string work = U8(Record(id).GetLocalFile());
    ASSERT_EQ(U8(CJobFileManager::Download(Record(id), -1, kTrue)), work);
    const std::string copy = c.edited ? "the person's edits of revision 5" : Bytes("city spread.indd", 5);
    if (c.edited) WriteFile(work, copy);
    if (c.recordOfAnEarlierVersion)
      WriteFile(U8(CJobFileManager::GetRevisionRecordPath(PMString(work))),
                "revision=5\nfile=" + U8(Record(id).GetFileIdentifier()) + "\n");

    Store().AddRevision(id, "city spread.indd", Bytes("city spread.indd", 6), kStaleCopyFirstMs + 6 * 3600000LL);
    HostAlerts::Reset();
    K2Vector<PMString> ids = One(id);
    model_->CheckIn(ids, -1, PMString());
    const ProcessRun checkIn = Pump();
    ASSERT_TRUE(checkIn.ended);
    EXPECT_EQ(Told(checkIn), filled(c.refused, "%id%", id));
    EXPECT_EQ(ReadFile(work), copy) << "the copy is left as it was";

    HostAlerts::Reset();
    model_->OpenFile(PMString(id), 1, 0, 0);
    const ProcessRun open = Pump();
    ASSERT_TRUE(open.ended);
    EXPECT_EQ(ReadFile(work), Bytes("city spread.indd", 6)) << "the held revision's bytes";
    const std::vector<std::string> kept = KeptPaths(id);
    ASSERT_EQ(kept.size(), 1u) << "the copy is kept aside";
    EXPECT_EQ(ReadFile(kept[0]), copy);
    EXPECT_EQ(Told(open), filled(filled(c.told, "%id%", id), "%kept%", kept[0]));
    EXPECT_EQ(Store().Get(id)->revisions.size(), 6u);
  }
}

}  // namespace
}  // namespace qztest
