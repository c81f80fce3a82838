#pragma once
// The download process (boss kQZMDownloadProcessBoss): its jobs and its mode,
// handed over before the process is installed as an idle task under
// IID_IQZDOWNLOADPROCESS. Its panel's widget ID is its IQZMIntData under
// IID_IQZMPROCESSPANELDATA.
#include "CQZJobTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "QZMID.h"

constexpr ClassID kQZMDownloadProcessBoss{0x1A4F07};
constexpr PMIID IID_IQZMPROCESSDATA{0x1A4F1E};
// The data's implementation, for the process's boss definition.
constexpr ImplementationID kQZMProcessDataImpl{0x1A4F1D};

class IQZMProcessData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMPROCESSDATA.Get() };
  // What the process does once it has the jobs' linked jobs and has
  // registered its transfers; any other value checks the jobs out.
  enum DownloadMode : int32 {
    kCheckOutMode = 0,
    kPlacedAssetsMode = 1,
    kFilesMode = 2,
    kReadOnlyMode = 3,
    kPreviousVersionMode = 4,
    kOpenMode = 5,
  };

  virtual void AddJob(const CQZJobTO& job) = 0;
  virtual void AddJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual K2Vector<CQZJobTO> GetJobs() const = 0;
  // 0 after construction.
  virtual int32 GetDownloadMode() const = 0;
  virtual void SetDownloadMode(int32 mode) = 0;
};
