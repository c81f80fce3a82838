// The actions on InCopy stories, ICML export and Word-document jobs, over a
// panel, model, document and user that a table sets: the order of the
// check-out's preparation, where it stops, and that the command sequence of
// the all-stories check-out is ended on every way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QZStoryActions.h"

// Compiled in one batch with other test files: its names stay its own.
namespace story_actions_test {

namespace {

using Calls = std::vector<std::string>;

// The comma is put before an id only when there is text already, so S1 and S2 give "S1,S2" and an
// empty list gives no text at all. An entry for an empty list therefore ends in the blank after
// its verb.
std::string Joined(const K2Vector<PMString>& ids) {
  std::string text;
  for (const PMString& id : ids) text += (text.empty() ? "" : ",") + id.GetUTF8String();
  return text;
}

// Lets a test write a list as Ids({"S1", "S2"}) where the actions take a K2Vector of PMString.
K2Vector<PMString> Ids(std::initializer_list<const char*> items) {
  K2Vector<PMString> ids;
  for (const char* item : items) ids.push_back(PMString(item));
  return ids;
}

// The database address is made up. These references may be compared and handed on, but nothing in
// a test may follow the pointer.
const UIDRef kSomeDoc(reinterpret_cast<IDataBase*>(0x10), UID(1));
const UIDRef kSomeItem(reinterpret_cast<IDataBase*>(0x10), UID(7));

// The defaults describe a run that nothing stops: one story S1, a panel, a model, a front document
// and no job being edited. A test changes only the fields its case is about. Overrides that act
// write to calls, while those that only report a state or a list stay silent.
class FakeStoryActions : public QZStoryActions {
 public:
  bool editing = false, controller = true, panel = true, canProcessCheckout = true, command = true, model = true;
  int32 denied = 0;
  // Zero lets the check-out go on. The tables use 1 to make the model take over the check-out or
  // the verification refuse it, and either ends the action there.
  int16 handled = 0, verifyRefuses = 0;
  // The three placed lists hold different ids, so the trace tells which list an action worked on:
  // S1,S2 for the check-out, S3 for the check-in and S4 for saving a version.
  K2Vector<PMString> story{Ids({"S1"})}, selection, forCheckOut{Ids({"S1", "S2"})}, forCheckIn{Ids({"S3"})},
      forSave{Ids({"S4"})};
  UIDRef front = kSomeDoc, item = kInvalidUIDRef;
  // Goes up with each begin and down with each end, so it must be back at 0 when an action
  // returns.
  int openSequences = 0;
  Calls calls;

