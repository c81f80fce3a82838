// The toolbox menu's actions: their IDs are handed out when the menu is
// built, so the component asks the workspace's toolbox list which entry owns
// the chosen ID. Which entries are enabled, and readying the selected jobs
// of a jobs panel for a script run from its context menu, are decided in
// QZToolboxActions; this component answers its hooks through the host and
// the model's interfaces.
#include <typeinfo>

#include "CQZToolboxMenu.h"
#include "ComponentModel.h"
#include "HostSelection.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IJobsPanelController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZToolboxMenuData.h"
#include "IQZUISelectionSuite.h"
#include "IQZUtils.h"
#include "QZServices.h"
#include "QZToolboxActions.h"
#include "QZUIID.h"
#include "QZUISelectionHold.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Connects the host's menu calls to the rules in QZToolboxActions. For a state update, the
// component copies the host's action list into plain records, lets the rules decide on them and
// writes the enabled bits back; for a chosen action it passes on the ID and the widget. Each such
// call builds its own HostToolboxActions, which fetches the services anew and answers the
// questions of the rules. Menu entries are looked up by action ID at the moment they are needed,
// not kept between calls.
const char* const kClassName = "CQZUIToolboxActionComponent";

// The widget's jobs panel: its own controller, else the nearest above it.
InterfacePtr<IJobsPanelController> PanelOf(IPMUnknown* widget) {
  // No widget gives an empty pointer, the same result as a widget with no jobs panel above it, so
  // callers have one case to test.
  if (!widget) return InterfacePtr<IJobsPanelController>();
  InterfacePtr<IJobsPanelController> panel(widget, IID_IJOBSPANELCONTROLLER);
  // The cast relies on the interface ID asked for: the ID and the type named here have to change
  // together.
  if (!panel) panel = InterfacePtr<IJobsPanelController>(
      static_cast<IJobsPanelController*>(HostWidgets::QueryParentFor(widget, IID_IJOBSPANELCONTROLLER)));
  return panel;
}

// A missing service counts as a plain no: yes-or-no questions answer false, texts and lists come
// back empty, and commands do nothing. The rules can therefore ask in any order without testing
// for services first.
class HostToolboxActions : public QZToolboxActions {
 public:
  HostToolboxActions() : utils_(QZServices::Utils()), docs_(QZServices::DocumentUtils()) {}

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString(kClassName), PMString(method), text);
  }
  void LogError(const char* method, const PMString& text) override {
    QZUIUtils::LogError(PMString(kClassName), PMString(method), text);
  }
  bool IsLoggedIn() override { return utils_ && utils_->IsLoggedIn(); }
  K2Vector<PMString> PanelSelection(IPMUnknown* widget) override {
    InterfacePtr<IJobsPanelController> panel = PanelOf(widget);
    // Without a panel the selection is empty rather than an error.
    return panel ? panel->GetSelectedJobs(0, 1) : K2Vector<PMString>();
  }
  PMString FrontDocJobID() override { return docs_ ? docs_->GetFrontDocJobID() : PMString(); }
  bool IsFrontDocumentExist() override { return docs_ && !(docs_->GetFrontDocRef() == kInvalidUIDRef); }
  bool IsTextSelection() override {
    // The suite is only tested for being there; its presence on the active selection is the whole
    // answer.
    return QueryActiveSelectionSuite<IQZUITextSelectionSuite>() != nullptr;
  }
  bool IsInCopy() override { return QZUIUtils::IsIncopyApplication() != kFalse; }
  bool IsExportFlagSet() override { return utils_ && utils_->IsToolboxExportEnabled(); }
  bool IsTaggedFlagSet() override { return utils_ && utils_->IsToolboxTaggingEnabled(); }
  bool IsAnyJobCheckOutAllowed(const K2Vector<PMString>& ids) override {
    return utils_ && utils_->IsAnyJobCheckOutAllowed(ids);
  }
  bool IsAnyJobReadOnlyAccessAllowed(const K2Vector<PMString>& ids) override {
    return utils_ && utils_->IsAnyJobReadOnlyAccessAllowed(ids);
  }
  bool JobIsLayout(const PMString& id) override { return utils_ && utils_->IsLayoutJob(id); }
  bool JobIsICML(const PMString& id) override { return utils_ && utils_->IsICMLJob(id); }
  bool CanEdit(const PMString& id) override { return utils_ && utils_->CanEdit(id); }
  bool IsJobBusy(const PMString& id) override { return utils_ && utils_->IsJobBusy(id); }
  bool CanCheckOut(const PMString& id) override { return utils_ && utils_->CanCheckOut(id); }
  bool CanCheckIn(const PMString& id) override { return utils_ && utils_->CanCheckIn(id); }
  bool IsJobWithValidLayouts(const PMString& id) override { return utils_ && utils_->IsJobWithValidLayouts(id); }
  PMString JobName(const PMString& id) override { return utils_ ? utils_->GetJobName(id) : PMString(); }
  bool CheckOutJobForScriptCall(const PMString& id, bool inDesign) override {
    // The service answers with a number, and anything but 0 counts as success; a missing service
    // counts as failure, so no check-out is assumed.
    return utils_ && utils_->CheckOutJobForScriptCall(id, inDesign ? 1 : 0) != 0;
  }
  bool IsJobDocumentOpen(const PMString& id) override { return docs_ && docs_->IsJobDocumentOpen(id); }
  void BringLayoutToFront(const PMString& id) override {
    if (utils_) utils_->BringLayoutToFront(id);
  }
  void DownloadJob(const PMString& id, bool inDesign) override {
    if (utils_) utils_->DownloadJob(id, PMString(), inDesign ? 1 : 0);
  }
  void OpenLayout(const PMString& id, bool inDesign) override {
    if (utils_) utils_->OpenLayout(id, inDesign ? 1 : 0);
  }
  void WarnInAccessiblePlacedJobs(const PMString& id) override {
    if (!utils_ || !docs_) return;
    // An empty ID stands for the front document, any other for the document of that job. The early
    // return below covers only a named job whose document is not found.
    const UIDRef doc = id.IsEmpty() ? docs_->GetFrontDocRef() : docs_->GetJobDocRef(id, kTrue);
    if (!id.IsEmpty() && doc == kInvalidUIDRef) return;
    utils_->WarnInAccessiblePlacedJobs(doc.GetDataBase(), doc.GetUID());
  }
  void RefreshFrontDocAdornments() override {
    if (!docs_) return;
    const UIDRef front = docs_->GetFrontDocRef();
    if (!(front == kInvalidUIDRef)) QZUIUtils::SetDocItemsAdornment(front);
  }
  Menu GetMenuData(ActionID actionID) override {
    // One lookup fills all four fields, so they describe the same entry. Without a menu list they
    // come from a default-built record.
    const CQZToolboxMenu record = Record(actionID);
    Menu menu;
    menu.scriptName = record.GetScriptName();
    menu.activation = record.GetActivation();
    menu.enabledForInCopy = record.IsMenuEnabledForIncopy() != kFalse;
    menu.disabledForInCopy = record.IsMenuDisabledForIncopy() != kFalse;
    return menu;
  }
  void RunScript(ActionID actionID, bool fromContextMenu) override {
    // A local record, not const because the action is run on it; it is looked up again here rather
    // than taken from an earlier GetMenuData.
    CQZToolboxMenu record = Record(actionID);
    record.DoAction(actionID, fromContextMenu ? kTrue : kFalse);
  }
  void CheckInJob(const PMString& id) override {
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    // Without a workspace model the check-in is skipped and the caller is not told, as the hook
    // returns nothing.
    if (!model) return;
    K2Vector<PMString> one;
    one.push_back(id);
    model->CheckIn(one, -1, PMString());
  }
  void CloseDocument(const PMString& id) override {
    K2Vector<PMString> one;
    one.push_back(id);
    if (utils_) utils_->CloseDocuments(one);
  }
  PMString Translate(const char* key) override { return HostStrings::Translate(PMString(key)); }
  void ShowAlert(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    if (utils_) utils_->ShowAlert(title, message, dialogRsrcID);
  }
  bool HandleException(const std::exception& error) override {
    return QZUIUtils::HandleException(error) != kFalse;
  }

 private:
  // Returns the record by value, so callers do not depend on the list pointer, which is let go
  // when this returns.
  static CQZToolboxMenu Record(ActionID actionID) {
    InterfacePtr<IQZToolboxMenuData> list(QueryWorkspaceData<IQZToolboxMenuData>(IID_IQZTOOLBOXMENUDATA));
    return list ? list->GetMenuData(actionID) : CQZToolboxMenu();
  }

  InterfacePtr<IQZUtils> utils_;
  InterfacePtr<IQZMDocumentUtils> docs_;
};

