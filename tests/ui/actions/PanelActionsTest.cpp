// The panel organisation actions over a panel, model and user that a table
// sets: which checks run before the panel, the model or a dialog does the
// work, in which order, and what is left when one refuses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "QZPanelActions.h"
#include "QZUIID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_actions_test {

namespace {

K2Vector<PMString> Ids(const std::vector<std::string>& items) {
  K2Vector<PMString> ids;
  for (const std::string& item : items) ids.push_back(PMString(item.c_str()));
  return ids;
}

// Puts the comma before an ID once there is text, so p and q are logged as "p,q".
std::string Joined(const K2Vector<PMString>& ids) {
  std::string text;
  for (const PMString& id : ids) text += (text.empty() ? "" : ",") + id.GetUTF8String();
  return text;
}

// Replaces the panel, the model and the dialogs that the actions work through. A case sets the
// public fields, runs one action, and the hooks write what they were asked to do into calls.
// Yes/no queries mostly leave no line; KeepsWritingNote and Confirm do, so their place in the
// order is pinned as well.
class FakePanelActions : public QZPanelActions {
 public:
  // The defaults let an action run through to its end; a case changes just the answer that should
  // stop it.
  bool panel = true, keepsNote = false, confirm = true, jobsController = true, canRefreshAll = true;
  std::vector<std::string> selection, assignable, topLevel;
  // Holds job IDs, not status IDs; CanMarkForDeletion turns a status back into its job before
  // looking here.
  std::set<std::string> notDeletable;
  std::vector<std::string> calls;

