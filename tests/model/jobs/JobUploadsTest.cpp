// The job record's uploads against the stand-in server over loopback: the
// fields of every form as the server recorded them, gzip bodies checked with
// gzip itself, what the server then holds, and refusals that must leave the
// user's file and the job as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "JobStateRoutes.h"
#include "JobCreateRoutes.h"
#include "IQZServerFacade.h"
#include "QZJobCreation.h"
#include "QZServerReply.h"
#include "QZJobDetails.h"
#include "QZServices.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZServerResponseData.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "QuzaraException.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;
using qzserver::FormPart;
using qzserver::StoredJob;
using qzserver::StoredUpload;

using qztest::U8;

// A text that compresses well, as working files of text jobs do.
std::string TextBytes(size_t size) {
  // Lines are numbered, so the text is the same on each call with one size; tests call it again
  // with that size instead of keeping a copy to compare. The last line is usually cut short, since
  // the loop overshoots and resize trims to the exact byte count.
  std::string text;
  for (int line = 0; text.size() < size; ++line) text += "Line " + std::to_string(line) + " of the story & more\n";
  text.resize(size);
  return text;
}

// The statuses of these tests: OPEN grants every right, LOCKED none.
constexpr const char* kSessionInfo =
    "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
    "<tenantID>7</tenantID><userName>demo</userName><userID>1</userID><roles><role>ROLE_INDESIGN_PI_USER</role>"
    "</roles><statusRights><StatusRightsTO><statusTORef><name>OPEN</name><uniqueIdentifier>OPEN</uniqueIdentifier>"
    "</statusTORef><canCheckOut>true</canCheckOut><canEditMetadata>true</canEditMetadata>"
    "<canChangeStatus>true</canChangeStatus><canChangeAssignment>true</canChangeAssignment></StatusRightsTO>"
    "<StatusRightsTO><statusTORef><name>LOCKED</name><uniqueIdentifier>LOCKED</uniqueIdentifier></statusTORef>"
    "</StatusRightsTO></statusRights></SessionInfoTO></resultList></ServerResponse>";

// Passed to Seed as clientDetails, so the flag is set in the client's record while the server's
// job and the jobs model are left without it.
constexpr const char* kRelink = "<relinkChildren>true</relinkChildren>";

class JobUploadsTest : public qztest::LoggedInTest {
 protected:
  // The translation carries the %jobname% placeholder, so a test can tell from the alert's text
  // that the job's name was really filled in: for the job "Story J3" it reads "File of Story J3
  // refused."
  void SetUp() override {
    HostStrings::AddTranslation("0x1a4f00kQZMFileUploadFailedMsgKey", "File of %jobname% refused.");
    StartServer(qzserver::CheckinOptions());
  }

  // The login comes first, and the session info is set after it so that the rights of kSessionInfo
  // are the ones in force. Only txt is registered as compressible, which is why story.txt travels
  // gzipped and photo.jpg as it is.
  void StartServer(const qzserver::CheckinOptions& options) {
    LogInToNewServer([options](qzserver::StandInServer& server) { InstallCheckinRoutes(server, options); });
    prefs_->SetSessionInfo(PMString(kSessionInfo));
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetCompressableTypes({{PMString("txt"), PMString("text/plain")}});
  }

  qzserver::JobStore& Store() { return server_->Jobs(); }

  // A job on the server with one revision of `fileName`, in status OPEN,
  // held by `holderID` ("" for nobody), as the client reads it (with
  // `clientDetails` added to what the server sent); the jobs model knows it
  // as the server sent it.
  CQZJobTO Seed(const std::string& id, const std::string& fileName, const std::string& bytes,
                const std::string& holderID = "1", const std::string& clientDetails = "") {
    // The assignee U-bob is the starting point for the check-in tests: choosing U-bob again counts
    // as no change, while choosing U-carol does.
    StoredJob job;
    job.id = id;
    job.name = "Story " + id;
    job.statusID = job.statusName = "OPEN";
    job.assigneeID = "U-bob";
    job.assigneeName = "Bob";
    // User "1" is the userID in kSessionInfo, so the default holder is the logged-in user. Any
    // other ID gets the name "Other", which the refusal message for a job held by someone else is
    // expected to quote. An empty ID leaves both holder fields unset.
    if (!holderID.empty()) {
      job.checkedOutByID = holderID;
      job.checkedOutByName = holderID == "1" ? "Demo User" : "Other";
    }
    Store().Put(job);
    // Each seeded job starts with exactly one revision, so a test that expects a new one looks for
    // two, and a refused upload must leave one.
    Store().AddRevision(id, fileName, bytes, 1767225600000LL);
    const std::string reply = "<ServerResponse><success>true</success><resultList>" +
                              qzserver::JobStore::JobXml(*Store().Get(id)) + "</resultList></ServerResponse>";
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    model->Create(PMString(reply));
    // The extra details go into the copy read by the client after the model has been given the
    // plain reply. They are placed before the last closing details tag, so the job XML must
    // contain one: with none, rfind yields npos and insert throws. An empty clientDetails changes
    // nothing.
    std::string clientReply = reply;
    clientReply.insert(clientReply.rfind("</details>"), clientDetails);
    return ReplyJob(PMString(clientReply));
  }

  // Writes the job's local working file.
  static std::string WriteLocal(const CQZJobTO& job, const std::string& bytes) {
    // The path comes from the record itself, so the file lands where the upload methods will look
    // for it. The job needs a revision file for this, as the local path is empty without one.
    const std::string path = U8(job.GetLocalFile());
    qztest::WriteFile(path, bytes);
    return path;
  }

  // Refused uploads are recorded too, with accepted false. With no upload at all this gives an
  // empty record, whose Names are "" and whose Values are "(absent)", so a comparison fails with a
  // readable message rather than reading past the end.
  StoredUpload LastUpload() {
    const std::vector<StoredUpload> uploads = Store().Uploads();
    return uploads.empty() ? StoredUpload() : uploads.back();
  }

