#pragma once
// The host application's panels, on the session (interface 0x0150).
#include "IControlView.h"
#include "IPMUnknown.h"
#include "ISession.h"
#include "InterfacePtr.h"

class IPanelMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0150 };

  // Keeps a reference to the panel under its widget ID; a panel already
  // registered under that ID is let go.
  virtual void RegisterPanel(IControlView* panel) = 0;
  virtual void UnregisterPanel(int32 widgetID) = 0;
  // The panel of that widget ID, borrowed (the manager keeps it); nullptr
  // when there is none.
  virtual IControlView* GetPanelFromWidgetID(int32 widgetID) const = 0;
};

// The current session's panel manager; null without a session.
inline InterfacePtr<IPanelMgr> QueryPanelMgr() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<IPanelMgr>(session, PMIID(IPanelMgr::kDefaultIID)) : InterfacePtr<IPanelMgr>();
}
