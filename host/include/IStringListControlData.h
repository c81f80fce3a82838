#pragma once
// The strings of a drop-down, in order.
#include "IPMUnknown.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IStringListControlData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISTRINGLISTCONTROLDATA.Get() };
  enum { kEnd = -1 };
  virtual void Clear(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
  // Inserts before `index` (kEnd appends). A string marked translatable is a
  // key shown as its text.
  virtual void AddString(const PMString& text, int32 index = kEnd, bool16 invalidate = kTrue,
                         bool16 notify = kTrue) = 0;
  virtual void RemoveString(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
  virtual int32 Length() const = 0;
  // Empty outside 0..Length()-1.
  virtual PMString GetString(int32 index) const = 0;
  // The index of the first string equal to `text`; -1 when there is none.
  virtual int32 GetIndex(const PMString& text) const = 0;
};
