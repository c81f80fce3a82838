// The job-details dialog: what confirming it does, step by step, as tables
// over the confirmation with the dialog's parts answered by the table; the
// metadata panel's widget states by function type; and the real dialog
// driven by the scripted user against the stand-in server: creating a job
// with a working file, editing it, checking a job in, a refused save, the
// links row and the close-dialog notification; and a saved copy's job whose
// first upload was cut: what the person is told, and its check-in through
// the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "CheckinRoutes.h"
#include "CQZUIJobDetailsDlgData.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "IQZJobsModel.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IBoolData.h"
#include "IControlView.h"
#include "IDialogMgr.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "IScriptLabel.h"
#include "ITriStateControlData.h"
#include "HostLayout.h"
#include "URI.h"
#include "UtilsBoss.h"
#include "IHostApplication.h"
#include "ISession.h"
#include "HostWorkspace.h"
#include "JobCreateRoutes.h"
#include "ListTreeViewAdapter.h"
#include "SelectableDialogs.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZJobDetailsConfirmation.h"
#include "QZJobMetaDataWidgetStates.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIJobDlgLinksPanel.h"
#include "IStringListControlData.h"
#include "IViewListBoxControlData.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

namespace job_details_dialog_test {

using Data = IQZUIJobDetailsDlgData;
using qztest::U8;

// --- the confirmation, answered by a table --------------------------------

// Dialog data whose save the table decides.
class ScriptedData : public CQZUIJobDetailsDlgData {
 public:
  // The base is given no boss, so a table row needs no dialog behind its data. The function type,
  // links and other settings still live in the base class; Save is the one step replaced here.
  ScriptedData() : CQZUIJobDetailsDlgData(nullptr) {}
  // The step is recorded before the answer is given, so a refused save shows in the trace just as
  // an accepted one does. The trace pointer is followed unchecked: a ScriptedSteps must have been
  // built over this data before Save is called.
  int16 Save() override {
    trace->push_back("save");
    return saves;
  }
  // Borrowed from the ScriptedSteps built over this data, null until then. The tests declare the
  // data first and the steps second, so the steps, and this vector with them, are destroyed first;
  // Save must not be called after that.
  std::vector<std::string>* trace = nullptr;
  // What Save answers. False plays a model that refuses the job without throwing.
  bool saves = true;
};

// One table row's answers to the confirmation. The rows fill it by position, so the order of the
// fields is part of the tables: {false, true, false, true} means a front document whose save
// throws. A new field belongs at the end, or the rows must be rewritten.
struct Script {
  bool metaRefuses = false;
  bool frontDocument = false;
  bool frontSaveFails = false;
  // Looked at before frontSaveFails, so a row that set both would throw and never return the
  // failure code.
  bool throwOnFrontSave = false;
  bool canShowWarning = true;
  // The widget ID of the warning's button that was pressed; 0 plays a warning closed by neither of
  // its two buttons.
  int32 warningAnswer = 0;
};

// Plays the dialog's side of the confirmation. The steps that do something write themselves to the
// trace, the questions answer from the script, and the tests compare the finished trace as a
// whole, so a missing, extra or misplaced step fails the row.
class ScriptedSteps : public QZJobDetailsSteps {
 public:
  // The script is copied and the data is held by reference. Handing the data this object's trace
  // puts "save" in the same list as the panel and document steps, which is what lets a row check
  // the order between them.
  ScriptedSteps(const Script& script, ScriptedData& data) : script_(script), data_(data) { data_.trace = &trace; }
  int32 PanelCount() override { return 2; }
  // The same two panels as the real dialog, in the same order: index 0 is the metadata panel,
  // index 1 the links panel. The numbers in "validate 0" and "apply 1" are these indexes.
  WidgetID PanelWidgetID(int32 index) override {
    return index == 0 ? kQZUIJobDlgMetaDataPanelWidgetID : kQZUIJobDlgLinksPanelWidgetID;
  }
  bool16 PanelInitialized(int32) override { return kTrue; }
  // The answer is the widget that refuses, or kInvalidWidgetID when the panel accepts. Only the
  // metadata panel can refuse here. The expected traces hold "validate 0" but no "validate 1",
  // although both panels are applied: validating the links panel as well would fail the rows.
  WidgetID ValidatePanel(int32 index) override {
    trace.push_back("validate " + std::to_string(index));
    return index == 0 && script_.metaRefuses ? kQZUIJobDlgJobNameWidgetID : kInvalidWidgetID;
  }
  void ApplyPanel(int32 index) override { trace.push_back("apply " + std::to_string(index)); }
  IQZUIJobDetailsDlgData* Data() override { return &data_; }
  bool16 CanShowLinkWarning() override { return script_.canShowWarning; }
  // The warning is traced before it is answered, so a row can tell a warning that was shown and
  // dismissed from one that was never shown.
  int32 ShowLinksWarning() override {
    trace.push_back("links warning");
    return script_.warningAnswer;
  }
  void ShowLinksPanel() override { trace.push_back("links panel"); }
  bool16 IsJobOfFrontDocument() override { return script_.frontDocument; }
  // Traced first, then failed in one of two ways: an exception, which the confirmation must catch
  // and hand to HandleException, or a failure code, which it must answer with ShowSaveError. In
  // both cases neither "save" nor "close front document" may follow.
  ErrorCode SaveFrontDocument() override {
    trace.push_back("save front document");
    if (script_.throwOnFrontSave) throw std::runtime_error("disk full");
    return script_.frontSaveFails ? kFailure : kSuccess;
  }
  void CloseFrontDocument() override { trace.push_back("close front document"); }
  void ShowSaveError() override { trace.push_back("save error shown"); }
  // Writes what() to the trace, so "reported disk full" proves that the very exception thrown by
  // SaveFrontDocument arrived here. It answers kFalse, and the row that uses it still expects the
  // dialog not to be confirmed.
  bool16 HandleException(const std::exception& failure, int32) override {
    trace.push_back(std::string("reported ") + failure.what());
    return kFalse;
  }
  std::vector<std::string> trace;

