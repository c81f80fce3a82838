// The host's UI driven as a person would, through the scripted user: widgets
// found by ID, values set and read, notices in order, the dialog life cycle,
// stacked modal dialogs, failing controllers, tree views, panels, actions and
// menus. The same cases run headless and with the Qt back end offscreen.
#include <gtest/gtest.h>

#include <algorithm>

#include "HostAlerts.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionManager.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISubject.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "UITestPlugIn.h"

namespace {

using namespace UITest;
using Log = std::vector<std::string>;

// The fixture gives a case a fresh host session, clears the script state that outlives a test, and
// lets HostUIUser play the person at the screen. A dialog case queues its turn before it calls
// Open, because Open returns after the modal dialog has closed: the turn's actions run inside that
// call, and the result is read after it. What happened is then checked against the plug-in's log
// of notices, the scripted user's record of dialogs, and the failures collected here. Tree, focus
// and panel cases skip the dialog and work on a widget tree they build themselves.
class UIScenarioTest : public ::testing::Test {
 protected:
  // The body of the list-selection case, run for each kind of node.
  void SelectAListOfTreeNodes();
  // The body of the case of children under shared parents, likewise.
  void SelectChildrenUnderSharedParents();
  // The plug-in's log, its throw switch, the apply hook and the hash flag live outside the
  // fixture, so a new fixture object does not reset them. Without this, one case's settings would
  // reach the next.
  void SetUp() override {
    DeclareResources();
    HostUIUser::Reset();
    TestNodesHash() = false;
    UITest::Log().clear();
    ThrowIn().clear();
    // The stacking case clears this hook from inside the hook. If its dialog never got as far as
    // applying, the hook would still be set and would open a message in a later case.
    gOnApply = nullptr;
    failures_.clear();
    HostUI::SetFailureHandler([this](const std::string& what, const PMString& title) {
      // Joined as "title: what", the form the failure cases compare with, for example "Job
      // Details: check-in failed".
      failures_.push_back(title.GetUTF8String() + ": " + what);
    });
    // The cases compare texts as a person sees them ("Job Details" as the recorded title, "OK" in
    // the dump), so the keys need their translations before a dialog is made.
    HostStrings::AddTranslation("0x1aa100kJobDetailsKey", "Job Details");
    HostStrings::AddTranslation("0x1aa100kOKKey", "OK");
    HostStrings::AddTranslation("0x1aa100kCancelKey", "Cancel");
  }
  void TearDown() override {
    // The handler captured `this`. The fixture is destroyed after TearDown, and a handler left in
    // place would then write to a vector that is gone.
    HostUI::SetFailureHandler(nullptr);
    HostUIUser::Reset();
  }

