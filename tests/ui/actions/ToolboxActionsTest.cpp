// The toolbox menu's actions over a host, tenant and jobs that a table
// sets: which entries are enabled in which context, and the context-menu
// route that readies each permitted job, runs the script, and gives back
// only what it took, resuming after the jobs already done when the action
// runs again after a login.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "QZToolboxActions.h"

// Compiled in one batch with other test files: its names stay its own.
namespace toolbox_actions_test {

namespace {

using Calls = std::vector<std::string>;

// A made-up address that must not be followed. Passing it means that the action comes from the
// panel's context menu; a null pointer means the main menu.
IPMUnknown* const kPanelWidget = reinterpret_cast<IPMUnknown*>(0x40);

// The defaults describe a closed layout that the user may edit and check out but does not hold.
// Tests set only the fields in which a job differs.
struct FakeJob {
  bool layout = true, icml = false, canEdit = true, busy = false, canCheckOut = true, canCheckIn = false;
  bool validLayouts = false, open = false, checkOutWorks = true, opens = true;
};

// Keeps a small state for each job beside the trace, because the route asks again after acting: a
// check-out changes the job's rights, and opening or closing changes whether its document is open.
// A second pass after a failure therefore finds the jobs as the first one left them.
class FakeToolbox : public QZToolboxActions {
 public:
  bool loggedIn = true, frontDoc = true, textSelection = false, inCopy = false, exportFlag = true, taggedFlag = true;
  bool checkOutAllowed = true, readOnlyAllowed = true;
  PMString frontJobID;
  K2Vector<PMString> selection;
  std::map<ActionID, Menu> menus;
  std::map<std::string, FakeJob> jobs;
  // Failures thrown by the named step of the named job, once each, as the
  // session expiring would.
  std::multiset<std::string> failOnce;
  // The answer HandleException gives: true makes the action run again, false makes it end there.
  bool loginAgain = true;
  Calls calls;

  // Throws if the step is listed in failOnce. Erasing through the iterator removes a single entry,
  // so the same step succeeds on the next pass unless it was listed twice. The removal has to come
  // before the throw, or the rerun would fail at the same step again.
  void Fail(const std::string& what) {
    auto found = failOnce.find(what);
    if (found == failOnce.end()) return;
    failOnce.erase(found);
    calls.push_back("Throws " + what);
    throw std::runtime_error("<errorCode>412</errorCode>");
  }

