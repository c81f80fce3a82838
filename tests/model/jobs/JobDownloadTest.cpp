// Downloading a job's working file against the stand-in server: when it is
// fetched, where it goes, how often a bad answer is fetched again, and that
// no failure of any request on the way touches the file the user works on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "HostDesktop.h"
#include "HostDocumentFile.h"
#include "IDocumentList.h"
#include "IDTime.h"
#include "IQZMCheckoutJobsData.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "QuzaraException.h"
#include "TransportRoutes.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;
using qzserver::Fault;
using qzserver::JobStore;

const std::string kServerBytes(2048, 's');
const std::string kUserEdits = "the user's own edits, not yet checked in\n";
// A short JSON error envelope, as a proxy or a failing server writes it into a 200 reply.
const char kErrorBody[] = "{\"serverResponse\":{\"success\":false,\"message\":\"disk full\",\"errCode\":500}}";

std::string FilePath(const std::string& fileID) { return std::string(qzserver::kFileStreamPath) + fileID; }

void SetModifiedMs(const std::string& path, int64 milliseconds) {
  ASSERT_TRUE(AFile::SetAttribute(IDFile(path), AFile::kModificationTime,
                                  IDTime(static_cast<uint64>(milliseconds) * 10000 + kTicksFrom1601To1970)));
}

int64 ModifiedSeconds(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64>(st.st_mtim.tv_sec) : -1;
}

// Names of the hidden partial downloads left in a folder.
std::vector<std::string> Leftovers(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().rfind(".qzdownload-", 0) == 0) names.push_back(entry.path().string());
  return names;
}

class JobDownloadTest : public JobStateTest {
 protected:
  // A job the user holds, with the user's edits in its working file, older
  // than the server's copy (so a download would fetch it).
  CQZJobTO HeldJobWithEdits(const std::string& id) {
    Seed(id, "1", "story.txt", kServerBytes);
    CQZJobTO job = Record(id);
    local_ = job.GetLocalFile().GetUTF8String();
    WriteFile(local_, kUserEdits);
    SetModifiedMs(local_, kServerFileTimeMs - 3600000);
    return job;
  }

  std::string Download(const CQZJobTO& job, bool16 force = kFalse) {
    return CJobFileManager::Download(job, -1, force).GetUTF8String();
  }

  std::string local_;
};

TEST_F(JobDownloadTest, AFetchedFileCarriesTheServersTimeAndACurrentCopyIsNotFetchedAgain) {
  Seed("501", "");
  const CQZJobTO job = Record("501");
  const std::string path = Download(job);
  EXPECT_EQ(path, job.GetLocalFile().GetUTF8String());
  EXPECT_EQ(ReadFile(path), "server bytes");
  EXPECT_EQ(ModifiedSeconds(path), kServerFileTimeMs / 1000);
  EXPECT_EQ(RequestsTo(FilePath("jf-501-1")), 1u);

  EXPECT_EQ(Download(job), path);
  EXPECT_EQ(RequestsTo(FilePath("jf-501-1")), 1u) << "the current copy is used as it is";
  EXPECT_TRUE(Leftovers(fs::path(path).parent_path().string()).empty());
}

TEST_F(JobDownloadTest, AnErrorReplyIsFetchedThreeTimesAndNeverTakenForTheFile) {
  // One job the user holds (its edits must stay), one fetched for the first time.
  const CQZJobTO held = HeldJobWithEdits("502");
  Seed("503", "", "story.txt", kServerBytes);
  const CQZJobTO fresh = Record("503");
  for (const char* fileID : {"jf-502-1", "jf-503-1"}) server_->SetFault(FilePath(fileID), Fault{200, kErrorBody});

  EXPECT_EQ(Download(held), "");
  EXPECT_EQ(RequestsTo(FilePath("jf-502-1")), 3u);
  EXPECT_EQ(ReadFile(local_), kUserEdits);

  EXPECT_EQ(Download(fresh), "");
  EXPECT_EQ(RequestsTo(FilePath("jf-503-1")), 3u);
  EXPECT_FALSE(fs::exists(fresh.GetLocalFile().GetUTF8String())) << "no file under the real name";
  EXPECT_TRUE(Leftovers(fs::path(local_).parent_path().string()).empty());
}

