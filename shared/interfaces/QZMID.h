#pragma once
// IDs of the model plug-in. Interface, implementation, boss and message IDs
// are separate number spaces inside the range that begins at 0x1A4F00.
#include "PMTypes.h"
#include "QZServerCodes.h"

constexpr uint32 kQZMPrefix = 0x1A4F00;

// Interfaces
constexpr PMIID IID_IQZSERVERFACADE{0x1A4F00};
constexpr PMIID IID_IQZMODELPREFDATA{0x1A4F01};
constexpr PMIID IID_IQZUTILS{0x1A4F02};
constexpr PMIID IID_IQZLOGINRESPONSEDATA{0x1A4F03};
constexpr PMIID IID_IQZCOOKIELISTDATA{0x1A4F04};
constexpr PMIID IID_IQZCHANGEPASSWORDRESPONSEDATA{0x1A4F05};
constexpr PMIID IID_IQZTENANTLISTRESPONSEDATA{0x1A4F06};
constexpr PMIID IID_IQZJOBSCONTROLLER{0x1A4F07};
constexpr PMIID IID_IQZJOBSMODEL{0x1A4F08};
// The server's refusal of a duplication, with the names duplicated before it.
constexpr PMIID IID_IQZDUPLICATEDJOBSRESPONSEDATA{0x1A4F0B};
constexpr PMIID IID_IQZTRANSFERDATA{0x1A4F0C};
constexpr PMIID IID_IQZGRIDCOLUMNINFO{0x1A4F0E};
constexpr PMIID IID_IQZQUZARAPREFERENCE{0x1A4F17};
constexpr PMIID IID_IQZMDOCUMENTUTILS{0x1A4F1A};
// A transfer process's panel: the widget ID it runs for (an IQZMIntData).
constexpr PMIID IID_IQZMPROCESSPANELDATA{0x1A4F23};
constexpr PMIID IID_IQZMCHECKINJOBSDATA{0x1A4F24};
constexpr PMIID IID_IQZMCHECKOUTJOBSDATA{0x1A4F26};
// The jobs to be opened as read-only copies, and as read-only copies of their
// previous version: two lists of job IDs (IQZMCheckinJobsData).
constexpr PMIID IID_IQZCONFIGURATIONDATA{0x1A4F27};
constexpr PMIID IID_IQZMCURRENTPANEL{0x1A4F28};
constexpr PMIID IID_IQZSERVERERRORRESPONSEDATA{0x1A4F2B};
constexpr PMIID IID_IQZZIPUTILS{0x1A4F32};
constexpr PMIID IID_IQZSAVEDFILTERS{0x1A4F4C};
constexpr PMIID IID_IQZSIMPLETRANSFERDATA{0x1A4F56};
// Carried by the idle tasks of the download and upload processes, so the
// session's idle-task manager can find a running one.
constexpr PMIID IID_IQZDOWNLOADPROCESS{0x1A4F1D};
// The upload and check-in processes also answer IQZMProcessTask under it.
constexpr PMIID IID_IQZMPROCESSTASK{0x1A4F1F};

// Implementations
constexpr ImplementationID kQZMServerFacadeImpl{0x1A4F01};
constexpr ImplementationID kQZMPrefDataImpl{0x1A4F02};
constexpr ImplementationID kQZMUtilsImpl{0x1A4F04};
constexpr ImplementationID kQZMServerResponseDataImpl{0x1A4F05};
constexpr ImplementationID kQZMCookieListDataImpl{0x1A4F07};
constexpr ImplementationID kQZMJobsModelImpl{0x1A4F08};
constexpr ImplementationID kQZMTransferDataImpl{0x1A4F09};
constexpr ImplementationID kQZMJobsGridColumnInfoImpl{0x1A4F0C};
constexpr ImplementationID kQZMQuzaraPreferenceImpl{0x1A4F12};
constexpr ImplementationID kQZMDocumentUtilsImpl{0x1A4F17};
constexpr ImplementationID kQZMScriptFacadeImpl{0x1A4FDF};  // no fixed number elsewhere
// The remarks utility on the utilities boss and each page's remark data.
constexpr ImplementationID kQZMRemarksUtilImpl{0x1A4F61};
constexpr ImplementationID kQZMPageRemarksDataImpl{0x1A4F62};
// The post-login migration of old job folders, on the utilities boss.
constexpr ImplementationID kQZMFolderMigrationUtilImpl{0x1A4F51};
// The migration of old labels in documents opened, on the utilities boss.
constexpr ImplementationID kQZMDocumentMigrationUtilImpl{0x1A4F50};
constexpr ImplementationID kQZMCheckoutJobsDataImpl{0x1A4F23};
constexpr ImplementationID kQZMConfigurationDataImpl{0x1A4F24};
constexpr ImplementationID kQZMCheckinJobsDataImpl{0x1A4F83};  // no fixed number elsewhere
constexpr ImplementationID kQZMZipUtilsImpl{0x1A4F3D};
constexpr ImplementationID kQZMSimpleTransferDataImpl{0x1A4F69};
constexpr ImplementationID kQZMIntDataImpl{0x1A4F80};  // no fixed number elsewhere

