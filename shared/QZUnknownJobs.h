#pragma once
// Jobs the server has just said it does not have, remembered while one user
// step lasts (the open of a work file, say). One open looks its job up from
// several places; without this each of them asks the server again about a
// job it has already said is gone. Outside a step nothing is remembered: job
// IDs can be handed out again later, so the answer is never kept for long.
#include "PMString.h"

namespace QZUnknownJobs {

// While one lives on this thread, "no such job" answers are remembered.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// Whether the server said, during the current step, that it has no such job.
bool IsUnknown(const PMString& jobID);
// Notes the server's "no such job"; nothing outside a step.
void Remember(const PMString& jobID);

}  // namespace QZUnknownJobs
