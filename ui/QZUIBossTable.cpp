// The UI plug-in's boss definitions.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IQZJobGridLayoutVersion.h"
#include "IQZJobTreePlaces.h"
#include "IQZToolboxMenuData.h"
#include "HostSelection.h"
#include "IQZUISelectionSuite.h"
#include "IActionFilter.h"
#include "IResponder.h"
#include "ITreeNodeIDData.h"
#include "ITreeViewTopRows.h"
#include "IStartupShutdownService.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "HostTools.h"
#include "IDocumentCommands.h"
#include "IActionIDToUIDData.h"
#include "ICommandInterceptor.h"
#include "HostLayoutView.h"
#include "IQZUIFacade.h"
#include "SelectableDialogs.h"
#include "WidgetIDs.h"

namespace {
// What every dialog panel boss carries of the host's widget panel.
std::vector<BossInterfaceEntry> DialogPanel(std::vector<BossInterfaceEntry> own) {
  // The three entries come first in each panel built here and the boss's own follow, so
  // kQZUIMessageDialogBoss, which passes a controller, a text and a result, ends with six. The
  // list is built afresh on each call, so no two bosses share one.
  std::vector<BossInterfaceEntry> entries = {{IID_ICONTROLVIEW, kControlViewImpl},
                                             {IID_ISUBJECT, kSubjectImpl},
                                             {IID_IPANELCONTROLDATA, kPanelControlDataImpl}};
  // Nothing here looks for an IID that is already in the list: a caller that passed its own
  // IID_ICONTROLVIEW would hand both entries on to the registry. A panel that needs a different
  // view must therefore spell out its whole list, as kQZUIJobsPanelBoss does. An empty list leaves
  // just the three shared entries.
  entries.insert(entries.end(), own.begin(), own.end());
  return entries;
}

// The lambda is called on the spot, so the table is registered while the module's static objects
// are initialised, with no call from elsewhere. The other registrations in this file work the same
// way and run in the order they are written, this one first. C++ fixes no such order between
// source files, so a registration must not count on a table or static object from another file
// being ready.
const bool gRegistered = [] {
  // A boss may take its interfaces from several entries, in one table or across calls, and no boss
  // in this file is given the same IID twice. The workspace gets its four show flags at the top of
  // this table and the facade further down. One implementation can also serve under several IIDs:
  // the four flags all use kQZUIShowFlagImpl, and the upgrade dialog's two version texts both use
  // kStringDataImpl. Only the IID tells such values apart, so the code that writes one and the
  // code that reads it must name the same IID.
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
       {kQZUIDocumentCloseConfirmDialogBoss, "kQZUIDocumentCloseConfirmDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIDocumentCloseConfirmDlgControllerImpl},
                     {IID_IQZUIDIALOGRESULT, kBoolDataImpl}})},
       {kQZUILoginDialogBoss, "kQZUILoginDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUILoginDialogControllerImpl},
                     {IID_IOBSERVER, kQZUILoginDialogObserverImpl},
                     {IID_IQZUILOGINSUCCEEDED, kBoolDataImpl}})},
       {kQZUISwitchTenantDialogBoss, "kQZUISwitchTenantDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUISwitchTenantDialogControllerImpl},
                     {IID_IOBSERVER, kQZUISwitchTenantDialogObserverImpl}})},
       {kQZUICloseDialogCmdBoss, "kQZUICloseDialogCmdBoss",
        {{IID_ICOMMAND, kQZUICloseDialogCmdImpl}, {IID_IQZUICLOSEDIALOGNAME, kStringDataImpl}}},
       {kQZUIRenewLoginDialogBoss, "kQZUIRenewLoginDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIRenewLoginDialogControllerImpl},
                     {IID_IQZUILOGINSUCCEEDED, kBoolDataImpl}})},
       {kQZUIChangePasswordDialogBoss, "kQZUIChangePasswordDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIChangePasswordDialogControllerImpl}})},
       {kQZUISendLogDialogBoss, "kQZUISendLogDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUISendLogDialogControllerImpl}})},
       // Its text is the panel's name, by which the host's preferences dialog
       // lists and titles it.
       {kQZUIPrefPanelBoss, "kQZUIPrefPanelBoss",
        DialogPanel({{IID_IOBSERVER, kQZUIPrefPanelObserverImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}})},
       {kQZUIPrefPanelCreatorBoss, "kQZUIPrefPanelCreatorBoss",
        {{IID_IK2SERVICEPROVIDER, kQZUIPrefPanelServiceImpl}, {IID_IPANELCREATOR, kQZUIPrefPanelCreatorImpl}}},
       {kQZUISelectVornithLayoutDialogBoss, "kQZUISelectVornithLayoutDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUISelectVornithLayoutDialogControllerImpl},
                     {IID_IQZUIMESSAGETEXT, kStringDataImpl},
                     {IID_IQZUIDIALOGRESULT, kBoolDataImpl},
                     {IID_IQZUIJOBIDDATA, kStringDataImpl}})},
       // --- the actions and the jobs palette ---
       {kQZUIActionComponentBoss, "kQZUIActionComponentBoss", {{IID_IACTIONCOMPONENT, kQZUIActionComponentImpl}}},
       // Every jobs panel carries its own controller, jobs model, jobs
       // controller and jobs-grid column info.
       // Its own view keeps the panel's size limits.
       {kQZUIJobsPanelBoss, "kQZUIJobsPanelBoss",
        {{IID_ICONTROLVIEW, kQZUJobsPanelControlViewImpl},
         {IID_ISUBJECT, kSubjectImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
         {IID_IJOBSPANELCONTROLLER, kQZUIJobsPanelControllerImpl},
                     {IID_IQZJOBSMODEL, kQZMJobsModelImpl},
                     {IID_IQZJOBTREEPLACES, kQZMJobTreePlacesImpl},
                     {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl},
         {IID_IQZJOBGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl},
         {IID_IQZJOBGRIDLAYOUTVERSION, kQZMJobGridLayoutVersionImpl}}},
       // A jobs panel's tree: the host's tree view with the jobs tree's shape.
       {kQZUIJobsTreeViewBoss, "kQZUIJobsTreeViewBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl},
         {IID_ISUBJECT, kSubjectImpl},
         {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
         {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
         {IID_ITREEVIEWHIERARCHYADAPTER, kJobsTVHierarchyAdapterImpl},
         {IID_ITREEVIEWTOPROWS, kJobsTVTopRowsImpl},
         {IID_ITREEVIEWWIDGETMGR, kJobsTVWidgetMgrImpl},
         {IID_IQZUIJOBSTREELISTOBSERVER, kQZUIJobsTreeListObserverImpl}}},
       // --- the facade, start-up, the notification observer, shell
       // services and the route-articles menu data ---
       {kWorkspaceBoss, "kWorkspaceBoss", {{IID_IQZUIFACADE, kQZUIFacadeImpl}}},
       {kQZUIStartupShutdownBoss,
        "kQZUIStartupShutdownBoss",
        {{IID_IK2SERVICEPROVIDER, kQZUIStartupShutdownProviderImpl},
         {PMIID(IStartupShutdownService::kDefaultIID), kQZUIStartupShutdownImpl}}},
       // The application's mouse watcher records activity while the mouse
       // moves; the notification observer's watcher records presses.
       {kSessionBoss, "kSessionBoss", {{IID_IQZUIMOUSEWATCHER, kQZUIIdleMouseWatcherImpl}}},
       {kQZUIEventWatcherBoss, "kQZUIEventWatcherBoss", {{PMIID(IEventWatcher::kDefaultIID), kQZUIEventWatcherImpl}}},
       {kQZUIPanelsObserverBoss, "kQZUIPanelsObserverBoss", {{IID_IOBSERVER, kQZUINotificationObserverImpl}}},
       {kDocBoss, "kDocBoss", {{IID_IQZUIROUTEARTICLESMENUDATA, kQZUIRouteArticlesMenuDataImpl}}},
       // --- the panels made at start-up ---
       {kQZUINotifyCreatePanelsCmdBoss, "kQZUINotifyCreatePanelsCmdBoss",
        {{IID_ICOMMAND, kQZUINotifyCreatePanelsCmdImpl}}}});
  // --- the jobs panels' observers and the hierarchy count ---
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kQZUIJobsPanelBoss, "kQZUIJobsPanelBoss",
        {{IID_IOBSERVER, kQZUIJobsPaletteObserverImpl}, {IID_IQZUIJOBSCOUNTDATA, kIntDataImpl}}},
       {kQZUICountHierarchyTotalCmdBoss, "kQZUICountHierarchyTotalCmdBoss",
        {{IID_ICOMMAND, kQZUICountHierarchyTotalImpl}, {IID_IQZUIPANELIDDATA, kIntDataImpl}}}});
  // The value is the same whatever was registered and carries no result; the variable is there so
  // that its initialiser runs. By this point both calls have returned, and kQZUIJobsPanelBoss has
  // eleven interfaces: nine from the first table, then its observer and the jobs count from the
  // second.
  return true;
}();
}  // namespace