 private:
  // Held by value: the row's script can be a temporary or a local without tying its lifetime to
  // the steps.
  Script script_;
  ScriptedData& data_;
};

// Adds nothing to its base; it gives the confirmation tables a suite name of their own.
class JobDetailsConfirmationTest : public qzuitest::UISessionTest {};

// Validate answers kInvalidWidgetID when the dialog may close, and otherwise the widget it stopped
// at. The rows without a failure fix the full order. Each failing row cuts that order short: when
// the model refuses the save, the trace ends "save", "save error shown" and the front document is
// not closed, so the user keeps the layout the job was to be made from.
TEST_F(JobDetailsConfirmationTest, ConfirmingValidatesAppliesSavesTheFrontDocumentSavesAndClosesItInOrder) {
  const struct {
    const char* label;
    Script script;
    bool saves;
    // kInvalidWidgetID for a confirmed dialog, else the widget the confirmation stopped at. The
    // two refused saves share the working-file button; a refusing panel and a thrown failure both
    // give the name box.
    WidgetID result;
    std::vector<std::string> trace;
  } cases[] = {
      {"a plain job", {}, true, kInvalidWidgetID, {"validate 0", "apply 0", "apply 1", "save"}},
      {"made from the front document", {false, true}, true, kInvalidWidgetID,
       {"validate 0", "apply 0", "apply 1", "save front document", "save", "close front document"}},
      {"a panel refuses", {true, true}, true, kQZUIJobDlgJobNameWidgetID, {"validate 0"}},
      {"the front document cannot be saved", {false, true, true}, true, kQZUIJobDlgChooseWorkingFileWidgetID,
       {"validate 0", "apply 0", "apply 1", "save front document", "save error shown"}},
      {"the model refuses the save", {false, true}, false, kQZUIJobDlgChooseWorkingFileWidgetID,
       {"validate 0", "apply 0", "apply 1", "save front document", "save", "save error shown"}},
      // A failure is reported and the dialog is not confirmed: the opener
      // never reads it as applied.
      {"the save fails", {false, true, false, true}, true, kQZUIJobDlgJobNameWidgetID,
       {"validate 0", "apply 0", "apply 1", "save front document", "reported disk full"}},
  };
  // Data and steps are built anew for each row, since the trace grows with each step and would
  // carry one row's steps into the next.
  for (const auto& c : cases) {
    ScriptedData data;
    data.saves = c.saves;
    ScriptedSteps steps(c.script, data);
    // Validate must run before the trace is compared: the steps are recorded by this call alone.
    EXPECT_EQ(QZJobDetailsConfirmation::Validate(steps), c.result) << c.label;
    EXPECT_EQ(steps.trace, c.trace) << c.label;
  }
}

// The rows change one condition at a time. The warning comes for a job made from a document or a
// check-in, with unmanaged links, no check-out, a status other than add now, and a warning that
// may be shown; the other rows each break one of these and expect the plain saved trace. Where it
// comes, it stands between "validate 0" and "apply 0", so a user who turns back has had nothing
// applied or saved.
TEST_F(JobDetailsConfirmationTest, TheLinksWarningComesOnlyForLinksLeftWithoutJobs) {
  // The trace of a confirmation without a warning, shared by the rows that must not show one.
  const std::vector<std::string> saved = {"validate 0", "apply 0", "apply 1", "save"};
  const struct {
    const char* label;
    Data::FunctionType type;
    bool links;
    bool checkOut;
    Data::AddNowStatus addNow;
    bool canShow;
    int32 answer;
    // 0 for a confirmed dialog. The rows that stop give the links panel's ID, whether the user
    // asked to see the links or just closed the warning; only the first of these also switches to
    // that panel.
    WidgetID result;
    std::vector<std::string> trace;
  } cases[] = {
      {"no links", Data::kNewJobFromDocumentFunction, false, false, Data::kAddNowStatusNone, true, 0, 0, saved},
      {"checked out", Data::kNewJobFromDocumentFunction, true, true, Data::kAddNowStatusNone, true, 0, 0, saved},
      {"an edit", Data::kEditJobFunction, true, false, Data::kAddNowStatusNone, true, 0, 0, saved},
      {"added now", Data::kCheckInJobFunction, true, false, Data::kAddNowStatusAddNow, true, 0, 0, saved},
      {"turned off", Data::kNewJobFromDocumentFunction, true, false, Data::kAddNowStatusNone, false, 0, 0, saved},
      {"continue", Data::kNewJobFromDocumentFunction, true, false, Data::kAddNowStatusAskLater, true,
       kQZUIJobDlgLinksWarningContinueWidgetID, 0,
       {"validate 0", "links warning", "apply 0", "apply 1", "save"}},
      {"show the links", Data::kCheckInJobFunction, true, false, Data::kAddNowStatusNone, true,
       kQZUIJobDlgLinksWarningShowLinksWidgetID, kQZUIJobDlgLinksPanelWidgetID,
       {"validate 0", "links warning", "links panel"}},
      {"closed otherwise", Data::kNewJobFromDocumentFunction, true, false, Data::kAddNowStatusNone, true, 0,
       kQZUIJobDlgLinksPanelWidgetID, {"validate 0", "links warning"}},
  };
  for (const auto& c : cases) {
    ScriptedData data;
    data.SetFunctionType(c.type);
    data.SetCheckOutJob(c.checkOut);
    data.SetAddNowStatus(c.addNow);
    // The links can reach the data only inside an attempt, so rows without links skip this block
    // and run on the values set above.
    if (c.links) {
      CQZMCreateOrUpdateJobData attempt;
      // One empty link is enough: the rows depend on whether there are links, not on what they
      // hold.
      K2Vector<CUnmanagedLinkInfo> links(1);
      attempt.SetAllUnManagedLinks(links);
      // The check-out choice is put on the attempt too, because the attempt is what the data is
      // reset to. Without it the "checked out" row would rest on what the reset does to the flag
      // set earlier.
      attempt.SetCheckOutJob(c.checkOut);
      data.ResetJobDetails(attempt);
      // The attempt was given no add-now status, so the row's status is set again after the reset.
      // Set only before it, the row would depend on what the reset leaves behind.
      data.SetAddNowStatus(c.addNow);
    }
    Script script;
    script.canShowWarning = c.canShow;
    script.warningAnswer = c.answer;
    ScriptedSteps steps(script, data);
    EXPECT_EQ(QZJobDetailsConfirmation::Validate(steps), c.result) << c.label;
    EXPECT_EQ(steps.trace, c.trace) << c.label;
  }
}

// The states are worked out from plain inputs, without a dialog or a server. The first ten rows
// give each function type all its rights; the later ones take away one input at a time, so a
// failing row points at one rule.
TEST(JobDetailsMetaDataStatesTest, TheStandardWidgetsFollowTheFunctionTypeAndTheJobsRights) {
  using S = QZJobMetaDataWidgetStates;
  // profile, status, assignee, notify, check-out shown, media
  const S newJob{true, true, true, true, true, true};
  // Differs from a new job in two flags: the profile can no longer be changed, and the check-out
  // box is not shown.
  const S existing{false, true, true, true, false, true};
  const struct {
    Data::FunctionType type;
    // After the function type come five answers, by position: a profile is chosen, the status may
    // be left, the job may be assigned, its metadata may be edited, somebody is chosen to notify.
    // So {kEditJobFunction, true, false, true, true, true} is an edit whose status is locked, and
    // only the status flag drops out of the existing job's states.
    QZJobMetaDataStateInputs in;
    S states;
  } cases[] = {
      {Data::kNewJobFunction, {Data::kNewJobFunction, true, true, true, true, true}, newJob},
      {Data::kNewJobFromDocumentFunction, {Data::kNewJobFromDocumentFunction, true, true, true, true, true}, newJob},
      {Data::kCreateJobFailedFunction, {Data::kCreateJobFailedFunction, true, true, true, true, true}, newJob},
      {Data::kNewChildJobFunction, {Data::kNewChildJobFunction, true, true, true, true, true}, newJob},
      {Data::kNewChildJobForPageItemFunction, {Data::kNewChildJobForPageItemFunction, true, true, true, true, true},
       newJob},
      {Data::kCreateChildJobFailedFunction, {Data::kCreateChildJobFailedFunction, true, true, true, true, true},
       newJob},
      {Data::kEditJobFunction, {Data::kEditJobFunction, true, true, true, true, true}, existing},
      {Data::kEditJobAltFunction, {Data::kEditJobAltFunction, true, true, true, true, true}, existing},
      {Data::kCheckInJobFunction, {Data::kCheckInJobFunction, true, true, true, true, true}, existing},
      {Data::kCheckInFailedFunction, {Data::kCheckInFailedFunction, true, true, true, true, true}, existing},
      // No profile chosen: no status to choose.
      {Data::kNewJobFunction, {Data::kNewJobFunction, false, true, true, true, true},
       S{true, false, true, true, true, true}},
      // A status the user may not leave.
      {Data::kEditJobFunction, {Data::kEditJobFunction, true, false, true, true, true},
       S{false, false, true, true, false, true}},
      // The job's status forbids assigning: assignee and notify box; editing
      // metadata: the media list; never name, note or status.
      {Data::kCheckInJobFunction, {Data::kCheckInJobFunction, true, true, false, true, true},
       S{false, true, false, false, false, true}},
      {Data::kEditJobFunction, {Data::kEditJobFunction, true, true, true, false, true},
       S{false, true, true, true, false, false}},
      // A new job's rights are not the job's: nothing is locked.
      {Data::kNewJobFunction, {Data::kNewJobFunction, true, true, false, false, true}, newJob},
      // Nobody chosen to notify.
      {Data::kNewJobFunction, {Data::kNewJobFunction, true, true, true, true, false},
       S{true, true, true, false, true, true}},
  };
  // The function sees the type inside c.in; c.type only labels a failure. Each row writes the type
  // twice, and the two must be kept the same or the label names the wrong type.
  for (const auto& c : cases) EXPECT_TRUE(QZJobMetaDataWidgetStatesFor(c.in) == c.states) << c.type;
}

// --- the real dialog, with the scripted user ------------------------------

class JobDetailsDialogTest : public qztest::LoggedInTest {
 protected:
  // Its cases put in every job they need and count on no other: the
  // world's routes over a store that starts empty.
  JobDetailsDialogTest() { serverOptions_.jobLists = qzserver::StandInServer::Options::JobLists::kOwnJobs; }
  // The order matters. The profiles go in through the login helper's callback, so the server has
  // them to offer. What the login left scheduled is run off before a test queues work of its own,
  // and the request list is emptied last, so tests that read it see only what their dialog sent.
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostSession::SetApplicationName("Adobe InDesign");
    LogInToNewServer([](qzserver::StandInServer& server) {
      // Tests choose profiles by the second member, "Story" or "image", and find them in requests
      // and link data by the first, "P-STORY" or "P-IMG".
      server.Data().profiles = {{"P-STORY", "Story", {"P-IMG"}, false, true}, {"P-IMG", "image", {}, false, true}};
    });
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    // From here on time is the test's own: waits do not depend on how fast the machine runs.
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    server_->ClearRequests();
  }
  void TearDown() override {
    // Commands a test left scheduled are run while its server and scripted user are still there,
    // not inside the next test.
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostUIUser::Reset();
  }
  // The name matters as much as the bytes: the dialog proposes it, without the extension, as the
  // name of a new job, so "ferry.txt" gives "ferry". The path returned is absolute only as far as
  // the temporary folder's is.
  PMString UserFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / name;
    qztest::WriteFile(path, bytes);
    return PMString(path.string());
  }
  static IControlView* Widget(WidgetID id) { return qzuitest::Find(id); }
  static bool Enabled(WidgetID id) { return Widget(id) && Widget(id)->IsEnabled(); }
  // Null when no dialog is open, which is how the close-dialog test sees that its dialog has gone.
  static IDialog* Front() {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    return mgr ? mgr->GetFrontmostDialog() : nullptr;
  }
  // To be called from within a turn: it follows Front() unchecked, so a dialog must be open. A
  // dialog without a switcher gives 0, which matches neither panel's ID.
  static int32 ShownPanel() {
    ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(Front()->GetDialogPanel());
    return switcher ? switcher->GetPanelWidgetID(switcher->GetCurrentPanelIndex()) : 0;
  }
  // The very store the server answers from: a job put here is seen by the dialog without any
  // request, and what the dialog saved is read back here.
  qzserver::JobStore& Store() { return server_->Jobs(); }

  qztest::TempDir folder_;
};

