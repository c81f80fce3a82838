// The mouse on a jobs tree: a row's own handler (double click, right click,
// wheel), its menu icon's, its cells' texts', and the tree's. Each reaches the panel's controller as the nearest
// ancestor that carries it and hands the gesture to QZTreeGestures.
#include <typeinfo>

#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IActionManager.h"
#include "IControlView.h"
#include "IEventHandler.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "ITreeNodeIDData.h"
#include "ITreeViewController.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZTreeGestures.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIUtils.h"
#include "QZUIWhyNot.h"

namespace {

constexpr const char* kJobsMenuPath = "0x1aa100kRTJobsFunctionMenuKey";

// How a handler reaches the row widget from the widget that got the click.
enum class RowRoute { kOwnWidget, kTreeNodeAncestor, kFourUp };

IControlView* RowWidgetOf(IPMUnknown* boss, RowRoute route) {
  InterfacePtr<IControlView> own(boss, IID_ICONTROLVIEW);
  if (!own) return nullptr;
  switch (route) {
    case RowRoute::kOwnWidget: return own.get();
    case RowRoute::kTreeNodeAncestor: {
      InterfacePtr<ITreeNodeIDData> node(HostWidgets::QueryParentFor<ITreeNodeIDData>(own.get(), IID_ITREENODEIDDATA));
      InterfacePtr<IControlView> row(node.get(), IID_ICONTROLVIEW);
      return row.get();  // the tree holds the row
    }
    case RowRoute::kFourUp: {
      // cell text, cell, cells panel, row panel, row widget
      IControlView* up = own.get();
      for (int i = 0; i < 4 && up; ++i) up = HostWidgets::GetParentWidget(up);
      return up;
    }
  }
  return nullptr;
}

// The gestures answered from the widget that got the event.
class RowGestures : public QZTreeGestures {
 public:
  RowGestures(IPMUnknown* boss, RowRoute route, IPMUnknown* menuContext)
      : boss_(boss), route_(route), menuContext_(menuContext) {
    InterfacePtr<IControlView> own(boss, IID_ICONTROLVIEW);
    controller_.reset(own ? HostWidgets::QueryParentFor<IJobsPanelController>(own.get(), IID_IJOBSPANELCONTROLLER)
                          : nullptr);
  }

 protected:
  bool HasController() override { return controller_ != nullptr; }
  K2Vector<PMString> SelectedJobs() override { return controller_->GetSelectedJobs(0, 1); }
  bool IsVornithProfile(const PMString& jobID) override { return controller_->IsVornithProfile(jobID) != kFalse; }
  int32 CanCheckout() override { return controller_->CanCheckout(); }
  void CheckoutWithoutChildren() override { controller_->Checkout(0); }
  bool CanOpenWorkingFile() override { return controller_->CanOpenWorkingFile() != kFalse; }
  void OpenFiles(const K2Vector<PMString>& jobIDs) override {
    controller_->OpenFiles(jobIDs, kTrue, K2::UIFlags(0));
  }
  void TellWhyNotCheckOut(const PMString& jobID) override {
    InterfacePtr<IQZJobsModel> model(controller_.get(), IID_IQZJOBSMODEL);
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    const PMString why = QZUIWhyNotCheckOut(QZUIHoldOf(model.get(), utils.get(), jobID),
                                            [](const char* key) { return HostStrings::Translate(PMString(key)); });
    if (!why.IsEmpty()) CAlert::InformationAlert(why);
  }
  bool HandleException(const std::exception& error, int32 attempt) override {
    return QZUIUtils::HandleExceptionOnce(error, attempt) != kFalse;
  }
  bool RowNodePath(PMString& path) override {
    InterfacePtr<IPanelControlData> row(RowWidgetOf(boss_, route_), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> text(row ? row->FindWidget(kQZUIJobRowIDWidgetID, 9999) : nullptr,
                                        IID_ITEXTCONTROLDATA);
    if (!text) return false;
    path = text->GetString();
    return true;
  }
  bool IsJobSelected(const PMString& path) override { return controller_->IsJobSelected(path) != kFalse; }
  void SelectOnly(const PMString& path) override { controller_->SelectJob(path, kTrue, kTrue); }
  bool HasMenuManager() override { return QuerySessionInterface<IMenuManager>() != nullptr; }
  bool CanEditJobs(const K2Vector<PMString>& jobIDs) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    return utils && utils->CanEditJobs(jobIDs);
  }
  void SetToolboxMenuEnabled(bool enabled) override {
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->SetToolboxMenuEnabled(enabled ? 1 : 0);
  }
  void PopUpJobsMenu(const PMPoint& where) override {
    if (InterfacePtr<IMenuManager> menus = QuerySessionInterface<IMenuManager>())
      menus->PopUpMenu(PMString(kJobsMenuPath), where, menuContext_, kJobsMenuKind);
  }

