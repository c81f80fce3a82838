#pragma once
#include "PMTypes.h"

// The plug-in object each deliverable hands the host through GetPlugIn.
class IPlugIn {
 public:
  virtual ~IPlugIn() = default;
  virtual const char* GetName() const = 0;
  // The plug-in's ID, by which the host's plug-in list knows the file it
  // was loaded from (HostPlugIns.h); 0 for a plug-in that does not tell.
  virtual uint32 GetPlugInID() const { return 0; }
};

extern "C" {
typedef IPlugIn* (*GetPlugInFunc)();
}

#define QZ_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