TEST_F(JobDetailsDialogTest, AJobIsCreatedWithItsWorkingFileFromTheDialog) {
  const PMString file = UserFile("ferry.txt", "timetable\n");
  // The count is compared afterwards instead of a fixed number, so the test proves that one
  // creation adds exactly one job.
  const size_t before = Store().All().size();
  std::string opened;
  // A turn is queued before the dialog opens and runs while OpenJobDetailsDlg is still on the
  // stack. It names no closing button, and the user then ends with OK; turns that should leave the
  // dialog without saving name the Cancel button as their last member.
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           EXPECT_EQ(ShownPanel(), kQZUIJobDlgMetaDataPanelWidgetID) << "the metadata panel first";
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID), "ferry") << "named after the file";
                           // The status list belongs to the chosen profile's workflow, so with no
                           // profile there is nothing to choose from.
                           EXPECT_FALSE(Enabled(kQZUIJobDlgStatusWidgetID)) << "no profile chosen yet";
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           EXPECT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Ferry Timetable")));
                           EXPECT_TRUE(HostUIUser::SetText(kQZUIJobDlgNoteWidgetID, PMString("first draft")));
                           // The links row: no links in a text file.
                           EXPECT_FALSE(HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID) &&
                                        ShownPanel() == kQZUIJobDlgLinksPanelWidgetID);
                         }});
  // As the new-job-from-document action opens it.
  const bool applied = CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFromDocumentFunction, nullptr, PMString(),
                                                       PMString(), UIDRef(), file);
  // Work that was left to idle tasks is finished here; the store is read only after it.
  qztest::PumpIdleTasks();
  EXPECT_TRUE(applied);
  ASSERT_EQ(Store().All().size(), before + 1);
  // Read only after the count was asserted: back() on an empty list is undefined. The new job is
  // the last one in the store's list.
  const qzserver::StoredJob created = Store().All().back();
  EXPECT_EQ(created.name, "Ferry Timetable");
  // The profile chosen travels in the job's XML (this server keeps no
  // profile of a new job).
  std::string jobXML, sent;
  // Everything sent is gathered into one text: path, query, body, form fields and parts. The note
  // may then travel in whichever of them the client picks, while the profile is looked for
  // strictly in the jobXML part of the creation request.
  for (const auto& request : server_->Requests()) {
    sent += request.path + "?" + request.query + " " + request.body + "\n";
    for (const auto& item : request.formItems) sent += item.first + "=" + item.second + "\n";
    for (const auto& part : request.parts) {
      if (request.path == qzserver::kAddWithDetailsPath && part.name == "jobXML") jobXML = part.content;
      sent += part.name + "=" + part.content + "\n";
    }
  }
  EXPECT_NE(jobXML.find("P-STORY"), std::string::npos) << jobXML;
  EXPECT_NE(sent.find("first draft"), std::string::npos) << sent;
  const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
  // ASSERT, not EXPECT: front() below must not be reached with an empty record.
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record.front().result, IDialog::kClosedOK);
  EXPECT_EQ(U8(record.front().title), "New Job");
}

TEST_F(JobDetailsDialogTest, AJobIsEditedAndCheckedInThroughTheDialog) {
  // User "1" is the one logged in, so the job counts as held by that user and can be edited and
  // then checked in. A job held by somebody else would test other rules.
  qzserver::StoredJob held;
  held.id = "920";
  held.name = "Held story";
  held.profileID = "P-STORY";
  held.profileName = "Story";
  held.checkedOutByID = "1";
  held.checkedOutByName = "demo";
  Store().Put(held);

  // This turn changes the name alone; the same job is opened again below, so both saves work on
  // one record and the second starts from what the first one stored.
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID), "Held story");
                           EXPECT_FALSE(Enabled(kQZUIJobDlgProfileWidgetID)) << "a job keeps its profile";
                           EXPECT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Harbour story")));
                         }});
  // No working file is given: an edit changes the job's data and must succeed without an upload.
  EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(Data::kEditJobFunction, nullptr, PMString("920"), PMString(), UIDRef(),
                                              PMString()));
  qztest::PumpIdleTasks();
  EXPECT_EQ(Store().Get("920")->name, "Harbour story");

  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           EXPECT_TRUE(HostUIUser::SetText(kQZUIJobDlgNoteWidgetID, PMString("done")));
                         }});
  // The check-in brings a file, written just before the call, and a second turn is queued for it,
  // since a turn serves one dialog.
  EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(Data::kCheckInJobFunction, nullptr, PMString("920"), PMString(),
                                              UIDRef(), UserFile("held.txt", "edited\n")));
  qztest::PumpIdleTasks();
  EXPECT_TRUE(Store().Get("920")->checkedOutByID.empty()) << "checked in";
}

TEST_F(JobDetailsDialogTest, ARefusedSaveKeepsTheDialogOpenWithTheUsersInput) {
  // The refusal comes with HTTP status 200: the transport succeeds and only the envelope in the
  // body carries the error. A client that looked at the status code alone would take the job for
  // created.
  server_->SetFault(qzserver::kAddWithDetailsPath,
                    qzserver::Fault{200, qzserver::ErrorEnvelopeXml(500, "The desk is closed."),
                                    "application/xml; charset=UTF-8"});
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           EXPECT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Refused")));
                           // The model tells the user why; the dialog stays.
                           HostUIUser::QueueTurn({0, nullptr, kOKButtonWidgetID});
                           // The message's turn has to be queued by now, because the message opens
                           // and closes while PressOK is running. PressOK answers true although
                           // the save is refused: it tells that the button could be pressed, not
                           // that the dialog was confirmed.
                           EXPECT_TRUE(HostUIUser::PressOK());
                           // The fatal check leaves just this callback, not the test; it is there
                           // because the next line follows Front().
                           ASSERT_TRUE(Front());
                           EXPECT_EQ(Front()->GetRsrcID(), kQZUIJobDetailsDialogRsrcID);
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID), "Refused");
                         },
                         kCancelButtonWidgetID});
  // False because the user gives up with Cancel after the refusal. Had the refused OK closed the
  // dialog, the checks inside the turn would already have failed.
  EXPECT_FALSE(CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(),
                                          UserFile("refused.txt", "text")));
  server_->ClearFaults();
  const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
  ASSERT_FALSE(record.empty());
  // Exactly one refusal, on the widget that QZJobDetailsConfirmation::Validate gives when the
  // model refuses a save. The Cancel that follows adds no refusal.
  EXPECT_EQ(record.front().refusals, std::vector<WidgetID>{kQZUIJobDlgChooseWorkingFileWidgetID});
  EXPECT_EQ(record.front().result, IDialog::kClosedCancelled);
}