  // Creates the dialog without opening it, so that a case can queue turns or take hold of the
  // panel first. The job dialog is the default; kMessageRsrc gives the message dialog.
  static InterfacePtr<IDialog> NewDialog(int32 rsrcID = kDialogRsrc) {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    return InterfacePtr<IDialog>(mgr->CreateNewDialog(RsrcSpec{0, kPlugIn, 0x56494557, rsrcID}));
  }
  static IDialogMgr* Mgr() {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    return mgr.get();
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the host calls in both
  // run within the session.
  ScopedHostSession session_;
  std::vector<std::string> failures_;
};

TEST_F(UIScenarioTest, WidgetsAreFoundByIDAtAnyDepthAndTheirValuesReadBack) {
  InterfacePtr<IDialog> dialog = NewDialog();
  ASSERT_TRUE(dialog);
  // The lambda captures `dialog` by reference, which holds because Open runs it below in this same
  // scope. The turn ends with Cancel, so the log shows "pressed 0x2" and "cancel" but no
  // "validate".
  HostUIUser::QueueTurn({kDialogRsrc, [&] {
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    ASSERT_NE(panel->FindWidget(kName), nullptr) << "nested one level down";
    EXPECT_EQ(panel->FindWidget(kName, 1), nullptr) << "depth 1 looks at the children only";
    EXPECT_EQ(panel->FindWidget(0x1B55FF), nullptr);

    EXPECT_TRUE(HostUIUser::SetText(kName, "Spring cover"));
    EXPECT_TRUE(HostUIUser::Tick(kRemember));
    EXPECT_TRUE(HostUIUser::Choose(kStatus, PMString("Final")));
    EXPECT_TRUE(HostUIUser::Press(kRefresh));

    InterfacePtr<ITextControlData> name(panel->FindWidget(kName), IID_ITEXTCONTROLDATA);
    InterfacePtr<ITriStateControlData> remember(panel->FindWidget(kRemember), IID_ITRISTATECONTROLDATA);
    InterfacePtr<IDropDownListController> status(panel->FindWidget(kStatus), IID_IDROPDOWNLISTCONTROLLER);
    EXPECT_EQ(name->GetString(), PMString("Spring cover"));
    EXPECT_EQ(remember->GetState(), ITriStateControlData::kSelected);
    // The index counts from zero: "Final" is the third of "Draft", "Proof", "Final".
    EXPECT_EQ(status->GetSelected(), 2);

    // A person cannot reach what is hidden, disabled or of another kind.
    EXPECT_FALSE(HostUIUser::SetText(kLocked, "x"));
    EXPECT_FALSE(HostUIUser::Press(kHint));
    EXPECT_FALSE(HostUIUser::SetText(kRemember, "x"));
    // Index 3 is one past the end of the three items, and "Archived" is not in the list. Both are
    // refused and leave "Final" chosen, as the dump below shows.
    EXPECT_FALSE(HostUIUser::Choose(kStatus, 3));
    EXPECT_FALSE(HostUIUser::Choose(kStatus, PMString("Archived")));

    // Code that sets values without notifying tells nobody.
    name->SetString(PMString("quiet"), kTrue, kFalse);
    remember->SetState(ITriStateControlData::kUnselected, kTrue, kFalse);

    // Taken after the two quiet changes, so the edit box reads "quiet" and the check box is empty
    // again, while the drop-down keeps the person's choice.
    const std::string dump = HostUIUser::Dump();
    EXPECT_NE(dump.find("    0x1B5502 EditBox \"quiet\" enabled visible\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x1B5503 CheckBox [ ] \"Remember\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x1B5504 DropDown =\"Final\" {\"Draft\",\"Proof\",\"Final\"}"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x1B5506 StaticText \"hidden hint\" enabled hidden"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x1B5507 EditBox \"locked\" disabled visible"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x1 Button \"OK\""), std::string::npos) << "keys shown as their text\n" << dump;
  }, kCancelButtonWidgetID});
  dialog->Open();

  // One line for each action that got through. The five refused actions and the two quiet changes
  // add nothing, so the name appears once although its text was set twice.
  EXPECT_EQ(UITest::Log(), (Log{"init", "text 0x1B5502 0x603", "tristate 0x1B5503 0x62B", "dropdown 0x1B5504 0x637",
                                "pressed 0x1B5505 0x602", "pressed 0x2 0x602", "cancel", "closing"}));
}

TEST_F(UIScenarioTest, TheDialogLifeCycleRunsThroughTheController) {
  // One row is one run of the job dialog. `actions` is played first, then the button `end` is
  // pressed; kInvalidWidgetID stands for no button, for actions that close the dialog themselves.
  // `refusals` lists the widgets that refused OKs pointed at, in order.
  struct Case {
    const char* name;
    std::function<void()> actions;
    WidgetID end;
    Log log;
    IDialog::Result result;
    std::vector<WidgetID> refusals;
  };
  // When the end button is refused, the turn has nothing left to play and the dialog is cancelled
  // for it. That is why those logs hold "cancel" with no "pressed 0x2" before it, unlike the row
  // that presses Cancel.
  const Case cases[] = {
      {"OK with a name applies",
       [] { HostUIUser::SetText(kName, "Cover"); },
       kOKButtonWidgetID,
       {"init", "text 0x1B5502 0x603", "pressed 0x1 0x602", "validate", "apply Cover", "closing"},
       IDialog::kClosedOK,
       {}},
      {"OK without a name is refused with the name selected, then the turn ends cancelled",
       [] {},
       kOKButtonWidgetID,
       {"init", "pressed 0x1 0x602", "validate", "cancel", "closing"},
       IDialog::kClosedCancelled,
       {kName}},
      {"a refusal, then the name typed, then OK",
       [] {
         // A refused OK leaves the dialog open and is on the record at once, so the same turn can
         // look at it, type a name and press again. The log therefore has "validate" twice and
         // "apply Late" once.
         HostUIUser::PressOK();
         ASSERT_EQ(HostUIUser::GetRecord().back().refusals.size(), 1u);
         HostUIUser::SetText(kName, "Late");
         HostUIUser::PressOK();
       },
       kInvalidWidgetID,
       {"init", "pressed 0x1 0x602", "validate", "text 0x1B5502 0x603", "pressed 0x1 0x602", "validate",
        "apply Late", "closing"},
       IDialog::kClosedOK,
       {kName}},
      {"Cancel",
       [] { HostUIUser::SetText(kName, "Dropped"); },
       kCancelButtonWidgetID,
       {"init", "text 0x1B5502 0x603", "pressed 0x2 0x602", "cancel", "closing"},
       IDialog::kClosedCancelled,
       {}},
      {"Reset empties the fields and the dialog stays open",
       [] {
         // Reset logs "reset" alone, with no "pressed" line and no text notice for the emptied
         // field. The name is gone by the time OK is pressed, so that OK is refused and the row
         // ends cancelled.
         HostUIUser::SetText(kName, "Gone");
         EXPECT_TRUE(HostUIUser::Press(kResetButtonWidgetID));
       },
       kOKButtonWidgetID,
       {"init", "text 0x1B5502 0x603", "reset", "pressed 0x1 0x602", "validate", "cancel", "closing"},
       IDialog::kClosedCancelled,
       {kName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one log and one record. Both are emptied so that a row is compared with its
    // own lines and finds exactly one dialog recorded.
    UITest::Log().clear();
    HostUIUser::ClearRecord();
    InterfacePtr<IDialog> dialog = NewDialog();
    HostUIUser::QueueTurn({kDialogRsrc, c.actions, c.end});
    dialog->Open();
    EXPECT_EQ(UITest::Log(), c.log);
    EXPECT_EQ(dialog->GetResult(), c.result);
    EXPECT_FALSE(dialog->IsOpen());
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    const HostUIUser::DialogRecord record = HostUIUser::GetRecord()[0];
    EXPECT_EQ(record.refusals, c.refusals);
    EXPECT_EQ(record.result, c.result);
    EXPECT_EQ(record.title, PMString("Job Details"));
    EXPECT_TRUE(record.answered);
    if (!c.refusals.empty()) {
      // Read after the dialog has closed: the widget named by the last refusal is still the
      // selected one, even in the row where a later OK succeeded.
      EXPECT_EQ(dialog->GetSelectedWidget(), c.refusals.back());
    }
  }
  EXPECT_FALSE(Mgr()->IsModalDialogOpen());
  EXPECT_TRUE(failures_.empty());
}

// No turn is queued, so Open must cancel the dialog rather than wait. `answered` tells this from a
// person's Cancel, which gives the same result; the log also lacks "pressed 0x2".
TEST_F(UIScenarioTest, AModalDialogNobodyAnswersIsCancelledAndRecordedSo) {
  InterfacePtr<IDialog> dialog = NewDialog();
  dialog->Open();
  EXPECT_EQ(dialog->GetResult(), IDialog::kClosedCancelled);
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
  EXPECT_FALSE(HostUIUser::GetRecord()[0].answered);
  EXPECT_EQ(UITest::Log(), (Log{"init", "cancel", "closing"}));
}

TEST_F(UIScenarioTest, ATurnMeantForAnotherDialogCancelsAndSaysSo) {
  InterfacePtr<IDialog> dialog = NewDialog();
  // The turn names the message, but the job dialog is the one that opens. The mismatch must not
  // run the actions, and it is written as a failure text into that dialog's record.
  HostUIUser::QueueTurn({kMessageRsrc, [] { FAIL() << "the actions of a turn for another dialog do not run"; }});
  dialog->Open();
  EXPECT_EQ(dialog->GetResult(), IDialog::kClosedCancelled);
  EXPECT_NE(HostUIUser::GetRecord()[0].failure.find("expected dialog 40400"), std::string::npos);
}

TEST_F(UIScenarioTest, ADialogOpenedDuringAModalDialogStacksOnTopAndIsAnsweredFirst) {
  // While the job dialog applies, it opens a message; the message takes the
  // next turn, closes, and the job dialog then finishes.
  gOnApply = [] {
    gOnApply = nullptr;  // the message's own apply opens nothing
    EXPECT_TRUE(Mgr()->IsModalDialogOpen());
    InterfacePtr<IDialog> message = NewDialog(kMessageRsrc);
    message->Open();
    EXPECT_EQ(message->GetResult(), IDialog::kClosedOK);
    UITest::Log().push_back("message closed");
  };
  InterfacePtr<IDialog> dialog = NewDialog();
  // Both turns are queued before the first Open, since the message opens inside that call. They
  // are taken in the order the dialogs open. Neither names an end button, and both dialogs end
  // with kClosedOK.
  HostUIUser::QueueTurn({kDialogRsrc, [] { HostUIUser::SetText(kName, "Cover"); }});
  HostUIUser::QueueTurn({kMessageRsrc, [&] {
    EXPECT_EQ(Mgr()->GetOpenDialogs().size(), 2u);
    EXPECT_EQ(Mgr()->GetFrontmostDialog()->GetRsrcID(), kMessageRsrc);
    EXPECT_FALSE(HostUIUser::SetText(kName, "x")) << "only the top dialog takes input";
  }});
  dialog->Open();

  EXPECT_EQ(dialog->GetResult(), IDialog::kClosedOK);
  // Records stand in the order of opening, not closing: the job dialog is first although it closes
  // last. `depth` is the number of dialogs underneath, 0 for the job dialog and 1 for the message.
  const auto record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].rsrcID, kDialogRsrc);
  EXPECT_EQ(record[0].depth, 0);
  EXPECT_EQ(record[1].rsrcID, kMessageRsrc);
  EXPECT_EQ(record[1].depth, 1);
  const Log log = UITest::Log();
  const auto closedAt = std::find(log.begin(), log.end(), "message closed");
  ASSERT_NE(closedAt, log.end());
  // "message closed" is logged after the message's Open has returned, so a "closing" at the very
  // end can come only from the job dialog.
  EXPECT_EQ(log.back(), "closing") << "the job dialog closes after the message";
  EXPECT_FALSE(Mgr()->IsModalDialogOpen());
  EXPECT_TRUE(Mgr()->GetOpenDialogs().empty());
}

TEST_F(UIScenarioTest, AnAlertDuringAModalDialogStacksOnTopAndTheDialogGoesOnAfter) {
  // SetUp makes no call to HostAlerts::Reset, so this case clears the queued answers and the
  // record itself, here and again at its end.
  HostAlerts::Reset();
  HostAlerts::QueueAnswer({1, {}});
  InterfacePtr<IDialog> dialog = NewDialog();
  HostUIUser::QueueTurn({kDialogRsrc, [] {
    HostUIUser::SetText(kName, "Cover");
    // Uses up the one queued answer: button 1 comes back as kNo. The alert after it finds the
    // queue empty and returns the default passed as its last argument, also 1.
    EXPECT_EQ(HostAlerts::AskYesNoCancel(PMString("Save"), PMString::Verbatim("Save <Cover>?"), 40600), HostAlerts::kNo);
    // Nothing scripted and, offscreen, nobody to ask: the default button.
    EXPECT_EQ(HostAlerts::ShowAlert(PMString("Note"), PMString("Saved"), 40400, {"OK", "Show"}, 1), 1);
  }});
  dialog->Open();
  EXPECT_EQ(dialog->GetResult(), IDialog::kClosedOK) << "the dialog went on after the alerts";
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 2u);
  // Both alerts stand directly on the job dialog. The first is over before the second comes, so
  // neither reaches depth 2; the one shown after the dialog has closed has depth 0.
  EXPECT_EQ(alerts[0].depth, 1);
  EXPECT_EQ(alerts[1].depth, 1);
  EXPECT_EQ(HostAlerts::ShowAlert(PMString("Later"), PMString("x"), 0), 0);
  EXPECT_EQ(HostAlerts::GetRecord().back().depth, 0);
  HostAlerts::Reset();
}

// The log stops at the step that threw and goes straight to "closing", without "cancel": a failed
// dialog is neither confirmed nor cancelled, and its result is kClosedFailed.
TEST_F(UIScenarioTest, AControllerThatThrowsClosesTheDialogAndReportsOnce) {
  struct Case {
    const char* where;
    Log log;
    const char* failure;
  };
  const Case cases[] = {
      {"init", {"init", "closing"}, "Job Details: server refused the profile list"},
      {"apply", {"init", "text 0x1B5502 0x603", "pressed 0x1 0x602", "validate", "apply Cover", "closing"},
       "Job Details: check-in failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    UITest::Log().clear();
    failures_.clear();
    HostUIUser::Reset();
    ThrowIn() = c.where;
    InterfacePtr<IDialog> dialog = NewDialog();
    // With "init" throwing, the dialog closes before any action is played, so its log has no text
    // line. The turn must still leave the queue, or the next dialog would take it.
    HostUIUser::QueueTurn({kDialogRsrc, [] { HostUIUser::SetText(kName, "Cover"); }});
    dialog->Open();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetResult(), IDialog::kClosedFailed);
    EXPECT_EQ(UITest::Log(), c.log);
    // Comparing the whole vector checks the text and also that the failure was reported once, not
    // again while the dialog was closing.
    EXPECT_EQ(failures_, (std::vector<std::string>{c.failure}));
    EXPECT_FALSE(Mgr()->IsModalDialogOpen());
    EXPECT_TRUE(Mgr()->GetOpenDialogs().empty());
    EXPECT_NE(HostUIUser::GetRecord()[0].failure, "");
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the failed dialog's turn is not left for the next one";
  }
}

// The dialog is never opened: its panel and widgets are there as soon as it is created, and that
// is enough to set and read texts.
TEST_F(UIScenarioTest, TextsAreShownAsTheyAreUnlessTheyAreKeys) {
  HostStrings::AddTranslation("0x1aa100kGreetingKey", "Hello");
  InterfacePtr<IDialog> dialog = NewDialog(kMessageRsrc);
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel->FindWidget(kMessageText), IID_ITEXTCONTROLDATA);
  struct Case {
    PMString text;
    const char* shown;
  };
  // The first two rows hold the same characters and differ only in Verbatim, which stops the
  // lookup of a key. The third checks that markup and entities are neither interpreted nor
  // escaped.
  const Case cases[] = {
      {PMString("0x1aa100kGreetingKey"), "Hello"},
      {PMString::Verbatim("0x1aa100kGreetingKey"), "0x1aa100kGreetingKey"},
      {PMString::Verbatim("<b>Rock & Roll</b> &amp; <i>more</i>"), "<b>Rock & Roll</b> &amp; <i>more</i>"},
  };
  for (const Case& c : cases) {
    text->SetString(c.text);
    EXPECT_EQ(text->GetShownString().GetUTF8String(), c.shown);
    // The opening quote is part of the search, so the shown text must begin right after it in the
    // dump.
    EXPECT_NE(HostWidgets::Dump(dialog->GetDialogPanel()).find(std::string("\"") + c.shown), std::string::npos);
  }
}

