#pragma once
// The jobs model (interface 0x1A4F08): the job list behind one view of the
// server's jobs. One lives on the session workspace, one on each jobs
// panel's boss.
#include "CQZJobTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

// Only referred to here: records of both plug-ins include this header, and
// the progress record lives with the model's transport.
class CQZTransferProgress;

class IQZJobsModel : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F08 };

  // A new copy of the job (the caller deletes it), or null. Text from the
  // first "@" of the ID on is ignored.
  virtual CQZJobTO* FindJob(const PMString& jobID) = 0;
  // The name of the job's working file; "" for a job the model lacks.
  virtual PMString GetTrueFileName(const PMString& jobID) = 0;
  // Folds the job's downloadable linked jobs into the progress record: one
  // file, its size and its name per linked job.
  virtual void AddLinksTransferInfo(CQZJobTO job, CQZTransferProgress& progress) = 0;
  // Merges changed or new job records into the model's list (by job ID).
  virtual void UpdateJobs(const K2Vector<CQZJobTO>& jobs) = 0;
};
