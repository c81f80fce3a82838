// The UI plug-in's boss definitions.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "WidgetIDs.h"

namespace {
// What every dialog panel boss carries of the host's widget panel.
std::vector<BossInterfaceEntry> DialogPanel(std::vector<BossInterfaceEntry> own) {
  std::vector<BossInterfaceEntry> entries = {{IID_ICONTROLVIEW, kControlViewImpl},
                                             {IID_ISUBJECT, kSubjectImpl},
                                             {IID_IPANELCONTROLDATA, kPanelControlDataImpl}};
  entries.insert(entries.end(), own.begin(), own.end());
  return entries;
}

const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kWorkspaceBoss,
        "kWorkspaceBoss",
        {
            {IID_IQZUISHOWLINKWARNING, kQZUIShowFlagImpl},
            {IID_IQZUISHOWOUTPUTPLACEMENTWARNING, kQZUIShowFlagImpl},
            {IID_IQZUISHOWOPENREADONLYPROMPT, kQZUIShowFlagImpl},
            {IID_IQZUISHOWOPENREADONLYPREVVERSIONPROMPT, kQZUIShowFlagImpl},
        }},
       {kQZUIMessageDialogBoss, "kQZUIMessageDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIMessageDialogControllerImpl},
                     {IID_IQZUIMESSAGETEXT, kStringDataImpl},
                     {IID_IQZUIDIALOGRESULT, kBoolDataImpl}})},
       {kQZUIAlertWithDoNotShowAgainDialogBoss, "kQZUIAlertWithDoNotShowAgainDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIAlertWithDoNotShowAgainOptionDlgControllerImpl},
                     {IID_IQZUIMESSAGETEXT, kStringDataImpl},
                     {IID_IQZUIDONOTSHOWAGAIN, kBoolDataImpl}})},
       {kQZUIUpgradePluginDialogBoss, "kQZUIUpgradePluginDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIUpgradePluginDialogControllerImpl},
                     {IID_IQZUIPLUGINVERSIONTEXT, kStringDataImpl},
                     {IID_IQZUIREQUIREDVERSIONTEXT, kStringDataImpl},
                     {IID_IQZUIDIALOGRESULT, kBoolDataImpl}})},
       // The custom message dialogs' layouts come with the dialogs that use
       // them; each names this boss.
       {kQZUICustomMessageDialogBoss, "kQZUICustomMessageDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUICustomMessageDialogControllerImpl},
                     {IID_IOBSERVER, kQZUICustomMessageDialogObserverImpl},
                     {IID_IQZUICUSTOMMESSAGETEXT, kStringDataImpl},
                     {IID_IQZUICUSTOMDIALOGRESULT, kQZUIIntDataImpl}})},
       // --- the actions and the jobs palette ---
       {kQZUIActionComponentBoss, "kQZUIActionComponentBoss", {{IID_IACTIONCOMPONENT, kQZUIActionComponentImpl}}},
       // Every jobs panel carries its own controller, jobs model, jobs
       // controller and jobs-grid column info.
       {kQZUIJobsPanelBoss, "kQZUIJobsPanelBoss",
        DialogPanel({{IID_IJOBSPANELCONTROLLER, kQZUIJobsPanelControllerImpl},
                     {IID_IQZJOBSMODEL, kQZMJobsModelImpl},
                     {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl},
                     {IID_IQZJOBGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl}})},
       // A jobs panel's tree: the host's tree view with the jobs tree's shape.
       {kQZUIJobsTreeViewBoss, "kQZUIJobsTreeViewBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl},
         {IID_ISUBJECT, kSubjectImpl},
         {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
         {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
         {IID_ITREEVIEWHIERARCHYADAPTER, kJobsTVHierarchyAdapterImpl}}}});
  return true;
}();
}  // namespace
