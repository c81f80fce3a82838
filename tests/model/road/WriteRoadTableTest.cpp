// Every write moved onto the one road of the writes, against the stand-in
// server over loopback: the server acts on the write (or does not), then
// answers in its reply's place with a redirect (307, 308, 302 to a host
// that does not resolve), a gateway's page (403, 502), a cut connection or
// a reply held past the time-out; or the server's port is closed. For each
// write and answer: how often the write reached the server, what the server
// holds, what the caller is told (made, not made, not known), and that a
// second attempt after a change not made makes it once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CheckOutRoutes.h"
#include "CheckinRoutes.h"
#include "CQZMXmlUtils.h"
#include "CQZRemarksTO.h"
#include "FaultSchedule.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMFolderMigrationUtil.h"
#include "IQZMPrefData.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerFacade.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "JobStateRoutes.h"
#include "JobTreeRoutes.h"
#include "ModelTestSupport.h"
#include "NoteRoutes.h"
#include "PreviewRoutes.h"
#include "ProfileRoutes.h"
#include "QZCheckInOutcome.h"
#include "QZLostUpload.h"
#include "QZReadBack.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QZWrites.h"
#include "RemarkRoutes.h"
#include "TestUIFacade.h"
#include "UtilsBoss.h"
#include "WorldRoutes.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace write_road_table_test {

namespace {

using qztest::U8;
using QZWrites::Write;

enum class Told { kMade, kNotMade, kNotKnown, kOther };

const char* Name(Told told) {
  switch (told) {
    case Told::kMade:
      return "made";
    case Told::kNotMade:
      return "not made";
    case Told::kNotKnown:
      return "not known";
    default:
      return "other";
  }
}

std::string Translated(const char* key) { return U8(HostStrings::Translate(PMString(key))); }

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// What the caller was told, from the words it was handed ("" for made).
Told ToldOf(Write write, const std::string& words) {
  const QZWrites::WriteSpec& spec = QZWrites::Spec(write);
  if (words.empty()) return Told::kMade;
  if (StartsWith(words, Translated(spec.notMadeKey))) return Told::kNotMade;
  if (StartsWith(words, Translated(spec.notKnownKey))) return Told::kNotKnown;
  return Told::kOther;
}

// The words of a reply a caller was handed: "" for a success.
std::string WordsOfReply(const PMString& reply) {
  if (CQZMXmlUtils::IsSuccess(reply)) return std::string();
  return U8(CQZMXmlUtils::GetMessage(reply));
}

// The job the rows move jobs under and duplicate jobs beneath (the
// server's IDs are numbers: the client asks for no other).
const char* const kParent = "7999";

struct Answer {
  const char* name;
  qzserver::Fault fault;  // none for the closed port
  bool acted;             // the server carried the write out
  bool portClosed = false;
  // Not made as read back, but the server may still carry it out (a
  // gateway gave up, or the reply was held past the time-out): not known.
  bool mayStillComeAbout = false;
};

qzserver::Fault StatusThen(int status, const std::string& location, bool acted) {
  qzserver::Fault fault = location.empty() ? qzserver::HtmlErrorFault(status) : qzserver::Fault();
  fault.status = status;
  fault.location = location;
  fault.acted = acted;
  fault.times = 1;
  return fault;
}

std::vector<Answer> Answers() {
  std::vector<Answer> answers;
  for (const bool acted : {true, false}) {
    const std::string how = acted ? "acted, then " : "did not act, then ";
    auto add = [&](const char* what, qzserver::Fault fault, bool mayStill = false) {
      Answer answer{nullptr, fault, acted};
      answer.mayStillComeAbout = !acted && mayStill;
      static std::vector<std::string> names;
      names.push_back(how + what);
      answer.name = names.back().c_str();
      answers.push_back(answer);
    };
    add("307 to a closed port", StatusThen(307, "http://127.0.0.1:1/gone", acted));
    add("308 to a closed port", StatusThen(308, "http://127.0.0.1:1/gone", acted));
    add("302 to a host that does not resolve", StatusThen(302, "http://qz-nowhere.invalid/", acted));
    add("a gateway's 403 page", StatusThen(403, "", acted));
    add("a gateway's 502 page", StatusThen(502, "", acted), true);
    qzserver::Fault cut;
    cut.times = 1;
    if (acted) cut.truncateAfter = 0; else cut.closeConnection = true;
    add("a cut connection", cut);
    qzserver::Fault held;
    held.times = 1;
    if (acted) held.stallAfter = 0; else held.stallBodyAfter = 0;
    add("a reply held past the time-out", held, true);
  }
  Answer closed{"the port closed", qzserver::Fault(), false, true};
  answers.push_back(closed);
  return answers;
}

class WriteRoadTableTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  WriteRoadTableTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }

  void SetUp() override {
    JobStateTest::SetUp();
    workspace_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    controller_ = qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    prefs_ = qztest::WorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(workspace_ && controller_ && prefs_);
    server_->Edit([](qzserver::ServerData& data) {
      data.profiles = {{"P-ART", "Article", {}, false, true}, {"P-LAY", "Layout", {}, false, true}};
    });
    Seed(kParent, "", "");
    // A held reply is given up on soon, and the looks after it wait on the
    // host's virtual clock.
    QZTransport::SetTransferTimeoutMs(700);
    QZTransport::SetLowSpeedLimit(1000000, 1);
    HostClock::UseVirtualClock();
  }

  void TearDown() override {
    HostClock::UseRealClock();
    QZTransport::ResetSettings();
    CmdUtils::ProcessScheduledCmds();
  }

  // A fresh job of the row, at the top or under PARENT, known to the model.
  std::string FreshJob(int row, bool underParent) {
    const std::string id = std::to_string(8000 + row);
    Seed(id, "", "story.txt");
    if (underParent) {
      qzserver::StoredJob job = *Store().Get(id);
      job.parentID = kParent;
      Store().Put(job);
    }
    workspace_->UpdateJobs({Record(id)});
    return id;
  }

  // Sends the write with the server's port closed: the address moved to a
  // port nobody listens on, the session kept for what follows.
  template <class Call>
  std::string WithPortClosed(const Call& call) {
    const PMString url = prefs_->GetServerURL();
    const PMString session = prefs_->GetSessionID();
    prefs_->SetServerURL(PMString("http://127.0.0.1:1"));
    const std::string words = call();
    prefs_->SetServerURL(url);
    prefs_->SetSessionID(session);
    if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) facade->SetConnected();
    return words;
  }

  InterfacePtr<IQZJobsModel> workspace_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZMPrefData> prefs_;

 public:
  // What the table's rows reach.
  qzserver::JobStore& Jobs() { return Store(); }
  IQZJobsController& Controller() { return *controller_; }
  IQZJobsModel& Model() { return *workspace_; }
  IQZUtils& Utils() { return *utils_; }
  CQZJobTO Record(const std::string& id) { return JobStateTest::Record(id); }
  // The password the server holds for the session's user, as the rows
  // changed it.
  std::string password_ = "demo";
  // A layout of one page, written once, whose previews the rows render.
  std::string LayoutFile() {
    const std::filesystem::path path = documents_.path() / "layouts" / "Page.indd";
    if (std::filesystem::exists(path)) return path.string();
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef doc = documents->NewDoc(IDFile(path.string()).GetFileName());
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    HostLayout::CreateFrame(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(20, 20, 200, 100));
    std::filesystem::create_directories(path.parent_path());
    EXPECT_EQ(HostDocumentFile::Write(doc, IDFile(path.string()), HostDocumentFile::kCurrentFormat), kSuccess);
    documents->CloseDoc(doc);
    return path.string();
  }
  // The model log's last line that holds `fragment`; "" for none.
  std::string LastLogLine(const std::string& fragment) {
    std::string last;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      if (line.find(fragment) != std::string::npos) last = line;
    return last;
  }
  bool SignsInWith(const std::string& password) {
    InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade();
    return facade->CheckSignIn(PMString(server_->BaseURL()), "demo", PMString(password)).Done();
  }
};

