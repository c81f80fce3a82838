// Which plug-in actions are enabled, and their menu texts, for a table of
// situations: logged in or out, how many jobs the panel has selected, InDesign
// or InCopy, and what the front document is. Also what a failing rule leaves.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostShell.h"
#include "IActionComponent.h"
#include "QZUIEnablingRules.h"
#include "QZUIID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace enabling_rules_test {

namespace {

// The host's list: each entry starts in a state no rule gives (3) so that
// an entry the rules leave alone shows.
class StateList : public IActionStateList {
 public:
  // The three result vectors take their length from the parameter, so one index serves the ID,
  // state, name and tip of an entry. Names and tips start empty, so an action that gets no tip
  // from the rules compares equal to "".
  explicit StateList(const std::vector<ActionID>& ids)
      : ids_(ids), states_(ids.size(), 3), names_(ids.size()), tips_(ids.size()) {}
  int32 Length() const override { return static_cast<int32>(ids_.size()); }
  // The index is not checked here or in the setters below; n has to lie between 0 and Length() -
  // 1.
  ActionID GetNthAction(int32 n) const override { return ids_[n]; }
  // The new state replaces the old one whole. No bits are merged, so the last write to an entry is
  // what the tests see.
  void SetNthActionState(int32 n, int16 state) override { states_[n] = state; }
  int16 GetNthActionState(int32 n) const override { return states_[n]; }
  void SetNthActionName(int32 n, const PMString& name) override { names_[n] = name.GetUTF8String(); }
  void SetNthActionTip(int32 n, const PMString& tip) override { tips_[n] = tip.GetUTF8String(); }
  // An ID that is not in the list gives "(none)", which differs from the empty tip of an action
  // that is listed but has no reason. An expected "" therefore also proves that the action was in
  // the list. With a duplicated ID the first entry answers.
  std::string TipOf(ActionID id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id) return tips_[i];
    return "(none)";
  }
  // Equality is tested here, not the enabled bit: an entry that is enabled and also checked holds
  // two flags and is left out. Tests that expect a checked item must read StateOf instead.
  std::set<ActionID> Enabled() const {
    std::set<ActionID> enabled;
    for (size_t i = 0; i < ids_.size(); ++i)
      if (states_[i] == IActionStateList::kEnabledAction) enabled.insert(ids_[i]);
    return enabled;
  }
  // -1 marks an ID that is not in the list. It differs from the starting 3, so a missing entry and
  // an untouched one can be told apart.
  int16 StateOf(ActionID id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id) return states_[i];
    return -1;
  }
  // Works like TipOf: "(none)" for an unlisted action, and the empty string for a listed one whose
  // name was not set.
  std::string NameOf(ActionID id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id) return names_[i];
    return "(none)";
  }

 private:
  // Four parallel vectors, sized once in the constructor. The order is that of the IDs passed in,
  // which matters where a test compares the order in which entries were handled.
  std::vector<ActionID> ids_;
  std::vector<int16> states_;
  std::vector<std::string> names_;
  std::vector<std::string> tips_;
};

// One value answers both RunningInCopy and RunningInDesign, so exactly one of them is true in each
// situation.
enum class App { kInDesign, kInCopy };
// Each value stands for a bundle of answers. kManaged has the job label, managed links and both
// job IDs; kReadOnlyCopy has the label, the read-only fact and the job ID from the path alone;
// kUnmanaged merely exists; kNone answers no to each document fact.
enum class Front { kNone, kManaged, kReadOnlyCopy, kUnmanaged };

// A panel of layout jobs, each a child of another job, whose every job
// qualifies for everything; the situation decides the rest.
class Situation : public QZUIEnablingRules {
 public:
  bool loggedIn = true;
  // How many jobs the panel reports, named job0, job1 and so on. The number has no effect while
  // loggedIn is false, because both PanelSelection and PanelAnswer then work from zero.
  size_t selected = 0;
  App app = App::kInDesign;
  Front front = Front::kNone;
  // Drives the panel controller, the panel's jobs model and the widget together. The jobs
  // controller is answered apart from it and stays present when the panel is gone.
  bool panel = true;
  // Makes PanelSelection throw, and with it TopLevelSelection, to show what an update leaves
  // behind when a question to the panel fails halfway.
  bool throwOnSelection = false;
  bool detailPaneShown = false;
  bool activeDocumentPanelShown = false;
  // Texts handed to DeferException, in order. An empty vector after an update means that no
  // failure was reported, and its size shows how often one was.
  std::vector<std::string> deferred;
  // One text for each hand-over to the host, in order, made of the component's ID in decimal and
  // the length of the list passed with it.
  std::vector<std::string> passedToHost;
  int routeMenuRebuilds = 0;
  // Counts calls of PanelSelection, including those that throw and those made through
  // TopLevelSelection.
  int selectionReads = 0;
  // The true file names of the records the details fetch gives; a job not
  // named has no record.
  std::map<std::string, std::string> trueFileNames;
  // The IDs asked for, in order, also those without a record, so that a repeated or skipped fetch
  // shows.
  std::vector<std::string> fetched;
  // What the panel answers in place of "every selected job qualifies".
  std::map<PanelCount, int32> panelCounts;
  // This flag and the next are one answer for whichever job is asked about, so a running check-out
  // or check-in holds for the whole selection.
  bool checkoutInProcess = false;
  bool checkinInProcess = false;
  // The answers on one job that are no (every other is yes).
  std::set<JobQuery> refused;
  // The answers on the selection that are none (every other is all of it).
  std::set<JobsQuery> refusedJobs;
  // One record shared by every job: HoldOf ignores the ID. A case changes just the fields it is
  // about and leaves the others at the defaults of JobHold.
  JobHold hold;
  bool renamable = true;

