#pragma once
// IDs of the workspace's shared session state: the running-process counter,
// the article check-in queue, the read-only job lists, the saved filters, the
// new-assignments flag and the auto-refresh command.
#include "PMTypes.h"

// Interfaces on the session workspace
constexpr PMIID IID_IQZMRUNNINGPROCESSCOUNT{0x1A4F3D};   // an IQZMIntData, starts at 0
constexpr PMIID IID_IQZMARTICLECHECKINQUEUE{0x1A4F41};
constexpr PMIID IID_IQZMNEWASSIGNMENTSDIALOGOPEN{0x1A4F43};  // an IBoolData
constexpr PMIID IID_IQZMOPENREADONLYJOBS{0x1A4F49};

// Implementations
constexpr ImplementationID kQZMQuzaraFilterDataInfoImpl{0x1A4F58};
constexpr ImplementationID kQZMCounterDataImpl{0x1A4FC0};           // no fixed number elsewhere
constexpr ImplementationID kQZMArticleCheckInQueueImpl{0x1A4FC1};   // no fixed number elsewhere
constexpr ImplementationID kQZMOpenReadOnlyJobsImpl{0x1A4FC2};      // no fixed number elsewhere
constexpr ImplementationID kQZMAutoRefreshPanelCmdImpl{0x1A4FC3};   // no fixed number elsewhere

// The auto-refresh command and the notification it makes on the workspace
// subject: the jobs panels then decide whether their lists are due.
constexpr ClassID kQZMAutoRefreshPanelCmdBoss{0x1A4F28};
constexpr PMIID kQZMAutoRefreshMsg{0x1A4F3E};
// The change a jobs-grid column info makes on its boss's subject when its
// columns change, and the one that tells the panels to rebuild their headers
// (the protocol is the column info's own interface ID).
constexpr PMIID kQZMPanelPreferencesChangedMsg{0x1A4F0E};
// Told on the workspace subject, at once, after a script's login while the UI
// plug-in is loaded: the UI runs its own post-login steps.
constexpr PMIID kQZMPostLoginMsg{0x1A4F48};
// The change the post-login and panel-preferences notifications carry (they
// are made by no command; observers tell them apart by their protocol).
constexpr ClassID kQZMNotificationChange{0x2201};