TEST_F(JobDownloadTest, AShortFileThatIsNoErrorReplyIsTaken) {
  Seed("504", "", "note.txt", "{\"ServerResponse\":1}");
  const CQZJobTO job = Record("504");
  EXPECT_EQ(ReadFile(Download(job)), "{\"ServerResponse\":1}");
  EXPECT_EQ(RequestsTo(FilePath("jf-504-1")), 1u);
}

// What a fetched file must look like to be fetched again: any length other
// than the job record's, or the server's error envelope of any length. Sizes
// are 64-bit: a 3 GiB file is far from anything a 32-bit size could hold.
TEST_F(JobDownloadTest, AFileOfTheWrongLengthOrAnErrorReplyOfAnyLengthIsFetchedAgain) {
  struct RetryCase {
    const char* name;
    std::string text;      // the file's start
    uint64_t size;         // the file's size (sparse beyond the text)
    int64 jobSize;         // 0: the record has no size
    bool retry;
  };
  const std::string envelope = "{\"serverResponse\":{}}";
  const std::string xmlEnvelope = "<?xml version=\"1.0\"?>\n<ServerResponse><success>false</success>";
  const RetryCase cases[] = {
      {"short JSON error reply", envelope, 1024, 2048, true},
      {"JSON error reply as long as the job", envelope, 4096, 4096, true},
      {"XML error reply as long as the job", xmlEnvelope, 4096, 4096, true},
      {"XML error reply with a lower-case root", "<serverResponse><success>false</success>", 4096, 4096, true},
      {"XML error reply, empty root element", "<ServerResponse/>", 4096, 4096, true},
      {"XML error reply after a mark and a comment", "\xEF\xBB\xBF<!-- reply -->\n<serverResponse >", 4096, 4096, true},
      {"JSON error reply, record without a size", "\xEF\xBB\xBF \n{ \"serverResponse\":{}}", 300, 0, true},
      {"half of the job's bytes", "plain text", 22, 44, true},
      {"more than the job's bytes", "plain text", 45, 44, true},
      {"the job's bytes", "plain text", 44, 44, false},
      {"the word inside a JSON file", "{\"note\":\"serverResponse\"}", 512, 512, false},
      {"another member name", "{\"ServerResponse\":{}}", 512, 512, false},
      {"an XML file that is no envelope", "<?xml version=\"1.0\"?><doc>ServerResponse</doc>", 512, 512, false},
      {"an element named like the envelope's start", "<ServerResponseLog/>", 512, 512, false},
      {"empty for a job with bytes", "", 0, 10, true},
      {"empty for an empty job", "", 0, 0, false},
      {"3 GiB", "plain text", 3ULL << 30, 3LL << 30, false},
      {"3 GiB of a 4 GiB job", "plain text", 3ULL << 30, 4LL << 30, true},
  };
  const std::string path = documents_.str() + "/fetched.bin";
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.text);
    fs::resize_file(path, c.size);
    CQZJobTO job;
    job.SetJobID("509");
    job.SetTrueFileSize(c.jobSize);
    EXPECT_EQ(CJobFileManager::CanRetryDownload(job, PMString(path)) != kFalse, c.retry);
  }
}

// A body cut short with a length header that matches it, and an error reply
// longer than the file it would replace: neither becomes the working file,
// each is fetched three times, and the user's file stays as it was.
TEST_F(JobDownloadTest, AShortBodyOrALongErrorReplyNeverReplacesTheWorkingFile) {
  struct BadReply {
    const char* name;
    Fault fault;
  };
  std::string longJson = "{\"serverResponse\":{\"success\":false,\"message\":\"" + std::string(3000, 'x') + "\"}}";
  const BadReply replies[] = {
      {"22 of 44 bytes", Fault{200, std::string(22, 's'), "application/octet-stream"}},
      {"a long JSON error reply", Fault{200, longJson, "application/json"}},
      {"a long XML error reply", Fault{200, qzserver::ErrorEnvelopeXml(500, std::string(3000, 'x'))}},
  };
  int n = 0;
  for (const BadReply& reply : replies) {
    SCOPED_TRACE(reply.name);
    const std::string id = std::to_string(520 + n++);
    const CQZJobTO held = HeldJobWithEdits(id);
    CQZJobTO job = held;
    if (std::string(reply.name) == "22 of 44 bytes") job.SetTrueFileSize(44);
    const std::string file = FilePath(JobStore::FileIDFor(id, 1));
    server_->SetFault(file, reply.fault);
    EXPECT_EQ(Download(job), "");
    EXPECT_EQ(RequestsTo(file), 3u);
    EXPECT_EQ(ReadFile(local_), kUserEdits);
    EXPECT_TRUE(Leftovers(fs::path(local_).parent_path().string()).empty());
  }
}