 protected:
  JobHold HoldOf(const PMString&) override { return hold; }
  void RebuildRouteArticlesMenu() override { ++routeMenuRebuilds; }
  bool IsLoggedIn() override { return loggedIn; }
  bool RunningInCopy() override { return app == App::kInCopy; }
  bool RunningInDesign() override { return app == App::kInDesign; }
  bool HasPanelController() override { return panel; }
  bool HasJobsController() override { return true; }
  bool HasPanelJobsModel() override { return panel; }
  bool HasWidget() override { return panel; }
  // The read is counted before the throw, so a failing read still shows in selectionReads. While
  // logged out the result is empty even when selected is 2, as in the case of a logged-out user
  // with a managed layout open.
  K2Vector<PMString> PanelSelection() override {
    ++selectionReads;
    if (throwOnSelection) throw std::runtime_error("the panel is going away");
    K2Vector<PMString> ids;
    if (!loggedIn) return ids;  // the panel reports nothing while no user is logged in
    for (size_t i = 0; i < selected; ++i) ids.push_back(PMString(("job" + std::to_string(i)).c_str()));
    return ids;
  }
  // Treats every selected job as top level. It goes through PanelSelection, so it counts as a read
  // and throws under the same flag.
  K2Vector<PMString> TopLevelSelection() override { return PanelSelection(); }
  // An entry in panelCounts wins, even a 0 and even while logged out. Without one the answer
  // follows the selection: with two jobs kCheckout gives 2 and kPlace gives 1.
  int32 PanelAnswer(PanelCount what, const PMString&) override {
    const auto told = panelCounts.find(what);
    if (told != panelCounts.end()) return told->second;
    const int32 n = static_cast<int32>(loggedIn ? selected : 0);
    switch (what) {
      // This count works against the actions: a locked job greys them. The default of "every job
      // qualifies" must therefore be 0 here and not n.
      case PanelCount::kLocked: return 0;
      // These two answer 0 or 1 and not a number of jobs. With two jobs selected they still say 1,
      // and the table expects Place and Open Working File to stay enabled.
      case PanelCount::kPlace:
      case PanelCount::kOpenWorkingFile: return n == 0 ? 0 : 1;
      default: return n;
    }
  }
  // The detail pane (what Show Job Details toggles) as the situation says;
  // its inner widgets keep their own flags whether the pane shows or not.
  bool PanelWidgetVisible(WidgetID id) override { return id == kQZUIDetailPaneWidgetID ? detailPaneShown : true; }
  // Either none of the jobs or all of them, with no partial count. An empty list gives 0 whether
  // or not the question is refused.
  int32 JobsAnswer(JobsQuery what, const K2Vector<PMString>& ids) override {
    return refusedJobs.count(what) ? 0 : static_cast<int32>(ids.size());
  }
  // The refused set is looked at before the switch, so a listed question is answered no even where
  // a flag or a fixed yes would say otherwise.
  bool JobAnswer(JobQuery what, const PMString&) override {
    if (refused.count(what)) return false;
    switch (what) {
      case JobQuery::kCheckoutInProcess:
        return checkoutInProcess;
      case JobQuery::kCheckinInProcess:
        return checkinInProcess;
      // A yes to one of these would make the job something other than a plain layout that is
      // neither placed nor being edited, and would bring other rules into play. They must be
      // listed, since the default below is yes.
      case JobQuery::kInEditModeInAnyPanel:
      case JobQuery::kVornithTextComponent:
      case JobQuery::kPlaced:
      case JobQuery::kTextJob:
      case JobQuery::kTxtJob:
        return false;
      // Move To Root depends on this yes. A case that puts kHasParent into the refused set expects
      // the action greyed with the reason that the job is at the top already.
      case JobQuery::kHasParent:
        return true;
      default:
        return true;
    }
  }
  // The same InDesign path for each job, whatever ID is asked. StoryInFront replaces it with an
  // .icml path, which makes its job a story for the companion editor.
  PMString WorkFile(const PMString&, bool) override { return PMString("/work/Layout.indd"); }
  // The ID is recorded before the lookup, so a fetch without a result counts too. A missing record
  // and a record with an empty name both come back as an empty string.
  PMString FetchedTrueFileName(const PMString& id) override {
    fetched.push_back(id.GetUTF8String());
    const auto found = trueFileNames.find(id.GetUTF8String());
    return found == trueFileNames.end() ? PMString() : PMString(found->second.c_str());
  }
  bool IsHavingChildren(const K2Vector<PMString>& ids) override { return !ids.empty(); }
  // The working file is reported as found for every job, which leaves renamable as the one thing
  // that can refuse the rename here.
  bool CanRenameWorkingFile(const PMString&, bool& found) override {
    found = true;
    return renamable;
  }
  // Facts not named here are no, including kinds added to DocFact later. A new rule that needs a
  // yes from the front document needs its own case, or it stays greyed in all situations.
  bool DocFactOf(DocFact fact) override {
    switch (fact) {
      case DocFact::kExists: return front != Front::kNone;
      case DocFact::kJobIDLabel: return front == Front::kManaged || front == Front::kReadOnlyCopy;
      case DocFact::kReadOnly: return front == Front::kReadOnlyCopy;
      case DocFact::kManagedLinks: return front == Front::kManaged;
      default: return false;
    }
  }
  // Empty for a read-only copy, although FrontDocPathJobID below still finds L1 for it. That
  // difference lets such a copy be recognised as a job's document while the actions that change
  // the job stay off.
  PMString FrontDocJobID() override { return PMString(front == Front::kManaged ? "L1" : ""); }
  PMString FrontDocPathJobID() override {
    return PMString(front == Front::kManaged || front == Front::kReadOnlyCopy ? "L1" : "");
  }
  bool CanCheckInJob(const PMString&) override { return true; }
  // The no answers from here on describe a document without a usable text selection, selected text
  // frame or placed story. Insert Text is accordingly in none of the expected sets of the first
  // table.
  bool CanInsertAtTextSelection() override { return false; }
  K2Vector<PMString> SelectedItemJobIDs() override { return K2Vector<PMString>(); }
  bool IsSelectedItemTextFrame() override { return false; }
  bool IsWordsFlowEnabled() override { return false; }
  K2Vector<PMString> ActiveInCopyJobIDs() override { return K2Vector<PMString>(); }
  bool HasPlacedStories(PlacedStories) override { return false; }
  bool HasSelectedTextFramesWithLinks() override { return false; }
  bool CanChangeJobData() override { return true; }
  // More than one tenant, so that there is something to switch to; Switch Tenant is expected in
  // each logged-in set.
  int32 TenantCount() override { return 2; }
  bool CanShowOtherUsersJobs() override { return true; }
  // Says that the front item belongs to no job. StoryInFront overrides it from its managed flag to
  // test stories that do.
  bool IsNonQuzaraManagedItem() override { return true; }
  // Non-empty for a managed front document alone. The menu text joins it to the translated panel
  // name: "Document: " and "Layout L1" give "Document: Layout L1".
  PMString ActiveDocumentPanelName() override { return PMString(front == Front::kManaged ? "Layout L1" : ""); }
  bool IsActiveDocumentPanelShown() override { return activeDocumentPanelShown; }
  // Keys come back untranslated, so expected texts are the keys themselves and no string table is
  // needed. A reason keeps its placeholder visible: the held-by key filled with Carol Diaz ends in
  // "(Carol Diaz)", and a reason given no name ends in "()".
  PMString Translate(const char* key) override {
    // A reason's key, with the place of the name it is given.
    if (std::string(key).find("WhyNot") != std::string::npos) return PMString::Verbatim(std::string(key) + "(^1)");
    return PMString(std::string(key) == "0x1aa100kQuzaraPanelNamekey" ? "Document: " : key);
  }
  // Just records the call and sets no state. An entry handed to the host therefore keeps what it
  // had, and a state that did change came from the plug-in's own rules.
  void PassToHost(ClassID component, IActionStateList* list) override {
    passedToHost.push_back(std::to_string(component.Get()) + " of " + std::to_string(list->Length()));
  }
  void DeferException(const PMString& text) override { deferred.push_back(text.GetUTF8String()); }
};