// --- tree views ---------------------------------------------------------

class TreeObserver : public CObserver {
 public:
  // `changedBy` is read as a NodeID only for the expand and collapse notices. A selection notice
  // logs a fixed word and leaves the pointer alone.
  void Update(ClassID change, ISubject*, PMIID, void* changedBy) override {
    if (change == kListSelectionChangedMessage) log.push_back("selection");
    if (change == kNodeExpandedMessage) log.push_back("expanded " + static_cast<NodeID*>(changedBy)->GetDescription().GetUTF8String());
    if (change == kNodeCollapsedMessage) log.push_back("collapsed " + static_cast<NodeID*>(changedBy)->GetDescription().GetUTF8String());
  }
  Log log;
};

TEST_F(UIScenarioTest, ATreeOfTenThousandJobsIsExpandedAndSelectedByNodeID) {
  SetTreeShape(1000, 9);  // 1,000 jobs with 9 children each: 10,000 rows
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  ASSERT_TRUE(panel);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kTreePanel);
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
  InterfacePtr<ISubject> subject(tree, IID_ISUBJECT);
  TreeObserver observer;
  subject->AttachObserver(&observer, IID_ITREEVIEWCONTROLLER);
  subject->AttachObserver(&observer, IID_ITREEVIEWMGR);

  // The second argument asks for a notice. All 1,000 jobs are expanded, but only jobs 0 and 1 are
  // told to the observer, which keeps its log short and puts the collapse of job 1 at index 2.
  for (int32 r = 0; r < 1000; ++r) rows->ExpandNode(Node(r), r < 2);
  EXPECT_EQ(rows->GetExpandedNodes().size(), 1000u);
  EXPECT_TRUE(rows->IsNodeExpanded(Node(999)));
  rows->CollapseNode(Node(1));
  EXPECT_FALSE(rows->IsNodeExpanded(Node(1)));

  // Chosen bottom-up: selection order is the user's, display order the rows'.
  const std::vector<NodeID> chosen = {Node(999, 8), Node(500), Node(0, 3)};
  EXPECT_TRUE(HostUIUser::SelectTreeRows(kTree, chosen, panel.get()));
  EXPECT_EQ(selection->GetSelectedItems(), chosen);
  EXPECT_EQ(selection->GetSelectedItemsDisplayOrder(), (std::vector<NodeID>{Node(0, 3), Node(500), Node(999, 8)}));
  // The jobs are numbered 0 to 999, so 1000 is the first number past the end.
  EXPECT_FALSE(selection->Select(Node(1000))) << "a node the adapter does not reach";
  EXPECT_FALSE(selection->Select(Node(-1, -1))) << "the root is no row";

  ASSERT_GE(observer.log.size(), 4u);
  EXPECT_EQ(observer.log[0], "expanded job0");
  EXPECT_EQ(observer.log[1], "expanded job1");
  EXPECT_EQ(observer.log[2], "collapsed job1");
  // Everything after the two expansions and the collapse must be a selection notice. How many
  // there are is left open: a log of 6 entries needs 3 of them.
  EXPECT_EQ(std::count(observer.log.begin(), observer.log.end(), "selection"),
            static_cast<long>(observer.log.size()) - 3);
  const std::string dump = HostWidgets::Dump(panel.get());
  EXPECT_NE(dump.find("selected {job999.8,job500,job0.3}"), std::string::npos) << dump;

  // Clearing the tree drops the selection and the expanded nodes together, so neither can name
  // rows that are gone.
  rows->ClearTree();
  EXPECT_TRUE(selection->GetSelectedItems().empty());
  EXPECT_TRUE(rows->GetExpandedNodes().empty());
  // The observer is a local declared after the panel and is destroyed before it. It is detached
  // from both protocols it was attached to, or the tree's subject would keep a pointer to a dead
  // object.
  subject->DetachObserver(&observer, IID_ITREEVIEWCONTROLLER);
  subject->DetachObserver(&observer, IID_ITREEVIEWMGR);
  panels->UnregisterPanel(kTreePanel);
}

