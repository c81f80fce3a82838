// The job actions of a jobs panel's selection, over a panel, model and user
// that a table sets: which checks run before the panel's own operation, in
// which order, and what is left when one refuses or fails.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "QZJobActions.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_actions_test {

namespace {

// Builds an id list from literals, so a table row can state a selection inline; `Ids({})` gives
// the empty list used for "none survives".
K2Vector<PMString> Ids(std::initializer_list<const char*> items) {
  K2Vector<PMString> ids;
  for (const char* item : items) ids.push_back(PMString(item));
  return ids;
}

// Turns ids into one comparable string: t1 and t2 become "t1,t2", and an empty list becomes "".
// The comma depends on the text so far being non-empty, so an empty first id would leave no trace
// in the result.
std::string Joined(const K2Vector<PMString>& ids) {
  std::string text;
  for (const PMString& id : ids) text += (text.empty() ? "" : ",") + id.GetUTF8String();
  return text;
}

// Stands in for the panel, model, dialogs and user behind QZJobActions. Tests set the public
// fields, call a handler, then compare `calls`. Overrides that act or ask something push an entry;
// plain state queries such as Selection or IsInCopy stay silent. A test can therefore see the
// order of checks and operations, but not how often the state was read. The defaults let a handler
// run through to its panel operation, so a test changes only what should stop or divert it.
class FakeActions : public QZJobActions {
 public:
  bool panel = true, view = true, panelModel = true, jobsController = true;
  K2Vector<PMString> selection;
  bool editing = false, keepsNote = false;
  bool canProcessCheckout = true, canProcessCancel = true, confirm = true, inCopy = false;
  // Empty by default, which the tests treat as having no front document.
  PMString frontJobID;
  bool placedOnFront = false, canProcessSaveVersion = true, canProcessCheckin = true;
  bool hasManagedLinks = true, verificationCancelled = false, cancelledLayout = false;
  // Maps a story id to the id of the layout it was checked out for; a story without an entry
  // counts as linked to none.
  std::map<std::string, std::string> linkedLayouts;
  K2Vector<PMString> newLinks, cancelledLayoutLinks;
  // What JobsForCheckIn answers whatever ids it is given, so a row sets the surviving records
  // independently of the selection.
  K2Vector<PMString> checkInRecords;
  bool lockOK = true;
  // The edit test uses 1 for a dialog that saved and 0 for one closed without saving.
  int16 dialogResult = 0;
  bool dialogThrows = false;
  WorkingFile file;
  std::set<std::string> denied, deleted;
  // The trace in call order. It is never cleared, so handlers run on the same object add to one
  // list and a fresh case needs a fresh object.
  std::vector<std::string> calls;

