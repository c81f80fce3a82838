// A jobs panel's refresh by its cause: what it polls, reloads and checks,
// with every call on the model counted, over a panel, front layout and
// server answers that a table sets.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "QZPanelRefresh.h"
#include "QZMID.h"
#include "QZUIID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_refresh_test {

namespace {

// Drives the refresh logic through a subclass that answers its questions from public fields and
// writes its actions down as text, so whole call sequences can be compared without a panel, layout
// or server. A test sets the fields, starts a refresh or search, then reads the returned jobs, the
// calls in order or the counts by name. A refresh's cause is an automatic flag and a message
// number, with -1 for no message. Calls and counts run on across refreshes of one object, so the
// table cases each make a new one.
CQZJobTO Job(const char* id) {
  CQZJobTO job;
  job.SetJobID(PMString(id));
  return job;
}

// Writes the IDs in list order with commas between, such as "S1,L2", and an empty text for an
// empty list, so order and duplicates both show in a comparison.
std::string Joined(const K2Vector<CQZJobTO>& jobs) {
  std::string text;
  for (const CQZJobTO& job : jobs) text += (text.empty() ? "" : ",") + job.GetJobID().GetUTF8String();
  return text;
}

// Actions, questions to the user and the server poll go through Count; plain queries such as
// IsLoggedIn leave no trace. Counting another override would change the exact sequences the tests
// expect.
class FakeRefresh : public QZPanelRefresh {
 public:
  // The defaults let a refresh run in full: model and controller present, logged in, no edit open,
  // a writable front document with a job ID and nothing changed on the server. A test sets only
  // what differs.
  bool model = true, controller = true, noFilter = false, myJobs = false, loggedIn = true;
  bool editing = false, writingNote = false, confirm = true, cancelled = false;
  PMString front = PMString("L1");
  bool readOnly = false;
  K2Vector<CQZJobTO> modified;       // what the server says changed in the front layout
  bool updateWentThrough = false;
  K2Vector<CQZJobTO> openLayouts;
  std::map<std::string, std::vector<const char*>> placedIn;  // open layouts and the jobs placed in them
  std::vector<std::string> calls;
  std::map<std::string, int> counts;

