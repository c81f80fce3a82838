#pragma once
// IDs of the plug-in's shell: its start-up service, the notification
// observer, the facade the model calls, the small host services, the
// route-articles menus and the drop of jobs onto layouts. Interface,
// implementation, boss, action and widget IDs are separate number spaces.
#include "PMTypes.h"
#include "WidgetIDs.h"

// --- the facade on the session workspace (interface IID_IQZUIFACADE) ---
constexpr ImplementationID kQZUIFacadeImpl{0x1AA106};

// --- start-up and shutdown ---
constexpr ImplementationID kQZUIStartupShutdownImpl{0x1AA146};
constexpr ImplementationID kQZUIStartupShutdownProviderImpl{0x1AA270};  // no fixed number elsewhere
constexpr ClassID kQZUIStartupShutdownBoss{0x1AA270};                   // no fixed number elsewhere
// The UI's activity watcher on the application (the session boss).
constexpr PMIID IID_IQZUIMOUSEWATCHER{0x1AA12E};

// --- the notification observer ---
constexpr ClassID kQZUIPanelsObserverBoss{0x1AA13A};
constexpr ImplementationID kQZUINotificationObserverImpl{0x1AA165};
constexpr ClassID kQZUIEventWatcherBoss{0x1AA168};

// --- small shell services ---
constexpr ImplementationID kQZUIEventWatcherImpl{0x1AA1A9};
constexpr ImplementationID kQZUIActionFilterImpl{0x1AA179};
constexpr ImplementationID kQZUIAboutQuzaraDialogObserverImpl{0x1AA10E};
constexpr ImplementationID kQZUIScriptProviderImpl{0x1AA101};
// The bosses that carry the action filter and the script provider (no fixed
// numbers elsewhere).
constexpr ClassID kQZUIActionFilterBoss{0x1AA271};
constexpr ClassID kQZUIScriptProviderBoss{0x1AA272};
// The action filter's service provider (no fixed number elsewhere).
constexpr ImplementationID kQZUIActionFilterProviderImpl{0x1AA3A0};
// The about dialog's close button.
constexpr WidgetID kQZUIAboutCloseButtonWidgetID = 0x1AA11F;
// The about dialog's line naming the plug-ins' version.
constexpr WidgetID kQZUIAboutVersionWidgetID = 0x1B55F7;
// The event kinds the activity watcher registers for: what the user does
// (buttons and keys pressed, the wheel turned: IEvent's kLButtonDn, kKeyDown,
// kRButtonDn, kButtonDblClk, kMouseWheel), not the mouse merely passing; and
// the mask it removes itself with.
constexpr int32 kQZUIActivityEventMask = 0x1 | 0x10 | 0x40 | 0x100 | 0x200;
constexpr int32 kQZUIAllEventsMask = ~0;

// --- route-articles menus ---
constexpr PMIID IID_IQZUIROUTEARTICLESMENUDATA{0x1AA128};
constexpr ImplementationID kQZUIRouteArticlesMenuDataImpl{0x1AA1A0};
constexpr ActionID kQZUIFirstRouteArticleItemActionID = 0x1AA168;
constexpr ActionID kQZUILastRouteArticleItemActionID = 0x1AA1B0;

// --- jobs dragged onto layouts ---
constexpr ImplementationID kQZJobNodeFlavorHelperImpl{0x1AA178};
// The flavour of jobs dragged from a jobs panel ('QZJN').
constexpr uint32 kQZUIJobNodeFlavor = 0x515A4A4E;
constexpr ActionID kQZUIRouteArticleActionID = 0x1AA166;
constexpr ActionID kQZUIRouteAllArticlesActionID = 0x1AA167;
