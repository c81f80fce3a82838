#pragma once
// A value handed over by the host's scripting: its type code tells what it
// holds. Only the type travels here; readers of the value itself are the
// scripting layer's.
#include "PMTypes.h"

class ScriptData {
 public:
  enum ScriptDataType : int32 {
    kInvalid = 0,
    kBoolean = 1,
    kString = 2,
    kReal = 4,
    kInteger = 6,
    kObject = 7,
    kList = 9,
    kObjectReference = 11,
  };

  ScriptData() = default;
  explicit ScriptData(ScriptDataType type) : fType(type) {}
  ScriptDataType GetType() const { return fType; }

 private:
  ScriptDataType fType = kInvalid;
};