 protected:
  // Left empty so that log output does not become part of the expected calls.
  void LogInfo(const char*, const PMString&) override {}
  bool HasPanelController() override { return panel; }
  bool KeepsWritingNote() override {
    calls.push_back("NoteCheck");
    return keepsNote;
  }
  // This list and the two below are set separately and not checked against each other, so a case
  // has to keep them consistent itself.
  K2Vector<PMString> Selection() override { return Ids(selection); }
  K2Vector<PMString> JobsToAssign() override { return Ids(assignable); }
  K2Vector<PMString> TopLevelSelectedJobs() override { return Ids(topLevel); }
  void PanelDuplicateJobs() override { calls.push_back("HandleDuplicateJobs"); }
  void PanelSetDetailPanelState() override { calls.push_back("SetDetailPanelState"); }
  void PanelSetSwitchOrientation() override { calls.push_back("SetSwitchOrientation"); }
  void PanelRefresh() override { calls.push_back("HandleRefreshPanelAction"); }
  void PanelUpdateTitleAndOpenDialog(const PMString& titleKey, int32 rsrc) override {
    calls.push_back("UpdateTitleAndOpenDialog " + titleKey.GetUTF8String() + " " + std::to_string(rsrc));
  }
  void ShowDialog(int32 rsrc) override { calls.push_back("ShowDialog " + std::to_string(rsrc)); }
  void ShowAccessDenied(const char* key) override { calls.push_back(std::string("AccessDenied ") + key); }
  // Logs the question before returning the answer, so a declined dialog still shows in the list.
  // The message text is dropped; title and resource number are kept.
  bool Confirm(const PMString& title, const PMString&, int32 rsrc) override {
    calls.push_back("Confirm " + title.GetUTF8String() + " " + std::to_string(rsrc));
    return confirm;
  }
  // Builds a status from the job ID, so each job has its own: b gives "status-b".
  PMString StatusOf(const PMString& jobID) override { return PMString(("status-" + jobID.GetUTF8String()).c_str()); }
  bool CanMarkForDeletion(const PMString& statusID) override {
    // Cuts off the seven characters of "status-", so "status-b" is looked up as "b". The prefix in
    // StatusOf and this number must change together; a text shorter than seven characters would
    // make substr throw.
    return notDeletable.count(statusID.GetUTF8String().substr(7)) == 0;
  }
  bool HasJobsController() override { return jobsController; }
  void MoveToRoot(const K2Vector<PMString>& ids) override { calls.push_back("MoveToRoot " + Joined(ids)); }
  // Leaves no line, but the refused case expects an empty list, so this is asked before the first
  // logged step.
  bool CanRefreshAll() override { return canRefreshAll; }
  // The fixed 1700 comes back in the expected popup line, which shows that the time read first,
  // before the jobs are listed, is the one handed to the popup.
  int64 LastResultTime() override {
    calls.push_back("LastResultTime");
    return 1700;
  }
  void UpdatePlacedItemsForAllOpenDocuments() override { calls.push_back("UpdatePlacedItemsForAllOpenDocuments"); }
  void ListJobs() override { calls.push_back("ListJobs"); }
  void FetchFilters() override { calls.push_back("FetchFilters"); }
  void UpdateConfigurationData() override { calls.push_back("UpdateConfigurationData"); }
  void UpdateSessionInfo() override { calls.push_back("UpdateSessionInfo"); }
  void Broadcast(int32 id, const PMString& text) override {
    calls.push_back("Broadcast " + std::to_string(id) + " '" + text.GetUTF8String() + "'");
  }
  void UpdatePlacedICMLState() override { calls.push_back("UpdatePlacedICMLState"); }
  void ShowNewJobAssignmentsPopup(int64 since) override {
    calls.push_back("ShowNewJobAssignmentsPopup " + std::to_string(since));
  }
  void RefreshOpenDocs() override { calls.push_back("RefreshOpenDocs"); }
};

using Setup = void (*)(FakePanelActions&);
using Run = void (*)(FakePanelActions&);

// setup and run are plain function pointers, so the lambdas in the table must not capture
// anything. calls is the complete expected log.
struct PanelActionCase {
  const char* name;
  Setup setup;
  Run run;
  std::vector<std::string> calls;
};

// These wrappers give the member functions the one signature that the run field takes.
void Assign(FakePanelActions& a) { a.HandleAssignJobs(); }
void Delete(FakePanelActions& a) { a.HandleDeleteJobs(); }
void Duplicate(FakePanelActions& a) { a.HandleDuplicateJobs(); }
void MoveToRoot(FakePanelActions& a) { a.HandleMoveToRootJob(); }
void Details(FakePanelActions& a) { a.HandleShowJobDetails(); }
void Orientation(FakePanelActions& a) { a.SwitchOrientation(); }
void Refresh(FakePanelActions& a) { a.HandleRefreshPanelAction(); }
void RefreshAll(FakePanelActions& a) { a.HandleRefreshAllPanelsAction(); }
void SetProfile(FakePanelActions& a) {
  // The table expects this resource as the literal 63710, so a changed constant makes that case
  // fail.
  a.UpdateTitleAndOpenDialog(PMString("0x1aa100kQZUISetProfileDialogTitleKey"), kQZUISetProfileForJobDialogRsrcID);
}

// These strings must stay above the table, which copies them: objects in one file are initialized
// in the order they are defined.
const std::string kDenyAssign = "AccessDenied 0x1aa100kQZUIChangeAssignmentKey";
const std::string kDenyDelete = "AccessDenied 0x1aa100kQZUIDeletionKey";
const std::string kAskMoveToRoot = "Confirm 0x1aa100kQZUIMoveToRootMenuKey 40600";

// The lists are compared whole, so an extra call fails a case just as a missing or misplaced one
// does, and an empty list means that nothing logged was reached.
const PanelActionCase kPanelActionCases[] = {
    {"AssignAllAssignableOpensTheDialogWithoutMessage",
     [](FakePanelActions& a) { a.selection = a.assignable = {"a", "b"}; },
     Assign,
     {"NoteCheck", "ShowDialog 50000"}},
    {"AssignSomeRefusedTellsThenOpensTheDialogForTheRest",
     [](FakePanelActions& a) {
       // One of two selected jobs may be assigned, so the refusal is told first and the dialog
       // still opens for a.
       a.selection = {"a", "b"};
       a.assignable = {"a"};
     },
     Assign,
     {"NoteCheck", kDenyAssign, "ShowDialog 50000"}},
    {"AssignNoneAssignableOnlyTells",
     [](FakePanelActions& a) { a.selection = {"a", "b"}; },
     Assign,
     {"NoteCheck", kDenyAssign}},
    {"AssignStopsWhileANoteIsBeingWritten",
     [](FakePanelActions& a) {
       a.selection = a.assignable = {"a"};
       // The jobs could be assigned, so the note alone stops the action, before any message or
       // dialog.
       a.keepsNote = true;
     },
     Assign,
     {"NoteCheck"}},
    {"AssignWithoutPanelControllerDoesNothing",
     [](FakePanelActions& a) {
       a.selection = a.assignable = {"a"};
       a.panel = false;
     },
     Assign,
     {}},
    {"DeleteOneOfThreeRefusedTellsOnceAndOpensTheDialog",
     [](FakePanelActions& a) {
       a.selection = {"a", "b", "c"};
       // b is refused while a and c remain, so there is one message and then the dialog.
       a.notDeletable = {"b"};
     },
     Delete,
     {kDenyDelete, "ShowDialog 60000"}},
    {"DeleteTwoRefusedStillTellsOnce",
     [](FakePanelActions& a) {
       a.selection = {"a", "b", "c"};
       // Two refusals still give a single message, because it is told per action and not per job.
       a.notDeletable = {"a", "c"};
     },
     Delete,
     {kDenyDelete, "ShowDialog 60000"}},
    {"DeleteAllRefusedOnlyTells",
     [](FakePanelActions& a) {
       a.selection = {"a", "b"};
       // With no job left to delete, the message is the last call and the dialog stays closed.
       a.notDeletable = {"a", "b"};
     },
     Delete,
     {kDenyDelete}},
    {"DeleteAllAllowedOpensTheDialogWithoutNoteCheck",
     [](FakePanelActions& a) { a.selection = {"a", "b"}; },
     Delete,
     {"ShowDialog 60000"}},
    {"DuplicateGoesToThePanel", [](FakePanelActions&) {}, Duplicate, {"HandleDuplicateJobs"}},
    {"MoveToRootAskedAndAcceptedMovesTheTopLevelJobs",
     [](FakePanelActions& a) {
       // p/c is selected but is not among the top-level jobs, and the expected move names p and q
       // alone. The fake does not work this out; topLevel is given by hand.
       a.selection = {"p", "p/c", "q"};
       a.topLevel = {"p", "q"};
     },
     MoveToRoot,
     {kAskMoveToRoot, "MoveToRoot p,q"}},
    {"MoveToRootDeclinedMovesNothing",
     [](FakePanelActions& a) {
       a.topLevel = {"p"};
       a.confirm = false;
     },
     MoveToRoot,
     {kAskMoveToRoot}},
    {"MoveToRootWithoutJobsControllerMovesNothing",
     [](FakePanelActions& a) {
       a.topLevel = {"p"};
       // The question is still expected here, so a missing jobs controller shows only after the
       // user has agreed.
       a.jobsController = false;
     },
     MoveToRoot,
     {kAskMoveToRoot}},
    {"ShowJobDetails", [](FakePanelActions&) {}, Details, {"SetDetailPanelState"}},
    {"SwitchOrientation", [](FakePanelActions&) {}, Orientation, {"SetSwitchOrientation"}},
    {"RefreshPanel", [](FakePanelActions&) {}, Refresh, {"HandleRefreshPanelAction"}},
    {"RefreshPanelWithoutController", [](FakePanelActions& a) { a.panel = false; }, Refresh, {}},
    {"RefreshAllRunsItsTenStepsInOrder",
     [](FakePanelActions&) {},
     RefreshAll,
     {"LastResultTime", "UpdatePlacedItemsForAllOpenDocuments", "ListJobs", "FetchFilters",
      "UpdateConfigurationData", "UpdateSessionInfo", "Broadcast 1724175 ''", "UpdatePlacedICMLState",
      "ShowNewJobAssignmentsPopup 1700", "RefreshOpenDocs"}},
    {"RefreshAllWithAKeptEditDoesNothingAtAll", [](FakePanelActions& a) { a.canRefreshAll = false; }, RefreshAll,
     {}},
    {"SetProfileOpensItsDialogThroughThePanel",
     [](FakePanelActions&) {},
     SetProfile,
     {"UpdateTitleAndOpenDialog 0x1aa100kQZUISetProfileDialogTitleKey 63710"}},
    {"SetProfileWithoutControllerOpensNothing", [](FakePanelActions& a) { a.panel = false; }, SetProfile, {}},
};

class PanelActionsTableTest : public ::testing::TestWithParam<PanelActionCase> {};

// Setup must come before run, since the action reads the fields while it runs. Setup only assigns
// fields, so calls is still empty when the action starts.
TEST_P(PanelActionsTableTest, CallsWhatTheActionNeedsInOrder) {
  const PanelActionCase& c = GetParam();
  FakePanelActions actions;
  c.setup(actions);
  c.run(actions);
  EXPECT_EQ(actions.calls, c.calls);
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PanelActionsTableTest, ::testing::ValuesIn(kPanelActionCases),
                         [](const ::testing::TestParamInfo<PanelActionCase>& info) { return info.param.name; });

}  // namespace

}  // namespace panel_actions_test
