#pragma once
// The progress line of a running multipart upload, on the session workspace
// (interface 0x1A4F56). It formats one line and hands it to the panels'
// notification line.
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZSimpleTransferData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZSIMPLETRANSFERDATA.Get() };

  virtual void ResetProgress() = 0;
  // Stores the values, rebuilds the line and publishes it.
  virtual void SetProgress(const PMString& fileName, int64 totalBytes, int64 bytesDone, int64 speed,
                           int64 elapsedSeconds) = 0;
  virtual void PublishProgress() = 0;
  virtual void BuildProgressText() = 0;
  // Replaces the line without publishing it.
  virtual void SetProgressText(const PMString& text) = 0;
  virtual PMString GetProgressText() = 0;
  virtual PMString GetFileName() = 0;
  virtual int64 GetTotalBytes() = 0;
  virtual int64 GetBytesDone() = 0;
  // Bytes per second.
  virtual int64 GetSpeed() = 0;
  virtual int64 GetElapsedSeconds() = 0;
};
