#pragma once
// The job processes the jobs model starts to create, update and revise jobs:
// their boss classes and what the model hands them. A process boss carries
// IQZMProcessTask (under IID_IQZMPROCESSTASK, which the model creates it
// with), the host's IIdleTask for those it installs, and the setting-up
// interface below.
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZMProcessIDs.h"

// A create or update process, set up before it is installed as an idle task.
class IQZMUploadProcess : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMUPLOADPROCESS.Get() };

  // The process keeps its own copy: later changes of the caller's record do
  // not reach it.
  virtual void SetJobData(const CQZMCreateOrUpdateJobData& data) = 0;
  // The jobs panel on whose behalf the process runs; -1 for none.
  virtual void SetPanelID(int32 panelID) = 0;
  // The update process hands it on to the per-job save; the others ignore it.
  virtual void SetCheckInState(int32 checkInState) = 0;
};

// The set-revision process: not installed, it works through the lists at
// once on the calling thread.
class IQZMSetRevisionProcess : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMSETREVISIONPROCESS.Get() };

  // Uploads the file at each position of `filePaths` (one per job, same
  // order) as a new revision of the job at that position; an empty path
  // leaves its job alone.
  virtual void SetRevisionForJobs(const K2Vector<CQZJobTO>& jobs, const K2Vector<PMString>& filePaths) = 0;
};

// The multi-job check-in, set up before it is installed (or run at once in
// the foreground). Its panel comes through IQZMUploadProcess::SetPanelID.
class IQZMMultiJobCheckIn : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMMULTIJOBCHECKIN.Get() };

  // The process keeps its own copies, in this order.
  virtual void SetJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  // A non-empty text leaves the article components of the checked-in jobs
  // unqueued.
  virtual void SetCheckInText(const PMString& text) = 0;
};