 private:
  IPMUnknown* boss_;
  RowRoute route_;
  IPMUnknown* menuContext_;
  InterfacePtr<IJobsPanelController> controller_;
};

void LogInfo(const IPMUnknown* handler, const char* method) {
  QZUIUtils::LogInfo(PMString(typeid(*handler).name()), PMString(method), PMString());
}

class CJobsNodeEventHandler : public TreeNodeEventHandler {
 public:
  using TreeNodeEventHandler::TreeNodeEventHandler;
  bool16 ButtonDblClk(IEvent*) override {
    LogInfo(this, "ButtonDblClk");
    RowGestures(GetBoss(), RowRoute::kOwnWidget, this).DoubleClick();
    return kTrue;
  }
  bool16 RButtonDn(IEvent* e) override {
    LogInfo(this, "RButtonDn");
    RowGestures(GetBoss(), RowRoute::kOwnWidget, this).ContextMenu(e->GetWhere());
    return kTrue;
  }
  bool16 MouseWheel(IEvent*) override {
    // The menu icon would stay where the row was: it goes, and the tree
    // scrolls.
    InterfacePtr<IPanelControlData> row(this, IID_IPANELCONTROLDATA);
    if (IControlView* icon = row ? row->FindWidget(kQZUIJobNodeMenuIconWidgetID, 9999) : nullptr) icon->Hide();
    return kFalse;
  }
};

class CQZUIJobsNodeMenuIconEventHandlerImpl : public TreeNodeEventHandler {
 public:
  using TreeNodeEventHandler::TreeNodeEventHandler;
  bool16 LButtonDn(IEvent* e) override {
    LogInfo(this, "LButtonDn");
    RowGestures(GetBoss(), RowRoute::kTreeNodeAncestor, this).ContextMenu(e->GetWhere());
    return kTrue;
  }
  bool16 RButtonDn(IEvent* e) override { return LButtonDn(e); }
};

class CQZUIJobsColumnDataTextEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 RButtonDn(IEvent* e) override {
    LogInfo(this, "RButtonDn");
    RowGestures(GetBoss(), RowRoute::kFourUp, this).ContextMenu(e->GetWhere());
    return kTrue;
  }
  // The text is part of its row: the row's gestures (a double click, the
  // wheel) reach the row.
  bool16 LButtonDn(IEvent* e) override { return PassOn(e); }
  bool16 LButtonUp(IEvent* e) override { return PassOn(e); }
  bool16 ButtonDblClk(IEvent* e) override { return PassOn(e); }
  bool16 MouseWheel(IEvent* e) override { return PassOn(e); }

 private:
  static bool16 PassOn(IEvent* e) {
    e->PassToParent();
    return kFalse;
  }
};

// The tree is in the Tab round: a person at the keyboard reaches it like
// any control, and the arrow keys then move among its rows. Delete there
// starts the deletion of the selected jobs, as Delete Jobs... in their
// menu does, with its question first; where it cannot run now, the status
// line says why, as the menu item's tip does. The context-menu key (or
// Shift+F10) opens the selected row's menu, as a right click on it does:
// without it the job commands would be the mouse's alone.
class CQZUIJobsTreeViewEventHandler : public TreeViewEventHandler {
 public:
  using TreeViewEventHandler::TreeViewEventHandler;
  bool16 KeyDown(IEvent* e) override {
    if (e && e->GetVirtualKey() == kVirtualContextMenuKey) return RowMenuFromKeyboard();
    if (!e || e->GetVirtualKey() != kVirtualDeleteKey || e->GetModifiers() != IEvent::kNoModifier)
      return TreeViewEventHandler::KeyDown(e);
    LogInfo(this, "KeyDown");
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    if (!actions) return kFalse;
    if (actions->PerformAction(kQZUIDeleteJobsActionID, this)) return kTrue;
    const PMString why = actions->GetActionTip(kQZUIDeleteJobsActionID);
    if (!why.IsEmpty()) HostUI::ShowStatusMessage(why);
    return kTrue;
  }

 private:
  // The menu of the first selected row, brought into view, opened below
  // its name; with no row selected the status line says what to do.
  bool16 RowMenuFromKeyboard() {
    LogInfo(this, "RowMenuFromKeyboard");
    InterfacePtr<ITreeViewController> tree(this, IID_ITREEVIEWCONTROLLER);
    const NodeIDList selected = tree ? tree->GetSelectedItemsDisplayOrder() : NodeIDList();
    if (selected.empty()) {
      HostUI::ShowStatusMessage(HostStrings::Translate(PMString("0x1aa100kQZUIWhyNotAnyJobKey")));
      return kTrue;
    }
    InterfacePtr<ITreeViewMgr> rows(this, IID_ITREEVIEWMGR);
    if (!rows) return kTrue;
    IControlView* row = rows->GetWidgetForNode(selected.front());
    for (int32 n = 0; !row && n < rows->GetShownRowCount(); ++n)
      if (rows->GetNodeAtRow(n) == selected.front()) {
        rows->ScrollToRow(n);
        row = rows->GetWidgetForNode(selected.front());
      }
    if (!row) return kTrue;
    const PMRect frame = row->GetFrame();
    RowGestures(row, RowRoute::kOwnWidget, row).ContextMenu(PMPoint(24, frame.Height()));
    return kTrue;
  }
};

}  // namespace

CREATE_PMINTERFACE(CJobsNodeEventHandler, kJobsNodeEventHandlerImpl)
CREATE_PMINTERFACE(CQZUIJobsNodeMenuIconEventHandlerImpl, kQZUIJobsNodeMenuIconEventHandlerImpl)
CREATE_PMINTERFACE(CQZUIJobsColumnDataTextEventHandler, kJobsColumnDataEventHandlerImpl)
CREATE_PMINTERFACE(CQZUIJobsTreeViewEventHandler, kJobsTreeViewEventHandlerImpl)