  // Parts are joined in the order the server received them, so comparing with an expected string
  // checks the order and any duplicates as well as which fields are there. The expected lists have
  // the file first, the other fields in alphabetical order and submit last.
  static std::string Names(const StoredUpload& upload) {
    std::string names;
    for (const FormPart& part : upload.parts) names += (names.empty() ? "" : ",") + part.name;
    return names;
  }

  // The first part of that name wins. A field that was not sent reads "(absent)", which keeps it
  // apart from one sent with an empty value.
  static std::string Value(const StoredUpload& upload, const std::string& name) {
    for (const FormPart& part : upload.parts)
      if (part.name == name) return part.content;
    return "(absent)";
  }

  // The file part's bytes, decompressed by gzip itself when the form says
  // they were compressed (after gzip -t has accepted them).
  std::string FileAsUserSees(const StoredUpload& upload) {
    // The part is written to disk because gzip reads it from there. The check of the exit status
    // is an EXPECT, since an ASSERT cannot be used in a function that returns a value.
    const fs::path part = documents_ / "part.bin";
    qztest::WriteFile(part, Value(upload, "file"));
    if (Value(upload, "compressed") != "gz") return qztest::ReadFile(part);
    const qztest::ToolRun test = qztest::RunTool("gzip -t < " + qztest::Quoted(part.string()));
    EXPECT_EQ(test.status, 0) << test.output;
    return qztest::RunTool("gzip -dc < " + qztest::Quoted(part.string())).output;
  }

  // Whole milliseconds, with the rest of the nanoseconds dropped: 5 s and 123456789 ns give 5123.
  // The forms must carry the same number, so rounding up here would make the date checks fail now
  // and then.
  static int64 ModifiedMs(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return static_cast<int64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  }

  // The parsed document is released when this returns, so the record is built from its node while
  // the document still exists.
  static CQZJobTO ReplyJob(const PMString& reply) {
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    return CQZJobTO(CQZMXmlUtils::GetNodeByName("modelObjectTO", document.get()));
  }
};

// Both ways of sending a revision are run for a compressible and a plain type, and each row lists
// the complete form, so a field that is added, lost or moved shows up at once.
TEST_F(JobUploadsTest, RevisionFormsCarryTheirFieldsAndAGzipBodyForCompressibleTypes) {
  const std::string text = TextBytes(200000);
  // Five thousand equal bytes would pack very well. The photo is still expected without the
  // compressed field, which shows that the registered types decide and not the content.
  const std::string photo(5000, '\xff');
  const struct {
    const char* what;
    const char* file;
    const std::string* bytes;
    int road;  // 0 SetRevisionForJob, 1 simple with clear links, 2 simple without
    const char* names;
  } cases[] = {
      {"own revision of a text", "story.txt", &text, 0,
       "file,compressed,filterLinks,jobIdentifier,modDateUTCString,revisionCreatorVersion,submit"},
      {"own revision of a photo", "photo.jpg", &photo, 0,
       "file,filterLinks,jobIdentifier,modDateUTCString,revisionCreatorVersion,submit"},
      {"simple revision clearing links", "story.txt", &text, 1,
       "file,clearLinks,compressed,filterLinks,jobIdentifier,modDateUTCString,revisionCreatorVersion,submit"},
      {"simple revision keeping links", "photo.jpg", &photo, 2,
       "file,clearLinks,filterLinks,jobIdentifier,modDateUTCString,revisionCreatorVersion,submit"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The four rows use the IDs J&1 to J&4, so no row can pass on a revision stored by an earlier
    // one.
    const std::string id = "J&" + std::to_string(++n);  // IDs with "&" reach the server whole
    CQZJobTO job = Seed(id, c.file, "old");
    const std::string path = WriteLocal(job, *c.bytes);
    // SetRevisionForJob finds the working file through the record, whereas the simple form is
    // handed the path. Both are expected at the same server path with the same common fields.
    const PMString reply = c.road == 0 ? job.SetRevisionForJob()
                                       : job.SetSimpleRevisionForJob(PMString(path), -1, c.road == 1 ? 1 : 0);
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << c.what << ": " << U8(reply);
    const StoredUpload upload = LastUpload();
    EXPECT_EQ(upload.path, qzserver::kSetRevisionPath) << c.what;
    EXPECT_EQ(Names(upload), c.names) << c.what;
    EXPECT_EQ(Value(upload, "jobIdentifier"), id) << c.what;
    EXPECT_EQ(Value(upload, "modDateUTCString"), std::to_string(ModifiedMs(path))) << c.what;
    // A search with rfind from position 0 can match only at the very start, so this checks the
    // prefix and leaves the version that follows it open.
    EXPECT_EQ(Value(upload, "revisionCreatorVersion").rfind("InDesign ", 0), 0u) << c.what;
    EXPECT_EQ(Value(upload, "filterLinks"), "false") << c.what;
    EXPECT_EQ(Value(upload, "submit"), "send") << c.what;
    // The record's own revision sends no clearLinks field at all, which the comparison of names
    // has already checked. The simple form sends it either way, spelled "True" or "False" with a
    // capital, unlike filterLinks.
    if (c.road != 0) {
      EXPECT_EQ(Value(upload, "clearLinks"), c.road == 1 ? "True" : "False") << c.what;
    }
    // First the form's own file, unpacked if it says gz, then what the server stored: the second
    // check shows that the server could undo the compression from the fields it was sent.
    EXPECT_EQ(FileAsUserSees(upload), *c.bytes) << c.what;
    EXPECT_EQ(Store().Get(id)->Current()->bytes, *c.bytes) << c.what;
    EXPECT_EQ(Store().Get(id)->revisions.size(), 2u) << c.what;
  }
  // Nothing of the gzip copies is left beside the user's files.
  for (const auto& entry : fs::recursive_directory_iterator(documents_.path()))
    EXPECT_NE(entry.path().extension(), ".gz") << entry.path();
}

// An empty path is answered with an empty reply and no request, even though the job itself has a
// revision file on record. The record's own file does not step in for the missing path.
TEST_F(JobUploadsTest, SimpleRevisionWithoutAPathSendsNothing) {
  CQZJobTO job = Seed("J1", "story.txt", "old");
  EXPECT_TRUE(job.SetSimpleRevisionForJob(PMString(), -1, 1).IsEmpty());
  EXPECT_TRUE(Store().Uploads().empty());
}

TEST_F(JobUploadsTest, RevisionWithoutAFileRepeatsTheServersFile) {
  // Both "&" and "+" have a meaning in URLs and form data. The lookup below uses the exact ID, so
  // it finds a second revision only if the ID arrived unchanged.
  CQZJobTO job = Seed("J&1+x", "story.txt", "current");
  // No local file is written in this test, so the bytes of the new revision can only come from the
  // revision the server already holds.
  const PMString reply = job.SaveRevision();
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);
  const std::optional<StoredJob> stored = Store().Get("J&1+x");
  ASSERT_EQ(stored->revisions.size(), 2u);
  EXPECT_EQ(stored->Current()->bytes, "current");
}

