// What a jobs panel does with each broadcast message and notification, how
// deep it refreshes, and that texts sent with a notification stay the
// sender's: over a panel whose controller, model and utilities a table sets.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "QZPaletteObserverLogic.h"
#include "QZUIJobsPaletteObserver.h"
#include "UITestSupport.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZMReportCommandIDs.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZMNotificationIDs.h"
#include "IQZJobsModel.h"

// Compiled in one batch with other test files: its names stay its own.
namespace palette_observer_logic_test {

namespace {

using Calls = std::vector<std::string>;

// What the panel hears and the widgets it writes, by their homes' names.
constexpr uint32 kRefreshDocumentPanel = QZPaletteObserverLogic::kRefreshDocumentPanelProtocol;
// Each of these is a plain uint32, so the compiler cannot tell a protocol from a change. The two
// protocol values go into HandleSelectionUpdate as its PMIID, kCountDone and kRefreshPreview as
// its ClassID, while kRefreshJobDetails and kTreeSelectionChanged are what ChangeTreeSubject is
// expected to receive.
constexpr uint32 kControlView = QZPaletteObserverLogic::kControlViewProtocol;
constexpr uint32 kCountDone = QZPaletteObserverLogic::kCountDoneChange;
constexpr uint32 kRefreshPreview = QZPaletteObserverLogic::kRefreshPreviewChange;
constexpr uint32 kRefreshJobDetails = QZPaletteObserverLogic::kRefreshJobDetailsChange;
constexpr uint32 kTreeSelectionChanged = QZPaletteObserverLogic::kTreeSelectionChanged;
constexpr WidgetID kJobsCount = qzpalette::kJobsCountWidgetID;

// Stands in for a real panel by overriding the hooks the logic calls. Hooks that ask something
// answer from the public fields, and hooks that act append one line to calls, so a case sets
// fields, sends one event and compares the whole list. A missing, extra or reordered action
// therefore fails the comparison. The wording of the lines is a contract with the expected lists
// below: change both together.
class FakePanel : public QZPaletteObserverLogic {
 public:
  // The defaults describe an ordinary filter panel in use: logged in, with controller and model,
  // nothing being edited and no dialog open. A case sets just the fields it is about.
  bool controller = true, model = true, activeDocument = false, loggedIn = true;
  bool editing = false, writingNote = false, detailPane = true, modal = false, canAutoRefresh = true;
  bool noFilter = false;
  // Differs from frontJob on purpose. A broadcast text of "F1" addresses this panel and "F2" does
  // not, and a front job other than "F1" counts as a changed job for a document panel.
  PMString filter = PMString("F1");
  PMString broadcastText;
  PMString frontJob = PMString("L1");
  UIDRef frontDocument = UIDRef(nullptr, UID(7));  // what FrontDocument answers
  // Starts at 5 and is moved to 99 by HandleRefreshPanelAction, so a value of 5 after a refresh
  // shows that the logic put the earlier time back.
  int64 assigneeTime = 5;
  int32 jobs = 6;  // what JobsCount answers
  PMString searched;  // what SearchedText answers
  PMString switchingTo;  // what TenantSwitchingTo answers
  // Counted down on each throw: with 1, the first attempt fails and the second goes through, which
  // is how a session that expired and was renewed looks to the logic.
  int failuresLeft = 0;        // HandleRefreshPanelAction throws this many times
  int selectFailuresLeft = 0;  // SelectJobIDs throws this many times
  // The answer of HandleException: true has the logic run the failed work again, false makes it
  // give up.
  bool retry = true;
  bool savedFilters = true;
  // In the order the hooks were called, including calls that threw.
  Calls calls;
  std::vector<std::string> treeData;