// Every plug-in action with a rule, and two without one.
const std::vector<ActionID> kAll = {
    kQZUIShowLogFolderActionID, kQZUILoginLogoutActionID, kQZUIAboutActionID, kQZUIChangePasswordActionID,
    kQZUISwitchTenantActionID, kQZUIAssignJobsActionID, kQZUIDeleteJobsActionID, kQZUIDuplicateJobsActionID,
    kQZUIShowJobDetailsActionID, kQZUICheckoutActionID,
    kQZUICheckoutWithChildrenActionID, kQZUIInsertTextActionID, kQZUISaveVersionActionID, kQZUICheckInActionID,
    kQZUICancelCheckoutActionID, kQZUISwitchOrientationActionID, kQZUIRefreshAllPanelsActionID, kQZUIPlaceActionID,
    kQZUISetProfileActionID, kQZUIManageVersionsActionID,
    kQZUIRevertToPreviousActionID, kQZUIActiveDocumentPanelActionID, kQZUIUpdateWordsFlowJobActionID,
    kQZUIReplaceWordsFlowJobActionID, kQZUIWithdrawDocumentActionID, kQZUINewJobActionID,
    kQZUINewJobFromDocumentActionID, kQZUICheckInActiveDocumentActionID, kQZUINewChildJobActionID,
    kQZUIEditJobActionID,
    kQZUINewChildJobForPageItemActionID, kQZUISingleJobCheckInActionID, kQZUIUpdatePlacedItemsActionID,
    kQZUIUpdateSelectedJobsDocumentsActionID, kQZUIOpenWorkingFileActionID, kQZUIExportFrameToICMLActionID,
    kQZUICheckPlacedItemsUpdatesActionID, kQZUICheckSelectedJobUpdatesActionID, kQZUIExportJobToICMLActionID,
    kQZUIManageFiltersActionID,
    kQZUICheckOutAllStoriesActionID, kQZUICheckInAllStoriesActionID, kQZUISaveVersionAllStoriesActionID,
    kQZUIMoveToRootActionID, kQZUIRenameWorkingFileActionID, kQZUIEditActiveLayoutJobActionID,
    kQZUISaveVersionActiveDocumentActionID, kQZUICancelCheckoutActiveDocumentActionID,
    kQZUICheckoutAllChildrenActionID, kQZUIDownloadPlacedImagesActionID,
    kQZUIDownloadPlacedJobActionID, kQZUIOpenReadOnlyActionID, kQZUICopyWithoutLinkActionID,
    kQZUIConvertFileNameActionID, kQZUIRefreshPanelActionID /* refresh panel: no rule */,
    kQZUIShowDocumentationActionID /* documentation */};

// Always enabled while logged in, whatever is selected or open.
const std::set<ActionID> kSession = {kQZUIShowLogFolderActionID, kQZUILoginLogoutActionID, kQZUIAboutActionID,
                                     kQZUIChangePasswordActionID, kQZUISwitchTenantActionID,
                                     kQZUIShowJobDetailsActionID, kQZUIRefreshAllPanelsActionID, kQZUINewJobActionID,
                                     kQZUIManageFiltersActionID};

// The base set is taken by value, so kSession itself stays unchanged between cases. Actions named
// twice collapse into one, as in any set.
std::set<ActionID> With(std::set<ActionID> base, std::initializer_list<ActionID> more) {
  base.insert(more.begin(), more.end());
  return base;
}

