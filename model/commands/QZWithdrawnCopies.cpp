#include "QZWithdrawnCopies.h"

#include <string>

namespace QZWithdrawnCopies {

namespace {

// Where the insertion goes: before the file name's ".indd", in any case;
// before another extension when the name has no ".indd"; at the end of a
// name without extension.
size_t InsertionPoint(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) return path.size();
  return dot;
}

std::string Insert(const std::string& path, const std::string& text) {
  std::string result = path;
  result.insert(InsertionPoint(path), text);
  return result;
}

}  // namespace

PMString WithdrawnPath(const PMString& workPath, const PMString& suffix,
                       const std::function<bool(const PMString&)>& exists) {
  const std::string withdrawn = Insert(workPath.GetUTF8String(), suffix.GetUTF8String());
  PMString candidate(withdrawn.c_str());
  for (int n = 1; exists(candidate); ++n) candidate = PMString(Insert(withdrawn, "-" + std::to_string(n)).c_str());
  return candidate;
}

}  // namespace QZWithdrawnCopies