// Download, then open: a text file goes to its default application. A
// download that gave no file opens nothing.
TEST_F(JobDownloadTest, DownloadAndOpenOpensOnlyWhatArrived) {
  HostDesktop::Reset();
  Seed("530", "");
  const CQZJobTO job = Record("530");
  const std::string path = CJobFileManager::DownloadAndOpen(job, kTrue, K2::kSuppressUI, -1).GetUTF8String();
  EXPECT_EQ(path, job.GetLocalFile().GetUTF8String());
  EXPECT_EQ(ReadFile(path), "server bytes");
  EXPECT_EQ(HostDesktop::OpenedFiles(), std::vector<std::string>{path});

  Seed("531", "", "story.txt", kServerBytes);
  const CQZJobTO broken = Record("531");
  server_->SetFault(FilePath("jf-531-1"), Fault{200, kErrorBody});
  EXPECT_EQ(CJobFileManager::DownloadAndOpen(broken, kTrue, K2::kSuppressUI, -1).GetUTF8String(), "");
  EXPECT_EQ(HostDesktop::OpenedFiles(), std::vector<std::string>{path}) << "nothing more opened";
}

// A layout comes from the server and opens as a document of the host.
TEST_F(JobDownloadTest, DownloadAndOpenOpensALayoutInTheHost) {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const fs::path made = documents_.path() / "made" / "Cover.indd";
  fs::create_directories(made.parent_path());
  const UIDRef draft = documents->NewDoc(PMString("Cover.indd"));
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(made.string())), kSuccess);
  documents->CloseDoc(draft);
  Seed("532", "1", "Cover.indd", ReadFile(made));
  const CQZJobTO job = Record("532");

  const std::string path = CJobFileManager::DownloadAndOpen(job, kTrue, K2::kSuppressUI, -1).GetUTF8String();

  EXPECT_EQ(path, job.GetLocalFile().GetUTF8String());
  EXPECT_EQ(ReadFile(path), ReadFile(made));
  const UIDRef opened = documents->FindDoc(IDFile(path));
  EXPECT_NE(opened.GetDataBase(), nullptr) << "open in the host";
  while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
}

TEST_F(JobDownloadTest, AFirst404RefreshesTheJobAndFetchesItsNewFileOnce) {
  Seed("505", "");
  const CQZJobTO stale = Record("505");
  Store().AddRevision("505", "story.txt", "revision two", kServerFileTimeMs + 60000, "", "", true);

  const std::string path = Download(stale);
  EXPECT_EQ(ReadFile(path), "revision two");
  EXPECT_EQ(ModifiedSeconds(path), kServerFileTimeMs / 1000 + 60);
  EXPECT_EQ(RequestsTo(FilePath("jf-505-1")), 1u);
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 1u);
  EXPECT_EQ(RequestsTo(FilePath("jf-505-2")), 1u);
}

TEST_F(JobDownloadTest, ASecond404AndOtherErrorsReachTheCaller) {
  Seed("506", "");
  const CQZJobTO stale = Record("506");
  const std::string newID = Store().AddRevision("506", "story.txt", "gone too", kServerFileTimeMs, "", "", true);
  server_->SetFault(FilePath(newID), Fault{404, qzserver::ErrorEnvelopeXml(404, "no file")});
  try {
    Download(stale);
    ADD_FAILURE() << "a second 404 must fail";
  } catch (const QuzaraException& failure) {
    EXPECT_EQ(CQZMXmlUtils::GetErrorCode(PMString(failure.what())), 404);
  }
  EXPECT_EQ(RequestsTo(FilePath("jf-506-1")), 1u);
  EXPECT_EQ(RequestsTo(FilePath(newID)), 1u);

  // Any other error on the first fetch is not a reason to refresh.
  Seed("507", "");
  server_->SetFault(FilePath("jf-507-1"), Fault{500, qzserver::ErrorEnvelopeXml(500, "broken")});
  server_->ClearRequests();
  EXPECT_THROW(Download(Record("507")), QuzaraException);
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 0u);
}

