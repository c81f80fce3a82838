// The command that starts the check-in the save-document prompt chose: in
// the foreground when the host is quitting (it runs to its end before the
// command returns), else in the background from the jobs panel's model.
#include <exception>

#include "CJobsPanelUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "IPanelMgr.h"
#include "IQZUIJobListData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
class CQZUIInitiateCheckinCmd : public Command {
 public:
  explicit CQZUIInitiateCheckinCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    QZUIUtils::LogInfo("CQZUIInitiateCheckinCmd", "Do", "");
    try {
      InterfacePtr<IQZUIJobIDListData> list(this, IID_IQZUIJOBIDLIST);
      if (!list) return;
      K2Vector<PMString> jobs = list->Get();
      // Without the flag the command cannot know whether the host is
      // quitting, and a guess could leave the quit waiting or not waiting
      // for the check-in: it does nothing.
      InterfacePtr<IBoolData> foreground(this, IID_IQZUICHECKINFOREGROUND);
      if (!foreground) return;
      InterfacePtr<IQZJobsModel> model = PanelModel();
      if (!model) model = QZUIWorkspaceObjects::Query<IQZJobsModel>();
      if (!model) return;
      // An empty list still goes to the model, which drops the IDs it cannot
      // check in and logs the request. Panel ID -1 lets the model report to
      // its own panel.
      if (foreground->Get())
        model->CheckInForeground(jobs, -1);
      else
        model->CheckIn(jobs, -1, PMString());
    } catch (const std::exception& failure) {
      QZUIUtils::HandleException(failure);
    }
  }

 private:
  // The first jobs panel, brought to the front, and its model.
  static InterfacePtr<IQZJobsModel> PanelModel() {
    const int32 panelID = CJobsPanelUtils::GetQuzaraPanelID();
    if (panelID == -1) return InterfacePtr<IQZJobsModel>();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (!panels) return InterfacePtr<IQZJobsModel>();
    panels->ShowPanel(panelID);
    return InterfacePtr<IQZJobsModel>(panels->GetPanelFromWidgetID(panelID), IID_IQZJOBSMODEL);
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUIInitiateCheckinCmd, kQZUIInitiateCheckinCmdImpl)
