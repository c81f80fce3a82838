/*
 * Identifies a job row by its node path and answers the tree's questions about it by cutting that
 * one string at "@" and "~". Comparison, hash and stream form work on the whole path, while names,
 * child counts and sub-jobs come from CJobsUIUtils, asked with the row's own part. MakePath and
 * GetParentNode are the two directions between a row and its parent.
 */
#include "QZJobsTONodeID.h"

#include <cstring>
#include <functional>
#include <string>

#include "CJobsUIUtils.h"
#include "IPMStream.h"
#include "UtilsBoss.h"

namespace {
// Paths are short; a longer length read back is a damaged stream.
constexpr uint32 kLongestPath = 1u << 20;
}  // namespace

int32 QZJobsTONodeID::Compare(const NodeIDClass* other) const {
  // The type check is what makes the static_cast below valid.
  if (!other || other->GetNodeType() != kQZJobsTONodeType) return -1;
  const auto* node = static_cast<const QZJobsTONodeID*>(other);
  // The UTF-16 units compared as a whole (a tree's selection compares paths
  // a dozen times for every node it takes): the order is PMString's
  // case-sensitive one, unit by unit, the shorter first on a tie.
  const int result = fPath.GetUTF16().compare(node->fPath.GetUTF16());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool16 QZJobsTONodeID::GetHash(uint64* hash) const {
  if (!hash) return kFalse;
  // Only Read changes fPath after construction, and it clears this flag; new code that changes the
  // path must do the same.
  if (!fHashed) {
    fHash = std::hash<std::u16string>()(fPath.GetUTF16());
    fHashed = true;
  }
  *hash = fHash;
  return kTrue;
}

PMString QZJobsTONodeID::GetDescription() const {
  InterfacePtr<IQZJobsModel> workspaceModel;
  PMString text(fPath);
  text.Append("@");
  text.Append(CJobsUIUtils::GetJobName(workspaceModel, GetJobID(kTrue)));
  return text;
}

bool16 QZJobsTONodeID::Write(IPMStream* stream) const {
  if (!stream) return kFalse;
  const std::string bytes = fPath.GetUTF8String();
  unsigned char length[4];
  const uint32 size = static_cast<uint32>(bytes.size());
  // Lowest byte first, whatever the machine's byte order: 300 bytes are written as 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) length[i] = static_cast<unsigned char>(size >> (8 * i));
  if (stream->XferByte(length, 4) != 4) return kFalse;
  std::string copy(bytes);
  return stream->XferByte(reinterpret_cast<unsigned char*>(copy.data()), copy.size()) == copy.size() ? kTrue
                                                                                                      : kFalse;
}

bool16 QZJobsTONodeID::Read(IPMStream* stream) {
  if (!stream) return kFalse;
  unsigned char length[4];
  if (stream->XferByte(length, 4) != 4) return kFalse;
  uint32 size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uint32>(length[i]) << (8 * i);
  // Checked before the allocation, since four damaged bytes could ask for nearly 4 GB.
  if (size > kLongestPath) return kFalse;
  std::string bytes(size, '\0');
  if (size && stream->XferByte(reinterpret_cast<unsigned char*>(bytes.data()), size) != size) return kFalse;
  // Members change only after both transfers succeed, so a failed read leaves the node as it was.
  // The hash and the place belonged to the old path.
  fPath = PMString::Verbatim(bytes);
  fHashed = false;
  fPlaceVersion = 0;
  return kTrue;
}

PMString QZJobsTONodeID::GetJobID(bool16 strip) const {
  if (!strip) return fPath;
  PMString id(fPath);
  const int32 at = id.IndexOfCharacter(u'@');
  // With strip, "C~2@B~1" becomes "C~2" here and "C" below.
  if (at > 0) id = id.Substring(0, at);
  const int32 tilde = id.IndexOfCharacter(u'~');
  if (tilde > 0) id = id.Substring(0, tilde);
  return id;
}

PMString QZJobsTONodeID::GetOwnSegment() const {
  const int32 at = fPath.IndexOfCharacter(u'@');
  return at >= 0 ? fPath.Substring(0, at) : fPath;
}

int32 QZJobsTONodeID::GetChildCount(InterfacePtr<IQZJobsModel>& model, bool16 fetch) const {
  // The version suffix stays in this lookup, whereas GetJobName and HasSubJobs pass the stripped
  // ID.
  return CJobsUIUtils::GetJobsCount(model, GetOwnSegment(), fetch);
}

PMString QZJobsTONodeID::GetJobName(InterfacePtr<IQZJobsModel>& model) const {
  return CJobsUIUtils::GetJobName(model, GetJobID(kTrue));
}

bool16 QZJobsTONodeID::HasSubJobs(InterfacePtr<IQZJobsModel>& model) const {
  return CJobsUIUtils::HasSubJobs(model, GetJobID(kTrue)) ? kTrue : kFalse;
}

QZJobsTONodeID* QZJobsTONodeID::GetParentNode() const {
  const int32 at = fPath.IndexOfCharacter(u'@');
  // The root's parent is another root, not null, so a walk upwards must stop at the empty path.
  if (at < 0) return new QZJobsTONodeID();
  return new QZJobsTONodeID(fPath.Substring(at + 1));
}

PMString QZJobsTONodeID::MakePath(const PMString& jobID, const PMString& parentPath) {
  if (parentPath.IsEmpty()) return jobID;
  PMString path(jobID);
  path.Append("@");
  path.Append(parentPath);
  return path;
}