 protected:
  // Dropped rather than recorded, so log wording can change without touching an expected list.
  void LogInfo(const char*, const PMString&) override {}
  bool HasPanelController() override { return panel; }
  bool HasPanelView() override { return view; }
  bool HasPanelJobsModel() override { return panelModel; }
  bool HasJobsController() override { return jobsController; }
  K2Vector<PMString> Selection() override { return selection; }
  int32 PanelCheckout(int16 children) override {
    calls.push_back("Checkout " + std::to_string(children));
    return 1;
  }
  int32 PanelAbortCheckout() override {
    calls.push_back("AbortCheckout");
    return 1;
  }
  int32 PanelSaveVersion() override {
    calls.push_back("SaveVersion");
    return 1;
  }
  void PanelCheckIn() override { calls.push_back("CheckIn"); }
  int32 PanelPlace() override {
    calls.push_back("Place");
    return 0;
  }
  void PanelRevertToPrevious() override { calls.push_back("RevertToPrevious"); }
  void PanelOpenFiles(const K2Vector<PMString>& ids) override { calls.push_back("OpenFiles " + Joined(ids)); }
  bool PanelIsJobInEditMode() override { return editing; }
  // Records the call but leaves `editing` as it was, so a second handler on the same object would
  // still find edit mode on.
  void PanelToggleFromEditMode() override { calls.push_back("ToggleFromEditMode"); }
  bool KeepsWritingNote() override {
    calls.push_back("NoteCheck");
    return keepsNote;
  }
  bool CanProcessCheckout() override {
    calls.push_back("CanProcessCheckout");
    return canProcessCheckout;
  }
  bool CanProcessCancelCheckout() override {
    calls.push_back("CanProcessCancelCheckout");
    return canProcessCancel;
  }
  // Records the dialog number and title but not the message body, so a change of the body's
  // wording goes unnoticed here. ShowAlert does the reverse: it drops the title and records the
  // message.
  bool Confirm(const PMString& title, const PMString&, int32 dialog) override {
    calls.push_back("Ask " + std::to_string(dialog) + " " + title.GetUTF8String());
    return confirm;
  }
  bool IsInCopy() override { return inCopy; }
  PMString FrontDocJobID() override { return frontJobID; }
  bool IsAnyJobPlacedOnDoc(const PMString&, const K2Vector<PMString>&) override { return placedOnFront; }
  // The front layout's placed jobs: brought up to date as `updates` says.
  bool CanCheckForUpdates(const PMString&) override { return hasManagedLinks; }
  // One fake answers for both save and check-in, told apart by id: 7 and 8 return
  // `canProcessCheckin`, any other id returns `canProcessSaveVersion`. Check-in cases must
  // therefore use 7 or 8, and save cases must avoid them, or the flag they set has no effect.
  bool CheckForUpdates(const PMString& id, bool& wasCancelled) override {
    calls.push_back("CheckForUpdates " + id.GetUTF8String());
    wasCancelled = verificationCancelled;
    return id == PMString("7") || id == PMString("8") ? canProcessCheckin : canProcessSaveVersion;
  }
  // Looks with `count` first, because `operator[]` alone would insert an empty entry for an
  // unknown story.
  PMString LinkedJobForCheckoutContext(const PMString& id) override {
    return linkedLayouts.count(id.GetUTF8String()) ? PMString(linkedLayouts[id.GetUTF8String()].c_str()) : PMString();
  }
  void ClearCurrentJob() override { calls.push_back("ClearCurrentJob"); }
  void UpdateLayoutBeforeSave(const PMString& id) override { calls.push_back("UpdateLayout " + id.GetUTF8String()); }
  K2Vector<PMString> NewLinkIDs() override { return newLinks; }
  void UpdateCurrentJobLinks(const PMString& id, const K2Vector<PMString>& ids) override {
    calls.push_back("UpdateCurrentJobLinks " + id.GetUTF8String() + " " + Joined(ids));
  }
  // Fills `ids` even when it returns false, so the return value and not the list says whether a
  // layout was cancelled.
  bool CancelledLayoutNewLinkIDs(K2Vector<PMString>& ids) override {
    calls.push_back("CancelledLayout");
    ids = cancelledLayoutLinks;
    return cancelledLayout;
  }
  K2Vector<PMString> JobNames(const K2Vector<PMString>& ids) override {
    K2Vector<PMString> names;
    for (const PMString& id : ids) names.push_back(PMString(("Story " + id.GetUTF8String()).c_str()));
    return names;
  }
  // Gives readable text for the two halves of the placement warning, so a test can check how the
  // names are set between them. Every other key comes back unchanged, which is why raw keys appear
  // in the expected lists.
  PMString Translate(const char* key) override {
    const std::string k(key);
    if (k == "0x1a4f00kQZMPlacementWarningMessageKey") return PMString("Taken out: ");
    if (k == "0x1a4f00kQZMPlacementWarningMessage2Key") return PMString(". Checked in.");
    return PMString(key);
  }
  void CheckinDeletedJobsInCancelledUpdatedLayout(const K2Vector<PMString>& ids) override {
    calls.push_back("CheckinDeleted " + Joined(ids));
  }
  K2Vector<PMString> JobsForCheckIn(const K2Vector<PMString>&) override { return checkInRecords; }
  PMString ParentJobID(const PMString&) override { return PMString("P"); }
  // Pushes its entry before throwing, so a failed dialog still shows in the trace and the unlock
  // after it can be checked.
  int16 OpenJobDetailsDlg(int32 function, const PMString& id, const PMString& parent) override {
    calls.push_back("Dialog " + std::to_string(function) + " " + id.GetUTF8String() + " " + parent.GetUTF8String());
    if (dialogThrows) throw std::runtime_error("the dialog failed");
    return dialogResult;
  }
  // Records the attempt even when the lock is refused; "Lock 1" in a trace does not mean the lock
  // was obtained.
  bool Lock(const PMString& id) override {
    calls.push_back("Lock " + id.GetUTF8String());
    return lockOK;
  }
  void UnLock(const PMString& id) override { calls.push_back("UnLock " + id.GetUTF8String()); }
  void InsertText(const PMString& id) override { calls.push_back("InsertText " + id.GetUTF8String()); }
  WorkingFile FetchWorkingFile(const PMString&) override { return file; }
  bool CanAccessReadOnly(const PMString& id) override { return denied.count(id.GetUTF8String()) == 0; }
  bool IsJobDeleted(const PMString& id) override { return deleted.count(id.GetUTF8String()) != 0; }
  void ShowAccessDenied(const char* key) override { calls.push_back(std::string("AccessDenied ") + key); }
  void ShowAlert(const PMString&, const PMString& message, int32 dialog) override {
    calls.push_back("Alert " + std::to_string(dialog) + " " + message.GetUTF8String());
  }
  // Quotes the text so that an empty one is still visible, as ''.
  void Broadcast(int32 id, const PMString& text) override {
    calls.push_back("Broadcast " + std::to_string(id) + " '" + text.GetUTF8String() + "'");
  }
  void OpenReadOnly(const K2Vector<PMString>& ids) override { calls.push_back("OpenReadOnly " + Joined(ids)); }
  void ConvertFileName(const K2Vector<PMString>& ids) override { calls.push_back("ConvertFileName " + Joined(ids)); }
};

using Calls = std::vector<std::string>;

TEST(JobActionsTest, CheckOutDiffersOnlyInTheChildren) {
  FakeActions plain, children;
  plain.HandleCheckout(false);
  children.HandleCheckout(true);
  EXPECT_EQ(plain.calls, (Calls{"CanProcessCheckout", "NoteCheck", "Checkout 0"}));
  EXPECT_EQ(children.calls, (Calls{"CanProcessCheckout", "NoteCheck", "Checkout 1"}));
  // A refusal by the first check must end the action before the note check, not merely before the
  // checkout.
  FakeActions refused;
  refused.canProcessCheckout = false;
  refused.HandleCheckout(false);
  EXPECT_EQ(refused.calls, Calls{"CanProcessCheckout"});
}

// Each row gets one step further than the one before, until the last two, which differ only in
// edit mode. "declined", "update refused" and "note kept" all have editing on, so they also show
// that a cancel stopped early leaves the user in edit mode.
TEST(JobActionsTest, CancelAsksFirstAndLeavesEditModeLast) {
  struct Case {
    const char* name;
    bool confirm, canProcess, keepsNote, editing;
    Calls expected;
  } const cases[] = {
      {"declined", false, true, false, true, {"Ask 62956 0x1aa100kQZUICancelCheckoutTitlekey"}},
      {"update refused", true, false, false, true,
       {"Ask 62956 0x1aa100kQZUICancelCheckoutTitlekey", "CanProcessCancelCheckout"}},
      {"note kept", true, true, true, true,
       {"Ask 62956 0x1aa100kQZUICancelCheckoutTitlekey", "CanProcessCancelCheckout", "NoteCheck"}},
      {"editing", true, true, false, true,
       {"Ask 62956 0x1aa100kQZUICancelCheckoutTitlekey", "CanProcessCancelCheckout", "NoteCheck",
        "ToggleFromEditMode", "AbortCheckout"}},
      {"not editing", true, true, false, false,
       {"Ask 62956 0x1aa100kQZUICancelCheckoutTitlekey", "CanProcessCancelCheckout", "NoteCheck", "AbortCheckout"}},
  };
  for (const Case& c : cases) {
    FakeActions actions;
    actions.confirm = c.confirm;
    actions.canProcessCancel = c.canProcess;
    actions.keepsNote = c.keepsNote;
    actions.editing = c.editing;
    actions.HandleAbortCheckout();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// The layout is checked when a selected job is placed in it or when it is itself selected: front
// "2" matches the selection 1,2 although `placed` is false. In the two "Ask 40400" rows `confirm`
// keeps its default true and still no SaveVersion follows, so the answer to that message cannot
// let the save through.
TEST(JobActionsTest, SaveVersionChecksTheFrontLayoutOnlyWhenItIsConcerned) {
  struct Case {
    const char* name;
    bool inCopy;
    const char* front;
    bool placed, canProcess;
    Calls expected;
  } const cases[] = {
      {"InCopy: stories not checked out for the front layout", true, "L", false, true, {"SaveVersion"}},
      {"unrelated front document", false, "L", false, false, {"SaveVersion"}},
      {"a job placed in the front layout", false, "L", true, true, {"CheckForUpdates L", "SaveVersion"}},
      {"placed, update failed: told", false, "L", true, false,
       {"CheckForUpdates L", "Ask 40400 0x1aa100kQZUISaveVersionDialogTitleKey"}},
      {"the front layout's own job", false, "2", false, false,
       {"CheckForUpdates 2", "Ask 40400 0x1aa100kQZUISaveVersionDialogTitleKey"}},
      {"no front document", false, "", false, false, {"SaveVersion"}},
  };
  for (const Case& c : cases) {
    FakeActions actions;
    actions.selection = Ids({"1", "2"});
    actions.inCopy = c.inCopy;
    actions.frontJobID = PMString(c.front);
    actions.placedOnFront = c.placed;
    actions.canProcessSaveVersion = c.canProcess;
    actions.HandleSaveVersion();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// The update check belongs to a selection of one job: the row with 7 and 8 has `canProcess` false,
// yet expects no CheckForUpdates and no message. The dialog depends on the surviving records
// instead, and gets the survivor's id: 7 and 8 selected with only 8 left gives "Dialog 8 8 P". Two
// survivors or none open nothing.
TEST(JobActionsTest, SingleCheckInOpensTheDialogForExactlyOneRecord) {
  struct Case {
    const char* name;
    K2Vector<PMString> selection;
    bool canProcess;
    K2Vector<PMString> records;
    bool editing;
    Calls expected;
  } const cases[] = {
      {"one job", Ids({"7"}), true, Ids({"7"}), false,
       {"CancelledLayout", "CheckForUpdates 7", "Dialog 8 7 P"}},
      {"one job, update failed: told", Ids({"7"}), false, Ids({"7"}), false,
       {"CancelledLayout", "CheckForUpdates 7", "Ask 40400 0x1aa100kQZUIWarningStringKey"}},
      {"two jobs, one survives", Ids({"7", "8"}), false, Ids({"8"}), true,
       {"CancelledLayout", "ToggleFromEditMode", "Dialog 8 8 P"}},
      {"two jobs, both survive", Ids({"7", "8"}), true, Ids({"7", "8"}), false, {"CancelledLayout"}},
      {"one job, none survives", Ids({"7"}), true, Ids({}), false,
       {"CancelledLayout", "CheckForUpdates 7"}},
  };
  for (const Case& c : cases) {
    FakeActions actions;
    actions.selection = c.selection;
    actions.canProcessCheckin = c.canProcess;
    actions.checkInRecords = c.records;
    actions.editing = c.editing;
    actions.HandleSingleJobCheckIn();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// A lock that was obtained must be released here unless the dialog returned 1, and an exception
// counts as not saved. A refused lock must not be followed by UnLock, since it was never held by
// this action.
TEST(JobActionsTest, EditUnlocksUnlessTheDialogSaved) {
  struct Case {
    const char* name;
    K2Vector<PMString> selection;
    bool lockOK;
    int16 result;
    bool throws;
    Calls expected;
  } const cases[] = {
      {"two jobs do nothing", Ids({"1", "2"}), true, 1, false, {}},
      {"lock refused", Ids({"1"}), false, 1, false, {"Lock 1"}},
      {"saved: the dialog's update releases the lock", Ids({"1"}), true, 1, false, {"Lock 1", "Dialog 6 1 P"}},
      {"closed without saving", Ids({"1"}), true, 0, false, {"Lock 1", "Dialog 6 1 P", "UnLock 1"}},
      {"the dialog failed", Ids({"1"}), true, 0, true, {"Lock 1", "Dialog 6 1 P", "UnLock 1"}},
  };
  for (const Case& c : cases) {
    FakeActions actions;
    actions.selection = c.selection;
    actions.lockOK = c.lockOK;
    actions.dialogResult = c.result;
    actions.dialogThrows = c.throws;
    if (c.throws) {
      // EXPECT_THROW catches the exception, so the trace comparison below still runs and proves
      // that the lock was released on the way out.
      EXPECT_THROW(actions.EditJob(), std::runtime_error) << c.name << ": the failure still reaches the action";
    } else {
      actions.EditJob();
    }
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// A story opens directly only when the user lacks the check-out right and the file is native here;
// otherwise it is checked out without children. The expected lists hold "Checkout 0" alone,
// without the CanProcessCheckout and NoteCheck entries that HandleCheckout produces. A layout
// opens even though `canCheckout` is true.
TEST(JobActionsTest, OpenWorkingFileChecksOutStoriesWhereItMust) {
  struct Case {
    const char* name;
    bool found, story, canCheckout, native;
    Calls expected;
  } const cases[] = {
      {"no record", false, false, false, false, {}},
      {"a layout opens", true, false, true, true, {"OpenFiles 1,2"}},
      {"a story the user may check out", true, true, true, true, {"Checkout 0"}},
      {"a story in InDesign, no check-out right", true, true, false, false, {"Checkout 0"}},
      {"a story in InCopy, no check-out right", true, true, false, true, {"OpenFiles 1,2"}},
  };
  for (const Case& c : cases) {
    FakeActions actions;
    actions.selection = Ids({"1", "2"});
    actions.file.found = c.found;
    actions.file.inCopyStory = c.story;
    actions.file.canCheckout = c.canCheckout;
    actions.file.nativeHere = c.native;
    actions.HandleOpenWorkingFileAction();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// Denied jobs are only left out: with 2 denied, 1 and 3 still open. A deleted job stops the whole
// action: with 1 denied and 3 deleted, the readable 2 stays closed, and an alert and a broadcast
// follow. Three denied jobs give one message, not three, and no open call with an empty list.
TEST(JobActionsTest, OpenReadOnlyOpensNothingWhenAJobWasDeleted) {
  struct Case {
    const char* name;
    std::set<std::string> denied, deleted;
    Calls expected;
  } const cases[] = {
      {"all readable", {}, {}, {"OpenReadOnly 1,2,3"}},
      {"one denied", {"2"}, {}, {"AccessDenied 0x1aa100kQZUIOpenReadOnlyKey", "OpenReadOnly 1,3"}},
      {"one denied, one deleted", {"1"}, {"3"},
       {"AccessDenied 0x1aa100kQZUIOpenReadOnlyKey", "Alert 40400 0x1aa100kQZMReadOnlyJobDeletedJobsMsgKey",
        "Broadcast " + std::to_string(kQZMJobsDeletedMsg) + " ''"}},
      {"all denied", {"1", "2", "3"}, {}, {"AccessDenied 0x1aa100kQZUIOpenReadOnlyKey"}},
  };
  for (const Case& c : cases) {
    FakeActions actions;
    actions.selection = Ids({"1", "2", "3"});
    actions.denied = c.denied;
    actions.deleted = c.deleted;
    actions.HandleOpenReadOnly();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
  // A selection alone is not enough; without the panel's model not even a message is expected.
  FakeActions noModel;
  noModel.selection = Ids({"1"});
  noModel.panelModel = false;
  noModel.HandleOpenReadOnly();
  EXPECT_TRUE(noModel.calls.empty());
}

// With t1 and t2 selected, text is inserted for the first only, while the file name conversion
// takes both. The single ToggleFromEditMode stands directly before CheckIn, although `editing`
// stays true for the handlers around it.
TEST(JobActionsTest, SmallHandlersNeedTheirPanelOrSelection) {
  FakeActions actions;
  actions.HandleInsertText();
  actions.HandleConvertFileNameAction();
  EXPECT_TRUE(actions.calls.empty()) << "nothing selected";
  actions.selection = Ids({"t1", "t2"});
  actions.editing = true;
  actions.HandleInsertText();
  actions.HandleConvertFileNameAction();
  actions.HandleCheckIn();
  actions.HandlePlace();
  actions.RevertToPrevious();
  EXPECT_EQ(actions.calls, (Calls{"InsertText t1", "ConvertFileName t1,t2", "ToggleFromEditMode", "CheckIn", "Place",
                                  "RevertToPrevious"}));
  // Both flags are off together, so this part shows that the handlers do nothing, not which flag
  // stops which one. HandleCheckout must stop before its first check, too.
  FakeActions noPanel;
  noPanel.panel = false;
  noPanel.jobsController = false;
  noPanel.selection = Ids({"1"});
  noPanel.HandleCheckIn();
  noPanel.HandlePlace();
  noPanel.RevertToPrevious();
  noPanel.HandleConvertFileNameAction();
  noPanel.HandleCheckout(false);
  EXPECT_TRUE(noPanel.calls.empty());
}

TEST(JobActionsTest, LayoutUpdatesAroundSaveAndCheckIn) {
  // A cancelled verification answers false without a message; a layout
  // without managed links needs no update.
  FakeActions cancelled;
  // The same false answer without the cancel flag does bring a message, as the "update failed"
  // rows of the save test show.
  cancelled.verificationCancelled = true;
  cancelled.canProcessSaveVersion = false;
  EXPECT_FALSE(cancelled.CanProcessSaveVersion(PMString("L")));
  EXPECT_EQ(cancelled.calls, Calls{"CheckForUpdates L"});
  FakeActions noLinks;
  // `canProcessSaveVersion` is false as well, so the true result can come only from skipping the
  // update, which the empty trace confirms.
  noLinks.hasManagedLinks = false;
  noLinks.canProcessSaveVersion = false;
  EXPECT_TRUE(noLinks.CanProcessSaveVersion(PMString("L")));
  EXPECT_TRUE(noLinks.calls.empty());

  // Stories saved in InCopy: the front layout they were checked out for is
  // updated, the stories it lost are named once and checked in.
  FakeActions save;
  save.frontJobID = PMString("L");
  // Only s2 is linked to L, and one such story is enough to start the update; the links are then
  // written for both saved stories, s1 and s2.
  save.linkedLayouts = {{"s2", "L"}};
  save.newLinks = Ids({"s8", "s9"});
  // The returned ids are the stories the layout lost, not the ones that were saved.
  EXPECT_EQ(Joined(save.UpdateBeforeSave(Ids({"s1", "s2"}))), "s8,s9");
  EXPECT_EQ(save.calls, (Calls{"ClearCurrentJob", "UpdateLayout L",
                               "Alert 40400 Taken out: Story s8, Story s9. Checked in.", "CheckinDeleted s8,s9",
                               "UpdateCurrentJobLinks L s1,s2"}));
  FakeActions otherLayout;
  otherLayout.frontJobID = PMString("L");
  otherLayout.linkedLayouts = {{"s1", "M"}};
  EXPECT_TRUE(otherLayout.UpdateBeforeSave(Ids({"s1"})).empty());
  EXPECT_TRUE(otherLayout.calls.empty()) << "not checked out in the front layout's context: nothing done";

  FakeActions deleted;
  deleted.cancelledLayout = true;
  deleted.cancelledLayoutLinks = Ids({"s5"});
  deleted.HandleDeletedJobsOnLayout();
  EXPECT_EQ(deleted.calls, (Calls{"CancelledLayout", "Alert 40400 Taken out: Story s5. Checked in.",
                                  "CheckinDeleted s5"}));
  // A cancelled layout that lost no stories must show no alert and check nothing in.
  FakeActions none;
  none.cancelledLayout = true;
  none.HandleDeletedJobsOnLayout();
  EXPECT_EQ(none.calls, Calls{"CancelledLayout"});
}

}  // namespace

}  // namespace job_actions_test
