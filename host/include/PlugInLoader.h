#pragma once
#include <string>
#include <vector>

class IPlugIn;

namespace PlugInLoader {
struct Loaded {
  std::string path;
  std::string name;
  IPlugIn* plugIn = nullptr;
};
// Loads a plug-in module and calls its GetPlugIn. Throws std::runtime_error
// with the loader's message on failure.
Loaded Load(const std::string& path);
// Loads every "*.so" of a folder in name order.
std::vector<Loaded> LoadFolder(const std::string& folder);
// The "plugins" folder beside the running program's own folder (bin/../plugins),
// where the build puts the modules; argv0 serves when /proc is not there.
std::string DefaultFolder(const char* argv0);
}  // namespace PlugInLoader
