#pragma once
// IDs of the UI plug-in: the range that begins at 0x1AA100 (widgets 0x1B5500).
// Interface, implementation, boss and widget IDs are separate number spaces.
#include "PMTypes.h"
#include "QZMID.h"
#include "QZUIDialogRsrcIDs.h"

constexpr uint32 kQZUIPrefix = 0x1AA100;

// Message IDs the jobs panels take beside the model's broadcasts: files were
// dropped on a panel; the active-document panel's own refresh (handed to its
// refresh as a message ID in the model's range, never broadcast).
constexpr int32 kQZUIFilesDroppedMsg = 0x1AA101;
constexpr int32 kQZUIActiveDocumentRefreshMsg = 0x1A4F2F;

// The plug-in's own actions (its menus' items and the component's cases).
constexpr int32 kQZUIShowLogFolderActionID = 0x1AA101;
constexpr int32 kQZUILoginLogoutActionID = 0x1AA104;
constexpr int32 kQZUIShowDocumentationActionID = 0x1AA105;
constexpr int32 kQZUIAboutActionID = 0x1AA106;
constexpr int32 kQZUIChangePasswordActionID = 0x1AA107;
constexpr int32 kQZUISendLogActionID = 0x1AA108;
constexpr int32 kQZUISwitchTenantActionID = 0x1AA109;
constexpr int32 kQZUIAssignJobsActionID = 0x1AA10B;
constexpr int32 kQZUIDeleteJobsActionID = 0x1AA10C;
constexpr int32 kQZUIDuplicateJobsActionID = 0x1AA10D;
constexpr int32 kQZUIShowJobDetailsActionID = 0x1AA10E;
constexpr int32 kQZUICheckoutActionID = 0x1AA10F;
constexpr int32 kQZUICheckoutWithChildrenActionID = 0x1AA110;
constexpr int32 kQZUIInsertTextActionID = 0x1AA111;
constexpr int32 kQZUISaveVersionActionID = 0x1AA112;
constexpr int32 kQZUICheckInActionID = 0x1AA113;
constexpr int32 kQZUICancelCheckoutActionID = 0x1AA114;
constexpr int32 kQZUISwitchOrientationActionID = 0x1AA116;
constexpr int32 kQZUIRefreshAllPanelsActionID = 0x1AA117;
constexpr int32 kQZUIRefreshPanelActionID = 0x1AA118;
constexpr int32 kQZUIPlaceActionID = 0x1AA119;
constexpr int32 kQZUIPreferencesActionID = 0x1AA11A;
constexpr int32 kQZUISetProfileActionID = 0x1AA11B;
constexpr int32 kQZUIManageVersionsActionID = 0x1AA11C;
constexpr int32 kQZUIRevertToPreviousActionID = 0x1AA11D;
constexpr int32 kQZUIUpdateWordsFlowJobActionID = 0x1AA128;
constexpr int32 kQZUIReplaceWordsFlowJobActionID = 0x1AA129;
constexpr int32 kQZUIWithdrawDocumentActionID = 0x1AA12B;
constexpr int32 kQZUINewJobActionID = 0x1AA12C;
constexpr int32 kQZUINewJobFromDocumentActionID = 0x1AA12D;
constexpr int32 kQZUICheckInActiveDocumentActionID = 0x1AA12E;
constexpr int32 kQZUINewChildJobActionID = 0x1AA12F;
constexpr int32 kQZUIEditJobActionID = 0x1AA130;
constexpr int32 kQZUINewChildJobForPageItemActionID = 0x1AA131;
constexpr int32 kQZUISingleJobCheckInActionID = 0x1AA134;
constexpr int32 kQZUIUpdatePlacedItemsActionID = 0x1AA135;
constexpr int32 kQZUIUpdateSelectedJobsDocumentsActionID = 0x1AA136;
constexpr int32 kQZUIOpenWorkingFileActionID = 0x1AA137;
constexpr int32 kQZUIExportFrameToICMLActionID = 0x1AA138;
constexpr int32 kQZUICheckPlacedItemsUpdatesActionID = 0x1AA139;
constexpr int32 kQZUICheckSelectedJobUpdatesActionID = 0x1AA13A;
constexpr int32 kQZUIExportJobToICMLActionID = 0x1AA13B;
constexpr int32 kQZUIManageFiltersActionID = 0x1AA13C;
constexpr int32 kQZUICheckOutAllStoriesActionID = 0x1AA150;
constexpr int32 kQZUICheckInAllStoriesActionID = 0x1AA15A;
constexpr int32 kQZUISaveVersionAllStoriesActionID = 0x1AA15B;
constexpr int32 kQZUIMoveToRootActionID = 0x1AA15C;
constexpr int32 kQZUIRenameWorkingFileActionID = 0x1AA15D;
constexpr int32 kQZUIEditActiveLayoutJobActionID = 0x1AA15E;
constexpr int32 kQZUISaveVersionActiveDocumentActionID = 0x1AA15F;
constexpr int32 kQZUICancelCheckoutActiveDocumentActionID = 0x1AA160;
constexpr int32 kQZUICheckoutAllChildrenActionID = 0x1AA161;
constexpr int32 kQZUIDownloadPlacedImagesActionID = 0x1AA162;
constexpr int32 kQZUIDownloadPlacedJobActionID = 0x1AA163;
constexpr int32 kQZUIOpenReadOnlyActionID = 0x1AA1B1;
constexpr int32 kQZUIConvertFileNameActionID = 0x1AA1B5;
constexpr uint32 kQZUIWidgetPrefix = 0x1B5500;
// The plug-in whose 'VIEW' resources the plug-in's dialogs are.
constexpr uint32 kQZUIPluginID = kQZUIPrefix;

