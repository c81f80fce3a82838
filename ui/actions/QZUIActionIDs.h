#pragma once
// The plug-in's action component and the host actions it takes over.
#include "PMTypes.h"
#include "WidgetIDs.h"

#include "HostShell.h"

#include "QZUIID.h"
#include "QZUIShellIDs.h"

// The host's actions taken over, and the host components they go back to.
constexpr ActionID kHostInCopyCheckInAllActionID = 0x18F0C;
constexpr ActionID kHostOutputAndCloseActionID = 0x9C02;
constexpr ActionID kHostHighResOutputActionID = 0x13202;
constexpr ActionID kHostHighQualityDisplayActionID = 0x13208;
constexpr ActionID kHostOutputActionID = 0x1BB03;
constexpr ActionID kHostPDFExportStyleFirstActionID = 0x2504;
constexpr ActionID kHostPDFExportStyleLastActionID = 0x25DC;

// The host names its components by what they first did: its output
// component (0x13210) carries the high-resolution output and the display
// quality, its package component (0x1BB0A) the output action.
constexpr ClassID kHostDisplayActionComponentBoss = kHostOutputActionComponentBoss;
constexpr ClassID kHostDocOutputActionComponentBoss = kHostPackageActionComponentBoss;
constexpr ClassID kHostPDFExportStyleActionComponentBoss = kHostPDFStyleActionComponentBoss;