// Compares the whole set of enabled actions in each situation, so an action enabled by mistake
// fails the test just as a missing one does. A new action with a rule has to be added to kAll and
// to the sets in which it is enabled.
TEST(EnablingRulesTest, EnabledSetsBySituation) {
  // Selection-only actions with one selected InDesign job in InDesign.
  const std::initializer_list<ActionID> oneJob = {kQZUIAssignJobsActionID, kQZUIDeleteJobsActionID,
                                                  kQZUIDuplicateJobsActionID, kQZUICheckoutActionID,
                                                  kQZUICheckoutWithChildrenActionID, kQZUISaveVersionActionID,
                                                  kQZUICancelCheckoutActionID, kQZUIPlaceActionID,
                                                  kQZUISetProfileActionID, kQZUIManageVersionsActionID,
                                                  kQZUIRevertToPreviousActionID, kQZUINewChildJobActionID,
                                                  kQZUIEditJobActionID, kQZUISingleJobCheckInActionID,
                                                  kQZUIOpenWorkingFileActionID, kQZUIMoveToRootActionID,
                                                  kQZUIRenameWorkingFileActionID, kQZUIOpenReadOnlyActionID,
                                                  kQZUIConvertFileNameActionID};
  // Two jobs: check-in of several instead of single check-in; the one-job actions go.
  const std::initializer_list<ActionID> twoJobs = {kQZUIAssignJobsActionID, kQZUIDeleteJobsActionID,
                                                   kQZUIDuplicateJobsActionID, kQZUICheckoutActionID,
                                                   kQZUICheckoutWithChildrenActionID,
                                                   kQZUISaveVersionActionID, kQZUICheckInActionID,
                                                   kQZUICancelCheckoutActionID, kQZUIPlaceActionID,
                                                   kQZUIOpenWorkingFileActionID,
                                                   kQZUIMoveToRootActionID, kQZUIOpenReadOnlyActionID,
                                                   kQZUIConvertFileNameActionID};
  struct Case {
    const char* name;
    bool loggedIn;
    size_t selected;
    App app;
    Front front;
    std::set<ActionID> enabled;
    // The expected text of the login item: the login key while logged out and the logout key while
    // logged in, since one item serves both.
    const char* loginText;
  } const cases[] = {
      {"logged out", false, 0, App::kInDesign, Front::kNone, {kQZUILoginLogoutActionID, kQZUIAboutActionID,
      kQZUIShowJobDetailsActionID}, "0x1aa100kQuzaraLoginKey"},
      {"logged out, a managed layout open", false, 2, App::kInDesign, Front::kManaged, {kQZUILoginLogoutActionID,
      kQZUIAboutActionID, kQZUIShowJobDetailsActionID},
       "0x1aa100kQuzaraLoginKey"},
      {"nothing selected", true, 0, App::kInDesign, Front::kNone, kSession, "0x1aa100kQuzaraLogoutKey"},
      {"one job", true, 1, App::kInDesign, Front::kNone, With(kSession, oneJob), "0x1aa100kQuzaraLogoutKey"},
      {"two jobs", true, 2, App::kInDesign, Front::kNone, With(kSession, twoJobs), "0x1aa100kQuzaraLogoutKey"},
      // InCopy: the selected layouts are InDesign documents, so the life-cycle actions go; no placing.
      {"two layouts in InCopy", true, 2, App::kInCopy, Front::kNone,
       With(kSession, {kQZUIAssignJobsActionID, kQZUIDeleteJobsActionID, kQZUIDuplicateJobsActionID,
                       kQZUIOpenWorkingFileActionID, kQZUIMoveToRootActionID, kQZUIOpenReadOnlyActionID,
                       kQZUIConvertFileNameActionID}), "0x1aa100kQuzaraLogoutKey"},
      {"a managed layout in front", true, 0, App::kInDesign, Front::kManaged,
       With(kSession, {kQZUIActiveDocumentPanelActionID, kQZUIWithdrawDocumentActionID,
                       kQZUICheckInActiveDocumentActionID, kQZUIUpdatePlacedItemsActionID,
                       kQZUICheckPlacedItemsUpdatesActionID, kQZUIEditActiveLayoutJobActionID,
                       kQZUISaveVersionActiveDocumentActionID, kQZUICancelCheckoutActiveDocumentActionID,
                       kQZUICheckoutAllChildrenActionID,
                       kQZUIDownloadPlacedImagesActionID}),
       "0x1aa100kQuzaraLogoutKey"},
      // A read-only copy is a job's document, but nothing of the job may be changed through it.
      {"a read-only copy in front", true, 0, App::kInDesign, Front::kReadOnlyCopy,
       With(kSession, {kQZUIActiveDocumentPanelActionID, kQZUIWithdrawDocumentActionID}), "0x1aa100kQuzaraLogoutKey"},
      {"an unmanaged document in front", true, 0, App::kInDesign, Front::kUnmanaged, With(kSession,
      {kQZUINewJobFromDocumentActionID}),
       "0x1aa100kQuzaraLogoutKey"},
  };
  for (const Case& c : cases) {
    // A new situation and a new list for each case, so that no state, recorded call or cached
    // answer passes from one row to the next.
    Situation situation;
    situation.loggedIn = c.loggedIn;
    situation.selected = c.selected;
    situation.app = c.app;
    situation.front = c.front;
    StateList list(kAll);
    situation.UpdateActionStates(&list);
    EXPECT_EQ(list.Enabled(), c.enabled) << c.name;
    EXPECT_EQ(list.NameOf(kQZUILoginLogoutActionID), c.loginText) << c.name;
    EXPECT_EQ(list.StateOf(kQZUIRefreshPanelActionID),
    3) << c.name << ": an action without a rule keeps the host's state";
    EXPECT_EQ(list.StateOf(kQZUIShowDocumentationActionID), 3) << c.name;
    // A rule that throws greys the list, which could look like a legitimately small set. An empty
    // record shows that the result came from rules that ran to their end.
    EXPECT_TRUE(situation.deferred.empty()) << c.name;
  }
}

// The check-out commands of the selected jobs follow what the panel counts
// of them: a job nobody holds may be checked out only, the user's own may be
// checked in or its check-out cancelled, another user's none of these.
TEST(EnablingRulesTest, CheckOutCheckInAndCancelFollowWhoHoldsTheSelectedJobs) {
  constexpr ActionID kCheckOut = kQZUICheckoutActionID, kCheckInSeveral = kQZUICheckInActionID,
  kCancel = kQZUICancelCheckoutActionID, kCheckInOne = kQZUISingleJobCheckInActionID;
  using P = QZUIEnablingRules::PanelCount;
  const struct {
    const char* name;
    size_t selected;
    // These replace the default answers, which would let the selected jobs qualify for all three
    // at once. For two jobs of which the user holds one, checkIn is 1 of 2, and that is enough to
    // enable the check-in of several.
    int32 checkout, checkIn, abort;  // the panel's counts
    bool checkoutInProcess;
    // Which of the two check-in actions can appear depends on the selection: the single one for
    // one job, the other for two. The rows never expect both.
    std::set<ActionID> enabled;  // of the four
  } cases[] = {
      {"a job nobody holds", 1, 1, 0, 0, false, {kCheckOut}},
      {"the user's own job", 1, 0, 1, 1, false, {kCheckInOne, kCancel}},
      {"another user's job", 1, 0, 0, 0, false, {}},
      {"the user's own job, its check-out still running", 1, 0, 1, 1, true, {kCancel}},
      {"two jobs, one the user's", 2, 0, 1, 1, false, {kCheckInSeveral, kCancel}},
      {"two jobs, neither the user's", 2, 0, 0, 0, false, {}},
  };
  for (const auto& c : cases) {
    Situation situation;
    situation.selected = c.selected;
    // Counts not named here keep their defaults, so kLocked remains 0 and cannot be the cause of a
    // greyed action in these rows.
    situation.panelCounts = {{P::kCheckout, c.checkout}, {P::kCheckIn, c.checkIn}, {P::kAbortCheckout, c.abort}};
    // While the check-out is still running, check-in has to wait but cancelling stays possible:
    // the same counts 0, 1, 1 give check-in and cancel without the flag, and cancel alone with it.
    situation.checkoutInProcess = c.checkoutInProcess;
    StateList list({kCheckOut, kCheckInSeveral, kCancel, kCheckInOne});
    situation.UpdateActionStates(&list);
    EXPECT_EQ(list.Enabled(), c.enabled) << c.name;
  }
}