// Interfaces: data of the plug-in's dialogs, on the dialog panel's boss.
constexpr PMIID IID_IQZUIMESSAGETEXT{0x1AA102};         // string: the message shown
constexpr PMIID IID_IQZUIDIALOGRESULT{0x1AA104};        // bool: the user confirmed
constexpr PMIID IID_IQZUIJOBIDLIST{0x1AA10F};           // string list: job IDs
constexpr PMIID IID_IQZUICUSTOMMESSAGETEXT{0x1AA111};   // string: a custom message
constexpr PMIID IID_IQZUICUSTOMDIALOGRESULT{0x1AA114};  // integer: the button pressed
constexpr PMIID IID_IQZUIJOBTOLISTDATA{0x1AA129};       // job records
constexpr PMIID IID_IQZUIPLUGINVERSIONTEXT{0x1AA12A};   // string
constexpr PMIID IID_IQZUIREQUIREDVERSIONTEXT{0x1AA12B}; // string
constexpr PMIID IID_IQZUIDONOTSHOWAGAIN{0x1AA12C};      // bool: the alert's box was ticked
constexpr PMIID IID_IQZUIJOBIDDATA{0x1AA105};           // string: a job ID in, the chosen layout's ID out
constexpr PMIID IID_IQZUILOGINSUCCEEDED{0x1AA124};      // bool: a login (or renewal) succeeded in the dialog
constexpr PMIID IID_IQZUICLOSEDIALOGNAME{0x1AA127};     // string: the job whose dialogs close, "" all
// The do-not-show-again flags, on the session's workspace (bool, start true).
constexpr PMIID IID_IQZUISHOWLINKWARNING{0x1AA119};
constexpr PMIID IID_IQZUISHOWOUTPUTPLACEMENTWARNING{0x1AA121};
constexpr PMIID IID_IQZUISHOWOPENREADONLYPROMPT{0x1AA12D};
constexpr PMIID IID_IQZUISHOWOPENREADONLYPREVVERSIONPROMPT{0x1AA133};

// Implementations
constexpr ImplementationID kQZUIShowFlagImpl{0x1AA1F0};  // no fixed number elsewhere
constexpr ImplementationID kQZUIAlertWithDoNotShowAgainOptionDlgControllerImpl{0x1AA1A6};
// No fixed numbers elsewhere:
constexpr ImplementationID kQZUIJobIDListDataImpl{0x1AA1F1};
constexpr ImplementationID kQZUIJobTOListDataImpl{0x1AA1A2};
constexpr ImplementationID kQZUIIntDataImpl{0x1AA1F3};
constexpr ImplementationID kQZUIMessageDialogControllerImpl{0x1AA1F4};
constexpr ImplementationID kQZUIUpgradePluginDialogControllerImpl{0x1AA1F5};
constexpr ImplementationID kQZUICustomMessageDialogControllerImpl{0x1AA1F6};
constexpr ImplementationID kQZUICustomMessageDialogObserverImpl{0x1AA1F7};
constexpr ImplementationID kQZUIDocumentCloseConfirmDlgControllerImpl{0x1AA1A8};
constexpr ImplementationID kQZUILoginDialogControllerImpl{0x1AA109};
constexpr ImplementationID kQZUILoginDialogObserverImpl{0x1AA10A};
constexpr ImplementationID kQZUISwitchTenantDialogControllerImpl{0x1AA10F};
constexpr ImplementationID kQZUISwitchTenantDialogObserverImpl{0x1AA110};
constexpr ImplementationID kQZUIRenewLoginDialogControllerImpl{0x1AA19A};
constexpr ImplementationID kQZUICloseDialogCmdImpl{0x1AA1F9};  // no fixed number elsewhere
constexpr ImplementationID kQZUIChangePasswordDialogControllerImpl{0x1AA10C};
constexpr ImplementationID kQZUISendLogDialogControllerImpl{0x1AA10B};
constexpr ImplementationID kQZUIPrefPanelCreatorImpl{0x1AA13B};
constexpr ImplementationID kQZUIPrefPanelObserverImpl{0x1AA13C};
constexpr ImplementationID kQZUIPrefPanelServiceImpl{0x1AA1F8};  // no fixed number elsewhere
constexpr ImplementationID kQZUISelectVornithLayoutDialogControllerImpl{0x1AA196};

// Bosses of the plug-in's dialog panels (no fixed numbers elsewhere).
constexpr ClassID kQZUIMessageDialogBoss{0x1AA1E0};
constexpr ClassID kQZUIAlertWithDoNotShowAgainDialogBoss{0x1AA1E1};
constexpr ClassID kQZUIUpgradePluginDialogBoss{0x1AA1E2};
constexpr ClassID kQZUICustomMessageDialogBoss{0x1AA1E3};
constexpr ClassID kQZUIDocumentCloseConfirmDialogBoss{0x1AA1E4};
constexpr ClassID kQZUILoginDialogBoss{0x1AA1E5};
constexpr ClassID kQZUISwitchTenantDialogBoss{0x1AA1E6};
constexpr ClassID kQZUIChangePasswordDialogBoss{0x1AA1E7};
constexpr ClassID kQZUISendLogDialogBoss{0x1AA1E8};
constexpr ClassID kQZUIPrefPanelBoss{0x1AA1E9};
constexpr ClassID kQZUISelectVornithLayoutDialogBoss{0x1AA1EA};
constexpr ClassID kQZUIRenewLoginDialogBoss{0x1AA1EC};  // no fixed number elsewhere
constexpr ClassID kQZUICloseDialogCmdBoss{0x1AA161};
// On the session workspace's subject: the job dialogs close (the changed-by
// data is the job ID, a PMString, "" for all of them).
constexpr PMIID kQZUICloseDialogMsg{0x1AA125};
// The provider of the plug-in's panel in the host's preferences dialog.
constexpr ClassID kQZUIPrefPanelCreatorBoss{0x1AA1EB};

