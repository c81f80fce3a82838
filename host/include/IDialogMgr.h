#pragma once
// The application's dialog manager (on the session, IID 0x011C).
//
// Modal dialogs stack: a dialog or alert opened while a modal dialog is open
// runs its own modal turn on top of it, answered first, and the one below
// goes on when it has closed. Only the top dialog takes the user's input.
//
// Who answers a modal dialog: the next scripted answer of HostUIUser (tests,
// scripts), else a UI back end showing real windows (qzhost --gui), else
// nobody: the dialog is cancelled and the record says it was not answered.
#include <vector>

#include "IDialog.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "WidgetIDs.h"

struct RsrcSpec {
  int32 locale = 0;
  PluginID plugInID = 0;
  uint32 rsrcType = 0x56494557;  // 'VIEW'
  int32 rsrcID = 0;
};

class IDialogMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDIALOGMGR.Get() };
  // A closed dialog made from the resource, with one reference; nullptr for
  // an unknown resource.
  virtual IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type = IDialog::kMovableModal) = 0;
  // The open dialog on top, borrowed; nullptr when none is open.
  virtual IDialog* GetFrontmostDialog() const = 0;
  // The open dialogs, the first opened first (borrowed).
  virtual std::vector<IDialog*> GetOpenDialogs() const = 0;

  virtual bool16 IsModalDialogOpen() const = 0;
  // Host dialogs and alerts count themselves in and out.
  virtual void BeginModalDialog() = 0;
  virtual void EndModalDialog() = 0;
  // A 16-bit state plug-ins set around work the user must not interrupt.
  virtual void SetApplicationState(int16 state) = 0;
  virtual int16 GetApplicationState() const = 0;
};
