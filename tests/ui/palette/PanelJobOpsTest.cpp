// The job operations of a jobs panel and their guards, over a panel whose
// model, selection and user are a table: what each operation asks, in which
// order, and what it hands on.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "QZPanelJobOps.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_job_ops_test {

namespace {

// Keeps order and repeats, so a test can hand in a list such as 1,11,2,11 and see what becomes of
// the second 11.
K2Vector<PMString> Ids(std::initializer_list<const char*> items) {
  K2Vector<PMString> ids;
  for (const char* item : items) ids.push_back(PMString(item));
  return ids;
}

// The comma depends on whether text has been written yet, so an empty list gives an empty string.
// That is why a call recorded with no jobs ends in a space, as in "Drop ".
std::string Joined(const K2Vector<PMString>& ids) {
  std::string text;
  for (const PMString& id : ids) text += (text.empty() ? "" : ",") + id.GetUTF8String();
  return text;
}

// A panel whose answers the test sets and whose calls it records, in order.
class FakePanel : public QZPanelJobOps {
 public:
  bool controller = true;
  bool model = true;
  K2Vector<PMString> selected;
  K2Vector<PMString> toCheckout;
  // Read with operator[], so a kind the test leaves unset counts as 0 jobs.
  std::map<Count, int32> counts;
  std::map<std::string, K2Vector<PMString>> articles;  // article -> its checked-out components
  bool confirm = true;
  // This flag and writingNote are starting states, not fixed answers: the two toggle overrides
  // below change them, so a later question sees the new mode.
  bool editing = false;
  bool writingNote = false;
  K2Vector<PMString> duplicable;
  bool anyChildren = false;
  // Dialogs go to messages and not to this log, so the tests compare the order within each list
  // but not between a dialog and a call.
  std::vector<std::string> calls;
  std::vector<std::string> messages;

