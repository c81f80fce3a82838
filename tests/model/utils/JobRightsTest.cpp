// What the user may do to jobs: the session's status rights, and the jobs of
// the workspace's jobs model judged one by one. User U-1 ("me"); status OPEN
// grants check-out and read-only access, LOCKED nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostSession.h"
#include "IControlView.h"
#include "IHostApplication.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "ModelTestSupport.h"
#include "TestUIFacade.h"

namespace {

// Asks the utility service what the user may do to jobs, after the fixture has loaded status
// rights into the preference data and four jobs into the workspace's jobs model. The tests move
// from rights looked up by status, through lists of job IDs, to editing, check-out and closing.
// Some of them change shared state, such as the workspace, the job list or the modal dialog count,
// and those that take the workspace away or open a dialog undo it before they end. A derived
// fixture adds panels with jobs models of their own and watches the recorded UI calls to see which
// models are reached.
constexpr ClassID kRightsPanelBoss{0x7F5182};

// The initializer runs before main, so the boss is known by the time a test creates a panel from
// it. Control view and jobs model sit on one boss, which lets a panel be queried for its own
// model.
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "JobRightsTest",
      {{kRightsPanelBoss,
        "kRightsPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

using qztest::IDList;
using qztest::JobXml;

// FREE (nobody holds it), MINE (held by the user), THEIRS (held by another
// user), SHUT (nobody holds it, its status grants nothing).
const PMString kJobList("<ServerResponse><success>true</success><resultList>" + JobXml("FREE", "", "OPEN") +
                        JobXml("MINE", "U-1", "OPEN") + JobXml("THEIRS", "U-2", "OPEN") + JobXml("SHUT", "", "LOCKED") +
                        "</resultList></ServerResponse>");

// The interface members are initialized before SetUp runs, so SetUp can check them first. A failed
// ASSERT there keeps the test body from running on null interfaces.
class JobRightsTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_ && prefs_ && model_);
    prefs_->SetUsername("me");
    // The userID here is what matches the holder U-1 of MINE. LOCKED is listed without a single
    // right, which is a different case from a status that is not listed at all.
    prefs_->SetSessionInfo(
        "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
        "<tenantID>7</tenantID><userName>me</userName><userID>U-1</userID><roles></roles><statusRights>"
        "<StatusRightsTO><statusTORef><name>OPEN</name><uniqueIdentifier>OPEN</uniqueIdentifier></statusTORef>"
        "<canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly></StatusRightsTO>"
        "<StatusRightsTO><statusTORef><name>LOCKED</name><uniqueIdentifier>LOCKED</uniqueIdentifier></statusTORef>"
        "</StatusRightsTO></statusRights></SessionInfoTO></resultList></ServerResponse>");
    model_->Create(kJobList);
  }

  // Returns a count and not just a yes, so that a test can show that a question was logged exactly
  // once. The text may stand anywhere in the line.
  size_t InfoLines(const std::string& text) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
  InterfacePtr<IQZJobsModel> model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
};

using Right = std::function<bool16(IQZUtils&, const PMString&)>;

// Pairs each right with its name for the failure messages, so one loop can put the same
// expectations to every entry. The static vector is built on the first call, and the returned
// reference stays valid afterwards.
const std::vector<std::pair<const char*, Right>>& StatusRights() {
  static const std::vector<std::pair<const char*, Right>> rights = {
      {"CanEditMetadata", [](IQZUtils& u, const PMString& s) { return u.CanEditMetadata(s); }},
      {"CanChangeStatus", [](IQZUtils& u, const PMString& s) { return u.CanChangeStatus(s); }},
      {"CanChangeAssignment", [](IQZUtils& u, const PMString& s) { return u.CanChangeAssignment(s); }},
      {"CanChangeProfile", [](IQZUtils& u, const PMString& s) { return u.CanChangeProfile(s); }},
      {"CanCheckOutInStatus", [](IQZUtils& u, const PMString& s) { return u.CanCheckOutInStatus(s); }},
      {"CanAccessReadOnly", [](IQZUtils& u, const PMString& s) { return u.CanAccessReadOnly(s); }},
      {"CanViewPreview", [](IQZUtils& u, const PMString& s) { return u.CanViewPreview(s); }},
      {"CanRestoreVersion", [](IQZUtils& u, const PMString& s) { return u.CanRestoreVersion(s); }},
      {"CanMarkForDeletion", [](IQZUtils& u, const PMString& s) { return u.CanMarkForDeletion(s); }},
      {"CanDuplicate", [](IQZUtils& u, const PMString& s) { return u.CanDuplicate(s); }},
      {"CanMove", [](IQZUtils& u, const PMString& s) { return u.CanMove(s); }},
  };
  return rights;
}

