#include "CmdUtils.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include "Command.h"
#include "ICommandInterceptor.h"
#include "CPMUnknown.h"
#include <algorithm>
#include <vector>
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "HostUndo.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "MainLoop.h"

namespace {

// Keyed by (-priority, sequence): the first entry is the most urgent command
// of the oldest schedule.
using QueueKey = std::pair<int64, uint64>;

// A command waiting in the queue, with the document its item list named when
// it was scheduled: a document closed since, its database's address perhaps
// taken by another one opened after, must not have the command done on the
// other document.
struct Scheduled {
  InterfacePtr<ICommand> cmd;
  const IDataBase* db = nullptr;
  uint64 serial = 0;  // 0: no database, or none the document list opened
};

struct CommandQueue {
  std::mutex mutex;
  std::map<QueueKey, Scheduled> queued;
  uint64 nextSequence = 0;
};

CommandQueue& TheQueue() {
  static CommandQueue* queue = new CommandQueue;
  return *queue;
}

void ReportEscaped(ICommand* cmd, const char* what) {
  std::fprintf(stderr, "CmdUtils: command of class 0x%X failed with an exception: %s\n",
               static_cast<unsigned>(cmd->GetClass().Get()), what);
}

bool QueueIsEmpty() {
  CommandQueue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.queued.empty();
}

// How many commands are running, one inside another.
int gRunning = 0;

// The interceptors of the session's command processor, most recent last,
// one reference each. Main thread only, as commands are.
std::vector<InterfacePtr<ICommandInterceptor>>& Interceptors() {
  static auto* interceptors = new std::vector<InterfacePtr<ICommandInterceptor>>;
  return *interceptors;
}

enum class Intercept { kProcess, kSchedule, kDynamic };

// Asks the interceptors, newest first, whether one takes the command over.
// The list is copied: an interceptor may install or remove one while asked.
// One that throws is taken as not handling the command: a plug-in's fault
// must not keep the host's command from running.
bool Intercepted(ICommand* cmd, Intercept which) {
  if (Interceptors().empty()) return false;
  const std::vector<InterfacePtr<ICommandInterceptor>> asked = Interceptors();
  for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
    ICommandInterceptor::InterceptResult result = ICommandInterceptor::kCmdNotHandled;
    try {
      switch (which) {
        case Intercept::kProcess: result = (*it)->InterceptProcessCommand(cmd); break;
        case Intercept::kSchedule: result = (*it)->InterceptScheduleCommand(cmd); break;
        case Intercept::kDynamic: result = (*it)->InterceptExecuteDynamic(cmd); break;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "CmdUtils: an interceptor of command class 0x%X failed: %s\n",
                   static_cast<unsigned>(cmd->GetClass().Get()), e.what());
    }
    if (result == ICommandInterceptor::kCmdHandled) return true;
  }
  return false;
}

// An intercepted command ends as its interceptor left the error code.
ErrorCode EndIntercepted(ICommand* cmd) {
  const ErrorCode result = ErrorUtils::PMGetGlobalErrorCode();
  cmd->SetCommandState(result == kSuccess ? ICommand::kDone : ICommand::kDoneWithError);
  return result;
}