 protected:
  void LogInfo(const char*, const PMString&) override {}
  bool HasJobsController() override { return controller; }
  bool HasJobsModel() override { return model; }
  K2Vector<PMString> SelectedJobs() override { return selected; }
  K2Vector<PMString> JobsToCheckout() override { return toCheckout; }
  int32 PanelID() override { return kQZUIFilterPanel1WidgetID; }
  // The IDs passed in are ignored; the answer depends on the kind of count alone.
  int32 CountQualifying(Count what, const K2Vector<PMString>&) override { return counts[what]; }
  PMString BoolAsString(bool value) override { return PMString(value ? "True" : "False"); }
  // The log keeps the list exactly as handed over, while the result counts distinct IDs. For
  // 1,11,2,11 the log shows all four and the result is 3, so a test can tell passing on repeats
  // from counting them.
  int32 CheckoutJobs(const K2Vector<PMString>& ids, int32 panelID) override {
    calls.push_back("Checkout " + Joined(ids) + " @" + std::to_string(panelID));
    return static_cast<int32>(RemoveDuplicates(ids).size());
  }
  // Uses count() because operator[] would insert the ID it looks up, and a plain job would then be
  // an article from the first question on.
  bool IsArticleJob(const PMString& id) override { return articles.count(id.GetUTF8String()) != 0; }
  // The abort flag shows up in the log as a suffix, which lets a test tell the lookup made for
  // cancelling from the one made for check-in. The operator[] here adds an empty entry for an ID
  // that is not in the table, so it suits IDs that IsArticleJob has accepted.
  K2Vector<PMString> CheckedOutComponents(const PMString& id, bool abort) override {
    calls.push_back(std::string("Components ") + id.GetUTF8String() + (abort ? " abort" : ""));
    return articles[id.GetUTF8String()];
  }
  int32 AbortCheckoutJobs(const K2Vector<PMString>& ids) override {
    calls.push_back("AbortCheckout " + Joined(ids));
    return static_cast<int32>(ids.size());
  }
  void AddPlacedICMLJobs(K2Vector<PMString>& ids) override { ids.push_back(PMString("icml-1")); }
  // The fixed 7 matches no list length used in the tests, so seeing it again shows that the result
  // was passed through and not counted anew.
  int32 SaveVersionOfJobs(const K2Vector<PMString>& ids, int32) override {
    calls.push_back("SaveVersion " + Joined(ids));
    return 7;
  }
  // Records the list but removes nothing, so the steps that follow in a check-in still receive the
  // whole selection.
  void DropJobsNotCheckedInHere(K2Vector<PMString>& ids) override { calls.push_back("Drop " + Joined(ids)); }
  void SaveLayoutJobs(const K2Vector<PMString>& ids) override { calls.push_back("SaveLayoutJobs " + Joined(ids)); }
  void CheckInJobs(const K2Vector<PMString>& ids) override { calls.push_back("CheckIn " + Joined(ids)); }
  void CloseDocuments(const K2Vector<PMString>& ids) override { calls.push_back("CloseDocuments " + Joined(ids)); }
  // Three keys get a readable text, two of them with a placeholder so that the substitution can be
  // checked. Any other key comes back unchanged, which is why some expected messages consist of
  // keys.
  PMString Translate(const char* key) override {
    const std::string k(key);
    if (k == "0x1aa100kQZUIPlaceJobsConfirmationMsgKey") return PMString("Place %NoOfJobs% jobs?");
    if (k == "0x1aa100kQZUIAccessDeniedMultipleJobskey") return PMString("No right for %ActionBeingPerformed%.");
    if (k == "0x1aa100kQZUIDuplicatationKey") return PMString("duplication");
    return PMString(key);
  }
  // Each dialog gets the same answer from confirm, whether it asks or just informs. An empty title
  // leaves two spaces after the number, as in "40400  | ...".
  bool ShowMessageDialog(const PMString& title, const PMString& message, int32 dialog) override {
    messages.push_back(std::to_string(dialog) + " " + title.GetUTF8String() + " | " + message.GetUTF8String());
    return confirm;
  }
  void PlaceJobs(const K2Vector<PMString>& ids) override { calls.push_back("Place " + Joined(ids)); }
  bool IsJobInEditMode() override { return editing; }
  bool IsNoteInEditMode() override { return writingNote; }
  void ToggleFromEditMode() override {
    editing = false;
    calls.push_back("ToggleFromEditMode");
  }
  void ToggleNoteEditMode(bool on) override {
    writingNote = on;
    calls.push_back(std::string("ToggleNoteEditMode ") + (on ? "on" : "off"));
  }
  K2Vector<PMString> JobsToDuplicate() override { return duplicable; }
  bool IsHavingChildren(const K2Vector<PMString>& ids, IControlView*) override {
    calls.push_back("IsHavingChildren " + Joined(ids));
    return anyChildren;
  }
  void OpenDuplicateDialog(int32 dialog, IControlView*) override {
    calls.push_back("DuplicateDialog " + std::to_string(dialog));
  }
  void FetchSubJobs(const PMString& id) override { calls.push_back("FetchSubJobs " + id.GetUTF8String()); }
};

using Count = QZPanelJobOps::Count;

TEST(PanelJobOpsTest, GuardsCompareCountsWithTheSelection) {
  struct Case {
    const char* name;
    bool controller, model;
    size_t selected;
    Count what;
    // count is how many jobs the panel reports as qualifying, expected is the guard's answer. The
    // two differ in meaning: check-out with 3 of 3 answers 3, whereas place with 2 of 2 answers 1.
    int32 count;
    int32 expected;
  } const cases[] = {
      // Check-out needs every selected job; the others answer as soon as one qualifies.
      {"checkout all three", true, true, 3, Count::kCheckout, 3, 3},
      {"checkout two of three", true, true, 3, Count::kCheckout, 2, 0},
      {"check-in one of three", true, true, 3, Count::kCheckIn, 1, 1},
      {"cancel one of three", true, true, 3, Count::kAbortCheckout, 1, 1},
      {"save version one of three", true, true, 3, Count::kSaveVersion, 1, 1},
      {"place all", true, true, 2, Count::kPlace, 2, 1},
      {"place one of two", true, true, 2, Count::kPlace, 1, 0},
      // Logged out the selection is empty: place and open compare two zeros.
      {"place, nothing selected", true, true, 0, Count::kPlace, 0, 1},
      {"open, nothing selected", true, true, 0, Count::kOpenWorkingFile, 0, 1},
      {"checkout, nothing selected", true, true, 0, Count::kCheckout, 0, 0},
      {"open one of two", true, true, 2, Count::kOpenWorkingFile, 1, 0},
      {"checkout without controller", false, true, 2, Count::kCheckout, 2, 0},
      {"check-in without controller", false, true, 2, Count::kCheckIn, 2, 0},
      {"place without controller", false, true, 0, Count::kPlace, 0, 0},
      {"open without model", true, false, 0, Count::kOpenWorkingFile, 0, 0},
  };
  for (const Case& c : cases) {
    FakePanel panel;
    panel.controller = c.controller;
    panel.model = c.model;
    // The IDs 100, 101 and so on are arbitrary, since the fake's count ignores them; the guards
    // depend on how many there are.
    for (size_t i = 0; i < c.selected; ++i) panel.selected.push_back(PMString(std::to_string(100 + i).c_str()));
    // The other kinds stay at 0, so a guard that asked for the wrong kind would miss the expected
    // answer in the rows with a nonzero count.
    panel.counts[c.what] = c.count;
    int32 answer = 0;
    switch (c.what) {
      case Count::kCheckout: answer = panel.CanCheckout(); break;
      case Count::kAbortCheckout: answer = panel.CanAbortCheckout(); break;
      case Count::kCheckIn: answer = panel.CanCheckIn(); break;
      case Count::kSaveVersion: answer = panel.CanSaveVersion(); break;
      case Count::kPlace: answer = panel.CanPlace(); break;
      case Count::kOpenWorkingFile: answer = panel.CanOpenWorkingFile(); break;
    }
    EXPECT_EQ(answer, c.expected) << c.name;
  }
}

TEST(PanelJobOpsTest, CheckoutTakesChildrenOnlyWhenAsked) {
  FakePanel panel;
  panel.selected = Ids({"1", "2"});
  // Differs from the selection on purpose: Checkout(1) must take this list and Checkout(0) the
  // selected 1,2, so the log shows which source was used.
  panel.toCheckout = Ids({"1", "11", "2", "11"});  // 11 is a child of both
  EXPECT_EQ(panel.Checkout(1), 3) << "the repeated child is checked out once";
  EXPECT_EQ(panel.Checkout(0), 2);
  // The repeated 11 is still in the list handed on, so removing it is left to CheckoutJobs and
  // shows in the count of 3.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Checkout 1,11,2,11 @" + std::to_string(kQZUIFilterPanel1WidgetID),
                                                   "Checkout 1,2 @" + std::to_string(kQZUIFilterPanel1WidgetID)}));
  // Without a controller the operation must end before CheckoutJobs, hence both the zero and the
  // empty log. The log is cleared first because the two earlier calls are in it.
  panel.controller = false;
  panel.calls.clear();
  EXPECT_EQ(panel.Checkout(1), 0);
  EXPECT_TRUE(panel.calls.empty());
}

