// The jobs panels made at start-up, and the tie between each jobs tree and
// its panel's jobs model.
//
// The create-panels command runs from the command queue once the host has
// started (the plug-in's start-up service schedules it), so the panels exist
// before the first login.
#include "QZUIJobsPaletteStartup.h"

#include <exception>

#include "CJobsPanelUtils.h"
#include "CPMUnknown.h"
#include "Command.h"
#include "IQZAdornmentUtils.h"
#include "UtilsBoss.h"
#include "ComponentModel.h"
#include "IJobsPanelController.h"
#include "IQZJobsModel.h"
#include "ISubject.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "ISession.h"
#include "IActionManager.h"
#include "QZFilterMenu.h"
#include "QZUINotificationObserverHold.h"
#include "QZUIShellIDs.h"
#include "QZUIUtils.h"

namespace {

// The tree's observer of its panel's jobs model (on the tree view's boss):
// when the list changed, the rows are asked again from the hierarchy adapter,
// keeping what is expanded and selected.
class QZUIJobsTreeListObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown::CPMUnknown;
  void Update(ClassID, ISubject*, PMIID protocol, void*) override {
    if (protocol != PMIID(IQZJobsModel::kJobsModelChangedMsg)) return;
    InterfacePtr<ITreeViewMgr> rows(this, IID_ITREEVIEWMGR);
    if (rows) rows->ChangeRoot(kFalse);
  }
};

void TieTreeToModel(WidgetID panelID) {
  InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(panelID));
  IControlView* tree = controller ? controller->GetWidgetControlView(kQZUIJobsTreeWidgetID) : nullptr;
  InterfacePtr<IObserver> observer(tree, IID_IQZUIJOBSTREELISTOBSERVER);
  InterfacePtr<ISubject> subject(controller.get(), IID_ISUBJECT);
  const PMIID protocol(IQZJobsModel::kJobsModelChangedMsg);
  if (observer && subject && !subject->IsAttached(observer.get(), protocol))
    subject->AttachObserver(observer.get(), protocol);
}

// The model's notifications reach the UI from here on: the observer is made
// and attached once per session, and held where the shutdown service detaches
// and releases it, so a second run of the command attaches no second one.
void AttachNotificationObserver() {
  if (!GetExecutionContextSession() || QZUINotificationObserverHold::Get()) return;
  IObserver* observer = CreateObject2<IObserver>(kQZUIPanelsObserverBoss, IID_IOBSERVER);
  if (!observer) return;
  observer->AutoAttach();
  QZUINotificationObserverHold::Hold(observer);
}

class CQZUINotifyCreatePanelsCmd : public Command {
 public:
  explicit CQZUINotifyCreatePanelsCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    QZUIUtils::LogInfo(PMString("CQZUINotifyCreatePanelsCmd"), PMString("Do"), PMString());
    try {
      QZUIJobsPalette::CreatePanels();
      // The toolbox sub-menus come with a login; the shortcut is there from
      // the start.
      QZUIUtils::RemoveToolBoxMenu();
      QZUIUtils::AddCopyWithoutLinkMenuShortcut();
      // Job-state icons sit 40 points right of a frame's left edge and 11
      // points above its top.
      if (InterfacePtr<IQZAdornmentUtils> adornments = UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS))
        adornments->SetAdornmentOffset(40.0, -11.0);
      AttachNotificationObserver();
    } catch (const std::exception& failure) {
      QZUIUtils::HandleException(failure);
    }
  }
  void DoNotify() override {}
};

// The jobs panels' filter menu: a dynamic item whose component fills the
// sub-menu each time it opens for a panel. Registered once.
void AddFilterMenu() {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!actions || !menus || actions->IsValidAction(kQZUIFilterIconMenuActionID)) return;
  actions->AddAction(kQZUIFilterMenuBoss, kQZUIFilterIconMenuActionID, PMString("0x1aa100kSelectFilter"),
                     PMString("KBSCE Other"));
  menus->AddMenuItem(kQZUIFilterIconMenuActionID, PMString(QZFilterMenu::kMenuPath), PMReal(0),
                     IMenuManager::kDynamicMenu);
}

}  // namespace

void QZUIJobsPalette::CreatePanels() {
  CJobsPanelUtils::CreateFilterPanels();
  CJobsPanelUtils::AddActionAreaForFilterActions();
  AddFilterMenu();
  for (WidgetID panelID : CJobsPanelUtils::GetPanelIDs()) TieTreeToModel(panelID);
}

CREATE_PMINTERFACE(QZUIJobsTreeListObserver, kQZUIJobsTreeListObserverImpl)
CREATE_PMINTERFACE(CQZUINotifyCreatePanelsCmd, kQZUINotifyCreatePanelsCmdImpl)