// A greyed job action carries why it cannot run, for its item's tooltip:
// the first of the rule's tests that fails, the status named only where the
// job lacks that right; an enabled one carries nothing.
TEST(EnablingRulesTest, AGreyedJobActionSaysWhy) {
  constexpr ActionID kCheckOut = kQZUICheckoutActionID, kPlace = kQZUIPlaceActionID,
  kVersions = kQZUIManageVersionsActionID, kEdit = kQZUIEditJobActionID, kDelete = kQZUIDeleteJobsActionID,
  kMove = kQZUIMoveToRootActionID, kRename = kQZUIRenameWorkingFileActionID, kProfile = kQZUISetProfileActionID;
  using Count = QZUIEnablingRules::PanelCount;
  struct Case {
    const char* what;
    // Runs after the loop has selected one job, so a case can override the selection too, as those
    // with none or two jobs do.
    std::function<void(Situation&)> make;
    ActionID action;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"logged out", [](Situation& s) { s.loggedIn = false; }, kCheckOut, "0x1aa100kQZUIWhyNotLoggedInKey()"},
      {"nothing selected", [](Situation& s) { s.selected = 0; }, kCheckOut, "0x1aa100kQZUIWhyNotAnyJobKey()"},
      {"two jobs to edit", [](Situation& s) { s.selected = 2; }, kEdit, "0x1aa100kQZUIWhyNotOneJobKey()"},
      {"no right in its status",
       [](Situation& s) {
         // The zero count greys the action, and the missing right below supplies the reason. Both
         // are needed: a zero count with the right still in place gives no reason, as the folder
         // case shows.
         s.panelCounts[Count::kCheckout] = 0;
         s.hold.statusName = PMString("Approved");
         s.hold.canCheckOut = false;
       },
       kCheckOut, "0x1aa100kQZUIWhyNotCheckOutKey(Approved)"},
      {"held by another",
       [](Situation& s) {
         s.panelCounts[Count::kCheckout] = 0;
         // A holder's name without heldByUser means someone else has the job. The name then fills
         // the placeholder of the reason.
         s.hold.holderName = PMString("Carol Diaz");
       },
       kCheckOut, "0x1aa100kQZUIWhyNotHeldByKey(Carol Diaz)"},
      {"held by the user",
       [](Situation& s) {
         s.panelCounts[Count::kCheckout] = 0;
         s.hold.holderName = PMString("Erin Editor");
         // The flag decides between the two held-by reasons. The text for the user's own job takes
         // no name, so it ends in "()" although holderName is set.
         s.hold.heldByUser = true;
       },
       kCheckOut, "0x1aa100kQZUIWhyNotHeldByYouKey()"},
      {"locked, yet the status allows it: no false reason",
       [](Situation& s) {
         s.panelCounts[Count::kLocked] = 1;
         s.hold.statusName = PMString("Draft");
         s.hold.canCheckOut = false;
       },
       kCheckOut, ""},
      {"no check-out, yet the status allows it (a folder): no false reason",
       [](Situation& s) {
         // The action is greyed, but the status still grants the right, so naming "Draft" would
         // blame the wrong thing. The expected tip is empty.
         s.panelCounts[Count::kCheckout] = 0;
         s.hold.statusName = PMString("Draft");
       },
       kCheckOut, ""},
      {"no edit right",
       [](Situation& s) {
         s.panelCounts[Count::kEdit] = 0;
         s.hold.statusName = PMString("Final");
         s.hold.canEditMetadata = false;
       },
       kEdit, "0x1aa100kQZUIWhyNotEditJobKey(Final)"},
      {"versions greyed: no status is the cause",
       [](Situation& s) {
         // Greyed through the question on the single job. Even with a right withdrawn and a status
         // named, no tip is expected, unlike Place, where the same withdrawn right yields the
         // status reason.
         s.refused.insert(QZUIEnablingRules::JobQuery::kManageVersions);
         s.hold.statusName = PMString("Final");
         s.hold.canAccessReadOnly = false;
       },
       kVersions, ""},
      {"versions of two jobs", [](Situation& s) { s.selected = 2; }, kVersions, "0x1aa100kQZUIWhyNotOneJobKey()"},
      {"no place right",
       [](Situation& s) {
         s.panelCounts[Count::kPlace] = 0;
         s.hold.statusName = PMString("Draft");
         s.hold.canAccessReadOnly = false;
       },
       kPlace, "0x1aa100kQZUIWhyNotPlaceKey(Draft)"},
      {"no place, yet the status allows it: no false reason",
       [](Situation& s) {
         s.panelCounts[Count::kPlace] = 0;
         s.hold.statusName = PMString("Final");
       },
       kPlace, ""},
      {"placing in the companion editor", [](Situation& s) { s.app = App::kInCopy; }, kPlace,
       "0x1aa100kQZUIWhyNotPlaceHereKey()"},
      {"delete: no right in its status",
       [](Situation& s) {
         // Delete is decided by a question on the whole selection, so the refusal goes into
         // refusedJobs and not into the set for single jobs or the panel's counts.
         s.refusedJobs.insert(QZUIEnablingRules::JobsQuery::kDelete);
         s.hold.statusName = PMString("Draft");
         s.hold.canDelete = false;
       },
       kDelete, "0x1aa100kQZUIWhyNotDeleteKey(Draft)"},
      {"delete: held by the user",
       [](Situation& s) {
         s.refusedJobs.insert(QZUIEnablingRules::JobsQuery::kDelete);
         // Delete, Move, Rename and Profile each have their own text for a job the user holds,
         // while check-out uses the general one. For a job held by another, the Delete and Move
         // cases share the text of check-out.
         s.hold.heldByUser = true;
         s.hold.holderName = PMString("Erin Editor");
       },
       kDelete, "0x1aa100kQZUIWhyNotDeleteHeldByYouKey()"},
      {"delete: held by another",
       [](Situation& s) {
         s.refusedJobs.insert(QZUIEnablingRules::JobsQuery::kDelete);
         s.hold.holderName = PMString("Carol Diaz");
       },
       kDelete, "0x1aa100kQZUIWhyNotHeldByKey(Carol Diaz)"},
      {"delete refused, yet the status allows it: no false reason",
       [](Situation& s) { s.refusedJobs.insert(QZUIEnablingRules::JobsQuery::kDelete); }, kDelete, ""},
      {"delete of nothing", [](Situation& s) { s.selected = 0; }, kDelete, "0x1aa100kQZUIWhyNotAnyJobKey()"},
      {"move: at the top already", [](Situation& s) { s.refused.insert(QZUIEnablingRules::JobQuery::kHasParent); },
       kMove, "0x1aa100kQZUIWhyNotMoveTopKey()"},
      {"move: held by the user",
       [](Situation& s) {
         s.refusedJobs.insert(QZUIEnablingRules::JobsQuery::kMoveToRoot);
         s.hold.heldByUser = true;
         s.hold.holderName = PMString("Erin Editor");
       },
       kMove, "0x1aa100kQZUIWhyNotMoveHeldByYouKey()"},
      {"move: held by another",
       [](Situation& s) {
         s.refusedJobs.insert(QZUIEnablingRules::JobsQuery::kMoveToRoot);
         s.hold.holderName = PMString("Carol Diaz");
       },
       kMove, "0x1aa100kQZUIWhyNotHeldByKey(Carol Diaz)"},
      {"move refused, nobody holds it: no false reason",
       [](Situation& s) { s.refusedJobs.insert(QZUIEnablingRules::JobsQuery::kMoveToRoot); }, kMove, ""},
      {"rename: held by the user",
       [](Situation& s) {
         // Rename is refused through CanRenameWorkingFile instead of a panel count or a job
         // question, so this flag takes the place of an entry in the refused sets.
         s.renamable = false;
         s.hold.heldByUser = true;
         s.hold.holderName = PMString("Erin Editor");
       },
       kRename, "0x1aa100kQZUIWhyNotRenameHeldByYouKey()"},
      {"rename refused, nobody holds it: no false reason", [](Situation& s) { s.renamable = false; }, kRename, ""},
      {"profile: held by the user",
       [](Situation& s) {
         // Set Profile asks about the single job. Refusing it alone gives no tip; the holder here,
         // or the missing right in the next case, is what provides one.
         s.refused.insert(QZUIEnablingRules::JobQuery::kSetProfile);
         s.hold.heldByUser = true;
         s.hold.holderName = PMString("Erin Editor");
       },
       kProfile, "0x1aa100kQZUIWhyNotProfileHeldByYouKey()"},
      {"profile: no right in its status",
       [](Situation& s) {
         s.refused.insert(QZUIEnablingRules::JobQuery::kSetProfile);
         s.hold.statusName = PMString("Draft");
         s.hold.canChangeProfile = false;
       },
       kProfile, "0x1aa100kQZUIWhyNotProfileKey(Draft)"},
      {"profile refused, yet the status allows it: no false reason",
       [](Situation& s) { s.refused.insert(QZUIEnablingRules::JobQuery::kSetProfile); }, kProfile, ""},
      {"enabled", [](Situation&) {}, kCheckOut, ""},
  };
  for (const Case& c : cases) {
    Situation situation;
    // Set before make runs, since a case may change it. One selected job with default answers
    // enables check-out, which the last case confirms.
    situation.selected = 1;
    c.make(situation);
    // The eight actions are updated together, but the case looks at one of them. The others may
    // carry tips of their own.
    StateList list({kCheckOut, kPlace, kVersions, kEdit, kDelete, kMove, kRename, kProfile});
    situation.UpdateActionStates(&list);
    EXPECT_EQ(list.TipOf(c.action), c.tip) << c.what;
    // An empty tip fits an enabled action as well as a greyed one with nothing to tell, so the
    // state is compared only where a reason is expected.
    if (!c.tip.empty()) {
      EXPECT_EQ(list.StateOf(c.action), IActionStateList::kDisabled_Unselected) << c.what;
    }
  }
}