// --- the jobs panels' preferences and the toolbox menu ---
namespace {
// This is defined after gRegistered in the same source file, so the workspace's flags and facade
// are already registered when the menu data is added to the same boss.
const bool gToolboxRegistered = [] {
  // The toolbox actions get a boss of their own because kQZUIActionComponentBoss already answers
  // IID_IACTIONCOMPONENT with a different implementation. The filter menu further down follows the
  // same pattern, which makes three action components, each on its own boss.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kWorkspaceBoss, "kWorkspaceBoss", {{IID_IQZTOOLBOXMENUDATA, kQZUIToolboxMenuDataImpl}}},
       {kQZUIToolboxActionComponentBoss,
        "kQZUIToolboxActionComponentBoss",
        {{IID_IACTIONCOMPONENT, kQZUIToolboxActionComponentImpl}}}});
  return true;
}();

// --- check-in and the save-document prompt ---
const bool gCheckInRegistered = [] {
  // This table goes under the name QuzaraUI.checkin, while the other calls in this file use
  // QuzaraUI, so anything that picks tables by that name has to allow for both. The dialog and the
  // command each have their own job ID list, of the same implementation and under the same IID:
  // filling the one does not fill the other. The command's list and its foreground flag are its
  // input, so a caller sets them before the command is processed.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI.checkin",
      {{kQZUISaveOnExitDialogBoss, "kQZUISaveOnExitDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUISaveOnExitDialogControllerImpl},
                     {IID_IOBSERVER, kQZUISaveOnExitDialogObserverImpl},
                     {IID_IQZUIJOBIDLIST, kQZUIJobIDListDataImpl},
                     {IID_IQZUISAVEONEXIT, kBoolDataImpl}})},
       {kQZUIInitiateCheckinCmdBoss, "kQZUIInitiateCheckinCmdBoss",
        {{IID_ICOMMAND, kQZUIInitiateCheckinCmdImpl},
         {IID_IQZUIJOBIDLIST, kQZUIJobIDListDataImpl},
         {IID_IQZUICHECKINFOREGROUND, kBoolDataImpl}}}});
  return true;
}();

