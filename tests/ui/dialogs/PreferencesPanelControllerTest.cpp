// The plug-in's panel in the host's preferences dialog, driven by the
// scripted user against the stand-in server: it shows the user's stored
// preferences, stores what the user sets (read back from the server), shows
// a stored value it does not offer as that preference's default, and
// logged out offers only the workstation's own setting. The panel's logic is
// also run as tables over widgets kept in maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostSession.h"
#include "CTreeViewWidgetMgr.h"
#include "HostUIUser.h"
#include "IControlView.h"
#include "IQZQuzaraPreference.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ListTreeViewAdapter.h"
#include "ITriStateControlData.h"
#include "ModelTestSupport.h"
#include "QZPrefPanelLogic.h"
#include "QZUIID.h"
#include "QZUIPrefPanelValues.h"
#include "QZUIUtils.h"
#include "SelectableDialogs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace preferences_panel_controller_test {

namespace {
using qzuitest::Find;
using qzuitest::FrontPanel;
namespace values = QZUIPrefPanelValues;

// Gives false both when the widget is off and when it is missing or has no tri-state data, so a
// test that expects false does not prove that the widget exists.
bool Selected(WidgetID id) {
  InterfacePtr<ITriStateControlData> state(Find(id), IID_ITRISTATECONTROLDATA);
  return state && state->GetState() == ITriStateControlData::kSelected;
}
// A missing widget counts as hidden here, and as disabled in the next helper, instead of stopping
// the test.
bool Visible(WidgetID id) { return Find(id) && Find(id)->IsVisible(); }
bool Enabled(WidgetID id) { return Find(id) && Find(id)->IsEnabled(); }
// Returns the key of the chosen entry, not its translated words, so results compare directly with
// the keys in QZUIPrefPanelValues.
std::string Chosen(WidgetID id) { return QZUIUtils::GetDDSelectedName(Find(id)).GetUTF8String(); }
// What a person reads: the text translated, as the host draws it.
std::string Shows(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetShownString().GetUTF8String() : "(no widget)";
}
// Unlike Shows, this reads the string the widget holds, untranslated, which is what matters for
// text the user typed: blanks and accents have to compare byte for byte.
std::string Text(WidgetID id) {
  InterfacePtr<ITextControlData> text(Find(id), IID_ITEXTCONTROLDATA);
  return text ? text->GetString().GetUTF8String() : "(no widget)";
}

// What the panel shows of the stored preferences.
struct Shown {
  // Read fills this by position, so the order of the members is part of its contract: the single
  // boxes and radio buttons, the three closing options, then the four strings.
  bool toolTips, launch, placedOption0, placedOption1, notices, verbose;
  bool closing0, closing1, closing2;
  std::string refresh, paste, excludes, locations;
};

// The initialisers follow the member order of Shown. Swapping two of the same type would still
// compile and would quietly compare the wrong widgets, so a new member needs its initialiser at
// the matching place.
Shown Read() {
  return {Selected(kQZUIPrefShowJobToolTipsWidgetID),       Selected(kQZUIPrefLaunchDocumentPanelWidgetID),
          Selected(kQZUIPrefPlacedAssetsOption0WidgetID),    Selected(kQZUIPrefPlacedAssetsOption1WidgetID),
          Selected(kQZUIPrefNewAssignmentNotificationWidgetID), Selected(kQZUIPrefVerboseLoggingWidgetID),
          Selected(kQZUIPrefLayoutClosingOption0WidgetID),   Selected(kQZUIPrefLayoutClosingOption1WidgetID),
          Selected(kQZUIPrefLayoutClosingOption2WidgetID),   Chosen(kQZUIPrefRefreshIntervalWidgetID),
          Chosen(kQZUIPrefPasteBehaviourWidgetID),           Text(kQZUIPrefExcludeFileExtensionsWidgetID),
          Text(kQZUIPrefFileLocationsWidgetID)};
}

// The panel's logic over widgets kept in maps: the resource's drop-downs
// and nothing selected, as the panel opens.
class FakePrefPanel : public QZPrefPanelLogic {
 public:
  // The three switches a test sets before InitializeDialogFields: who is logged in, which program
  // runs, and whether SavePreferences throws.
  bool16 loggedIn = kTrue, inCopy = kFalse, refuseSave = kFalse;
  Values stored;
  // A widget has an entry in these maps only once something has set it or a test has read it with
  // operator[]. Several checks below rely on telling "not touched" from "set to false".
  std::map<WidgetID, bool16> selected, visible, enabled;
  // Positions matter: an entry's place in its list is the index that GetDropDownIndex returns and
  // SelectIndex takes. Thirty minutes, for example, is index 3.
  std::map<WidgetID, std::vector<PMString>> entries = {
      {kQZUIPrefRefreshIntervalWidgetID,
       {PMString(values::kRefreshOffKey), PMString(values::kRefreshFiveMinutesKey),
        PMString(values::kRefreshTenMinutesKey), PMString(values::kRefreshThirtyMinutesKey)}},
      {kQZUIPrefPasteBehaviourWidgetID, {PMString(values::kUnlinkedKey), PMString(values::kLinkedKey)}}};
  // No entry for a widget means that nothing is chosen in its drop-down, which GetDDSelectedName
  // reports as an empty name.
  std::map<WidgetID, int32> chosen;
  std::map<WidgetID, PMString> texts;
  // Both save lists keep one element per call, so the tests can check how often something was
  // saved as well as what.
  std::vector<bool16> workstationSaves;
  std::vector<Values> saves;
  bool readStored = false;

