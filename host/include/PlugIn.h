#pragma once
// The plug-in object each deliverable hands the host through GetPlugIn.
class IPlugIn {
 public:
  virtual ~IPlugIn() = default;
  virtual const char* GetName() const = 0;
};

extern "C" {
typedef IPlugIn* (*GetPlugInFunc)();
}

#define QZ_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