TEST(PanelJobOpsTest, ArticleComponentsAreAddedOnceAndExaminedInTurn) {
  struct Case {
    const char* name;
    K2Vector<PMString> selected;
    std::map<std::string, K2Vector<PMString>> articles;
    // The expected order is that of a list growing at its end while it is walked. From A,
    // component B is appended, then B is examined in its turn and adds b1, giving A,B,b1. An ID
    // already in the list is not appended again, which is what ends the walk when A names itself.
    std::string expected;
  } const cases[] = {
      {"no article", Ids({"1", "2"}), {}, "1,2"},
      {"components appended after their article", Ids({"A", "2"}), {{"A", Ids({"c1", "c2"})}}, "A,2,c1,c2"},
      {"a selected component comes once", Ids({"c1", "A"}), {{"A", Ids({"c1", "c2"})}}, "c1,A,c2"},
      {"an appended article is examined too", Ids({"A"}), {{"A", Ids({"B"})}, {"B", Ids({"b1"})}}, "A,B,b1"},
      {"a component naming its article does not loop", Ids({"A"}), {{"A", Ids({"A", "c1"})}}, "A,c1"},
  };
  for (const Case& c : cases) {
    FakePanel panel;
    panel.articles = c.articles;
    // A copy, because AddArticleComponentJobs changes the list in place and the table is const.
    K2Vector<PMString> jobs = c.selected;
    panel.AddArticleComponentJobs(jobs, true);
    EXPECT_EQ(Joined(jobs), c.expected) << c.name;
  }
  // Without a model repeated IDs still go.
  FakePanel panel;
  panel.model = false;
  K2Vector<PMString> jobs = Ids({"1", "1", "2"});
  panel.AddArticleComponentJobs(jobs, false);
  EXPECT_EQ(Joined(jobs), "1,2");
}