struct Road {
  Write write;
  const char* path;
  bool underParent;
  // Sends the write for the job; answers the words the caller was handed.
  std::function<std::string(WriteRoadTableTest&, const std::string& id)> send;
  // Whether the server holds the change.
  std::function<bool(WriteRoadTableTest&, const std::string& id)> holds;
  // How many times the server holds the change (a copy counts each).
  std::function<int(WriteRoadTableTest&, const std::string& id)> count;
  // Sets the row's job up for the write (a check-out to cancel); may be null.
  std::function<void(WriteRoadTableTest&, const std::string& id)> prepare = nullptr;
  // Whether the change is read back after a lost reply: a write whose
  // change nothing the server tells shows (the previews) is not known then.
  bool readsBack = true;
  // The method the write is sent with, where its path is read by another
  // (the remarks: saved by POST, read back by GET); null: any request to
  // the path is the write's.
  const char* method = nullptr;
};

// The words of the one alert a write showed ("" for none).
std::string AlertWords() {
  std::string words;
  for (const HostAlerts::Record& alert : HostAlerts::GetRecord()) words += U8(alert.message);
  return words;
}

// The previews of the row's job: a page of a layout rendered as a layout's
// check-in renders it, then sent; "" when the server took them, else the
// words the upload logged (nobody is shown them: the revision stands).
std::string SendPreviews(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  job.ExportPreview(0, PMString(t.LayoutFile()));
  if (job.GetGeneratedPreviews().empty()) return "<no previews rendered>";
  const PMString reply = job.UploadPreviews();
  if (CQZMXmlUtils::IsSuccess(reply)) return std::string();
  if (!reply.IsEmpty()) return U8(CQZMXmlUtils::GetMessage(reply));
  const QZWrites::WriteSpec& spec = QZWrites::Spec(Write::kPreviews);
  const std::string line = t.LastLogLine("UploadPreviews");
  for (const char* key : {spec.notMadeKey, spec.notKnownKey}) {
    const size_t at = line.find(Translated(key));
    if (at != std::string::npos) return line.substr(at);
  }
  return line.empty() ? std::string("<nothing logged>") : line;
}

int PreviewsOf(qzserver::JobStore& store, const std::string& id) {
  return static_cast<int>(store.Get(id)->previews.size());
}

// The check-out of the row's job, settled as every check-out of the model
// is (at once for a script, in pairs for a download): "" when the server
// holds it for the user, else the words the user is told.
std::string CheckOut(WriteRoadTableTest& t, const std::string& id) {
  const CQZJobTO job = t.Record(id);
  const qzjobs::CheckOutSettlement settled = qzjobs::SettleCheckOut(
      K2Vector<PMString>{PMString(id)}, Write::kCheckOut, [&] { return job.CheckOutReply(); });
  if (settled.granted) return std::string();
  if (!settled.reply.IsEmpty()) return U8(CQZMXmlUtils::GetMessage(settled.reply));
  return U8(settled.failure);
}