// Messages (subject protocols)
constexpr PMIID kQZMTransferProgressMsg{0x1A4F0C};

// --- Model commands and broadcasts ---
// Command bosses
constexpr ClassID kQZMSetServerCmdBoss{0x1A4F02};
constexpr ClassID kQZMSetUserDataCmdBoss{0x1A4F0D};
constexpr ClassID kQZMShowBackgroundMsgCmdBoss{0x1A4F10};
constexpr ClassID kQZMRelinkLinkCmdBoss{0x1A4F11};
constexpr ClassID kQZMBroadcastCmdBoss{0x1A4F1D};
// Writes the verbose-communications-logging preference back inside a command.
constexpr ClassID kQZMQuzaraPreferenceCommandBoss{0x1A4F2F};
// Data interfaces of the command bosses, and the workspace's broadcast text
constexpr PMIID IID_IQZMBROADCASTTEXT{0x1A4F14};         // on the workspace: latest non-empty text
// A job ID in string data: the deferred link update's layout job, the
// layout-closing command's story job, a script job object's ID (each names
// it for its use; one interface).
constexpr PMIID IID_IQZMBROADCASTSECONDTEXT{0x1A4F0D};
constexpr PMIID IID_IQZMBGMESSAGEDATA{0x1A4F2C};
constexpr PMIID IID_IQZMBGTITLEDATA{0x1A4F2D};
constexpr PMIID IID_IQZMBGDIALOGIDDATA{0x1A4F2E};
constexpr PMIID IID_IQZMRELINKDATA{0x1A4F2F};
constexpr PMIID IID_IQZMBROADCASTJOBIDSDATA{0x1A4F33};  // job IDs joined by ","
constexpr PMIID IID_IQZMBROADCASTMSGIDDATA{0x1A4F35};
constexpr PMIID IID_IQZMBROADCASTMSGTEXTDATA{0x1A4F36};
constexpr PMIID IID_IQZREGIONSTRINGDATA{0x1A4F4E};
// Implementations
constexpr ImplementationID kQZMSetServerCmdImpl{0x1A4F03};
constexpr ImplementationID kQZMBroadcastCmdImpl{0x1A4F3F};
constexpr ImplementationID kQZMQuzaraPreferenceCommandImpl{0x1A4F59};
constexpr ImplementationID kQZMSetUserDataCmdImpl{0x1A4F90};        // no fixed number elsewhere
constexpr ImplementationID kQZMShowBackgroundMsgCmdImpl{0x1A4F91};  // no fixed number elsewhere
constexpr ImplementationID kQZMRelinkLinkCmdImpl{0x1A4F92};         // no fixed number elsewhere
// Save a copy of a document file as a new job: the path in its string data.
constexpr ClassID kQZMSaveACopyCmdBoss{0x1A4F05};
// A document file's path in string data; the close-document command names
// the same interface IID_IQZMCLOSEDOCPATHDATA.
constexpr PMIID IID_IQZMSAVEACOPYDATA{0x1A4F19};
constexpr ImplementationID kQZMSaveACopyCmdImpl{0x1A4F13};
constexpr ImplementationID kQZMRelinkDataImpl{0x1A4F93};            // no fixed number elsewhere
// Save one document in place from the command queue: the document in its
// UID data.
constexpr ClassID kQZMSaveDocumentCmdBoss{0x1A4FA2};  // no fixed number elsewhere
constexpr ImplementationID kQZMSaveDocumentCmdImpl{0x1A4F56};
// Set one label of a document, link or page item from the command queue: the
// key and the value in its two string data, the object its item list.
constexpr ClassID kQZMSetLinkScriptTagCmdBoss{0x1A4F04};
constexpr ImplementationID kQZMSetLinkScriptTagCmdImpl{0x1A4F0E};
constexpr PMIID IID_IQZMTAGKEYDATA{0x1A4F11};
constexpr PMIID IID_IQZMTAGVALUEDATA{0x1A4F12};
// On each document: its check for updated placed jobs is suppressed.
constexpr PMIID IID_IQZMUPDATECHECKSUPPRESSED{0x1A4F55};
// On each document: set by the UI while the host reverts it, so that its
// close offers no check-in.
constexpr PMIID IID_IQZMDOCUMENTREVERTED{0x1A4F3C};
// On the workspace: the path of the copy a withdraw or save-a-copy just made.
constexpr PMIID IID_IQZMWITHDRAWNDOCPATH{0x1A4F18};
// The broadcast protocol on the workspace subject; each change is a message ID.
constexpr PMIID kQZMLazyBroadcastMsg{0x1A4F14};
constexpr int32 kQZMLoggedOutMsg = 0x1A4F01;
constexpr int32 kQZMLoggedInMsg = 0x1A4F10;
constexpr int32 kQZMJobsReloadedMsg = 0x1A4F23;
// A job's document was converted (text: the job ID).
constexpr int32 kQZMJobConvertedMsg = 0x1A4F19;
// New assignments wait in the jobs model (its NotifyObserver code).
constexpr int32 kQZMNewJobAssignmentsMsg = 0x1A4F3F;
constexpr int32 kQZMSetToolboxMenuEnabledMsg = 0x1A4F25;
constexpr int32 kQZMDeferredInvalidateOpenDocsMsg = 0x1A4F27;
constexpr int32 kQZMDeferredRemoveToolboxMenuMsg = 0x1A4F28;
constexpr int32 kQZMDeferredExceptionMsg = 0x1A4F29;
constexpr int32 kQZMDeferredAddToolboxMenuMsg = 0x1A4F2A;
constexpr int32 kQZMDeferredLoginMsg = 0x1A4F2D;
constexpr int32 kQZMDeferredUpdateLinksMsg = 0x1A4F30;
// The notify-open-jobs command: the job keys joined by "," in its
// IID_IQZMBROADCASTJOBIDSDATA, the protocol to notify in its protocol data.
constexpr ClassID kQZMNotifyOpenJobsCmdBoss{0x1A4F1B};
constexpr ImplementationID kQZMNotifyOpenJobsCmdImpl{0x1A4F3C};
constexpr PMIID IID_IQZMOPENJOBSPROTOCOLDATA{0x1A4F40};
// Protocols of the open-jobs notification: opened for editing, read-only, or
// an earlier version read-only.
constexpr int32 kQZMOpenJobsMsg = 0x1A4F34;
constexpr int32 kQZMOpenReadOnlyJobsMsg = 0x1A4F4A;
constexpr int32 kQZUIOpenPrevVersionJobsMsg = 0x1AA132;
// On the session workspace's subject: the model closes another managed
// document while the UI's save-on-exit prompt is open (changed-by: a heap
// PMString job ID).
constexpr PMIID kQZUISaveOnCloseDocumentMsg{0x1AA13A};
// A job's notes changed on the server: the jobs panels take the jobs over.
constexpr int32 kQZMNotesChangedMsg = 0x1A4F0D;
// A job was given another profile: the jobs panels take the job over.
constexpr int32 kQZMJobProfileSetMsg = 0x1A4F0E;
constexpr int32 kQZMJobLinkRemovedMsg = 0x1A4F13;
constexpr int32 kQZMJobLockChangedMsg = 0x1A4F20;
// A custom-metadata value of a job changed: the panels redraw its details.
constexpr int32 kQZMJobDetailsChangedMsg = 0x1A4F22;
// The jobs panels list their jobs again (the model's jobs were reloaded or
// a check-out was cancelled).
constexpr int32 kQZMReloadJobsMsg = 0x1A4F08;
// Jobs were checked in: the panels take the server's records over.
constexpr int32 kQZMJobsCheckedInMsg = 0x1A4F0A;
// Every panel refreshes, as with the user's own refresh.
constexpr int32 kQZMRefreshAllMsg = 0x1A4F0F;
// A job's details or file were updated on the server.
constexpr int32 kQZMJobUpdatedMsg = 0x1A4F1A;
// Jobs changed on the server since the panels listed them.
constexpr int32 kQZMJobsModifiedMsg = 0x1A4F1F;
// The checked-in state of the stories placed in an open layout changed.
constexpr int32 kQZMPlacedICMLStateChangedMsg = 0x1A4F2C;
// What the jobs controller's tree operations did (IQZJobsController names
// them for its callers too).
constexpr int32 kQZMJobsDuplicatedMsg = 0x1A4F04;
constexpr int32 kQZMJobsDeletedMsg = 0x1A4F06;
constexpr int32 kQZMJobsCheckedOutMsg = 0x1A4F07;
constexpr int32 kQZMJobsMovedMsg = 0x1A4F1B;
constexpr int32 kQZMWorkingFileRenamedMsg = 0x1A4F21;
constexpr int32 kQZMJobsUpdatedMsg = 0x1A4F26;
// Sent by nothing today; a jobs panel that hears one refreshes.
constexpr int32 kQZMJobsRefreshMsg = 0x1A4F05;
// Sent by nothing today; a jobs panel that hears one refreshes its notes.
constexpr int32 kQZMNotesUpdatedMsg = 0x1A4F0C;
// Sent by nothing today; a jobs panel that hears one takes the job over.
constexpr int32 kQZMJobPlacedMsg = 0x1A4F12;
// A version was saved or a revision set (with the jobs), or restored.
constexpr int32 kQZMVersionSavedMsg = 0x1A4F09;
constexpr int32 kQZMVersionRestoredMsg = 0x1A4F1D;
// A job's details were saved, or its name.
constexpr int32 kQZMJobSavedMsg = 0x1A4F0B;
constexpr int32 kQZMJobNameSavedMsg = 0x1A4F16;
// Another tenant was chosen: the panels drop the old tenant's metadata.
constexpr int32 kQZMTenantSwitchedMsg = 0x1A4F11;
// After log-in: the panels build their column headers.
constexpr int32 kQZMInitializeHeaderMsg = 0x1A4F14;
// A document closed (text: its job ID): its document filter ends.
constexpr int32 kQZMClearFilterMsg = 0x1A4F15;
// A words-flow job was updated, or replaced.
constexpr int32 kQZMWordsFlowJobUpdatedMsg = 0x1A4F17;
constexpr int32 kQZMWordsFlowJobReplacedMsg = 0x1A4F18;
// A job was created; a story was exported as a job of its own.
constexpr int32 kQZMJobCreatedMsg = 0x1A4F1C;
constexpr int32 kQZMExportedToICMLMsg = 0x1A4F1E;
// The server session ran out.
constexpr int32 kQZMSessionExpiredMsg = 0x1A4F24;
// The jobs placed in a document changed after an undo or a redo.
constexpr int32 kQZMDocumentJobsChangedMsg = 0x1A4F2B;
// On the workspace's subject, with a job ID: the active-document panel drops
// the filter of a document that closed.
constexpr PMIID kQZMClearFilterPanelMsg{0x1A4F25};
// A script's error: the frame given to a job link holds no link.
constexpr ErrorCode kQZMCreateJobLinkError = 0x1A4F1C;
// Why an export of a job to ICML did not start (a script hears these codes).
constexpr ErrorCode kQZMJobCannotBeCheckedOutError = 0x1A4F09;
constexpr ErrorCode kQZMJobNotExportableError = 0x1A4F0A;
// --- Jobs model and controller: the model's boss and notify-observer command ---
constexpr PMIID IID_IQZMNOTIFYOBSERVERDATA{0x1A4F40};
constexpr ClassID kQZMNotifyObserverCmdBoss{0x1A4F27};
// A jobs model of its own, for an operation that needs one beside the workspace's.
constexpr ClassID kQZMJobsModelBoss{0x1A4F20};
// The jobs model that script calls use, made by the UI at start-up and kept
// by the model preference data.
constexpr ClassID kQZMScriptJobsModelBoss{0x1A4F2B};
constexpr ImplementationID kQZMJobsControllerImpl{0x1A4F06};
constexpr ImplementationID kQZMNotifyObserverCmdImpl{0x1A4F81};   // no fixed number elsewhere
constexpr ImplementationID kQZMNotifyObserverDataImpl{0x1A4F82};  // no fixed number elsewhere

// Error codes the client gives its own failures in an error reply, beside
// their words, so that a caller tells causes apart by code and never by the
// text. Negative: no server gives them. The disk's is the server's own code
// for a full disk, which scripts already know.
constexpr int32 kQZMTransportFailedErrorCode = -1;       // the exchange failed on the way
constexpr int32 kQZMReplyTooLargeErrorCode = -2;         // a reply or file far past what was expected
constexpr int32 kQZMTimedOutErrorCode = -3;              // no reply in time
constexpr int32 kQZMDownloadWithoutSizeTooLargeErrorCode = -4;  // a file of no known size past the bound for such files
constexpr int32 kQZMDiskFullErrorCode = CodeOf(QZServerCode::kOutOfDisk);           // the disk of the download ran nearly full
