// The workflow methods on a job's object and the property table, called as
// the engine calls them, against the stand-in server; and the job of a
// document when the host is the story editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostScriptProvider.h"
#include "HostSession.h"
#include "IDocumentCommands.h"
#include "IQZConfigurationData.h"
#include "JobTreeRoutes.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZMScriptIDs.h"
#include "QZMScriptProvider.h"
#include "RemarkRoutes.h"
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
  // Another's job is not taken: a false answer, not an error.
  PutJob("602", "Held");
  server_->Jobs().Update("602", [](qzserver::StoredJob& j) { j.checkedOutByID = "9", j.checkedOutByName = "Other"; });
  const Answer held = OnJob(ID("qzFs"), "602");
  EXPECT_EQ(held.code, kSuccess);
  EXPECT_EQ(held.Flag(), "false");
  EXPECT_EQ(Stored("602").checkedOutByID, "9");
}

// A job the user holds, checked in from a script: a file that is not there
// is refused first; the edited file then reaches the server.
TEST_F(ScriptWorkflowTest, CheckInSendsTheFileAndReleasesTheJob) {
  server_->Jobs().Update("601", [](qzserver::StoredJob& j) { j.checkedOutByID = "1", j.checkedOutByName = "Demo User"; });
  // The check-in's idle task runs on the virtual clock, turn by turn.
  HostClock::UseVirtualClock();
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
  // The check-in runs on: it ends with the job released and the edited file
  // its working file.
  bool released = false;
  for (int turn = 0; turn < 1000 && !released; ++turn) {
    HostClock::Advance(100);
    HostMainLoop::RunOnce(0);
    released = Stored("601").checkedOutByID.empty();
  }
  ASSERT_TRUE(released);
  ASSERT_NE(Stored("601").Current(), nullptr);
  EXPECT_EQ(Stored("601").Current()->bytes, "edited bytes");
}

TEST_F(ScriptWorkflowTest, ExportWorkingFileDownloadsIntoTheFolderNamed) {
  const auto folder = documents_ / "elsewhere";
  std::filesystem::create_directories(folder);
  const Answer answer = OnJob(ID("qzFr"), "601", Request().Set(ID("qzQr"), FileValue(folder)));
  EXPECT_EQ(answer.code, kSuccess);
  EXPECT_EQ(answer.Flag(), "true");
  EXPECT_EQ(qztest::ReadFile(folder / "Story.indd"), "Story bytes");
}

TEST_F(ScriptWorkflowTest, AssignLooksTheNameUpByKind) {
  const struct {
    const char* name;
    bool group;
    ErrorCode code;
    const char* assignee;  // the ID the server was sent; "" when none
  } cases[] = {
      {"Carol Diaz", false, kSuccess, "U-1"},
      {"Editors", true, kSuccess, "G-1"},
      // Without the flag a group's name still finds the group.
      {"Designers", false, kSuccess, "G-2"},
      {"Carol Diaz", true, kAssigneeGroupNotFoundError, ""},
      {"Nobody", false, kAssigneeUserNotFoundError, ""},
  };
  for (const auto& c : cases) {
    server_->Jobs().Update("601", [](qzserver::StoredJob& j) { j.assigneeName.clear(), j.assigneeID.clear(); });
    const Answer answer =
        OnJob(ID("qzFw"), "601", Request().Set(ID("qzRd"), Text(c.name)).Set(ID("qzRe"), Bool(c.group)));
    EXPECT_EQ(answer.code, c.code) << c.name << (c.group ? " as group" : "");
    EXPECT_EQ(answer.Flag(), c.code == kSuccess ? "true" : "none") << c.name;
    EXPECT_EQ(Stored("601").assigneeName, c.assignee) << c.name;
  }
}

TEST_F(ScriptWorkflowTest, SetProfileTakesAProfileByName) {
  server_->Data().profiles = {{"P-ART", "Article", {}, false, true}, {"P-ODD", "Odd one", {}, false, true}};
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
