/*
 * Stands in for the user interface by answering the model from one shared TestUIState and noting
 * there what the model asked. A test sets answers in TestUI(), runs the model, then reads the
 * recorded lists. Methods that go through Called() leave their name in the call list and can be
 * made to throw; others fill a list of their own or answer silently, so a missing name does not
 * prove that no call was made. OpenJobsPanel adds panels to the same state.
 */
#include <algorithm>
#include "TestUIFacade.h"

#include "UtilsBoss.h"

#include "IDocumentCommands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "HostDesktop.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"

namespace qztest {

// The state is built on first use and lives for the whole process, so it carries over between
// tests until something assigns a fresh TestUIState to it.
TestUIState& TestUI() {
  static TestUIState state;
  return state;
}

namespace {

// Recording comes before the throw, so a failed call still shows in the list. The match is on the
// whole string, arguments included: with throwOnCall set to "ShowDialog" the call "ShowDialog 5"
// does not throw, while "ShowDialog 5" makes it throw.
void Called(const std::string& name) {
  TestUI().calls.push_back(name);
  if (!TestUI().throwOnCall.empty() && name == TestUI().throwOnCall) throw std::runtime_error("UI fault in " + name);
}

class TestUIFacade : public CPMUnknown<IQZUIFacade> {
 public:
  explicit TestUIFacade(IPMUnknown* boss) : CPMUnknown<IQZUIFacade>(boss) {}

  K2Vector<int32> GetPanelIDs() override {
    TestUI().queuedWhenPanelsAsked.push_back(CmdUtils::CountScheduledCmds());
    return TestUI().panelIDs;
  }
  // The question dialog offers Yes and No and answers non-zero for Yes, as
  // the UI plug-in's does; the others are answered with their button.
  int16 ShowAlert(const PMString& title, const PMString& message, int32 dialogID) override {
    // The alert service gives the index of the chosen button, so Yes at index 0 has to become 1
    // and No at index 1 has to become 0.
    if (dialogID == kQuestionDialogID || dialogID == kSaveLayoutVersionDialogID || dialogID == kUpdatePlacementsDialogID ||
        dialogID == kRelinkFailureDialogID)
      return HostAlerts::ShowAlert(title, message, dialogID, {"Yes", "No"}) == 0 ? 1 : 0;
    return static_cast<int16>(HostAlerts::ShowAlert(title, message, dialogID));
  }

