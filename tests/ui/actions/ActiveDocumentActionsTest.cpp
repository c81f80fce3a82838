// The actions on the front document and its placed jobs, over a panel, model,
// document and user that a table sets: which checks run before the work, in
// which order, with which arguments, and what is left when one refuses.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "QZActiveDocumentActions.h"

// Compiled in one batch with other test files: its names stay its own.
namespace active_document_actions_test {

namespace {

using Calls = std::vector<std::string>;

// The comma goes in only once the text holds something, so S1 and S2 give "S1,S2" and an empty
// list gives "". A call recorded with no ids therefore ends in a blank, as in "Lock ".
std::string Joined(const K2Vector<PMString>& ids) {
  std::string text;
  for (const PMString& id : ids) text += (text.empty() ? "" : ",") + id.GetUTF8String();
  return text;
}

// Keeps order and duplicates as given; the update test relies on that when it names L1 twice.
K2Vector<PMString> Ids(std::initializer_list<const char*> items) {
  K2Vector<PMString> ids;
  for (const char* item : items) ids.push_back(PMString(item));
  return ids;
}

// Runs the real action bodies over answers held in public fields. Overrides that do work or ask
// something add a line to calls, while plain getters such as Selection or FrontDocJobID leave no
// trace, so an expected list shows order only among the recording ones. The defaults describe the
// smooth path: front job L1, nothing being edited, each question agreed to and each check passed.
class FakeActiveDocActions : public QZActiveDocumentActions {
 public:
  bool editing = false, answer = true, panel = true, jobInEditModeSettled = true, jobsController = true;
  bool inCopy = false, canCheckin = true, canSaveVersion = true, lockOK = true, jobsModel = true, found = true;
  bool workspaceModel = true;
  // The edit test treats 1 as saved and 0 as closed without saving.
  int16 dialogResult = 0;
  bool dialogThrows = false;
  // Counts how many withdrawals throw before one succeeds: 1 fails the first and lets the second
  // through.
  int withdrawFailures = 0;
  int checkInQuestionFailures = 0;
  bool loginAgain = true;
  // An empty ID stands for a front document that no job manages.
  PMString frontJobID{"L1"};
  FrontDocument front;
  UIDRef selectedItem = kInvalidUIDRef;
  PMString frameJobID{"IMG"};
  // Each list has its own IDs, so a recorded line shows which source an action read: L1 comes from
  // the layout, S1 and S2 from the story open in InCopy, S7 from the stories placed in the layout.
  K2Vector<PMString> selection, records{Ids({"L1"})}, story{Ids({"S1", "S2"})}, placedStories{Ids({"S7"})};
  K2Vector<PMString> docJobs, children{Ids({"C1", "C2"})}, assets{Ids({"A1"})}, placedToUpdate{Ids({"IMG"})};
  // Holds the flag as each CheckForUpdates call received it, in call order, because the fake
  // overwrites it during the call.
  std::vector<bool> cancelledOnEntry;
  Calls calls;