class CommandProcessor : public CPMUnknown<ICommandProcessor> {
 public:
  using CPMUnknown::CPMUnknown;
  // The session goes: its interceptors go with it.
  ~CommandProcessor() override {
    std::vector<InterfacePtr<ICommandInterceptor>> gone;
    gone.swap(Interceptors());
    for (auto& interceptor : gone) interceptor->DeinstallSelf();
  }
  void InstallInterceptor(ICommandInterceptor* interceptor) override {
    if (!interceptor || Find(interceptor) != Interceptors().end()) return;
    interceptor->AddRef();
    Interceptors().emplace_back(interceptor);
    interceptor->InstallSelf();
  }
  ErrorCode DeinstallInterceptor(ICommandInterceptor* interceptor) override {
    const auto found = Find(interceptor);
    if (found == Interceptors().end()) return kFailure;
    InterfacePtr<ICommandInterceptor> held = std::move(*found);
    Interceptors().erase(found);
    held->DeinstallSelf();
    return kSuccess;
  }
  int32 CountInterceptors() const override { return static_cast<int32>(Interceptors().size()); }
  int32 CountUndoSteps(const IDataBase* db) const override {
    const uint64 serial = HostDocs::SerialOf(db);
    if (serial == 0) return 0;
    const auto cleared = fClearedAt.find(serial);
    return db->GetChangeSteps() - (cleared == fClearedAt.end() ? 0 : cleared->second);
  }
  void ClearUndoStack(const IDataBase* db) override {
    const uint64 serial = HostDocs::SerialOf(db);
    if (serial == 0) return;
    fClearedAt[serial] = db->GetChangeSteps();
    Open(db)->ClearUndoHistory();
  }
  // Undo and redo (HostUndo.h): the steps of an open document.
  ErrorCode Step(IDataBase* db, bool undo) {
    HostDocs::DataBase* open = Open(db);
    if (!open || !(undo ? open->UndoStep() : open->RedoStep())) return kFailure;
    // The step counted as cleared stays so: an undo cannot reach behind
    // the last clearing, so the count never goes below it.
    const auto cleared = fClearedAt.find(HostDocs::SerialOf(db));
    if (cleared != fClearedAt.end() && cleared->second > db->GetChangeSteps()) cleared->second = db->GetChangeSteps();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject)
      subject->Change(ClassID(undo ? HostUndo::kUndoChange : HostUndo::kRedoChange), PMIID(HostUndo::kUndoRedoProtocol),
                      db);
    return kSuccess;
  }
  // The host's own database behind an open document's interface; null for
  // no open document.
  static HostDocs::DataBase* Open(const IDataBase* db) {
    return HostDocs::SerialOf(db) == 0 ? nullptr : static_cast<HostDocs::DataBase*>(const_cast<IDataBase*>(db));
  }

 private:
  // The step count at each document's last clearing, by the database's
  // serial (an address may be reused by a later document).
  std::map<uint64, int32> fClearedAt;

  static std::vector<InterfacePtr<ICommandInterceptor>>::iterator Find(ICommandInterceptor* interceptor) {
    auto& list = Interceptors();
    return std::find_if(list.begin(), list.end(), [&](const auto& held) { return held.get() == interceptor; });
  }
};

ErrorCode RunOne(ICommand* cmd);

// When the outermost command has run and nothing is queued, the lazy
// changes piled up so far are told.
void FlushWhenIdle() {
  if (gRunning == 0 && QueueIsEmpty()) {
    const ErrorCode kept = ErrorUtils::PMGetGlobalErrorCode();
    HostRuntime::FlushLazyChanges();
    ErrorUtils::PMSetGlobalErrorCode(kept);
  }
}

// Runs the command, Do then DoNotify.
ErrorCode Run(ICommand* cmd) {
  ++gRunning;
  const ErrorCode result = RunOne(cmd);
  --gRunning;
  FlushWhenIdle();
  return result;
}

// Do, and DoNotify after a clean Do; an exception is a failure of the command,
// never of the processor's caller.
ErrorCode RunOne(ICommand* cmd) {
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  try {
    cmd->Do();
  } catch (const std::exception& e) {
    ReportEscaped(cmd, e.what());
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  } catch (...) {
    ReportEscaped(cmd, "unknown exception");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  const ErrorCode result = ErrorUtils::PMGetGlobalErrorCode();
  if (result == kSuccess) {
    try {
      cmd->DoNotify();
    } catch (const std::exception& e) {
      ReportEscaped(cmd, e.what());
    } catch (...) {
      ReportEscaped(cmd, "unknown exception");
    }
  }
  cmd->SetCommandState(result == kSuccess ? ICommand::kDone : ICommand::kDoneWithError);
  return result;
}

}  // namespace

CREATE_PMINTERFACE(CommandProcessor, kCommandProcessorImpl)

namespace {
const bool gProcessorBossRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kSessionBoss,
                "kSessionBoss",
                // The subject tells the processor's undo and redo and the
                // menu manager's activity (both interfaces of the session).
                {{PMIID(ICommandProcessor::kDefaultIID), kCommandProcessorImpl}, {IID_ISUBJECT, kSubjectImpl}}}});
  return true;
}();
}  // namespace

ClassID Command::GetClass() const { return GetBossClass(this); }