TEST_F(JobDownloadTest, ReadOnlyAndPreviousVersionCopiesGoBesideTheWorkingFile) {
  CQZJobTO job = HeldJobWithEdits("508");
  job.SetVersionNumber("3");
  utils_->AddToOpenReadOnlyJobs("508");
  const std::string readOnly = Download(job, kTrue);
  EXPECT_EQ(readOnly, job.GetReadOnlyFilePath().GetUTF8String());
  EXPECT_EQ(ReadFile(readOnly), kServerBytes);
  utils_->RemoveFromOpenReadOnlyJobs("508");

  utils_->AddToOpenReadOnlyVersionJobs("508");
  const std::string previous = Download(job, kTrue);
  EXPECT_EQ(previous, job.GetReadOnlyPrevVersionFilePath().GetUTF8String());
  EXPECT_EQ(ReadFile(previous), kServerBytes);

  // A failed read-only fetch removes its own copy only; the cut connection
  // reaches the caller.
  server_->SetFault(FilePath("jf-508-1"), Fault{0, "", "", 0, true});
  EXPECT_THROW(Download(job, kTrue), QuzaraException);
  EXPECT_FALSE(fs::exists(previous));
  EXPECT_TRUE(fs::exists(readOnly));
  EXPECT_EQ(ReadFile(local_), kUserEdits);
}

// Every request of the road from check-out to check-in, each with each
// fault: whatever the request answers, the working file keeps the user's
// bytes and no partial download is left beside it.
TEST_F(JobDownloadTest, NoFaultOnTheRoadTouchesTheUsersWorkingFile) {
  struct FaultCase {
    const char* name;
    Fault fault;
    bool abortDownload;  // the user gives the stalled download up
  };
  const FaultCase faults[] = {
      {"refused", Fault{0, "", "", 0, true}, false},
      {"server error", Fault{503, qzserver::ErrorEnvelopeXml(503, "unavailable")}, false},
      {"cut mid-body", Fault{0, "", "", 0, false, 100}, false},
      // A file that stops coming is given up by the user; a request is only late.
      {"slow", Fault{0, "", "", 0, false, -1, 100}, true},
      {"error reply", Fault{200, kErrorBody}, false},
  };
  enum Step { kCheckOut, kDownload, kRefresh, kCancel, kCheckIn };
  const std::pair<Step, const char*> steps[] = {{kCheckOut, qzserver::kCheckOutJobsPath},
                                                {kDownload, nullptr},
                                                {kRefresh, qzserver::kJobDetailsPath},
                                                {kCancel, qzserver::kCancelCheckoutPath},
                                                {kCheckIn, qzserver::kCheckInJobPath}};
  InterfacePtr<IQZMCheckoutJobsData> downloads(WorkspaceData<IQZMCheckoutJobsData>());
  ASSERT_TRUE(downloads);
  int n = 0;
  for (const auto& [step, path] : steps) {
    for (const FaultCase& f : faults) {
      const std::string id = std::to_string(600 + n++);
      SCOPED_TRACE(std::string(path ? path : "file stream") + ": " + f.name + " (job " + id + ")");
      CQZJobTO job = HeldJobWithEdits(id);
      server_->ClearFaults();
      if (step == kRefresh) {
        // The file is gone, so that the job is asked for again (and the
        // download fails in the end whatever that answer is).
        server_->SetFault(FilePath(JobStore::FileIDFor(id, 1)), Fault{404, qzserver::ErrorEnvelopeXml(404, "gone")});
      }
      Fault fault = f.fault;
      if (f.abortDownload && path) fault = Fault{0, "", "", 50};
      server_->SetFault(path ? path : FilePath(JobStore::FileIDFor(id, 1)), fault);
      if (f.abortDownload && !path) {
        downloads->AddJobToCheckoutProcess(PMString(id));
        downloads->AbortCheckoutProcess(PMString(id));
      }
      try {
        switch (step) {
          case kCheckOut: job.CheckOut(); break;
          case kDownload:
          case kRefresh: CJobFileManager::Download(job, -1, kTrue); break;
          case kCancel: job.CancelCheckout(); break;
          case kCheckIn: job.CheckIn(); break;
        }
      } catch (const QuzaraException&) {
        // A failure may reach the caller; the file is what matters here.
      }
      downloads->RemoveJob(PMString(id));
      downloads->RemoveFromDownloadProcess(PMString(id));
      EXPECT_EQ(ReadFile(local_), kUserEdits);
      EXPECT_TRUE(Leftovers(fs::path(local_).parent_path().string()).empty());
    }
  }
}