// Of two widgets of one ID the one nearer the top is found, even when the
// deeper one comes first in its panel's children.
TEST_F(UIScenarioTest, AWidgetNearerTheTopWinsOverADeeperOneOfTheSameID) {
  constexpr WidgetID kTwice = 0x1B55E9;
  WidgetSpec deep = HostWidgets::Widget(WidgetKind::kPanel, 0x1B55E1);
  WidgetSpec deeper = HostWidgets::Widget(WidgetKind::kPanel, 0x1B55E2);
  // Children are filled in from the bottom up: a parent's list takes its own copy of a spec, so
  // anything added to `deeper` after the next line would not reach `deep`.
  deeper.children = {HostWidgets::Widget(WidgetKind::kEditBox, kTwice)};
  deep.children = {deeper};
  WidgetSpec near = HostWidgets::Widget(WidgetKind::kPanel, 0x1B55E3);
  near.children = {HostWidgets::Widget(WidgetKind::kEditBox, 0x1B55E4), HostWidgets::Widget(WidgetKind::kEditBox, kTwice)};
  WidgetSpec root = HostWidgets::Widget(WidgetKind::kPanel, 0x1B55E0);
  // `deep` comes first on purpose. A search that went down each branch in turn would meet the ID
  // at level three, under `deep`, before the one at level two, under `near`.
  root.children = {deep, near, HostWidgets::Widget(WidgetKind::kEditBox, 0x1B55EA)};
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(root));
  InterfacePtr<IPanelControlData> widgets(panel.get(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(widgets);
  // The two widgets share an ID, so they can be told apart only by pointer. Each is fetched from
  // its own parent with depth 1, which cannot return the other.
  InterfacePtr<IPanelControlData> nearPanel(widgets->FindWidget(0x1B55E3, 1), IID_IPANELCONTROLDATA);
  InterfacePtr<IPanelControlData> deeperPanel(widgets->FindWidget(0x1B55E2), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(nearPanel && deeperPanel);
  IControlView* nearOne = nearPanel->FindWidget(kTwice, 1);
  ASSERT_NE(nearOne, nullptr);
  EXPECT_EQ(widgets->FindWidget(kTwice), nearOne) << "two levels down, before the one three levels down";
  // A limit of 2 just reaches the nearer widget; a limit of 1 stops at the panel's own children
  // and finds neither.
  EXPECT_EQ(widgets->FindWidget(kTwice, 2), nearOne);
  EXPECT_EQ(widgets->FindWidget(kTwice, 1), nullptr);
  EXPECT_NE(widgets->FindWidget(0x1B55EA, 1), nullptr) << "a child of the panel itself";
  ASSERT_NE(deeperPanel->FindWidget(kTwice, 1), nullptr);
  EXPECT_NE(deeperPanel->FindWidget(kTwice, 1), nearOne) << "the deeper one is a widget of its own";
  EXPECT_EQ(widgets->FindWidget(0x1B55FF), nullptr);
}

// --- the keyboard focus ---------------------------------------------------

TEST_F(UIScenarioTest, TheKeyboardFocusIsReadBackAndGoesWithItsWidget) {
  WidgetSpec root = HostWidgets::Widget(WidgetKind::kPanel, 0x1B55E1);
  WidgetSpec hidden = HostWidgets::Widget(WidgetKind::kEditBox, 0x1B55E3);
  hidden.visible = kFalse;
  root.children = {HostWidgets::Widget(WidgetKind::kEditBox, 0x1B55E2), hidden};
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(root));
  InterfacePtr<IPanelControlData> widgets(panel.get(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(widgets);
  // Starts from no focus, which reads back as ID 0, so the first ID seen below comes from this
  // case's own call.
  HostUI::SetFocus(nullptr);
  EXPECT_EQ(HostUIUser::FocusedWidgetID(), 0);
  HostUI::SetFocus(widgets->FindWidget(0x1B55E2));
  EXPECT_EQ(HostUIUser::FocusedWidgetID(), 0x1B55E2);
  HostUI::SetFocus(widgets->FindWidget(0x1B55E3));
  // The refused call leaves the focus where it was; it does not clear it.
  EXPECT_EQ(HostUIUser::FocusedWidgetID(), 0x1B55E2) << "a hidden widget cannot take the focus";
  // `widgets` holds a reference to the same panel, so both pointers must be released before the
  // panel and its edit box are destroyed. GetFocus must then return null and not the old address.
  widgets.reset();
  panel.reset();
  EXPECT_EQ(HostUI::GetFocus(), nullptr) << "the focused widget went with its panel";
}

// A list of nodes is selected in one go: in its order, without the nodes the
// adapter does not reach or the selection holds already, told once. The same
// whether the nodes' class hashes them or only orders them.
TEST_F(UIScenarioTest, AListOfTreeNodesIsSelectedWithOneNotice) {
  for (const bool hashed : {false, true}) {
    SCOPED_TRACE(hashed ? "nodes that hash" : "nodes kept in order");
    TestNodesHash() = hashed;
    SelectAListOfTreeNodes();
    // An ASSERT that fails in the helper returns from the helper only, so the flag is still put
    // back here.
    TestNodesHash() = false;
  }
}

void UIScenarioTest::SelectAListOfTreeNodes() {
  SetTreeShape(10, 2);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  ASSERT_TRUE(panel);
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
  InterfacePtr<ISubject> subject(tree, IID_ISUBJECT);
  ASSERT_TRUE(selection && subject);
  // Selected before the observer is attached, so that the count of notices below covers
  // SelectNodes alone.
  ASSERT_TRUE(selection->Select(Node(1), kFalse));
  TreeObserver observer;
  subject->AttachObserver(&observer, IID_ITREEVIEWCONTROLLER);

  // Traced in order: 3 is added, 1000 lies beyond the ten rows, 1 is already selected, child 1 of
  // row 0 is added, and the second 3 is a duplicate. That makes 2 added, placed after the 1
  // selected earlier.
  EXPECT_EQ(selection->SelectNodes({Node(3), Node(1000), Node(1), Node(0, 1), Node(3)}), 2);
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{Node(1), Node(3), Node(0, 1)}));
  EXPECT_EQ(std::count(observer.log.begin(), observer.log.end(), "selection"), 1);

  observer.log.clear();
  EXPECT_EQ(selection->SelectNodes({Node(1000), Node(3)}), 0);
  EXPECT_TRUE(observer.log.empty()) << "nothing added, nothing told";
  selection->Deselect(Node(3));
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{Node(1), Node(0, 1)}));
  // A root row and its child hash alike and stay two nodes.
  EXPECT_TRUE(selection->Select(Node(0), kFalse));
  EXPECT_TRUE(selection->IsSelected(Node(0)) && selection->IsSelected(Node(0, 1)));
  // The parent and its child 1 are selected, but child 0 was never chosen: selecting a row does
  // not select what is under it.
  EXPECT_FALSE(selection->IsSelected(Node(0, 0)));
  selection->Deselect(Node(0, 1));
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{Node(1), Node(0)}));
  // The selection order is 1 then 0, as they were chosen; the display order follows the rows and
  // gives 0 then 1.
  EXPECT_EQ(selection->GetSelectedItemsDisplayOrder(), (std::vector<NodeID>{Node(0), Node(1)}));
  selection->DeselectAll(kFalse);
  EXPECT_FALSE(selection->IsSelected(Node(1)));
  EXPECT_EQ(selection->SelectNodes({Node(1)}), 1) << "a node deselected with all may be selected again";
  subject->DetachObserver(&observer, IID_ITREEVIEWCONTROLLER);
}

