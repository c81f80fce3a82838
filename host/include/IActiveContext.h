#pragma once
// What the user is working in when a dialog opens or an action runs: the
// session's workspace, the front document (when one is open) and the widget
// the user acted on (a context menu's row, a dialog's panel). Dialog
// controllers and action components are handed one; HostWidgets and the
// action manager make it.
#include "IPMUnknown.h"
#include "UIDRef.h"

class IControlView;
class IWorkspace;

class IActiveContext {
 public:
  virtual ~IActiveContext() = default;
  // The session's workspace boss (borrowed), nullptr without a session.
  virtual IWorkspace* GetContextWorkspace() const = 0;
  // The front document; the invalid UIDRef when none is open.
  virtual UIDRef GetContextDocument() const = 0;
  // The widget the user acted on or the dialog's panel (borrowed), or nullptr.
  virtual IControlView* GetContextView() const = 0;
};

namespace HostUI {
// The context as it is now, with `view` as its widget; lives until the
// next call on the main thread (callers hand it on, never keep it).
IActiveContext* GetActiveContext(IControlView* view = nullptr);
}  // namespace HostUI