 protected:
  // Keeps the full text in order and counts by its first word, so "Ask 61000" adds one to "Ask". A
  // call without arguments has no space: find gives npos and the whole text becomes the key.
  // Clearing calls leaves counts as they are.
  void Count(const std::string& call) {
    calls.push_back(call);
    ++counts[call.substr(0, call.find(' '))];
  }
  void LogInfo(const char*, const PMString&) override {}
  bool HasJobsModel() override { return model; }
  bool HasJobsController() override { return controller; }
  bool IsLoggedIn() override { return loggedIn; }
  bool IsNoFilterSelected() override { return noFilter; }
  bool IsMyJobFilter() override { return myJobs; }
  bool IsJobInEditMode() override { return editing; }
  bool IsNoteInEditMode() override { return writingNote; }
  bool Confirm(const PMString&, const PMString&, int32 dialog) override {
    Count("Ask " + std::to_string(dialog));
    return confirm;
  }
  void ToggleFromEditMode() override { Count("ToggleFromEditMode"); }
  void ToggleNoteEditMode(bool) override { Count("ToggleNoteEditMode"); }
  bool UpdatesCancelled() override { return cancelled; }
  // The refresh has to lower the flag through this call; were it left set, the second refresh in
  // the declined-updates test would not poll.
  void ClearUpdatesCancelled() override { cancelled = false; }
  // Differs from the text the search test types, so a recorded SetSearchString tells which of the
  // two it was given.
  PMString SearchBoxText() override { return PMString("box"); }
  void SavePanelPreference() override { Count("SavePanelPreference"); }
  void ProcessPreferences() override { Count("ProcessPreferences"); }
  void InitializeHeaderRow() override { Count("InitializeHeaderRow"); }
  // A fixed time, so "CheckNewJobAssignments 42" shows that this value was handed on.
  int64 LastResultTime() override { return 42; }
  K2Vector<CQZJobTO> OpenLayoutJobs() override { return openLayouts; }
  // Hands the list back whole, and RemoveUpToDateJobs drops nothing, so the jobs in modified reach
  // ProcessUpdateLinks as the test set them.
  K2Vector<CQZJobTO> CurrentJobs(const K2Vector<CQZJobTO>& jobs) override { return jobs; }
  void SetSearchString(const PMString& text) override { Count("SetSearchString " + text.GetUTF8String()); }
  void ListJobs() override { Count("ListJobs"); }
  bool FrontDocIsReadOnly() override { return readOnly; }
  PMString FrontDocItemJobID() override { return front; }
  PMString FrontDocJobID() override { return front; }
  K2Vector<CQZJobTO> FetchModifiedJobs(const PMString&) override {
    Count("FetchModifiedJobs");
    return modified;
  }
  bool HasPageItemsOf(const PMString&) override { return true; }
  bool InCopyTakesAllChanged(const PMString&) override { return false; }
  void RemoveUpToDateJobs(K2Vector<CQZJobTO>&, K2Vector<CQZJobTO>&) override {}
  bool ProcessUpdateLinks(const PMString&, const K2Vector<CQZJobTO>& jobs, const K2Vector<CQZJobTO>&) override {
    Count("ProcessUpdateLinks " + Joined(jobs));
    return updateWentThrough;
  }
  // The keys of placedIn answer both this and IsJobDocOpen: an ID that is a key is an open layout,
  // any other is neither.
  bool IsLayoutJob(const PMString& id) override { return placedIn.count(id.GetUTF8String()) != 0; }
  bool IsJobDocOpen(const PMString& id) override { return placedIn.count(id.GetUTF8String()) != 0; }
  K2Vector<PMString> PlacedJobIDs(const PMString& id) override {
    K2Vector<PMString> ids;
    // operator[] adds an empty entry for an ID that is not a key, and IsLayoutJob would say yes to
    // it from then on, so ask this only about layouts.
    for (const char* placed : placedIn[id.GetUTF8String()]) ids.push_back(PMString(placed));
    return ids;
  }
  K2Vector<CQZJobTO> BuildJobs(const K2Vector<PMString>& ids) override {
    K2Vector<CQZJobTO> jobs;
    for (const PMString& id : ids) jobs.push_back(Job(id.GetUTF8String().c_str()));
    return jobs;
  }
  K2Vector<CQZJobTO> PlaceGunJobs() override { return K2Vector<CQZJobTO>(); }
  void Broadcast(int32 id) override { Count("Broadcast " + std::to_string(id)); }
  void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override {
    Count("ResetCheckForUpdateJobsTimestamp " + Joined(jobs));
  }
  void FetchFilters() override { Count("FetchFilters"); }
  void UpdateConfigurationData() override { Count("UpdateConfigurationData"); }
  void UpdateSessionInfo() override { Count("UpdateSessionInfo"); }
  void InterrogateOpenDocsLinks() override { Count("InterrogateOpenDocsLinks"); }
  void UpdatePlacedICMLState() override { Count("UpdatePlacedICMLState"); }
  void InvalidateOpenDocs() override { Count("InvalidateOpenDocs"); }
  void UnloadDeletedJobsPlaceGun() override { Count("UnloadDeletedJobsPlaceGun"); }
  void UnloadModifiedJobsPlaceGun(const K2Vector<CQZJobTO>&) override { Count("UnloadModifiedJobsPlaceGun"); }
  void CheckNewJobAssignments(int64 time) override { Count("CheckNewJobAssignments " + std::to_string(time)); }
  void CheckOpenDocumentJobs() override { Count("CheckOpenDocumentJobs"); }
  void ListWorkspaceJobs() override { Count("ListWorkspaceJobs"); }
};

using Calls = std::vector<std::string>;
// Built from the message constant the way Broadcast writes it, so the expected text follows the
// number.
const std::string kUpdated = "Broadcast " + std::to_string(kQZMJobsUpdatedMsg);

TEST(PanelRefreshTest, WhatEachCauseDoes) {
  // The order is part of the check: the poll comes first, the search text is set before the list
  // is asked for, and the place gun is dealt with after the reload.
  const Calls manualReload = {"FetchModifiedJobs", "SavePanelPreference", "FetchFilters", "UpdateConfigurationData",
                              "UpdateSessionInfo", "SetSearchString box", "ListJobs", "ProcessPreferences",
                              "InitializeHeaderRow", "InterrogateOpenDocsLinks", "UpdatePlacedICMLState",
                              "InvalidateOpenDocs", "UnloadDeletedJobsPlaceGun", "UnloadModifiedJobsPlaceGun"};
  Calls manualWithAssignments = manualReload;
  manualWithAssignments.push_back("CheckNewJobAssignments 42");
  manualWithAssignments.push_back("CheckOpenDocumentJobs");
  // A broadcast's refresh reloads the panel's own list only: no preferences
  // saved or read back, no filters, configuration, session or links asked again.
  const Calls broadcastReload = {"FetchModifiedJobs",  "SetSearchString box", "ListJobs",
                                 "UpdatePlacedICMLState", "InvalidateOpenDocs",
                                 "UnloadDeletedJobsPlaceGun", "UnloadModifiedJobsPlaceGun"};
  Calls checkedOut = broadcastReload;  // polls and reloads, no new-assignment check
  // Skips the first entry, which is the poll, so FetchModifiedJobs has to stay first in
  // broadcastReload.
  Calls modifiedNoPoll(broadcastReload.begin() + 1, broadcastReload.end());
  Calls otherMessage = broadcastReload;
  otherMessage.push_back("CheckNewJobAssignments 42");
  otherMessage.push_back("CheckOpenDocumentJobs");
  struct Case {
    const char* name;
    bool automatic;
    int32 message;
    Calls expected;
  } const cases[] = {
      {"the user's refresh", false, -1, manualWithAssignments},
      {"automatic: no filters, configuration, session, links or place gun", true, -1,
       {"FetchModifiedJobs", "SavePanelPreference", "SetSearchString box", "ListJobs", "ProcessPreferences",
        "InitializeHeaderRow", "CheckNewJobAssignments 42", "CheckOpenDocumentJobs"}},
      {"jobs modified: no poll, no assignment check", false, kQZMJobsModifiedMsg, modifiedNoPoll},
      {"jobs checked out: polls, no assignment check", false, kQZMJobsCheckedOutMsg, checkedOut},
      {"a message outside the list checks assignments", false, kQZMNotesUpdatedMsg, otherMessage},
  };
  for (const Case& c : cases) {
    FakeRefresh panel;
    // The server reports no modified jobs here, so even a cause that polls returns an empty list
    // and goes on to the reload.
    EXPECT_TRUE(panel.HandleRefreshPanelAction(c.automatic, c.message).empty()) << c.name;
    EXPECT_EQ(panel.calls, c.expected) << c.name;
  }
}

TEST(PanelRefreshTest, DeclinedUpdatesOnlyRedrawOnceThenPollAgain) {
  FakeRefresh panel;
  panel.cancelled = true;
  EXPECT_TRUE(panel.HandleRefreshPanelAction(false, -1).empty());
  EXPECT_EQ(panel.calls, Calls{kUpdated});
  panel.calls.clear();
  panel.HandleRefreshPanelAction(false, -1);
  // counts was not cleared along with calls, so 1 over both refreshes also shows that the first
  // did not poll.
  EXPECT_EQ(panel.counts["FetchModifiedJobs"], 1) << "the refresh after that polls again";
  EXPECT_EQ(panel.counts["ListJobs"], 1);
}

TEST(PanelRefreshTest, ChangedPlacedJobsAreHandedBackWithoutAReload) {
  FakeRefresh panel;
  panel.modified.push_back(Job("S1"));
  panel.modified.push_back(Job("L2"));
  // L2 is a changed layout with S7 placed in it; L9 is open but unchanged. ProcessUpdateLinks is
  // offered only S1,L2. The list then grows to S1,L2,S7 and, with the open layouts, to
  // S1,L2,S7,L9, which is both what the timestamp reset gets and what is returned.
  panel.placedIn = {{"L2", {"S7"}}};
  panel.openLayouts.push_back(Job("L9"));
  EXPECT_EQ(Joined(panel.HandleRefreshPanelAction(false, -1)), "S1,L2,S7,L9");
  EXPECT_EQ(panel.calls, (Calls{"FetchModifiedJobs", "ProcessUpdateLinks S1,L2", "ResetCheckForUpdateJobsTimestamp S1,L2,S7,L9",
                                kUpdated}));
  // Once the user updated them, the list is reloaded as usual.
  FakeRefresh updated;
  updated.modified.push_back(Job("S1"));
  // True from ProcessUpdateLinks turns the outcome round: the list is reloaded and nothing is
  // broadcast, where false above gave the broadcast and no reload.
  updated.updateWentThrough = true;
  updated.HandleRefreshPanelAction(false, -1);
  EXPECT_EQ(updated.counts["ListJobs"], 1);
  EXPECT_EQ(updated.counts["Broadcast"], 0);
}

TEST(PanelRefreshTest, APanelWithoutFilterOrWithAKeptEditIsNotRefreshed) {
  struct Case {
    const char* name;
    // confirm matters in the last row alone, the only one with an edit open: the answer is no, and
    // nothing follows the question.
    bool model, noFilter, writingNote, confirm, loggedIn;
    Calls expected;
  } const cases[] = {
      {"no jobs model", false, false, false, true, true, {}},
      {"logged out: nothing to poll or list", true, false, false, true, false, {}},
      {"no filter", true, true, false, true, true, {}},
      {"note kept", true, false, true, false, true, {"Ask 61000"}},
  };
  for (const Case& c : cases) {
    FakeRefresh panel;
    panel.model = c.model;
    panel.noFilter = c.noFilter;
    panel.writingNote = c.writingNote;
    panel.confirm = c.confirm;
    panel.loggedIn = c.loggedIn;
    EXPECT_TRUE(panel.HandleRefreshPanelAction(false, -1).empty()) << c.name;
    EXPECT_EQ(panel.calls, c.expected) << c.name;
    panel.calls.clear();
    panel.DoSimpleRefresh();
    // counts still includes the first refresh, so 0 covers both ways of refreshing.
    EXPECT_EQ(panel.counts["ListJobs"], 0) << c.name;
  }
  FakeRefresh dropped;
  dropped.writingNote = true;
  dropped.HandleRefreshPanelAction(false, -1);
  // confirm is true by default, so the edit is dropped, and both edit modes are left before the
  // poll although just a note was open. Only the first four calls are compared, which needs at
  // least four to have been recorded.
  EXPECT_EQ(Calls(dropped.calls.begin(), dropped.calls.begin() + 4),
            (Calls{"Ask 61000", "ToggleFromEditMode", "ToggleNoteEditMode", "FetchModifiedJobs"}));
}

// Only the person's own refresh asks before it drops an edit. The timer's
// and a broadcast's keep a name, metadata or note edit without a question
// (one coming up while the person types would take a key for its answer)
// and leave the list as it is.
TEST(PanelRefreshTest, ARefreshNobodyAskedForKeepsAnEditWithoutAQuestion) {
  struct Case {
    const char* name;
    bool automatic;
    int32 messageID;
    bool editing, writingNote;
    Calls expected;
  } const cases[] = {
      {"the timer's, a note written", true, -1, false, true, {}},
      {"the timer's, details edited", true, -1, true, false, {}},
      {"a broadcast's, a note written", false, kQZMJobsCheckedInMsg, false, true, {}},
      {"a broadcast's, details edited", false, kQZMJobsDeletedMsg, true, false, {}},
      {"the person's, a note written", false, -1, false, true, {"Ask 61000"}},
  };
  for (const Case& c : cases) {
    FakeRefresh panel;
    panel.editing = c.editing;
    panel.writingNote = c.writingNote;
    // With no for an answer, the person's refresh stops after its question. The other rows expect
    // no call whatever, neither question nor poll, so the answer plays no part in them.
    panel.confirm = false;
    EXPECT_TRUE(panel.HandleRefreshPanelAction(c.automatic, c.messageID).empty()) << c.name;
    EXPECT_EQ(panel.calls, c.expected) << c.name;
  }
}

TEST(PanelRefreshTest, PollingSkipsReadOnlyAndUnmanagedFrontDocuments) {
  for (const bool readOnly : {true, false}) {
    FakeRefresh panel;
    panel.readOnly = readOnly;
    panel.front = readOnly ? PMString("L1") : PMString();
    // A changed job is waiting, so an empty result comes from the skipped poll and not from having
    // nothing to find. The first pass is read-only with the ID L1, the second writable with an
    // empty ID.
    panel.modified.push_back(Job("S1"));
    EXPECT_TRUE(panel.GetCheckForUpdateJobs().empty());
    EXPECT_EQ(panel.counts["FetchModifiedJobs"], 0);
  }
}

TEST(PanelRefreshTest, LayoutsPlacedInEachOtherAreLookedIntoOnce) {
  FakeRefresh panel;
  // A and B hold each other, which would never end if each mention were followed. A adds B and s1,
  // B adds A and s2, and the second A is not looked into again. It stays in the list, though: only
  // the lookup happens once, duplicates are kept. New jobs go to the end, which is why s1 comes
  // before B's own jobs.
  panel.placedIn = {{"A", {"B", "s1"}}, {"B", {"A", "s2"}}};
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(Job("A"));
  panel.AddPlacedJobs(jobs);
  EXPECT_EQ(Joined(jobs), "A,B,s1,A,s2");
}

TEST(PanelRefreshTest, SearchAndReloadReadTheSearchBox) {
  FakeRefresh panel;
  panel.myJobs = true;
  panel.SearchJobs(PMString("typed"));
  // With the my-jobs filter on, the typed text is set for the workspace list first. The reload
  // after it reads the search box again, so ListJobs runs with "box" and not with "typed".
  EXPECT_EQ(panel.calls, (Calls{"SetSearchString typed", "ListWorkspaceJobs", "SetSearchString box", "ListJobs"}));
  EXPECT_TRUE(QZPanelRefresh::CanCheckForUpdate(-1));
  // Agrees with the table of causes: a jobs-modified message reloads without a poll, while -1, no
  // message, polls.
  EXPECT_FALSE(QZPanelRefresh::CanCheckForUpdate(kQZMJobsModifiedMsg));
  EXPECT_FALSE(QZPanelRefresh::CanCheckForCheckedInJobs(kQZUIActiveDocumentRefreshMsg));
  EXPECT_TRUE(QZPanelRefresh::CanCheckForCheckedInJobs(kQZMLoggedInMsg));
}

}  // namespace

}  // namespace panel_refresh_test