// Each row changes what the user chose and lists the whole form. A field is expected only where
// there is something to say: a transition, a note with visible text, an assignee that differs and
// may be changed, or a file.
TEST_F(JobUploadsTest, UnifiedCheckinSendsWhatTheCheckInNeedsAndNothingElse) {
  // These fields go with each check-in below, whatever the user chose. Rows that expect nothing
  // more add just the closing submit.
  const std::string base = "clearRelinkChildrenFlag,filterLinks,jobIdentifier,jobXML,revisionCreatorVersion";
  const struct {
    const char* what;
    const char* transition;
    const char* assignee;  // the assignee the user chose
    const char* status;
    const char* note;
    int16 withFile;
    const char* file;
    std::string names;
  } cases[] = {
      {"nothing but the check-in", "", "U-bob", "OPEN", "", 0, "story.txt", base + ",submit"},
      {"a note of white space only", "", "U-bob", "OPEN", " \t\n ", 0, "story.txt", base + ",submit"},
      {"transition, note, new assignee and file", "to-DONE", "U-carol", "OPEN", "  ready & set  ", 1, "story.txt",
       "file,alwaysNotify,assignee,clearRelinkChildrenFlag,compressed,filterLinks,jobIdentifier,jobXML,note,"
       "notifyAssignee,revisionCreatorVersion,transitionIdentifier,utcDateString,submit"},
      {"an assignee the status does not let change", "", "U-carol", "LOCKED", "", 0, "story.txt", base + ",submit"},
      {"a file that is not compressed", "", "U-bob", "OPEN", "", 1, "photo.jpg",
       "file,clearRelinkChildrenFlag,filterLinks,jobIdentifier,jobXML,revisionCreatorVersion,utcDateString,submit"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "J" + std::to_string(++n);
    // The client's record starts with the relink flag set, so that the checks below can see the
    // check-in clear it.
    CQZJobTO job = Seed(id, c.file, "old", "1", kRelink);
    const std::string path = WriteLocal(job, TextBytes(3000));
    // The status is changed in the client's record only. LOCKED grants no right to change the
    // assignment, so choosing U-carol there must add no assignee field, while the same choice
    // under OPEN does.
    CQZWorkflowStatusRef status;
    status.SetID(c.status);
    job.SetWorkflowStatusRef(status);
    CQZAssignedTo assignee;
    assignee.SetAssignedToID(c.assignee);
    assignee.SetAssignedToName(c.assignee);
    job.SetAssignedTo(assignee);

    // The second argument is 1 in each row, yet the notify fields are expected only where the
    // assignee really changes, which is the third row.
    job.UnifiedCheckin(PMString(c.transition), 1, PMString(c.note), -1, c.withFile);
    const StoredUpload upload = LastUpload();
    EXPECT_EQ(upload.path, qzserver::kUnifiedCheckinPath) << c.what;
    EXPECT_EQ(Names(upload), c.names) << c.what;
    // When neither field was sent both sides read "(absent)", so the check also holds for rows
    // without a notification. Where they are sent, the two must agree.
    EXPECT_EQ(Value(upload, "notifyAssignee"), Value(upload, "alwaysNotify")) << c.what;
    // The flag must be cleared before the job's XML is written, as the server reads it from there;
    // clearing it only afterwards would still send true.
    EXPECT_NE(Value(upload, "jobXML").find("<relinkChildren>false</relinkChildren>"), std::string::npos) << c.what;
    EXPECT_FALSE(job.IsRelinkChildren()) << c.what << ": the record keeps the flag cleared";
    if (c.withFile) {
      EXPECT_EQ(Value(upload, "utcDateString"), std::to_string(ModifiedMs(path))) << c.what;
      EXPECT_EQ(FileAsUserSees(upload), TextBytes(3000)) << c.what;
    }
  }
  // Index 2 belongs to the third row only because each row makes exactly one upload. A row added
  // before it, or one that sends nothing, would shift the index.
  const StoredUpload third = Store().Uploads()[2];
  // The note was entered as "  ready & set  ": the outer spaces are trimmed and the ampersand
  // arrives as typed. The same trimming turns the second row's white space into no note at all.
  EXPECT_EQ(Value(third, "note"), "ready & set");
  EXPECT_EQ(Value(third, "assignee"), "U-carol");
  EXPECT_EQ(Value(third, "notifyAssignee"), "true");
  EXPECT_EQ(Value(third, "transitionIdentifier"), "to-DONE");
}

TEST_F(JobUploadsTest, CheckInWithFileWithoutALocalPathSendsNoFile) {
  CQZJobTO job = Seed("J1", "story.txt", "old");
  job.SetRevisionFiles(CQZRevisionFiles());  // no working file, so no local path
  ASSERT_TRUE(job.GetLocalFile().IsEmpty());
  // The last argument asks for the file, but with no local path the check-in still goes out,
  // without the file, compressed and utcDateString fields, instead of failing.
  job.UnifiedCheckin(PMString(), 0, PMString(), -1, 1);
  EXPECT_EQ(Names(LastUpload()), "clearRelinkChildrenFlag,filterLinks,jobIdentifier,jobXML,revisionCreatorVersion,submit");
}

// The three named states differ in what they look at. A check-in gives the job back whatever the
// holder and lock say, saving only never does, and the conditional state does so only if the job
// is locked and the record names no holder, meaning that the lock itself took the check-out.
TEST_F(JobUploadsTest, SaveSendsDoCheckInFromTheStateTheHolderAndTheLock) {
  const struct {
    int state;
    bool holderRecorded;
    bool locked;
    const char* doCheckIn;
  } cases[] = {
      {CQZJobTO::kQZJobCheckIn, true, false, "true"},
      {CQZJobTO::kQZJobCheckIn, false, false, "true"},
      {CQZJobTO::kQZJobSaveOnly, false, true, "false"},
      {CQZJobTO::kQZJobCheckInIfLocked, true, true, "false"},   // checked out before the lock
      {CQZJobTO::kQZJobCheckInIfLocked, false, true, "true"},   // the lock checked it out
      {CQZJobTO::kQZJobCheckInIfLocked, false, false, "false"},
      {7, false, true, "false"},  // an unknown state only saves
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "J" + std::to_string(++n);
    CQZJobTO job = Seed(id, "story.txt", "old");
    // Only the client's record loses its holder; on the server the job stays with user 1. The
    // expected value therefore follows from what the client knows.
    if (!c.holderRecorded) job.SetCheckedOutBy(CQZCheckOutBy());
    job.SetJobLock(c.locked ? 1 : 0);
    job.SaveJobDetails(PMString(), 0, PMString(), PMString(), static_cast<CQZJobTO::QZJobCheckInState>(c.state), -1);
    const StoredUpload upload = LastUpload();
    EXPECT_EQ(upload.path, qzserver::kUnifiedSavePath);
    // For the conditional state, locked with a holder gives false, locked without one gives true,
    // and unlocked without one gives false. Giving the job back in the first case would take away
    // a check-out the user already had before the lock.
    EXPECT_EQ(Value(upload, "doCheckIn"), c.doCheckIn)
        << "state " << c.state << " holder " << c.holderRecorded << " locked " << c.locked;
    EXPECT_EQ(Names(upload), "doCheckIn,filterLinks,jobIdentifier,jobXML,revisionCreatorVersion,submit");
  }
}

// A save differs from a check-in in two ways seen here: the relink flag stays set both in the XML
// and in the record, and the file is the one handed in, not the job's own working file.
TEST_F(JobUploadsTest, SaveKeepsTheRelinkFlagAndSendsAGivenFile) {
  CQZJobTO job = Seed("J1", "story.txt", "old", "1", kRelink);
  const fs::path replacement = documents_ / "replacement.txt";
  qztest::WriteFile(replacement, TextBytes(5000));
  const PMString reply = job.SaveJobDetails(PMString("to-DONE"), 0, PMString("note"), PMString(replacement.string()),
                                            CQZJobTO::kQZJobSaveOnly, -1);
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);
  const StoredUpload upload = LastUpload();
  EXPECT_EQ(Names(upload),
            "file,compressed,doCheckIn,filterLinks,jobIdentifier,jobXML,note,revisionCreatorVersion,"
            "transitionIdentifier,utcDateString,submit");
  EXPECT_NE(Value(upload, "jobXML").find("<relinkChildren>true</relinkChildren>"), std::string::npos);
  EXPECT_TRUE(job.IsRelinkChildren());
  EXPECT_EQ(FileAsUserSees(upload), TextBytes(5000));
  // The transition takes effect although the job is not checked in: the status becomes DONE while
  // user 1 goes on holding it.
  const std::optional<StoredJob> stored = Store().Get("J1");
  EXPECT_EQ(stored->statusID, "DONE");
  EXPECT_EQ(stored->checkedOutByID, "1") << "saving only keeps the job checked out";
  EXPECT_EQ(stored->Current()->bytes, TextBytes(5000));
  // The save also leaves its outcome in this workspace data, where callers that do not look at the
  // returned reply can read it.
  InterfacePtr<IQZServerResponseData> response =
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA);
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->IsSuccess());
}

