#pragma once
// The host application's panels, on the session (interface 0x0150). Each
// panel sits in a palette (a window of its own) with a title and a second
// label, a position on the screen and a shown or hidden state.
#include <vector>

#include "HostIDs.h"
#include "IActionManager.h"
#include "IControlView.h"
#include "IPMUnknown.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "WidgetIDs.h"
#include "PMPoint.h"
#include "PMReal.h"
#include "PMRect.h"
#include "PMString.h"

class IPanelMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPANELMGR.Get() };
  enum PaletteLabel { kPaletteTitle = 0, kPaletteTabLabel = 1 };

  // Keeps a reference to the panel under its widget ID; a panel already
  // registered under that ID is let go. A panel starts hidden.
  virtual void RegisterPanel(IControlView* panel) = 0;
  virtual void UnregisterPanel(int32 widgetID) = 0;
  // The panel of that widget ID, borrowed (the manager keeps it); nullptr
  // when there is none.
  virtual IControlView* GetPanelFromWidgetID(int32 widgetID) const = 0;
  virtual bool16 IsPanelRegistered(int32 widgetID) const = 0;
  virtual int32 GetPanelCount() const = 0;
  // The widget ID of the n-th panel in widget-ID order; 0 outside.
  virtual int32 GetNthPanelWidgetID(int32 n) const = 0;

  // Showing and hiding a panel shows and hides its palette and tells the
  // observers on the panel's boss (AutoAttach when shown, AutoDetach when
  // hidden). Unknown widget IDs are ignored.
  virtual void ShowPanel(int32 widgetID) = 0;
  virtual void HidePanel(int32 widgetID) = 0;
  virtual bool16 IsPanelShown(int32 widgetID) const = 0;
  virtual void SetPalettePosition(int32 widgetID, const PMPoint& topLeft) = 0;
  virtual PMPoint GetPalettePosition(int32 widgetID) const = 0;
  virtual void SetPaletteLabel(int32 widgetID, PaletteLabel which, const PMString& label) = 0;
  virtual PMString GetPaletteLabel(int32 widgetID, PaletteLabel which) const = 0;
  virtual void InvalidateAllPalettes() = 0;

  // --- stacking and screens
  // Raises a shown palette above the others; a palette just shown comes to
  // the front too. Unknown or hidden palettes are ignored.
  virtual void BringPaletteToFront(int32 widgetID) = 0;
  // The widget ID of the frontmost shown palette; 0 when none is shown.
  virtual int32 GetFrontPalette() const = 0;
  // The areas of the screens a palette may lie on, in screen coordinates:
  // the UI back end's screens; without a back end those set here, else one
  // screen of 1920 by 1080 at the origin. Never empty.
  virtual std::vector<PMRect> GetScreenAreas() const = 0;
  // An empty list gives the default screen back.
  virtual void SetScreenAreas(const std::vector<PMRect>& areas) = 0;
  // The widest the shown palette's panel may be while the document beside
  // it keeps the larger part of the application window (docked: what its
  // side of the docks may take). 0 when it is not known (hidden, unknown,
  // or no back end tells).
  virtual PMReal GetPaletteRoomWidth(int32 widgetID) const = 0;

  // --- a panel's menu item
  // Registers `actionID` with the action manager (named `name`, in `area`),
  // carried out by the panel manager itself, and adds its item under
  // `menuPath` at `position`. Choosing it shows the hidden panel in front,
  // or hides the shown one; the item is checked while the panel shows. A
  // panel that had an action gives it up; unknown widget IDs are ignored.
  virtual void SetPanelMenuAction(int32 widgetID, ActionID actionID, const PMString& name, const PMString& area,
                                  const PMString& menuPath, const PMReal& position) = 0;
  // The action of the panel's menu item; 0 when it has none.
  virtual ActionID GetPanelMenuAction(int32 widgetID) const = 0;
  // --- the palette's menu button
  // The menu that the palette's menu button pops up, as a menu path without
  // the trailing ":" (its items are those below it). Empty: the palette
  // shows no menu button (the default).
  virtual void SetPanelMenuPath(int32 widgetID, const PMString& menuPath) = 0;
  virtual PMString GetPanelMenuPath(int32 widgetID) const = 0;
  // The menu button pressed: the panel's menu pops up at its top right
  // corner with the panel as the widget its actions and dynamic menus are
  // given (IMenuManager::PopUpMenu, kind kPanelMenuKind). The action chosen;
  // kInvalidActionID when the panel is unknown, hidden or has no menu, or
  // when nothing was chosen.
  enum { kPanelMenuKind = 2 };
  virtual ActionID PopUpPanelMenu(int32 widgetID) = 0;
};

// The current session's panel manager; null without a session.
inline InterfacePtr<IPanelMgr> QueryPanelMgr() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<IPanelMgr>(session, PMIID(IPanelMgr::kDefaultIID)) : InterfacePtr<IPanelMgr>();
}