TEST(PanelJobOpsTest, CancelAndCheckInCarryArticleComponentsAndCheckInKeepsItsOrder) {
  FakePanel panel;
  // c1 is both selected and a component of A, so the merged list must be A,c1,c2 and the cancel
  // count 3, not 4.
  panel.selected = Ids({"A", "c1"});
  panel.articles = {{"A", Ids({"c1", "c2"})}};
  EXPECT_EQ(panel.AbortCheckout(), 3);
  panel.CheckIn();
  // One log covers both operations. In the check-in part, Drop sees the bare selection A,c1
  // because it runs before the components are looked up; saving, checking in and closing then get
  // the extended list in that order.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Components A abort", "AbortCheckout A,c1,c2", "Drop A,c1",
                                                   "Components A", "SaveLayoutJobs A,c1,c2", "CheckIn A,c1,c2",
                                                   "CloseDocuments A,c1,c2"}));
  // An empty selection still saves, checks in and closes, in that order.
  FakePanel empty;
  empty.CheckIn();
  EXPECT_EQ(empty.calls,
            (std::vector<std::string>{"Drop ", "SaveLayoutJobs ", "CheckIn ", "CloseDocuments "}));
  FakePanel noController;
  noController.controller = false;
  noController.selected = Ids({"1"});
  noController.CheckIn();
  EXPECT_EQ(noController.AbortCheckout(), 0);
  EXPECT_TRUE(noController.calls.empty());
}

TEST(PanelJobOpsTest, SaveVersionAddsPlacedStories) {
  FakePanel panel;
  panel.selected = Ids({"L1"});
  EXPECT_EQ(panel.SaveVersion(), 7);
  // The placed story is appended after the selected job, before the list is handed on for saving.
  EXPECT_EQ(panel.calls, std::vector<std::string>{"SaveVersion L1,icml-1"});
}