// Widgets
constexpr int32 kQZUIJobsPanelWidgetID = 0x1AA128;
constexpr int32 kQZUIMessageTextWidgetID = 0x1AA12F;
constexpr int32 kQZUIRowCheckBoxWidgetID = 0x1AA1BB;
constexpr int32 kQZUIRowTextWidgetID = 0x1AA1BC;
constexpr int32 kQZUILinkWarningCheckBoxWidgetID = 0x1B556F;
constexpr int32 kQZUIOutputPlacementCheckBoxWidgetID = 0x1B55A6;
constexpr int32 kQZUIPluginVersionWidgetID = 0x1B55BB;
constexpr int32 kQZUIRequiredVersionWidgetID = 0x1B55BC;
constexpr int32 kQZUIDoNotShowAgainCheckBoxWidgetID = 0x1B55BD;
// The document-close confirmation's remember box shares the number.
constexpr int32 kQZUICloseConfirmRememberWidgetID = kQZUIDoNotShowAgainCheckBoxWidgetID;

// The login dialog: its four views and their widgets. The user-name view and
// the password view each carry their own user name box, region drop-down and
// server text under the same IDs; the user-name view comes first, so a look-up
// in the whole dialog finds its copies.
constexpr int32 kQZUILoginUserNameViewWidgetID = 0x1AA170;
constexpr int32 kQZUILoginPasswordViewWidgetID = 0x1AA106;
constexpr int32 kQZUILoginSAMLViewWidgetID = 0x1B55EF;
constexpr int32 kQZUILoginTenantViewWidgetID = 0x1AA107;
constexpr int32 kQZUILoginUserNameWidgetID = 0x1AA102;
constexpr int32 kQZUILoginPasswordWidgetID = 0x1AA103;
constexpr int32 kQZUILoginRememberWidgetID = 0x1B559B;
constexpr int32 kQZUILoginRegionDropDownWidgetID = 0x1B5589;
constexpr int32 kQZUILoginServerURLWidgetID = 0x1AA104;
constexpr int32 kQZUILoginServerGroupWidgetID = 0x1AA101;
constexpr int32 kQZUILoginTenantDropDownWidgetID = 0x1AA109;
constexpr int32 kQZUILoginBackButtonWidgetID = 0x1AA171;
constexpr int32 kQZUILoginSAMLFocusWidgetID = 0x1B55F0;
constexpr int32 kQZUILoginCancelButtonWidgetID = 0x1B55B0;
constexpr int32 kQZUILoginCantAccessWidgetID = 0x1AA10A;

// Switch tenant, change password, send log.
constexpr int32 kQZUISwitchTenantCurrentWidgetID = 0x1AA124;
constexpr int32 kQZUISwitchTenantDropDownWidgetID = 0x1AA126;
// The renew-login dialog: the session's tenant and user, and the password.
constexpr int32 kQZUIRenewLoginTenantWidgetID = 0x1B55B1;
constexpr int32 kQZUIRenewLoginUserWidgetID = 0x1B55B2;
constexpr int32 kQZUIRenewLoginPasswordWidgetID = 0x1B55B3;
constexpr int32 kQZUICurrentPasswordWidgetID = 0x1AA118;
constexpr int32 kQZUINewPasswordWidgetID = 0x1AA11A;
constexpr int32 kQZUIConfirmPasswordWidgetID = 0x1AA11C;
constexpr int32 kQZUIProblemDescriptionWidgetID = 0x1AA115;

// The preferences panel's buttons.
constexpr int32 kQZUIPrefResetPrefsButtonWidgetID = 0x1AA1D2;
constexpr int32 kQZUIPrefUserProfileButtonWidgetID = 0x1B5541;
constexpr int32 kQZUIPrefResetServerButtonWidgetID = 0x1B55DB;

// The select-layout dialog's drop-down.
constexpr int32 kQZUISelectVornithLayoutWidgetID = 0x1B55AA;

// Dialog resources ('VIEW' resources of the plug-in)
constexpr RsrcID kQZUISystemMessagesDialogRsrcID = 60300;
constexpr RsrcID kQZUIOutputPlacementWarningDialogRsrcID = 63380;
constexpr RsrcID kQZUIAlertWithDoNotShowAgainDialogRsrcID = 63960;
constexpr RsrcID kQZUIUpgradeRequiredDialogRsrcID = 63930;
constexpr RsrcID kQZUIUpgradeRecommendedDialogRsrcID = 63940;
constexpr RsrcID kQZUILoginDialogRsrcID = 9000;
constexpr RsrcID kQZUIChangePasswordDialogRsrcID = 20000;
constexpr RsrcID kQZUISendLogDialogRsrcID = 30000;
constexpr RsrcID kQZUISwitchTenantDialogRsrcID = 40000;
constexpr RsrcID kQZUIRenewLoginDialogRsrcID = 63880;
// The prompt to log in before a managed document is verified: Log in or Cancel.
constexpr RsrcID kQZUILogInPromptDialogRsrcID = 64140;
constexpr int32 kQZUILogInPromptButtonWidgetID = 0x1AA175;
// The server's API refused: newer than this plug-in knows, or too old.
constexpr RsrcID kQZUIServerAPINewerDialogRsrcID = 40500;
constexpr RsrcID kQZUIServerAPIOlderDialogRsrcID = 63950;
constexpr RsrcID kQZUIPrefPanelRsrcID = 850;
constexpr RsrcID kQZUISelectVornithLayoutDialogRsrcID = 63860;
// The questions a jobs panel asks before a refresh drops an edit, and before
// a note being written is left: declared with the dialogs, asked by the
// palette.
constexpr RsrcID kQZUIRefreshWarningDialogRsrcID = 61000;
constexpr RsrcID kQZUISaveNoteWarningDialogRsrcID = 61400;

// --- the jobs palette ---
constexpr PMIID IID_IJOBSPANELCONTROLLER{0x1AA10A};
constexpr PMIID IID_IQZJOBGRIDCOLUMNINFO = IID_IQZGRIDCOLUMNINFO;  // the model's column info, by its name here
constexpr ImplementationID kQZUIJobsPanelControllerImpl{0x1AA14B};
// The boss of every jobs panel (no fixed number elsewhere).
constexpr ClassID kQZUIJobsPanelBoss{0x1AA1ED};
constexpr ImplementationID kQZUIActionComponentImpl{0x1AA100};
// The boss that carries the plug-in's action component (no fixed number elsewhere).
constexpr ClassID kQZUIActionComponentBoss{0x1AA1EE};
// The tree view of a jobs panel, with the jobs tree's hierarchy adapter (no
// fixed number elsewhere).
constexpr ClassID kQZUIJobsTreeViewBoss{0x1AA1EF};
constexpr ImplementationID kJobsTVHierarchyAdapterImpl{0x1AA111};
// Vouches for the top rows of a jobs tree at once (ITreeViewTopRows).
constexpr ImplementationID kJobsTVTopRowsImpl{0x1AB500};

