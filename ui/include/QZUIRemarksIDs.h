#pragma once
// The remarks panel, its reply list, the remarks tool and its tracker, the
// page adornment that draws remarks, and the watcher that keeps a pending
// remark when the user works elsewhere.
#include "HostIDs.h"
#include "WidgetIDs.h"

// --- the remarks panel's widgets ---
constexpr WidgetID kQZUIRemarksPanelWidget = 0x1B55CB;
constexpr WidgetID kQZUIRemarkAuthorWidgetID = 0x1B55CC;
constexpr WidgetID kQZUIRemarkDateWidgetID = 0x1B55CD;
constexpr WidgetID kQZUIRemarkTextWidgetID = 0x1B55D0;
constexpr WidgetID kQZUIRemarkEntryWidgetID = 0x1B55D5;
constexpr WidgetID kQZUIRemarkStatusWidgetID = 0x1B55E1;
constexpr WidgetID kQZUIRemarkReplyButtonWidgetID = 0x1B55D1;
constexpr WidgetID kQZUIRemarkSaveButtonWidgetID = 0x1B55D7;
constexpr WidgetID kQZUIRemarkCancelButtonWidgetID = 0x1B55D6;
constexpr WidgetID kQZUIRemarkDeleteButtonWidgetID = 0x1B55D8;
constexpr WidgetID kQZUIRemarkNextButtonWidgetID = 0x1B55D9;
constexpr WidgetID kQZUIRemarkPreviousButtonWidgetID = 0x1B55DA;
constexpr WidgetID kQZUIRemarkSendReplyButtonWidgetID = 0x1B55E5;
constexpr WidgetID kQZUIRemarkCancelReplyButtonWidgetID = 0x1B55E6;
constexpr WidgetID kQZUIRemarkReplyPanelWidgetID = 0x1B55E8;
constexpr WidgetID kQZUIRemarkReplyListWidgetID = 0x1B55D4;
constexpr WidgetID kQZUIRemarkReplyScrollBarWidgetID = 0x1B55E4;
// Where the shown remark stands in the list ("Remark 2 of 3"), heading the
// remark.
constexpr WidgetID kQZUIRemarkPositionWidgetID = 0x1B55CE;
// A reply node (view resource 41000) and its texts.
constexpr RsrcID kQZUIRemarkReplyNodeRsrcID = 41000;
constexpr WidgetID kQZUIReplyAuthorWidgetID = 0x1AA19D;
constexpr WidgetID kQZUIReplyDateWidgetID = 0x1AA19E;
constexpr WidgetID kQZUIReplyTextWidgetID = 0x1AA19F;
// The reply panel's own notification: its list changed, scroll back up.
constexpr PMIID kQZUIReplyPanelMsg{0x1AA138};

// --- implementations ---
constexpr ImplementationID kQZUIRemarksPaletteObserverImpl{0x1AA1AF};
constexpr ImplementationID kRemarksReplyPanelPanoramaImpl{0x1AA1B6};
constexpr ImplementationID kRemarksReplyPanelObserverImpl{0x1AA1B7};
constexpr ImplementationID kQZUIRemarksToolImpl{0x1AA1AA};
constexpr ImplementationID kQZUITrackerRegisterImpl{0x1AA1AB};
constexpr ImplementationID kQZUIRemarksTrackerImpl{0x1AA1AC};
constexpr ImplementationID kQZUIRemarksAdornmentsImpl{0x1AA1AD};
constexpr ImplementationID kQZUIRemarksToolCursorProviderImpl{0x1AA1AE};
constexpr ImplementationID kQZUIDocumentEventwatcherImpl{0x1AA1B5};
// Implementations the plug-in's resources add without a fixed number.
constexpr ImplementationID kQZUITrackerRegisterProviderImpl{0x1AA304};

// --- bosses ---
constexpr ClassID kQZUIRemarksToolBoss{0x1AA169};
constexpr ClassID kQZUIRemarksTrackerBoss{0x1AA16B};
constexpr ClassID kQZUIRemarksAdornmentBoss{0x1AA16D};
// Bosses the plug-in's resources define without a fixed number.
constexpr ClassID kQZUIRemarksPanelBoss{0x1AA300};
constexpr ClassID kQZUIRemarksReplyPanelBoss{0x1AA301};
constexpr ClassID kQZUITrackerRegisterBoss{0x1AA302};
constexpr ClassID kQZUIDocumentEventwatcherBoss{0x1AA303};

// --- the tool ---
constexpr WidgetID kQZUIRemarksToolWidgetID = 0x1B55CA;
constexpr uint32 kQZUIRemarksToolScriptID = 0x6552746C;  // 'eRtl'
constexpr RsrcID kQZUIRemarksToolCursorRsrcID = 2900;
// The event types the document event watcher listens to: presses of the mouse.
constexpr int32 kQZUIDocumentEventMask = 1;  // IEvent::kLButtonDn