// With the UI plug-in loaded, whose panels hear the broadcasts.
class JobUploadsWithUITest : public qztest::ScopedTestUIPlugIn, public JobUploadsTest {};

TEST_F(JobUploadsWithUITest, SavingTheRecordAsItIsBroadcastsTheSavedJobsOnlyOnSuccess) {
  qztest::BroadcastRecorder recorder;
  // Broadcasts still waiting from the set-up are delivered and thrown away, so that later counts
  // start from nothing. Take both returns and empties the record.
  qztest::BroadcastRecorder::Drain();
  recorder.Take();
  constexpr int32 kLinkRemoved = kQZMJobLinkRemovedMsg;

  CQZJobTO locked = Seed("J1", "story.txt", "old", "");
  // The job is seeded without a holder, so this lock checks it out. Whatever the lock broadcasts
  // is drained and dropped next; otherwise it would be counted with the single message expected
  // from the save.
  ASSERT_EQ(locked.Lock(), 1);
  qztest::BroadcastRecorder::Drain();
  recorder.Take();
  // This overload takes the message to broadcast instead of the save's details. It checks in by
  // the conditional rule, which is why the lock taken above leads to doCheckIn being true.
  locked.SaveJobDetails(kLinkRemoved);
  qztest::BroadcastRecorder::Drain();
  EXPECT_EQ(Value(LastUpload(), "doCheckIn"), "true") << "the lock checked the job out, so the save gives it back";
  EXPECT_EQ(Store().Get("J1")->checkedOutByID, "");
  std::vector<qztest::BroadcastRecorder::Delivery> delivered = recorder.Take();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].messageID, kLinkRemoved);

  CQZJobTO other = Seed("J2", "story.txt", "old", "2");  // held by someone else: refused
  // The refusal must produce no message, because panels would otherwise show a change the server
  // never made.
  other.SaveJobDetails(kLinkRemoved);
  qztest::BroadcastRecorder::Drain();
  EXPECT_TRUE(recorder.Take().empty());
  InterfacePtr<IQZServerResponseData> response =
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA);
  EXPECT_EQ(response->GetErrorCode(), qzserver::kErrNotHolder) << "the caller reads the refusal here";
}