// The row's job held by the session's user, on the server and in the model.
void HoldForUser(WriteRoadTableTest& t, const std::string& id) {
  t.Jobs().Update(id, [](qzserver::StoredJob& job) {
    job.checkedOutByID = "1";
    job.checkedOutByName = "User 1";
  });
  t.Model().UpdateJobs({t.Record(id)});
}

// The cancel of the row's check-out: the words of its alert ("" for none).
std::string CancelCheckOut(WriteRoadTableTest& t, const std::string& id) {
  HostAlerts::Reset();
  t.Model().AbortCheckout(K2Vector<PMString>{PMString(id)}, kFalse, kFalse);
  const std::string words = AlertWords();
  HostAlerts::Reset();
  return words;
}

// The row's job has a second revision; restoring the first makes a third.
void SecondRevision(WriteRoadTableTest& t, const std::string& id) {
  t.Jobs().AddRevision(id, "story.txt", "second bytes", qztest::kServerFileTimeMs + 1000);
  t.Model().UpdateJobs({t.Record(id)});
}

std::string Restore(WriteRoadTableTest& t, const std::string& id) {
  try {
    return WordsOfReply(t.Model().RestoreToVersion(PMString(id), "1"));
  } catch (const QuzaraException& e) {
    return U8(CQZMXmlUtils::GetMessage(PMString(e.what())));
  }
}

int RestoresOf(qzserver::JobStore& store, const std::string& id) {
  return static_cast<int>(store.Get(id)->revisions.size()) - 2;
}


// The password change of the row: from the password the server holds to
// one of the row's own; the words of the change's record ("" for made).
std::string ChangePassword(WriteRoadTableTest& t, const std::string& id) {
  const std::string next = "Pass-" + id;
  const PMString message = t.Utils().ChangePassword("demo", PMString(t.password_), PMString(next));
  InterfacePtr<IQZServerResponseData> record(
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZCHANGEPASSWORDRESPONSEDATA));
  if (!record || !record->IsSuccess()) return U8(message).empty() ? std::string("<no words>") : U8(message);
  t.password_ = next;
  return std::string();
}

// The link of the row: the row's job takes a link to kParent.
std::string AddLink(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  try {
    return WordsOfReply(job.AddLinkToJob(kParent, PMString("linktoid:L-" + id)));
  } catch (const QuzaraException& e) {
    return U8(CQZMXmlUtils::GetMessage(PMString(e.what())));
  }
}

// The note of the row, added to the row's job.
std::string AddNote(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  return WordsOfReply(job.AddNoteToJob(PMString("note of " + id), PMString(id)));
}

int NotesOf(qzserver::JobStore& store, const std::string& id) {
  int notes = 0;
  // The job held by name: a range over a member of the copy Get answers
  // would outlive that copy.
  const std::optional<qzserver::StoredJob> job = store.Get(id);
  for (const qzserver::StoredNote& note : job->notes) notes += note.content == "note of " + id;
  return notes;
}

int LinksOf(qzserver::JobStore& store, const std::string& id) {
  int links = 0;
  const std::optional<qzserver::StoredJob> job = store.Get(id);
  for (const qzserver::StoredLink& link : job->links) links += link.clientData == "linktoid:L-" + id;
  return links;
}

int CopiesOf(qzserver::JobStore& store, const std::string& id) {
  int copies = 0;
  for (const qzserver::StoredJob& job : store.All()) copies += job.name == "Copy of Job " + id;
  return copies;
}

