#pragma once
// The ICML export process (boss kQZMExportJobToICMLProcessBoss): the story
// job, the page item that shows it and the panel it runs for, handed over
// before it is installed as an idle task.
#include "CQZJobTO.h"
#include "IQZMProcessTask.h"
#include "UIDRef.h"

constexpr ClassID kQZMExportJobToICMLProcessBoss{0x1A4F1F};

class IQZMExportICMLProcess : public IQZMProcessTask {
 public:
  enum { kDefaultIID = IQZMProcessTask::kDefaultIID };
  virtual void SetJob(const CQZJobTO& job) = 0;
  virtual void SetItem(const UIDRef& item) = 0;
  virtual void SetPanelID(int32 panelID) = 0;
};