// The limit lies between 10 and 11. The row with 10 jobs has confirm set to false and still
// places, which proves that no question was asked; an empty selection is also passed on to
// PlaceJobs.
TEST(PanelJobOpsTest, PlacingMoreThanTenAsksFirst) {
  struct Case {
    size_t jobs;
    bool confirm;
    size_t questions;
    bool placed;
  } const cases[] = {{10, false, 0, true}, {11, true, 1, true}, {11, false, 1, false}, {0, false, 0, true}};
  for (const Case& c : cases) {
    FakePanel panel;
    panel.confirm = c.confirm;
    for (size_t i = 0; i < c.jobs; ++i) panel.selected.push_back(PMString(std::to_string(i).c_str()));
    // Place returns 0 whether it placed or was refused, so the outcome has to be read from the
    // log.
    EXPECT_EQ(panel.Place(), 0);
    EXPECT_EQ(panel.messages.size(), c.questions) << c.jobs;
    if (c.questions) {
      // The count replaces %NoOfJobs%. Both rows that ask have 11 jobs, so one fixed text serves
      // them.
      EXPECT_EQ(panel.messages[0], "40600 0x1aa100kQZUIPlaceJobsWarningDlgTitleKey | Place 11 jobs?");
    }
    EXPECT_EQ(panel.calls.size(), c.placed ? 1u : 0u) << c.jobs << c.confirm;
  }
}

// The selection is 1,2,3 in each row, so a shorter duplicable list means that some jobs were
// refused. An open edit is settled first: with "details kept" two jobs would be refused as well,
// yet only the edit question appears, because declining it ends the operation. Dropping a note
// calls ToggleFromEditMode before the note is switched off, even though editing is false. The
// dialog is 60200 when there are children and 60210 otherwise.
TEST(PanelJobOpsTest, DuplicateTellsOfRefusedJobsAndPicksTheDialog) {
  struct Case {
    const char* name;
    bool editing, writingNote, confirm;
    K2Vector<PMString> duplicable;
    bool anyChildren;
    std::vector<std::string> messages;
    std::vector<std::string> calls;
  } const cases[] = {
      {"all allowed, no children", false, false, true, Ids({"1", "2", "3"}), false, {},
       {"IsHavingChildren 1,2,3", "DuplicateDialog 60210"}},
      {"one refused, children", false, false, true, Ids({"1", "3"}), true,
       {"40400  | No right for duplication."}, {"IsHavingChildren 1,3", "DuplicateDialog 60200"}},
      {"none allowed: told, the dialog still opens", false, false, true, Ids({}), false,
       {"40400  | No right for duplication."}, {"IsHavingChildren ", "DuplicateDialog 60210"}},
      {"note kept", false, true, false, Ids({"1", "2", "3"}), false,
       {"61400 0x1aa100kQZUISaveNoteWarningTitlekey | 0x1aa100kQZUISaveNoteConfirmationMsgKey"}, {}},
      {"note dropped first", false, true, true, Ids({"1", "2", "3"}), false,
       {"61400 0x1aa100kQZUISaveNoteWarningTitlekey | 0x1aa100kQZUISaveNoteConfirmationMsgKey"},
       {"ToggleFromEditMode", "ToggleNoteEditMode off", "IsHavingChildren 1,2,3", "DuplicateDialog 60210"}},
      {"details kept", true, false, false, Ids({"1"}), false,
       {"60400 0x1aa100kQZUISaveJobDetailsTitlekey | 0x1aa100kQZUISaveJobDetailConfirmationMsgKey"}, {}},
  };
  for (const Case& c : cases) {
    FakePanel panel;
    panel.selected = Ids({"1", "2", "3"});
    panel.editing = c.editing;
    panel.writingNote = c.writingNote;
    panel.confirm = c.confirm;
    panel.duplicable = c.duplicable;
    panel.anyChildren = c.anyChildren;
    // The fake ignores the control view in both methods that receive one, so a null pointer is
    // enough here.
    panel.HandleDuplicateJobs(nullptr);
    EXPECT_EQ(panel.messages, c.messages) << c.name;
    EXPECT_EQ(panel.calls, c.calls) << c.name;
  }
  // With nothing selected not even the question about children is asked, unlike the row where jobs
  // are selected but none may be duplicated.
  FakePanel nothingSelected;
  nothingSelected.HandleDuplicateJobs(nullptr);
  EXPECT_TRUE(nothingSelected.calls.empty());
}

}  // namespace

}  // namespace panel_job_ops_test
