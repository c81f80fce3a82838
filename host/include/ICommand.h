#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

// A command: a unit of change the command processor runs on the main thread,
// now (CmdUtils::ProcessCommand) or later from its queue (ScheduleCommand).
// Its arguments travel in data interfaces of its boss (IStringData, IBoolData,
// IUIDData, or a plug-in's own).
class ICommand : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ICOMMAND.Get() };

  // Scheduling priority: a greater value runs sooner; the values in use are
  // 0, 1 and 4, and any other is accepted.
  enum Priority : int32 { kLowPriority = 0, kNormalPriority = 1, kHighPriority = 4 };
  // How the command takes part in undo. The processor records it; there is
  // no undo stack yet.
  enum Undoability : int32 { kRegularUndo = 0, kAutoUndo = 1 };
  enum CommandState : int32 { kNotDone = 0, kDone, kDoneWithError };

  virtual void SetItemList(const UIDList& items) = 0;
  virtual const UIDList* GetItemList() const = 0;
  virtual void SetUndoability(Undoability undoability) = 0;
  virtual Undoability GetUndoability() const = 0;
  virtual ClassID GetClass() const = 0;
  virtual bool16 IsNameRequired() const = 0;
  virtual bool16 LowMemIsOK() const = 0;
  virtual CommandState GetCommandState() const = 0;

  // Called by the command processor only: the work (a failure is reported by
  // setting the global error code), then, after a successful Do, telling
  // observers about it.
  virtual void Do() = 0;
  virtual void DoNotify() = 0;
  virtual void SetCommandState(CommandState state) = 0;
};
