#pragma once
// What a running upload or check-in process answers about itself, found
// among the session's idle tasks under IID_IQZMPROCESSTASK.
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZMProcessTask : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F1F };

  // Whether the user aborted the job in this process: the check-in
  // processes answer from the check-in queue, the others never abort.
  virtual bool16 CanAbortUpload(const PMString& jobID) = 0;
};
