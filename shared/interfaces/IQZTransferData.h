#pragma once
// Progress of the background downloads and uploads of job files, turned into
// one progress line for the user (interface 0x1A4F0C). One instance lives on
// the session workspace. The download entry of a job is the one that
// IsJobDownloading finds; its upload entry is the one with its ID. Operations
// on a job without an entry do nothing.
//
// When a transfer completes (or the data is cleared) the workspace's subject
// is changed with protocol kQZMTransferProgressMsg; observers read
// GetProgressText then.
#include "CQZTransferProgress.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class CQZJobTO;

class IQZTransferData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZTRANSFERDATA.Get() };

  // Bytes received for a job's download since the last report.
  virtual void UpdateTransferData(const PMString& jobID, int64 bytes) = 0;
  virtual void SetDownloadTransferData(const PMString& jobID, int32 files) = 0;
  virtual void SetTransferData(const PMString& jobID, int32 files) = 0;
  // Bytes sent for a job's upload since the last report.
  virtual void UpdateUploadTransferData(const PMString& jobID, int64 bytes) = 0;
  virtual void AddUploadBytes(const PMString& jobID, int64 bytes) = 0;
  virtual void ClearTransferData() = 0;
  // Index of the job's download entry (its own, or its parent's that lists
  // it as a linked job); -1 when none.
  virtual int32 IsJobDownloading(const PMString& jobID) = 0;
  virtual int32 GetTotalFiles() = 0;
  virtual int32 GetFilesDone() = 0;
  virtual int32 GetPercentDone() = 0;
  virtual PMString GetSpeedText() = 0;
  virtual PMString GetTimeRemainingText() = 0;
  virtual PMString GetCurrentItemName() = 0;
  virtual PMString GetTransferType() = 0;
  virtual int64 GetBytesDone() = 0;
  virtual int64 GetTotalBytes() = 0;
  virtual bool16 IsTransferComplete() = 0;
  virtual void RemoveDownload(const PMString& jobID) = 0;
  virtual void RemoveUpload(const PMString& jobID) = 0;
  virtual void RemoveUploads(const K2Vector<PMString>& jobIDs) = 0;
  // Seconds since 1970; 0 starts the clock now unless it already runs.
  virtual void SetDownloadStartTime(int64 seconds) = 0;
  // False when the job is already listed or no jobs model is on the boss.
  virtual bool16 AddDownload(const CQZJobTO& job) = 0;
  virtual void SetTransferType(const PMString& type) = 0;
  // False when the file is missing; a second file of a job joins its entry.
  virtual bool16 AddUpload(const CQZJobTO& job, const PMString& localPath) = 0;
  virtual void SetUploadStartTime(int64 seconds) = 0;
  virtual void SetUploadName(const PMString& jobID, const PMString& name) = 0;
  // The job's working file as a new upload entry; false when it is missing.
  virtual bool16 AddWorkFileUpload(const CQZJobTO& job) = 0;
  virtual void BuildProgressText() = 0;
  virtual PMString& GetProgressText() = 0;
  virtual int64 GetStartTime() = 0;
};
