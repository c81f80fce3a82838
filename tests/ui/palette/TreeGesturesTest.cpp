// The mouse on a jobs tree's rows, over a panel whose answers the test sets:
// what a double click checks out or opens, which row a right click selects,
// and when the jobs menu's toolbox is available.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "QZTreeGestures.h"

// Compiled in one batch with other test files: its names stay its own.
namespace tree_gestures_test {

// Replaces the questions and actions of QZTreeGestures with settable answers and a log, so that
// DoubleClick and ContextMenu run without a real panel. A test fills the fields, calls one gesture
// and compares calls with the expected list. Overrides that only answer a question leave no trace
// in calls, while those that act, and HandleException, append to it in order; an empty list
// therefore means the gesture did nothing. SelectOnly also rewrites selected, so what the gesture
// asks afterwards is answered from the new selection.
class FakeRows : public QZTreeGestures {
 public:
  bool controller = true;
  K2Vector<PMString> selected;
  bool vornith = false;
  int32 canCheckout = 0;
  bool canOpen = false;
  bool menuManager = true;
  PMString rowPath;  // empty: no row under the mouse
  // The ids CanEditJobs accepts; the other ids count as jobs without a layout.
  std::vector<std::string> layoutJobs;
  // How many calls of CanCheckout throw before one answers.
  int32 failuresLeft = 0;
  bool retry = false;
  std::vector<std::string> calls;