// The companion editor with a managed story in front, its job "S1": the
// panel plays no part in the host's story check-out.
class StoryInFront : public Situation {
 public:
  // The flags describe the front story's job and not the panel's selection. They replace
  // refusedJobs, which the JobsAnswer of this class does not consult.
  bool checkOutAllowed = true;
  bool checkInAllowed = true;
  bool managed = true;

 protected:
  // The story's job comes from the front document, so the rules can reach it with panel set to
  // false and nothing selected.
  K2Vector<PMString> ActiveInCopyJobIDs() override {
    K2Vector<PMString> ids;
    ids.push_back(PMString("S1"));
    return ids;
  }
  bool IsNonQuzaraManagedItem() override { return !managed; }
  PMString WorkFile(const PMString&, bool) override { return PMString("/work/S1/story.icml"); }
  // Refuses check-out and check-in independently of each other; any other question is answered
  // with the full count. For the one story job that means 1, or 0 when refused.
  int32 JobsAnswer(JobsQuery what, const K2Vector<PMString>& ids) override {
    if (what == JobsQuery::kCheckout && !checkOutAllowed) return 0;
    if (what == JobsQuery::kCheckIn && !checkInAllowed) return 0;
    return static_cast<int32>(ids.size());
  }
};

// The host's story check-out, greyed for the story in front, says why from
// the story's job: held by the user or by another, else its status.
TEST(EnablingRulesTest, TheStoryInFrontsGreyedCheckOutSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(StoryInFront&)> make;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"held by the user",
       [](StoryInFront& s) {
         s.checkOutAllowed = false;
         s.hold.holderName = PMString("Erin Editor");
         s.hold.heldByUser = true;
       },
       "0x1aa100kQZUIWhyNotHeldByYouKey()"},
      {"held by another",
       [](StoryInFront& s) {
         s.checkOutAllowed = false;
         s.hold.holderName = PMString("Carol Diaz");
       },
       "0x1aa100kQZUIWhyNotHeldByKey(Carol Diaz)"},
      {"no right in its status",
       [](StoryInFront& s) {
         s.checkOutAllowed = false;
         s.hold.statusName = PMString("Approved");
         s.hold.canCheckOut = false;
       },
       "0x1aa100kQZUIWhyNotCheckOutKey(Approved)"},
      {"greyed, yet nothing to tell", [](StoryInFront& s) { s.checkOutAllowed = false; }, ""},
      {"free to check out", [](StoryInFront&) {}, ""},
  };
  for (const Case& c : cases) {
    StoryInFront situation;
    // These three lines are set before make and place the story in the companion editor without a
    // panel, so an answer cannot come from a panel selection.
    situation.app = App::kInCopy;
    situation.front = Front::kManaged;
    situation.panel = false;
    c.make(situation);
    StateList list({kHostInCopyCheckOutActionID});
    situation.UpdateActionStates(&list);
    EXPECT_EQ(list.TipOf(kHostInCopyCheckOutActionID), c.tip) << c.what;
    // The expected state is read from the flag after make has run. This covers the greyed case
    // without a tip, where the tip alone could not tell greyed from enabled.
    EXPECT_EQ(list.StateOf(kHostInCopyCheckOutActionID),
              situation.checkOutAllowed ? IActionStateList::kEnabledAction : IActionStateList::kDisabled_Unselected)
        << c.what;
  }
}