// Children are selected in one go under parents that the tree reaches, that
// it does not, or that it no longer reaches: each child is still asked of its
// own parent once that parent is known to be reached, and what was known in
// one selection is not taken for the truth in the next.
TEST_F(UIScenarioTest, ChildrenUnderSharedParentsAreEachCheckedOnTheirOwn) {
  for (const bool hashed : {false, true}) {
    SCOPED_TRACE(hashed ? "nodes that hash" : "nodes kept in order");
    TestNodesHash() = hashed;
    SelectChildrenUnderSharedParents();
    TestNodesHash() = false;
  }
}

void UIScenarioTest::SelectChildrenUnderSharedParents() {
  SetTreeShape(10, 2);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  ASSERT_TRUE(panel);
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITreeViewController> selection(children->FindWidget(kTree), IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(selection);
  // 0 and 3 are reached, 1000 is not; row 0 has no fifth child.
  EXPECT_EQ(selection->SelectNodes({Node(0, 0), Node(0, 5), Node(1000, 0), Node(0, 1), Node(1000, 1), Node(3, 1)}), 3);
  // With two children a row, numbered 0 and 1, child 5 of row 0 fails although its parent is
  // reached. Both children of row 1000 fail with their parent. The three left keep the order of
  // the list.
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{Node(0, 0), Node(0, 1), Node(3, 1)}));

  // Row 3 is gone: its other child is not reached any more.
  SetTreeShape(2, 2);
  // SetTreeShape changes what the existing tree's adapter reports, so the same controller now has
  // rows 0 and 1 only. The old selection is emptied first, or its nodes would show up in the
  // comparison below.
  selection->DeselectAll(kFalse);
  // Row 3 was reached in the call before, and that answer must not be reused: its child 0 is
  // turned down, and child 1 of row 1 is the single node added.
  EXPECT_EQ(selection->SelectNodes({Node(3, 0), Node(1, 1)}), 1);
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{Node(1, 1)}));
  // The shape belongs to the test plug-in and not to this tree, so the smaller one would outlast
  // the helper.
  SetTreeShape(10, 2);
}