class CQZUIToolboxActionComponent : public CActionComponent {
 public:
  explicit CQZUIToolboxActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

  // Works in three passes: read all states, decide, write back. The records match the host's list
  // by index alone, so nothing may add, drop or reorder records in between.
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown* widget) override {
    if (!list) return;
    K2Vector<QZToolboxActions::ActionState> states;
    for (int32 i = 0; i < list->Length(); ++i) {
      QZToolboxActions::ActionState state;
      state.actionID = list->GetNthAction(i);
      // Only the enabled bit is handed to the rules; the other bits stay in the host's list and
      // are picked up again in the last pass.
      state.enabled = (list->GetNthActionState(i) & IActionStateList::kEnabledAction) != 0;
      states.push_back(state);
    }
    {
      // Each item's test reads the panel's selection again: one reading serves them all.
      InterfacePtr<IJobsPanelController> panel = PanelOf(widget);
      // Declared after the panel pointer, so it is destroyed first, while the panel is still held.
      // The block ends the hold before the states are written back. With no panel it is given a
      // null pointer.
      const QZUISelectionHold held(panel.get());
      HostToolboxActions().UpdateActionStates(states, widget);
    }
    for (int32 i = 0; i < list->Length(); ++i) {
      const int16 before = list->GetNthActionState(i);
      // Clears the enabled bit and keeps the rest, so other marks on the item survive. If the bit
      // were 1, a state of 5 would leave 4 here, then become 5 when enabled and 4 when not. The
      // casts are needed because the bit operations yield int.
      const int16 rest = static_cast<int16>(before & ~IActionStateList::kEnabledAction);
      const bool enabled = states[static_cast<size_t>(i)].enabled;
      list->SetNthActionState(i, static_cast<int16>(rest | (enabled ? IActionStateList::kEnabledAction : 0)));
    }
  }

  void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown* widget) override {
    // Unlike the state update, this puts no hold on the panel's selection. The object lives until
    // the action returns, and its service pointers with it.
    HostToolboxActions().DoAction(actionID, widget);
  }
};

}  // namespace

// Ties the class to the implementation ID by which the host creates it; it has to stay in this
// file, since the class is in an unnamed namespace.
CREATE_PMINTERFACE(CQZUIToolboxActionComponent, kQZUIToolboxActionComponentImpl)
