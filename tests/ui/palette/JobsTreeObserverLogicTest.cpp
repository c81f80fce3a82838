// A jobs tree's selection change, note and detail refreshes, and row
// expansion, over a panel a table sets: pending edits are protected before
// the detail pane follows the selection.
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QZDetailPaneIDs.h"
#include "QZJobsTreeObserverLogic.h"
#include "QZUIPaletteIDs.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_tree_observer_logic_test {

namespace {

using Calls = std::vector<std::string>;

std::string Joined(const K2Vector<PMString>& ids) {
  std::string text;
  for (const PMString& id : ids) text += (text.empty() ? "" : ",") + id.GetUTF8String();
  return text;
}

class FakeTree : public QZJobsTreeObserverLogic {
 public:
  bool loggedIn = true, editing = false, confirm = true, noteJobFound = true, noteJobDeleted = false;
  bool detailPane = true, selectedAlready = false;
  std::map<WidgetID, std::string> texts;
  K2Vector<PMString> nodes;
  Calls calls;
  std::vector<std::function<void()>> deferred;

  // What the main loop runs once the selection change has returned.
  void RunDeferred() {
    std::vector<std::function<void()>> tasks;
    tasks.swap(deferred);
    for (auto& task : tasks) task();
  }

 protected:
  void Add(const std::string& call) { calls.push_back(call); }
  void Defer(std::function<void()> task) override { deferred.push_back(std::move(task)); }
  bool HasController() override { return true; }
  bool IsLoggedIn() override { return loggedIn; }
  void InvalidateWidget(WidgetID id) override { Add("Invalidate " + std::to_string(id)); }
  PMString WidgetText(WidgetID id) override { return PMString::Verbatim(texts[id]); }
  bool IsWidgetVisible(WidgetID) override { return detailPane; }
  bool FetchJob(const PMString&, bool& deleted) override {
    deleted = noteJobDeleted;
    return noteJobFound;
  }
  bool Confirm(const PMString&, const PMString&, int32 dialog) override {
    Add("Ask " + std::to_string(dialog));
    return confirm;
  }
  void ToggleNoteEditMode(bool on) override { Add(std::string("ToggleNoteEditMode ") + (on ? "on" : "off")); }
  void FocusNoteEditor() override { Add("FocusNoteEditor"); }
  bool IsJobInEditMode() override { return editing; }
  void ManageEditControlWidgets(bool) override { Add("ManageEditControlWidgets"); }
  void ManageNameEditControlWidgets() override { Add("ManageNameEditControlWidgets"); }
  void HandleJobLock(bool) override { Add("Unlock"); }
  void ToggleNameEditMode(bool) override { Add("ToggleNameEditMode"); }
  void ToggleStandardMetaDataEditMode(bool) override { Add("ToggleStandardMetaDataEditMode"); }
  void ClearCustomMetaData() override { Add("ClearCustomMetaData"); }
  void SelectJobsByNodeIDs(const K2Vector<PMString>& ids) override { Add("SelectJobsByNodeIDs " + Joined(ids)); }
  K2Vector<PMString> SelectedNodes() override { return nodes; }
  void EnableOrDisableToolBarWidgets(bool) override { Add("Toolbar"); }
  void NotifyRefreshPreviews() override { Add("Previews"); }
  void ShowBreadcrumb() override { Add("Breadcrumb"); }
  void SetJobDetails(const K2Vector<PMString>& ids) override { Add("SetJobDetails " + Joined(ids)); }
  void SetNotes(const K2Vector<PMString>& ids) override { Add("SetNotes " + Joined(ids)); }
  void ClearJobsDetailPanel() override { Add("ClearJobsDetailPanel"); }
  void DisableSectionWidgets() override { Add("DisableSectionWidgets"); }
  void NotifyDetailPaneScrollEvent() override { Add("Scroll"); }
  void ProcessSubJobs(const PMString& id) override { Add("ProcessSubJobs " + id.GetUTF8String()); }
  void RefreshTreeNode(const PMString& path) override { Add("RefreshTreeNode " + path.GetUTF8String()); }
  bool IsJobSelected(const PMString&) override { return selectedAlready; }
  void SelectNode(const PMString& path) override { Add("SelectNode " + path.GetUTF8String()); }
  void CountJobs() override { Add("CountJobs"); }
};

const std::string kTree = "Invalidate " + std::to_string(kQZUIJobsTreeWidgetID);
const Calls kRefresh = {"Toolbar", "Previews", "Breadcrumb", "SetJobDetails 7@1", "Scroll"};

Calls Then(Calls first, const Calls& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// A question is never asked inside the tree's own telling of the change
// (where a modal dialog takes no answer in the window): the change shows
// nothing new until the question, asked a turn later, is answered.
TEST(JobsTreeObserverLogicTest, ASelectionChangeProtectsPendingEditsFirst) {
  struct Case {
    const char* name;
    bool loggedIn;
    std::string note;
    bool noteJobDeleted, editing, confirm;
    Calls expected;
  } const cases[] = {
      {"nothing pending", true, "", false, false, true,
       Then({kTree, "ManageEditControlWidgets", "ManageNameEditControlWidgets"}, kRefresh)},
      {"note kept: its job selected again, the editor focused, no refresh", true, "half a note", false, false, false,
       {kTree, "Ask 61400", "SelectJobsByNodeIDs 5", "FocusNoteEditor"}},
      {"note dropped", true, "half a note", false, false, true,
       Then({kTree, "Ask 61400", "ToggleNoteEditMode off", "ManageEditControlWidgets", "ManageNameEditControlWidgets"},
            kRefresh)},
      {"the note's job was deleted: no question", true, "half a note", true, false, false,
       Then({kTree, "ToggleNoteEditMode off", "ManageEditControlWidgets", "ManageNameEditControlWidgets"}, kRefresh)},
      {"logged out: the note is not asked about", false, "half a note", false, false, false,
       Then({kTree, "ManageEditControlWidgets", "ManageNameEditControlWidgets"}, kRefresh)},
      {"details kept: the previous rows selected again", true, "", false, true, false,
       {kTree, "Ask 60400", "SelectJobsByNodeIDs 3@1,4",
        "Invalidate " + std::to_string(qzdetail::kJobNameEditWidgetID)}},
      {"details dropped", true, "", false, true, true,
       Then({kTree, "Ask 60400", "Unlock", "ToggleNameEditMode", "ToggleStandardMetaDataEditMode",
             "ClearCustomMetaData"},
            kRefresh)},
  };
  for (const Case& c : cases) {
    FakeTree tree;
    tree.loggedIn = c.loggedIn;
    tree.texts[kQZUINoteEditWidgetID] = c.note;
    tree.texts[kQZUINoteJobIDWidgetID] = "5";
    tree.texts[kQZUISelectedNodeIDsWidgetID] = "3@1,4";
    tree.noteJobDeleted = c.noteJobDeleted;
    tree.editing = c.editing;
    tree.confirm = c.confirm;
    tree.nodes.push_back(PMString("7@1"));
    tree.Update(QZJobsTreeObserverLogic::kSelectionChanged, nullptr);
    const bool asks = c.expected.size() > 1 && c.expected[1].rfind("Ask", 0) == 0;
    const bool deferred = asks || (c.loggedIn && !c.note.empty()) || c.editing;
    if (deferred) {
      EXPECT_EQ(tree.calls, Calls{kTree}) << c.name << ": nothing asked or shown inside the change";
      EXPECT_EQ(tree.deferred.size(), 1u) << c.name;
    }
    tree.RunDeferred();
    EXPECT_EQ(tree.calls, c.expected) << c.name;
    EXPECT_TRUE(tree.deferred.empty()) << c.name;
  }
}

// A note is left only when the selection moves off its job: a selection told
// again on the same job (a refresh, another panel's change, the job's other
// listing chosen) asks nothing, and the pane is shown again at once (the
// controller keeps the note for its own job). Several changes before the
// question is asked make one question, about the selection then.
TEST(JobsTreeObserverLogicTest, ANoteIsAskedAboutOnlyWhenItsJobIsLeftAndOnce) {
  struct Case {
    std::vector<const char*> selected;
    bool asks;
  } const cases[] = {
      {{"5"}, false}, {{"5~1"}, false}, {{"5@9"}, false}, {{"5~1", "5@9"}, false},
      {{"7@1"}, true}, {{"5", "7"}, true}, {{}, true}, {{"55"}, true},
  };
  for (const Case& c : cases) {
    FakeTree tree;
    tree.texts[kQZUINoteEditWidgetID] = "half a note";
    tree.texts[kQZUINoteJobIDWidgetID] = "5";
    for (const char* node : c.selected) tree.nodes.push_back(PMString(node));
    const std::string shown = tree.nodes.empty() ? "" : Joined(tree.nodes);
    tree.confirm = false;
    tree.Update(QZJobsTreeObserverLogic::kSelectionChanged, nullptr);
    tree.Update(QZJobsTreeObserverLogic::kSelectionChanged, nullptr);
    tree.RunDeferred();
    const auto asked = std::count(tree.calls.begin(), tree.calls.end(), "Ask 61400");
    EXPECT_EQ(asked, c.asks ? 1 : 0) << "selected: " << shown;
    const bool refreshed = std::find(tree.calls.begin(), tree.calls.end(), "SetJobDetails " + shown) != tree.calls.end();
    EXPECT_EQ(refreshed, !c.asks) << "selected: " << shown;
    EXPECT_EQ(std::count(tree.calls.begin(), tree.calls.end(), "ToggleNoteEditMode off"), 0) << "selected: " << shown;
  }
}

// A note half-typed on job 5 and another row clicked: the question waits
// for the main loop. What the panel is told meanwhile (the notes the server
// sent for the note added just before, a refresh of the pane, the selection
// emptied) would show another job's notes, or none, in the note's place,
// which ends the note without a word: the person is asked first, and the
// pane follows the answer.
TEST(JobsTreeObserverLogicTest, APaneRefreshToldBeforeTheQuestionAsksAboutTheNoteFirst) {
  const PMString updateNotes("Update notes");
  struct Case {
    const char* name;
    std::vector<const char*> selected;  // when the refresh is told
    uint32 change;
    const void* data;
  } const cases[] = {
      {"the notes told after the click", {"7@1"}, QZJobsTreeObserverLogic::kSelectionChanged, &updateNotes},
      {"the pane refreshed after the click", {"7@1"}, QZJobsTreeObserverLogic::kRefreshJobDetailsChange, nullptr},
      {"the pane refreshed with no row selected", {}, QZJobsTreeObserverLogic::kRefreshJobDetailsChange, nullptr},
  };
  for (const Case& c : cases) {
    for (const bool clickedFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (clickedFirst ? ", the click told first" : ", told alone"));
      FakeTree tree;
      tree.texts[kQZUINoteEditWidgetID] = "half a note";
      tree.texts[kQZUINoteJobIDWidgetID] = "5";
      tree.texts[kQZUISelectedNodeIDsWidgetID] = "5";
      tree.confirm = false;
      for (const char* node : c.selected) tree.nodes.push_back(PMString(node));
      if (clickedFirst) tree.Update(QZJobsTreeObserverLogic::kSelectionChanged, nullptr);
      tree.Update(c.change, c.data);
      for (const std::string& shown : tree.calls)
        EXPECT_TRUE(shown.rfind("SetNotes", 0) != 0 && shown.rfind("SetJobDetails", 0) != 0 &&
                    shown != "ClearJobsDetailPanel")
            << "the pane left the note's job before the question: " << shown;
      EXPECT_EQ(tree.deferred.size(), 1u) << "one question, asked once the main loop turns";
      tree.RunDeferred();
      EXPECT_EQ(std::count(tree.calls.begin(), tree.calls.end(), "Ask 61400"), 1);
      EXPECT_EQ(tree.calls.back(), "FocusNoteEditor") << "kept: the note's row chosen again, the note in its box";
    }
  }
}

// The question waits for the main loop; a tree that went meanwhile (its
// panel closed) asks nothing.
TEST(JobsTreeObserverLogicTest, AQuestionLeftForATreeThatWentIsNotAsked) {
  std::function<void()> task;
  {
    FakeTree tree;
    tree.texts[kQZUINoteEditWidgetID] = "half a note";
    tree.texts[kQZUINoteJobIDWidgetID] = "5";
    tree.nodes.push_back(PMString("7"));
    tree.Update(QZJobsTreeObserverLogic::kSelectionChanged, nullptr);
    ASSERT_EQ(tree.deferred.size(), 1u);
    task = tree.deferred.front();
  }
  task();  // a freed tree would be read here
}

// A note kept when the person chose another row: the row they were
// writing it on is chosen again. A job listed twice (at the top of My Jobs
// as 5~1 and inside its folder as 5@9) is chosen by its ID only when the
// pane shows rows of other jobs, as the note's job's other listing may lie
// inside a closed folder.
TEST(JobsTreeObserverLogicTest, ANoteKeptChoosesAgainTheRowItWasWrittenOn) {
  struct Case {
    const char* shownRows;
    const char* chosenAgain;
  } const cases[] = {
      {"5~1", "5~1"},        {"5@9", "5@9"},        {"5~1,5@9", "5~1,5@9"}, {"5", "5"},
      {"3@1,4", "5"},        {"5~1,3", "5"},        {"", "5"},              {"55~1", "5"},
  };
  for (const Case& c : cases) {
    FakeTree tree;
    tree.texts[kQZUINoteEditWidgetID] = "half a note";
    tree.texts[kQZUINoteJobIDWidgetID] = "5";
    tree.texts[kQZUISelectedNodeIDsWidgetID] = c.shownRows;
    tree.confirm = false;
    tree.nodes.push_back(PMString("7@1"));
    tree.Update(QZJobsTreeObserverLogic::kSelectionChanged, nullptr);
    tree.RunDeferred();
    EXPECT_EQ(tree.calls, (Calls{kTree, "Ask 61400", std::string("SelectJobsByNodeIDs ") + c.chosenAgain, "FocusNoteEditor"}))
        << "rows shown: " << c.shownRows;
  }
}

TEST(JobsTreeObserverLogicTest, UpdateNotesTextStaysTheSendersAndReloadsOnlyTheNotes) {
  const PMString text("Update notes");
  FakeTree first, second;
  for (FakeTree* tree : {&first, &second}) {
    tree->nodes.push_back(PMString("7@1"));
    tree->Update(QZJobsTreeObserverLogic::kSelectionChanged, &text);
    EXPECT_EQ(tree->calls, (Calls{"SetNotes 7@1", "Scroll"}));
  }
  EXPECT_EQ(text.GetUTF8String(), "Update notes") << "read by both, freed by neither";
  const PMString other("Something else");
  EXPECT_FALSE(QZJobsTreeObserverLogic::IsForNoteUpdate(&other));
  EXPECT_FALSE(QZJobsTreeObserverLogic::IsForNoteUpdate(nullptr));
}

TEST(JobsTreeObserverLogicTest, AnEmptySelectionClearsThePaneAndRowsLoadTheirChildren) {
  FakeTree empty;
  empty.Update(QZJobsTreeObserverLogic::kRefreshJobDetailsChange, nullptr);
  EXPECT_EQ(empty.calls, (Calls{"Toolbar", "Previews", "Breadcrumb", "ClearJobsDetailPanel", "DisableSectionWidgets",
                                "Scroll"}));
  FakeTree hidden;
  hidden.detailPane = false;
  hidden.nodes.push_back(PMString("7"));
  hidden.RefreshJobDetails(true);
  EXPECT_EQ(hidden.calls, (Calls{"Toolbar", "Previews", "Breadcrumb", "Scroll"}));

  FakeTree rows;
  rows.NodeExpanded(PMString("7"), PMString("7@1"));
  rows.selectedAlready = true;
  rows.NodeCollapsed(PMString("7"), PMString("7@1"));
  EXPECT_EQ(rows.calls, (Calls{"ProcessSubJobs 7", "RefreshTreeNode 7@1", "SelectNode 7@1", "CountJobs",
                               "CountJobs"}));
}

}  // namespace

}  // namespace jobs_tree_observer_logic_test