// --- check-out from the UI: the selection suites on the host's selection
// bosses, and the select-layout dialog ---
const bool gCheckoutBossesRegistered = [] {
  // In the host's selection architecture, client code asks the abstract selection boss for a
  // suite, and the ASB implementation there passes the call on to the CSB implementation on the
  // concrete boss of the current selection. Both suites therefore have an ASB entry, while the
  // layout selection carries only the first suite and the text selection only the second. A new
  // suite needs its entry on the abstract boss and on each concrete boss that is to support it;
  // with one half missing, calls do not get through.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kAbstractSelectionBoss,
        "kAbstractSelectionBoss",
        {{IID_IQZUISELECTIONSUITE, kQZUISelectionSuiteASBImpl},
         {IID_IQZUITEXTSELECTIONSUITE, kQZUITextSelectionSuiteASBImpl}}},
       {kLayoutSelectionBoss, "kLayoutSelectionBoss", {{IID_IQZUISELECTIONSUITE, kQZUILayoutSelectionSuiteCSBImpl}}},
       {kTextSelectionBoss, "kTextSelectionBoss", {{IID_IQZUITEXTSELECTIONSUITE, kQZUITextSelectionSuiteCSBImpl}}},
       {kQZUISelectLayoutDialogBoss, "kQZUISelectLayoutDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUISelectLayoutDialogControllerImpl},
                     {IID_IQZUIMESSAGETEXT, kStringDataImpl},
                     {IID_IQZUIDIALOGRESULT, kBoolDataImpl},
                     {IID_IQZUIJOBIDDATA, kStringDataImpl},
                     {IID_IQZUIOPENOTHERLAYOUTS, kBoolDataImpl}})}});
  // The select-layout dialog ends with eight interfaces, three shared and five of its own. Its
  // result and its open-other-layouts choice are both kBoolDataImpl, so mixing up the two IIDs
  // would compile and quietly read the wrong answer.
  return true;
}();
}  // namespace

