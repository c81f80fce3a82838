// The model plug-in's boss definitions: which of its implementations each
// boss class carries under which interface ID.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IQZJobGridLayoutVersion.h"
#include "IQZJobTreePlaces.h"
#include "IQZMExportICMLProcess.h"
#include "IQZMProcessData.h"
#include "IQZMScriptFacade.h"
#include "IQZProfileDetails.h"
#include "IResponder.h"
#include "QZMDocResponderIDs.h"
#include "QZMDocumentCmdIDs.h"
#include "QZMID.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZMDocumentMigrationUtil.h"
#include "IQZMFolderMigrationUtil.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "QZMNotificationIDs.h"
#include "QZMProcessIDs.h"
#include "QZMReportCommandIDs.h"
#include "QZMWithdrawIDs.h"
#include "QZMWorkspaceStateIDs.h"

namespace {
// Hands the component registry, in one call, the table that ties each boss class to its
// implementations by interface ID. The call hangs on the initializer of a namespace-scope
// constant, so it runs with the program's static initialization and no function has to start it.
// Utility, page, document and workspace rows come first, then the commands, the jobs model bosses
// and the background processes. A command row pairs IID_ICOMMAND with the data interfaces that
// hold its arguments, and a process row pairs IID_IIDLETASK with the faces it is set up through.
// The rows hold no state; they only say what belongs together.
const bool gRegistered = [] {
  // A row is the class ID, the same ID spelled as a string, and its interface and implementation
  // pairs. One implementation may stand under several interface IDs of a boss, and the ID alone
  // tells them apart: kWorkspaceBoss lists kQZMServerResponseDataImpl five times, and
  // kQZMCloseDocumentCmdBoss has kBoolDataImpl under IID_IBOOLDATA and
  // IID_IQZMKEEPCLOSECONFIRMDATA. The five jobs model interfaces, from IID_IQZJOBSMODEL to
  // IID_IQZJOBGRIDLAYOUTVERSION, are listed alike on kWorkspaceBoss, kQZMJobsModelBoss and
  // kQZMScriptJobsModelBoss, so a change to that set belongs in all three. "QuzaraModel" is also
  // what the plug-in's GetName returns; keep the two equal.
  ComponentRegistry::RegisterBossTable(
      "QuzaraModel",
      {
          {kUtilsBoss, "kUtilsBoss", {{IID_IQZUTILS, kQZMUtilsImpl}, {IID_IQZZIPUTILS, kQZMZipUtilsImpl}, {IID_IQZSERVERFACADE, kQZMServerFacadeImpl}, {IID_IQZMDOCUMENTUTILS, kQZMDocumentUtilsImpl}, {IID_IQZMLAYOUTJOBPROCESSOR, kQZMLayoutJobProcessorImpl}, {IID_IQZREMARKSUTIL, kQZMRemarksUtilImpl}, {IID_IQZMFOLDERMIGRATIONUTIL, kQZMFolderMigrationUtilImpl}, {IID_IQZMDOCUMENTMIGRATIONUTIL, kQZMDocumentMigrationUtilImpl}, {IID_IQZMSCRIPTFACADE, kQZMScriptFacadeImpl}}},
          // Each page's remarks, kept in memory while the page is.
          {kPageBoss, "kPageBoss", {{IID_IQZPAGEREMARKSDATA, kQZMPageRemarksDataImpl}}},
          // Each document's flag that its check for updated placed jobs is skipped.
          {kDocBoss, "kDocBoss", {{IID_IQZMUPDATECHECKSUPPRESSED, kBoolDataImpl}, {IID_IQZMDOCUMENTREVERTED, kBoolDataImpl}}},
          {kWorkspaceBoss,
           "kWorkspaceBoss",
           {
               {IID_IQZMODELPREFDATA, kQZMPrefDataImpl},
               {IID_IQZLOGINRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZCHANGEPASSWORDRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZTENANTLISTRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZSERVERERRORRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZDUPLICATEDJOBSRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZCOOKIELISTDATA, kQZMCookieListDataImpl},
               {IID_IQZQUZARAPREFERENCE, kQZMQuzaraPreferenceImpl},
               {IID_IQZMCHECKINJOBSDATA, kQZMCheckinJobsDataImpl},
               {IID_IQZMCHECKOUTJOBSDATA, kQZMCheckoutJobsDataImpl},
               {IID_IQZMCURRENTPANEL, kQZMIntDataImpl},
               {IID_IQZTRANSFERDATA, kQZMTransferDataImpl},
               {IID_IQZSIMPLETRANSFERDATA, kQZMSimpleTransferDataImpl},
               {IID_IQZJOBSMODEL, kQZMJobsModelImpl},
               {IID_IQZJOBTREEPLACES, kQZMJobTreePlacesImpl},
               {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl},
               {IID_IQZCONFIGURATIONDATA, kQZMConfigurationDataImpl},
               {IID_IQZGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl},
               {IID_IQZJOBGRIDLAYOUTVERSION, kQZMJobGridLayoutVersionImpl},
               {IID_IQZMBROADCASTTEXT, kStringDataImpl},
               {IID_IQZMWITHDRAWNDOCPATH, kStringDataImpl},
               // Shared session state: counters, queues, lists and saved filters.
               {IID_IQZMRUNNINGPROCESSCOUNT, kQZMCounterDataImpl},
               {IID_IQZMARTICLECHECKINQUEUE, kQZMArticleCheckInQueueImpl},
               {IID_IQZMNEWASSIGNMENTSDIALOGOPEN, kBoolDataImpl},
               {IID_IQZMOPENREADONLYJOBS, kQZMOpenReadOnlyJobsImpl},
               {IID_IQZSAVEDFILTERS, kQZMQuzaraFilterDataInfoImpl},
               {IID_IQZPROFILEDETAILS, kQZMProfileDetailsImpl},
           }},
          // The host sends it the signals of documents opening, saving and
          // closing, and of links added, replaced and removed.
          {kQZMDocResponderServiceBoss,
           "kQZMDocResponderServiceBoss",
           {{IID_IK2SERVICEPROVIDER, kQZMDocWchServiceProviderImpl}, {IID_IRESPONDER, kQZMHostDocumentAdapterImpl}}},
          {kQZMAutoRefreshPanelCmdBoss, "kQZMAutoRefreshPanelCmdBoss", {{IID_ICOMMAND, kQZMAutoRefreshPanelCmdImpl}}},
          // Model commands: their arguments travel in the data of their own boss.
          {kQZMBroadcastCmdBoss,
           "kQZMBroadcastCmdBoss",
           {{IID_ICOMMAND, kQZMBroadcastCmdImpl},
            {IID_IQZMBROADCASTMSGIDDATA, kQZMIntDataImpl},
            {IID_IQZMBROADCASTMSGTEXTDATA, kStringDataImpl},
            {IID_IQZMBROADCASTSECONDTEXT, kStringDataImpl},
            {IID_IQZMBROADCASTJOBIDSDATA, kStringDataImpl},
            {IID_IBOOLDATA, kBoolDataImpl}}},
          {kQZMNotifyOpenJobsCmdBoss,
           "kQZMNotifyOpenJobsCmdBoss",
           {{IID_ICOMMAND, kQZMNotifyOpenJobsCmdImpl},
            {IID_IQZMBROADCASTJOBIDSDATA, kStringDataImpl},
            {IID_IQZMOPENJOBSPROTOCOLDATA, kQZMIntDataImpl}}},
          // Withdraw a job's document into an unmanaged copy.
          {kQZMWithdrawDocumentCmdBoss,
           "kQZMWithdrawDocumentCmdBoss",
           {{IID_ICOMMAND, kQZMWithdrawDocumentCmdImpl},
            {IID_IQZMWITHDRAWDOCPATHDATA, kStringDataImpl},
            {IID_IQZMWITHDRAWWORKFILEDATA, kStringDataImpl}}},
          {kQZMSetServerCmdBoss,
           "kQZMSetServerCmdBoss",
           {{IID_ICOMMAND, kQZMSetServerCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}, {IID_IQZREGIONSTRINGDATA, kStringDataImpl}}},
          {kQZMQuzaraPreferenceCommandBoss,
           "kQZMQuzaraPreferenceCommandBoss",
           {{IID_ICOMMAND, kQZMQuzaraPreferenceCommandImpl}}},
          {kQZMSetUserDataCmdBoss,
           "kQZMSetUserDataCmdBoss",
           {{IID_ICOMMAND, kQZMSetUserDataCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}, {IID_IBOOLDATA, kBoolDataImpl}}},
          {kQZMShowBackgroundMsgCmdBoss,
           "kQZMShowBackgroundMsgCmdBoss",
           {{IID_ICOMMAND, kQZMShowBackgroundMsgCmdImpl},
            {IID_IQZMBGMESSAGEDATA, kStringDataImpl},
            {IID_IQZMBGTITLEDATA, kStringDataImpl},
            {IID_IQZMBGDIALOGIDDATA, kQZMIntDataImpl}}},
          {kQZMHandleExceptionCmdBoss,
           "kQZMHandleExceptionCmdBoss",
           {{IID_ICOMMAND, kQZMHandleExceptionCmdImpl},
            {IID_ISTRINGDATA, kStringDataImpl},
            {IID_IQZMEXCEPTIONCODEDATA, kQZMIntDataImpl},
            {IID_IQZMEXCEPTIONWORDSDATA, kStringDataImpl},
            {IID_IQZMEXCEPTIONSTATUSDATA, kQZMIntDataImpl},
            {IID_IQZMEXCEPTIONREFUSEDDATA, kBoolDataImpl}}},
          {kQZMRelinkLinkCmdBoss,
           "kQZMRelinkLinkCmdBoss",
           {{IID_ICOMMAND, kQZMRelinkLinkCmdImpl}, {IID_IQZMRELINKDATA, kQZMRelinkDataImpl}}},
          {kQZMReopenJobDialogCmdBoss,
           "kQZMReopenJobDialogCmdBoss",
           {{IID_ICOMMAND, kQZMReopenJobDialogCmdImpl}, {IID_IQZMJOBDETAILDATA, kQZMJobDetailDataImpl}}},
          {kQZMNotifySelectJobsCmdBoss,
           "kQZMNotifySelectJobsCmdBoss",
           {{IID_ICOMMAND, kQZMNotifySelectJobsCmdImpl},
            {IID_IQZMNOTIFYOBSERVERDATA, kQZMNotifyObserverDataImpl},
            {IID_IQZMBROADCASTJOBIDSDATA, kStringDataImpl}}},
          // Notifications of single workflow events, told from the queue.
          {kQZMNotifyCheckOutJobCmdBoss,
           "kQZMNotifyCheckOutJobCmdBoss",
           {{IID_ICOMMAND, kQZMNotifyCheckOutJobCmdImpl}, {IID_IQZMBROADCASTJOBIDSDATA, kStringDataImpl}}},
          {kQZMNotifyDocumentDownloadedCmdBoss,
           "kQZMNotifyDocumentDownloadedCmdBoss",
           {{IID_ICOMMAND, kQZMNotifyDocumentDownloadedCmdImpl}, {IID_IQZMDOWNLOADEDJOBIDSDATA, kStringDataImpl}}},
          {kQZMNotifyInitiateUploadJobCmdBoss,
           "kQZMNotifyInitiateUploadJobCmdBoss",
           {{IID_ICOMMAND, kQZMNotifyInitiateUploadJobCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}}},
          {kQZMSaveACopyCmdBoss,
           "kQZMSaveACopyCmdBoss",
           {{IID_ICOMMAND, kQZMSaveACopyCmdImpl}, {IID_IQZMSAVEACOPYDATA, kStringDataImpl}}},
          {kQZMSaveDocumentCmdBoss,
           "kQZMSaveDocumentCmdBoss",
           {{IID_ICOMMAND, kQZMSaveDocumentCmdImpl}, {IID_IUIDDATA, kUIDDataImpl}}},
          {kQZMSetLinkScriptTagCmdBoss,
           "kQZMSetLinkScriptTagCmdBoss",
           {{IID_ICOMMAND, kQZMSetLinkScriptTagCmdImpl},
            {IID_IQZMTAGKEYDATA, kStringDataImpl},
            {IID_IQZMTAGVALUEDATA, kStringDataImpl}}},
          // Document commands: closing, withdrawing, and story check-outs.
          {kQZMCloseDocumentCmdBoss,
           "kQZMCloseDocumentCmdBoss",
           {{IID_ICOMMAND, kQZMCloseDocumentCmdImpl},
            {IID_IQZMCLOSEDOCPATHDATA, kStringDataImpl},
            {IID_IUIDDATA, kUIDDataImpl},
            {IID_IBOOLDATA, kBoolDataImpl},
            {IID_IQZMKEEPCLOSECONFIRMDATA, kBoolDataImpl}}},
          {kQZMIncopyCheckoutCmdBoss, "kQZMIncopyCheckoutCmdBoss", {{IID_ICOMMAND, kQZMIncopyCheckoutCmdImpl}}},
          // --- Jobs model ---
          {kQZMNotifyObserverCmdBoss,
           "kQZMNotifyObserverCmdBoss",
           {{IID_ICOMMAND, kQZMNotifyObserverCmdImpl}, {IID_IQZMNOTIFYOBSERVERDATA, kQZMNotifyObserverDataImpl}}},
          {kQZMJobsModelBoss,
           "kQZMJobsModelBoss",
           {{IID_IQZJOBSMODEL, kQZMJobsModelImpl},
            {IID_IQZJOBTREEPLACES, kQZMJobTreePlacesImpl},
            {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl},
            {IID_ISUBJECT, kSubjectImpl},
            {IID_IQZGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl},
            {IID_IQZJOBGRIDLAYOUTVERSION, kQZMJobGridLayoutVersionImpl}}},
          {kQZMScriptJobsModelBoss,
           "kQZMScriptJobsModelBoss",
           {{IID_IQZJOBSMODEL, kQZMJobsModelImpl},
            {IID_IQZJOBTREEPLACES, kQZMJobTreePlacesImpl},
            {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl},
            {IID_ISUBJECT, kSubjectImpl},
            {IID_IQZGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl},
            {IID_IQZJOBGRIDLAYOUTVERSION, kQZMJobGridLayoutVersionImpl}}},
          // --- end of jobs model ---
          // Job processes: the idle task itself, and the faces the jobs model
          // sets it up through and the utility service asks.
          {kQZMCreateJobProcessBoss,
           "kQZMCreateJobProcessBoss",
           {{IID_IIDLETASK, kQZMCreateJobProcessImpl},
            {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
            {IID_IQZMUPLOADPROCESS, kQZMUploadProcessSetupImpl}}},
          // The save-version process: installed by the jobs model, which sets
          // it up through its process face.
          {kQZMSaveVersionProcessBoss,
           "kQZMSaveVersionProcessBoss",
           {{IID_IIDLETASK, kQZMSaveVersionProcessImpl}, {IID_IQZMPROCESSTASK, kQZMSaveVersionTaskFaceImpl}}},
          // The set-revision process: never installed, run through its face.
          {kQZMSetRevisionForJobsProcessBoss,
           "kQZMSetRevisionForJobsProcessBoss",
           {{IID_IIDLETASK, kQZMSetRevisionForJobsProcessImpl},
            {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
            {IID_IQZMSETREVISIONPROCESS, kQZMSetRevisionSetupImpl}}},
          {kQZMCreateInDesignJobProcessBoss,
           "kQZMCreateInDesignJobProcessBoss",
           {{IID_IIDLETASK, kQZMCreateInDesignJobProcessImpl},
            {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
            {IID_IQZMUPLOADPROCESS, kQZMUploadProcessSetupImpl}}},
          {kQZMSingleJobCheckInProcessBoss,
           "kQZMSingleJobCheckInProcessBoss",
           {{IID_IIDLETASK, kQZMSingleJobCheckInProcessImpl},
            {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
            {IID_IQZMUPLOADPROCESS, kQZMUploadProcessSetupImpl}}},
          {kQZMSingleInDesignJobCheckInProcessBoss,
           "kQZMSingleInDesignJobCheckInProcessBoss",
           {{IID_IIDLETASK, kQZMSingleInDesignJobCheckInProcessImpl},
            {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
            {IID_IQZMUPLOADPROCESS, kQZMUploadProcessSetupImpl}}},
          {kQZMMultiJobCheckInProcessBoss,
           "kQZMMultiJobCheckInProcessBoss",
           {{IID_IIDLETASK, kQZMMultiJobCheckInProcessImpl},
            {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
            {IID_IQZMUPLOADPROCESS, kQZMUploadProcessSetupImpl},
            {IID_IQZMMULTIJOBCHECKIN, kQZMMultiJobCheckInFaceImpl}}},
          // The download process: its creators make it by its face and set it
          // up through its process data and panel data.
          {kQZMDownloadProcessBoss,
           "kQZMDownloadProcessBoss",
           {{IID_IIDLETASK, kQZMDownloadProcessImpl},
            {IID_IQZDOWNLOADPROCESS, kQZMDownloadTaskFaceImpl},
            {IID_IQZMPROCESSDATA, kQZMProcessDataImpl},
            {IID_IQZMPROCESSPANELDATA, kQZMIntDataImpl}}},
          // The update-job process: set up as the create-job process is.
          {kQZMUpdateJobProcessBoss,
           "kQZMUpdateJobProcessBoss",
           {{IID_IIDLETASK, kQZMUpdateJobProcessImpl},
            {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
            {IID_IQZMUPLOADPROCESS, kQZMUploadProcessSetupImpl}}},
          // The ICML export process: its creator sets it up through its face.
          {kQZMExportJobToICMLProcessBoss,
           "kQZMExportJobToICMLProcessBoss",
           {{IID_IIDLETASK, kQZMExportJobToICMLProcessImpl}, {IID_IQZMPROCESSTASK, kQZMExportICMLProcessFaceImpl}}},
      });
  // The value exists only because the constant needs an initializer; nothing in this file reads
  // it. It says that RegisterBossTable came back, not what the registry made of the rows. An
  // exception leaving the lambda would escape static initialization, where no caller here could
  // catch it. Since gRegistered sits in an unnamed namespace, no other source file can name it, so
  // the object file has to be linked in for its own sake: a linker that takes from a static
  // library only the objects something refers to would leave the whole table out.
  return true;
}();
}  // namespace