  using QZPrefPanelLogic::ApplyDialogFields;
  using QZPrefPanelLogic::InitializeDialogFields;

 protected:
  bool16 IsLoggedIn() override { return loggedIn; }
  bool16 IsInCopy() override { return inCopy; }
  // Notes that it was called, so that a test can show that the stored preferences are left unread
  // when nobody is logged in.
  Values ReadPreferences() override {
    readStored = true;
    return stored;
  }
  void SaveWorkStationPref(bool16 verbose) override { workstationSaves.push_back(verbose); }
  // The values are recorded before the throw, so a refused save still counts as an attempt; the
  // row for the refusing server expects one.
  void SavePreferences(const Values& values) override {
    saves.push_back(values);
    if (refuseSave) throw std::runtime_error("refused");
  }
  void ShowOrHideWidget(WidgetID id, int16 show) override { visible[id] = show; }
  void EnableOrDisableWidget(WidgetID id, int16 enable) override { enabled[id] = enable; }
  // A radio button clears its cluster's others, as the host's do.
  void SetWidgetTriState(WidgetID id, int16 on) override {
    // Only these five widgets behave as radio buttons; any other ID passes through as a plain
    // check box.
    const std::vector<std::vector<WidgetID>> clusters = {
        {kQZUIPrefPlacedAssetsOption0WidgetID, kQZUIPrefPlacedAssetsOption1WidgetID},
        {kQZUIPrefLayoutClosingOption0WidgetID, kQZUIPrefLayoutClosingOption1WidgetID,
         kQZUIPrefLayoutClosingOption2WidgetID}};
    // Clearing happens only when a button is switched on. Switching one off leaves its neighbours
    // alone.
    for (const auto& cluster : clusters)
      if (on && std::find(cluster.begin(), cluster.end(), id) != cluster.end())
        for (WidgetID other : cluster) selected[other] = kFalse;
    // Has to come after the loop, which clears the whole cluster including this widget. With
    // option 0 on, setting option 1 first turns both off and then turns option 1 on here.
    selected[id] = on;
  }
  // Looks with count first because operator[] would add an entry, and a test checks that
  // `selected` is still empty when logged out.
  int16 GetWidgetTriState(WidgetID id) override { return selected.count(id) ? selected[id] : kFalse; }
  int32 GetDropDownIndex(WidgetID id, const PMString& key) override {
    const auto& list = entries[id];
    const auto hit = std::find(list.begin(), list.end(), key);
    // A key that is not in the list gives -1, which SelectIndex then ignores.
    return hit == list.end() ? -1 : static_cast<int32>(hit - list.begin());
  }
  void SelectIndex(WidgetID id, int32 index) override {
    // A negative index leaves the earlier choice as it was, or leaves the drop-down without a
    // choice if there was none.
    if (index >= 0) chosen[id] = index;
  }
  PMString GetDDSelectedName(WidgetID id) override {
    // The count check keeps an unset drop-down from being read as index 0, which would look like a
    // real choice of the first entry.
    return chosen.count(id) ? entries[id][static_cast<size_t>(chosen[id])] : PMString();
  }
  void SetText(WidgetID id, const PMString& text) override { texts[id] = text; }
  PMString GetText(WidgetID id) override { return texts[id]; }
};

// Each case fills a fresh panel from the stored values and applies it with no change by the user,
// so what is saved shows what the widgets can hold and give back.
TEST(PreferencesPanelLogicTest, EachStoredValueRoundTripsAndValuesNotOfferedComeBackAsDefaults) {
  using Values = QZPrefPanelLogic::Values;
  // One set of values serves as both input and expectation: everything in it can be shown by the
  // panel, so nothing may change on the way through.
  Values all;
  all.showJobToolTips = kFalse;
  all.launchDocumentPanel = kTrue;
  all.downloadPlacedAsset = 1;
  all.refreshTimer = 3;
  all.textFramePaste = 1;
  all.newAssignmentNotification = kFalse;
  all.verboseLogging = kTrue;
  all.layoutClosing = 2;
  // The blanks at both ends show that the text is not trimmed between the stored value and the
  // saved one.
  all.excludeFileExtensions = PMString(" .tmp ");
  all.fileLocations = PMString("/Art & Caf\xC3\xA9");
  // Each number lies outside what its widget offers: 2 where there are two options numbered 0 and
  // 1, 7 and 4 past the ends of the drop-downs, and -1 below the first closing option. The other
  // fields keep the values a new Values has.
  Values outOfRange;
  outOfRange.downloadPlacedAsset = 2;
  outOfRange.refreshTimer = 7;
  outOfRange.textFramePaste = 4;
  outOfRange.layoutClosing = -1;
  Values defaults;
  // Set by hand so that the expectation does not depend on what a new Values holds here. The other
  // expected fields do rest on a new Values, for instance a refresh timer of 0 after a stored 7.
  defaults.downloadPlacedAsset = 0;
  const struct {
    const char* what;
    Values stored, saved;
  } cases[] = {{"every value set", all, all}, {"values the panel does not offer", outOfRange, defaults}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePrefPanel panel;
    panel.stored = c.stored;
    panel.InitializeDialogFields();
    panel.ApplyDialogFields();
    // Fatal, because the next line takes the first element, which would not exist if nothing had
    // been saved.
    ASSERT_EQ(panel.saves.size(), 1u);
    const Values& saved = panel.saves[0];
    EXPECT_EQ(saved.showJobToolTips, c.saved.showJobToolTips);
    EXPECT_EQ(saved.launchDocumentPanel, c.saved.launchDocumentPanel);
    EXPECT_EQ(saved.downloadPlacedAsset, c.saved.downloadPlacedAsset);
    EXPECT_EQ(saved.refreshTimer, c.saved.refreshTimer);
    EXPECT_EQ(saved.textFramePaste, c.saved.textFramePaste);
    EXPECT_EQ(saved.newAssignmentNotification, c.saved.newAssignmentNotification);
    EXPECT_EQ(saved.verboseLogging, c.saved.verboseLogging);
    EXPECT_EQ(saved.layoutClosing, c.saved.layoutClosing);
    EXPECT_EQ(saved.excludeFileExtensions, c.saved.excludeFileExtensions);
    EXPECT_EQ(saved.fileLocations, c.saved.fileLocations);
    // The logging choice goes out twice, with the account's preferences and by itself for the
    // workstation. Comparing whole vectors also checks that the second happens exactly once.
    EXPECT_EQ(panel.workstationSaves, std::vector<bool16>{c.saved.verboseLogging});
  }
}

TEST(PreferencesPanelLogicTest, TheSessionAndTheProgramDecideWhatIsShownFilledAndStored) {
  const struct {
    const char* what;
    // These three are the inputs of a row; the columns after them are what the panel is expected
    // to do.
    bool16 loggedIn, inCopy, refuseSave;
    bool16 inCopyGroups, layoutGroup, profile, loggedInGroup, resetServer;
    bool filled;
    // Counts attempts to save, so the refused save is 1, while logged out it is 0 because
    // SavePreferences is not called.
    size_t saves;
  } cases[] = {
      {"logged in, layout program", kTrue, kFalse, kFalse, kFalse, kTrue, kTrue, kTrue, kFalse, true, 1},
      {"logged in, text editor", kTrue, kTrue, kFalse, kTrue, kFalse, kTrue, kTrue, kFalse, true, 1},
      {"logged out", kFalse, kFalse, kFalse, kFalse, kTrue, kFalse, kFalse, kTrue, false, 0},
      {"the server refuses the save", kTrue, kFalse, kTrue, kFalse, kTrue, kTrue, kTrue, kFalse, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePrefPanel panel;
    panel.loggedIn = c.loggedIn;
    panel.inCopy = c.inCopy;
    panel.refuseSave = c.refuseSave;
    panel.InitializeDialogFields();
    // Reading with operator[] gives zero for a widget the logic did not set, so here an expected
    // false is also met by a widget left alone.
    EXPECT_EQ(panel.visible[kQZUIPrefInCopyOnly1WidgetID], c.inCopyGroups);
    EXPECT_EQ(panel.visible[kQZUIPrefInCopyOnly2WidgetID], c.inCopyGroups);
    EXPECT_EQ(panel.visible[kQZUIPrefInDesignOnlyWidgetID], c.layoutGroup);
    EXPECT_EQ(panel.enabled[kQZUIPrefModifyUserPreferencesButtonWidgetID], c.profile);
    EXPECT_EQ(panel.enabled[kQZUIPrefLoggedInOnlyWidgetID], c.loggedInGroup);
    EXPECT_EQ(panel.enabled[kQZUIPrefResetLocalPreferencesButtonWidgetID], c.resetServer);
    // Checked before the value is read, since the read on the next line would add the entry itself
    // and a button the logic had forgotten would pass as disabled.
    EXPECT_EQ(panel.enabled.count(kQZUIPrefResetPrefsButtonWidgetID), 1u);
    EXPECT_EQ(panel.enabled[kQZUIPrefResetPrefsButtonWidgetID], c.loggedIn) << "reset preferences";
    // Logged out, a change of the account's preferences could not be kept:
    // their controls take none, and a line says to log in.
    for (const WidgetID kept : QZPrefPanelLogic::kAccountPreferenceWidgets)
      EXPECT_EQ(panel.enabled[kept], c.loggedIn) << "widget 0x" << std::hex << kept;
    EXPECT_EQ(panel.visible[kQZUIPrefLogInToChangeWidgetID], !c.loggedIn);
    // The loop above has already added an entry for each account widget, so a count of zero also
    // shows that the logging box is not in kAccountPreferenceWidgets.
    EXPECT_EQ(panel.enabled.count(kQZUIPrefVerboseLoggingWidgetID), 0u) << "detailed logging is kept either way";
    EXPECT_EQ(panel.readStored, c.filled);
    // Must stay ahead of the next line, which writes to the same map.
    EXPECT_EQ(panel.selected.empty(), !c.filled) << "logged out the widgets keep their resource states";
    // Stands for the user ticking the box between the opening of the panel and OK, so the value
    // saved can be told from an unset widget.
    panel.selected[kQZUIPrefVerboseLoggingWidgetID] = kTrue;
    // In the refusing row SavePreferences throws a runtime_error, and ApplyDialogFields has to
    // keep it from reaching the caller.
    EXPECT_NO_THROW(panel.ApplyDialogFields());
    // Holds for the refusing row too: a server that rejects the account's preferences must not
    // cost the user the workstation's setting.
    EXPECT_EQ(panel.workstationSaves, std::vector<bool16>{kTrue}) << "the box as displayed, logged in or not";
    EXPECT_EQ(panel.saves.size(), c.saves);
  }
}

// Tests in this class start logged out as far as the panel is concerned; those that need an
// account call LogInToNewServer themselves.
class PreferencesPanelControllerTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    // The program's name belongs to the host session and not to the fixture, so it is set here and
    // put back in TearDown. Otherwise the test that switches to InCopy would change the groups
    // shown in later tests.
    HostSession::SetApplicationName("InDesign");
    preferences_ = qztest::WorkspaceData<IQZQuzaraPreference>();
    ASSERT_TRUE(preferences_);
  }
  void TearDown() override {
    HostUIUser::Reset();
    HostSession::SetApplicationName("InDesign");
  }