 protected:
  // Records only the method name, so a change in the logged text breaks no expectation.
  void LogInfo(const char* method, const PMString&) override { calls.push_back(std::string("Log ") + method); }
  bool IsAnyJobBeingEdited() override { return editing; }
  // The dialog number and title key identify the question; the message itself is not recorded.
  bool Ask(const PMString& title, const PMString&, int32 dialog) override {
    calls.push_back("Ask " + std::to_string(dialog) + " " + title.GetUTF8String());
    return answer;
  }
  bool HasPanelController() override { return panel; }
  bool CheckForJobInEditMode() override {
    calls.push_back("CheckForJobInEditMode");
    return jobInEditModeSettled;
  }
  bool HasJobsController() override { return jobsController; }
  K2Vector<PMString> Selection() override { return selection; }
  PMString FrontDocJobID() override { return frontJobID; }
  FrontDocument FrontDoc() override { return front; }
  UIDRef FirstSelectedItem() override { return selectedItem; }
  PMString FrameJobID(const UIDRef&) override { return frameJobID; }
  bool IsInCopy() override { return inCopy; }
  K2Vector<PMString> ActiveInCopyJobIDs() override { return story; }
  K2Vector<PMString> PlacedICMLJobs() override { return placedStories; }
  // Records before answering, so a refused check still appears in the list and the test can see
  // that nothing followed it.
  bool CanProcessCheckin(const PMString& id) override {
    calls.push_back("CanProcessCheckin " + id.GetUTF8String());
    return canCheckin;
  }
  bool CanProcessSaveVersion(const PMString& id) override {
    calls.push_back("CanProcessSaveVersion " + id.GetUTF8String());
    return canSaveVersion;
  }
  // Returns an empty list, and the InCopy case still expects S1,S2 to be saved afterwards: an
  // empty result does not stop the save.
  K2Vector<PMString> UpdateBeforeSave(const K2Vector<PMString>& ids) override {
    calls.push_back("UpdateBeforeSave " + Joined(ids));
    return K2Vector<PMString>();
  }
  void UpdateActiveDoc(const PMString& id) override { calls.push_back("UpdateActiveDoc " + id.GetUTF8String()); }
  // The flag is passed by reference and serves as both input and output, so its value on entry has
  // to be stored before it is set below.
  bool CheckForUpdates(const PMString& id, bool& cancelled, bool showNone) override {
    cancelledOnEntry.push_back(cancelled);
    calls.push_back("CheckForUpdates " + id.GetUTF8String() + (showNone ? " show" : " quiet"));
    // The first layout's verification is cancelled by the user.
    cancelled = true;
    return false;
  }
  // The call is recorded before the throw, so a failed attempt leaves its own "JobsForCheckIn"
  // line. Counting down first lets a later attempt succeed: with 1 failure the second call returns
  // the records.
  K2Vector<PMString> JobsForCheckIn(const K2Vector<PMString>& ids) override {
    calls.push_back("JobsForCheckIn " + Joined(ids));
    if (checkInQuestionFailures > 0) {
      --checkInQuestionFailures;
      throw std::runtime_error("<errorCode>100</errorCode>");
    }
    return records;
  }
  // The parent is P for any job, which tells a parent looked up here from one taken from the
  // selection or the front document.
  PMString ParentJobID(const PMString&) override { return PMString("P"); }
  void DiscardJobEdits(const K2Vector<PMString>& ids) override { calls.push_back("Discard " + Joined(ids)); }
  // Writes the frame as present or absent and the position as "widget" or "panel", since a UIDRef
  // has no readable text. The line is added before the throw, so a failing dialog still counts as
  // opened.
  int16 OpenJobDetailsDlg(int32 function, const PMString& id, const PMString& parent, const UIDRef& frame,
                          bool overWidget) override {
    calls.push_back("Dialog " + std::to_string(function) + " '" + id.GetUTF8String() + "' '" +
                    parent.GetUTF8String() + "' " + (frame == kInvalidUIDRef ? "noframe" : "frame") +
                    (overWidget ? " widget" : " panel"));
    if (dialogThrows) throw std::runtime_error("the dialog failed");
    return dialogResult;
  }
  bool Lock(const K2Vector<PMString>& ids) override {
    calls.push_back("Lock " + Joined(ids));
    return lockOK;
  }
  void UnLock(const K2Vector<PMString>& ids) override { calls.push_back("UnLock " + Joined(ids)); }
  void SaveVersion(const K2Vector<PMString>& ids) override { calls.push_back("SaveVersion " + Joined(ids)); }
  void AbortCheckout(const K2Vector<PMString>& ids) override { calls.push_back("AbortCheckout " + Joined(ids)); }
  K2Vector<PMString> DocJobsToUpdate(const K2Vector<PMString>&) override { return docJobs; }
  K2Vector<PMString> ChildJobsToCheckout(const PMString& id) override {
    calls.push_back("ChildJobsToCheckout " + id.GetUTF8String());
    return children;
  }
  void Checkout(const K2Vector<PMString>& ids) override { calls.push_back("Checkout " + Joined(ids)); }
  bool HasJobsModel() override { return jobsModel; }
  bool FindJob(const PMString& id) override {
    calls.push_back("FindJob " + id.GetUTF8String());
    return found;
  }
  K2Vector<PMString> PlacedAssetsToDownload(const PMString&) override { return assets; }
  K2Vector<PMString> PlacedJobsToUpdate(const K2Vector<PMString>& ids) override {
    calls.push_back("PlacedJobsToUpdate " + Joined(ids));
    return placedToUpdate;
  }
  void DownloadBackground(const K2Vector<PMString>& ids) override { calls.push_back("Download " + Joined(ids)); }
  bool HasWorkspaceJobsModel() override { return workspaceModel; }
  void SaveDocumentSilently(const UIDRef&) override { calls.push_back("SaveDocument"); }
  // Without a document there is no job ID, even though frontJobID is set; this is why the
  // withdrawal without a document records ''.
  PMString DocJobID(const UIDRef& doc) override { return doc == kInvalidUIDRef ? PMString() : frontJobID; }
  // The last two digits are the read-only flag and the previous-version flag, in that order: "10"
  // is a read-only copy, "01" a copy of a previous version.
  void WithdrawDocument(const UIDRef& doc, const PMString& id, bool ro, bool roPrev) override {
    calls.push_back("Withdraw " + std::string(doc == kInvalidUIDRef ? "nodoc" : "doc") + " '" + id.GetUTF8String() +
                    "' " + std::to_string(ro) + std::to_string(roPrev));
    if (withdrawFailures > 0) {
      --withdrawFailures;
      throw std::runtime_error("<errorCode>412</errorCode>");
    }
  }
  // Returning true asks the action to run again. No attempt number is passed here, so a repeat
  // ends when withdrawFailures is used up or loginAgain is false.
  bool HandleException(const std::exception&) override {
    calls.push_back("HandleException");
    return loginAgain;
  }
  // Attempts count from 0, so the second failure arrives as 1 and is refused a renewal even when
  // loginAgain is true.
  bool ReportCheckInNotMade(const std::exception&, const PMString& id, int32 attempt) override {
    calls.push_back("CheckInNotMade " + id.GetUTF8String() + " " + std::to_string(attempt));
    // As the host's: only the first failure is offered for a renewal.
    return loginAgain && attempt == 0;
  }
};

// The line Ask records when an action is stopped because a job is being edited.
const char* const kGuard = "Ask 40400 0x1aa100kQZUIQuzaraWarningDialogTitleKey";
// The database pointer is made up and must never be dereferenced. The fake only compares these
// references with kInvalidUIDRef.
const UIDRef kSomeDoc(reinterpret_cast<IDataBase*>(0x10), UID(1));
const UIDRef kSomeItem(reinterpret_cast<IDataBase*>(0x10), UID(7));

// With no records left, CanProcessCheckin is still called, but neither the discard nor the dialog
// follows. When a check-in goes ahead, the edits are discarded before the dialog opens.
TEST(ActiveDocumentActionsTest, CheckInAsksThePlacedJobsEvenWhenNothingIsLeftToCheckIn) {
  struct Case {
    const char* name;
    bool editing, canCheckin;
    int records;
    Calls expected;
  } const cases[] = {
      {"editing", true, true, 1, {"Log CheckInActiveDocument", kGuard}},
      {"one record",
       false,
       true,
       1,
       {"Log CheckInActiveDocument", "JobsForCheckIn L1", "CanProcessCheckin L1", "Discard L1",
        "Dialog 8 'L1' 'P' noframe widget"}},
      {"already checked in", false, true, 0, {"Log CheckInActiveDocument", "JobsForCheckIn L1", "CanProcessCheckin L1"}},
      {"update refused", false, false, 1, {"Log CheckInActiveDocument", "JobsForCheckIn L1", "CanProcessCheckin L1"}},
  };
  for (const Case& c : cases) {
    FakeActiveDocActions actions;
    actions.editing = c.editing;
    actions.canCheckin = c.canCheckin;
    // The fake starts with the single record L1, so only a count of 0 needs a change; any other
    // number in the table would still run with one record.
    if (c.records == 0) actions.records.clear();
    actions.CheckInActiveDocument();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// The questions before the check-in's dialog fail (the server gone): the
// failure is told as a check-in not made and no dialog opens; a person who
// logs in again is asked the questions once more, and a second failure is
// told without another renewal.
TEST(ActiveDocumentActionsTest, CheckInWhoseQuestionsFailIsToldAsNotMadeAndOpensNoDialog) {
  struct Case {
    const char* name;
    int failures;
    bool loginAgain;
    Calls expected;
  } const cases[] = {
      {"not logged in again", 1, false,
       {"Log CheckInActiveDocument", "JobsForCheckIn L1", "CheckInNotMade L1 0"}},
      {"logged in again", 1, true,
       {"Log CheckInActiveDocument", "JobsForCheckIn L1", "CheckInNotMade L1 0", "JobsForCheckIn L1",
        "CanProcessCheckin L1", "Discard L1", "Dialog 8 'L1' 'P' noframe widget"}},
      {"failing again after logging in", 2, true,
       {"Log CheckInActiveDocument", "JobsForCheckIn L1", "CheckInNotMade L1 0", "JobsForCheckIn L1",
        "CheckInNotMade L1 1"}},
  };
  // With 2 failures and a login, the list shows JobsForCheckIn twice and attempts 0 and 1, then
  // ends: CanProcessCheckin is not reached and no third round starts.
  for (const Case& c : cases) {
    FakeActiveDocActions actions;
    actions.checkInQuestionFailures = c.failures;
    actions.loginAgain = c.loginAgain;
    actions.CheckInActiveDocument();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// For a layout the permission check names L1 alone, while the save takes L1 followed by the placed
// story S7.
TEST(ActiveDocumentActionsTest, SaveVersionListsTheLayoutThenItsStoriesOrTheStoryInCopy) {
  FakeActiveDocActions layout;
  layout.SaveVersionActiveDocument();
  EXPECT_EQ(layout.calls, (Calls{"Log SaveVersionActiveDocument", "CanProcessSaveVersion L1", "SaveVersion L1,S7"}));

  // A refusal ends the action before SaveVersion, so the placed stories are not saved on their own
  // either.
  FakeActiveDocActions refused;
  refused.canSaveVersion = false;
  refused.SaveVersionActiveDocument();
  EXPECT_EQ(refused.calls, (Calls{"Log SaveVersionActiveDocument", "CanProcessSaveVersion L1"}));

  // In InCopy the open stories take the layout's place: they go through UpdateBeforeSave first,
  // and CanProcessSaveVersion is not called.
  FakeActiveDocActions story;
  story.inCopy = true;
  story.SaveVersionActiveDocument();
  EXPECT_EQ(story.calls, (Calls{"Log SaveVersionActiveDocument", "UpdateBeforeSave S1,S2", "SaveVersion S1,S2"}));
}

// While a job is being edited, the warning replaces the cancel question. Even though the fake
// answers yes to it, nothing is discarded or aborted.
TEST(ActiveDocumentActionsTest, CancelShowsOnlyTheEditingMessageWhileAJobIsEdited) {
  FakeActiveDocActions editing;
  editing.editing = true;
  editing.CancelCheckoutActiveDocument();
  EXPECT_EQ(editing.calls, (Calls{"Log CancelCheckoutActiveDocument", kGuard}));

  FakeActiveDocActions declined;
  declined.answer = false;
  declined.CancelCheckoutActiveDocument();
  EXPECT_EQ(declined.calls,
            (Calls{"Log CancelCheckoutActiveDocument", "Ask 62956 0x1aa100kQZUICancelCheckoutTitlekey"}));

  // Local edits are discarded before the check-out is aborted, and both calls name the front job.
  FakeActiveDocActions agreed;
  agreed.CancelCheckoutActiveDocument();
  EXPECT_EQ(agreed.calls, (Calls{"Log CancelCheckoutActiveDocument", "Ask 62956 0x1aa100kQZUICancelCheckoutTitlekey",
                                 "Discard L1", "AbortCheckout L1"}));
}

// The lock is taken before the dialog opens and given back on each way out except a save. A
// refused lock opens no dialog and needs no UnLock.
TEST(ActiveDocumentActionsTest, EditKeepsTheLockOnlyWhenTheDialogSaved) {
  struct Case {
    const char* name;
    bool lockOK;
    int16 result;
    bool throws;
    Calls tail;
  } const cases[] = {
      {"lock refused", false, 0, false, {"Lock L1"}},
      {"saved", true, 1, false, {"Lock L1", "Dialog 6 'L1' 'P' noframe panel"}},
      {"closed", true, 0, false, {"Lock L1", "Dialog 6 'L1' 'P' noframe panel", "UnLock L1"}},
      {"failed", true, 0, true, {"Lock L1", "Dialog 6 'L1' 'P' noframe panel", "UnLock L1"}},
  };
  for (const Case& c : cases) {
    FakeActiveDocActions actions;
    actions.lockOK = c.lockOK;
    actions.dialogResult = c.result;
    actions.dialogThrows = c.throws;
    // The exception has to reach the caller, and the list compared below must still end with
    // "UnLock L1"; swallowing the error or skipping the release would each fail the case.
    if (c.throws)
      EXPECT_THROW(actions.EditActiveLayoutJob(), std::runtime_error) << c.name;
    else
      actions.EditActiveLayoutJob();
    // The log line is common to all the cases, so the table holds only what comes after it.
    Calls expected{"Log EditActiveLayoutJob"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(actions.calls, expected) << c.name;
  }
}

// A child job from the panel needs exactly one parent: with two jobs selected the action stops
// before it even looks for a job in edit mode.
TEST(ActiveDocumentActionsTest, ChildJobsOpenTheDialogWithTheirParent) {
  FakeActiveDocActions two;
  two.selection = Ids({"J1", "J2"});
  two.CreateNewChildJob();
  EXPECT_EQ(two.calls, Calls{"Log CreateNewChildJob"});

  // The job ID is empty because the job does not exist yet, and the selected J1 is passed as the
  // parent. No frame is involved, so the dialog opens at the panel.
  FakeActiveDocActions one;
  one.selection = Ids({"J1"});
  one.CreateNewChildJob();
  EXPECT_EQ(one.calls, (Calls{"Log CreateNewChildJob", "CheckForJobInEditMode", "Dialog 3 '' 'J1' noframe panel"}));

  // When the job in edit mode is not settled, the dialog must not open over it.
  FakeActiveDocActions unsettled;
  unsettled.selection = Ids({"J1"});
  unsettled.jobInEditModeSettled = false;
  unsettled.CreateNewChildJob();
  EXPECT_EQ(unsettled.calls, (Calls{"Log CreateNewChildJob", "CheckForJobInEditMode"}));

  FakeActiveDocActions noItem;
  noItem.panel = false;
  noItem.CreateNewChildJobForPageItem();
  EXPECT_EQ(noItem.calls, Calls{"Log CreateNewChildJobForPageItem"});

  // For a page item the parent is the front document's job L1, not a selected job, and the frame
  // goes along so that the dialog knows which item the new job is for.
  FakeActiveDocActions item;
  item.selectedItem = kSomeItem;
  item.CreateNewChildJobForPageItem();
  EXPECT_EQ(item.calls, (Calls{"Log CreateNewChildJobForPageItem", "CheckForJobInEditMode",
                               "Dialog 4 '' 'L1' frame widget"}));
}

TEST(ActiveDocumentActionsTest, WithdrawAsksUnlessReadOnlyAndRunsAgainAfterALogin) {
  FakeActiveDocActions declined;
  declined.front.ref = kSomeDoc;
  declined.answer = false;
  declined.HandleWithdrawDocument();
  EXPECT_EQ(declined.calls, (Calls{"Log HandleWithdrawDocument", "Ask 60400 0x1aa100kQZUIRefershWarningTitlekey"}));

  // A read-only copy skips the question, yet the document is still saved before it is withdrawn.
  FakeActiveDocActions readOnly;
  readOnly.front.ref = kSomeDoc;
  readOnly.front.readOnly = true;
  readOnly.HandleWithdrawDocument();
  EXPECT_EQ(readOnly.calls, (Calls{"Log HandleWithdrawDocument", "SaveDocument", "Withdraw doc 'L1' 10"}));

  // With no front document the question is still asked and the withdrawal still called, but there
  // is nothing to save, so no "SaveDocument" appears.
  FakeActiveDocActions noDoc;
  noDoc.HandleWithdrawDocument();
  EXPECT_EQ(noDoc.calls, (Calls{"Log HandleWithdrawDocument", "Ask 60400 0x1aa100kQZUIRefershWarningTitlekey",
                                "Withdraw nodoc '' 00"}));

  // A previous-version copy does not skip the question as a read-only one does. After the failed
  // withdrawal and the new login the work starts over from the question, so the question and the
  // save each appear twice, while the log line appears once.
  FakeActiveDocActions expired;
  expired.front.ref = kSomeDoc;
  expired.front.readOnlyPrevVersion = true;
  expired.withdrawFailures = 1;
  expired.HandleWithdrawDocument();
  EXPECT_EQ(expired.calls,
            (Calls{"Log HandleWithdrawDocument", "Ask 60400 0x1aa100kQZUIRefershWarningTitlekey", "SaveDocument",
                   "Withdraw doc 'L1' 01", "HandleException", "Ask 60400 0x1aa100kQZUIRefershWarningTitlekey",
                   "SaveDocument", "Withdraw doc 'L1' 01"}));

  // The five failures would outlast a single repeat; the list ends after the first because
  // HandleException returns false. Being read-only keeps the question out of the list.
  FakeActiveDocActions givenUp;
  givenUp.withdrawFailures = 5;
  givenUp.loginAgain = false;
  givenUp.front.readOnly = true;
  givenUp.HandleWithdrawDocument();
  EXPECT_EQ(givenUp.calls, (Calls{"Log HandleWithdrawDocument", "Withdraw nodoc '' 10", "HandleException"}));
}

// Both actions on selected jobs work on the list from DocJobsToUpdate and drop repeats, keeping
// the first place of each ID.
TEST(ActiveDocumentActionsTest, UpdatesOfSelectedJobsShareOneCancelledFlag) {
  FakeActiveDocActions check;
  // A layout named twice (it and a job placed in it were selected) is
  // checked once, where it first came.
  check.docJobs = Ids({"L1", "L2", "L1", "L3"});
  check.CheckForSelectedJobUpdates();
  EXPECT_EQ(check.calls, (Calls{"Log CheckForSelectedJobUpdates", "CheckForUpdates L1 show", "CheckForUpdates L2 show",
                                "CheckForUpdates L3 show"}));
  // Set by the first layout, never reset for the ones after it.
  EXPECT_EQ(check.cancelledOnEntry, (std::vector<bool>{false, true, true}));

  // L2, L1, L2 becomes L2, L1: the order is that of first appearance, not sorted by ID.
  FakeActiveDocActions update;
  update.docJobs = Ids({"L2", "L1", "L2"});
  update.UpdateSelectedJobsActiveDocuments();
  EXPECT_EQ(update.calls,
            (Calls{"Log UpdateSelectedJobsActiveDocuments", "UpdateActiveDoc L2", "UpdateActiveDoc L1"}));

  // The action for the front document checks L1 alone and starts with a fresh flag, so one entry
  // of false is expected.
  FakeActiveDocActions front;
  front.CheckForPlacedItemsUpdates();
  EXPECT_EQ(front.calls, (Calls{"Log CheckForPlacedItemsUpdates", "CheckForUpdates L1 show"}));
  EXPECT_EQ(front.cancelledOnEntry, std::vector<bool>{false});
}

// The log line is written before the checks, so a document left alone still records it, and the
// missing "UpdateActiveDoc" is what shows that nothing was done.
TEST(ActiveDocumentActionsTest, UpdatePlacedItemsLeavesReadOnlyAndUnmanagedDocumentsAlone) {
  FakeActiveDocActions managed;
  managed.UpdatePlacedItemsForActiveQuzaraDoc();
  EXPECT_EQ(managed.calls, (Calls{"Log UpdatePlacedItemsForActiveQuzaraDoc", "UpdateActiveDoc L1"}));

  FakeActiveDocActions readOnly;
  readOnly.front.readOnly = true;
  readOnly.UpdatePlacedItemsForActiveQuzaraDoc();
  EXPECT_EQ(readOnly.calls, Calls{"Log UpdatePlacedItemsForActiveQuzaraDoc"});

  FakeActiveDocActions unmanaged;
  unmanaged.frontJobID = PMString();
  unmanaged.UpdatePlacedItemsForActiveQuzaraDoc();
  EXPECT_EQ(unmanaged.calls, Calls{"Log UpdatePlacedItemsForActiveQuzaraDoc"});
}

// Each action asks which jobs or files are due and hands that list on in one call, so C1 and C2
// are checked out together. The two download actions write no log line, which is why their lists
// start with the work itself or stay empty.
TEST(ActiveDocumentActionsTest, ChildrenAndPlacedFilesAreCheckedOutOrDownloaded) {
  FakeActiveDocActions children;
  children.CheckoutAllChildren();
  EXPECT_EQ(children.calls, (Calls{"Log CheckoutAllChildren", "ChildJobsToCheckout L1", "Checkout C1,C2"}));

  FakeActiveDocActions unmanaged;
  unmanaged.frontJobID = PMString();
  unmanaged.CheckoutAllChildren();
  EXPECT_EQ(unmanaged.calls, Calls{"Log CheckoutAllChildren"});

  FakeActiveDocActions images;
  images.DownloadAllPlacedImages();
  EXPECT_EQ(images.calls, (Calls{"FindJob L1", "Download A1"}));

  // A job the model cannot find ends the action before a download, although the fake still has A1
  // to offer.
  FakeActiveDocActions gone;
  gone.found = false;
  gone.DownloadAllPlacedImages();
  EXPECT_EQ(gone.calls, Calls{"FindJob L1"});

  FakeActiveDocActions noItem;
  noItem.DownloadPlacedJob();
  EXPECT_TRUE(noItem.calls.empty());

  // The job ID comes from the selected frame, not the front document: IMG is passed to
  // PlacedJobsToUpdate, and the result is downloaded.
  FakeActiveDocActions placed;
  placed.selectedItem = kSomeItem;
  placed.DownloadPlacedJob();
  EXPECT_EQ(placed.calls, (Calls{"PlacedJobsToUpdate IMG", "Download IMG"}));

  // A frame without a job ID stops the action before PlacedJobsToUpdate is asked, so the list
  // stays empty just as it does with no frame selected.
  FakeActiveDocActions unmanagedFrame;
  unmanagedFrame.selectedItem = kSomeItem;
  unmanagedFrame.frameJobID = PMString();
  unmanagedFrame.DownloadPlacedJob();
  EXPECT_TRUE(unmanagedFrame.calls.empty());
}

}  // namespace

}  // namespace active_document_actions_test
