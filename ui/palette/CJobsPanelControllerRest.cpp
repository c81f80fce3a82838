// The jobs panel controller's small operations on one job or the whole
// panel: a job's row redrawn and a dialog opened over the panel with the selected job's name in its title.
#include "CJobsPanelController.h"

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "ISubject.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"

void CJobsPanelController::InvalidateJobNode(const PMString& jobID) {
  LogInfo("InvalidateJobNode", jobID);
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  if (!panel) return;
  IControlView* tree = GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ITreeViewMgr> rows = tree ? InterfacePtr<ITreeViewMgr>(tree, IID_ITREEVIEWMGR) : InterfacePtr<ITreeViewMgr>();
  if (!rows) return;
  if (IControlView* row = rows->GetWidgetForNode(QZJobsTONodeID::Create(CJobsPanelUtils::MakeJobID(jobID, panel))))
    row->Invalidate();
}

void CJobsPanelController::UpdateTitleAndOpenDialog(const PMString& titleKey, int32 dialogRsrcID) {
  LogInfo("UpdateTitleAndOpenDialog", PMString());
  const K2Vector<PMString> selected = GetSelectedJobs(0, 1);
  if (selected.empty()) return;
  PMString title(titleKey);
  title.Translate();
  const int32 at = title.IndexOfString("%JobName%");
  if (at >= 0) {
    PMString filled = title.Substring(0, at);
    filled.Append(GetJobName(selected[0]));
    filled.Append(title.Substring(at + 9));
    title = filled;
  }
  title.SetTranslatable(kFalse);
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  CJobsUIUtils::ShowDialog(dialogRsrcID, panel.get(), title, 0);
}