// Job IDs that differ only where a folder name cannot hold the character
// ("a:1" and "a_1") have folders of their own: the ordinary download of one
// never touches the working file of the other, which the user holds with
// edits not checked in. A held job's folder as an earlier version named it
// (shared by both IDs) moves to the held job's own name at the login's
// clean-up, before any download can reach it.
TEST_F(JobDownloadTest, ADownloadOfOneJobNeverTouchesTheHeldFileOfAJobWhoseIDDiffersInAColon) {
  for (const bool earlierFolder : {false, true}) {
    SCOPED_TRACE(earlierFolder ? "in the folder of an earlier version" : "in the job's own folder");
    const std::string suffix = earlierFolder ? "2" : "1";
    const std::string heldID = "a:" + suffix;
    const std::string otherID = "a_" + suffix;
    const CQZJobTO held = HeldJobWithEdits(heldID);
    Seed(otherID, "", "story.txt", "the other job's bytes");
    if (earlierFolder) {
      const std::string work = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
      fs::rename(fs::path(local_).parent_path(), work + otherID);
      local_ = work + otherID + "/story.txt";
      ASSERT_EQ(ReadFile(local_), kUserEdits);
      utils_->PostLoginProcess();
      CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    }

    const std::string other = Download(Record(otherID));

    EXPECT_EQ(ReadFile(other), "the other job's bytes");
    const std::string heldFile = held.GetLocalFile().GetUTF8String();
    EXPECT_NE(other, heldFile);
    EXPECT_EQ(ReadFile(heldFile), kUserEdits) << "the held job's edits are where the job finds them";
    EXPECT_EQ(CJobFileManager::GetJobIDFromFile(IDFile(heldFile)).GetUTF8String(), heldID);
    EXPECT_EQ(CJobFileManager::GetJobIDFromFile(IDFile(other)).GetUTF8String(), otherID);
  }
}

