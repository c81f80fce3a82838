#pragma once
// The data of the reopen-job-dialog command: a copy of the job data the user
// entered and the mode the job-details dialog reopens in.
#include "CQZMCreateOrUpdateJobData.h"
#include "IPMUnknown.h"
#include "QZMReportCommandIDs.h"

class IQZMJobDetailData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMJOBDETAILDATA.Get() };

  virtual int32 GetFunctionType() const = 0;
  virtual CQZMCreateOrUpdateJobData GetJobData() const = 0;
  virtual void SetFunctionType(int32 functionType) = 0;
  // Replaces the stored data with a copy.
  virtual void SetJobData(const CQZMCreateOrUpdateJobData& data) = 0;
};
