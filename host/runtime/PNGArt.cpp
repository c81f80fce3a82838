// PNG pictures on graphics ports, and the plug-ins' PNG resources.
#include "PNGArt.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Stores PNG bytes per plug-in and resource ID, and draws a picture from a file path on a graphics
// port. SetRsrc reads the registered bytes, takes the size from their header and has them written
// to a temporary file, because the port draws from a path. SetFile measures an existing file
// instead. Both leave a path and a size behind for Draw, which paints nothing while the picture is
// not valid. One mutex guards both maps of the registry.
struct PNGArtRegistry {
  std::mutex mutex;
  std::map<std::pair<uint32, int32>, std::vector<unsigned char>> bytes;
  std::map<std::pair<uint32, int32>, std::string> files;
};

PNGArtRegistry& PNGArtTheRegistry() {
  // Allocated once and never deleted, so the registry is still there for code that runs during
  // static destruction.
  static auto* registry = new PNGArtRegistry;
  return *registry;
}

std::vector<unsigned char> ReadAll(const std::string& path) {
  // A folder (a job without an icon names its folder) or a missing file is
  // no picture; reading a folder as a stream would throw.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The most significant byte comes first: 00 00 01 2C gives 300. The caller must make sure that at
// + 3 lies inside the vector.
uint32 BigEndian(const std::vector<unsigned char>& b, size_t at) {
  return (uint32(b[at]) << 24) | (uint32(b[at + 1]) << 16) | (uint32(b[at + 2]) << 8) | uint32(b[at + 3]);
}

}  // namespace

namespace HostResources {

void RegisterPNGResource(uint32 plugInID, int32 rsrcID, const unsigned char* bytes, size_t size) {
  PNGArtRegistry& r = PNGArtTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.bytes[{plugInID, rsrcID}] = std::vector<unsigned char>(bytes, bytes + size);
  // Forgetting the cached path makes the next PNGResourceFile call write the new bytes; otherwise
  // it would go on returning the file of the old ones.
  r.files.erase({plugInID, rsrcID});
}

bool ReadPNGResource(uint32 plugInID, int32 rsrcID, std::vector<unsigned char>* bytes) {
  PNGArtRegistry& r = PNGArtTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto found = r.bytes.find({plugInID, rsrcID});
  if (found == r.bytes.end()) return false;
  // A null pointer asks only whether the resource is registered.
  if (bytes) *bytes = found->second;
  return true;
}

std::string PNGResourceFile(uint32 plugInID, int32 rsrcID) {
  PNGArtRegistry& r = PNGArtTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto known = r.files.find({plugInID, rsrcID});
  // The file is written on the first request only. A failure returns before the path is cached, so
  // a later call tries again.
  if (known != r.files.end()) return known->second;
  const auto found = r.bytes.find({plugInID, rsrcID});
  if (found == r.bytes.end()) return std::string();
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path(ec) / ("qzhost-resources-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / (std::to_string(plugInID) + "-" + std::to_string(rsrcID) + ".png");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(found->second.data()), static_cast<std::streamsize>(found->second.size()));
  if (!out) return std::string();
  return r.files[{plugInID, rsrcID}] = file.string();
}

bool PNGSize(const std::vector<unsigned char>& bytes, int32* width, int32* height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, 4 of width and 4 of height.
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
  if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return false;
  const uint32 w = BigEndian(bytes, 16), h = BigEndian(bytes, 20);
  // The upper bound keeps both values positive once they are cast to int32.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  if (width) *width = static_cast<int32>(w);
  if (height) *height = static_cast<int32>(h);
  return true;
}

}  // namespace HostResources

bool16 PNGArt::SetFile(const IDFile& file, PMReal, PMReal) {
  path_ = file.GetPath();
  width_ = height_ = 0;
  if (!HostResources::PNGSize(ReadAll(path_), &width_, &height_)) path_.clear();
  return IsValid();
}

bool16 PNGArt::SetRsrc(uint32 plugInID, int32 rsrcID, bool16, bool16, PMReal, PMReal) {
  std::vector<unsigned char> bytes;
  width_ = height_ = 0;
  path_.clear();
  if (!HostResources::ReadPNGResource(plugInID, rsrcID, &bytes) ||
      !HostResources::PNGSize(bytes, &width_, &height_))
    return kFalse;
  path_ = HostResources::PNGResourceFile(plugInID, rsrcID);
  if (path_.empty()) width_ = height_ = 0;
  return IsValid();
}

void PNGArt::Draw(IGraphicsPort* port, const PMPoint& at, int32) const {
  if (!port || !IsValid()) return;
  port->drawimagefile(path_, PMRect(at.X(), at.Y(), at.X() + width_, at.Y() + height_));
}