std::vector<Road> Roads() {
  using T = WriteRoadTableTest;
  auto rows = [](T& t) -> T& { return t; };
  return {
      {Write::kProfile, qzserver::kSetProfilePath, false,
       [rows](T& t, const std::string& id) {
         try {
           return U8(rows(t).Model().SetProfile(PMString(id), "P-LAY"));
         } catch (const QuzaraException& e) {
           return U8(CQZMXmlUtils::GetMessage(PMString(e.what())));
         }
       },
       [rows](T& t, const std::string& id) { return rows(t).Jobs().Get(id)->profileID == "P-LAY"; }, nullptr},
      {Write::kAssign, qzserver::kAssignPath, false,
       [rows](T& t, const std::string& id) {
         return U8(rows(t).Controller().AssignJobs("G-1", K2Vector<PMString>{PMString(id)}, kFalse, PMString()));
       },
       [rows](T& t, const std::string& id) { return rows(t).Jobs().Get(id)->assigneeID == "G-1"; }, nullptr},
      {Write::kDelete, qzserver::kRemoveJobPath, false,
       [rows](T& t, const std::string& id) {
         return U8(rows(t).Controller().DeleteJobs(K2Vector<PMString>{PMString(id)}));
       },
       [rows](T& t, const std::string& id) {
         const auto job = rows(t).Jobs().Get(id);
         return !job || job->deleted;
       },
       nullptr},
      {Write::kMove, qzserver::kMoveJobPath, false,
       [rows](T& t, const std::string& id) {
         return WordsOfReply(rows(t).Controller().MoveJobs(K2Vector<PMString>{PMString(id)}, kParent));
       },
       [rows](T& t, const std::string& id) { return rows(t).Jobs().Get(id)->parentID == kParent; }, nullptr},
      {Write::kDuplicate, qzserver::kDuplicateJobPath, true,
       [rows](T& t, const std::string& id) {
         return WordsOfReply(
             rows(t).Controller().DuplicateJobs(K2Vector<PMString>{PMString(id)}, 0, PMString(), kFalse));
       },
       [rows](T& t, const std::string& id) { return CopiesOf(rows(t).Jobs(), id) > 0; },
       [rows](T& t, const std::string& id) { return CopiesOf(rows(t).Jobs(), id); }},
      {Write::kRenameWorkingFile, qzserver::kRenameWorkingFilePath, false,
       [rows](T& t, const std::string& id) {
         return WordsOfReply(rows(t).Controller().RenameWorkingFile(PMString(id), "renamed.txt"));
       },
       [rows](T& t, const std::string& id) {
         const auto job = rows(t).Jobs().Get(id);
         return !job->revisions.empty() && job->revisions.back().fileName == "renamed.txt";
       },
       nullptr},
      {Write::kAddLink, qzserver::kAddLinkPath, false, AddLink,
       [](T& t, const std::string& id) { return LinksOf(t.Jobs(), id) > 0; },
       [](T& t, const std::string& id) { return LinksOf(t.Jobs(), id); }},
      {Write::kAddNote, qzserver::kAddNotePath, false, AddNote,
       [](T& t, const std::string& id) { return NotesOf(t.Jobs(), id) > 0; },
       [](T& t, const std::string& id) { return NotesOf(t.Jobs(), id); }},
      {Write::kPassword, "/home/rest/password/change.xml", false, ChangePassword,
       [](T& t, const std::string& id) { return t.SignsInWith("Pass-" + id); }, nullptr},
      {Write::kCheckOut, qzserver::kCheckOutJobsPath, false, CheckOut,
       [](T& t, const std::string& id) { return t.Jobs().Get(id)->checkedOutByID == "1"; }, nullptr},
      {Write::kCancelCheckOut, qzserver::kCancelCheckoutPath, false, CancelCheckOut,
       [](T& t, const std::string& id) { return t.Jobs().Get(id)->checkedOutByID.empty(); }, nullptr, HoldForUser},
      {Write::kRestoreVersion, qzserver::kRestoreVersionPath, false, Restore,
       [](T& t, const std::string& id) { return RestoresOf(t.Jobs(), id) > 0; },
       [](T& t, const std::string& id) { return RestoresOf(t.Jobs(), id); }, SecondRevision},
      {Write::kPreviews, qzserver::kAddPreviewsPath, false, SendPreviews,
       [](T& t, const std::string& id) { return PreviewsOf(t.Jobs(), id) > 0; },
       [](T& t, const std::string& id) { return PreviewsOf(t.Jobs(), id); }, nullptr, false},
  };
}

// The uploads' sends: each answers the words its caller was handed ("" for
// made), from the outcome the road told, never from a reply's text.
std::string CheckInWords(const qzcheckin::Outcome& outcome) {
  return outcome.checkedIn ? std::string() : U8(outcome.reason);
}

std::string UploadWords(const qzjobs::RevisionUpload& upload) {
  return upload.Stored() ? std::string() : U8(upload.words);
}

// The row's job held by the user, its working copy edited (a file of a size
// the server's copy has not, so that a stored upload shows in what it holds).
void HoldWithEdit(WriteRoadTableTest& t, const std::string& id) {
  HoldForUser(t, id);
  const std::filesystem::path local(t.Record(id).GetLocalFile().GetUTF8String());
  std::filesystem::create_directories(local.parent_path());
  qztest::WriteFile(local, "edited bytes of " + id);
}

// Held with an edit the server already took as the second revision: the
// version is made of it.
void HoldWithUploadedEdit(WriteRoadTableTest& t, const std::string& id) {
  HoldWithEdit(t, id);
  CQZJobTO job = t.Record(id);
  ASSERT_TRUE(job.SetSimpleRevisionReply(job.GetLocalFile(), -1, 0).Done());
  t.Model().UpdateJobs({t.Record(id)});
}

std::string CheckInJob(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  return CheckInWords(qzcheckin::CheckIn(&t.Model(), PMString(id), Write::kCheckIn, [&] { return job.CheckInReply(); }));
}

std::string UnifiedCheckIn(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  const CQZJobTO sent(job);
  return CheckInWords(qzcheckin::CheckIn(&t.Model(), sent, sent.GetLocalFile(), Write::kUnifiedCheckIn, [&] {
    return job.UnifiedCheckinReply(PMString(), kFalse, PMString(), -1, kTrue);
  }));
}

std::string UnifiedSave(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  const CQZJobTO sent(job);
  return CheckInWords(qzcheckin::CheckIn(&t.Model(), sent, sent.GetLocalFile(), Write::kUnifiedSave, [&] {
    return job.SaveJobDetailsReply(PMString(), kFalse, PMString(), sent.GetLocalFile(), CQZJobTO::kQZJobCheckIn, -1);
  }));
}

std::string SetRevision(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  const PMString path = job.GetLocalFile();
  return UploadWords(qzjobs::UploadRevision(job, path, [&] { return job.SetSimpleRevisionReply(path, -1, 0); }));
}