 protected:
  bool HasController() override { return controller; }
  K2Vector<PMString> SelectedJobs() override { return selected; }
  bool IsVornithProfile(const PMString&) override { return vornith; }
  // Counts down before throwing, so the next attempt sees one failure fewer. With failuresLeft at
  // 1, the first call throws and the second returns canCheckout.
  int32 CanCheckout() override {
    if (failuresLeft > 0) {
      --failuresLeft;
      throw std::runtime_error("session expired");
    }
    return canCheckout;
  }
  void CheckoutWithoutChildren() override { calls.push_back("Checkout"); }
  bool CanOpenWorkingFile() override { return canOpen; }
  // Records the first id only and needs a list that is not empty.
  void OpenFiles(const K2Vector<PMString>& ids) override { calls.push_back("Open " + ids[0].GetUTF8String()); }
  void TellWhyNotCheckOut(const PMString& id) override { calls.push_back("Tell why not " + id.GetUTF8String()); }
  // Logs the attempt number it is given, so a test can see how often the gesture was tried; the
  // returned retry is the handler's wish for another run.
  bool HandleException(const std::exception&, int32 attempt) override {
    calls.push_back("HandleException " + std::to_string(attempt));
    return retry;
  }
  // Leaves path untouched when it returns false.
  bool RowNodePath(PMString& path) override {
    if (rowPath.IsEmpty()) return false;
    path = rowPath;
    return true;
  }
  bool IsJobSelected(const PMString& path) override {
    for (const PMString& id : selected)
      if (id == path) return true;
    return false;
  }
  // The selection changes before the toolbox is decided. With J1 and J2 selected and a right click
  // on L3, the answer comes from L3 alone and is "Toolbox on"; the old selection would have given
  // "Toolbox off".
  void SelectOnly(const PMString& path) override {
    selected = {path};
    calls.push_back("Select " + path.GetUTF8String());
  }
  bool HasMenuManager() override { return menuManager; }
  // One layout job among the ids is enough: J1 with L3 gives true, J1 alone gives false, and so
  // does an empty list.
  bool CanEditJobs(const K2Vector<PMString>& ids) override {
    for (const PMString& id : ids)
      for (const std::string& layout : layoutJobs)
        if (id.GetUTF8String() == layout) return true;
    return false;
  }
  void SetToolboxMenuEnabled(bool enabled) override { calls.push_back(enabled ? "Toolbox on" : "Toolbox off"); }
  void PopUpJobsMenu(const PMPoint&) override { calls.push_back("Menu"); }
};

// The case with two jobs sets canCheckout to 2 and still expects no call, so being able to check
// out does not outweigh the rule of a single selected job. The Vornith case with canOpen true
// shows that such a job is not opened as a fallback either.
TEST(TreeGesturesTest, DoubleClickChecksOutOrOpensOneJobOnly) {
  struct Case {
    const char* name;
    std::vector<const char*> selected;
    bool vornith;
    int32 canCheckout;
    bool canOpen;
    std::vector<std::string> expected;
  } const cases[] = {
      {"one job that can be checked out", {"J1"}, false, 1, true, {"Checkout"}},
      {"one job that cannot, its file can be opened", {"J1"}, false, 0, true, {"Open J1"}},
      {"one job that cannot, nor be opened: the person is told why", {"J1"}, false, 0, false, {"Tell why not J1"}},
      {"Vornith job that cannot be checked out", {"J1"}, true, 0, true, {}},
      {"Vornith job that can be checked out", {"J1"}, true, 1, true, {"Checkout"}},
      {"two jobs selected", {"J1", "J2"}, false, 2, true, {}},
      {"nothing selected", {}, false, 0, true, {}},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that neither the log nor the selection carries over.
    FakeRows rows;
    for (const char* id : c.selected) rows.selected.push_back(PMString(id));
    rows.vornith = c.vornith;
    rows.canCheckout = c.canCheckout;
    rows.canOpen = c.canOpen;
    rows.DoubleClick();
    EXPECT_EQ(rows.calls, c.expected) << c.name;
  }
  FakeRows noPanel;
  noPanel.controller = false;
  noPanel.selected = {PMString("J1")};
  // The job could be checked out, so the missing controller is what keeps the log empty.
  noPanel.canCheckout = 1;
  noPanel.DoubleClick();
  EXPECT_TRUE(noPanel.calls.empty()) << "no panel controller: nothing happens";
}

// A renewed session runs the gesture once more; a session refused again
// right after is told (attempt 1) and ends it, however often the handler
// would ask.
TEST(TreeGesturesTest, DoubleClickRunsOnceMoreAfterARenewalAndNoMore) {
  const struct {
    const char* name;
    // Five failures are more than the gesture may use up: attempts 0 and 1 both throw and the
    // gesture ends, although retry is still true. A single failure leaves the second attempt free
    // to reach "Checkout".
    int failures;
    bool retry;
    std::vector<std::string> calls;
  } cases[] = {
      {"renewed", 1, true, {"HandleException 0", "Checkout"}},
      {"given up", 1, false, {"HandleException 0"}},
      {"refused after every renewal", 5, true, {"HandleException 0", "HandleException 1"}},
  };
  for (const auto& c : cases) {
    FakeRows rows;
    rows.selected = {PMString("J1")};
    rows.canCheckout = 1;
    rows.failuresLeft = c.failures;
    rows.retry = c.retry;
    rows.DoubleClick();
    EXPECT_EQ(rows.calls, c.calls) << c.name;
  }
}

TEST(TreeGesturesTest, ContextMenuSelectsTheRowAndSetsTheToolboxFromTheSelection) {
  struct Case {
    const char* name;
    std::vector<const char*> selected;
    const char* row;
    bool menuManager;
    std::vector<std::string> expected;
    // Checked apart from the calls, because a selection that should stay as it was leaves nothing
    // in the log.
    std::vector<std::string> selectedAfter;
  } const cases[] = {
      {"unselected row becomes the only selection", {"J1", "J2"}, "L3", true,
       {"Select L3", "Toolbox on", "Menu"}, {"L3"}},
      {"a row of a multiple selection keeps it", {"J1", "L3"}, "L3", true, {"Toolbox on", "Menu"}, {"J1", "L3"}},
      {"no layout job in the selection", {}, "J1", true, {"Select J1", "Toolbox off", "Menu"}, {"J1"}},
      {"no row found: the menu for the selection", {"L3"}, "", true, {"Toolbox on", "Menu"}, {"L3"}},
      {"no menu manager: nothing", {"J1"}, "L3", false, {}, {"J1"}},
  };
  for (const Case& c : cases) {
    FakeRows rows;
    for (const char* id : c.selected) rows.selected.push_back(PMString(id));
    rows.rowPath = PMString(c.row);
    rows.menuManager = c.menuManager;
    // L3 is the only layout job in these cases, so "Toolbox on" is expected just where L3 is in
    // the final selection and a menu is shown.
    rows.layoutJobs = {"L3"};
    // PopUpJobsMenu drops the point, so the cases do not check where the menu opens.
    rows.ContextMenu(PMPoint(5, 5));
    EXPECT_EQ(rows.calls, c.expected) << c.name;
    std::vector<std::string> after;
    for (const PMString& id : rows.selected) after.push_back(id.GetUTF8String());
    EXPECT_EQ(after, c.selectedAfter) << c.name;
  }
}

}  // namespace tree_gestures_test