// Three refusals with different causes must all leave the same state behind: the edited file with
// its bytes and date, and the server's job with its revisions, holder, status and date.
TEST_F(JobUploadsTest, RefusedCheckInLeavesTheFileAndTheJobAsTheyWereAndTellsWhy) {
  const struct {
    const char* what;
    const char* holder;
    bool changedOnServer;
    uint64_t maxFileBytes;
    int errCode;
    const char* told;  // what the user reads: the reply's message, or the alert of a refused file
  } cases[] = {
      {"held by another user", "2", false, UINT64_MAX, qzserver::kErrNotHolder, "is checked out by Other."},
      {"changed on the server since it was read", "1", true, UINT64_MAX, qzserver::kErrStaleRevision,
       "was changed on the server since it was read."},
      {"a file larger than the server takes", "1", false, 1000, qzserver::kErrUploadRefused,
       "File of Story J3 refused.\n\nThe file is larger than the server takes."},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "J" + std::to_string(++n);
    // The routes are installed again in each round so that the size limit of one row does not
    // reach the next. UINT64_MAX means that the first two rows cannot fail because of size.
    InstallCheckinRoutes(*server_, qzserver::CheckinOptions{c.maxFileBytes});
    CQZJobTO job = Seed(id, "story.txt", "server bytes", c.holder);
    // Only the server's date moves, and only after the client has read the job, so the client's
    // check-in is based on an older state than the server's.
    if (c.changedOnServer) Store().Update(id, [](StoredJob& stored) { stored.lastModifiedMs += 60000; });
    const std::string edited = TextBytes(40000);
    const std::string path = WriteLocal(job, edited);
    const int64 stamp = ModifiedMs(path);
    // Taken after the server-side change above, so any later difference comes from the check-in
    // itself. It is a copy, which the check-in cannot alter.
    const std::optional<StoredJob> before = Store().Get(id);
    HostAlerts::Reset();

    const PMString reply = job.UnifiedCheckin(PMString("to-DONE"), 0, PMString("done"), -1, 1);
    // Scheduled commands are run before the alerts are read, so that an alert put off until then
    // is counted as well.
    CmdUtils::ProcessScheduledCmds();

    EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply)) << c.what;
    EXPECT_EQ(qztest::ReadFile(path), edited) << c.what << ": the user's file is untouched";
    EXPECT_EQ(ModifiedMs(path), stamp) << c.what;
    const std::optional<StoredJob> after = Store().Get(id);
    EXPECT_EQ(after->revisions.size(), before->revisions.size()) << c.what;
    EXPECT_EQ(after->checkedOutByID, before->checkedOutByID) << c.what;
    EXPECT_EQ(after->statusID, before->statusID) << c.what;
    EXPECT_EQ(after->lastModifiedMs, before->lastModifiedMs) << c.what;
    EXPECT_FALSE(LastUpload().accepted) << c.what;
    // A refused file is told by an alert and answered with an empty reply. The other refusals come
    // back as a reply with code and message for the caller to show. Callers rely on this
    // difference to avoid telling the user twice or not at all.
    if (c.errCode == qzserver::kErrUploadRefused) {
      EXPECT_TRUE(reply.IsEmpty()) << c.what;
      const auto alerts = HostAlerts::GetRecord();
      ASSERT_EQ(alerts.size(), 1u) << c.what;
      EXPECT_EQ(U8(alerts[0].message), c.told);
    } else {
      EXPECT_EQ(CQZMXmlUtils::GetErrorCode(reply), c.errCode) << c.what;
      EXPECT_NE(U8(CQZMXmlUtils::GetMessage(reply)).find(c.told), std::string::npos) << c.what << ": " << U8(reply);
    }
  }
}

