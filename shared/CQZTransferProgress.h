#pragma once
// The per-job progress record of the transfer progress data: one job's
// download or upload with its linked jobs folded in. A value class.
#include <map>

#include "PMString.h"

class CQZTransferProgress {
 public:
  CQZTransferProgress() = default;

  PMString GetID() const { return fID; }
  void SetID(const PMString& id) { fID = id; }
  PMString GetName() const { return fName; }
  void SetName(const PMString& name) { fName = name; }

  void AddTotalBytes(int64 n) { fTotalBytes += n; }
  // Never beyond the total: a late or oversized report cannot pass 100 %.
  void AddBytesDone(int64 n);
  void AddTotalFiles(int32 n) { fTotalFiles += n; }
  void AddFilesDone(int32 n) { fFilesDone += n; }

  // Keeps the first value stored under a key.
  void SetValue(const PMString& key, const PMString& value);
  // The value under the key, or "".
  PMString GetNamedValue(const PMString& key) const;
  // The job's name for its own ID, else the named value (a linked job's name).
  PMString GetValue(const PMString& key) const;

  int64 GetTotalBytes() const { return fTotalBytes; }
  int64 GetBytesDone() const { return fBytesDone; }
  int32 GetTotalFiles() const { return fTotalFiles; }
  int32 GetFilesDone() const { return fFilesDone; }

 private:
  PMString fID;
  PMString fName;
  int64 fTotalBytes = 0;
  int64 fBytesDone = 0;
  int32 fTotalFiles = 0;
  int32 fFilesDone = 0;
  std::map<PMString, PMString> fNamedValues;
};
