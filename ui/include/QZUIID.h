#pragma once
// IDs of the UI plug-in: the range that begins at 0x1AA100 (widgets 0x1B5500).
// Interface, implementation, boss and widget IDs are separate number spaces.
#include "PMTypes.h"

constexpr uint32 kQZUIPrefix = 0x1AA100;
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
constexpr ImplementationID kQZUIJobTOListDataImpl{0x1AA1F2};
constexpr ImplementationID kQZUIIntDataImpl{0x1AA1F3};
constexpr ImplementationID kQZUIMessageDialogControllerImpl{0x1AA1F4};
constexpr ImplementationID kQZUIUpgradePluginDialogControllerImpl{0x1AA1F5};
constexpr ImplementationID kQZUICustomMessageDialogControllerImpl{0x1AA1F6};
constexpr ImplementationID kQZUICustomMessageDialogObserverImpl{0x1AA1F7};

// Bosses of the plug-in's dialog panels (no fixed numbers elsewhere).
constexpr ClassID kQZUIMessageDialogBoss{0x1AA1E0};
constexpr ClassID kQZUIAlertWithDoNotShowAgainDialogBoss{0x1AA1E1};
constexpr ClassID kQZUIUpgradePluginDialogBoss{0x1AA1E2};
constexpr ClassID kQZUICustomMessageDialogBoss{0x1AA1E3};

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

// Dialog resources ('VIEW' resources of the plug-in)
constexpr int32 kQZUIMessageDialogRsrcID = 40400;
constexpr int32 kQZUISystemMessagesDialogRsrcID = 60300;
constexpr int32 kQZUIOutputPlacementWarningDialogRsrcID = 63380;
constexpr int32 kQZUIAlertWithDoNotShowAgainDialogRsrcID = 63960;
constexpr int32 kQZUIUpgradeRequiredDialogRsrcID = 63930;
constexpr int32 kQZUIUpgradeRecommendedDialogRsrcID = 63940;

// --- the jobs palette ---
constexpr PMIID IID_IJOBSPANELCONTROLLER{0x1AA10A};
constexpr PMIID IID_IQZJOBGRIDCOLUMNINFO{0x1A4F0E};
constexpr ImplementationID kQZUIJobsPanelControllerImpl{0x1AA14B};
// The boss of every jobs panel (no fixed number elsewhere).
constexpr ClassID kQZUIJobsPanelBoss{0x1AA1E8};
constexpr ImplementationID kQZUIActionComponentImpl{0x1AA100};
// The boss that carries the plug-in's action component (no fixed number elsewhere).
constexpr ClassID kQZUIActionComponentBoss{0x1AA1E9};
// The tree view of a jobs panel, with the jobs tree's hierarchy adapter (no
// fixed number elsewhere).
constexpr ClassID kQZUIJobsTreeViewBoss{0x1AA1EA};
constexpr ImplementationID kJobsTVHierarchyAdapterImpl{0x1AA111};