 protected:
  void LogInfo(const char* method, const PMString&) override { calls.push_back(std::string("Log ") + method); }
  bool IsAnyJobBeingEdited() override { return editing; }
  // The entry holds the dialog number and the title but not the message, so a change of wording in
  // the message does not break a trace. The answer is yes each time.
  bool Ask(const PMString& title, const PMString&, int32 dialog) override {
    calls.push_back("Ask " + std::to_string(dialog) + " " + title.GetUTF8String());
    return true;
  }
  bool HasJobsController() override { return controller; }
  bool HasPanelController() override { return panel; }
  K2Vector<PMString> Selection() override { return selection; }
  K2Vector<PMString> StoryJobs() override { return story; }
  UIDRef FrontDocRef() override { return front; }
  UIDRef FirstSelectedItem() override { return item; }
  K2Vector<PMString> PlacedICMLJobsForCheckOut() override { return forCheckOut; }
  K2Vector<PMString> PlacedICMLJobsForCheckIn() override { return forCheckIn; }
  K2Vector<PMString> PlacedICMLJobsForSaveVersion() override { return forSave; }
  void PrepareForCheckInAllICMLJobs() override { calls.push_back("PrepareForCheckInAll"); }
  void SaveFrontDocument() override { calls.push_back("SaveFrontDocument"); }
  // Shortens the caller's own list from the front. With one story and denied at 1 the list comes
  // back empty, which is how the "all denied" case arises.
  int32 RemoveCheckoutDeniedJobs(K2Vector<PMString>& ids) override {
    for (int32 i = 0; i < denied && !ids.empty(); ++i) ids.erase(ids.begin());
    return denied;
  }
  bool CanProcessCheckout() override {
    calls.push_back("CanProcessCheckout");
    return canProcessCheckout;
  }
  void SaveEditedJobs(const K2Vector<PMString>& ids) override { calls.push_back("SaveEditedJobs " + Joined(ids)); }
  void RefreshLocalFiles(const K2Vector<PMString>& ids) override { calls.push_back("RefreshLocalFiles " + Joined(ids)); }
  int16 HandleInCopyCheckout(const K2Vector<PMString>& ids) override {
    calls.push_back("HandleInCopyCheckout " + Joined(ids));
    return handled;
  }
  void UpdateLinkedJobs(const K2Vector<PMString>& ids) override { calls.push_back("UpdateLinkedJobs " + Joined(ids)); }
  int16 VerifyInCopyCheckout(const K2Vector<PMString>& ids) override {
    calls.push_back("VerifyInCopyCheckout " + Joined(ids));
    return verifyRefuses;
  }
  void SetCheckoutContext() override { calls.push_back("SetCheckoutContext"); }
  void Checkout(const K2Vector<PMString>& ids) override { calls.push_back("Checkout " + Joined(ids)); }
  int16 OpenCheckInDialog(const PMString& id) override {
    calls.push_back("CheckInDialog " + id.GetUTF8String());
    return 1;
  }
  void CheckIn(const K2Vector<PMString>& ids) override { calls.push_back("CheckIn " + Joined(ids)); }
  void DiscardJobEdits(const K2Vector<PMString>& ids) override { calls.push_back("Discard " + Joined(ids)); }
  void AbortCheckout(const K2Vector<PMString>& ids) override { calls.push_back("AbortCheckout " + Joined(ids)); }
  // Counts as well as records: the trace shows where the sequence starts, the counter whether it
  // was closed.
  void BeginCommandSequence() override {
    ++openSequences;
    calls.push_back("BeginSequence");
  }
  void EndCommandSequence() override {
    --openSequences;
    calls.push_back("EndSequence");
  }
  bool CanMakeCheckoutAllCommand() override { return command; }
  // Has an entry of its own, apart from "Checkout", so the trace shows that the all-stories action
  // goes through the command and not through the single check-out.
  void ProcessCheckoutAllCommand(const K2Vector<PMString>& ids) override {
    calls.push_back("CheckoutAllCommand " + Joined(ids));
  }
  bool HasSessionJobsModel() override { return model; }
  void ModelCheckIn(const K2Vector<PMString>& ids) override { calls.push_back("ModelCheckIn " + Joined(ids)); }
  // Returns an empty list, yet the test expects ModelSaveVersion to receive S4 afterwards: the ids
  // that are saved are those the action started with, not the ones returned here.
  K2Vector<PMString> UpdateBeforeSave(const K2Vector<PMString>& ids) override {
    calls.push_back("UpdateBeforeSave " + Joined(ids));
    return K2Vector<PMString>();
  }
  void ModelSaveVersion(const K2Vector<PMString>& ids) override { calls.push_back("ModelSaveVersion " + Joined(ids)); }
  // Records only that an export ran. The reference is not part of the entry, so the trace does not
  // show which frame was passed.
  void ExportFrameToICML(const UIDRef&) override { calls.push_back("ExportFrame"); }
  bool ExportJobToICML(const PMString& id) override {
    calls.push_back("ExportJob " + id.GetUTF8String());
    return true;
  }
  // The document reference is left out of the entry here and in the replace call below; a test
  // sees the document's effect only through whether the call happens.
  void PanelUpdateWordsFlowJob(const K2Vector<PMString>& ids, const UIDRef&) override {
    calls.push_back("UpdateWordsFlow " + Joined(ids));
  }
  void PanelReplaceWordsFlowJob(const K2Vector<PMString>& ids, const UIDRef&) override {
    calls.push_back("ReplaceWordsFlow " + Joined(ids));
  }
};

// The entry that Ask writes when a job is being edited. An action with this guard stops after it,
// so where it appears it is the last thing the action itself does.
const char* const kGuard = "Ask 40400 0x1aa100kQZUIQuzaraWarningDialogTitleKey";

// The cases stop later and later along one path: denied jobs are removed first, then the placed
// jobs are checked, then comes the guard, and only after it are edits saved and local files
// refreshed. Linked jobs are updated before the verification, and the context is set just before
// the check-out itself.
TEST(StoryActionsTest, CheckOutPreparesInOrderAndStopsWhereTheModelSays) {
  const Calls preparation{"SaveEditedJobs S1", "RefreshLocalFiles S1", "HandleInCopyCheckout S1"};
  struct Case {
    const char* name;
    int32 denied;
    bool canProcess, editing;
    int16 handled, verifyRefuses;
    Calls expected;
  } const cases[] = {
      {"all denied",
       1,
       true,
       false,
       0,
       0,
       {"Log CheckOutInCopyJob", "Ask 40400 0x1aa100kQZUICheckOutJobsTitlekey"}},
      {"placed jobs refused", 0, false, false, 0, 0, {"Log CheckOutInCopyJob", "CanProcessCheckout"}},
      {"editing", 0, true, true, 0, 0, {"Log CheckOutInCopyJob", "CanProcessCheckout", kGuard}},
      {"model handled it",
       0,
       true,
       false,
       1,
       0,
       {"Log CheckOutInCopyJob", "CanProcessCheckout", "SaveEditedJobs S1", "RefreshLocalFiles S1",
        "HandleInCopyCheckout S1"}},
      {"verification refused",
       0,
       true,
       false,
       0,
       1,
       {"Log CheckOutInCopyJob", "CanProcessCheckout", "SaveEditedJobs S1", "RefreshLocalFiles S1",
        "HandleInCopyCheckout S1", "UpdateLinkedJobs S1", "VerifyInCopyCheckout S1"}},
      {"checked out",
       0,
       true,
       false,
       0,
       0,
       {"Log CheckOutInCopyJob", "CanProcessCheckout", "SaveEditedJobs S1", "RefreshLocalFiles S1",
        "HandleInCopyCheckout S1", "UpdateLinkedJobs S1", "VerifyInCopyCheckout S1", "SetCheckoutContext",
        "Checkout S1"}},
  };
  // Each case gets a new fake, since calls only grows and would otherwise carry over the entries
  // of the case before.
  for (const Case& c : cases) {
    FakeStoryActions actions;
    actions.denied = c.denied;
    actions.canProcessCheckout = c.canProcess;
    actions.editing = c.editing;
    actions.handled = c.handled;
    actions.verifyRefuses = c.verifyRefuses;
    actions.CheckOutInCopyJob();
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

// The number of stories decides the route: S1 alone opens the check-in dialog, S1 and S2 go to
// CheckIn together without one, and an empty list ends the action after its log entry.
TEST(StoryActionsTest, CheckInOpensTheDialogForOneStoryAndChecksSeveralInDirectly) {
  FakeStoryActions one;
  one.CheckinInCopyJob();
  EXPECT_EQ(one.calls, (Calls{"Log CheckinInCopyJob", "CheckInDialog S1"}));

  FakeStoryActions two;
  two.story = Ids({"S1", "S2"});
  two.CheckinInCopyJob();
  EXPECT_EQ(two.calls, (Calls{"Log CheckinInCopyJob", "CheckIn S1,S2"}));

  FakeStoryActions none;
  none.story.clear();
  // Editing is switched on so that a question asked for an empty list would show up in the trace.
  none.editing = true;
  none.CheckinInCopyJob();
  EXPECT_EQ(none.calls, Calls{"Log CheckinInCopyJob"});

  // The cancel asks nothing and runs with an empty list too.
  FakeStoryActions cancel;
  cancel.story.clear();
  cancel.editing = true;
  cancel.AbortInCopyJob();
  // The edits are discarded before the check-out is aborted. The blank at the end of both entries
  // is what an empty list leaves.
  EXPECT_EQ(cancel.calls, (Calls{"Log AbortInCopyJob", "Discard ", "AbortCheckout "}));
}

// The sequence is begun before anything is checked, so even the guard's question falls inside it
// and every early return has to end it. The cases leave the action at four different points to
// prove that.
TEST(StoryActionsTest, CheckOutAllEndsItsCommandSequenceOnEveryWayOut) {
  struct Case {
    const char* name;
    bool editing, command;
    int16 handled;
    // Only what happens between begin and end; the loop adds the entries around it.
    Calls middle;
  } const cases[] = {
      {"editing", true, true, 0, {kGuard}},
      {"no command", false, false, 0, {}},
      {"model handled it", false, true, 1, {"SaveEditedJobs S1,S2", "RefreshLocalFiles S1,S2",
                                            "HandleInCopyCheckout S1,S2"}},
      {"checked out",
       false,
       true,
       0,
       {"SaveEditedJobs S1,S2", "RefreshLocalFiles S1,S2", "HandleInCopyCheckout S1,S2", "UpdateLinkedJobs S1,S2",
        "VerifyInCopyCheckout S1,S2", "CheckoutAllCommand S1,S2"}},
  };
  for (const Case& c : cases) {
    FakeStoryActions actions;
    actions.editing = c.editing;
    actions.command = c.command;
    actions.handled = c.handled;
    actions.CheckOutAllInCopyStories();
    // Builds the frame shared by all cases. For "no command" the middle is empty, so the full
    // trace is the log entry, BeginSequence and EndSequence.
    Calls expected{"Log CheckOutAllInCopyStories", "BeginSequence"};
    expected.insert(expected.end(), c.middle.begin(), c.middle.end());
    expected.push_back("EndSequence");
    EXPECT_EQ(actions.calls, expected) << c.name;
    // A sequence left open would give 1 here, and one ended twice would give -1.
    EXPECT_EQ(actions.openSequences, 0) << c.name;
  }
}

// Placed stories come first: the first fake also has S1 as its story, yet S3 from the placed list
// is what reaches the model.
TEST(StoryActionsTest, AllStoriesAreCheckedInOrSavedThroughTheModel) {
  FakeStoryActions checkIn;
  checkIn.editing = true;  // no guard here
  checkIn.CheckInAllInCopyStories();
  EXPECT_EQ(checkIn.calls, (Calls{"Log CheckInAllInCopyStories", "PrepareForCheckInAll", "ModelCheckIn S3"}));

  // The companion editor with a story document in front: no layout places
  // stories to check in, and "all" is the story in front; with no story
  // either, nothing is asked of the model.
  const struct {
    const char* what;
    K2Vector<PMString> story;
    Calls calls;
  } frontStories[] = {
      {"the story in front", Ids({"S1"}), Calls{"Log CheckInAllInCopyStories", "PrepareForCheckInAll", "ModelCheckIn S1"}},
      {"no story of a job", Ids({""}), Calls{"Log CheckInAllInCopyStories"}},
  };
  for (const auto& c : frontStories) {
    FakeStoryActions storyInFront;
    // The placed list must be emptied, because S3 would otherwise be checked in and the story in
    // front never considered.
    storyInFront.forCheckIn = K2Vector<PMString>();
    storyInFront.story = c.story;
    storyInFront.CheckInAllInCopyStories();
    // With S1 in front the preparation still runs before the check-in, while without a job's story
    // the action ends before the preparation.
    EXPECT_EQ(storyInFront.calls, c.calls) << c.what;
  }

  // The front document is saved before the jobs are updated and the model stores the version, so
  // the order of these three entries matters.
  FakeStoryActions save;
  save.SaveVersionAllInCopyStories();
  EXPECT_EQ(save.calls, (Calls{"Log SaveVersionAllInCopyStories", "SaveFrontDocument", "UpdateBeforeSave S4",
                               "ModelSaveVersion S4"}));

  // Unlike the check-in of all stories, saving versions is guarded, and the guard comes before the
  // front document is saved.
  FakeStoryActions editing;
  editing.editing = true;
  editing.SaveVersionAllInCopyStories();
  EXPECT_EQ(editing.calls, (Calls{"Log SaveVersionAllInCopyStories", kGuard}));
}

// Each action logs first and then looks for what it needs, so a trace with the log entry alone
// means that it stopped for want of a selection or a document.
TEST(StoryActionsTest, ExportAndWordDocumentsNeedTheirSelection) {
  // The fake's selected item is invalid by default, so there is no frame to export.
  FakeStoryActions noFrame;
  noFrame.ExportSelectedTextFrameContentToICML();
  EXPECT_EQ(noFrame.calls, Calls{"Log ExportSelectedTextFrameContentToICML"});

  FakeStoryActions frame;
  frame.item = kSomeItem;
  frame.ExportSelectedTextFrameContentToICML();
  EXPECT_EQ(frame.calls, (Calls{"Log ExportSelectedTextFrameContentToICML", "ExportFrame"}));

  // Two jobs are selected but only the first, J1, is exported.
  FakeStoryActions job;
  job.selection = Ids({"J1", "J2"});
  job.ExportSelectedJobToICML();
  EXPECT_EQ(job.calls, (Calls{"Log ExportSelectedJobToICML", "ExportJob J1"}));

  // Both word-document actions pass on the whole selection, unlike the export above. They run on
  // one fake, so its trace holds the entries of both in turn.
  FakeStoryActions update;
  update.selection = Ids({"W1", "W2"});
  update.UpdateWFJob();
  update.ReplaceWFJob();
  EXPECT_EQ(update.calls,
            (Calls{"Log UpdateWFJob", "UpdateWordsFlow W1,W2", "Log ReplaceWFJob", "ReplaceWordsFlow W1,W2"}));

  // A job is selected here, so the invalid front document alone is what stops the update.
  FakeStoryActions noDoc;
  noDoc.selection = Ids({"W1"});
  noDoc.front = kInvalidUIDRef;
  noDoc.UpdateWFJob();
  EXPECT_EQ(noDoc.calls, Calls{"Log UpdateWFJob"});
}

}  // namespace

}  // namespace story_actions_test