// A folder an earlier version kept for a job ("a:1" kept its work in "a_1")
// that the login's clean-up could not give to one held job stays as it is,
// the user's edits in it whole, and no download writes into it: the
// ordinary download of the job whose ID the old folder's name spells goes to
// that job's own folder, and the held job's own download to its own. The
// log says which folder stayed and why where the clean-up knew it.
TEST_F(JobDownloadTest, AnOldFolderNoHeldJobCouldTakeIsLeftAloneAndNoDownloadWritesIntoIt) {
  enum class Corner { kTwoHeldJobsHadIt, kOwnFolderHoldsFiles, kNoHeldListToBeHad, kEditedJobHeldNoMore };
  const struct {
    const char* name;
    Corner corner;
    const char* suffix;
    const char* fileOwner;  // whose the old folder's file is then said to be
    const char* logged;     // what the log says of the old folder ("" for nothing)
  } cases[] = {
      {"two held jobs had the folder", Corner::kTwoHeldJobsHadIt, "1", "", "both kept their files in it"},
      {"the held job's own folder holds files already", Corner::kOwnFolderHoldsFiles, "2", "a:2",
       "has files in its own folder"},
      {"the held jobs cannot be had from the server", Corner::kNoHeldListToBeHad, "3", "a:3", ""},
      // Nothing tells whose the file is: it reads as the earlier version read it.
      {"the job with the edits is held no more", Corner::kEditedJobHeldNoMore, "4", "a_4", ""},
  };
  const std::string work = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
  const auto logFile = LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string heldID = std::string("a:") + c.suffix;
    const std::string otherID = std::string("a_") + c.suffix;
    const std::string oldFolder = work + otherID;
    HeldJobWithEdits(heldID);
    fs::rename(fs::path(local_).parent_path(), oldFolder);
    const std::string oldFile = oldFolder + "/story.txt";
    ASSERT_EQ(ReadFile(oldFile), kUserEdits);
    Seed(otherID, "", "story.txt", "the other job's bytes");
    switch (c.corner) {
      case Corner::kTwoHeldJobsHadIt:
        Seed(std::string("a/") + c.suffix, "1", "story.txt", kServerBytes);
        break;
      case Corner::kOwnFolderHoldsFiles:
        fs::create_directories(work + "a%3A" + c.suffix);
        WriteFile(work + "a%3A" + c.suffix + "/notes.txt", "a file of the job's own folder");
        break;
      case Corner::kNoHeldListToBeHad: {
        qzserver::Fault refused;
        refused.status = 500;
        refused.times = -1;
        for (const char* path : {"/home/rest/job/checkedOut.xml", "/home//rest/job/checkedOut.xml"})
          server_->SetFault(path, refused);
        // The user's jobs are listed as the jobs panel lists them.
        utils_->ListJobs();
        break;
      }
      case Corner::kEditedJobHeldNoMore:
        Store().Update(heldID, [](qzserver::StoredJob& j) { j.checkedOutByID.clear(), j.checkedOutByName.clear(); });
        break;
    }
    // Edits of long ago: untouched for longer than the clean-up keeps a file.
    ASSERT_TRUE(AFile::SetAttribute(IDFile(oldFile), AFile::kAccessTime,
                                    IDTime(static_cast<uint64>(kServerFileTimeMs - 30LL * 86400000) * 10000 +
                                           kTicksFrom1601To1970)));
    const size_t logLines = ReadLogLines(logFile).size();
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    EXPECT_EQ(ReadFile(oldFile), kUserEdits) << "the clean-up left the old folder as it was";

    EXPECT_EQ(Download(Record(otherID)), work + "a%5F" + c.suffix + "/story.txt");
    EXPECT_EQ(ReadFile(work + "a%5F" + c.suffix + "/story.txt"), "the other job's bytes");
    if (c.corner != Corner::kEditedJobHeldNoMore) {
      EXPECT_EQ(Download(Record(heldID)), work + "a%3A" + c.suffix + "/story.txt");
      EXPECT_EQ(ReadFile(work + "a%3A" + c.suffix + "/story.txt"), kServerBytes);
    }

    EXPECT_EQ(ReadFile(oldFile), kUserEdits) << "no download wrote over the user's edits";
    std::vector<std::string> inOldFolder;
    for (const auto& entry : fs::directory_iterator(oldFolder)) inOldFolder.push_back(entry.path().filename().string());
    EXPECT_EQ(inOldFolder, std::vector<std::string>{"story.txt"}) << "nothing was written into the old folder";
    EXPECT_EQ(CJobFileManager::GetJobIDFromFile(IDFile(oldFile)).GetUTF8String(), c.fileOwner);
    const std::vector<std::string> lines = ReadLogLines(logFile);
    bool said = false;
    for (size_t i = logLines; i < lines.size(); ++i)
      said = said || (lines[i].find("'" + oldFolder + "' stays where it is") != std::string::npos &&
                      lines[i].find(c.logged) != std::string::npos);
    EXPECT_EQ(said, *c.logged != 0) << "the log tells of the folder left alone";
    server_->ClearFaults();
  }
}

// Without the login's clean-up, a held job that asks for its working file
// first finds its work where an earlier version kept it: the folder moves to
// the job's own name then, and another job whose ID only a colon sets apart
// gets a folder of its own.
TEST_F(JobDownloadTest, AHeldJobAskingForItsFileTakesItsFolderOfTheOldNamingAlong) {
  const CQZJobTO held = HeldJobWithEdits("b:3");
  const std::string work = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
  fs::rename(fs::path(local_).parent_path(), work + "b_3");
  Seed("b_3", "", "story.txt", "the other job's bytes");

  EXPECT_EQ(ReadFile(Record("b:3").GetLocalFile().GetUTF8String()), kUserEdits);
  EXPECT_EQ(ReadFile(Download(Record("b_3"))), "the other job's bytes");
  EXPECT_EQ(ReadFile(held.GetLocalFile().GetUTF8String()), kUserEdits);
}

}  // namespace
}  // namespace qztest
