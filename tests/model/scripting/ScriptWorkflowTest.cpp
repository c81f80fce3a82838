// The workflow methods on a job's object and the property table, called as
// the engine calls them, against the stand-in server; and the job of a
// document when the host is the story editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostScriptProvider.h"
#include "HostSession.h"
#include "IDocumentCommands.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "JobTreeRoutes.h"
#include "MainLoop.h"
#include "CheckinRoutes.h"
#include "ModelTestSupport.h"
#include "QZMScriptIDs.h"
#include "QZMScriptProvider.h"
#include "RemarkRoutes.h"
#include "ServerEnvelope.h"
#include "UtilsBoss.h"

namespace {

using namespace qzscript;
using HostScripting::Request;

ScriptData Text(const std::string& text) {
  ScriptData d;
  d.SetPMString(PMString::Verbatim(text));
  return d;
}
ScriptData Bool(bool value) {
  ScriptData d;
  d.SetBoolean(value ? kTrue : kFalse);
  return d;
}
// A file reaches the host as its path.
ScriptData FileValue(const std::filesystem::path& path) { return Text(path.string()); }

// What a call on an object answered: its code and the values it returned.
struct Answer {
  ErrorCode code = kSuccess;
  std::vector<ScriptData> values;
  // The single boolean returned; "none" without one.
  std::string Flag() const {
    bool16 b = kFalse;
    if (values.size() != 1 || values[0].GetBoolean(b) != kSuccess) return "none";
    return b ? "true" : "false";
  }
};

class ScriptWorkflowTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    // As a script logs in: the session's user is known after it.
    ASSERT_TRUE(utils_->LoginScriptCall("demo", "demo", ""));
    PutJob("601", "Story");
  }
  void PutJob(const std::string& id, const std::string& name) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = name;
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(id, name + ".indd", name + " bytes", 1767225600000LL);
  }
  // A method of the job's object, as a script calls it.
  static Answer OnJob(ScriptID method, const std::string& jobID, Request request = Request()) {
    IScript* job = QZMScriptProvider::CreateJobObject(PMString::Verbatim(jobID));
    Answer answer;
    answer.code = HostScripting::CallMethod(method, &request, job);
    answer.values = request.GetReturnData();
    job->Release();
    return answer;
  }
  static Answer Property(ScriptID property, IScript* target, bool read = true) {
    Request request(read ? kTrue : kFalse);
    Answer answer;
    answer.code = HostScripting::CallProperty(property, &request, target);
    answer.values = request.GetReturnData();
    return answer;
  }
  qzserver::StoredJob Stored(const std::string& id) { return *server_->Jobs().Get(id); }
};

TEST_F(ScriptWorkflowTest, ADeletedJobIsRefusedBeforeAnythingIsAsked) {
  server_->Jobs().Update("601", [](qzserver::StoredJob& j) { j.deleted = true; });
  const auto out = documents_ / "export.indd";
  const struct {
    const char* name;
    ScriptID method;
    Request request;
  } cases[] = {
      {"CheckOut", ID("qzFs"), Request()},
      // The check-in's own checks (not checked out, no such file) come later.
      {"CheckIn", ID("qzFt"), Request().Set(ID("qzPr"), FileValue(documents_ / "none.indd"))},
      {"ExportWorkingFile", ID("qzFr"), Request().Set(ID("qzQr"), FileValue(out))},
  };
  for (const auto& c : cases) {
    const Answer answer = OnJob(c.method, "601", c.request);
    EXPECT_EQ(answer.code, kJobOperationFailedError) << c.name;
    EXPECT_TRUE(answer.values.empty()) << c.name;
  }
  EXPECT_TRUE(Stored("601").checkedOutByID.empty());
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ScriptWorkflowTest, CheckOutTakesTheJobOnTheServer) {
  const Answer answer = OnJob(ID("qzFs"), "601");
  EXPECT_EQ(answer.code, kSuccess);
  EXPECT_EQ(answer.Flag(), "true");
  EXPECT_EQ(Stored("601").checkedOutByID, "1");
  // The model knows it at once: the job object reads as the user's.
  IScript* job = QZMScriptProvider::CreateJobObject(PMString("601"));
  EXPECT_EQ(Property(ID("qzQi"), job).Flag(), "true");
  job->Release();
  // Another's job is not taken: an error the script can catch, with nothing
  // returned, as every refused method answers.
  PutJob("602", "Held");
  server_->Jobs().Update("602", [](qzserver::StoredJob& j) { j.checkedOutByID = "9", j.checkedOutByName = "Other"; });
  const Answer held = OnJob(ID("qzFs"), "602");
  EXPECT_EQ(held.code, kJobCannotBeCheckedOutError);
  EXPECT_EQ(held.Flag(), "none");
  EXPECT_EQ(Stored("602").checkedOutByID, "9");
}

