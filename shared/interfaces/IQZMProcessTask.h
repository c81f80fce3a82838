#pragma once
// What a running upload or check-in process answers about itself, found
// among the session's idle tasks under IID_IQZMPROCESSTASK.
#include "CIdleTaskThread.h"
#include "IPMUnknown.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZMID.h"

class IQZMProcessTask : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMPROCESSTASK.Get() };

  // Whether the user aborted the job in this process: the check-in
  // processes answer from the check-in queue, the others never abort.
  virtual bool16 CanAbortUpload(const PMString& jobID) = 0;
};

// Whether a process of the model (a check-in, an upload) is queued or runs
// among the current session's idle tasks.
inline bool IsModelProcessQueued() {
  ISession* session = GetExecutionContextSession();
  if (!session) return false;
  InterfacePtr<IIdleTaskMgr> tasks(session, IID_IIDLETASKMGR);
  if (!tasks) return false;
  InterfacePtr<IPMUnknown> process(tasks->QueryTask(IID_IQZMPROCESSTASK));
  return static_cast<bool>(process);
}