// --- panels ---------------------------------------------------------------

TEST_F(UIScenarioTest, APanelShowsInItsPaletteAndHidesWithIt) {
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kMessageRsrc));
  // The panel manager knows a panel by its widget ID, so the ID is set before the panel is
  // registered.
  panel->SetWidgetID(0x1B551B);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  EXPECT_FALSE(panels->IsPanelShown(0x1B551B)) << "a registered panel starts hidden";
  panels->SetPaletteLabel(0x1B551B, IPanelMgr::kPaletteTitle, PMString::Verbatim("Jobs <all>"));
  panels->SetPalettePosition(0x1B551B, PMPoint(40, 60));
  panels->ShowPanel(0x1B551B);
  EXPECT_TRUE(panels->IsPanelShown(0x1B551B));
  EXPECT_EQ(panels->GetPaletteLabel(0x1B551B, IPanelMgr::kPaletteTitle), PMString("Jobs <all>"));
  EXPECT_EQ(panels->GetPalettePosition(0x1B551B).X(), PMReal(40));
  // The panel's observer (the test dialog boss carries one) watches while shown.
  UITest::Log().clear();
  EXPECT_TRUE(HostUIUser::Press(kOKButtonWidgetID, panel.get()));
  // In a panel the OK button is an ordinary button: its press is logged, but no "validate" or
  // "closing" follows as it would in a dialog.
  EXPECT_EQ(UITest::Log(), (Log{"pressed 0x1 0x602"}));
  panels->HidePanel(0x1B551B);
  EXPECT_FALSE(panels->IsPanelShown(0x1B551B));
  UITest::Log().clear();
  // The result of the press does not matter here; what counts is that the observer no longer hears
  // of it.
  HostUIUser::Press(kOKButtonWidgetID, panel.get());
  EXPECT_TRUE(UITest::Log().empty()) << "detached when hidden";
  // Showing an unregistered ID must not add an entry: the count stays at 1 and the first panel is
  // still this one.
  panels->ShowPanel(0x1B55FF);  // unknown: nothing
  EXPECT_EQ(panels->GetPanelCount(), 1);
  EXPECT_EQ(panels->GetNthPanelWidgetID(0), 0x1B551B);
  panels->UnregisterPanel(0x1B551B);
}

}  // namespace