 protected:
  void Add(const std::string& call) { calls.push_back(call); }
  // Leaves no line in calls, so log messages can change without touching the expected lists.
  void LogInfo(const char*, const PMString&) override {}
  bool HandleException(const std::exception& error) override {
    Add(std::string("HandleException ") + error.what());
    return retry;
  }
  bool HasController() override { return controller; }
  bool HasJobsModel() override { return model; }
  bool IsActiveDocumentPanel() override { return activeDocument; }
  // Records before it throws, so a failed attempt shows up in calls as well. The id is written in
  // decimal, with "auto " in front for the timer's refresh: (true, -1) gives "Refresh auto -1" and
  // (false, -1) gives "Refresh -1".
  K2Vector<CQZJobTO> HandleRefreshPanelAction(bool automatic, int32 id) override {
    Add(std::string("Refresh ") + (automatic ? "auto " : "") + std::to_string(id));
    assigneeTime = 99;  // the refresh's own assignment check moves it
    if (failuresLeft > 0) {
      --failuresLeft;
      throw std::runtime_error("session expired");
    }
    return K2Vector<CQZJobTO>();
  }
  bool IsJobInEditMode() override { return editing; }
  bool IsNoteInEditMode() override { return writingNote; }
  // Gives the same answer for whichever widget is asked about.
  bool IsWidgetVisible(WidgetID) override { return detailPane; }
  // Recorded with its state, as is EnableOrDisableWidget, so that an expected list without "Show"
  // or "Enable" lines proves the widgets were left alone. The notes messages rely on this.
  void ShowOrHideWidget(WidgetID id, bool show) override { Add("Show " + std::to_string(id) + (show ? " on" : " off")); }
  void EnableOrDisableWidget(WidgetID id, bool on) override { Add("Enable " + std::to_string(id) + (on ? " on" : " off")); }
  // Throws each time it is called. The logged-out case expects the remaining clean-up steps after
  // it and no "HandleException" line, so a lock that cannot be given back must not stop the panel
  // from being emptied.
  void HandleJobLock(bool) override {
    Add("HandleJobLock");
    throw std::runtime_error("no session");
  }
  void ToggleNameEditMode(bool) override { Add("ToggleNameEditMode"); }
  void ToggleStandardMetaDataEditMode(bool) override { Add("ToggleStandardMetaDataEditMode"); }
  void DeSelectAllJobs() override { Add("DeSelectAllJobs"); }
  void ClearJobsDetailPanel() override { Add("ClearJobsDetailPanel"); }
  void RemoveControllerCustomMetaData() override { Add("RemoveControllerCustomMetaData"); }
  void SetMetaData() override { Add("SetMetaData"); }
  void SetJobName() override { Add("SetJobName"); }
  // Joins the ids with "+" although the sender's text uses commas, so the line shows that the text
  // was split: "101,202" must arrive as two ids and be recorded as "SelectJobs 101+202". Recorded
  // before the throw, so each try leaves its own line.
  void SelectJobIDs(const K2Vector<PMString>& ids) override {
    std::string joined;
    for (const PMString& id : ids) joined += (joined.empty() ? "" : "+") + id.GetUTF8String();
    Add("SelectJobs " + joined);
    if (selectFailuresLeft > 0) {
      --selectFailuresLeft;
      throw std::runtime_error("session expired");
    }
  }
  void ShowBreadcrumb() override { Add("ShowBreadcrumb"); }
  void ShowBreadcrumbWithText(const PMString& text) override { Add("Breadcrumb " + text.GetUTF8String()); }
  void ShowOutcomeLine(const PMString& text) override { Add("Outcome " + text.GetUTF8String()); }
  void DoSimpleRefresh() override { Add("DoSimpleRefresh"); }
  void RefreshPanel() override { Add("RefreshPanel"); }
  void SetSearchString(const PMString& text) override { Add("SetSearchString " + text.GetUTF8String()); }
  void CollapseNoteSection() override { Add("CollapseNoteSection"); }
  // Reading and setting the time leave no line in calls; a case checks the field's value
  // afterwards instead.
  int64 GetAssigneeLastResultTime() override { return assigneeTime; }
  void SetAssigneeLastResultTime(int64 time) override { assigneeTime = time; }
  PMString FilterID() override { return filter; }
  void ClearModel() override { Add("ClearModel"); }
  bool CanAutoRefresh() override { return canAutoRefresh; }
  bool IsNoFilterSelected() override { return noFilter; }
  // Empty, so no case here expects a "NewAssignmentsPopup" line after an automatic refresh.
  K2Vector<CQZJobTO> NewJobAssignments() override { return K2Vector<CQZJobTO>(); }
  void UpdateJobFromWorkSpace(const PMString& id) override { Add("UpdateJobFromWorkSpace " + id.GetUTF8String()); }
  bool IsLoggedIn() override { return loggedIn; }
  PMString TenantSwitchingTo() override { return switchingTo; }
  bool IsModalDialogOpen() override { return modal; }
  void ResetAutoRefreshTimer() override { Add("ResetAutoRefreshTimer"); }
  void UpdatePlacedICMLState() override { Add("UpdatePlacedICMLState"); }
  void InvalidateOpenDocs() override { Add("InvalidateOpenDocs"); }
  PMString FrontDocJobID() override { return frontJob; }
  UIDRef FrontDocument() override { return frontDocument; }
  void ShowNewJobAssignmentsPopup(const K2Vector<CQZJobTO>&) override { Add("NewAssignmentsPopup"); }
  PMString BroadcastText() override { return broadcastText; }
  // Reports a running transfer with a fixed text, which the transfer progress case expects to find
  // in the breadcrumb.
  PMString TransferProgressText(bool& found) override {
    found = true;
    return PMString("3 of 7");
  }
  void RefreshTree() override { Add("RefreshTree"); }
  // Data is quoted when present and left out when null, so a signal without data ("Tree n")
  // differs from one with an empty text ("Tree n ''").
  void ChangeTreeSubject(uint32 change, const PMString* data) override {
    Add("Tree " + std::to_string(change) + (data ? " '" + data->GetUTF8String() + "'" : ""));
  }
  // Records the request and nothing more. The arrival of a count is a separate event, which the
  // cases send themselves with kCountDone.
  void CountJobs() override { Add("CountJobs"); }
  void HandleInitializeHeader() override { Add("HandleInitializeHeader"); }
  void EnableOrDisableSearchBox() override { Add("EnableOrDisableSearchBox"); }
  void EnableOrDisableToolBarWidgets() override { Add("EnableOrDisableToolBarWidgets"); }
  void AddRouteArticlesDynamicMenu() override { Add("AddRouteArticlesDynamicMenu"); }
  void RefreshPreviews() override { Add("RefreshPreviews"); }
  void MagnifyFocusedPreview() override { Add("MagnifyFocusedPreview"); }
  void SaveEdit() override { Add("SaveEdit"); }
  void FollowFrontDocument() override { Add("FollowFrontDocument"); }
  bool JobsCount(int32& count) override {
    count = jobs;
    return true;
  }
  PMString SearchedText() override { return searched; }
  // Only the search box holds text, so "SetSearchString query" after a login shows that the logic
  // read that widget and not another.
  PMString GetWidgetText(WidgetID id) override { return PMString(id == kQZUISearchTextWidgetID ? "query" : ""); }
  void SetWidgetText(WidgetID id, const PMString& text) override {
    Add("Text " + std::to_string(id) + " '" + text.GetUTF8String() + "'");
  }
  // With the default of true, the clear-filter message is expected to go on to ClearModel and
  // SetNoFilterTitle.
  bool ClearSavedFilterPanel(const PMString& id) override {
    Add("ClearSavedFilterPanel " + id.GetUTF8String());
    return savedFilters;
  }
  void SetNoFilterTitle() override { Add("SetNoFilterTitle"); }
  void RemoveColumnCustomMetaData() override { Add("RemoveColumnCustomMetaData"); }
  void NotifyPanelPreferencesChanged() override { Add("NotifyPanelPreferencesChanged"); }
  void LoadCustomMetadata() override { Add("LoadCustomMetadata"); }
  void HandleWidgetEvents(ClassID, PMIID) override {}
};

// The signal to the tree without data. The notes messages send the same change with a text, which
// the cases write as kDetails plus " 'Update notes'".
const std::string kDetails = "Tree " + std::to_string(kTreeSelectionChanged);
// The line as shown, with the UI's words loaded whichever tests of the
// program ran before.
// The UI's strings are registered by the case, before the panel reacts.
std::string VersionSavedLine() {
  return "Outcome " + HostStrings::Translate(PMString("0x1aa100kQZUIVersionSavedLineKey")).GetUTF8String();
}

// Sends each message to a new panel, so no reaction can leak into the next case. An empty expected
// list is a check in its own right: the message, known or unknown, must cause no recorded action.
TEST(PaletteObserverLogicTest, EachBroadcastMessageHasItsReaction) {
  // Has to come before the table: VersionSavedLine() translates its key while the table is being
  // built, not when the case runs.
  qzuitest::RegisterUIStrings();
  // Spells the line that FakePanel records for a refresh that is not automatic. Most refreshing
  // messages pass their own id on; the saved job name passes -1 instead.
  auto refresh = [](int32 id) { return "Refresh " + std::to_string(id); };
  struct Case {
    int32 id;
    Calls expected;
  } const cases[] = {
      {kQZMLoggedOutMsg, {"HandleJobLock", "ToggleNameEditMode", "ToggleStandardMetaDataEditMode", "DeSelectAllJobs",
                  "ClearJobsDetailPanel", "RemoveControllerCustomMetaData", "EnableOrDisableToolBarWidgets"}},
      {kQZMJobsDuplicatedMsg, {refresh(kQZMJobsDuplicatedMsg)}},
      {kQZMJobsDeletedMsg, {refresh(kQZMJobsDeletedMsg)}},
      // The text names another panel's filter: no document-panel refresh here.
      {kQZMJobsCheckedOutMsg, {refresh(kQZMJobsCheckedOutMsg), kDetails}},
      {kQZMReloadJobsMsg, {refresh(kQZMReloadJobsMsg), "UpdatePlacedICMLState", "InvalidateOpenDocs"}},
      // The line says so: the row changes little.
      {kQZMVersionSavedMsg, {"RefreshTree", kDetails, VersionSavedLine()}},
      {kQZMJobSavedMsg, {refresh(kQZMJobSavedMsg), "SetMetaData"}},
      // The notes listed again; the note box and its buttons untouched: what
      // is typed there is not the note that caused the message.
      {kQZMNotesUpdatedMsg, {"RefreshTree", kDetails + " 'Update notes'"}},
      {kQZMNotesChangedMsg, {"RefreshTree", kDetails + " 'Update notes'"}},
      {kQZMRefreshAllMsg, {"RefreshPanel"}},
      {kQZMLoggedInMsg, {"LoadCustomMetadata", "EnableOrDisableToolBarWidgets", "SetSearchString query"}},
      {kQZMTenantSwitchedMsg, {"RemoveColumnCustomMetaData", "NotifyPanelPreferencesChanged"}},
      {kQZMJobPlacedMsg, {"UpdateJobFromWorkSpace F2", "RefreshTree"}},
      {kQZMInitializeHeaderMsg, {"HandleInitializeHeader"}},
      {kQZMClearFilterMsg, {}},
      {kQZMJobNameSavedMsg, {refresh(-1), "SetJobName"}},
      {kQZMJobUpdatedMsg, {"RefreshTree", "Tree " + std::to_string(kRefreshJobDetails), "InvalidateOpenDocs"}},
      {kQZMJobsModifiedMsg, {refresh(kQZMJobsModifiedMsg)}},
      {kQZMJobLockChangedMsg, {"RefreshTree"}},
      {kQZMDocumentJobsChangedMsg, {"RefreshTree"}},
      {kQZMPlacedICMLStateChangedMsg, {"RefreshTree", kDetails, "UpdatePlacedICMLState", "InvalidateOpenDocs"}},
      {kQZUIFilesDroppedMsg, {"DoSimpleRefresh", "InvalidateOpenDocs"}},
      // No reaction.
      {0x1A4F02, {}},
      {kQZMSetToolboxMenuEnabledMsg, {}},
      {kQZMDeferredExceptionMsg, {}},
      {kQZUIActiveDocumentRefreshMsg, {}},
      {0x123456, {}},
  };
  for (const Case& c : cases) {
    FakePanel panel;
    // Not the panel's own filter "F1", so the clear-filter message does nothing and the check-out
    // message causes no additional refresh with -1. The job-placed message reads the same text as
    // a job id, hence "UpdateJobFromWorkSpace F2".
    panel.broadcastText = PMString("F2");
    panel.HandleBroadcastEvents(c.id);
    // Prints the id in hexadecimal on failure, while the refresh lines inside calls show it in
    // decimal.
    EXPECT_EQ(panel.calls, c.expected) << std::hex << c.id;
  }
}

// Sends the same two messages to a panel the text names and to one whose filter differs from it in
// case alone. The check-out message refreshes both, the named one an additional time, while the
// clear-filter message acts on the named one only.
TEST(PaletteObserverLogicTest, BroadcastsNamingThePanelsFilterActOnThatPanelOnly) {
  FakePanel named, other;
  named.broadcastText = PMString("F1");
  other.broadcastText = PMString("f1");  // compared case-sensitively
  for (FakePanel* panel : {&named, &other}) {
    panel->HandleBroadcastEvents(kQZMJobsCheckedOutMsg);
    panel->HandleBroadcastEvents(kQZMClearFilterMsg);
  }
  // The order matters: the named panel's refresh with -1 comes first, then the refresh every panel
  // does for the message, then the details. Clearing the filter follows as the second message.
  EXPECT_EQ(named.calls, (Calls{"Refresh -1", "Refresh " + std::to_string(kQZMJobsCheckedOutMsg), kDetails,
                                "ClearSavedFilterPanel F1", "ClearModel", "SetNoFilterTitle"}));
  EXPECT_EQ(other.calls, (Calls{"Refresh " + std::to_string(kQZMJobsCheckedOutMsg), kDetails}));
}

// A list is repeated as a whole after a failure that HandleException answers with true. Messages
// handled before the failure are handled twice, so their reactions must bear being repeated.
TEST(PaletteObserverLogicTest, AFailedListRunsAgainFromItsFirstMessage) {
  qzuitest::RegisterUIStrings();
  FakePanel panel;
  // The second message, jobs duplicated, is the first in the list to call
  // HandleRefreshPanelAction, so it is the one that fails.
  panel.failuresLeft = 1;
  K2Vector<int32> ids;
  ids.push_back(kQZMJobLockChangedMsg);
  ids.push_back(kQZMJobsDuplicatedMsg);
  ids.push_back(kQZMVersionSavedMsg);
  panel.HandleBroadcastList(ids);
  // First run: the lock change repaints the tree, the duplicate's refresh throws and the exception
  // is handled. Second run: both again, this time without a throw, then the three lines of the
  // saved version. "RefreshTree" before the second refresh is what shows the restart from the
  // first message.
  EXPECT_EQ(panel.calls,
            (Calls{"RefreshTree", "Refresh " + std::to_string(kQZMJobsDuplicatedMsg), "HandleException session expired",
                   "RefreshTree", "Refresh " + std::to_string(kQZMJobsDuplicatedMsg), "RefreshTree", kDetails,
                   VersionSavedLine()}));
  // With retry false the exception must be the last line: neither a second run nor the remaining
  // version-saved message may follow it.
  FakePanel givesUp;
  givesUp.failuresLeft = 1;
  givesUp.retry = false;
  givesUp.HandleBroadcastList(ids);
  EXPECT_EQ(givesUp.calls.back(), "HandleException session expired");
}

TEST(PaletteObserverLogicTest, TheSelectJobsTextStaysTheSendersThroughRetriesAndPanels) {
  // A text on the sender's stack, as the select-jobs command sends it: read
  // on each try and by each panel, freed by nobody here.
  const PMString text("101,202");
  FakePanel first, second;
  first.selectFailuresLeft = 1;  // the first try fails and the user logs in again
  first.HandleSelectionUpdate(ClassID(0), kQZMSelectJobsMsg, &text);
  second.HandleSelectionUpdate(ClassID(0), kQZMSelectJobsMsg, &text);
  EXPECT_EQ(first.calls,
            (Calls{"SelectJobs 101+202", "HandleException session expired", "SelectJobs 101+202"}));
  EXPECT_EQ(second.calls, Calls{"SelectJobs 101+202"});
  EXPECT_EQ(text.GetUTF8String(), "101,202");
  // Without a controller the message ends before SelectJobIDs is reached, with a text as well as
  // with a null pointer.
  FakePanel noController;
  noController.controller = false;
  noController.HandleSelectionUpdate(ClassID(0), kQZMSelectJobsMsg, &text);
  noController.HandleSelectionUpdate(ClassID(0), kQZMSelectJobsMsg, nullptr);
  EXPECT_TRUE(noController.calls.empty());
}

// Covers the dispatch on the pair of change and protocol. Most rows leave the change at 0 because
// the protocol decides. The count is recognised by its change under an unrelated protocol, and the
// control view needs both: kRefreshPreview magnifies one preview, another change such as 0x1234
// refreshes them.
TEST(PaletteObserverLogicTest, NotificationsReachTheirDepth) {
  qzuitest::RegisterUIStrings();
  struct Case {
    const char* name;
    uint32 change, protocol;
    bool activeDocument;
    // Becomes the panel's frontJob; empty means that the front document belongs to no job.
    PMString front;
    Calls expected;
  } const cases[] = {
      {"the model's list changed", 0, IQZJobsModel::kJobsModelChangedMsg, false, PMString("L1"),
       {"RefreshTree", kDetails, "RefreshPreviews", "CountJobs", "HandleInitializeHeader", "EnableOrDisableSearchBox",
        "EnableOrDisableToolBarWidgets", "AddRouteArticlesDynamicMenu", "ShowBreadcrumb"}},
      {"document panel, managed front document", 0, kRefreshDocumentPanel, true, PMString("L1"),
       {"Refresh " + std::to_string(kQZUIActiveDocumentRefreshMsg)}},
      {"document panel, no managed front document: emptied without a request", 0, kRefreshDocumentPanel, true,
       PMString(), {"ClearModel", "RefreshTree"}},
      {"another panel ignores the document refresh", 0, kRefreshDocumentPanel, false, PMString(), {}},
      {"panel preferences", 0, kQZMPanelPreferencesChangedMsg.Get(), false, PMString("L1"), {"HandleInitializeHeader", "RefreshTree"}},
      {"auto-refresh tick", 0, kQZMAutoRefreshMsg.Get(), false, PMString("L1"), {"Refresh auto -1", "ResetAutoRefreshTimer"}},
      {"the count arrived, whatever the protocol", kCountDone, 0x1001, false, PMString("L1"),
       {"Text " + std::to_string(kJobsCount) + " '6 jobs'"}},
      {"save edits", 0, kQZMSaveJobEditMsg.Get(), false, PMString("L1"), {"SaveEdit"}},
      {"preview magnified", kRefreshPreview, kControlView, false, PMString("L1"), {"MagnifyFocusedPreview"}},
      {"other control-view change", 0x1234, kControlView, false, PMString("L1"), {"RefreshPreviews"}},
      {"transfer progress", 0, kQZMTransferProgressMsg.Get(), false, PMString("L1"), {"Breadcrumb 3 of 7"}},
  };
  for (const Case& c : cases) {
    FakePanel panel;
    panel.activeDocument = c.activeDocument;
    panel.frontJob = c.front;
    panel.HandleSelectionUpdate(ClassID(c.change), PMIID(c.protocol), nullptr);
    EXPECT_EQ(panel.calls, c.expected) << c.name;
  }
}

// The host's selection changing: the active-document panel follows the
// front document (its list and title fetched from the server) only when that
// is another document or the document's job is no longer the one it lists;
// a click between a caret and a frame, or a key typed, in the document it
// follows leaves its list alone.
TEST(PaletteObserverLogicTest, OnlyAnotherFrontDocumentOrJobHasTheDocumentPanelFollowIt) {
  // Both have a null database, so the UID alone tells the two documents apart.
  const UIDRef followed(nullptr, UID(7)), other(nullptr, UID(9));
  struct Case {
    const char* name;
    bool activeDocument;
    UIDRef front;
    PMString frontJob;
    Calls expected;
  } const cases[] = {
      {"another selection in the followed document", true, followed, PMString("F1"), {"RefreshTree"}},
      {"another front document", true, other, PMString("F1"), {"FollowFrontDocument"}},
      {"the front document's job changed", true, followed, PMString("L2"), {"FollowFrontDocument"}},
      {"the followed document closed", true, UIDRef(), PMString(), {"FollowFrontDocument"}},
      {"another panel, another front document", false, other, PMString("L2"), {"RefreshTree"}},
      {"another panel, the same document", false, followed, PMString("F1"), {"RefreshTree"}},
  };
  for (const Case& c : cases) {
    FakePanel panel;
    panel.activeDocument = c.activeDocument;
    panel.frontDocument = followed;
    // Stores the document that HandleSelectionChanged compares with. It must run while
    // frontDocument is still the followed one; called after the next line, it would store the new
    // document and the change would go unnoticed.
    panel.RememberFrontDocument();
    panel.frontDocument = c.front;
    panel.frontJob = c.frontJob;
    panel.HandleSelectionChanged();
    EXPECT_EQ(panel.calls, c.expected) << c.name;
    // Followed once, the document is the one the panel follows: the next
    // change of selection inside it leaves the list alone.
    panel.calls.clear();
    // FollowFrontDocument merely records here and does not move the filter, so the case does what
    // following would do. With "F1" left in place, a front job of "L2" would still differ and the
    // panel would follow again. The new document is not remembered by the case: the logic must
    // have stored it during the first call.
    panel.filter = c.frontJob;
    panel.HandleSelectionChanged();
    EXPECT_EQ(panel.calls, Calls{"RefreshTree"}) << c.name << ", then again in the same document";
  }
}

// The line above the columns names what it counts, and while it lists
// nothing (nobody logged in, no filter, nothing in the filter or the
// search) says why and how to fill the panel; logged out by a switch of
// tenant under way, it says where the switch goes.
TEST(PaletteObserverLogicTest, TheCountLineSaysWhatItCountsOrHowToLogIn) {
  qzuitest::RegisterUIStrings();
  struct Case {
    bool loggedIn;
    int32 jobs;
    const char* shown;
    // This and the next two fields have defaults, so a row that is about the count alone gives
    // three values.
    bool noFilter = false;
    // Changes the wording only for an empty list: 0 jobs with "Quayside" names the search, 2 jobs
    // with "Quay" is shown as a plain count.
    const char* searched = "";
    // The name in the rows contains "&", which has to reach the line unchanged.
    const char* switchingTo = "";
  } const cases[] = {
      {true, 3, "3 jobs"},
      {true, 1, "1 job"},
      {false, 3, "Log in from the Quzara menu to list your jobs"},
      {false, 3, "Switching to Tenant B & Co\u2026", false, "", "Tenant B & Co"},
      // Logged in again in the new tenant: its jobs are counted.
      {true, 3, "3 jobs", false, "", "Tenant B & Co"},
      // An empty list says why and what to do.
      {true, 0, "0 jobs in this list: choose another filter from the panel's menu"},
      {true, 0, "Choose a filter from the panel's menu to list jobs", true},
      {true, 0, "No job matches \u2018Quayside\u2019", false, "Quayside"},
      {true, 2, "2 jobs", false, "Quay"},
  };
  for (const Case& c : cases) {
    FakePanel panel;
    panel.loggedIn = c.loggedIn;
    panel.jobs = c.jobs;
    panel.noFilter = c.noFilter;
    panel.searched = PMString(c.searched);
    panel.switchingTo = PMString::Verbatim(c.switchingTo);
    panel.HandleSelectionUpdate(ClassID(kCountDone), PMIID(0x1001), nullptr);
    EXPECT_EQ(panel.calls, Calls({"Text " + std::to_string(kJobsCount) + " '" + c.shown + "'"})) << c.jobs;
  }
}

// Each row has exactly one obstacle: an edit, an open dialog, or a panel that may not refresh by
// itself. Any one of them is enough to suppress the refresh and the timer's reset, which the
// auto-refresh tick above expects together when nothing is in the way.
TEST(PaletteObserverLogicTest, AutoRefreshWaitsForEditsAndDialogs) {
  struct Case {
    bool editing, modal, canAutoRefresh;
  } const cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    FakePanel panel;
    panel.editing = c.editing;
    panel.modal = c.modal;
    panel.canAutoRefresh = c.canAutoRefresh;
    panel.HandleAutoRefreshPanel();
    EXPECT_TRUE(panel.calls.empty()) << "the timer is not reset either";
  }
}

TEST(PaletteObserverLogicTest, AFullRefreshKeepsTheAssignmentsTimeAndSavesFollowTheEdit) {
  FakePanel panel;
  // The refresh moves the time from 5 to 99, and ProcessRefresh has to restore 5. Otherwise an
  // ordinary refresh would count as an assignment check.
  panel.ProcessRefresh(-1);
  EXPECT_EQ(panel.assigneeTime, 5);
  FakePanel noModel;
  // Without a model the result is an empty list and no refresh is attempted.
  noModel.model = false;
  EXPECT_TRUE(noModel.ProcessRefresh(-1).empty());
  EXPECT_TRUE(noModel.calls.empty());

  FakePanel writing;
  writing.writingNote = true;
  // Set first so that the check of IsSavePending below proves HandleSavedJob clears it, even while
  // a note is being written.
  writing.SetSavePending(true);
  writing.HandleSavedJob();
  // There is no kDetails line: signalling the details pane would replace the editor with the note
  // in it.
  EXPECT_EQ(writing.calls, (Calls{"ToggleStandardMetaDataEditMode", "RefreshTree", "SetMetaData"}))
      << "a note being written keeps the editor: the tree is repainted only";
  EXPECT_FALSE(writing.IsSavePending());

  FakePanel editingDetails;
  editingDetails.editing = true;
  // Both updates run during a job edit, yet one line is expected. It carries the notes text, so it
  // comes from UpdateNotesDetails, and UpdateJobDetails did nothing.
  editingDetails.UpdateJobDetails();
  editingDetails.UpdateNotesDetails();
  EXPECT_EQ(editingDetails.calls, Calls{kDetails + " 'Update notes'"}) << "while a job is edited the pane stays";
}

}  // namespace

}  // namespace palette_observer_logic_test