std::string SaveVersion(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  return UploadWords(qzjobs::SaveVersion(job, job.GetLocalFile(), [&] { return job.SaveRevisionReply(); }));
}

bool Released(WriteRoadTableTest& t, const std::string& id) { return t.Jobs().Get(id)->checkedOutByID.empty(); }

// The revisions the row's writes added to the server's (one before them,
// two where the edit went up before the version).
int RevisionsAdded(WriteRoadTableTest& t, const std::string& id, int before) {
  return static_cast<int>(t.Jobs().Get(id)->revisions.size()) - before;
}

// The uploads' rows: check-ins, saves, revisions and versions.
std::vector<Road> UploadRoads() {
  using T = WriteRoadTableTest;
  const auto added = [](int before) {
    return [before](T& t, const std::string& id) { return RevisionsAdded(t, id, before); };
  };
  const auto addedAny = [added](int before) {
    return [before, added](T& t, const std::string& id) { return added(before)(t, id) > 0; };
  };
  return {
      {Write::kCheckIn, qzserver::kCheckInJobPath, false, CheckInJob, [](T& t, const std::string& id) {
         return Released(t, id);
       }, nullptr, HoldForUser},
      {Write::kUnifiedCheckIn, qzserver::kUnifiedCheckinPath, false, UnifiedCheckIn,
       [](T& t, const std::string& id) { return Released(t, id); }, added(1), HoldWithEdit},
      {Write::kUnifiedSave, qzserver::kUnifiedSavePath, false, UnifiedSave,
       [](T& t, const std::string& id) { return Released(t, id); }, added(1), HoldWithEdit},
      {Write::kSetRevision, qzserver::kSetRevisionPath, false, SetRevision, addedAny(1), added(1), HoldWithEdit},
      {Write::kSaveVersion, qzserver::kSaveRevisionPath, false, SaveVersion, addedAny(2), added(2),
       HoldWithUploadedEdit},
  };
}

// ---------------------------------------------------------------------

// The name the creation rows ask for: the row's own, so that each row's
// job is told from every other.
std::string CreatedName(const std::string& id) { return "Made " + id; }

// Where a creation row makes its job: under kParent, or at the top.
std::string CreationParent(bool underParent) { return underParent ? kParent : ""; }

// The jobs of the row's name the server holds where the row asked for one
// (the name the server made unique of it too): a creation counts as held
// when one is there, and a second attempt must leave exactly one.
int CreatedUnder(qzserver::JobStore& store, const std::string& parentID, const std::string& id) {
  int made = 0;
  for (const qzserver::StoredJob& job : store.All())
    made += job.parentID == parentID && !job.deleted && job.name.rfind(CreatedName(id), 0) == 0;
  return made;
}

// The words a creation's caller was handed: "" when it was made, else the
// words of its failure, thrown or recorded as a creation's failure is.
std::string CreationWords(WriteRoadTableTest& t, const std::function<bool()>& create) {
  t.Utils().ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
  try {
    if (create()) return std::string();
  } catch (const QuzaraException& e) {
    return U8(CQZMXmlUtils::GetMessage(PMString(e.what())));
  }
  const std::string words = U8(t.Utils().GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA));
  return words.empty() ? std::string("<no words>") : words;
}

// A job with its details, as a script makes one without a file: under the
// parent by its ID, at the top by the path "/".
std::string CreateWithDetails(WriteRoadTableTest& t, const std::string& id, bool underParent) {
  return CreationWords(t, [&] {
    return t.Utils().CreateJob(PMString(CreatedName(id)), PMString(), IDFile(), PMString(CreationParent(underParent)),
                               underParent ? PMString() : PMString("/")) != kFalse;
  });
}

// A job made by its name alone, as a dropped file or a placed link makes
// one: its reply read for the job it names.
std::string CreateBasic(WriteRoadTableTest& t, const std::string& id, bool underParent) {
  return CreationWords(t, [&] {
    const PMString reply = t.Model().AddJobSimple(PMString(CreatedName(id)), PMString(CreationParent(underParent)),
                                                  PMString(), kFalse, kTrue);
    if (!CQZMXmlUtils::IsSuccess(reply)) throw QuzaraException(reply.GetUTF8String());
    const K2Vector<CQZJobTO> made = t.Model().BuildJobTOArray(reply);
    return !made.empty() && U8(made[0].GetJobName()) == CreatedName(id);
  });
}

// The creations' rows: a job made under its parent or at the top.
std::vector<Road> CreationRoads() {
  using T = WriteRoadTableTest;
  std::vector<Road> rows;
  for (const bool underParent : {true, false}) {
    const auto holds = [underParent](T& t, const std::string& id) {
      return CreatedUnder(t.Jobs(), CreationParent(underParent), id) > 0;
    };
    const auto count = [underParent](T& t, const std::string& id) {
      return CreatedUnder(t.Jobs(), CreationParent(underParent), id);
    };
    rows.push_back({Write::kCreateWithDetails, QZWrites::Spec(Write::kCreateWithDetails).path, underParent,
                    [underParent](T& t, const std::string& id) { return CreateWithDetails(t, id, underParent); }, holds,
                    count});
    rows.push_back({Write::kCreateBasic, QZWrites::Spec(Write::kCreateBasic).path, underParent,
                    [underParent](T& t, const std::string& id) { return CreateBasic(t, id, underParent); }, holds,
                    count});
  }
  return rows;
}

