#pragma once
// The save-version process as the jobs model sets it up (the boss
// kQZMSaveVersionProcessBoss answers IID_IQZMPROCESSTASK with this face):
// the prepared jobs and the panel it runs for, handed over before it is
// installed as an idle task.
#include "CQZJobTO.h"
#include "IQZMProcessTask.h"
#include "K2Vector.h"
#include "QZMProcessIDs.h"

class IQZMSaveVersionProcess : public IQZMProcessTask {
 public:
  enum { kDefaultIID = IQZMProcessTask::kDefaultIID };
  // The process keeps its own copies.
  virtual void SetJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual K2Vector<CQZJobTO> GetJobs() = 0;
  // The jobs panel on whose behalf the process runs; -1 for none.
  virtual void SetPanelID(int32 panelID) = 0;
};