// The panel list's links row: only in InDesign, and usable only while the
// working file has unmanaged links; without them every switch shows the
// metadata panel.
TEST_F(JobDetailsDialogTest, TheLinksRowIsShownInInDesignAndUsableOnlyWithLinks) {
  // The last field is the panel in view after the user has tried to go to the links. In the two
  // rows where the links row is hidden or disabled, that is still the metadata panel.
  const struct {
    const char* application;
    bool links;
    bool shown;
    bool enabled;
    WidgetID chosen;
  } cases[] = {
      {"Adobe InDesign", false, true, false, kQZUIJobDlgMetaDataPanelWidgetID},
      {"Adobe InDesign", true, true, true, kQZUIJobDlgLinksPanelWidgetID},
      {"Adobe InCopy", true, false, false, kQZUIJobDlgMetaDataPanelWidgetID},
  };
  for (const auto& c : cases) {
    // Set before the dialog is made, so that both its creation and its run happen under the row's
    // application.
    HostSession::SetApplicationName(c.application);
    // Made and run by hand instead of through OpenJobDetailsDlg: the test needs the dialog's data
    // between the two steps, to put links in before the user sees it.
    InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(Data::kCheckInJobFunction, PMString(), PMString(),
                                                              UIDRef(), PMString()));
    ASSERT_TRUE(dialog);
    if (c.links) {
      CQZMCreateOrUpdateJobData attempt;
      K2Vector<CUnmanagedLinkInfo> links(2);
      attempt.SetAllUnManagedLinks(links);
      // Done before Run, so the links are already there when the panel list is first drawn.
      QZUIJobDetailsDialog::GetData(dialog.get())->ResetJobDetails(attempt);
    }
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             EXPECT_EQ(ShownPanel(), kQZUIJobDlgMetaDataPanelWidgetID) << c.application;
                             // Node 1 is the list's second row, the links panel; the metadata
                             // panel is node 0.
                             IControlView* row =
                                 HostUIUser::RowWidget(kSelectableDialogListWidgetID, IntNodeID::Create(1));
                             ASSERT_TRUE(row) << c.application;
                             EXPECT_EQ(row->IsVisible() != 0, c.shown) << c.application << " " << c.links;
                             EXPECT_EQ(row->IsEnabled() != 0, c.enabled) << c.application << " " << c.links;
                             // The result is not checked, since the choice is meant to be refused
                             // in two of the three rows. What counts is the panel shown
                             // afterwards.
                             HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID);
                             EXPECT_EQ(ShownPanel(), c.chosen) << c.application << " " << c.links;
                           },
                           kCancelButtonWidgetID});
    EXPECT_FALSE(QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString()));
    // The flag sits on the dialog's panel and can be read after Run because the InterfacePtr above
    // still holds the closed dialog. It tells a cancelled dialog from one that ended unconfirmed
    // for another reason.
    InterfacePtr<IBoolData> cancelled(dialog->GetDialogPanel(), IID_IQZUIDIALOGCANCELLEDDATA);
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->Get()) << "the user cancelled";
  }
  // The last row left another application's name in the session; it is put back for whatever runs
  // next in this process.
  HostSession::SetApplicationName("Adobe InDesign");
}

// The panel list's rows come from its tree: the switcher's string operations
// only count the rows added and removed, and name a row by its panel.
TEST_F(JobDetailsDialogTest, TheSwitcherCountsThePanelListsRowsAndNamesThemByTheirPanels) {
  // The outer variable keeps the dialog alive and is also used inside the turn, where the switcher
  // is looked up from its panel.
  InterfacePtr<IDialog> dialog(
      QZUIJobDetailsDialog::Create(Data::kNewJobFunction, PMString(), PMString(), UIDRef(), PMString()));
  ASSERT_TRUE(dialog);
  std::vector<std::string> seen;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           ISelectableDialogSwitcher* switcher =
                               HostSelectableDialogs::FindSwitcher(dialog->GetDialogPanel());
                           ASSERT_TRUE(switcher);
                           // Each step is noted with the count after it, so one comparison at the
                           // end checks the whole sequence: 2 loaded, 1 after the removal, 2 after
                           // the addition, 0 after the clear.
                           const auto note = [&](const char* step) {
                             seen.push_back(std::string(step) + " " + std::to_string(switcher->SelectionWidgetLength()));
                           };
                           note("loaded");
                           seen.push_back(U8(switcher->SelectionWidgetGetString(1)));
                           // No row has index 7: the answer must be an empty string. The brackets
                           // make that visible in the list as "[]".
                           seen.push_back("[" + U8(switcher->SelectionWidgetGetString(7)) + "]");
                           switcher->SelectionWidgetRemoveString(1, kTrue, kFalse);
                           note("removed");
                           switcher->SelectionWidgetAddString(PMString("x"), -1, kTrue, kFalse);
                           note("added");
                           switcher->SelectionWidgetClear(kTrue, kFalse);
                           note("cleared");
                           // Removing from an empty list must leave the count at 0 and not take it
                           // to -1.
                           switcher->SelectionWidgetRemoveString(0, kTrue, kFalse);
                           note("removed from none");
                           // Looked up after the clear: the row is still found, because the string
                           // operations changed the count and not the tree.
                           IControlView* row =
                               HostUIUser::RowWidget(kSelectableDialogListWidgetID, IntNodeID::Create(1));
                           seen.push_back(row ? "rows still shown" : "no rows");
                         },
                         kCancelButtonWidgetID});
  QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
  PMString links("0x1aa100kQZUIJobDlgLinksPanelNameKey");
  // The switcher gives the row's name in the user's language, so the key has to be translated
  // before the two are compared.
  links.Translate();
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded 2", U8(links), "[]", "removed 1", "added 2", "cleared 0",
                                            "removed from none 0", "rows still shown"}));
}

// The child profiles of a profile, read from the server's configuration
// (the metadata panel's rule whether a profile allows links reads them).
TEST_F(JobDetailsDialogTest, AProfilesChildProfilesAreReadBackFromTheServersConfiguration) {
  // The route's answer is fixed text with two profiles: Story, which refers to image as its child,
  // and image with an empty child list. The test rests on these and not on the profiles the
  // fixture put in.
  server_->AddGet("/home/rest/updatedConfigurationData.xml", [](const qzserver::Request&, qzserver::Response& out) {
    out.SetText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConfigurationDataTO><latestUpdated>7</latestUpdated><dnaList>"
        "<DNATO><name>Story</name><uniqueIdentifier>P-STORY</uniqueIdentifier><childDNARefTOs><ReferenceTO>"
        "<name>image</name><uniqueIdentifier>P-IMG</uniqueIdentifier></ReferenceTO></childDNARefTOs></DNATO>"
        "<DNATO><name>image</name><uniqueIdentifier>P-IMG</uniqueIdentifier><childDNARefTOs/></DNATO>"
        "</dnaList></ConfigurationDataTO>");
  });
  // The reset comes first, so that no configuration read earlier can keep the update from taking
  // what the route now serves.
  utils_->ResetConfigurationData();
  utils_->UpdateConfigurationData();
  // Reduces the references to their IDs, in the order given, so that the results can be compared
  // as plain lists.
  const auto ids = [&](const char* profile) {
    std::vector<std::string> out;
    for (const CQZReferenceTO& child : utils_->GetCMDListForProfile(PMString(profile)))
      out.push_back(U8(child.GetReferenceID()));
    return out;
  };
  EXPECT_EQ(ids("P-STORY"), std::vector<std::string>{"P-IMG"});
  EXPECT_TRUE(ids("P-IMG").empty()) << "no children";
  // An empty profile ID and one the configuration does not know both give an empty list, just like
  // a profile without children; a caller cannot tell the three apart from the result.
  EXPECT_TRUE(ids("").empty());
  EXPECT_TRUE(ids("P-NONE").empty());
}