// The server refuses the uploaded file (5013) in its own words; the transport
// hands them up and tells nobody. Each upload of the record then tells the
// person once, by the job's name, and answers the empty reply its callers
// read as "refused, and told", whatever the status of the refusal.
TEST_F(JobUploadsTest, EveryUploadTellsARefusedFileOnceByTheJobsName) {
  using Upload = PMString (*)(CQZJobTO&, const std::string&);
  // Each row names the server path to fail and the HTTP status of the refusal. The statuses range
  // over 200, 413 and 500 to show that the error code in the body decides, not the status. The
  // lambdas capture nothing, so that they convert to plain function pointers.
  const struct {
    const char* what;
    const char* path;
    int status;
    Upload upload;
  } cases[] = {
      {"a revision", qzserver::kSetRevisionPath, 200, [](CQZJobTO& job, const std::string&) { return job.SetRevisionForJob(); }},
      {"a revision of a given file", qzserver::kSetRevisionPath, 413,
       [](CQZJobTO& job, const std::string& path) { return job.SetSimpleRevisionForJob(PMString(path), -1, 0); }},
      {"a check-in", qzserver::kUnifiedCheckinPath, 200,
       [](CQZJobTO& job, const std::string&) { return job.UnifiedCheckin(PMString("to-DONE"), 0, PMString("done"), -1, 1); }},
      {"a save with its file", qzserver::kUnifiedSavePath, 500,
       [](CQZJobTO& job, const std::string& path) {
         return job.SaveJobDetails(PMString(), 0, PMString(), PMString(path), CQZJobTO::kQZJobCheckIn, -1);
       }},
      {"the job given back", qzserver::kCheckInJobPath, 200, [](CQZJobTO& job, const std::string&) { return job.CheckIn(); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = "R" + std::to_string(++n);
    CQZJobTO job = Seed(id, "story.txt", "server bytes");
    const std::string path = WriteLocal(job, TextBytes(3000));
    // The fault is tied to the row's own path, so the test also fails if an upload goes to another
    // one. It answers in place of the normal route, hence the size of the file does not matter
    // here.
    server_->SetFault(c.path, qzserver::Fault{c.status, qzserver::ErrorEnvelopeXml(5013, "Too large for this tenant")});
    HostAlerts::Reset();

    const PMString reply = c.upload(job, path);
    CmdUtils::ProcessScheduledCmds();
    server_->ClearFaults();

    EXPECT_TRUE(reply.IsEmpty()) << U8(reply);
    const auto alerts = HostAlerts::GetRecord();
    // Exactly one alert: none would leave the person unaware, and two would mean that the
    // transport and the record had both spoken.
    ASSERT_EQ(alerts.size(), 1u);
    // The job's name and the server's reason, in one message.
    EXPECT_EQ(U8(alerts[0].message), "File of Story " + id + " refused.\n\nToo large for this tenant");
  }
}

// A request of the record known never to have reached the server (the
// server gone) fails as not sent, so that a caller that would read the job
// back to learn what the server did knows there is nothing to learn; one cut
// off once sent fails as any failure, its fate not known.
TEST_F(JobUploadsTest, ARequestThatNeverReachedTheServerFailsAsNotSent) {
  using Send = PMString (*)(CQZJobTO&, const std::string&);
  // The rows cover a plain request, a version, a new job with its file and a query, each run
  // against a stopped server and against one that drops the connection.
  const struct {
    const char* what;
    const char* path;
    Send send;
  } cases[] = {
      {"the job given back", qzserver::kCheckInJobPath, [](CQZJobTO& job, const std::string&) { return job.CheckIn(); }},
      {"a version", qzserver::kSaveRevisionPath, [](CQZJobTO& job, const std::string&) { return job.SaveRevision(); }},
      {"a job made with its file", qzserver::kAddWithDetailsPath,
       [](CQZJobTO& job, const std::string& path) {
         CQZJobTO made(job);
         return qzjobs::CreateJobWithDetails(made, PMString(), 1, 0, PMString(path), PMString());
       }},
      // Asked while a check-in's request is made for a job the model does
      // not hold: its failure reaches the check-in's settling as it came.
      {"a job's details", qzserver::kJobDetailsPath,
       [](CQZJobTO& job, const std::string&) {
         K2Vector<PMString> ids;
         ids.push_back(job.GetJobID());
         qzjobs::GetJobDetails(ids, PMString("JobUploadsTest"));
         // The reply is of no interest here; the empty string merely fits the common signature.
         // What counts is the exception that GetJobDetails lets through.
         return PMString();
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Four requests in two ways make eight rounds, with the IDs NS1 to NS8. Each round seeds its
    // own job, as the check on the revisions needs one that no earlier round has touched.
    for (const bool gone : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (gone ? ", the server gone" : ", the connection closed"));
      const std::string id = "NS" + std::to_string(++n);
      CQZJobTO job = Seed(id, "story.txt", "server bytes");
      const std::string path = WriteLocal(job, "edited " + id);
      qzserver::Fault closed;
      closed.closeConnection = true;
      if (gone) {
        server_->Stop();
      } else {
        server_->SetFault(c.path, closed);
      }
      bool notSent = false;
      std::string failure;
      // Handlers are tried in order, so QZNotSentException has its own ahead of the general one.
      // If nothing is thrown, failure stays empty and the check of the error code has nothing to
      // match.
      try {
        c.send(job, path);
      } catch (const QZNotSentException& e) {
        notSent = true;
        failure = e.what();
      } catch (const QuzaraException& e) {
        failure = e.what();
      }
      // The server must be running again and the facade marked as connected before the next round;
      // otherwise the failure just provoked would carry over and a dropped connection could look
      // like a server that is gone.
      if (gone) server_->Start();
      InterfacePtr<IQZServerFacade>(QZServices::ServerFacade())->SetConnected();
      server_->ClearFaults();

      EXPECT_EQ(notSent, gone) << failure;
      // The exception's text is itself a reply in XML, so the usual helper can read its code: 100
      // for a request that was not sent, -1 for one whose fate is unknown.
      EXPECT_EQ(CQZMXmlUtils::GetErrorCode(PMString(failure)), gone ? 100 : -1) << failure;
      EXPECT_EQ(Store().Get(id)->revisions.size(), 1u);
    }
  }
}

// A job with a value for the field "Desk" (F-desk) and one for the file
// field "Photo" (F-photo), as the client holds it.
CQZCustomMetaDataValueListTO DeskAndPhotoValues(const std::string& photoPath) {
  // The path is escaped before it goes into the XML, as a file name such as "Q&A + notes=1.jpg"
  // would otherwise break the parse. An empty path gives a Photo value that refers to no file yet.
  const std::string xml =
      "<customMetaDataValueListTO><name>cmd</name><uniqueIdentifier>CMD-1</uniqueIdentifier><customMetaDataListTO>"
      "<CustomMetaDataValueTO><name>Desk</name><uniqueIdentifier>V-1</uniqueIdentifier>"
      "<value class=\"string\">News</value><customMetaDataFieldRef><name>Desk</name>"
      "<uniqueIdentifier>F-desk</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
      "<CustomMetaDataValueTO><name>Photo</name><uniqueIdentifier>CMDV-F-photo</uniqueIdentifier>"
      "<value class=\"ReferenceTO\"><name>" + U8(CQZMXmlUtils::EncodeXML(PMString(photoPath))) + "</name><uniqueIdentifier></uniqueIdentifier></value>"
      "<customMetaDataFieldRef><name>Photo</name><uniqueIdentifier>F-photo</uniqueIdentifier>"
      "</customMetaDataFieldRef></CustomMetaDataValueTO></customMetaDataListTO></customMetaDataValueListTO>";
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(xml));
  CQZCustomMetaDataValueListTO list;
  list.ParseMetaDataValueListTONode(document->GetDocumentElement());
  return list;
}

TEST_F(JobUploadsTest, ValueSetByNameIsSavedUnderALockThatTheSaveGivesBack) {
  CQZJobTO job = Seed("J1", "story.txt", "old", "");
  job.SetCustomMetaDataValue(DeskAndPhotoValues(""));
  // The job is free at the start. The update has to take the check-out itself, and so it also has
  // to give it back.
  ASSERT_TRUE(job.CanCheckout());

  EXPECT_EQ(job.UpdateCustomMetaDataByName("Desk", "Sports & Weather"), 1);
  // One upload in all: the lock does not count as an upload, and the value is not sent separately
  // from the save.
  const std::vector<StoredUpload> uploads = Store().Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].path, qzserver::kUnifiedSavePath);
  EXPECT_EQ(Value(uploads[0], "doCheckIn"), "true") << "the lock checked the job out; the save gives it back";
  EXPECT_NE(Value(uploads[0], "jobXML").find("Sports &amp; Weather"), std::string::npos);
  EXPECT_EQ(Store().Get("J1")->checkedOutByID, "") << "nobody holds the job after the save";
  // Escaping belongs to the XML alone. The value reads "Sports &amp; Weather" in the form and
  // keeps its plain ampersand in the record.
  EXPECT_EQ(U8(job.GetCustomMetaDataValue("F-desk")), "Sports & Weather");
}

