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
}  // namespace PlugInLoader