// The status rights grant what no status can forbid; the status tests of
// the check-out and read-only paths refuse when there is nothing to judge by.
TEST_F(JobRightsTest, StatusRightsAndStatusTestsHaveOppositeFallbacks) {
  // An empty status is granted, but LOCKED (listed without rights) and UNLISTED (absent from the
  // session info) are both refused. An unknown status is therefore not treated like a missing one.
  for (const auto& [name, right] : StatusRights()) {
    EXPECT_TRUE(right(*utils_, "")) << name << ": a job without a status";
    EXPECT_FALSE(right(*utils_, "LOCKED")) << name;
    EXPECT_FALSE(right(*utils_, "UNLISTED")) << name;
  }
  // Rights are judged singly: OPEN names check-out and read-only access in the session info, so
  // moving stays refused.
  EXPECT_TRUE(utils_->CanCheckOutInStatus("OPEN"));
  EXPECT_TRUE(utils_->CanAccessReadOnly("OPEN"));
  EXPECT_FALSE(utils_->CanMove("OPEN"));

  EXPECT_TRUE(utils_->IsCheckOutAllowedForStatus(""));
  EXPECT_TRUE(utils_->IsCheckOutAllowedForStatus("OPEN"));
  EXPECT_FALSE(utils_->IsCheckOutAllowedForStatus("LOCKED"));
  EXPECT_TRUE(utils_->IsReadOnlyAccessAllowedForStatus("OPEN"));
  EXPECT_FALSE(utils_->IsReadOnlyAccessAllowedForStatus("LOCKED"));
  // Compares two answers with each other and not with fixed values, so the same check holds with
  // and without a workspace, although the answers themselves change.
  const auto accessAlike = [&](const char* when) {
    for (const char* status : {"", "OPEN", "LOCKED", "UNLISTED"})
      EXPECT_EQ(utils_->IsStatusAccessible(status), utils_->IsReadOnlyAccessAllowedForStatus(status))
          << when << ", status \"" << status << "\"";
  };
  accessAlike("with preference data");
  EXPECT_TRUE(utils_->IsStatusAccessible("")) << "a job without a status is accessible";

  // Without a workspace the two families part: the rights now grant even LOCKED, while the status
  // tests refuse even the empty status that passed above. The checks up to the restoring call are
  // EXPECTs, which carry on after a failure, so the workspace is put back in either case.
  HostSession::SetWorkspaceAvailable(false);
  accessAlike("without a workspace");
  for (const auto& [name, right] : StatusRights()) EXPECT_TRUE(right(*utils_, "LOCKED")) << name;
  EXPECT_FALSE(utils_->IsCheckOutAllowedForStatus(""));
  EXPECT_FALSE(utils_->IsReadOnlyAccessAllowedForStatus("OPEN"));
  EXPECT_TRUE(utils_->CanClose("MINE")) << "nothing holds a document open without a jobs model";
  EXPECT_FALSE(utils_->CanEdit("FREE"));
  EXPECT_FALSE(utils_->IsAnyJobCheckOutAllowed(IDList({"FREE"})));
  HostSession::SetWorkspaceAvailable(true);
}

TEST_F(JobRightsTest, AnyJobOfAListByTheRightOfItsStatus) {
  // One suitable job is enough, wherever it stands: SHUT fails by its status and GONE is not in
  // the model, so only FREE at the end turns the answer. An empty list has no such job.
  EXPECT_FALSE(utils_->IsAnyJobCheckOutAllowed({}));
  EXPECT_FALSE(utils_->IsAnyJobCheckOutAllowed(IDList({"SHUT", "GONE"})));
  EXPECT_TRUE(utils_->IsAnyJobCheckOutAllowed(IDList({"SHUT", "GONE", "FREE"})));
  EXPECT_FALSE(utils_->IsAnyJobReadOnlyAccessAllowed(IDList({"SHUT"})));
  // THEIRS is held by U-2, yet it counts, because read-only access goes by the status OPEN and not
  // by the holder.
  EXPECT_TRUE(utils_->IsAnyJobReadOnlyAccessAllowed(IDList({"SHUT", "THEIRS"})));
  EXPECT_EQ(utils_->GetStatusTORefID("SHUT"), PMString("LOCKED"));
  // GONE is allowed here although it added nothing to the check-out list above; the two questions
  // treat an unknown job differently.
  EXPECT_TRUE(utils_->CanJobAccessReadOnly("GONE")) << "a job nobody knows has no status to forbid it";
  EXPECT_FALSE(utils_->CanJobAccessReadOnly("SHUT"));
}

TEST_F(JobRightsTest, EditingAndCheckingOutLogTheQuestionAndTheAnswer) {
  // One call for each answer, so each of the log counts below must be exactly 1. Another CanEdit
  // call placed before them would change the counts.
  EXPECT_TRUE(utils_->CanEdit("MINE"));
  EXPECT_FALSE(utils_->CanEdit("THEIRS"));
  EXPECT_EQ(InfoLines("7QZUtils - CanEdit : strJobID = THEIRS"), 1u);
  EXPECT_EQ(InfoLines("7QZUtils - CanEdit : bCanEdit = False"), 1u);
  EXPECT_EQ(InfoLines("7QZUtils - CanEdit : bCanEdit = True"), 1u);
  // Each refusal has its own cause: THEIRS has another holder, SHUT has a status without the
  // right, and GONE is not in the model. Only FREE logs True, hence the single line expected
  // below.
  EXPECT_TRUE(utils_->CanCheckOut("FREE"));
  EXPECT_FALSE(utils_->CanCheckOut("THEIRS"));
  EXPECT_FALSE(utils_->CanCheckOut("SHUT")) << "its status grants no check-out";
  EXPECT_FALSE(utils_->CanCheckOut("GONE"));
  EXPECT_EQ(InfoLines("7QZUtils - CanCheckOut : bCanCheckOut = True"), 1u);
}

