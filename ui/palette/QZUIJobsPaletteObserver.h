#pragma once
// What the palette observer of a jobs panel attaches to while the panel is
// shown, and detaches from when it is hidden: (subject, protocol) pairs of
// the panel's model subject, its widgets, the panel itself and the session's
// workspace.
#include <utility>
#include <vector>

#include "IPMUnknown.h"
#include "ISubject.h"
#include "QZUIPaletteIDs.h"
#include "InterfacePtr.h"
#include "WidgetIDs.h"

// The panel boss's subject when the boss carries a jobs model, else the
// session workspace's.
InterfacePtr<ISubject> QueryModelSubject(IPMUnknown* boss);

namespace QZPaletteObserverAttachments {
const std::vector<PMIID>& ModelProtocols();
const std::vector<PMIID>& WorkspaceProtocols();
// Heard on the workspace lazily: the model's broadcasts, each batch in one
// LazyUpdate.
const std::vector<PMIID>& LazyWorkspaceProtocols();
// Each widget of the panel the observer listens to, with its protocol.
const std::vector<std::pair<WidgetID, PMIID>>& WidgetProtocols();
// Stops at the first missing subject or panel data, as a panel without them
// has nothing further to hear.
void Attach(IPMUnknown* boss, IObserver* observer);
// Also empties the count, note and breadcrumb texts.
void Detach(IPMUnknown* boss, IObserver* observer);
}  // namespace QZPaletteObserverAttachments

// Widgets of a jobs panel the observer reads and writes.
namespace qzpalette {
constexpr WidgetID kJobsCountWidgetID = 0x1AA168;
constexpr WidgetID kBreadcrumbWidgetID = 0x1AA16A;
constexpr WidgetID kNoteEditWidgetID = kQZUINoteEditWidgetID;
constexpr WidgetID kRefreshPanelWidgetID = 0x1AA158;
}  // namespace qzpalette