// The story being edited (the story document in front in the companion
// editor, or a story placed in the layout in front, its frame selected) is
// checked in by File > Check In and by Check In All whenever its job may be
// checked in by the user: the host's record of the story is not asked (a
// story placed as a linked file has none), and no layout's placed stories
// are needed for "all". A story of no job stays the host's.
TEST(EnablingRulesTest, TheStoryBeingEditedIsCheckedInFromTheFileMenu) {
  using State = int16;
  // Short names for the two states a row can expect. A row that expects neither holds -1, which
  // the loop treats as not to be compared.
  constexpr State kOn = IActionStateList::kEnabledAction, kOff = IActionStateList::kDisabled_Unselected;
  const struct {
    const char* what;
    bool managed, checkInAllowed, beingCheckedIn;
    // checkInAll is expected for two entries, the host's Check In All and the plug-in's own, which
    // must agree in each row.
    State checkIn, checkInAll;
    bool toHost;
  } cases[] = {
      {"held by the user", true, true, false, kOn, kOn, false},
      {"not the user's to check in", true, false, false, kOff, kOff, false},
      {"being checked in", true, true, true, kOff, kOff, false},
      {"a story of no job", false, true, false, -1, kOff, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoryInFront situation;
    situation.app = App::kInCopy;
    situation.front = Front::kManaged;
    situation.panel = false;
    situation.managed = c.managed;
    situation.checkInAllowed = c.checkInAllowed;
    // A running check-in greys both commands although the job may be checked in. That keeps the
    // same story from being sent a second time.
    situation.checkinInProcess = c.beingCheckedIn;
    StateList list({kHostInCopyCheckInActionID, HostShell::kInCopyCheckInAllActionID, kQZUICheckInAllStoriesActionID});
    situation.UpdateActionStates(&list);
    // For a story of no job the entry belongs to the host, and PassToHost in the fake writes no
    // state. The hand-over checked below is what counts in that row.
    if (c.checkIn >= 0) {
      EXPECT_EQ(list.StateOf(kHostInCopyCheckInActionID), c.checkIn);
    }
    // Works in both directions: the story of no job must reach the host, and in the other rows
    // nothing may be passed on, or the host could overwrite the plug-in's state.
    EXPECT_EQ(situation.passedToHost.empty(), !c.toHost);
    EXPECT_EQ(list.StateOf(HostShell::kInCopyCheckInAllActionID), c.checkInAll);
    EXPECT_EQ(list.StateOf(kQZUICheckInAllStoriesActionID), c.checkInAll);
  }
}

// Three situations cover the texts that change: a shown pane with a managed document in front, no
// panel and no login, and a panel whose pane is hidden.
TEST(EnablingRulesTest, MenuTextsFollowThePanelAndTheFrontDocument) {
  Situation situation;
  situation.front = Front::kManaged;
  // The shown pane turns the item's text into the one for hiding. It is also what enables Switch
  // Orientation, which the first table, with the pane hidden, does not expect.
  situation.detailPaneShown = true;
  StateList list(kAll);
  situation.UpdateActionStates(&list);
  EXPECT_EQ(list.NameOf(kQZUIShowJobDetailsActionID), "0x1aa100kQZUIHideJobDetailsMenuKey");
  EXPECT_EQ(list.NameOf(kQZUIActiveDocumentPanelActionID), "Document: Layout L1");
  EXPECT_TRUE(list.Enabled().count(kQZUISwitchOrientationActionID)) << "the orientation follows the shown detail pane";

  // Without a panel the pane counts as not shown, so the item offers to show it. With no document
  // in front the panel's name is empty and just the prefix remains.
  Situation noPanel;
  noPanel.panel = false;
  noPanel.loggedIn = false;
  StateList plain(kAll);
  noPanel.UpdateActionStates(&plain);
  EXPECT_EQ(plain.NameOf(kQZUIShowJobDetailsActionID), "0x1aa100kQZUIShowJobDetailsMenuKey");
  EXPECT_EQ(plain.NameOf(kQZUIActiveDocumentPanelActionID), "Document: ") << "set whatever the state";

  Situation hidden;
  hidden.detailPaneShown = false;
  StateList offered(kAll);
  hidden.UpdateActionStates(&offered);
  EXPECT_EQ(offered.NameOf(kQZUIShowJobDetailsActionID),
  "0x1aa100kQZUIShowJobDetailsMenuKey") << "a hidden pane is offered to show";
}

// The active-document panel's item in Panels shows and hides the panel as
// the other panels' items do: checked while the panel shows, and then
// offered to hide it whatever is in front; hidden, it is offered while a
// job's document is in front.
TEST(EnablingRulesTest, TheActiveDocumentPanelsItemIsCheckedWhileThePanelShows) {
  struct Case {
    const char* name;
    bool loggedIn;
    Front front;
    bool shown;
    // Compared as a whole value through StateOf, since Enabled would miss an entry that carries
    // the selected flag as well.
    int16 state;
  } const cases[] = {
      {"shown, a job's layout in front", true, Front::kManaged, true,
       IActionStateList::kEnabledAction | IActionStateList::kSelectedAction},
      {"shown, nothing in front", true, Front::kNone, true,
       IActionStateList::kEnabledAction | IActionStateList::kSelectedAction},
      {"shown, logged out", false, Front::kNone, true,
       IActionStateList::kEnabledAction | IActionStateList::kSelectedAction},
      {"hidden, a job's layout in front", true, Front::kManaged, false, IActionStateList::kEnabledAction},
      {"hidden, a document of no job in front", true, Front::kUnmanaged, false, IActionStateList::kDisabled_Unselected},
      {"hidden, nothing in front", true, Front::kNone, false, IActionStateList::kDisabled_Unselected},
  };
  for (const Case& c : cases) {
    Situation situation;
    situation.loggedIn = c.loggedIn;
    situation.front = c.front;
    situation.activeDocumentPanelShown = c.shown;
    // A list of one action is enough: the rule works from the login, the front document and the
    // panel's visibility, and needs no other entry.
    StateList list({kQZUIActiveDocumentPanelActionID});
    situation.UpdateActionStates(&list);
    EXPECT_EQ(list.StateOf(kQZUIActiveDocumentPanelActionID), c.state) << c.name;
  }
}

TEST(EnablingRulesTest, AFailingRuleDisablesTheListAndIsReportedOnceLater) {
  Situation situation;
  // Two selected jobs and a login would enable many actions, so the empty result below can come
  // only from the failure.
  situation.selected = 2;
  situation.throwOnSelection = true;
  StateList list(kAll);
  situation.UpdateActionStates(&list);
  EXPECT_TRUE(list.Enabled().empty());
  // Covers the two actions without a rule as well: their starting 3 is replaced here, though a
  // normal update leaves it. No entry may keep a state from before the failure.
  for (ActionID id : kAll) EXPECT_EQ(list.StateOf(id), IActionStateList::kDisabled_Unselected) << std::hex << id;
  // One text although the list holds many actions that ask for the selection, so the menu update
  // ends in a single message. It is the text of the exception, unchanged.
  EXPECT_EQ(situation.deferred, std::vector<std::string>{"the panel is going away"});
}

// What one update works out once about the selection (a job of it being
// checked in) is not carried into the next: the same rules, asked again
// after the check-in ended or began, follow it.
TEST(EnablingRulesTest, TheSelectionsCheckInIsAskedAgainAtEachUpdate) {
  // Four actions that a running check-in greys, so the enabled set is empty exactly while it runs.
  const std::vector<ActionID> ids = {kQZUIDeleteJobsActionID, kQZUIAssignJobsActionID, kQZUISaveVersionActionID,
                                     kQZUIOpenWorkingFileActionID};
  Situation situation;
  situation.selected = 2;
  // The same object is updated three times. True then false catches an answer kept from the first
  // update, and false then true catches the opposite.
  for (const bool checkingIn : {true, false, true}) {
    situation.checkinInProcess = checkingIn;
    // The list is new in each round, so an empty tip in the second one means that no reason was
    // given, not that an old one was cleared.
    StateList list(ids);
    situation.UpdateActionStates(&list);
    // With the check-in over, at least one of the four has to be enabled again; which ones is left
    // to the other tests.
    EXPECT_EQ(list.Enabled().empty(), checkingIn) << checkingIn;
    EXPECT_EQ(list.TipOf(kQZUIDeleteJobsActionID),
              checkingIn ? "0x1aa100kQZUIWhyNotCheckingInKey()" : "") << checkingIn;
  }
}

TEST(EnablingRulesTest, HostActionsGoToTheHostWithTheWholeList) {
  Situation situation;
  situation.selected = 1;
  // The plug-in's action stands between host actions, so a hand-over that ended the loop too early
  // would leave it without its state.
  StateList list({0x13202, kQZUICheckoutActionID, 0x18F04, 0x1BB03});
  situation.UpdateActionStates(&list);
  // One hand-over for each of the three host actions, in list order, each to a different
  // component. "of 4" shows that the component gets the complete list and not just its own entry.
  EXPECT_EQ(situation.passedToHost,
            (std::vector<std::string>{std::to_string(0x13210) + " of 4", std::to_string(0x18F01) + " of 4",
                                      std::to_string(0x1BB0A) + " of 4"}));
  EXPECT_EQ(list.StateOf(kQZUICheckoutActionID),
  IActionStateList::kEnabledAction) << "later plug-in entries still get their rule";
  // An empty list still rebuilds the route-article menu, and nothing else happens.
  Situation empty;
  // With nothing to update, reading the panel's selection would be wasted work, so the read count
  // has to stay 0 while the rebuild still happens once.
  StateList none({});
  empty.UpdateActionStates(&none);
  EXPECT_EQ(empty.routeMenuRebuilds, 1);
  EXPECT_EQ(empty.selectionReads, 0);
}

// The names of the jobs' fetched records, in the order of the IDs, jobs
// without a record or a name adding nothing; whether one is a Word file.
TEST(EnablingRulesTest, RevisionFileNamesAndWordFiles) {
  // J1 and J4 have names, J2 has a record with an empty name and J3 has none, which covers the
  // three outcomes of a fetch.
  Situation rules;
  rules.trueFileNames = {{"J1", "Harbour.DOCX"}, {"J2", ""}, {"J4", "spread.indd"}};
  // The IDs are not in the order of the map, so the result shows that the request's order is kept:
  // J4 gives spread.indd, J2 and J3 drop out, and J1 gives Harbour.DOCX.
  const K2Vector<PMString> names =
      rules.GetRevisionFiles(K2Vector<PMString>{PMString("J4"), PMString("J2"), PMString("J3"), PMString("J1")});
  EXPECT_EQ(names, (K2Vector<PMString>{PMString("spread.indd"), PMString("Harbour.DOCX")}));
  EXPECT_EQ(rules.fetched, (std::vector<std::string>{"J4", "J2", "J3", "J1"})) << "each job fetched once, in order";
  // No IDs give no names. The fetch record was compared before this call, so it plays no part in
  // that check.
  EXPECT_TRUE(rules.GetRevisionFiles(K2Vector<PMString>()).empty());

  // The match ignores case and needs the dot: notes.Docx counts, the bare word docx and story.doc
  // do not. One matching name is enough, even when it is not the first, and an empty list gives
  // no.
  const struct {
    std::vector<const char*> names;
    bool docx;
  } cases[] = {
      {{}, false},
      {{"story.doc"}, false},
      {{"spread.indd", "notes.Docx"}, true},
      {{"a.docx.bak"}, true},  // contains, as the rule says; not "ends with"
      {{"docx"}, false},
      {{"café.DOCX"}, true},
  };
  for (const auto& c : cases) {
    K2Vector<PMString> list;
    for (const char* name : c.names) list.push_back(PMString(name));
    // The label is the last name of the row. An empty row has none, and calling back() on an empty
    // vector is undefined, hence the separate text for it.
    EXPECT_EQ(QZUIEnablingRules::IsDocXFile(list), c.docx) << (c.names.empty() ? "(none)" : c.names.back());
  }
}

}  // namespace

}  // namespace enabling_rules_test