// Jobs are edited when a layout is among them and the user may edit one of
// them (one nobody else holds). STORY is a story the user holds.
TEST_F(JobRightsTest, JobsAreEditedWhenALayoutIsAmongThemAndOneMayBeEdited) {
  // Repeats the four jobs of SetUp and adds STORY, the one job here with a file name of its own.
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + JobXml("FREE", "", "OPEN") +
                          JobXml("MINE", "U-1", "OPEN") + JobXml("THEIRS", "U-2", "OPEN") +
                          JobXml("SHUT", "", "LOCKED") + JobXml("STORY", "U-1", "OPEN", "Story.icml") +
                          "</resultList></ServerResponse>"));
  // The two conditions may be met by different jobs. With THEIRS and STORY, THEIRS supplies the
  // layout but is held by U-2, and STORY supplies the job the user may edit but is no layout;
  // together they give true, while each alone gives false.
  const struct {
    std::vector<const char*> jobs;
    bool edited;
  } cases[] = {
      {{"MINE", "FREE"}, true},
      {{"FREE"}, true},             // a layout nobody holds
      {{"THEIRS"}, false},          // a layout held by somebody else
      {{"STORY"}, false},           // no layout among them, though the user holds it
      {{"THEIRS", "STORY"}, true},  // a layout among them, and a job the user may edit
      {{"GONE", "THEIRS"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    K2Vector<PMString> ids;
    std::string text;
    for (const char* id : c.jobs) ids.push_back(id), text += std::string(id) + " ";
    // The comparison with kFalse turns the bool16 into a bool, so it can be compared with the
    // expected value.
    EXPECT_EQ(utils_->CanEditJobs(ids) != kFalse, c.edited) << text;
  }
}

TEST_F(JobRightsTest, ADocumentClosesWhenItsJobAllowsAndNoModalDialogIsOpen) {
  EXPECT_TRUE(utils_->CanClose("MINE"));
  EXPECT_FALSE(utils_->CanClose("THEIRS")) << "not the user's to check in";
  EXPECT_FALSE(utils_->CanClose("GONE"));

  InterfacePtr<IDialogMgr> dialogs(QueryHostApplication<IDialogMgr>());
  ASSERT_TRUE(dialogs);
  // Begin and End must stay paired, and the check between them is an EXPECT so that End is reached
  // after a failure too. MINE closes before and after, which leaves the dialog as the only reason
  // for the refusal.
  dialogs->BeginModalDialog();
  EXPECT_FALSE(utils_->CanClose("MINE"));
  dialogs->EndModalDialog();
  EXPECT_TRUE(utils_->CanClose("MINE"));
}

// The UI plug-in is the first base, so it is constructed before the session fixture and its
// interface members, and destroyed after them.
class JobOpenedTest : public qztest::ScopedTestUIPlugIn, public JobRightsTest {
 protected:
  // Registers a panel and then fills the panel's own jobs model, not the workspace's. An empty
  // filterID makes a panel without a filter. The method returns void because ASSERT_TRUE requires
  // it.
  void AddPanel(int32 widgetID, const char* filterID) {
    InterfacePtr<IControlView> panel(CreateObject2<IControlView>(kRightsPanelBoss));
    ASSERT_TRUE(panel);
    panel->SetWidgetID(widgetID);
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel.get());
    InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    model->Create(kJobList);
    model->SetFilterID(filterID);
  }
};

// Each model reached asks the UI whether the job's document is visible; a
// panel that is gone is passed over, one without a filter is left out.
TEST_F(JobOpenedTest, EveryFilteredPanelBeyondAClosedOneHearsOfIt) {
  // This ID is listed among the UI's panels but never registered, so looking it up finds no panel.
  constexpr int32 kClosedPanel = 90;
  AddPanel(1, "5");
  AddPanel(2, "");
  AddPanel(3, "6");
  qztest::TestUI().panelIDs = {1, kClosedPanel, 2, 3};
  // Setting up the panels may have left entries in the record; only the calls made by SetJobOpened
  // are to be counted.
  qztest::TestUI().calls.clear();
  utils_->SetJobOpened("MINE", 0);
  // Panels 1 and 3 account for two of the three questions. The closed panel 90 stands before 3 in
  // the list, so 3 is reached only if the walk goes on past a missing panel.
  EXPECT_EQ(std::count(qztest::TestUI().calls.begin(), qztest::TestUI().calls.end(), "IsDocumentVisible"), 3);

  qztest::TestUI().calls.clear();
  utils_->SetJobOpened("MINE", 1);
  EXPECT_TRUE(qztest::TestUI().calls.empty()) << "a forced mark asks nothing";
}

}  // namespace