// --- the command interceptor, placed stories, remarks and job-state adornments ---
namespace {
// The adornments are spread over several bosses: the shape that draws has its own, the per-item
// data sits on the host's page item, the helper functions on the utils boss and the offsets on the
// workspace. A change to one of them usually has to be followed through the others.
const bool gInterceptRegistered = [] {
  // The X and Y offsets appear under the same IIDs on the workspace and on the command that sets
  // them. The workspace's pair belongs to the workspace, the command's pair to that one command,
  // so code that queries these IIDs must hold the right object. The label command takes its value
  // through the general IID_IBOOLDATA instead. The interceptor and the shape are registered under
  // their interface's own default IID, so a query by interface type finds them without naming an
  // IID.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kQZUICommandInterceptorBoss, "kQZUICommandInterceptorBoss",
        {{PMIID(ICommandInterceptor::kDefaultIID), kQZUICommandInterceptorImpl}}},
       {kQZUIFrameAdornmentBoss, "kQZUIFrameAdornmentBoss", {{PMIID(IAdornmentShape::kDefaultIID), kQZAdornmentImpl}}},
       {kPageItemBoss, "kPageItemBoss", {{IID_IQZADORNMENTS, kQZAdornmentsImpl}}},
       {kUtilsBoss, "kUtilsBoss", {{IID_IQZADORNMENTUTILS, kQZAdornmentUtilsImpl}}},
       {kWorkspaceBoss, "kWorkspaceBoss",
        {{IID_IQZADORNMENTOFFSETX, kQZUIAdornmentOffsetXImpl}, {IID_IQZADORNMENTOFFSETY, kQZUIAdornmentOffsetYImpl}}},
       {kQZUISetAdornmentOffsetCmdBoss, "kQZUISetAdornmentOffsetCmdBoss",
        {{IID_ICOMMAND, kQZSetAdornmentOffsetCmdImpl},
         {IID_IQZADORNMENTOFFSETX, kQZUIAdornmentOffsetXImpl},
         {IID_IQZADORNMENTOFFSETY, kQZUIAdornmentOffsetYImpl}}},
       {kQZUISetIsLabelVisibleCmdBoss, "kQZUISetIsLabelVisibleCmdBoss",
        {{IID_ICOMMAND, kQZSetIsLabelVisibleCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}}}});
  return true;
}();
}  // namespace

// --- the assign, delete, duplicate, set-profile, manage-versions and rename dialogs ---
namespace {
// These dialogs differ in what they carry besides the controller. Assign, duplicate, manage
// versions and rename also have an observer, which can react to a widget while the dialog is open;
// delete and the two profile dialogs have none, so their work lies with the controller.
const bool gJobDialogsRegistered = [] {
  // The set-profile dialog exchanges its values with its caller through three data interfaces: the
  // parent job's ID, the chosen profile's ID and whether the user confirmed. The two IDs are both
  // kStringDataImpl and differ only by IID. The set-profile-for-job dialog has none of the three,
  // so code written for the one cannot read its answer from the other.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kQZUIAssignJobDialogBoss, "kQZUIAssignJobDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIAssignJobDialogControllerImpl},
                     {IID_IOBSERVER, kQZUIAssignJobDialogObserverImpl}})},
       {kQZUIDeleteJobDialogBoss, "kQZUIDeleteJobDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIDeleteJobDialogControllerImpl}})},
       {kQZUIDuplicateJobDialogBoss, "kQZUIDuplicateJobDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIDuplicateJobDialogControllerImpl},
                     {IID_IOBSERVER, kCQZUIDuplicateJobDialogObserverImpl}})},
       {kQZUISetProfileDialogBoss, "kQZUISetProfileDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUISetProfileDialogControllerImpl},
                     {IID_IQZPARENTJOBID, kStringDataImpl},
                     {IID_IQZCHOSENPROFILEID, kStringDataImpl},
                     {IID_IQZPROFILEDIALOGCONFIRMED, kBoolDataImpl}})},
       {kQZUISetProfileForJobDialogBoss, "kQZUISetProfileForJobDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUISetProfileForJobDialogControllerImpl}})},
       {kQZUIManageVersionsDialogBoss, "kQZUIManageVersionsDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIManageVersionsDialogControllerImpl},
                     {IID_IOBSERVER, kQZUIManageVersionsDialogObserverImpl}})},
       {kQZUIRenameWorkingFileDialogBoss, "kQZUIRenameWorkingFileDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUIRenameWorkingFileDialogControllerImpl},
                     {IID_IOBSERVER, kQZUIRenameWorkingFileDialogObserverImpl}})}});
  return true;
}();
}  // namespace