// A job the user holds, checked in from a script: a file that is not there
// is refused first; the edited file then reaches the server, and the call
// returns once it has: the job reads as checked in at once, since the model's
// idle tasks never run while the script's own code runs.
TEST_F(ScriptWorkflowTest, CheckInSendsTheFileAndReleasesTheJob) {
  server_->Jobs().Update("601", [](qzserver::StoredJob& j) { j.checkedOutByID = "1", j.checkedOutByName = "Demo User"; });
  EXPECT_EQ(OnJob(ID("qzFt"), "601", Request().Set(ID("qzPr"), FileValue(documents_ / "none.indd"))).code,
            kCheckInFileNotFoundError);
  // The edited working file, under its own name, kept outside the job folder.
  const auto edited = documents_ / "edited" / "Story.indd";
  std::filesystem::create_directories(edited.parent_path());
  qztest::WriteFile(edited, "edited bytes");
  const Answer checkIn =
      OnJob(ID("qzFt"), "601", Request().Set(ID("qzPr"), FileValue(edited)).Set(ID("qzQw"), Text("from a script")));
  ASSERT_EQ(checkIn.code, kSuccess);
  EXPECT_EQ(checkIn.Flag(), "true");
  EXPECT_TRUE(Stored("601").checkedOutByID.empty());
  ASSERT_NE(Stored("601").Current(), nullptr);
  EXPECT_EQ(Stored("601").Current()->bytes, "edited bytes");
  IScript* job = QZMScriptProvider::CreateJobObject(PMString("601"));
  EXPECT_EQ(Property(ID("qzQi"), job).Flag(), "false");
  job->Release();
}

// A check-in that cannot be made, or that the server refuses, is an error
// the script can catch, never a bare false: another user's job is refused as
// not checked out before anything is sent; a refused upload leaves the job
// with the user.
TEST_F(ScriptWorkflowTest, ACheckInThatFailsIsAnError) {
  PutJob("602", "Held");
  server_->Jobs().Update("602", [](qzserver::StoredJob& j) { j.checkedOutByID = "9", j.checkedOutByName = "Other"; });
  server_->ClearRequests();
  const Answer held = OnJob(ID("qzFt"), "602");
  EXPECT_EQ(held.code, kJobNotCheckedOutError);
  EXPECT_EQ(held.Flag(), "none");
  for (const auto& request : server_->Requests())
    EXPECT_EQ(request.method, "GET") << "sent to the server: " << request.path;
  EXPECT_EQ(Stored("602").checkedOutByID, "9");

  server_->Jobs().Update("601", [](qzserver::StoredJob& j) { j.checkedOutByID = "1", j.checkedOutByName = "Demo User"; });
  server_->SetFault(qzserver::kUnifiedSavePath, qzserver::Fault{500, qzserver::ErrorEnvelopeXml(500, "Speicher voll")});
  const Answer refused = OnJob(ID("qzFt"), "601");
  EXPECT_NE(refused.code, kSuccess);
  EXPECT_EQ(refused.Flag(), "none");
  EXPECT_EQ(Stored("601").checkedOutByID, "1");
}

TEST_F(ScriptWorkflowTest, ExportWorkingFileDownloadsIntoTheFolderNamed) {
  const auto folder = documents_ / "elsewhere";
  std::filesystem::create_directories(folder);
  const Answer answer = OnJob(ID("qzFr"), "601", Request().Set(ID("qzQr"), FileValue(folder)));
  EXPECT_EQ(answer.code, kSuccess);
  EXPECT_EQ(answer.Flag(), "true");
  EXPECT_EQ(qztest::ReadFile(folder / "Story.indd"), "Story bytes");
}

