#pragma once
// The plug-in's action component and the host actions it takes over.
#include "PMTypes.h"
#include "WidgetIDs.h"

#include "HostShell.h"

#include "QZUIID.h"
#include "QZUIShellIDs.h"

// The host's actions taken over, and the host components they go back to.
constexpr ActionID kHostInCopyCheckInAllActionID = HostShell::kInCopyCheckInAllActionID;
constexpr ActionID kHostOutputAndCloseActionID = HostShell::kOutputAndCloseActionID;
constexpr ActionID kHostHighResOutputActionID = HostShell::kHighResOutputActionID;
constexpr ActionID kHostHighQualityDisplayActionID = HostShell::kHighQualityDisplayActionID;
constexpr ActionID kHostOutputActionID = HostShell::kOutputActionID;
constexpr ActionID kHostPDFExportStyleFirstActionID = HostShell::kPDFExportStyleFirstActionID;
constexpr ActionID kHostPDFExportStyleLastActionID = HostShell::kPDFExportStyleLastActionID;

// The host names its components by what they first did: its output
// component (0x13210) carries the high-resolution output and the display
// quality, its package component (0x1BB0A) the output action.
constexpr ClassID kHostDisplayActionComponentBoss = kHostOutputActionComponentBoss;
constexpr ClassID kHostDocOutputActionComponentBoss = kHostPackageActionComponentBoss;
constexpr ClassID kHostPDFExportStyleActionComponentBoss = kHostPDFStyleActionComponentBoss;