// Every function type opens on the metadata panel with the widgets it lets
// the user change. With QZ_SCREENS_DIR set (scripts/screens) each is also
// written as a PNG, and the links panel of a working file with links.
TEST_F(JobDetailsDialogTest, EachFunctionTypeOpensOnTheMetadataPanelWithItsWidgets) {
  qzserver::StoredJob parent;
  parent.id = "930";
  parent.name = "Harbour Issue";
  parent.profileID = "P-STORY";
  parent.profileName = "Story";
  Store().Put(parent);
  // Copied from the parent, so the profile comes along; what makes it a different job, its ID,
  // name and holder, is set below.
  qzserver::StoredJob held = parent;
  held.id = "931";
  held.name = "Quay at Dusk";
  held.checkedOutByID = "1";
  held.checkedOutByName = "demo";
  Store().Put(held);
  // Null when the variable is not set. The checks before each screenshot also test the first
  // character, so a variable set to nothing writes no pictures either.
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  // The expected name shows where it comes from: empty without a file, "story" from story.txt,
  // "Refused before" from an attempt, and "Quay at Dusk" from the job on the server.
  const struct {
    Data::FunctionType type;
    const char* name;     // the name box's text
    bool profile;         // the profile drop-down may be changed
    bool checkOutShown;   // the check-out box is offered
    const char* button;   // the default button names what it does
  } cases[] = {
      {Data::kNewJobFunction, "", true, true, "Create"},
      {Data::kNewJobFromDocumentFunction, "story", true, true, "Create"},
      {Data::kCreateJobFailedFunction, "Refused before", true, true, "Create"},
      {Data::kNewChildJobFunction, "story", true, true, "Create"},
      {Data::kNewChildJobForPageItemFunction, "", true, true, "Create"},
      {Data::kCreateChildJobFailedFunction, "Refused before", true, true, "Create"},
      {Data::kEditJobFunction, "Quay at Dusk", false, false, "Save"},
      {Data::kEditJobAltFunction, "Quay at Dusk", false, false, "Save"},
      {Data::kCheckInJobFunction, "Quay at Dusk", false, false, "Check In"},
      {Data::kCheckInFailedFunction, "Quay at Dusk", false, false, "Check In"},
  };
  const PMString file = UserFile("story.txt", "text");
  for (const auto& c : cases) {
    // Both tests rely on the order of the enum: the types for existing jobs start at
    // kEditJobFunction, and the child types lie together between kNewChildJobFunction and
    // kCreateChildJobFailedFunction. A type inserted elsewhere in the enum needs these two lines
    // checked.
    const bool existing = c.type >= Data::kEditJobFunction;
    const bool child = c.type >= Data::kNewChildJobFunction && c.type <= Data::kCreateChildJobFailedFunction;
    // Only these two types get story.txt, which is why the other new-job rows expect an empty name
    // or the attempt's.
    const bool withFile = c.type == Data::kNewJobFromDocumentFunction || c.type == Data::kNewChildJobFunction;
    InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(c.type, PMString(existing ? "931" : ""),
                                                              PMString(child ? "930" : ""), UIDRef(),
                                                              withFile ? file : PMString()));
    ASSERT_TRUE(dialog);
    IQZUIJobDetailsDlgData* data = QZUIJobDetailsDialog::GetData(dialog.get());
    // These four types are opened here with the data of an earlier attempt, so one is built and
    // put in before the dialog runs.
    if (c.type == Data::kCreateJobFailedFunction || c.type == Data::kCreateChildJobFailedFunction ||
        c.type == Data::kEditJobAltFunction || c.type == Data::kCheckInFailedFunction) {
      InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>());
      // Either way the unique_ptr owns the job. An existing job starts from the model's record, so
      // that its own name is kept; a new one starts empty and is named below.
      std::unique_ptr<CQZJobTO> job(existing ? model->FindJob(PMString("931")) : new CQZJobTO());
      if (!existing) job->SetJobName(PMString("Refused before"));
      CQZMCreateOrUpdateJobData attempt;
      attempt.AddJobTO(*job);
      attempt.SetParentJobID(PMString(child ? "930" : ""));
      attempt.SetNote(PMString("the note of the attempt"));
      // The attempt takes the place of the data the dialog was created with; for the two refused
      // creates, the name the box must show comes from here alone.
      data->ResetJobDetails(attempt);
    }
    // Run for each type with Cancel at the end, so job 931 stays as it was put in and each row
    // starts from the same store.
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             EXPECT_EQ(ShownPanel(), kQZUIJobDlgMetaDataPanelWidgetID) << c.type;
                             EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID), c.name) << c.type;
                             EXPECT_EQ(Enabled(kQZUIJobDlgProfileWidgetID), c.profile) << c.type;
                             // The whole group is looked at, since it is hidden as one. A missing
                             // group counts as hidden, so the rows for existing jobs accept that
                             // too.
                             IControlView* group = Widget(kQZUIJobDlgCheckOutGroupWidgetID);
                             EXPECT_EQ(group && group->IsVisible(), c.checkOutShown) << c.type;
                             EXPECT_EQ(qzuitest::TextOf(kOKButtonWidgetID), c.button) << c.type;
                             if (screens && *screens)
                               HostUIUser::Screenshot(std::string(screens) + "/1AA100-62000-type" +
                                                      std::to_string(c.type) + ".png");
                           },
                           kCancelButtonWidgetID});
    EXPECT_FALSE(QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString()));
  }
  // The links panel, for a layout with links.
  InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(Data::kNewJobFromDocumentFunction, PMString(), PMString(),
                                                            UIDRef(), PMString()));
  CQZMCreateOrUpdateJobData attempt;
  K2Vector<CUnmanagedLinkInfo> links(2);
  links[0].SetLinkName(PMString("harbour.jpg"));
  links[1].SetLinkName(PMString("mayor.jpg"));
  attempt.SetAllUnManagedLinks(links);
  QZUIJobDetailsDialog::GetData(dialog.get())->ResetJobDetails(attempt);
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           // No profile has been chosen in this dialog, and the links panel opens
                           // all the same: it needs only the links.
                           EXPECT_TRUE(HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID));
                           EXPECT_EQ(ShownPanel(), kQZUIJobDlgLinksPanelWidgetID);
                           if (screens && *screens)
                             HostUIUser::Screenshot(std::string(screens) + "/1AA100-62000-links.png");
                           // And the list's row of the panel shown, by itself.
                           qzuitest::PicturePart(HostUIUser::RowWidget(kSelectableDialogListWidgetID, IntNodeID::Create(1)),
                                                 kQZUIJobDetailsListRowRsrcID, "links");
                         },
                         kCancelButtonWidgetID});
  EXPECT_FALSE(QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString()));
}

// The model reopens a refused create with the data of the attempt: the
// dialog shows it again, and a second try creates the job.
TEST_F(JobDetailsDialogTest, ARefusedCreateIsReopenedWithTheAttemptAndSavedOnTheSecondTry) {
  // The attempt carries its profile, both ID and name. That is what lets the turn below end with
  // OK although the user chooses nothing; OK stays disabled without a profile.
  CQZJobTO job;
  job.SetJobName(PMString("Second try"));
  job.GetDnaRefTo()->SetDnaRefID(PMString("P-STORY"));
  job.GetDnaRefTo()->SetDnaRefName(PMString("Story"));
  CQZMCreateOrUpdateJobData attempt;
  attempt.AddJobTO(job);
  attempt.SetNote(PMString("from the first try"));
  // The file goes with the attempt, because this way of opening the dialog takes no separate path.
  attempt.SetWorkFile(UserFile("second.txt", "text"));
  const size_t before = Store().All().size();
  // The user only looks and presses OK: all that is saved must come from the attempt.
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID), "Second try");
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgNoteWidgetID), "from the first try");
                         }});
  EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(attempt, Data::kCreateJobFailedFunction));
  qztest::PumpIdleTasks();
  // One more job, not two: restoring the attempt in the dialog must not create anything by itself.
  ASSERT_EQ(Store().All().size(), before + 1);
  EXPECT_EQ(Store().All().back().name, "Second try");
}

// A profile whose workflow lists no status leaves the Status drop-down
// disabled: nothing in it to choose.
TEST_F(JobDetailsDialogTest, AnEmptyStatusListIsNotOffered) {
  // The profile has to be chosen first. With none chosen the status box is disabled anyway, and
  // the test would pass without having reached the empty list.
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           InterfacePtr<IStringListControlData> statuses(Widget(kQZUIJobDlgStatusWidgetID),
                                                                         IID_ISTRINGLISTCONTROLDATA);
                           ASSERT_TRUE(statuses);
                           EXPECT_EQ(statuses->Length(), 0) << "the stand-in's Story lists no status";
                           EXPECT_FALSE(Enabled(kQZUIJobDlgStatusWidgetID));
                         },
                         kCancelButtonWidgetID});
  EXPECT_FALSE(CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(),
                                               UserFile("status.txt", "text")));
}

// A job assigned to someone the server's assignment list does not name shows
// that assignee, and saving without touching it keeps the assignment in
// what is sent.
TEST_F(JobDetailsDialogTest, AnAssigneeOutsideTheListIsShownAndKept) {
  for (Data::FunctionType type : {Data::kEditJobFunction, Data::kCheckInJobFunction}) {
    SCOPED_TRACE("type " + std::to_string(type));
    // The type's number is part of the ID, so the two rounds work on different jobs and files and
    // the second does not meet the first one's result.
    const std::string id = "96" + std::to_string(type);
    qzserver::StoredJob held;
    held.id = id;
    held.name = "Assigned story";
    held.checkedOutByID = "1";
    held.checkedOutByName = "demo";
    // User 2 is the job's assignee while user 1 holds it. The name stored here is the only place
    // the dialog can take "Erin Editor" from, the list having no such entry.
    held.assigneeID = "2";
    held.assigneeName = "Erin Editor";
    Store().Put(held);
    InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(type, PMString(id.c_str()), PMString(), UIDRef(),
                                                              UserFile(id + ".txt", "edited\n")));
    ASSERT_TRUE(dialog);
    // The turn reads the box and changes nothing, so whatever is sent afterwards was carried over
    // by the dialog itself.
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                             IControlView* assignee = Widget(kQZUIJobDlgAssigneeWidgetID);
                             EXPECT_EQ(U8(QZUIUtils::GetDDSelectedName(assignee)), "Erin Editor");
                           }});
    EXPECT_TRUE(QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString()));
    qztest::PumpIdleTasks();
    // The data is still readable, as the test holds the closed dialog. ID and name are checked
    // apart: a box that kept just the text it shows would lose the ID and with it the assignment.
    CQZJobTO sent = QZUIJobDetailsDialog::GetData(dialog.get())->GetJobTO();
    EXPECT_EQ(U8(sent.GetAssignedTo()->GetAssignedToID()), "2");
    EXPECT_EQ(U8(sent.GetAssigneeName()), "Erin Editor");
  }
}