// --- new assignments, the preferences panel's controller, the resize,
// view-version and check-out-all-stories commands ---
namespace {
// This adds to the preferences panel's boss, whose panel entries, observer and name text come from
// gRegistered above. The panel's definition is complete only when both registrations have run.
const bool gNewAssignmentsRegistered = [] {
  // The preferences panel's entry is a plain list and not a DialogPanel call, because its three
  // shared entries are already registered and would be given a second time. The check-out-stories
  // command takes its jobs through the same job ID list as the check-in command, and the
  // view-version command has a data interface of its own. The resize command lists no data
  // interface, so a caller has none to fill.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kQZUINewAssignmentsDialogBoss, "kQZUINewAssignmentsDialogBoss",
        DialogPanel({{IID_IDIALOGCONTROLLER, kQZUINewJobAssignmentsDlgControllerImpl},
                     {IID_IQZUIJOBTOLISTDATA, kQZUIJobTOListDataImpl}})},
       {kQZUIPrefPanelBoss, "kQZUIPrefPanelBoss", {{IID_IDIALOGCONTROLLER, kQZUIPrefPanelDialogControllerImpl}}},
       {kQZUINotifyResizePanelCmdBoss, "kQZUINotifyResizePanelCmdBoss", {{IID_ICOMMAND, kQZUINotifyResizeCmdImpl}}},
       {kQZUIViewVersionCmdBoss, "kQZUIViewVersionCmdBoss",
        {{IID_ICOMMAND, kQZUIViewVersionCmdImpl}, {IID_IQZVIEWVERSIONDATA, kQZUIViewVersionDataImpl}}},
       {kQZUICheckoutAllInCopyStoriesCmdBoss, "kQZUICheckoutAllInCopyStoriesCmdBoss",
        {{IID_ICOMMAND, kQZUICheckoutAllInCopyStoriesCmdImpl}, {IID_IQZUIJOBIDLIST, kQZUIJobIDListDataImpl}}}});
  return true;
}();
}  // namespace

