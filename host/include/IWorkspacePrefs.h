#pragma once
// Workspace settings of the host: the display setting of the session
// workspace, and a boolean preference that the session workspace and every
// document's workspace carry. In this host a document's root object is its
// own workspace, so the preference is asked of the document (IDocument's boss)
// and a command names it by the document's root UIDRef.
#include "IPMUnknown.h"
#include "PMTypes.h"

constexpr PMIID IID_IDISPLAYSETTINGS{0x01C8};
constexpr PMIID IID_IWORKSPACEBOOLPREF{0x0244};
// Sets the boolean preference: IBoolData (IID_IBOOLDATA) holds the value and
// IUIDData (IID_IUIDDATA) the workspace, the invalid UIDRef naming the
// session's workspace.
constexpr ClassID kSetWorkspaceBoolPrefCmdBoss{0x0273};

constexpr ImplementationID kDisplaySettingsImpl{0x0230};
constexpr ImplementationID kWorkspaceBoolPrefImpl{0x0231};
constexpr ImplementationID kSetWorkspaceBoolPrefCmdImpl{0x0232};

class IDisplaySettings : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x01C8 };
  enum Setting : int32 { kFastDisplay = 0, kTypicalDisplay = 1, kHighQualityDisplay = 2 };
  // kTypicalDisplay until set.
  virtual int32 GetDisplaySetting() const = 0;
  virtual void SetDisplaySetting(int32 setting) = 0;
};

class IWorkspaceBoolPref : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0244 };
  // False until set.
  virtual bool16 Get() const = 0;
  virtual void Set(bool16 value) = 0;
};
