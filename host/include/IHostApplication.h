#pragma once
// The running application as plug-ins see it, on the session: whether it is
// the active (frontmost) application, its dialog manager, and the writer of
// its palette and dock layout. A driver or a test sets what the user would.
#include "HostIDs.h"
#include "IDFile.h"
#include "IDialogMgr.h"
#include "IPMUnknown.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"

class IHostApplication : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0171 };
  // True until the application is sent to the background.
  virtual bool16 IsApplicationActive() const = 0;
  virtual void SetApplicationActive(bool16 active) = 0;
};

// Writes the current layout of palettes and docks as the workspace text.
class IWorkspaceWriter : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1640A };
  // Replaces the file; kFailure when it cannot be written.
  virtual ErrorCode WriteWorkspace(const IDFile& file, bool16 includePalettes, bool16 includeDocks) = 0;
  // The layout text the UI keeps of its palettes and docks.
  virtual void SetLayoutText(const PMString& text) = 0;
  virtual PMString GetLayoutText() const = 0;
};

// The current session's interface, or null without a session.
template <class T>
InterfacePtr<T> QueryHostApplication() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<T>(session, PMIID(T::kDefaultIID)) : InterfacePtr<T>();
}