  bool16 IsPanelWithWidgetIDVisible(int32 widgetID) override {
    for (int32 visible : TestUI().visiblePanelIDs)
      if (visible == widgetID) return kTrue;
    return kFalse;
  }
  // The panel's visibility follows what the model asks.
  void ShowOrHidePanel(int32 widgetID, int16 show) override {
    // Comes first, so that a thrown fault leaves the visible panels as they were.
    Called("ShowOrHidePanel");
    K2Vector<int32>& visible = TestUI().visiblePanelIDs;
    // Dropping the ID before adding it keeps it listed at most once: showing 5 in [5, 7] gives [7,
    // 5], and hiding an ID that is not listed changes nothing.
    visible.erase(std::remove(visible.begin(), visible.end(), widgetID), visible.end());
    if (show) visible.push_back(widgetID);
  }
  int32 GetQuzaraPanelID() override { return 0; }
  void SetPanelNotification(PMString& line) override {
    TestUI().panelLines.push_back(line.GetUTF8String());
    Called("SetPanelNotification");
  }
  void ClearPanelNotification() override { Called("ClearPanelNotification"); }
  void ApplyPanelPreferences() override { Called("ApplyPanelPreferences"); }
  void HandleDocumentFilterPanel() override { Called("HandleDocumentFilterPanel"); }
  void NotifyRefreshRemarksPanel() override { Called("NotifyRefreshRemarksPanel"); }
  PMString GetRemarksXML(const PMString&) override { return TestUI().remarksXML; }
  K2Vector<PMString> GetSelectedJobs() override { return {}; }
  void ProcessLogin() override { Called("ProcessLogin"); }
  bool16 PromptAndLogInUser() override {
    Called("PromptAndLogInUser");
    return TestUI().loginAnswer;
  }
  int16 Logout() override {
    if (!TestUI().logoutRunsModelLogout) return 0;
    InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>());
    return utils && utils->Logout() ? 1 : 0;
  }
  int16 HandleSessionExpired() override { return 0; }
  int16 ShowDialog(int32 dialogID) override {
    Called("ShowDialog " + std::to_string(dialogID));
    return TestUI().dialogAnswer;
  }
  void ShowErrorMessage(const std::string& text) override { Called("ShowErrorMessage " + text); }
  void ShowOutputPlacementWarning() override { Called("ShowOutputPlacementWarning"); }
  bool16 HandleException(std::exception& error) override {
    // The error's text becomes part of the entry, so a fault thrown by Called for "ProcessLogin"
    // and passed back here reads "HandleException UI fault in ProcessLogin".
    Called(std::string("HandleException ") + error.what());
    return kFalse;
  }
  void OpenJobDetailsDlg(const CQZMCreateOrUpdateJobData& data, int32 functionType) override {
    // Only the mode and the parent job ID are kept, and Called is bypassed, so throwOnCall has no
    // effect here.
    TestUI().jobDetailsDialogs.push_back({functionType, data.GetParentJobID()});
  }
  PMString SelectLayout(const PMString&, const PMString& jobID, int16& openAll) override {
    TestUI().layoutSelectionsAsked.push_back(jobID);
    openAll = TestUI().selectOpenAll;
    return TestUI().selectedLayout;
  }
  void NotifyCloseDialog(const PMString& name) override { Called("NotifyCloseDialog " + name.GetUTF8String()); }
  void SaveOnClose(const PMString& jobID) override { Called("SaveOnClose " + jobID.GetUTF8String()); }
  // The UI plug-in opens addresses in the desktop's browser.
  void OpenURL(const PMString& url) override { HostDesktop::OpenURL(url); }
  int32 OpenWithDrawnDoc(UIDRef* doc, const PMString& path) override {
    if (!TestUI().opensWithdrawnCopies) return 1;
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    return commands ? commands->Open(doc, IDFile(path), K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                                     IDocumentCommands::kDontLock, kTrue, 0)
                    : 1;
  }
  bool16 IsDocumentVisible(const UIDRef&) override {
    Called("IsDocumentVisible");
    return TestUI().documentVisible;
  }
  void BringLayoutToFront(const PMString&) override {}
  void InvalidateOpenDocs() override { Called("InvalidateOpenDocs"); }
  void ClearUndoStack(const UIDRef& item) override {
    // A fault thrown here leaves the item out of undoCleared, so that list holds just the stories
    // whose call went through.
    Called("ClearUndoStack");
    TestUI().undoCleared.push_back(item);
  }
  UIDList GetSelectedItems() override { return TestUI().selectedItems; }
  void UnloadPlaceGun(const K2Vector<PMString>&) override {}
  void UnloadPlaceGun(const PMString&) override {}
  bool16 VerifyCheckoutState(CQZJobTO*, const UIDRef&) override {
    Called("VerifyCheckoutState");
    return TestUI().checkoutStateAnswer;
  }
  // This and the next two answers each look in a list of their own; putting a story in
  // storiesInEdit does not make it count as checked out, so a test fills each list it needs.
  int16 IsStoryCheckedOut(const UIDRef& story) override {
    for (const UIDRef& checkedOut : TestUI().storiesCheckedOut)
      if (checkedOut == story) return 1;
    return 0;
  }
  int16 CanCheckinStory(const UIDRef& story) override {
    for (const UIDRef& edited : TestUI().storiesInEdit)
      if (edited == story) return 1;
    return 0;
  }
  int16 CanCheckoutStory(const UIDRef& frame) override {
    for (const UIDRef& checkoutable : TestUI().framesCheckoutable)
      if (checkoutable == frame) return 1;
    return 0;
  }
  void UpdatePlacedICMLState(int32 state, const UIDRef& item) override {
    TestUI().placedStates.push_back({state, item});
  }
  void UpdatePlacedICMLState() override {}
  bool16 UpdatePlacements(const UIDRef&) override {
    Called("UpdatePlacements");
    return TestUI().updatePlacementsAnswer;
  }
  void UpdateAdornments(const K2Vector<PMString>& jobKeys) override {
    // Keys are appended with repeats: [A, B] and then [A] gives A, B, A. The UIDList overload
    // below records nothing.
    for (const PMString& key : jobKeys) TestUI().adornedJobs.push_back(key.GetUTF8String());
  }
  void UpdateAdornments(const UIDList&) override {}
  void SetItemAdornment(const UIDRef& item) override {
    Called("SetItemAdornment");
    TestUI().adornedItems.push_back(item);
  }
  void SetDocItemsAdornment(const UIDRef&) override { Called("SetDocItemsAdornment"); }
  void AddRemarksAdornment(const UIDRef&) override { Called("AddRemarksAdornment"); }
  void AddRouteArticlesDynamicMenu(const UIDRef&) override { Called("AddRouteArticlesDynamicMenu"); }
  void AddToolboxMenu() override { Called("AddToolboxMenu"); }
  void RemoveToolboxMenu() override { Called("RemoveToolboxMenu"); }
  UIDRef GetSpreadLayerRef(const UIDRef&) override {
    Called("GetSpreadLayerRef");
    return UIDRef();
  }
};

}  // namespace

CREATE_PMINTERFACE(TestUIFacade, kTestUIFacadeImpl)

IQZJobsModel* OpenJobsPanel(ClassID panelBoss, int32 widgetID, const char* filterID) {
  InterfacePtr<IControlView> panel(CreateObject2<IControlView>(panelBoss));
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns a pointer.
  EXPECT_TRUE(panel);
  if (!panel) return nullptr;
  panel->SetWidgetID(widgetID);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  TestUI().panelIDs.push_back(widgetID);
  InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
  model->SetFilterID(filterID);
  // The raw pointer outlives the local smart pointers without owning a reference, so it is good
  // only while the panel lives.
  return model.get();
}

}  // namespace qztest
