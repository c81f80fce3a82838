// The toolbox menu's actions: their IDs are handed out when the menu is
// built, so the component asks the workspace's toolbox list which entry owns
// the chosen ID and runs that entry's script. An action chosen from a jobs
// panel's context menu comes with the panel's widget and runs so flagged.
//
// Every entry is offered enabled; the rules by front document, selection and
// the tenant's toolbox switches, and the preparation of the selected jobs
// for a script run from the context menu, are not built here yet.
#include "CQZToolboxMenu.h"
#include "ComponentModel.h"
#include "IActionComponent.h"
#include "IQZToolboxMenuData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

class CQZUIToolboxActionComponent : public CActionComponent {
 public:
  explicit CQZUIToolboxActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

  void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown* widget) override {
    QZUIUtils::LogInfo("CQZUIToolboxActionComponent", "DoAction", "");
    InterfacePtr<IQZToolboxMenuData> list(QueryWorkspaceData<IQZToolboxMenuData>(IID_IQZTOOLBOXMENUDATA));
    if (!list) return;
    CQZToolboxMenu menu = list->GetMenuData(actionID);
    menu.DoAction(actionID, widget != nullptr ? kTrue : kFalse);
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZUIToolboxActionComponent, kQZUIToolboxActionComponentImpl)