 protected:
  void LogInfo(const char*, const PMString&) override {}
  // Errors go into the trace while information does not, so an unexpected error makes the
  // comparison fail.
  void LogError(const char* method, const PMString& text) override {
    calls.push_back(std::string("Error ") + method + " " + text.GetUTF8String());
  }
  bool IsLoggedIn() override { return loggedIn; }
  K2Vector<PMString> PanelSelection(IPMUnknown*) override { return selection; }
  PMString FrontDocJobID() override { return frontJobID; }
  bool IsFrontDocumentExist() override { return frontDoc; }
  bool IsTextSelection() override { return textSelection; }
  bool IsInCopy() override { return inCopy; }
  bool IsExportFlagSet() override { return exportFlag; }
  bool IsTaggedFlagSet() override { return taggedFlag; }
  bool IsAnyJobCheckOutAllowed(const K2Vector<PMString>&) override { return checkOutAllowed; }
  bool IsAnyJobReadOnlyAccessAllowed(const K2Vector<PMString>&) override { return readOnlyAllowed; }
  // Looking up an unknown id creates a job with the defaults, so a test can select "A" without
  // describing it first.
  FakeJob& J(const PMString& id) { return jobs[id.GetUTF8String()]; }
  bool JobIsLayout(const PMString& id) override { return J(id).layout; }
  bool JobIsICML(const PMString& id) override { return J(id).icml; }
  bool CanEdit(const PMString& id) override { return J(id).canEdit; }
  bool IsJobBusy(const PMString& id) override { return J(id).busy; }
  bool CanCheckOut(const PMString& id) override { return J(id).canCheckOut; }
  bool CanCheckIn(const PMString& id) override { return J(id).canCheckIn; }
  bool IsJobWithValidLayouts(const PMString& id) override { return J(id).validLayouts; }
  PMString JobName(const PMString& id) override { return PMString(("Job " + id.GetUTF8String()).c_str()); }
  // The call is recorded first, then it may throw, then it may be refused. The rights change only
  // after a success, so a job whose check-out failed can still be checked out.
  bool CheckOutJobForScriptCall(const PMString& id, bool inDesign) override {
    calls.push_back("CheckOut " + id.GetUTF8String() + (inDesign ? " id" : " ic"));
    Fail("CheckOut " + id.GetUTF8String());
    if (!J(id).checkOutWorks) return false;
    // Held by the user now: no longer to be checked out, but to be checked in.
    J(id).canCheckOut = false;
    // The rerun relies on this: a job already taken now shows the check-in right and not the
    // check-out right, so a second pass does not check it out again.
    J(id).canCheckIn = true;
    return true;
  }
  bool IsJobDocumentOpen(const PMString& id) override { return J(id).open; }
  void BringLayoutToFront(const PMString& id) override { calls.push_back("Front " + id.GetUTF8String()); }
  // Leaves the job closed. Only OpenLayout marks it open, so a failed download is followed by a
  // new one on the next pass.
  void DownloadJob(const PMString& id, bool) override {
    calls.push_back("Download " + id.GetUTF8String());
    Fail("Download " + id.GetUTF8String());
  }
  // A job with opens set to false is recorded but stays closed.
  void OpenLayout(const PMString& id, bool) override {
    calls.push_back("Open " + id.GetUTF8String());
    if (J(id).opens) J(id).open = true;
  }
  void WarnInAccessiblePlacedJobs(const PMString& id) override { calls.push_back("Warn '" + id.GetUTF8String() + "'"); }
  void RefreshFrontDocAdornments() override { calls.push_back("Adornments"); }
  // An action without an entry gets a default Menu, which is why the DoAction tests can use 9
  // without setting one up.
  Menu GetMenuData(ActionID actionID) override { return menus[actionID]; }
  // The flag in the entry tells the two routes apart: "Script 9 true" comes from the context menu,
  // "Script 9 false" from the main-menu route.
  void RunScript(ActionID actionID, bool fromContextMenu) override {
    calls.push_back("Script " + std::to_string(actionID) + (fromContextMenu ? " true" : " false"));
    Fail("Script");
  }
  // Does not touch the job's fields; among the steps recorded here, only the check-out, the
  // opening and the closing change a job.
  void CheckInJob(const PMString& id) override {
    calls.push_back("CheckIn " + id.GetUTF8String());
    Fail("CheckIn " + id.GetUTF8String());
  }
  void CloseDocument(const PMString& id) override {
    calls.push_back("Close " + id.GetUTF8String());
    J(id).open = false;
  }
  // Gives the same text for any key, so the expected alert does not depend on the string tables.
  PMString Translate(const char*) override { return PMString("Not allowed:"); }
  void ShowAlert(const PMString&, const PMString& message, int32 dialog) override {
    calls.push_back("Alert " + std::to_string(dialog) + " " + message.GetUTF8String());
  }
  bool HandleException(const std::exception&) override {
    calls.push_back("HandleException");
    return loginAgain;
  }
};

// Builds the part of a menu entry that the enabling rule is tested with. An empty activation
// stands for an entry with no rule of its own.
QZToolboxActions::Menu Entry(const char* script, const char* activation, bool enabledInCopy = false,
                             bool disabledInCopy = false) {
  QZToolboxActions::Menu menu;
  menu.scriptName = PMString(script);
  menu.activation = PMString(activation);
  menu.enabledForInCopy = enabledInCopy;
  menu.disabledForInCopy = disabledInCopy;
  return menu;
}

// The state the rule leaves for one entry, the host passing it enabled
// (1) or disabled (0).
int StateOf(FakeToolbox& toolbox, const QZToolboxActions::Menu& menu, IPMUnknown* widget, bool before = false) {
  // The number 7 only ties the menu entry to the state below; both must use the same one for the
  // rule to find the entry.
  toolbox.menus[7] = menu;
  K2Vector<QZToolboxActions::ActionState> states;
  QZToolboxActions::ActionState state;
  state.actionID = 7;
  state.enabled = before;
  states.push_back(state);
  // The states are changed in place, so the result is read back from the same vector.
  toolbox.UpdateActionStates(states, widget);
  return states[0].enabled ? 1 : 0;
}

// In each row but one, before is the opposite of expected, so a rule that does nothing fails the
// row. The exception is the entry without a rule, which has to keep the state it was given.
TEST(ToolboxActionsTest, EnablingByActivationWidgetStoryEditorAndTenantSwitch) {
  struct Case {
    const char* name;
    const char* script;
    const char* activation;
    // The order of these flags is the order of the columns below. The first one picks the context
    // menu, and before is the state passed in by the host.
    bool widget, inCopy, exportFlag, taggedFlag, textSelection, frontDoc, before;
    int expected;
  } const cases[] = {
      {"on, main menu", "tidy", "on", false, false, true, true, false, true, false, 1},
      {"on, context menu", "tidy", "on", true, false, true, true, false, true, true, 0},
      {"text with a selection, main menu", "tidy", "text", false, false, true, true, true, true, false, 1},
      {"text with a selection, context menu", "tidy", "text", true, false, true, true, true, true, true, 0},
      {"text without a selection", "tidy", "text", false, false, true, true, false, true, true, 0},
      {"doc, main menu with a front document", "tidy", "doc", false, false, true, true, false, true, false, 1},
      {"doc, main menu without one", "tidy", "doc", false, false, true, true, false, false, true, 0},
      {"doc, context menu on a layout", "tidy", "doc", true, false, true, true, false, true, false, 1},
      {"doc, context menu in the story editor", "tidy", "doc", true, true, true, true, false, true, true, 0},
      {"no rule of its own keeps the host's state", "tidy", "", true, false, true, true, false, true, true, 1},
      {"export, switch off", "exportIDML", "doc", false, false, false, true, false, true, true, 0},
      {"export, switch on", "exportIDML", "doc", false, false, true, true, false, true, false, 1},
      {"export, story editor", "exportIDML", "doc", false, true, true, true, false, true, true, 0},
      {"PDF needs no export switch", "exportPDF", "doc", false, false, false, true, false, true, false, 1},
      {"tagging, switch off", "notesReportText", "on", false, false, true, false, false, true, true, 0},
      {"about, main menu", "aboutQZToolbox", "on", false, false, true, true, false, true, false, 1},
      {"about, context menu", "aboutQZToolbox", "", true, false, true, true, false, true, true, 0},
      {"XML in the story editor, main menu", "exportXML", "doc", false, true, false, true, false, true, false, 1},
      {"XML in the story editor, context menu", "exportXML", "doc", true, true, true, true, false, true, true, 0},
  };
  // The same job L1 serves as the panel's selection and as the front document's job, so a row
  // compares the two menus on one job.
  for (const Case& c : cases) {
    FakeToolbox toolbox;
    toolbox.inCopy = c.inCopy;
    toolbox.exportFlag = c.exportFlag;
    toolbox.taggedFlag = c.taggedFlag;
    toolbox.textSelection = c.textSelection;
    toolbox.frontDoc = c.frontDoc;
    toolbox.selection.push_back(PMString("L1"));  // a layout the user may edit
    // The front document's job, when there is one: a layout, but a story
    // in the story editor.
    if (c.frontDoc) toolbox.frontJobID = PMString("L1");
    toolbox.jobs["L1"].layout = !c.inCopy;
    EXPECT_EQ(StateOf(toolbox, Entry(c.script, c.activation), c.widget ? kPanelWidget : nullptr, c.before), c.expected)
        << c.name;
  }
  // Needs a fake of its own, because the loop above turns L1 into a story whenever the story
  // editor is set. Here L1 keeps its default and is a layout, and the entry that was enabled for a
  // story in the main menu is switched off.
  FakeToolbox layoutInStoryEditor;
  layoutInStoryEditor.inCopy = true;
  layoutInStoryEditor.frontJobID = PMString("L1");
  EXPECT_EQ(StateOf(layoutInStoryEditor, Entry("exportXML", "doc"), nullptr, true), 0)
      << "XML export of a layout in the story editor";
}

// Each fake takes away one condition and leaves the others at their permissive defaults, so the
// result can be traced to that one.
TEST(ToolboxActionsTest, RightsOfTheSelectionAndTheLoginDecideLast) {
  FakeToolbox loggedOut;
  // In the table above, the same entry from the context menu goes from enabled to disabled.
  // Without a login it has to stay at 1.
  loggedOut.loggedIn = false;
  EXPECT_EQ(StateOf(loggedOut, Entry("tidy", "on"), kPanelWidget, true), 1) << "nothing changes while logged out";

  FakeToolbox noRight;
  noRight.frontJobID = PMString("L1");
  // With this right, the table's row for "doc" in the main menu with a front document ends
  // enabled; without it the result is 0.
  noRight.checkOutAllowed = false;
  EXPECT_EQ(StateOf(noRight, Entry("tidy", "doc"), nullptr), 0) << "no check-out right of the front document's job";

  FakeToolbox noReadOnly;
  // Only the read-only right is missing and the check-out right stays, so this shows that the PDF
  // export depends on read access.
  noReadOnly.readOnlyAllowed = false;
  noReadOnly.frontJobID = PMString("L1");
  EXPECT_EQ(StateOf(noReadOnly, Entry("exportPDF", "doc"), nullptr), 0);
  FakeToolbox unmanaged;  // an export menu with no job at all
  // The entry is passed in enabled, so the 0 shows that the rule switched it off.
  EXPECT_EQ(StateOf(unmanaged, Entry("exportPDF", "doc"), nullptr, true), 0);
}

// The refused job is reported once, before any work starts, and the others still run. A is
// finished completely, up to its closing, before C is checked out, so the route holds one job at a
// time. The adornments are refreshed once, after the last job.
TEST(ToolboxActionsTest, TheContextMenuRouteReadiesEachPermittedJobAndNamesTheRefusedInQuotes) {
  FakeToolbox toolbox;
  toolbox.selection = {PMString("A"), PMString("B"), PMString("C")};
  toolbox.jobs["B"].canCheckOut = false;  // neither right
  toolbox.DoAction(9, kPanelWidget);
  EXPECT_EQ(toolbox.calls,
            (Calls{"Alert 40400 Not allowed:\n\n\"Job B\"", "CheckOut A id", "Download A", "Open A", "Warn 'A'",
                   "Script 9 true", "CheckIn A", "Close A", "CheckOut C id", "Download C", "Open C", "Warn 'C'",
                   "Script 9 true", "CheckIn C", "Close C", "Adornments"}));
}

// The check-in belongs to a check-out made by the route, and the closing to a document that the
// route both checked out and opened. A maintainer who changes one of these steps has to keep its
// partner in line.
TEST(ToolboxActionsTest, OnlyWhatTheRouteTookIsGivenBack) {
  // Already open and held by the user: brought to the front, run, left as
  // it was.
  FakeToolbox held;
  held.selection = {PMString("A")};
  held.jobs["A"].open = true;
  // No check-out right together with the check-in right is how the fake shows a job the user
  // already holds.
  held.jobs["A"].canCheckOut = false;
  held.jobs["A"].canCheckIn = true;
  held.DoAction(9, kPanelWidget);
  EXPECT_EQ(held.calls, (Calls{"Front A", "Warn 'A'", "Script 9 true", "Adornments"}));

  // Open read-only, checked out here: checked in again, but the user's
  // window stays open.
  FakeToolbox open;
  open.selection = {PMString("A")};
  // Only the open flag is set. The default rights still allow the check-out, so the route takes
  // the job and has to give it back.
  open.jobs["A"].open = true;
  open.DoAction(9, kPanelWidget);
  EXPECT_EQ(open.calls, (Calls{"CheckOut A id", "Front A", "Warn 'A'", "Script 9 true", "CheckIn A", "Adornments"}));

  // A layout in the story editor: downloaded and opened for reading, never
  // checked out or in.
  FakeToolbox story;
  // A is a layout by default, and in the story editor that is enough to leave out the check-out.
  // The document opened here is not closed afterwards.
  story.inCopy = true;
  story.selection = {PMString("A")};
  story.DoAction(9, kPanelWidget);
  EXPECT_EQ(story.calls, (Calls{"Download A", "Open A", "Warn 'A'", "Script 9 true", "Adornments"}));

  // A failed check-out skips the job silently.
  FakeToolbox refused;
  refused.selection = {PMString("A")};
  // The refusal comes as a return value and not as an exception, so there is no rerun; the
  // adornments are still refreshed at the end.
  refused.jobs["A"].checkOutWorks = false;
  refused.DoAction(9, kPanelWidget);
  EXPECT_EQ(refused.calls, (Calls{"CheckOut A id", "Adornments"}));
}

// One DoAction call covers both passes: the step throws, HandleException answers that the user is
// logged in again, and the action starts over. What was finished in the first pass must be
// remembered, or a script would change the same document twice.
TEST(ToolboxActionsTest, ARerunAfterALoginResumesAfterTheJobsAlreadyDone) {
  struct Case {
    const char* name;
    const char* failure;
    Calls expected;
  } const cases[] = {
      {"check-in of the second job",
       "CheckIn B",
       {"CheckOut A id", "Download A", "Open A", "Warn 'A'", "Script 9 true", "CheckIn A", "Close A", "CheckOut B id",
        "Download B", "Open B", "Warn 'B'", "Script 9 true", "CheckIn B", "Throws CheckIn B", "HandleException",
        // B is open and checked out by the route: only its check-in and
        // close remain; A is not run again.
        "Front B", "Warn 'B'", "CheckIn B", "Close B", "Adornments"}},
      {"download after the check-out",
       "Download A",
       {"CheckOut A id", "Download A", "Throws Download A", "HandleException", "Download A", "Open A", "Warn 'A'",
        "Script 9 true", "CheckIn A", "Close A", "CheckOut B id", "Download B", "Open B", "Warn 'B'", "Script 9 true",
        "CheckIn B", "Close B", "Adornments"}},
  };
  for (const Case& c : cases) {
    FakeToolbox toolbox;
    toolbox.selection = {PMString("A"), PMString("B")};
    // In the second case A was checked out before its download failed. The next pass goes straight
    // to the download, yet A is still checked in and closed at the end, so the check-out of the
    // first pass has not been forgotten.
    toolbox.failOnce.insert(c.failure);
    toolbox.DoAction(9, kPanelWidget);
    EXPECT_EQ(toolbox.calls, c.expected) << c.name;
  }
}

// No job is checked out, opened, checked in or closed on this route, even though L1 is the front
// document's job. The warning is given no job id here.
TEST(ToolboxActionsTest, TheMainMenuRouteRunsTheScriptOnceWithoutPreparation) {
  FakeToolbox mainMenu;
  mainMenu.frontJobID = PMString("L1");
  mainMenu.DoAction(9, nullptr);
  EXPECT_EQ(mainMenu.calls, (Calls{"Warn ''", "Script 9 false", "Adornments"}));

  // From the context menu with nothing selected, the main-menu route runs.
  FakeToolbox empty;
  // The widget is passed but the selection is empty, so the script is told that it does not come
  // from the context menu.
  empty.DoAction(9, kPanelWidget);
  EXPECT_EQ(empty.calls, (Calls{"Warn ''", "Script 9 false", "Adornments"}));

  // A script failing with a session expiry is not run a second time by the
  // rerun of the action.
  FakeToolbox failing;
  // The script counts as run although it threw, so the second pass has only the warning and the
  // adornments left to do.
  failing.failOnce.insert("Script");
  failing.DoAction(9, nullptr);
  EXPECT_EQ(failing.calls,
            (Calls{"Warn ''", "Script 9 false", "Throws Script", "HandleException", "Warn ''", "Adornments"}));

  FakeToolbox givenUp;
  givenUp.failOnce.insert("Script");
  // Without a new login the action ends right after the handler, so neither a second warning nor
  // the refresh of the adornments follows.
  givenUp.loginAgain = false;
  givenUp.DoAction(9, nullptr);
  EXPECT_EQ(givenUp.calls, (Calls{"Warn ''", "Script 9 false", "Throws Script", "HandleException"}));
}

}  // namespace

}  // namespace toolbox_actions_test
