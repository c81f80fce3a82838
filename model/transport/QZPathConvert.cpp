/*
 * Turns classic colon paths into POSIX ones by splitting at the colons, checking each component
 * below the volume and joining them with slashes. The other converters build on ToPosixPath, so
 * its refusals reach them as empty strings.
 */
#include "QZPathConvert.h"

#include <vector>

namespace QZPathConvert {

bool IsClassicPath(std::string_view hostPath) {
  return !hostPath.empty() && hostPath[0] != '/' && hostPath.find(':') != std::string_view::npos;
}

std::string ToPosixPath(std::string_view hostPath) {
  if (!IsClassicPath(hostPath)) return std::string(hostPath);
  std::vector<std::string_view> components;
  size_t begin = 0;
  while (true) {
    const size_t colon = hostPath.find(':', begin);
    components.push_back(hostPath.substr(begin, colon == std::string_view::npos ? std::string_view::npos : colon - begin));
    if (colon == std::string_view::npos) break;
    begin = colon + 1;
  }
  std::string posix;
  // The first component names the volume; the rest lie below the root.
  for (size_t i = 1; i < components.size(); ++i) {
    const std::string_view component = components[i];
    // "Disk:" splits into "Disk" and "", so the empty component refuses it. One bad component
    // discards the whole path.
    if (component.empty() || component == "." || component == "..") return std::string();
    posix += '/';
    for (char c : component) posix += c == '/' ? ':' : c;
  }
  return posix;
}

PMString ToPosixPMString(const PMString& hostPath) {
  PMString converted(ToPosixPath(hostPath.GetUTF8String()));
  // A path is data, not a key to look up in the string tables.
  converted.SetTranslatable(kFalse);
  return converted;
}

std::string ToAbsolutePosixPath(std::string_view hostPath) {
  std::string posix = ToPosixPath(hostPath);
  // Relative POSIX paths, which ToPosixPath lets through, stop here.
  if (posix.empty() || posix[0] != '/') return std::string();
  return posix;
}

}  // namespace QZPathConvert
