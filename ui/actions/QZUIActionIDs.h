#pragma once
// The plug-in's action component and the host actions it takes over.
#include "PMTypes.h"
#include "WidgetIDs.h"

#include "QZUIID.h"
#include "QZUIShellIDs.h"

// The host's actions taken over, and the host components they go back to.
constexpr ActionID kHostInCopyCancelCheckOutActionID = 0x18F03;
constexpr ActionID kHostInCopyCheckInActionID = 0x18F04;
constexpr ActionID kHostInCopyCheckOutActionID = 0x18F05;
constexpr ActionID kHostInCopyCancelCheckOutAltActionID = 0x18F06;
constexpr ActionID kHostInCopyCheckInAltActionID = 0x18F07;
constexpr ActionID kHostInCopyCheckInAllActionID = 0x18F0C;
constexpr ActionID kHostOutputAndCloseActionID = 0x9C02;
constexpr ActionID kHostHighResOutputActionID = 0x13202;
constexpr ActionID kHostHighQualityDisplayActionID = 0x13208;
constexpr ActionID kHostOutputActionID = 0x1BB03;
constexpr ActionID kHostPDFExportStyleFirstActionID = 0x2504;
constexpr ActionID kHostPDFExportStyleLastActionID = 0x25DC;

constexpr ClassID kHostInCopyActionComponentBoss{0x18F01};
constexpr ClassID kHostOutputAndCloseActionComponentBoss{0x20B01};
constexpr ClassID kHostDisplayActionComponentBoss{0x13210};
constexpr ClassID kHostOutputActionComponentBoss{0x1BB0A};
constexpr ClassID kHostPDFExportStyleActionComponentBoss{0x259A};