// --- the jobs panels' preferences and the toolbox menu ---
constexpr ImplementationID kQZUIToolboxMenuDataImpl{0x1AA187};
constexpr ImplementationID kQZUIToolboxActionComponentImpl{0x1AA186};
// The component that runs the toolbox menu's actions.
constexpr ClassID kQZUIToolboxActionComponentBoss{0x1AA154};
// The first action ID of the toolbox menu's entries; the rest follow on.
constexpr int32 kQZUIToolboxFirstActionID = 0x1B5597;
// Copy the selection without its links: the shortcut's action.
constexpr int32 kQZUICopyWithoutLinkActionID = 0x1AA1B4;
// On the session workspace's subject: a text for every jobs panel to show
// (the changed-by data is a PMString; an empty one clears it).
constexpr PMIID kQZMPanelNotificationMsg{0x1A4F56};

// --- the jobs tree's rows and the panels made at start-up ---
// The jobs tree's widget manager, on every jobs panel's tree view.
constexpr ImplementationID kJobsTVWidgetMgrImpl{0x1AA107};
// The create-panels command, scheduled once at start-up.
constexpr ClassID kQZUINotifyCreatePanelsCmdBoss{0x1AA12E};
constexpr ImplementationID kQZUINotifyCreatePanelsCmdImpl{0x1AA147};
// The observer that keeps a jobs tree's rows in step with its jobs model, on
// the tree view's boss (no fixed numbers elsewhere).
constexpr PMIID IID_IQZUIJOBSTREELISTOBSERVER{0x1AA240};
constexpr ImplementationID kQZUIJobsTreeListObserverImpl{0x1AA244};
// --- the jobs palette's observers and the hierarchy count ---
constexpr ImplementationID kQZUIJobsPaletteObserverImpl{0x1AA112};
constexpr ImplementationID kQZUICountHierarchyTotalImpl{0x1AA12C};
constexpr ClassID kQZUICountHierarchyTotalCmdBoss{0x1AA119};
// On every jobs panel's boss: the rows its tree shows (integer data).
constexpr PMIID IID_IQZUIJOBSCOUNTDATA{0x1AA106};
// On the count command's boss: the widget ID of the panel to count.
constexpr PMIID IID_IQZUIPANELIDDATA{0x1AA109};
// --- check-in, the save-document prompt, placed-job updates and locks ---
// The save-document prompt: its job list (IID_IQZUIJOBIDLIST) and whether
// it is the quit variant that lists the jobs with a box each.
constexpr PMIID IID_IQZUISAVEONEXIT{0x1AA139};           // bool
// The initiate-check-in command: check in now, in the foreground (quit).
constexpr PMIID IID_IQZUICHECKINFOREGROUND{0x1AA11C};    // bool
constexpr ImplementationID kQZUISaveOnExitDialogControllerImpl{0x1AA15D};
constexpr ImplementationID kQZUISaveOnExitDialogObserverImpl{0x1AA15E};
constexpr ClassID kQZUIInitiateCheckinCmdBoss{0x1AA14A};
constexpr ImplementationID kQZUIInitiateCheckinCmdImpl{0x1AA17B};
// No fixed numbers elsewhere:
constexpr ClassID kQZUISaveOnExitDialogBoss{0x1AA220};
// The save-on-exit prompt also hears kQZUISaveOnCloseDocumentMsg (QZMID.h),
// which the model tells.
constexpr RsrcID kQZUISaveOnExitDialogRsrcID = 62800;
constexpr RsrcID kQZUISaveOnExitRowRsrcID = 63000;
constexpr int32 kQZUISaveOnExitMessageWidgetID = 0x1B55AB;
constexpr int32 kQZUISaveOnExitListGroupWidgetID = 0x1AA177;
constexpr int32 kQZUISaveOnExitListBoxWidgetID = 0x1B554F;
constexpr int32 kQZUISaveVersionButtonWidgetID = 0x1B5550;
constexpr int32 kQZUICheckInButtonWidgetID = 0x1B5551;
constexpr int32 kQZUISaveOnExitRowCheckBoxWidgetID = 0x1B5553;
constexpr int32 kQZUISaveOnExitRowJobIDWidgetID = 0x1B5554;
constexpr int32 kQZUISaveOnExitRowFileNameWidgetID = 0x1B5555;
// Placed-job updates: the question for long lists, the list of what was
// updated when it is long, and the placed-asset download question with its
// confirming button.
constexpr RsrcID kQZUIUpdatePlacedJobsLongDialogRsrcID = 64160;
constexpr RsrcID kQZUIUpdatedPlacedJobsLongDialogRsrcID = 64170;
constexpr RsrcID kQZUIDownloadPlacedAssetsDialogRsrcID = 63870;
constexpr int32 kQZUIDownloadPlacedAssetsButtonWidgetID = 0x1B55AF;
// --- the command interceptor, placed stories, remarks and job-state adornments ---
constexpr ImplementationID kQZUICommandInterceptorImpl{0x1AA15F};
// The boss the plug-in's interceptor is made from when the start-up service
// installs it (no fixed number elsewhere).
constexpr ClassID kQZUICommandInterceptorBoss{0x1AA230};
// The delete-page-items prompt: keep the items, check the stories in, or
// cancel their check-out; any other answer keeps the items.
constexpr RsrcID kQZUIDeletePageItemsPromptRsrcID = 62950;
constexpr int32 kQZUIDeleteKeepItemsButtonWidgetID = 0x1B55B0;
// Its check-in button carries the number of the other dialogs' check-in button.
constexpr int32 kQZUIDeleteCheckInButtonWidgetID = kQZUICheckInButtonWidgetID;
constexpr int32 kQZUIDeleteCancelCheckoutButtonWidgetID = 0x1B55EA;
// After a logout the host's own story check-out offers to log in.
constexpr RsrcID kQZUILogInForCheckoutPromptRsrcID = 63810;
constexpr int32 kQZUILogInForCheckoutButtonWidgetID = 0x1B559D;
// Closing a job document with unsaved changes: Save (OK), Don't Save or
// Cancel. Reverting one: Revert (OK) or Cancel. (No fixed numbers elsewhere.)
constexpr RsrcID kQZUICloseModifiedJobPromptRsrcID = 62952;
constexpr int32 kQZUICloseWithoutSavingButtonWidgetID = 0x1AA231;
constexpr RsrcID kQZUIRevertJobPromptRsrcID = 62954;
// Cancelling a check-out loses the changes since it: Cancel Check-Out (OK) or
// Keep Check-Out.
constexpr RsrcID kQZUICancelCheckOutPromptRsrcID = 62956;
// Job-state adornments: the adornment shape's boss, its data on page items,
// its utilities and the two commands that change it.
constexpr ClassID kQZUIFrameAdornmentBoss{0x1AA159};
constexpr ClassID kQZUISetAdornmentOffsetCmdBoss{0x1AA155};
constexpr ClassID kQZUISetIsLabelVisibleCmdBoss{0x1AA157};
constexpr ClassID kQZUIRemarksItemBoss{0x1AA16C};
constexpr PMIID IID_IQZADORNMENTS{0x1AA11F};
constexpr PMIID IID_IQZADORNMENTUTILS{0x1AA120};
constexpr PMIID IID_IQZADORNMENTOFFSETX{0x1AA11D};
constexpr PMIID IID_IQZADORNMENTOFFSETY{0x1AA11E};
constexpr ImplementationID kQZAdornmentImpl{0x1AA18B};
constexpr ImplementationID kQZAdornmentUtilsImpl{0x1AA18C};
constexpr ImplementationID kQZAdornmentsImpl{0x1AA18D};
constexpr ImplementationID kQZSetAdornmentOffsetCmdImpl{0x1AA188};
constexpr ImplementationID kQZSetIsLabelVisibleCmdImpl{0x1AA18A};
// The offsets' real-number data (no fixed number elsewhere).
constexpr ImplementationID kQZUIAdornmentOffsetXImpl{0x1AA232};
constexpr ImplementationID kQZUIAdornmentOffsetYImpl{0x1AA233};
// The plug-in's PNG resources: the job-state icons and the remark icon.
constexpr RsrcID kQZUICheckoutMeIconRsrcID = 63820;
constexpr RsrcID kQZUICheckoutYouIconRsrcID = 63830;
constexpr RsrcID kQZUICheckoutNoneIconRsrcID = 63840;
constexpr RsrcID kQZUILockedItemIconRsrcID = 63845;
constexpr RsrcID kQZUIRemarkIconRsrcID = 2800;
// Remarks panel notifications on the session workspace's subject.
constexpr PMIID kQZUIUpdateRemarksPanelMsg{0x1AA134};
constexpr PMIID kQZUIRemarksPanelObserverMsg{0x1AA136};
constexpr PMIID kQZUIRefreshRemarksPanelMsg{0x1AA137};
// --- check-out from the UI: selection suites, the select-layout dialog ---
constexpr ImplementationID kQZUILayoutSelectionSuiteCSBImpl{0x1AA139};
constexpr ImplementationID kQZUISelectionSuiteASBImpl{0x1AA13A};
constexpr ImplementationID kQZUITextSelectionSuiteASBImpl{0x1AA14E};
constexpr ImplementationID kQZUITextSelectionSuiteCSBImpl{0x1AA14F};
constexpr ImplementationID kQZUISelectLayoutDialogControllerImpl{0x1AA17A};
// bool: open the story's other layouts too (the select-layout dialog's out value)
constexpr PMIID IID_IQZUIOPENOTHERLAYOUTS{0x1AA118};
// The select-layout dialog's panel (no fixed number elsewhere).
constexpr ClassID kQZUISelectLayoutDialogBoss{0x1AA200};
constexpr RsrcID kQZUISelectLayoutDialogRsrcID = 63800;
constexpr int32 kQZUISelectLayoutDropDownWidgetID = 0x1B5598;
constexpr int32 kQZUIOpenOtherLayoutsCheckBoxWidgetID = 0x1B5599;
// An opened job document whose job changed on the server: the layout's and
// the story editor's dialog, and its three buttons.
constexpr RsrcID kQZUIVerifyCheckoutStateDialogRsrcID = 64130;
constexpr RsrcID kQZUIVerifyCheckoutStateInCopyDialogRsrcID = 64150;
constexpr int32 kQZUIVerifyCheckoutStateButton2WidgetID = 0x1AA173;
constexpr int32 kQZUIVerifyCheckoutStateButton1WidgetID = 0x1AA174;
constexpr int32 kQZUIVerifyCheckoutStateCloseWidgetID = 0x1AA176;
// --- the assign, delete, duplicate, set-profile, manage-versions and rename dialogs ---
constexpr ImplementationID kQZUIAssignJobDialogControllerImpl{0x1AA115};
constexpr ImplementationID kQZUIAssignJobDialogObserverImpl{0x1AA116};
constexpr ImplementationID kQZUIDeleteJobDialogControllerImpl{0x1AA118};
constexpr ImplementationID kQZUIDuplicateJobDialogControllerImpl{0x1AA119};
constexpr ImplementationID kCQZUIDuplicateJobDialogObserverImpl{0x1AA11A};
constexpr ImplementationID kQZUISetProfileDialogControllerImpl{0x1AA13D};
constexpr ImplementationID kQZUISetProfileForJobDialogControllerImpl{0x1AA174};
constexpr ImplementationID kQZUIManageVersionsDialogControllerImpl{0x1AA141};
constexpr ImplementationID kQZUIManageVersionsDialogObserverImpl{0x1AA142};
constexpr ImplementationID kQZUIRenameWorkingFileDialogControllerImpl{0x1AA194};
// The set-profile dialogs' data: the parent job (in), the chosen profile
// (out) and whether OK was applied.
constexpr PMIID IID_IQZPARENTJOBID{0x1AA116};
constexpr PMIID IID_IQZCHOSENPROFILEID{0x1AA115};
constexpr PMIID IID_IQZPROFILEDIALOGCONFIRMED{0x1AA117};
// The dialogs' panels (no fixed numbers elsewhere).
constexpr ClassID kQZUIAssignJobDialogBoss{0x1AA320};
constexpr ClassID kQZUIDeleteJobDialogBoss{0x1AA321};
constexpr ClassID kQZUIDuplicateJobDialogBoss{0x1AA322};
constexpr ClassID kQZUISetProfileDialogBoss{0x1AA323};
constexpr ClassID kQZUISetProfileForJobDialogBoss{0x1AA324};
constexpr ClassID kQZUIManageVersionsDialogBoss{0x1AA325};
constexpr ClassID kQZUIRenameWorkingFileDialogBoss{0x1AA326};
constexpr RsrcID kQZUIAssignJobDialogRsrcID = 50000;
constexpr RsrcID kQZUIDeleteJobDialogRsrcID = 60000;
constexpr RsrcID kQZUIDuplicateJobWithChildrenDialogRsrcID = 60200;
constexpr RsrcID kQZUIDuplicateJobDialogRsrcID = 60210;
constexpr RsrcID kQZUISetProfileDialogRsrcID = 61700;
constexpr RsrcID kQZUISetProfileForJobDialogRsrcID = 63710;
constexpr RsrcID kQZUIManageVersionsDialogRsrcID = 61800;
constexpr RsrcID kQZUIVersionRowRsrcID = 61900;
constexpr RsrcID kQZUIRenameWorkingFileDialogRsrcID = 63850;
constexpr int32 kQZUIAssignToDropDownWidgetID = 0x1AA133;
constexpr int32 kQZUINotifyAssigneeCheckBoxWidgetID = 0x1AA134;
constexpr int32 kQZUIAssignNoteWidgetID = 0x1AA136;
constexpr int32 kQZUIDeleteJobNamesWidgetID = 0x1AA139;
constexpr int32 kQZUIDuplicateJobLabelWidgetID = 0x1AA13F;
constexpr int32 kQZUIDuplicateWithoutChildrenButtonWidgetID = 0x1AA140;
constexpr int32 kQZUIProfileDropDownWidgetID = 0x1AA1D6;
constexpr int32 kQZUIVersionsListBoxWidgetID = 0x1AA1DC;
constexpr int32 kQZUIViewVersionButtonWidgetID = 0x1B55C9;
// The line under the versions list saying why View or Restore is greyed.
constexpr int32 kQZUIVersionsReasonWidgetID = 0x1AA1DD;
constexpr int32 kQZUIVersionNameWidgetID = 0x1AA1DE;
constexpr int32 kQZUIVersionLastModifiedWidgetID = 0x1AA1DF;
constexpr int32 kQZUIVersionCreatedByWidgetID = 0x1AA1E0;
constexpr int32 kQZUIVersionWorkingFileWidgetID = 0x1AA1E1;
constexpr int32 kQZUIVersionNumberWidgetID = 0x1AA1E2;  // no fixed number elsewhere
constexpr int32 kQZUIVersionsHeaderWidgetID = 0x1AA1E4;  // no fixed number elsewhere
// --- new assignments, the preferences panel, the resize, view-version and
// check-out-all-stories commands, the rename dialog's observer ---
// The new-assignments dialog: its job records (IID_IQZUIJOBTOLISTDATA), the
// list of one row per job, and the row's three texts.
constexpr ImplementationID kQZUINewJobAssignmentsDlgControllerImpl{0x1AA1A1};
constexpr ClassID kQZUINewAssignmentsDialogBoss{0x1AA310};
constexpr RsrcID kQZUINewAssignmentsDialogRsrcID = 63900;
constexpr RsrcID kQZUINewAssignmentsRowRsrcID = 63910;
constexpr int32 kQZUINewAssignmentsListWidgetID = 0x1B55B8;
constexpr int32 kQZUIAssignmentRowJobNameWidgetID = 0x1AA144;
constexpr int32 kQZUIAssignmentRowAssigneeWidgetID = 0x1AA148;
constexpr int32 kQZUIAssignmentRowFileNameWidgetID = 0x1AA14C;
// A row of a custom metadata list field (view resource: a check box and a
// name), a radio button and a check box of such fields: the job details
// dialog and the jobs panel's detail pane build them both.
constexpr RsrcID kQZUI_CMD_ListRowRsrcID = 61300;
constexpr RsrcID kQZUI_CMD_RadioButtonRsrcID = 61500;
constexpr RsrcID kQZUI_CMD_CheckBoxRsrcID = 61600;
// A media type's row (a list field's row): its box's state as first set, as a
// decimal number, kept hidden so a change by the user can be told.
constexpr RsrcID kQZUIMediaTypeRowRsrcID = kQZUI_CMD_ListRowRsrcID;
constexpr int32 kQZUIRowInitialStateWidgetID = 0x1AA1EE;
// The preferences panel's controller and its preference widgets.
constexpr ImplementationID kQZUIPrefPanelDialogControllerImpl{0x1AA19B};
constexpr int32 kQZUIPrefShowJobToolTipsWidgetID = 0x1AA1D8;
constexpr int32 kQZUIPrefLaunchDocumentPanelWidgetID = 0x1B55AC;
constexpr int32 kQZUIPrefPlacedAssetsOption1WidgetID = 0x1B55AD;
constexpr int32 kQZUIPrefPlacedAssetsOption0WidgetID = 0x1B55AE;
constexpr int32 kQZUIPrefRefreshIntervalWidgetID = 0x1B55B6;
constexpr int32 kQZUIPrefPasteBehaviourWidgetID = 0x1B55F1;
constexpr int32 kQZUIPrefNewAssignmentNotificationWidgetID = 0x1B55B7;
constexpr int32 kQZUIPrefVerboseLoggingWidgetID = 0x1B55BA;
constexpr int32 kQZUIPrefLayoutClosingOption0WidgetID = 0x1B55BE;
constexpr int32 kQZUIPrefLayoutClosingOption1WidgetID = 0x1B55BF;
constexpr int32 kQZUIPrefLayoutClosingOption2WidgetID = 0x1B55C0;
constexpr int32 kQZUIPrefExcludeFileExtensionsWidgetID = 0x1B55C7;
constexpr int32 kQZUIPrefFileLocationsWidgetID = 0x1B55C8;
constexpr int32 kQZUIPrefInDesignOnlyWidgetID = 0x1B55F2;
constexpr int32 kQZUIPrefInCopyOnly1WidgetID = 0x1B55C1;
constexpr int32 kQZUIPrefInCopyOnly2WidgetID = 0x1B55C2;
constexpr int32 kQZUIPrefLoggedInOnlyWidgetID = 0x1B55C5;
// The line that says, while nobody is logged in, why the preferences kept on
// the server cannot be changed.
constexpr int32 kQZUIPrefLogInToChangeWidgetID = 0x1B55F3;  // no fixed number elsewhere
// The rows of a label and its control, greyed with the control.
constexpr int32 kQZUIPrefPlacedAssetsRowWidgetID = 0x1B55F4;  // no fixed number elsewhere
constexpr int32 kQZUIPrefRefreshIntervalRowWidgetID = 0x1B55F5;  // no fixed number elsewhere
constexpr int32 kQZUIPrefPasteBehaviourRowWidgetID = 0x1B55F6;  // no fixed number elsewhere
// The same buttons as the panel's observer knows them.
constexpr int32 kQZUIPrefModifyUserPreferencesButtonWidgetID = kQZUIPrefUserProfileButtonWidgetID;
constexpr int32 kQZUIPrefResetLocalPreferencesButtonWidgetID = kQZUIPrefResetServerButtonWidgetID;
// The panel-resize command: changes its first item's subject with
// kQZUIResizePanelMsg under the subject's own protocol.
constexpr ImplementationID kQZUINotifyResizeCmdImpl{0x1AA108};
constexpr ClassID kQZUINotifyResizePanelCmdBoss{0x1AA311};
constexpr PMIID kQZUIResizePanelMsg{0x1AA104};
// The command that opens a saved version of a job, and its version data.
constexpr ImplementationID kQZUIViewVersionCmdImpl{0x1AA1B0};
constexpr ImplementationID kQZUIViewVersionDataImpl{0x1AA312};
constexpr ClassID kQZUIViewVersionCmdBoss{0x1AA16F};
constexpr PMIID IID_IQZVIEWVERSIONDATA{0x1AA131};
// The rename-working-file dialog's observer and its name field.
constexpr ImplementationID kQZUIRenameWorkingFileDialogObserverImpl{0x1AA193};
constexpr int32 kQZUIRenameWorkingFileNameWidgetID = 0x1B55A9;
// The command that checks out every story of the front layout: the job IDs
// in IID_IQZUIJOBIDLIST.
constexpr ImplementationID kQZUICheckoutAllInCopyStoriesCmdImpl{0x1AA1B9};
constexpr ClassID kQZUICheckoutAllInCopyStoriesCmdBoss{0x1AA172};
// --- the jobs tree's and header's event handlers, the info panel, the
// search box, tooltips and roll-over, and the small panel commands ---
constexpr ImplementationID kJobsNodeEventHandlerImpl{0x1AA117};
constexpr ImplementationID kQZUIJobsNodeMenuIconEventHandlerImpl{0x1AA144};
constexpr ImplementationID kJobsColumnDataEventHandlerImpl{0x1AA131};
constexpr ImplementationID kJobsTreeViewEventHandlerImpl{0x1AA133};
constexpr ImplementationID kQZUIColumnHeaderObserverImpl{0x1AA12F};
constexpr ImplementationID kQZUIColumnHeaderEventHandlerImpl{0x1AA130};
constexpr ImplementationID kQZUIColumnHeaderIconEventHandlerImpl{0x1AA137};
constexpr ImplementationID kJobInfoPanelControlViewImpl{0x1AA11F};
constexpr ImplementationID kJobInfoPanelEHImpl{0x1AA11E};
constexpr ImplementationID kJobInfoPanelPanoramaImpl{0x1AA11D};
constexpr ImplementationID kJobInfoPanelObserverImpl{0x1AA11C};
constexpr ImplementationID kQZUJobsPanelControlViewImpl{0x1AA120};
constexpr ImplementationID kQZUIDetailPaneControlViewImpl{0x1AA1FA};
constexpr ImplementationID kJobsTreePanelControlDataImpl{0x1AA132};
constexpr ImplementationID kSearchBoxEventHandlerImpl{0x1AA128};
constexpr ImplementationID kQZUIToolTipImpl{0x1AA12B};
constexpr ImplementationID kQZUIJobPanelToolTipImpl{0x1AA13F};
constexpr ImplementationID kQZUIToolBarRollOverIconImpl{0x1AA13E};
constexpr ImplementationID kQZUIJobPanelMouseRollOverImpl{0x1AA143};
constexpr ImplementationID kQZSetIconPathCmdImpl{0x1AA189};
constexpr ImplementationID kQZUIUpdateJobDetailsCmdImpl{0x1AA138};
constexpr ImplementationID kQZUIIdleMouseWatcherImpl{0x1AA1A7};
constexpr ImplementationID kQZUIRemarksReplyPanelCtrlViewImpl{0x1AA1B8};
constexpr ImplementationID kQZUIRemarksPanelControlViewImpl{0x1AA1B3};
constexpr ClassID kQZUISetIconPathCmdBoss{0x1AA156};
constexpr ClassID kQZUIUpdateJobDetailsCmdBoss{0x1AA124};
// A header column's name (string data), filled when the header is built.
constexpr PMIID IID_IQZUICOLUMNNAMEDATA{0x1AA107};
// Widget bosses of a jobs panel's parts (no fixed numbers elsewhere): a
// tree row, its menu icon, its cells' texts, the column header and its
// columns, the search box, the job info panel, the tree's scrolling panel,
// the toolbar's icon buttons and the remarks panels' views.
constexpr ClassID kQZUIJobNodeWidgetBoss{0x1AA2E0};
constexpr ClassID kQZUIJobNodeMenuIconBoss{0x1AA2E1};
constexpr ClassID kQZUIJobCellTextBoss{0x1AA2E2};
constexpr ClassID kQZUIColumnHeaderBoss{0x1AA2E3};
constexpr ClassID kQZUIColumnHeaderTextBoss{0x1AA2E4};
constexpr ClassID kQZUISearchTextBoss{0x1AA2E5};
constexpr ClassID kQZUIJobInfoPanelBoss{0x1AA2E6};
constexpr ClassID kQZUIToolBarIconBoss{0x1AA2E7};
constexpr ClassID kQZUIRemarksPanelViewBoss{0x1AA2E8};
constexpr ClassID kQZUIRemarksReplyPanelViewBoss{0x1AA2E9};
constexpr ClassID kQZUIIdleMouseWatcherBoss{0x1AA2EA};
// A jobs panel's detail pane: a panel no narrower than its rows fit.
constexpr ClassID kQZUIDetailPaneBoss{0x1AA2EC};
// A column header over a list whose rows place their cells by frame (the
// versions dialog's): its columns stay where the rows' cells are.
constexpr ClassID kQZUIFixedColumnHeaderBoss{0x1AA2EB};
constexpr ImplementationID kQZUIFixedColumnHeaderEventHandlerImpl{0x1AA3B2};
// --- the jobs panels made at start-up and the panels' filter menu ---
// The list of panels made at run time, on the session workspace.
constexpr PMIID IID_IQZUIDYNAMICPANELLISTDATA{0x1AA10B};
constexpr ImplementationID kQZUIDynamicPanelUIDListDataImpl{0x1AA14D};
// The filter menu of a jobs panel: its dynamic menu and its action component,
// on one boss (no fixed number elsewhere).
constexpr ClassID kQZUIFilterMenuBoss{0x1AA2D0};
constexpr ImplementationID kQZUIFilterMenuActionComponentImpl{0x1AA149};
constexpr ImplementationID kQZUIFilterDynamicMenuImpl{0x1AA14A};
// The menu's own (dynamic) item, and the first of the IDs its entries take.
constexpr int32 kQZUIFilterIconMenuActionID = 0x1B5500;
constexpr int32 kQZUIFirstFilterMenuActionID = 0x1B5501;
// The entries' IDs stop short of the toolbox menu's (kQZUIToolboxFirstActionID).
constexpr int32 kQZUILastFilterMenuActionID = 0x1B5596;
// --- the job-details dialog's OK button: its tooltip text (the button tip
// shows it) ---
constexpr PMIID IID_IQZUIBUTTONTOOLTIPTEXT{0x1AA122};
constexpr ClassID kQZUIJobDlgOKButtonBoss{0x1AA330};
// The drop target of a jobs tree's row.
constexpr ImplementationID kQZUIJobNodeDragDropTargetImpl{0x1AA16E};
// --- drag and drop on layouts ---
// The helper that takes jobs dropped on a layout view, offered as a service
// of the layout's drop target.
constexpr ClassID kQZUIJobNodeFlavorHelperBoss{0x1AA360};
constexpr ImplementationID kQZUIJobNodeFlavorHelperProviderImpl{0x1AA361};
// --- the label responder, which gives new frames the job-state
// adornment (its boss and service provider have no fixed numbers elsewhere) ---
constexpr ClassID kQZUILabelResponderBoss{0x1AA380};
constexpr ImplementationID kQZLabelResponderImpl{0x1AA190};
constexpr ImplementationID kQZUILabelResponderServiceImpl{0x1AA381};
// --- the jobs panel's toolbar: its buttons show their own text as tooltip ---
constexpr ClassID kQZUIToolBarButtonBoss{0x1AA470};
// --- the about dialog (its boss has no fixed number elsewhere; its observer
// is kQZUIAboutQuzaraDialogObserverImpl, its close button
// kQZUIAboutCloseButtonWidgetID) ---
constexpr ClassID kQZUIAboutDialogBoss{0x1AA4A0};
constexpr RsrcID kQZUIAboutDialogRsrcID = 10000;
// --- the filter menu's second block of action IDs ---
// The entries past kQZUILastFilterMenuActionID (the first block stops short
// of the toolbox menu's IDs) go on here, well above the toolbox's and the
// column menu's, so that a user with hundreds of saved filters sees them all.
constexpr int32 kQZUIFirstFilterMenuOverflowActionID = 0x1B5800;
constexpr int32 kQZUILastFilterMenuOverflowActionID = 0x1B5BFF;

// Used by several areas of the plug-in: the detail pane of a jobs panel, the
// jobs panels themselves and the action that shows the active-document panel,
// the hidden node path of a jobs row, and the widget the actions name when
// they ask whether a note is being written (CJobsPanelUtils::ValidateNoteEdit,
// which reads the panel's note box itself).
constexpr int32 kQZUIDetailPaneWidgetID = 0x1AA151;
constexpr int32 kQZUIActiveDocumentPanelWidgetID = 0x1B551A;
constexpr int32 kQZUIFilterPanel1WidgetID = 0x1B551B;
constexpr int32 kQZUIFilterPanel2WidgetID = 0x1B551C;
constexpr int32 kQZUIFilterPanel3WidgetID = 0x1B551D;
constexpr int32 kQZUIFilterPanel4WidgetID = 0x1B551E;
constexpr int32 kQZUIFilterPanel5WidgetID = 0x1B551F;
constexpr int32 kQZUIActiveDocumentPanelActionID = 0x1AA11E;
constexpr int32 kQZUIJobRowIDWidgetID = 0x1AA1B8;  // hidden: the row's node path
constexpr int32 kQZUIPanelNotesWidgetID = 0x1B5540;
