/*
 * Opens plug-in shared libraries and obtains the plug-in object each one exports through
 * GetPlugIn. LoadFolder finds the .so files directly inside one folder and passes them one by one
 * to Load, while DefaultFolder works out a folder from the executable's own location. Load reports
 * failure by throwing, so one library that cannot be loaded ends the whole folder load.
 */
#include "PlugInLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "HostPlugIns.h"
#include "PlugIn.h"

namespace PlugInLoader {

Loaded Load(const std::string& path) {
  // Local symbols: both deliverables carry the shared code, and neither may
  // bind to the other's copy.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(std::string("cannot load plug-in: ") + dlerror());
  auto entry = reinterpret_cast<GetPlugInFunc>(dlsym(handle, "GetPlugIn"));
  if (!entry) {
    std::string message = "plug-in has no GetPlugIn: " + path;
    dlclose(handle);
    throw std::runtime_error(message);
  }
  IPlugIn* plugIn = entry();
  if (!plugIn) throw std::runtime_error("GetPlugIn returned nothing: " + path);
  if (plugIn->GetPlugInID() != 0) HostPlugIns::SetPlugInFile(plugIn->GetPlugInID(), path);
  return Loaded{path, plugIn->GetName(), plugIn};
}

std::vector<Loaded> LoadFolder(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".so") paths.push_back(entry.path().string());
  // Directory iteration has no fixed order, so sorting keeps the load order stable: a.so before
  // b.so.
  std::sort(paths.begin(), paths.end());
  std::vector<Loaded> loaded;
  for (const auto& p : paths) loaded.push_back(Load(p));
  return loaded;
}

}  // namespace PlugInLoader

namespace PlugInLoader {

std::string DefaultFolder(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0);
  // Two levels up, then down: /opt/host/bin/app gives /opt/host/plugins.
  return (self.parent_path().parent_path() / "plugins").string();
}

}  // namespace PlugInLoader