namespace {
CommandProcessor* SessionProcessor() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<ICommandProcessor> processor(session, PMIID(ICommandProcessor::kDefaultIID));
  return static_cast<CommandProcessor*>(processor.get());  // the session holds it
}
}  // namespace

namespace HostUndo {
bool16 CanUndo(const IDataBase* db) {
  HostDocs::DataBase* open = CommandProcessor::Open(db);
  return open && open->CanUndo() ? kTrue : kFalse;
}
bool16 CanRedo(const IDataBase* db) {
  HostDocs::DataBase* open = CommandProcessor::Open(db);
  return open && open->CanRedo() ? kTrue : kFalse;
}
ErrorCode Undo(IDataBase* db) {
  CommandProcessor* processor = SessionProcessor();
  return processor ? processor->Step(db, true) : kFailure;
}
ErrorCode Redo(IDataBase* db) {
  CommandProcessor* processor = SessionProcessor();
  return processor ? processor->Step(db, false) : kFailure;
}
}  // namespace HostUndo

namespace CmdUtils {

ICommand* CreateCommand(ClassID commandClass) {
  return static_cast<ICommand*>(CreateObject(commandClass, IID_ICOMMAND));
}

ErrorCode ProcessCommand(ICommand* cmd) {
  if (!cmd) return kFailure;
  cmd->AddRef();
  InterfacePtr<ICommand> hold(cmd);  // Do may release the caller's last reference
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  if (Intercepted(cmd, Intercept::kProcess)) return EndIntercepted(cmd);
  return Run(cmd);
}

ErrorCode ScheduleCommand(ICommand* cmd, int32 priority) {
  if (!cmd) return kFailure;
  if (!Interceptors().empty()) {
    cmd->AddRef();
    InterfacePtr<ICommand> hold(cmd);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    if (Intercepted(cmd, Intercept::kSchedule)) return EndIntercepted(cmd);
  }
  cmd->AddRef();
  Scheduled entry;
  entry.cmd = InterfacePtr<ICommand>(cmd);
  const UIDList* items = cmd->GetItemList();
  entry.db = items ? items->GetDataBase() : nullptr;
  entry.serial = HostDocs::SerialOf(entry.db);
  CommandQueue& q = TheQueue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.queued.emplace(QueueKey(-int64(priority), q.nextSequence++), std::move(entry));
  }
  // One turn of the loop per command: each runs the most urgent one queued
  // then, so a later, more urgent command overtakes those still waiting.
  HostMainLoop::PostTask([] { ProcessNextScheduledCmd(std::numeric_limits<int32>::min()); });
  return kSuccess;
}

bool16 ProcessNextScheduledCmd(int32 priority) {
  Scheduled next;
  {
    CommandQueue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto first = q.queued.begin();
    if (first == q.queued.end() || -first->first.first < priority) return kFalse;
    next = std::move(first->second);
    q.queued.erase(first);
  }
  InterfacePtr<ICommand> cmd = std::move(next.cmd);
  if (next.serial != 0 && HostDocs::SerialOf(next.db) != next.serial) {
    // Its document closed before the queue came to it: the command fails
    // without being done, whatever database now lives at that address.
    cmd->SetCommandState(ICommand::kDoneWithError);
    FlushWhenIdle();  // the commands before it may have piled changes up
    return kTrue;
  }
  // Nobody waits for a scheduled command's result: its failure stays in its
  // state and must not turn up as the error of whatever the queue interrupted.
  const ErrorCode before = ErrorUtils::PMGetGlobalErrorCode();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  if (Intercepted(cmd, Intercept::kDynamic)) {
    EndIntercepted(cmd);
    FlushWhenIdle();
  } else {
    Run(cmd);
  }
  ErrorUtils::PMSetGlobalErrorCode(before);
  return kTrue;
}

int32 ProcessScheduledCmds(int32 priority) {
  int32 ran = 0;
  while (ProcessNextScheduledCmd(priority)) ++ran;
  return ran;
}

int32 CountScheduledCmds() {
  CommandQueue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return static_cast<int32>(q.queued.size());
}

}  // namespace CmdUtils

namespace HostRuntime {
void DropScheduledCommands() {
  std::map<QueueKey, Scheduled> dropped;
  {
    CommandQueue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    dropped.swap(q.queued);
  }
  // Released here, outside the lock: a command's destructor may schedule.
}
}  // namespace HostRuntime