// ---------------------------------------------------------------------

// The fixture's stand-in server, whose sessions the session's rows read
// what the server holds from, and the model's log, where the words of a
// write told to no caller are written (the fixture hands out neither).
struct SessionRowsFixture : WriteRoadTableTest {
  static qzserver::StandInServer& Server(WriteRoadTableTest& t) { return *(t.*(&SessionRowsFixture::server_)); }
  static std::vector<std::string> LogLines(WriteRoadTableTest& t) {
    const auto& documents = t.*(&SessionRowsFixture::documents_);
    return qztest::ReadLogLines(qztest::LogsFolder(documents.path(), "InDesign") / "QuzaraModel.log");
  }
};

// Runs `send`; answers "" when it answers true, else the words a model-log
// line written meanwhile tells the write as not made or not known with
// (the lines written when there is none).
std::string SessionRowsToldInLog(WriteRoadTableTest& t, Write write, const std::function<bool()>& send) {
  const size_t before = SessionRowsFixture::LogLines(t).size();
  if (send()) return std::string();
  const std::vector<std::string> lines = SessionRowsFixture::LogLines(t);
  const QZWrites::WriteSpec& spec = QZWrites::Spec(write);
  std::string written;
  for (size_t i = std::min(before, lines.size()); i < lines.size(); ++i) {
    for (const char* key : {spec.notMadeKey, spec.notKnownKey}) {
      const size_t at = lines[i].find(Translated(key));
      if (at != std::string::npos) return lines[i].substr(at);
    }
    written += lines[i] + "\n";
  }
  return "<no words logged> " + written;
}

// The check-out of the row's job in pairs, as a download checks jobs out:
// "" when it went through without a word, else what the user was shown.
std::string CheckOutInPairs(WriteRoadTableTest& t, const std::string& id) {
  HostAlerts::Reset();
  t.Utils().AddJobToCheckoutProcess(PMString(id));
  K2Vector<CQZJobTO> out;
  t.Model().CheckoutJobs(K2Vector<CQZJobTO>{t.Record(id)}, out);
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const std::string words = AlertWords();
  HostAlerts::Reset();
  // A check-out the server may still make (a gateway gave up, or no answer
  // came in time) is told in the check-out's own words for that: not known
  // yet, with its cause, and the jobs.
  for (const bool atGateway : {false, true}) {
    if (StartsWith(words, Translated(qzjobs::CheckOutNotKnownYetKey(atGateway))))
      return Translated(QZWrites::Spec(Write::kCheckOutPairs).notKnownKey) + " " + words;
  }
  return words;
}

// The row's job holds a note of its own on the server and in the model.
std::string SessionRowsNoteID(const std::string& id) { return "N-" + id; }

void WithNote(WriteRoadTableTest& t, const std::string& id) {
  t.Jobs().Update(id, [&](qzserver::StoredJob& job) {
    qzserver::StoredNote note;
    note.id = SessionRowsNoteID(id);
    note.authorID = "1";
    note.authorName = "demo";
    note.content = "to be removed";
    note.modifiedMs = qztest::kServerFileTimeMs;
    job.notes.push_back(note);
  });
  t.Model().UpdateJobs({t.Record(id)});
}

std::string RemoveNote(WriteRoadTableTest& t, const std::string& id) {
  CQZJobTO job = t.Record(id);
  return WordsOfReply(job.RemoveNoteFromJob(PMString(SessionRowsNoteID(id))));
}

bool NoteGone(WriteRoadTableTest& t, const std::string& id) {
  const std::optional<qzserver::StoredJob> job = t.Jobs().Get(id);
  for (const qzserver::StoredNote& note : job->notes)
    if (note.id == SessionRowsNoteID(id)) return false;
  return true;
}

// A remark of the row's own, new to the server (known by the UUID the
// client gives it).
std::string SaveRemark(WriteRoadTableTest& t, const std::string& id) {
  CQZRemarksTO remark;
  remark.SetClientGeneratedUUID(PMString("uuid-" + id));
  remark.SetRemarks(PMString("remark of " + id));
  remark.SetPageNumber(1);
  CQZRemarkListTO list;
  list.AddRemarks(remark);
  try {
    return WordsOfReply(t.Utils().SaveRemarks(PMString(id), list));
  } catch (const QuzaraException& e) {
    return e.Words().empty() ? std::string("<no words>") : e.Words();
  }
}

int RemarksOf(WriteRoadTableTest& t, const std::string& id) {
  int remarks = 0;
  for (const CQZRemarksTO& remark : t.Utils().GetRemarks(PMString(id), PMString()).GetRemarks())
    remarks += U8(remark.GetRemarks()) == "remark of " + id;
  return remarks;
}

// The user's preferences, saved with a value of the row's own (the text
// frames' paste behaviour, a number the document keeps as it is).
std::string SavePreferences(WriteRoadTableTest&, const std::string& id) {
  InterfacePtr<IQZQuzaraPreference> preferences(qztest::WorkspaceData<IQZQuzaraPreference>());
  if (!preferences) return "<no preferences>";
  preferences->SetTextFramePasteBehaviour(std::stoi(id));
  try {
    preferences->SavePreferences();
  } catch (const QuzaraException& e) {
    return e.Words().empty() ? std::string("<no words>") : e.Words();
  }
  return std::string();
}