// A check-in the server refused is reopened with its note in the Note box:
// the note sent is the one the box shows when the user checks in again,
// none when the user emptied it.
TEST_F(JobDetailsDialogTest, AReopenedCheckInSendsTheNoteTheBoxShows) {
  // A null pointer and an empty string are different users: the first leaves the restored note in
  // the box and sends it, the second empties the box and must send an empty note, not the restored
  // one.
  const struct {
    const char* typed;  // nullptr: the box is left as restored
    const char* sent;
  } cases[] = {{nullptr, "from the refused try"}, {"", ""}, {"a new word", "a new word"}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "(left)");
    // The rounds use jobs 950, 951 and 952, so the last revision read below always belongs to the
    // round's own check-in.
    const std::string id = "95" + std::to_string(round++);
    qzserver::StoredJob held;
    held.id = id;
    held.name = "Refused check-in";
    held.checkedOutByID = "1";
    held.checkedOutByName = "demo";
    Store().Put(held);
    // Read from the server, so the attempt starts from the job as it is stored. The caller owns
    // the returned job, hence the unique_ptr.
    std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(PMString(id.c_str()), nullptr));
    ASSERT_TRUE(job);
    CQZMCreateOrUpdateJobData attempt;
    attempt.AddJobTO(*job);
    attempt.SetNote(PMString("from the refused try"));
    const PMString file = UserFile(id + ".txt", "edited\n");
    attempt.SetWorkFile(file);
    InterfacePtr<IDialog> dialog(
        QZUIJobDetailsDialog::Create(Data::kCheckInFailedFunction, PMString(id.c_str()), PMString(), UIDRef(), file));
    ASSERT_TRUE(dialog);
    // The note reaches the dialog through this reset alone; Create was given only the job and the
    // file.
    QZUIJobDetailsDialog::GetData(dialog.get())->ResetJobDetails(attempt);
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                             EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgNoteWidgetID), "from the refused try");
                             // Skipped for the null row: setting the same text again would hide a
                             // dialog that shows the restored note but does not send it.
                             if (c.typed) {
                               EXPECT_TRUE(HostUIUser::SetText(kQZUIJobDlgNoteWidgetID, PMString(c.typed)));
                             }
                           }});
    EXPECT_TRUE(QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString()));
    qztest::PumpIdleTasks();
    const auto stored = Store().Get(id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->checkedOutByID.empty()) << "checked in";
    // Checked before back(), which needs at least one revision. The note is looked for on the
    // newest one, the revision this check-in made.
    ASSERT_FALSE(stored->revisions.empty());
    EXPECT_EQ(stored->revisions.back().note, c.sent);
  }
}

// Working-file links without jobs: confirming warns, and the go-to-links
// answer lands on the links panel with the dialog still open.
TEST_F(JobDetailsDialogTest, LinksLeftWithoutJobsAreWarnedAboutAndTheLinksPanelShown) {
  InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(Data::kNewJobFromDocumentFunction, PMString(), PMString(),
                                                            UIDRef(), PMString()));
  // The rest follows the dialog's data and its panel, so there is no point in going on without it.
  ASSERT_TRUE(dialog);
  CQZMCreateOrUpdateJobData attempt;
  K2Vector<CUnmanagedLinkInfo> links(1);
  links[0].SetLinkName(PMString("harbour.jpg"));
  attempt.SetAllUnManagedLinks(links);
  QZUIJobDetailsDialog::GetData(dialog.get())->ResetJobDetails(attempt);
  // Filled inside the warning's own turn: its text can be read only while the warning is open, and
  // the comparison is made after Run.
  std::string warned;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("With links")));
                           // OK waits for a profile; the no-profile entry is one.
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, 0));
                           // Queued before PressOK, since the warning opens during that call.
                           // Pressing the show-links button closes the warning, so the turn ends
                           // with kInvalidWidgetID: there is no button left to press.
                           HostUIUser::QueueTurn({kQZUIJobDlgLinksWarningRsrcID,
                                                  [&] {
                                                    warned = qzuitest::TextOf(kQZUIMessageTextWidgetID);
                                                    EXPECT_TRUE(HostUIUser::Press(kQZUIJobDlgLinksWarningShowLinksWidgetID));
                                                  },
                                                  kInvalidWidgetID});
                           EXPECT_TRUE(HostUIUser::PressOK());
                           // The same dialog object must be in front, not merely some dialog.
                           ASSERT_EQ(Front(), dialog.get()) << "the dialog stays open";
                           EXPECT_EQ(ShownPanel(), kQZUIJobDlgLinksPanelWidgetID);
                         },
                         kCancelButtonWidgetID});
  const size_t before = Store().All().size();
  EXPECT_FALSE(QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString()));
  // The text compared is the English string, which the fixture's SetUp registered.
  EXPECT_NE(warned.find("no jobs yet"), std::string::npos) << warned;
  // The warning comes before anything is applied or saved, and the dialog ends with Cancel, so the
  // store must be unchanged.
  EXPECT_EQ(Store().All().size(), before) << "nothing saved";
}

// A job made from the front layout, which is no job's yet: the layout is
// saved before the job is created and closed after it.
TEST_F(JobDetailsDialogTest, AJobMadeFromTheFrontLayoutSavesItFirstAndClosesItAfter) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc(PMString("front.indd"));
  const std::string path = (folder_.path() / "front.indd").string();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
  // The first save gives the layout a path. The dialog is later opened with that path, which ties
  // the job to the open front document.
  ASSERT_EQ(files->SaveAs(layout, IDFile(path), 0), kSuccess);
  // An edit after the last save: the job's working file is the saved layout.
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  // Makes the open layout differ from its file. Without this edit the bytes on disk could stay the
  // same, and the check for the save before the creation would prove nothing.
  pages->InsertPage(0, 600, 800);
  const std::string saved = qztest::ReadFile(path);
  // Taken while the layout is open, so a count one lower afterwards means that this one document
  // was closed and no other.
  const int32 open = documents->GetDocCount();
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgJobNameWidgetID), "front");
                           EXPECT_FALSE(qzuitest::Find(kOKButtonWidgetID)->IsEnabled()) << "no profile chosen";
                           // Entry 0 is the no-profile entry. Choosing it counts as a choice and
                           // enables OK; before it nothing was selected.
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, 0));
                           EXPECT_TRUE(qzuitest::Find(kOKButtonWidgetID)->IsEnabled());
                         }});
  EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFromDocumentFunction, nullptr, PMString(), PMString(),
                                              UIDRef(), PMString(path)));
  qztest::PumpIdleTasks();
  // Compared by content: the file must hold the page inserted after the first save.
  EXPECT_NE(qztest::ReadFile(path), saved) << "the edit was saved before the create";
  EXPECT_EQ(documents->GetDocCount(), open - 1) << "closed after it";
  EXPECT_EQ(Store().All().back().name, "front");
}