TEST_F(JobUploadsTest, RefusedSaveOfAValueSetByNameGivesTheCheckOutBackAndReportsTheFailure) {
  CQZJobTO job = Seed("J1", "story.txt", "old", "");
  job.SetCustomMetaDataValue(DeskAndPhotoValues(""));
  // The job can still be locked after this, but the save is refused because the client's copy is
  // older. That is the case in which a check-out already taken has to be undone.
  Store().Update("J1", [](StoredJob& stored) { stored.lastModifiedMs += 60000; });  // changed since read

  EXPECT_EQ(job.UpdateCustomMetaDataByName("Desk", "Sports"), 0);
  EXPECT_EQ(Store().Get("J1")->checkedOutByID, "") << "the check-out the update took is given back";
  EXPECT_FALSE(job.IsJobLocked());
  InterfacePtr<IQZServerResponseData> response =
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA);
  ASSERT_TRUE(response);
  // Giving the check-out back is a further step after the refusal. The caller must still find the
  // save's failure here, not the outcome of that step.
  EXPECT_FALSE(response->IsSuccess());
  EXPECT_NE(U8(response->GetMessage()).find("changed on the server"), std::string::npos) << U8(response->GetMessage());
}

TEST_F(JobUploadsTest, ValueOfAnUnknownFieldNameSavesNothing) {
  CQZJobTO job = Seed("J1", "story.txt", "old", "");
  job.SetCustomMetaDataValue(DeskAndPhotoValues(""));
  // Requests are counted rather than uploads, so the test also shows that no lock is taken when
  // the field is not found. The field must be looked up before the server is asked for anything.
  server_->ClearRequests();
  EXPECT_EQ(job.UpdateCustomMetaDataByName("desk", "x"), 0) << "names match with case";
  EXPECT_EQ(job.UpdateCustomMetaData("F-none", "x"), 0);
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(U8(job.GetCustomMetaDataValue("F-desk")), "News");
}

TEST_F(JobUploadsTest, FileOfAFieldBecomesAJobOfItsOwnWithTheFileAsItsRevision) {
  CQZJobTO job = Seed("J1", "story.txt", "old");
  // The name holds spaces and "&", "+" and "=", which would cut or change it if it were sent
  // without encoding. The new job's name is the file name without its extension.
  const fs::path photo = documents_ / "Q&A + notes=1.jpg";
  const std::string bytes(3000, '\x7f');
  qztest::WriteFile(photo, bytes);
  job.SetCustomMetaDataValue(DeskAndPhotoValues(photo.string()));

  const PMString reply =
      job.AddCMDFiles(job.GetCustomMetaDataValue().GetCMDFilesCustomMetaDataValueTO("Photo"));
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);
  // The file's job has the parent's ID, a hyphen and the field's ID as its own: J1 and F-photo
  // give J1-F-photo.
  const std::optional<StoredJob> fileJob = Store().Get("J1-F-photo");
  ASSERT_TRUE(fileJob);
  EXPECT_EQ(fileJob->name, "Q&A + notes=1") << "the name reaches the server whole";
  ASSERT_TRUE(fileJob->Current());
  EXPECT_EQ(fileJob->Current()->bytes, bytes);
  const StoredUpload upload = LastUpload();
  EXPECT_EQ(upload.jobID, "J1-F-photo");
  EXPECT_EQ(Value(upload, "clearLinks"), "False");
  const CQZCustomMetaDataValueTO value = job.GetCustomMetaDataValue().GetCMDValueTOFromFieldRef("F-photo");
  EXPECT_EQ(U8(value.GetValueReferenceTO().GetReferenceID()), "J1-F-photo") << "the value now names the file's job";
  // With no files to add there is nothing to send, and the reply is empty rather than an error.
  EXPECT_TRUE(job.AddCMDFiles({}).IsEmpty());
}