bool PreferencesHeld(WriteRoadTableTest&, const std::string& id) {
  InterfacePtr<IQZQuzaraPreference> preferences(qztest::WorkspaceData<IQZQuzaraPreference>());
  preferences->SetTextFramePasteBehaviour(-1);
  preferences->LoadPreferences();
  return preferences->GetTextFramePasteBehaviour() == std::stoi(id);
}

// An entry of the job log on the row's job: "" when the server took it,
// else the words the caller was given (thrown: not known) or that were
// logged (not taken).
std::string LogJobAction(WriteRoadTableTest& t, const std::string& id) {
  try {
    return SessionRowsToldInLog(t, Write::kJobLog, [&] {
      return t.Utils().ProcessJobLog(PMString(id), PMString("row " + id), K2Vector<PMString>{PMString("by=table")}) !=
             kFalse;
    });
  } catch (const QuzaraException& e) {
    return e.Words().empty() ? std::string("<no words>") : e.Words();
  }
}

int LoggedActionsOf(WriteRoadTableTest& t, const std::string& id) {
  const std::optional<qzserver::StoredJob> job = t.Jobs().Get(id);
  return static_cast<int>(std::count(job->loggedActions.begin(), job->loggedActions.end(), "row " + id));
}

// The row's job had an old identifier of 36 characters, which the folder
// migration asks the server to convert.
std::string SessionRowsOldID(const std::string& id) { return "0ld" + id + std::string(33 - id.size(), 'a'); }

void WithOldID(WriteRoadTableTest& t, const std::string& id) {
  t.Jobs().Update(id, [&](qzserver::StoredJob& job) { job.sourceID = SessionRowsOldID(id); });
}

std::string ConvertOldID(WriteRoadTableTest&, const std::string& id) {
  InterfacePtr<IQZMFolderMigrationUtil> migration = UtilsBoss::Query<IQZMFolderMigrationUtil>();
  if (!migration) return "<no migration>";
  std::vector<std::string>& calls = qztest::TestUI().calls;
  calls.clear();
  const auto pairs = migration->FetchNewJobIDs(K2Vector<PMString>{PMString(SessionRowsOldID(id))});
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  // A failure reaches the person through the UI's report of it: the
  // message of the error reply it hands on.
  const std::string reported = "HandleException ";
  std::string words;
  for (const std::string& call : calls)
    if (StartsWith(call, reported)) words = U8(CQZMXmlUtils::GetMessage(PMString::Verbatim(call.substr(reported.size()))));
  calls.clear();
  if (!pairs.empty()) return words;
  return words.empty() ? std::string("<no pairs, no words>") : words;
}

// The tenant switch of the row: a session of "editor" in "Tenant A" (11),
// moved to "Tenant B & Co" (22).
std::string SessionRowsSessionID() {
  InterfacePtr<IQZMPrefData> prefs(qztest::WorkspaceData<IQZMPrefData>());
  return prefs ? U8(prefs->GetSessionID()) : std::string();
}

std::string SessionTenant(WriteRoadTableTest& t) {
  std::string user, tenant;
  if (!SessionRowsFixture::Server(t).Sessions().Lookup(SessionRowsSessionID(), &user, &tenant)) return std::string();
  return tenant;
}

void InTenantA(WriteRoadTableTest& t, const std::string&) {
  IQZUtils& utils = t.Utils();
  if (U8(utils.GetUsername()) != "editor" || !utils.IsLoggedIn()) {
    ASSERT_TRUE(utils.Login("editor", "editor-Pass1", ""));
    utils.SetPassword("editor-Pass1");
    utils.SetUserDataCommand("editor", kTrue);
    utils.SetTenantName("Tenant A");
  }
  if (SessionTenant(t) != "11") {
    ASSERT_TRUE(utils.SetTenant("11"));
  }
}

std::string SwitchTenant(WriteRoadTableTest& t, const std::string&) {
  if (t.Utils().SetTenant("22")) return std::string();
  InterfacePtr<IQZServerResponseData> record(
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZTENANTLISTRESPONSEDATA));
  const std::string words = record ? U8(record->GetMessage()) : std::string();
  return words.empty() ? std::string("<not switched, no words>") : words;
}

// The logout of the row: the session it ended.
std::string gSessionRowsLoggedOut;

// Logged in, as the row's logout needs: a new session of "demo" when the
// last logout left none.
void LoggedIn(WriteRoadTableTest& t, const std::string&) {
  IQZUtils& utils = t.Utils();
  if (utils.IsLoggedIn()) return;
  // As the login dialog does: the server's address, then the user, with
  // the password the password row left.
  InterfacePtr<IQZMPrefData> prefs(qztest::WorkspaceData<IQZMPrefData>());
  prefs->SetServerURL(PMString(SessionRowsFixture::Server(t).BaseURL()));
  EXPECT_TRUE(utils.Login("demo", PMString(t.password_), ""));
}

std::string LogOut(WriteRoadTableTest& t, const std::string& id) {
  LoggedIn(t, id);
  gSessionRowsLoggedOut = SessionRowsSessionID();
  return SessionRowsToldInLog(t, Write::kLogout, [&] { return t.Utils().Logout() != kFalse; });
}

bool SessionEnded(WriteRoadTableTest& t, const std::string&) {
  return !gSessionRowsLoggedOut.empty() &&
         !SessionRowsFixture::Server(t).Sessions().Lookup(gSessionRowsLoggedOut, nullptr);
}

