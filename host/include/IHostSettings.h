#pragma once
// Host settings on workspaces: the display setting of the session workspace
// and a boolean preference that the session workspace and every document's
// workspace carry. A document is its own workspace: IDocument::GetDocWorkSpace.
#include "HostIDs.h"
#include "IPMUnknown.h"

class IDisplaySetting : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDISPLAYSETTING.Get() };
  enum DisplaySetID : int32 { kFast = 0, kTypical = 1, kHighQuality = 2 };
  // kTypical until set.
  virtual int32 GetActiveDisplaySetID() const = 0;
  virtual void SetActiveDisplaySetID(int32 id) = 0;
};

// Set through the command of class kSetWorkspaceBoolPrefCmdBoss: its
// IBoolData holds the value and its IUIDData the workspace (a document's
// workspace reference, or the invalid UIDRef for the session's workspace).
// The command fails when the workspace has no such preference.
class IWorkspaceBoolPref : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IWORKSPACEBOOLPREF.Get() };
  // False until set.
  virtual bool16 Get() const = 0;
  virtual void Set(bool16 value) = 0;
};