// --- the jobs tree's and column header's handlers, the job info panel, the
// search box, tooltips and roll-over, and the small panel commands ---
namespace {
// The widgets below are put together from six shared entries plus what is special to each. A
// change to one of these constants reaches each widget that uses it, so a widget that must differ
// should spell out its own entry.
const bool gPanelInputRegistered = [] {
  // Used by the widgets that draw with the host's standard view. The job info panel, the detail
  // pane and the two remarks panels leave it out and name their own view under the same IID;
  // adding it there as well would register the IID twice.
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  // Only widgets that hold other widgets carry this. The menu icon, the cell text, the toolbar
  // icon and the search box are leaves and go without it, while a column header's text has it
  // because an icon column places its icon inside.
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  // DialogPanel does not add this entry, so the widget lists below cannot simply be swapped for a
  // call to it: the link from a widget to the one that contains it would be lost.
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  // Goes together with the text entry on the cell text, the header text and the search box. The
  // two icons carry a text but no measure, so code that measures text must not expect this
  // interface on each widget that has one.
  const BossInterfaceEntry measure{IID_ITEXTMEASURE, kTextMeasureImpl};
  // The jobs tree's view, controller and adapter were registered by gRegistered; here it gains
  // only its event handler. Clicks are handled at several levels, each with a handler of its own:
  // the tree, the row, the row's menu icon and the cell text. A change to a gesture has to be
  // checked on all four. Row and cell share one tooltip implementation, while the header's text
  // and its icon each use another.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {// A jobs tree's row: the host's row with the row's gestures, tooltip and roll-over.
       {kQZUIJobNodeWidgetBoss, "kQZUIJobNodeWidgetBoss",
        {view, subject, panel, parent, {IID_ITREENODEIDDATA, kTreeNodeIDDataImpl},
         {IID_IEVENTHANDLER, kJobsNodeEventHandlerImpl}, {IID_ITIP, kQZUIJobPanelToolTipImpl},
         {IID_IMOUSEROLLOVER, kQZUIJobPanelMouseRollOverImpl}}},
       {kQZUIJobNodeMenuIconBoss, "kQZUIJobNodeMenuIconBoss",
        {view, subject, parent, text, {IID_IEVENTHANDLER, kQZUIJobsNodeMenuIconEventHandlerImpl}}},
       {kQZUIJobCellTextBoss, "kQZUIJobCellTextBoss",
        {view, subject, parent, text, measure, {IID_IEVENTHANDLER, kJobsColumnDataEventHandlerImpl},
         {IID_ITIP, kQZUIJobPanelToolTipImpl}}},
       {kQZUIJobsTreeViewBoss, "kQZUIJobsTreeViewBoss", {{IID_IEVENTHANDLER, kJobsTreeViewEventHandlerImpl}}},
       {kQZUIColumnHeaderBoss, "kQZUIColumnHeaderBoss",
        {view, subject, parent, panel, {IID_ICOLUMNHEADERDATA, kColumnHeaderDataImpl},
         {IID_IOBSERVER, kQZUIColumnHeaderObserverImpl}, {IID_IEVENTHANDLER, kQZUIColumnHeaderEventHandlerImpl}}},
       // A header column: its text, the column's name, and the name as tooltip.
       {kQZUIColumnHeaderTextBoss, "kQZUIColumnHeaderTextBoss",
        {view, subject, parent, panel, text, measure, {IID_IQZUICOLUMNNAMEDATA, kStringDataImpl},
         {IID_ITIP, kQZUIToolTipImpl}}},
       // The icon inside an icon column's header.
       {kQZUIToolBarIconBoss, "kQZUIToolBarIconBoss",
        {view, subject, parent, text, {IID_IEVENTHANDLER, kQZUIColumnHeaderIconEventHandlerImpl},
         {IID_ITIP, kQZUIToolBarRollOverIconImpl}}},
       {kQZUISearchTextBoss, "kQZUISearchTextBoss",
        {view, subject, parent, text, measure, {IID_IEVENTHANDLER, kSearchBoxEventHandlerImpl}}},
       {kQZUIJobInfoPanelBoss, "kQZUIJobInfoPanelBoss",
        {{IID_ICONTROLVIEW, kJobInfoPanelControlViewImpl}, subject, parent, panel,
         {IID_IPANORAMA, kJobInfoPanelPanoramaImpl}, {IID_IEVENTHANDLER, kJobInfoPanelEHImpl},
         {IID_IOBSERVER, kJobInfoPanelObserverImpl}}},
       {kQZUIDetailPaneBoss, "kQZUIDetailPaneBoss",
        {{IID_ICONTROLVIEW, kQZUIDetailPaneControlViewImpl}, subject, parent, panel}},
       {kQZUIRemarksPanelViewBoss, "kQZUIRemarksPanelViewBoss",
        {{IID_ICONTROLVIEW, kQZUIRemarksPanelControlViewImpl}, subject, parent, panel}},
       {kQZUIRemarksReplyPanelViewBoss, "kQZUIRemarksReplyPanelViewBoss",
        {{IID_ICONTROLVIEW, kQZUIRemarksReplyPanelCtrlViewImpl}, subject, parent, panel}},
       {kQZUISetIconPathCmdBoss, "kQZUISetIconPathCmdBoss",
        {{IID_ICOMMAND, kQZSetIconPathCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}}}});
  return true;
}();
}  // namespace