TEST_F(JobUploadsTest, FileValueSetByNameIsUploadedBeforeTheJobIsSaved) {
  CQZJobTO job = Seed("J1", "story.txt", "old");
  const fs::path photo = documents_ / "cover.jpg";
  qztest::WriteFile(photo, "jpeg bytes");
  job.SetCustomMetaDataValue(DeskAndPhotoValues(""));

  // Cleared so that the list below holds only what the update sends. The job is already held by
  // user 1, so no request for a lock appears in it.
  server_->ClearRequests();
  EXPECT_EQ(job.UpdateCustomMetaDataByName("Photo", PMString(photo.string())), 1);
  std::string roads;
  for (const auto& request : server_->Requests()) roads += request.path + " ";
  // The order matters: the file's job is found or made, then receives the file, and only then is
  // the parent saved. Its XML must carry the ID of the file's job, which is known only after the
  // first step.
  EXPECT_EQ(roads, std::string(qzserver::kFindJobForCMDPath) + " " + qzserver::kSetRevisionPath + " " +
                       qzserver::kUnifiedSavePath + " ");
  EXPECT_EQ(Store().Get("J1-F-photo")->Current()->bytes, "jpeg bytes");
  EXPECT_NE(Value(LastUpload(), "jobXML").find("<uniqueIdentifier>J1-F-photo</uniqueIdentifier>"), std::string::npos)
      << "the saved job refers to the file's job";
}

TEST_F(JobUploadsTest, ReplacedFieldFileGoesUpOnlyWhenTheServerTakesItsSize) {
  // The limit is set to 1024 bytes: the 1000 byte file passes, and the 3 GiB one must not.
  InstallCheckinRoutes(*server_, qzserver::CheckinOptions{1024});
  CQZJobTO job = Seed("J1", "story.txt", "old");
  const struct {
    const char* what;
    int64 size;
    const char* sizeSent;
    bool uploaded;
  } cases[] = {
      {"a small file", 1000, "1000", true},
      {"3 GiB, which no 32-bit size check may take for less than 1024 bytes", int64(3) << 30, "3221225472", false},
  };
  // 3 << 30 is 3221225472. Held in a signed 32-bit integer it would become -1073741824, which is
  // below 1024 and would pass the check, so the size has to stay 64-bit all the way to the query.
  int n = 0;
  for (const auto& c : cases) {
    const std::string fileJobID = "F" + std::to_string(++n);
    Seed(fileJobID, "old.jpg", "old", "");
    const fs::path file = documents_ / ("new" + std::to_string(n) + ".jpg");
    // The file has to exist before truncate can extend it. The result takes up almost no disk
    // space where the file system supports sparse files, but reports its full size.
    qztest::WriteFile(file, "");
    ASSERT_EQ(::truncate(file.c_str(), c.size), 0);  // sparse
    server_->ClearRequests();
    Store().ClearUploads();
    HostAlerts::Reset();

    job.HandleCMDFileUpdation(PMString(fileJobID), PMString(file.string()), nullptr);
    CmdUtils::ProcessScheduledCmds();
    std::string roads;
    for (const auto& request : server_->Requests()) roads += request.method + " " + request.path + " ";
    ASSERT_FALSE(server_->Requests().empty()) << c.what;
    // The size is asked about before any byte of the file goes up, so a file that is too large
    // costs one small request instead of a 3 GiB transfer.
    EXPECT_EQ(server_->Requests()[0].QueryValue("fileSize"), c.sizeSent) << c.what;
    EXPECT_EQ(server_->Requests()[0].QueryValue("jobIdentifier"), fileJobID) << c.what;
    if (c.uploaded) {
      EXPECT_EQ(roads, std::string("GET ") + qzserver::kPreUploadCheckPath + " POST " + qzserver::kSetRevisionPath + " ")
          << c.what;
      EXPECT_EQ(Store().Get(fileJobID)->revisions.size(), 2u) << c.what;
    } else {
      EXPECT_EQ(roads, std::string("GET ") + qzserver::kPreUploadCheckPath + " DELETE " + qzserver::kRemoveJobPath + " ")
          << c.what;
      // The store keeps a removed job and marks it as deleted, so it can still be fetched here.
      EXPECT_TRUE(Store().Get(fileJobID)->deleted) << c.what << ": the job made for the file goes again";
      const auto alerts = HostAlerts::GetRecord();
      ASSERT_EQ(alerts.size(), 1u) << c.what << ": the user reads the server's reason";
      EXPECT_EQ(U8(alerts[0].message), "The file is larger than the server takes.") << c.what;
      InterfacePtr<IQZServerResponseData> response =
          qztest::WorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA);
      // The alert has already given the reason. The stored response must no longer hold the
      // server's code, or a caller reading it would show the same reason again.
      EXPECT_EQ(response->GetErrorCode(), -1) << c.what << ": the reason is shown once";
    }
  }
}

// Three jobs, of which one counts: J1 is held by the user and has a file, J2 has a file but
// belongs to user 2, and J3 is held by the user but has no local file.
TEST_F(JobUploadsTest, CheckInStatisticsCountFilesOfAnySizeTheUserMayCheckIn) {
  CQZJobTO held = Seed("J1", "big.mov", "x");
  const std::string path = WriteLocal(held, "");
  ASSERT_EQ(::truncate(path.c_str(), 3LL << 30), 0);  // 3 GiB, sparse
  CQZJobTO other = Seed("J2", "story.txt", "x", "2");
  WriteLocal(other, "abc");
  CQZJobTO missing = Seed("J3", "gone.txt", "x");

  CCheckInData data;
  // Starting from 1 shows that sizes are added to what is there and not written over it:
  // 3221225472 + 1 is 3221225473, also past the range of a signed 32-bit integer.
  data.SetFileSize(1);
  held.GetCheckinData(data);
  other.GetCheckinData(data);
  missing.GetCheckinData(data);
  EXPECT_EQ(data.GetNoOfFiles(), 1);
  EXPECT_EQ(data.GetFileSize(), (int64(3) << 30) + 1);
  // A fresh object, so the size counted for a saved version is checked on its own, without the
  // totals gathered above.
  CCheckInData versions;
  held.GetSaveVersionData(versions);
  EXPECT_EQ(versions.GetFileSize(), int64(3) << 30);
}

}  // namespace
