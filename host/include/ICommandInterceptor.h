#pragma once
// Interceptors of the command processor: plug-in code that sees each command
// before the host processes or queues it, and may take it over.
//
// The session's command processor (ICommandProcessor) asks its interceptors,
// the most recently installed first:
// - InterceptProcessCommand when a command is processed now
//   (CmdUtils::ProcessCommand);
// - InterceptScheduleCommand when a command is queued (CmdUtils::ScheduleCommand);
// - InterceptExecuteDynamic when a queued command comes to run.
// kCmdHandled takes the command over: it is not done (nor queued), the
// interceptors after this one are not asked, and the processor answers the
// global error code the interceptor left (0 unless it set one). kCmdNotHandled
// lets the next interceptor, then the host, go on with it.
#include "HostIDs.h"
#include "ICommand.h"
#include "IPMUnknown.h"

class IDataBase;

class ICommandInterceptor : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x100A };
  enum InterceptResult : int32 { kCmdNotHandled = 0, kCmdHandled = 2 };
  virtual InterceptResult InterceptProcessCommand(ICommand* cmd) = 0;
  virtual InterceptResult InterceptScheduleCommand(ICommand* cmd) = 0;
  virtual InterceptResult InterceptExecuteDynamic(ICommand* cmd) = 0;
  // Told when installed on and removed from a processor.
  virtual void InstallSelf() = 0;
  virtual void DeinstallSelf() = 0;
  // Asked for commands the host runs at once outside the queue; this host
  // has none, so it is never asked.
  virtual InterceptResult InterceptExecuteImmediate(ICommand* cmd) = 0;
};

// The session's command processor (interface 0x0172 of the session).
class ICommandProcessor : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0172 };
  // Holds a reference until removed or the session ends. Installing one that
  // is installed already does nothing.
  virtual void InstallInterceptor(ICommandInterceptor* interceptor) = 0;
  // kFailure when it is not installed.
  virtual ErrorCode DeinstallInterceptor(ICommandInterceptor* interceptor) = 0;
  virtual int32 CountInterceptors() const = 0;

  // A document's undo stack: the change steps of its database
  // (IDataBase::GetChangeSteps) made since it was opened or its stack was
  // last cleared. 0 for no open document.
  virtual int32 CountUndoSteps(const IDataBase* db) const = 0;
  // Forgets the document's steps: nothing done so far can be undone. Nothing
  // for no open document.
  virtual void ClearUndoStack(const IDataBase* db) = 0;
};