// --- the jobs panels made at start-up and the panels' filter menu ---
namespace {
// The list of dynamic panels belongs to the workspace and not to a panel, so it can be reached
// without any jobs panel at hand and does not go away with one.
const bool gPanelsAndFilterMenuRegistered = [] {
  // The filter menu's action component and its dynamic menu sit on one boss together with the
  // action ID data. Both sides can thus query the same data from their own boss: what is recorded
  // while the menu is built is there when an item is chosen. On separate bosses each would have
  // its own copy.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kWorkspaceBoss, "kWorkspaceBoss", {{IID_IQZUIDYNAMICPANELLISTDATA, kQZUIDynamicPanelUIDListDataImpl}}},
       {kQZUIFilterMenuBoss, "kQZUIFilterMenuBoss",
        {{IID_IACTIONCOMPONENT, kQZUIFilterMenuActionComponentImpl},
         {IID_IDYNAMICMENU, kQZUIFilterDynamicMenuImpl},
         {IID_IACTIONIDTOUIDDATA, kActionIDToUIDDataImpl},
         {IID_ISUBJECT, kSubjectImpl}}}});
  return true;
}();
}  // namespace

// --- the update-job-details command and the idle mouse watcher ---
namespace {
// The idle mouse watcher's implementation is used twice: gRegistered puts it on the session boss
// under IID_IQZUIMOUSEWATCHER, and here it has a boss of its own under the event watcher's default
// IID. These are two separate objects, so a member set in one is not seen in the other, and a
// change to the class affects both uses.
const bool gPanelCommandsRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kQZUIUpdateJobDetailsCmdBoss, "kQZUIUpdateJobDetailsCmdBoss", {{IID_ICOMMAND, kQZUIUpdateJobDetailsCmdImpl}}},
       {kQZUIIdleMouseWatcherBoss, "kQZUIIdleMouseWatcherBoss",
        {{PMIID(IEventWatcher::kDefaultIID), kQZUIIdleMouseWatcherImpl}}}});
  return true;
}();
}  // namespace

// --- the action filter, as a service the host asks for every action ---
namespace {
const bool gActionFilterRegistered = [] {
  // The service provider entry is what lets the host find this boss as a service; the host then
  // asks the same boss for IID_IACTIONFILTER. The two entries belong together: without the
  // provider the filter would not be found, and without the filter there would be nothing to call.
  // The start-up boss and the preferences panel's creator are paired in the same way.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI", {{kQZUIActionFilterBoss,
                    "kQZUIActionFilterBoss",
                    {{IID_IK2SERVICEPROVIDER, kQZUIActionFilterProviderImpl},
                     {IID_IACTIONFILTER, kQZUIActionFilterImpl}}}});
  return true;
}();
}  // namespace

// --- the about dialog: its panel carries only the observer that closes it ---
namespace {
const bool gAboutDialogRegistered = [] {
  // With the observer added to the three shared entries, the panel has four interfaces. It is the
  // one DialogPanel boss in this file that gets no IID_IDIALOGCONTROLLER, so code that handles
  // dialogs in general must cope with a panel that has none.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI", {{kQZUIAboutDialogBoss, "kQZUIAboutDialogBoss",
                    DialogPanel({{IID_IOBSERVER, kQZUIAboutQuzaraDialogObserverImpl}})}});
  return true;
}();
}  // namespace

// --- remark items: page items of the plug-in's own class, made by the host's
// page-item implementations; the UI tells a selected one by its class ---
namespace {
const bool gRemarksItemRegistered = [] {
  // All four implementations are the host's, so a remark item has geometry, a place in the
  // hierarchy and a script label like other page items. No interface marks it as a remark: the
  // class ID is the only difference, and a test for IID_IPAGEITEM would not tell it from an
  // ordinary item. The adornment data that gInterceptRegistered adds to kPageItemBoss is not in
  // this list.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI", {{kQZUIRemarksItemBoss,
                    "kQZUIRemarksItemBoss",
                    {{IID_ISCRIPTLABEL, kScriptLabelImpl},
                     {IID_IGEOMETRY, kGeometryImpl},
                     {IID_IPAGEITEM, kPageItemImpl},
                     {IID_IHIERARCHY, kHierarchyImpl}}}});
  return true;
}();
}  // namespace