// The session's rows and the job's other records: notes removed,
// remarks, preferences, the job log, folder migration, logout, tenant.
std::vector<Road> SessionRoads() {
  using T = WriteRoadTableTest;
  return {
      {Write::kCheckOutPairs, qzserver::kCheckOutPairsPath, false, CheckOutInPairs,
       [](T& t, const std::string& id) { return t.Jobs().Get(id)->checkedOutByID == "1"; }, nullptr},
      {Write::kRemoveNote, "/home/rest/job/removeNote.xml", false, RemoveNote, NoteGone, nullptr, WithNote},
      {Write::kRemarks, qzserver::kRemarksPath, false, SaveRemark,
       [](T& t, const std::string& id) { return RemarksOf(t, id) > 0; }, RemarksOf, nullptr, true, "POST"},
      {Write::kPreferences, "/home/rest/clientPreference/save.xml", false, SavePreferences, PreferencesHeld, nullptr},
      // Not read back, so a second attempt after "not known" may log the
      // entry twice (as its words say): no count of one.
      {Write::kJobLog, qzserver::kJobLogPath, false, LogJobAction,
       [](T& t, const std::string& id) { return LoggedActionsOf(t, id) > 0; }, nullptr, nullptr, false},
      {Write::kFolderMigration, qzserver::kConvertIdentPath, false, ConvertOldID,
       [](T& t, const std::string& id) { return t.Jobs().Get(id)->sourceIDConverted; }, nullptr, WithOldID, false},
      {Write::kTenant, "/home/tenant/rest/set.xml", false, SwitchTenant,
       [](T& t, const std::string&) { return SessionTenant(t) == "22"; }, nullptr, InTenantA},
      // Last: it ends the session the rows before it work in.
      {Write::kLogout, "/home/logout", false, LogOut, SessionEnded, nullptr, LoggedIn, false},
  };
}

// ---------------------------------------------------------------------

// Every row of the table.
std::vector<Road> AllRoads() {
  std::vector<Road> all = Roads();
  for (std::vector<Road> (*more)() : {UploadRoads, CreationRoads, SessionRoads}) {
    std::vector<Road> rows = more();
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

TEST_F(WriteRoadTableTest, EveryWriteIsToldWhatTheServerHoldsAfterItsReplyIsLost) {
  const std::string mayHave = "may have carried it out";
  int row = 0;
  for (const Road& road : AllRoads()) {
    for (const Answer& answer : Answers()) {
      SCOPED_TRACE(std::string(QZWrites::Spec(road.write).path) + ": " + answer.name);
      const std::string id = FreshJob(++row, road.underParent);
      if (road.prepare) road.prepare(*this, id);
      // Messages an earlier row left waiting are shown before this row
      // starts: their words are not this row's.
      CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
      HostAlerts::Reset();
      server_->ClearFaults();
      server_->ClearRequests();
      if (!answer.portClosed) server_->SetFault(road.path, answer.fault);
      const std::string words =
          answer.portClosed ? WithPortClosed([&] { return road.send(*this, id); }) : road.send(*this, id);
      server_->ClearFaults();
      const Told told = ToldOf(road.write, words);

      // Sent once, never again by a retry nor where a redirect pointed.
      size_t sent = 0;
      for (const auto& request : server_->Requests())
        sent += request.path == road.path && (!road.method || request.method == road.method);
      EXPECT_EQ(sent, answer.portClosed ? 0u : 1u);
      EXPECT_EQ(road.holds(*this, id), answer.acted);
      Told expected = answer.acted ? Told::kMade : answer.mayStillComeAbout ? Told::kNotKnown : Told::kNotMade;
      // Not read back: whatever reached the server is not known.
      if (!road.readsBack) expected = answer.portClosed ? Told::kNotMade : Told::kNotKnown;
      EXPECT_EQ(Name(told), std::string(Name(expected))) << words;
      // A change read back as not made is not said to be maybe made.
      if (told == Told::kNotMade) {
        EXPECT_EQ(words.find(mayHave), std::string::npos) << words;
      }

      // What the server holds now is made once by a second attempt where
      // the first did not make it.
      if (told != Told::kMade) {
        const std::string again = road.send(*this, id);
        EXPECT_EQ(Name(ToldOf(road.write, again)), std::string("made")) << again;
        EXPECT_TRUE(road.holds(*this, id));
      }
      if (road.count) {
        EXPECT_EQ(road.count(*this, id), 1);
      }
    }
  }
}

// A lost reply to an assignment the server made leaves the job's record
// with the server's assignee, so that what is sent of it later (a
// check-in's details) carries the assignment on instead of undoing it.
TEST_F(WriteRoadTableTest, AnAssignmentReadBackReplacesTheJobsRecord) {
  const std::string id = FreshJob(900, false);
  qzserver::Fault cut;
  cut.truncateAfter = 0;
  cut.times = 1;
  server_->SetFault(qzserver::kAssignPath, cut);
  EXPECT_EQ(U8(controller_->AssignJobs("G-1", K2Vector<PMString>{PMString(id)}, kFalse, PMString())), "");
  EXPECT_EQ(U8(workspace_->GetJobAssignee(PMString(id))), Store().Get(id)->assigneeName);
  EXPECT_FALSE(Store().Get(id)->assigneeName.empty());
}

}  // namespace

}  // namespace write_road_table_test