// The links panel: a choice in one row stays that link's, even beside a link
// of the same file name; the profile chosen for all is shown again when the
// panel shows again, without being applied again over the rows' own choices.
TEST_F(JobDetailsDialogTest, TheLinksPanelKeepsEachLinksChoices) {
  InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(Data::kNewJobFromDocumentFunction, PMString(), PMString(),
                                                            UIDRef(), PMString()));
  ASSERT_TRUE(dialog);
  IQZUIJobDetailsDlgData* data = QZUIJobDetailsDialog::GetData(dialog.get());
  CQZMCreateOrUpdateJobData attempt;
  K2Vector<CUnmanagedLinkInfo> links(2);
  // Same file name, different UIDs, 100 and 101: the links can be told apart only by UID, so
  // choices kept by name would spill from one row to the other.
  for (int32 i = 0; i < 2; ++i) {
    links[i].SetLinkName(PMString("photo.jpg"));
    links[i].SetUnmanagedLinkUID(UIDRef(nullptr, UID(100 + i)));
  }
  attempt.SetAllUnManagedLinks(links);
  data->ResetJobDetails(attempt);
  // Starts from no answer, so that the add-now status found in the turn must have come from
  // showing the links panel.
  data->SetAddNowStatus(Data::kAddNowStatusNone);
  // Finds the list anew at each call, so no row pointer is kept across a change of panel. Null
  // when the list is not there; the index itself is not checked.
  const auto row = [](int32 index) {
    InterfacePtr<IViewListBoxControlData> rows(Widget(kQZUIJobDlgLinksListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    return rows ? rows->Get(index) : nullptr;
  };
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           EXPECT_TRUE(HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID));
                           EXPECT_EQ(data->GetAddNowStatus(), Data::kAddNowStatusAddNow) << "shown: add now";
                           ASSERT_TRUE(row(1));
                           // Both links get the create mark here and the image profile on the next
                           // line; the second link is then changed back by hand, which gives the
                           // rows different values to keep.
                           EXPECT_TRUE(HostUIUser::Tick(kQZUIJobDlgLinksCreateForAllWidgetID, kTrue));
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgLinksProfileForAllWidgetID, PMString("image")));
                           // The second link: no profile, no job.
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgLinkProfileWidgetID, 0, row(1)));
                           EXPECT_TRUE(HostUIUser::Tick(kQZUIJobDlgLinkCreateJobWidgetID, kFalse, row(1)));
                           // Leaving the panel and coming back makes it fill its header again. If
                           // that fired the header's choice as though the user had made it, the
                           // second link would get "image" back and the checks on held[1] would
                           // fail.
                           EXPECT_TRUE(HostUIUser::ChoosePanel(kQZUIJobDlgMetaDataPanelWidgetID));
                           EXPECT_TRUE(HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID));
                           EXPECT_EQ(QZUIUtils::GetDDSelectedName(Widget(kQZUIJobDlgLinksProfileForAllWidgetID)),
                                     PMString("image"));
                         },
                         kCancelButtonWidgetID});
  QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
  // The links keep the panel's choices even though the dialog was cancelled: each choice goes into
  // the data as it is made, not at OK.
  const K2Vector<CUnmanagedLinkInfo> held = data->GetUnManagedLinks();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(U8(held[0].GetSelectedProfile()), "image");
  EXPECT_EQ(U8(held[0].GetProfileID()), "P-IMG");
  EXPECT_TRUE(held[0].GetCreateJobFor());
  // No profile is kept as the untranslated string key, with an empty profile ID. Code that reads
  // the selected profile's name must expect the key here, not a word in the user's language.
  EXPECT_EQ(U8(held[1].GetSelectedProfile()), "0x1aa100kQZUINoneStringKey");
  EXPECT_EQ(U8(held[1].GetProfileID()), "");
  EXPECT_FALSE(held[1].GetCreateJobFor());
}

// The header's choices for all links: check out for all and create for all
// reach every link and its row; ask later disables the rows and is kept as
// the links' answer, add now enables them again.
TEST_F(JobDetailsDialogTest, TheLinksHeaderChoicesReachEveryLinkAndItsRow) {
  InterfacePtr<IDialog> dialog(QZUIJobDetailsDialog::Create(Data::kNewJobFromDocumentFunction, PMString(), PMString(),
                                                            UIDRef(), PMString()));
  ASSERT_TRUE(dialog);
  IQZUIJobDetailsDlgData* data = QZUIJobDetailsDialog::GetData(dialog.get());
  CQZMCreateOrUpdateJobData attempt;
  K2Vector<CUnmanagedLinkInfo> links(3);
  // Three links with names and UIDs of their own, 200 to 202, so a choice that reached only the
  // first or the last row would show.
  for (int32 i = 0; i < 3; ++i) {
    links[i].SetLinkName(PMString(("photo" + std::to_string(i) + ".jpg").c_str()));
    links[i].SetUnmanagedLinkUID(UIDRef(nullptr, UID(200 + i)));
  }
  attempt.SetAllUnManagedLinks(links);
  data->ResetJobDetails(attempt);
  data->SetAddNowStatus(Data::kAddNowStatusNone);
  // Checks the index against the list's length, so row(2) is null when fewer than three rows were
  // built, and the check in the turn stops there.
  const auto row = [](int32 index) {
    InterfacePtr<IViewListBoxControlData> rows(Widget(kQZUIJobDlgLinksListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    return rows && index < rows->Length() ? rows->Get(index) : nullptr;
  };
  // Looks for the box inside the given row, because every row uses the same widget IDs and a
  // search of the whole dialog could find another row's box. A missing row or box counts as not
  // ticked.
  const auto ticked = [](WidgetID id, IControlView* where) {
    InterfacePtr<IPanelControlData> panel(where, IID_IPANELCONTROLDATA);
    InterfacePtr<ITriStateControlData> box(panel ? panel->FindWidget(id) : nullptr, IID_ITRISTATECONTROLDATA);
    return box && box->IsSelected();
  };
  std::vector<bool> rowsCheckedOut, rowsCreate;
  // These start as the opposite of what is expected, and the statuses at -1. If the turn is never
  // run or stops early, the checks after Run fail instead of passing on the starting values.
  bool listEnabledLater = true, listEnabledNow = false;
  int16 statusLater = -1, statusNow = -1;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Story")));
                           EXPECT_TRUE(HostUIUser::ChoosePanel(kQZUIJobDlgLinksPanelWidgetID));
                           ASSERT_TRUE(row(2));
                           EXPECT_TRUE(HostUIUser::Tick(kQZUIJobDlgLinksCreateForAllWidgetID, kTrue));
                           EXPECT_TRUE(HostUIUser::Tick(kQZUIJobDlgLinksCheckOutForAllWidgetID, kTrue));
                           // Read from the widgets, while the loop after Run reads the data: a
                           // choice for all must reach both, and either could be missed alone.
                           for (int32 i = 0; i < 3; ++i) {
                             rowsCreate.push_back(ticked(kQZUIJobDlgLinkCreateJobWidgetID, row(i)));
                             rowsCheckedOut.push_back(ticked(kQZUIJobDlgLinkCheckOutWidgetID, row(i)));
                           }
                           // Ask later first, then add now: the second choice must undo what the
                           // first one did to the list, not merely leave it as it was.
                           EXPECT_TRUE(HostUIUser::ChooseRadio(kQZUIJobDlgLinksAskLaterWidgetID));
                           listEnabledLater = Widget(kQZUIJobDlgLinksListWidgetID)->IsEnabled();
                           statusLater = data->GetAddNowStatus();
                           EXPECT_TRUE(HostUIUser::ChooseRadio(kQZUIJobDlgLinksAddNowWidgetID));
                           listEnabledNow = Widget(kQZUIJobDlgLinksListWidgetID)->IsEnabled();
                           statusNow = data->GetAddNowStatus();
                         },
                         kCancelButtonWidgetID});
  QZUIJobDetailsDialog::Run(dialog.get(), nullptr, PMString());
  EXPECT_EQ(rowsCreate, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(rowsCheckedOut, (std::vector<bool>{true, true, true})) << "the rows show the choice for all";
  // The data of a cancelled dialog again: the header's choices were written to the links at once.
  for (const CUnmanagedLinkInfo& link : data->GetUnManagedLinks()) {
    EXPECT_TRUE(link.GetCreateJobFor());
    EXPECT_TRUE(link.GetCheckOut());
  }
  EXPECT_FALSE(listEnabledLater);
  EXPECT_EQ(statusLater, Data::kAddNowStatusAskLater);
  EXPECT_TRUE(listEnabledNow);
  EXPECT_EQ(statusNow, Data::kAddNowStatusAddNow);
}

TEST_F(JobDetailsDialogTest, TheCloseDialogNotificationClosesTheOpenDialog) {
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                         [&] {
                           // The notification only schedules the closing; the command run on the
                           // next line carries it out. Without that line the dialog would still be
                           // in front.
                           QZUIUtils::NotifyCloseDialog(PMString());
                           CmdUtils::ProcessScheduledCmds(ICommand::kHighPriority);
                           // By now the dialog is gone, so this turn ends with kInvalidWidgetID
                           // instead of a button.
                           EXPECT_EQ(Front(), nullptr);
                         },
                         kInvalidWidgetID});
  EXPECT_FALSE(CJobsUIUtils::OpenJobDetailsDlg(Data::kNewJobFunction, nullptr, PMString(), PMString(), UIDRef(),
                                          PMString()));
  const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
  ASSERT_FALSE(record.empty());
  // A dialog closed from outside counts as cancelled, so the opener does not take its data as
  // applied.
  EXPECT_EQ(record.front().result, IDialog::kClosedCancelled);
}