  // Opens the host's preferences dialog on the panel, runs `actions` in it
  // and closes it with `end`.
  void InPanel(const std::function<void()>& actions, WidgetID end = kOKButtonWidgetID) {
    // The turn must be queued before the dialog is shown, because `actions` runs while the dialog
    // is open and the tests read its results as soon as ShowPreferences returns.
    HostUIUser::QueueTurn({HostSelectableDialogs::kPreferencesDialogRsrcID, actions, end});
    HostSelectableDialogs::ShowPreferences(kQZUIPrefPanelRsrcID);
    // A turn left in the queue means the dialog did not take it, so `actions` did not run and the
    // captured variables still hold their starting values.
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  }

  size_t CountSaves() const {
    size_t count = 0;
    // The comparison adds 1 for a request to exactly this path and 0 for any other.
    for (const auto& request : server_->Requests()) count += request.path == "/home/rest/clientPreference/save.xml";
    return count;
  }

  InterfacePtr<IQZQuzaraPreference> preferences_;
};

// Runs one stored number through all four mappings at once. A 2, for example, is no placed-asset
// option and becomes 0, is the third closing option, means ten minutes for the refresh, and falls
// back to unlinked for pasting.
TEST(PreferencesPanelValuesTest, ValuesTheWidgetsDoNotOfferShowAsTheDefault) {
  const struct {
    int32 stored;
    int32 placedAsset, layoutClosing;
    const char* refreshKey;
    const char* pasteKey;
  } cases[] = {
      {0, 0, 0, values::kRefreshOffKey, values::kUnlinkedKey},
      {1, 1, 1, values::kRefreshFiveMinutesKey, values::kLinkedKey},
      {2, 0, 2, values::kRefreshTenMinutesKey, values::kUnlinkedKey},
      {3, 0, 0, values::kRefreshThirtyMinutesKey, values::kUnlinkedKey},
      {7, 0, 0, values::kRefreshOffKey, values::kUnlinkedKey},
      {-1, 0, 0, values::kRefreshOffKey, values::kUnlinkedKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(values::PlacedAssetOption(c.stored), c.placedAsset);
    EXPECT_EQ(values::LayoutClosingOption(c.stored), c.layoutClosing);
    EXPECT_EQ(values::RefreshKey(c.stored), PMString(c.refreshKey));
    EXPECT_EQ(values::PasteKey(c.stored), PMString(c.pasteKey));
  }
  // Read back from the drop-downs: exact keys only.
  EXPECT_EQ(values::RefreshValue(PMString(values::kRefreshThirtyMinutesKey)), 3);
  EXPECT_EQ(values::RefreshValue(PMString("0x1aa100kqzuieverytenminutes")), 0);
  // An empty name is what a drop-down without a choice gives, and it reads as refresh off.
  EXPECT_EQ(values::RefreshValue(PMString()), 0);
  EXPECT_EQ(values::PasteValue(PMString(values::kLinkedKey)), 1);
  // A word that merely resembles the key is not accepted and gives 0, the value for unlinked.
  EXPECT_EQ(values::PasteValue(PMString("Linked")), 0);
}

// Follows the preferences in both directions: from the session into the widgets, then from the
// widgets through OK to the server and back by LoadPreferences.
TEST_F(PreferencesPanelControllerTest, ShowsTheStoredPreferencesAndStoresWhatTheUserSetsOnTheServer) {
  LogInToNewServer();
  // These values all differ from the panel's resource states, such as tool tips on and refresh
  // off, so a widget that was left unfilled would show up in the checks.
  preferences_->SetShowJobToolTips(kFalse);
  preferences_->SetLaunchDocumentPanel(kTrue);
  preferences_->SetDownloadPlacedAssetPreference(1);
  preferences_->SetAutomaticallyRefreshPanelTimer(2);
  preferences_->SetTextFramePasteBehaviour(1);
  preferences_->SetNewAssignmentNotificationEnabled(kFalse);
  preferences_->SetHandleLayoutClosingPreference(2);
  preferences_->SetExcludeFileExtensions(PMString(" .tmp, .bak "));
  preferences_->SetFileLocations(PMString("/Volumes/Art"));

  Shown shown{};
  InPanel([&] {
    // Read before the user touches anything, or it would report the changes and not the stored
    // preferences.
    shown = Read();
    // The user changes every kind of widget once.
    ASSERT_TRUE(HostUIUser::Tick(kQZUIPrefShowJobToolTipsWidgetID, kTrue));
    // A failing ASSERT leaves only this lambda, not the test, so the checks after the dialog still
    // run.
    ASSERT_TRUE(HostUIUser::ChooseRadio(kQZUIPrefPlacedAssetsOption0WidgetID));
    // The index is the position in the drop-down: 3 is thirty minutes, and the same number is
    // expected as the stored value further down.
    ASSERT_TRUE(HostUIUser::Choose(kQZUIPrefRefreshIntervalWidgetID, 3));
    ASSERT_TRUE(HostUIUser::Choose(kQZUIPrefPasteBehaviourWidgetID, 0));
    ASSERT_TRUE(HostUIUser::Tick(kQZUIPrefNewAssignmentNotificationWidgetID, kTrue));
    // Blanks at both ends, an ampersand and a two-byte character all have to survive the trip to
    // the server and back.
    ASSERT_TRUE(HostUIUser::SetText(kQZUIPrefFileLocationsWidgetID, PMString(" /Volumes/Art & Caf\xC3\xA9 ")));
  });

  EXPECT_FALSE(shown.toolTips);
  EXPECT_TRUE(shown.launch);
  EXPECT_FALSE(shown.placedOption0);
  EXPECT_TRUE(shown.placedOption1);
  EXPECT_FALSE(shown.notices);
  EXPECT_EQ(shown.refresh, values::kRefreshTenMinutesKey);
  EXPECT_EQ(shown.paste, values::kLinkedKey);
  // A hidden group must be filled too, because OK saves every preference: an unfilled group would
  // send its resource state, option 0, over the stored 2.
  EXPECT_TRUE(shown.closing2) << "filled though the layout program hides it";
  EXPECT_EQ(shown.excludes, " .tmp, .bak ");
  EXPECT_EQ(shown.locations, "/Volumes/Art");

  // Counts every matching request this server has had, so one save means that the setters above
  // sent none and that OK sent a single one for all changes.
  EXPECT_EQ(CountSaves(), 1u);
  // What the server keeps comes back over a session copy changed since.
  preferences_->SetShowJobToolTips(kFalse);
  // Each session value is moved away from what is expected below, for instance the timer to 0
  // where 3 should return. The values checked can then come only from the server.
  preferences_->SetLaunchDocumentPanel(kFalse);
  preferences_->SetDownloadPlacedAssetPreference(1);
  preferences_->SetAutomaticallyRefreshPanelTimer(0);
  preferences_->SetTextFramePasteBehaviour(1);
  preferences_->SetNewAssignmentNotificationEnabled(kFalse);
  preferences_->SetHandleLayoutClosingPreference(0);
  preferences_->SetExcludeFileExtensions(PMString());
  preferences_->SetFileLocations(PMString());
  // Has to follow the setters above; it is the step that replaces the session's copy with the
  // server's.
  preferences_->LoadPreferences();
  EXPECT_TRUE(preferences_->GetShowJobToolTips());
  // The user did not touch this box, so it shows that untouched preferences are sent along with
  // the changed ones.
  EXPECT_TRUE(preferences_->GetLaunchDocumentPanel());
  EXPECT_EQ(preferences_->GetDownloadPlacedAssetPreference(), 0);
  EXPECT_EQ(preferences_->GetAutomaticallyRefreshPanelTimer(), 3);
  EXPECT_EQ(preferences_->GetTextFramePasteBehaviour(), 0);
  EXPECT_TRUE(preferences_->IsNewAssignmentNotificationEnabled());
  EXPECT_EQ(preferences_->GetHandleLayoutClosingPreference(), 2) << "saved back unchanged";
  EXPECT_EQ(qztest::U8(preferences_->GetExcludeFileExtensions()), " .tmp, .bak ") << "blanks kept";
  EXPECT_EQ(qztest::U8(preferences_->GetFileLocations()), " /Volumes/Art & Caf\xC3\xA9 ");
  EXPECT_TRUE(preferences_->IsAutoRefreshTimerRunning()) << "the new interval runs once the server took it";
}

TEST_F(PreferencesPanelControllerTest, StoredValuesThePanelDoesNotOfferShowAndSaveAsTheirDefaults) {
  LogInToNewServer();
  preferences_->SetDownloadPlacedAssetPreference(2);
  preferences_->SetHandleLayoutClosingPreference(5);
  preferences_->SetAutomaticallyRefreshPanelTimer(7);
  preferences_->SetTextFramePasteBehaviour(4);
  Shown shown{};
  // The user changes nothing, yet the turn ends with OK, so whatever the widgets display is
  // stored.
  InPanel([&] { shown = Read(); });

  EXPECT_TRUE(shown.placedOption0) << "ask first, the default";
  EXPECT_FALSE(shown.placedOption1);
  EXPECT_TRUE(shown.closing0);
  EXPECT_EQ(shown.refresh, values::kRefreshOffKey);
  EXPECT_EQ(shown.paste, values::kUnlinkedKey);
  // OK alone replaces the stored values: the 2 was shown as option 0 and is now 0, and the timer's
  // 7 was shown as off and is now 0 as well.
  EXPECT_EQ(preferences_->GetDownloadPlacedAssetPreference(), 0);
  EXPECT_EQ(preferences_->GetHandleLayoutClosingPreference(), 0);
  EXPECT_EQ(preferences_->GetAutomaticallyRefreshPanelTimer(), 0);
  EXPECT_EQ(preferences_->GetTextFramePasteBehaviour(), 0);
}

TEST_F(PreferencesPanelControllerTest, EachProgramShowsItsOwnGroups) {
  LogInToNewServer();
  const struct {
    const char* application;
    bool inCopyGroups, layoutGroup;
  } cases[] = {{"InDesign", false, true}, {"InCopy", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.application);
    HostUIUser::Reset();
    HostSession::SetApplicationName(c.application);
    // Starts each flag as the opposite of what is expected, so a dialog that did not run the
    // lambda fails and does not pass by luck.
    bool inCopy1 = !c.inCopyGroups, inCopy2 = !c.inCopyGroups, layout = !c.layoutGroup;
    InPanel(
        [&] {
          // The widgets can be looked up only while the dialog is open, so the answers are copied
          // out for the checks after it. Cancel ends the turn, so no values are applied between
          // the two programs.
          inCopy1 = Visible(kQZUIPrefInCopyOnly1WidgetID);
          inCopy2 = Visible(kQZUIPrefInCopyOnly2WidgetID);
          layout = Visible(kQZUIPrefInDesignOnlyWidgetID);
        },
        kCancelButtonWidgetID);
    EXPECT_EQ(inCopy1, c.inCopyGroups);
    EXPECT_EQ(inCopy2, c.inCopyGroups);
    EXPECT_EQ(layout, c.layoutGroup);
  }
}

TEST_F(PreferencesPanelControllerTest, LoggedOutOnlyTheWorkstationsSettingIsOfferedAndApplied) {
  // There is no login in this test. The values set here differ from the resource's states, which
  // lets the checks tell a panel filled from the preferences from one left as it opened.
  preferences_->SetShowJobToolTips(kFalse);
  preferences_->SetNewAssignmentNotificationEnabled(kFalse);
  preferences_->SetAutomaticallyRefreshPanelTimer(2);
  preferences_->SetTextFramePasteBehaviour(1);
  preferences_->SetVerboseCommunicationsLoggingEnabled(kFalse);
  // Each flag starts as the opposite of the value expected below, so the checks cannot pass unless
  // the lambda has run.
  bool profile = true, loggedInGroup = true, resetServer = false, resetPreferences = true, verboseOffered = false,
       noteShown = false;
  std::vector<WidgetID> offered;
  std::string title, listed, note;
  Shown shown{};
  InPanel([&] {
    title = Shows(Find(kSelectableDialogTitleWidgetID));
    // Node 0 is the first row of the dialog's list of panels, and its name is a child widget of
    // the row, which is why the row's panel data is needed to find it.
    IControlView* row = HostUIUser::RowWidget(kSelectableDialogListWidgetID, IntNodeID::Create(0), FrontPanel());
    InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
    listed = Shows(parts ? parts->FindWidget(kTreeNodeNameWidgetID) : nullptr);
    profile = Enabled(kQZUIPrefModifyUserPreferencesButtonWidgetID);
    loggedInGroup = Enabled(kQZUIPrefLoggedInOnlyWidgetID);
    resetServer = Enabled(kQZUIPrefResetLocalPreferencesButtonWidgetID);
    resetPreferences = Enabled(kQZUIPrefResetPrefsButtonWidgetID);
    shown = Read();
    // Collects the IDs that are enabled and leaves the check until after the dialog, so one
    // failure reports how many there were.
    for (const WidgetID kept : QZPrefPanelLogic::kAccountPreferenceWidgets)
      if (Enabled(kept)) offered.push_back(kept);
    verboseOffered = Enabled(kQZUIPrefVerboseLoggingWidgetID);
    noteShown = Visible(kQZUIPrefLogInToChangeWidgetID);
    note = Shows(Find(kQZUIPrefLogInToChangeWidgetID));
    // A person cannot change what would not be kept.
    EXPECT_FALSE(HostUIUser::Tick(kQZUIPrefShowJobToolTipsWidgetID, kFalse));
    EXPECT_FALSE(HostUIUser::Choose(kQZUIPrefRefreshIntervalWidgetID, 2));
    // The one change a logged-out user can make here; the preference was set to off above, so
    // finding it on afterwards proves that OK applied it.
    ASSERT_TRUE(HostUIUser::Tick(kQZUIPrefVerboseLoggingWidgetID, kTrue));
  });
  EXPECT_TRUE(offered.empty()) << "the account's preferences are offered logged out: " << offered.size();
  EXPECT_TRUE(verboseOffered);
  EXPECT_TRUE(noteShown);
  EXPECT_NE(note.find("Log in"), std::string::npos) << note;
  EXPECT_EQ(title, "Quzara") << "the panel is named over it";
  EXPECT_EQ(listed, "Quzara") << "and in the dialog's list of panels";
  EXPECT_FALSE(profile);
  EXPECT_FALSE(loggedInGroup);
  EXPECT_TRUE(resetServer);
  EXPECT_FALSE(resetPreferences) << "it would set back what the panel does not offer";
  // The resource's states, not the stored preferences: each preference's
  // default, so that no drop-down shows an empty choice and one radio button
  // of each pair is on.
  EXPECT_TRUE(shown.toolTips);
  EXPECT_FALSE(shown.launch);
  EXPECT_TRUE(shown.placedOption0);
  EXPECT_FALSE(shown.placedOption1);
  EXPECT_TRUE(shown.notices);
  EXPECT_FALSE(shown.verbose);
  EXPECT_TRUE(shown.closing0);
  EXPECT_FALSE(shown.closing1 || shown.closing2);
  EXPECT_EQ(shown.refresh, values::kRefreshOffKey);
  EXPECT_EQ(shown.paste, values::kUnlinkedKey);
  EXPECT_TRUE(preferences_->IsVerboseCommunicationsLoggingEnabled()) << "applied as displayed";
  // The box stood on while the stored preference was off. Had OK applied the displayed states when
  // logged out, this would now be true and the timer below would be 0.
  EXPECT_FALSE(preferences_->GetShowJobToolTips()) << "nothing else is applied";
  EXPECT_EQ(preferences_->GetAutomaticallyRefreshPanelTimer(), 2);
}

}  // namespace

}  // namespace preferences_panel_controller_test