TEST_F(ScriptWorkflowTest, ExportWorkingFileIntoAMissingFolderIsAnError) {
  const auto missing = documents_ / "no such folder";
  const Answer answer = OnJob(ID("qzFr"), "601", Request().Set(ID("qzQr"), FileValue(missing)));
  EXPECT_EQ(answer.code, kFolderNotFoundError);
  EXPECT_TRUE(answer.values.empty());
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A value that is not a file where a file belongs is refused before anything
// is asked of the server: read as "no file" it would check in, create or
// unzip without the file the script meant.
TEST_F(ScriptWorkflowTest, AFileParameterOfAnotherTypeIsRefused) {
  server_->Jobs().Update("601", [](qzserver::StoredJob& j) { j.checkedOutByID = "1", j.checkedOutByName = "Demo User"; });
  ScriptData number;
  number.SetInt32(12345);
  IScript* app = HostScripting::QueryApplicationObject();
  const struct {
    const char* name;
    ScriptID method;
    bool onApp;
  } cases[] = {
      {"CheckIn", ID("qzFt"), false},
      {"CreateChildJob", ID("qzEm"), false},
      {"UnZipFile", ID("qzEv"), true},
      {"CreateNewRevision", ID("qzEs"), true},
  };
  server_->ClearRequests();
  for (const auto& c : cases) {
    Request request;
    request.Set(ID("qzPr"), number);
    Answer answer;
    if (c.onApp) {
      request.Set(ID("qzng"), Text("601"));
      answer.code = HostScripting::CallMethod(c.method, &request, app);
      answer.values = request.GetReturnData();
    } else {
      answer = OnJob(c.method, "601", request);
    }
    EXPECT_EQ(answer.code, kScriptErrorWrongType) << c.name;
    EXPECT_TRUE(answer.values.empty()) << c.name;
  }
  app->Release();
  // Looking the job up is all: nothing is sent, nothing is created.
  for (const auto& request : server_->Requests())
    EXPECT_EQ(request.method, "GET") << "sent to the server: " << request.path;
  EXPECT_TRUE(server_->Jobs().Uploads().empty());
  EXPECT_EQ(Stored("601").checkedOutByID, "1") << "the job is still held";
  EXPECT_EQ(Stored("601").revisions.size(), 1u);
}

TEST_F(ScriptWorkflowTest, WriteToLogRefusesALevelItDoesNotHave) {
  IScript* app = HostScripting::QueryApplicationObject();
  const auto log = qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  const struct {
    const char* name;
    ScriptData level;
    ErrorCode code;
    const char* written;  // the level of the line written, "" for none
  } cases[] = {
      {"warning", [] { ScriptData d; d.SetEnumeration(ID("qzRa")); return d; }(), kSuccess, "WARN"},
      {"unknown enumerator", [] { ScriptData d; d.SetEnumeration(ID("qzZz")); return d; }(), kWriteToLogError, ""},
      {"a number", [] { ScriptData d; d.SetInt32(3); return d; }(), kWriteToLogError, ""},
  };
  for (const auto& c : cases) {
    const std::string message = std::string("level case ") + c.name;
    Request request;
    request.Set(ID("qzQy"), Text(message)).Set(ID("qzQx"), c.level);
    EXPECT_EQ(HostScripting::CallMethod(ID("qzFu"), &request, app), c.code) << c.name;
    std::string found;
    for (const std::string& line : qztest::ReadLogLines(log))
      if (line.find(message) != std::string::npos) found = line;
    if (*c.written) EXPECT_NE(found.find(c.written), std::string::npos) << c.name << ": " << found;
    else EXPECT_EQ(found, "") << c.name;
  }
  app->Release();
}

// CreateNewRevision names the job by its ID, as the reference says.
TEST_F(ScriptWorkflowTest, CreateNewRevisionUploadsTheFileAsTheJobsNextRevision) {
  HostClock::UseVirtualClock();
  const auto file = documents_ / "next.indd";
  qztest::WriteFile(file, "revision two");
  IScript* app = HostScripting::QueryApplicationObject();
  Request request;
  request.Set(ID("qzng"), Text("601")).Set(ID("qzPr"), FileValue(file));
  const ErrorCode code = HostScripting::CallMethod(ID("qzEs"), &request, app);
  app->Release();
  ASSERT_EQ(code, kSuccess);
  bool uploaded = false;
  for (int turn = 0; turn < 1000 && !uploaded; ++turn) {
    HostClock::Advance(100);
    HostMainLoop::RunOnce(0);
    uploaded = Stored("601").revisions.size() == 2;
  }
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(Stored("601").Current()->bytes, "revision two");
}

// A script check-in with a new assignee hands the server the assignee the
// flags name and its notify flag: the group flag picks the group, the notify
// flag is sent as given, each read from its own argument; for a layout (its
// revision goes up first) as for any other job; for a job the model already
// lists (a held job is in "My Jobs") as for one it fetches.
TEST_F(ScriptWorkflowTest, CheckInSendsTheAssigneeAndTheNotifyFlag) {
  // The user may change the assignee of a job in its status.
  InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
  ASSERT_TRUE(prefs);
  prefs->SetSessionInfo(PMString(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>demo</userName>"
      "<userID>1</userID><statusRights><StatusRightsTO><statusTORef><name>Draft</name><uniqueIdentifier>S-draft"
      "</uniqueIdentifier></statusTORef><canCheckOut>true</canCheckOut><canEditMetadata>true</canEditMetadata>"
      "<canChangeAssignment>true</canChangeAssignment></StatusRightsTO></statusRights></SessionInfoTO>"
      "</resultList></ServerResponse>"));
  InterfacePtr<IQZJobsModel> workspace = qztest::WorkspaceData<IQZJobsModel>();
  ASSERT_TRUE(workspace);
  const struct {
    const char* job;
    const char* file;
    const char* name;
    bool group;
    bool notify;
    bool listed;
    const char* assigneeSent;
    const char* notifySent;
  } cases[] = {
      {"611", "Story.txt", "Demo User", false, true, false, "1", "true"},
      {"612", "Story.txt", "Editors", true, false, false, "G-1", "false"},
      {"613", "Spread.indd", "Demo User", false, true, false, "1", "true"},
      {"614", "Spread.indd", "Editors", true, false, false, "G-1", "false"},
      {"615", "Story.txt", "Demo User", false, true, true, "1", "true"},
      {"616", "Story.txt", "Editors", true, false, true, "G-1", "false"},
      {"617", "Spread.indd", "Demo User", false, true, true, "1", "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " to " + c.name + (c.listed ? ", listed first" : ""));
    qzserver::StoredJob job;
    job.id = c.job;
    job.name = std::string("Job ") + c.job;
    job.checkedOutByID = "1";
    job.checkedOutByName = "Demo User";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(c.job, c.file, "first", 1767225600000LL);
    server_->Jobs().ClearUploads();
    if (c.listed) {
      utils_->ListJobs();
      std::unique_ptr<CQZJobTO> mine(IQZJobsModel::Known(workspace->FindJobInList(PMString::Verbatim(c.job))));
      ASSERT_TRUE(mine) << "the held job is in the user's jobs";
    }
    const auto edited = documents_ / ("edited-" + std::string(c.job)) / c.file;
    std::filesystem::create_directories(edited.parent_path());
    qztest::WriteFile(edited, std::string("edited for ") + c.name);
    const Answer checkIn = OnJob(ID("qzFt"), c.job,
                                 Request()
                                     .Set(ID("qzPr"), FileValue(edited))
                                     .Set(ID("qzQs"), Text(c.name))
                                     .Set(ID("qzQt"), Bool(c.group))
                                     .Set(ID("qzQu"), Bool(c.notify)));
    ASSERT_EQ(checkIn.code, kSuccess);
    ASSERT_TRUE(Stored(c.job).checkedOutByID.empty()) << "the call returns once the check-in went through";
    std::string assignee = "<none>", notify = "<none>";
    for (const auto& upload : server_->Jobs().Uploads())
      for (const auto& part : upload.parts) {
        if (part.name == "assignee") assignee = part.content;
        if (part.name == "notifyAssignee") notify = part.content;
      }
    EXPECT_EQ(assignee, c.assigneeSent);
    EXPECT_EQ(notify, c.notifySent);
    EXPECT_EQ(Stored(c.job).assigneeID, c.assigneeSent);
    EXPECT_EQ(Stored(c.job).assigneeName, c.name) << "the server keeps the name of the ID";
  }
}

TEST_F(ScriptWorkflowTest, AssignLooksTheNameUpByKind) {
  const struct {
    const char* name;
    bool group;
    ErrorCode code;
    const char* assignee;  // the ID the server was sent; "" when none
  } cases[] = {
      {"Demo User", false, kSuccess, "1"},
      {"Editors", true, kSuccess, "G-1"},
      // Without the flag a group's name still finds the group.
      {"Designers", false, kSuccess, "G-2"},
      {"Demo User", true, kAssigneeGroupNotFoundError, ""},
      {"Nobody", false, kAssigneeUserNotFoundError, ""},
      // A user of another tenant is nobody the session's list offers.
      {"Carol Diaz", false, kAssigneeUserNotFoundError, ""},
  };
  for (const auto& c : cases) {
    server_->Jobs().Update("601", [](qzserver::StoredJob& j) { j.assigneeName.clear(), j.assigneeID.clear(); });
    const Answer answer =
        OnJob(ID("qzFw"), "601", Request().Set(ID("qzRd"), Text(c.name)).Set(ID("qzRe"), Bool(c.group)));
    EXPECT_EQ(answer.code, c.code) << c.name << (c.group ? " as group" : "");
    EXPECT_EQ(answer.Flag(), c.code == kSuccess ? "true" : "none") << c.name;
    EXPECT_EQ(Stored("601").assigneeID, c.assignee) << c.name;
  }
}

TEST_F(ScriptWorkflowTest, SetProfileTakesAProfileByName) {
  server_->Edit([](qzserver::ServerData& data) {
    data.profiles = {{"P-ART", "Article", {}, false, true}, {"P-ODD", "Odd one", {}, false, true}};
  });
  // The configuration's profiles, as the login reads them.
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  K2Vector<CQZDNATO> profiles(2);
  profiles[0].SetDNA_ID("P-ART");
  profiles[0].SetDNA_name("Article");
  profiles[1].SetDNA_ID("P-ODD");
  profiles[1].SetDNA_name("Odd one");
  configuration->SetDNAList(profiles);
  EXPECT_EQ(OnJob(ID("qzFx"), "601", Request().Set(ID("qzPk"), Text("No such profile"))).code, kSetProfileError);
  EXPECT_EQ(Stored("601").profileID, "P-ART");
  const Answer set = OnJob(ID("qzFx"), "601", Request().Set(ID("qzPk"), Text("Odd one")));
  EXPECT_EQ(set.code, kSuccess);
  EXPECT_EQ(set.Flag(), "true");
  EXPECT_EQ(Stored("601").profileID, "P-ODD");
}

TEST_F(ScriptWorkflowTest, ProcessJobLogPostsOneEntryAndNeedsItsList) {
  ScriptData params;
  params.SetList({Text("first"), Text(""), Text("second & <third>")});
  const Answer posted = OnJob(ID("qzFz"), "601",
                              Request().Set(ID("qzQf"), Text("601")).Set(ID("qzRh"), Text("opened")).Set(ID("qzRi"), params));
  EXPECT_EQ(posted.code, kSuccess);
  EXPECT_EQ(posted.Flag(), "true");
  int entries = 0;
  for (const auto& request : server_->Requests()) {
    if (request.path != qzserver::kJobLogPath) continue;
    ++entries;
    std::string form;
    for (const auto& item : request.formItems) form += item.second;
    EXPECT_NE(form.find("opened"), std::string::npos) << form;
    EXPECT_NE(form.find("second &amp; &lt;third&gt;"), std::string::npos) << form;
  }
  EXPECT_EQ(entries, 1);

  server_->ClearRequests();
  const Answer noList =
      OnJob(ID("qzFz"), "601", Request().Set(ID("qzQf"), Text("601")).Set(ID("qzRh"), Text("opened")));
  EXPECT_EQ(noList.code, kScriptErrorParameterMissing);
  EXPECT_TRUE(noList.values.empty());
  const Answer notAList = OnJob(ID("qzFz"), "601", Request().Set(ID("qzRi"), Text("first")));
  EXPECT_EQ(notAList.code, kScriptErrorWrongType);
  EXPECT_TRUE(server_->Requests().empty());
}

// Every property while nobody is logged in: empty text and success, on any
// object, with nothing logged; writes while logged in change nothing.
TEST_F(ScriptWorkflowTest, PropertiesWhileLoggedOutAndWrites) {
  const ScriptID properties[] = {ID("qzPh"), ID("qzPi"), ID("qzPj"), ID("qzPk"), ID("qzPl"), ID("qzPm"), ID("qzPn"),
                                 ID("qzPo"), ID("qzPq"), ID("qzPu"), ID("qzPv"), ID("qzPw"), ID("qzPx"), ID("qzQh"),
                                 ID("qzQi"), ID("qzQj"), ID("qzQn"), ID("qzQo"), ID("qzQp"), ID("qzRg")};
  IScript* job = QZMScriptProvider::CreateJobObject(PMString("601"));
  ASSERT_EQ(Property(ID("qzPq"), job).values.size(), 1u);
  PMString name;
  Property(ID("qzPq"), job).values[0].GetPMString(name);
  EXPECT_EQ(name.GetUTF8String(), "Story") << "logged in, the job's name";

  // Written, nothing changes and nothing comes back; the read-only flag
  // still needs a front document.
  server_->ClearRequests();
  for (ScriptID id : properties) {
    const Answer written = Property(id, job, false);
    EXPECT_EQ(written.code, id == ID("qzRg") ? kReadOnlyPropertyError : kSuccess) << std::hex << id;
    EXPECT_TRUE(written.values.empty()) << std::hex << id;
  }
  EXPECT_EQ(Stored("601").name, "Story");

  ASSERT_TRUE(utils_->Logout());
  const auto log = qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  const size_t linesBefore = qztest::ReadLogLines(log).size();
  IScript* app = HostScripting::QueryApplicationObject();
  for (IScript* target : {job, app}) {
    for (ScriptID id : properties) {
      const Answer read = Property(id, target);
      EXPECT_EQ(read.code, kSuccess) << std::hex << id;
      ASSERT_EQ(read.values.size(), 1u) << std::hex << id;
      PMString text("x");
      EXPECT_EQ(read.values[0].GetPMString(text), kSuccess) << std::hex << id;
      EXPECT_TRUE(text.IsEmpty()) << std::hex << id;
    }
  }
  EXPECT_EQ(qztest::ReadLogLines(log).size(), linesBefore) << "logged out, property reads log nothing";
  app->Release();
  job->Release();
}

// In the story editor a document without a job label belongs to the job
// whose folder holds its file, when that folder's name is a job ID.
class StoryEditorDocumentTest : public ScriptWorkflowTest {
 protected:
  void TearDown() override {
    HostSession::SetApplicationName("indesign");
    ScriptWorkflowTest::TearDown();
  }
  // A document saved under the work tree of `application` in the folder.
  IScript* DocumentIn(const char* application, const std::string& folder) {
    const auto dir = documents_ / "Quzara" / "work" / application / "qz.example.test" / "7" / folder;
    std::filesystem::create_directories(dir);
    InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
    const UIDRef doc = commands->New(PMString::Verbatim(folder + ".indd"));
    EXPECT_EQ(UtilsBoss::Query<IDocFileHandler>()->SaveAs(doc, IDFile((dir / "Story.indd").string()), 0), kSuccess);
    return new IScript(kDocumentObjectType, doc);
  }
};

TEST_F(StoryEditorDocumentTest, GetDocumentJobIDFallsBackToTheJobFolder) {
  const struct {
    const char* application;
    const char* tree;
    const char* folder;
    bool loggedIn;
    const char* job;
  } cases[] = {
      {"incopy", "InCopy", "4242", true, "4242"},
      {"InCopy 2026", "InCopy", "4343", true, "4343"},
      {"incopy", "InCopy", "J42", true, ""},  // not all digits
      {"indesign", "InDesign", "4444", true, ""},  // the layout host reads labels only
      {"incopy", "InCopy", "4545", false, ""},  // nobody logged in
  };
  for (const auto& c : cases) {
    HostSession::SetApplicationName(c.application);
    if (!c.loggedIn) {
      ASSERT_TRUE(utils_->Logout());
    }
    IScript* document = DocumentIn(c.tree, c.folder);
    EXPECT_EQ(QZMScriptProvider::GetDocumentJobID(document).GetUTF8String(), c.job) << c.application << " " << c.folder;
    if (c.loggedIn) {
      EXPECT_EQ(QZMScriptProvider::GetScriptObjectJobID(document).GetUTF8String(), c.job) << c.folder;
    }
    document->Release();
  }
}

}  // namespace
