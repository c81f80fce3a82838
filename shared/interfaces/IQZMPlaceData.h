#pragma once
// What the place-item command places: the file, the host's UI flags for the
// placement and the job whose file it is.
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMLinkCommandIDs.h"

class IQZMPlaceData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMPLACEDATA.Get() };
  virtual void SetFile(const IDFile& file) = 0;
  virtual void SetUIFlags(int32 uiFlags) = 0;
  virtual IDFile GetFile() const = 0;
  virtual int32 GetUIFlags() const = 0;
  virtual void SetJobID(const PMString& jobID) = 0;
  virtual PMString GetJobID() const = 0;
};