// A layout saved as a copy whose first upload was cut before the server
// stored it: the new job is the user's, its server record names no file,
// and the copy lies in its folder.
class SavedCopyCheckInTest : public JobDetailsDialogTest {
 protected:
  // An empty jobID means that the copy was not made or did not open; the tests assert on it before
  // they use the rest.
  struct SavedCopy {
    std::string jobID;
    std::string path;  // the copy in the job's folder
  };
  // Saves a layout, closes it, makes the copy while the next upload is set to be cut, and lets the
  // queued work finish. It leaves the copy open and the server answering normally. Its checks are
  // EXPECTs because a fatal gtest check cannot be used in a function that returns a value.
  SavedCopy SaveACopyWhoseUploadIsCut(const std::string& name) {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef layout = documents->NewDoc(PMString(name.c_str()));
    const std::string original = (folder_.path() / name).string();
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    EXPECT_EQ(files->SaveAs(layout, IDFile(original), 0), kSuccess);
    // The original has to be closed first: the copy is recognised below as the only open document.
    documents->CloseDoc(layout);
    qzserver::Fault cut;
    // Cut once only, so an upload at a later check-in is not met by the same fault.
    cut.times = 1;
    cut.closeConnection = true;
    server_->SetFault(qzserver::kSetRevisionPath, cut);
    // From here on the record holds what the user was shown about the copy, which is what Told()
    // then returns.
    HostUIUser::ClearRecord();
    // True although the upload is cut: the copy itself was made and opens, and the failed upload
    // is told to the user in a message.
    EXPECT_TRUE(CJobFileManager::SaveACopy(PMString(original.c_str())));
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    qztest::PumpIdleTasks();
    // The faults are removed before the helper returns, so the check-in a test does next reaches a
    // server that accepts it.
    server_->ClearFaults();
    SavedCopy copy;
    if (documents->GetDocCount() != 1) {
      ADD_FAILURE() << "the copy opens";
      return copy;
    }
    const UIDRef opened = documents->GetNthDoc(0);
    // The job's ID is taken from the label that the copy itself carries, and so proves that the
    // open document is tied to the new job.
    copy.jobID = U8(InstantiateInterface<IScriptLabel>(opened)->GetTag("com.corvash.quzara.jobid"));
    copy.path = U8(opened.GetDataBase()->GetSysFile().GetPathString());
    const auto stored = Store().Get(copy.jobID);
    // The starting point of these tests: a job on the server without a single revision. Had the
    // upload got through, the later check-ins would prove nothing.
    EXPECT_TRUE(stored && stored->revisions.empty()) << "the server holds no file of the new job";
    return copy;
  }
  // The messages the person was shown.
  static std::vector<std::string> Told() {
    // The record also holds the job-details dialogs; only message dialogs are taken, in the order
    // they were shown.
    std::vector<std::string> told;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIMessageDialogRsrcID) told.push_back(qzuitest::MessageOf(record));
    return told;
  }
};

// The person is told the upload failed, and in the same message that the
// copy is kept here and goes up with the job's next check-in: the job they
// now see in the list holds no file on the server.
TEST_F(SavedCopyCheckInTest, ACutUploadTellsThatTheCopyIsKeptForTheNextCheckIn) {
  const SavedCopy copy = SaveACopyWhoseUploadIsCut("leaflet.indd");
  ASSERT_FALSE(copy.jobID.empty());
  const std::vector<std::string> told = Told();
  // One message must hold both texts; two messages with one text each would fail here.
  ASSERT_EQ(told.size(), 1u) << "told once";
  // The expected texts are looked up by key, so the wording can change without breaking the test.
  const std::string cut = U8(HostStrings::Translate(PMString("0x1a4f00kQZMConnectionCutErrorKey")));
  const std::string kept = U8(HostStrings::Translate(PMString("0x1aad00kQZMSavedCopyKeptMsgKey")));
  EXPECT_NE(told[0].find(cut), std::string::npos) << told[0];
  EXPECT_NE(told[0].find(kept), std::string::npos) << told[0];
}

// The new job is in the user's list (what My Jobs shows) as soon as the copy
// opens, whatever its upload came to: the list fetched at log-in does not
// hold it.
TEST_F(SavedCopyCheckInTest, TheNewJobIsInTheUsersListAtOnce) {
  const SavedCopy copy = SaveACopyWhoseUploadIsCut("flyer.indd");
  ASSERT_FALSE(copy.jobID.empty());
  InterfacePtr<IWorkspace> session(GetExecutionContextSession()->QueryWorkspace());
  // The model on the workspace holds the user's own list; the models on the panels are different
  // objects and could be filled later.
  InterfacePtr<IQZJobsModel> workspace(session.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(workspace);
  std::vector<std::string> listed;
  for (const CQZJobTO& job : workspace->GetJobList()) listed.push_back(U8(job.GetTrueJobID()));
  EXPECT_NE(std::find(listed.begin(), listed.end(), copy.jobID), listed.end()) << "the user's list holds the new job";
  // The helper leaves the copy open; it is closed so that no document stays behind. Closing
  // document 0 until none is left avoids indexes that shift.
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
}

// The check-in dialog of such a job shows the copy as the file that goes up,
// and checking in sends it, whether the copy is still open or was closed.
TEST_F(SavedCopyCheckInTest, TheCheckInDialogShowsAndSendsTheCopyTheServerNeverGot) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "the copy closed" : "the copy open");
    // A name for each round, so that the second copy does not meet the first one's files.
    const std::string name = closed ? "closed leaflet.indd" : "open leaflet.indd";
    const SavedCopy copy = SaveACopyWhoseUploadIsCut(name);
    ASSERT_FALSE(copy.jobID.empty());
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    // The copy is the only document open here, so closing them all closes it. In this round the
    // dialog can find the file only through the job's folder.
    if (closed)
      while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                             // The box shows the bare file name, not the path of the copy.
                             EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID), name);
                           }});
    // As the check-in action opens it: the job alone, no file given.
    EXPECT_TRUE(CJobsUIUtils::OpenJobDetailsDlg(Data::kCheckInJobFunction, nullptr, PMString(copy.jobID.c_str()),
                                                PMString(), UIDRef(), PMString()));
    qztest::PumpIdleTasks();
    const auto stored = Store().Get(copy.jobID);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->checkedOutByID.empty()) << "checked in";
    // Exactly one: the cut upload left none, so this revision is the check-in's, sent once.
    ASSERT_EQ(stored->revisions.size(), 1u);
    // Compared byte for byte with the copy in the job's folder, so sending the original layout or
    // an empty file would not pass.
    EXPECT_EQ(stored->revisions.back().bytes, qztest::ReadFile(copy.path)) << "the copy is on the server";
    while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
  }
}

// The same copy with a note saved beside it in the job's folder, and the
// copy closed: the dialog cannot show which file goes up, and its check-in
// sends nothing. The person is told which files are there, and the job stays
// checked out to them.
TEST_F(SavedCopyCheckInTest, TheCheckInDialogOfACopyAmongSeveralFilesSendsNothingAndSaysWhichAreThere) {
  // The helper's copy is the first file in the job's folder; the note written beside it below
  // makes two.
  const SavedCopy copy = SaveACopyWhoseUploadIsCut("poster.indd");
  ASSERT_FALSE(copy.jobID.empty());
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
  // Written next to the copy, after it was closed: with no open document and two files, nothing
  // says which one is the job's.
  qztest::WriteFile((std::filesystem::path(copy.path).parent_path() / "notes.txt").string(), "a note");
  // Record and requests are emptied together, since saving the copy has already shown a message
  // and sent requests. What is counted below belongs to the check-in alone.
  HostUIUser::ClearRecord();
  server_->ClearRequests();
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           // An empty box instead of a guess. The turn then ends with OK all the
                           // same, to see what the check-in does.
                           EXPECT_EQ(qzuitest::TextOf(kQZUIJobDlgWorkingFileTextWidgetID), "");
                         }});
  EXPECT_FALSE(CJobsUIUtils::OpenJobDetailsDlg(Data::kCheckInJobFunction, nullptr, PMString(copy.jobID.c_str()),
                                               PMString(), UIDRef(), PMString()));
  qztest::PumpIdleTasks();
  // Other requests are allowed, such as those that read the job; neither the save nor the check-in
  // may be among them.
  for (const auto& request : server_->Requests()) {
    EXPECT_NE(request.path, qzserver::kUnifiedSavePath);
    EXPECT_NE(request.path, qzserver::kUnifiedCheckinPath);
  }
  const auto stored = Store().Get(copy.jobID);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->checkedOutByID, "1") << "still checked out";
  EXPECT_TRUE(stored->revisions.empty());
  const std::vector<std::string> told = Told();
  // The one message must name both files, so that the user can see which of them is too many.
  ASSERT_EQ(told.size(), 1u) << "told once";
  EXPECT_NE(told[0].find("poster.indd"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("notes.txt"), std::string::npos) << told[0];
}

}  // namespace job_details_dialog_test
