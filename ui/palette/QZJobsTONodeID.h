#pragma once
// The node of a job row in a jobs tree: its node path, the row's job ID then,
// for each ancestor, "@" and the ancestor's ID, nearest first ("C@B@A" is C
// under B under the top-level A). The root's path is empty; a job ID may end
// in a "~" version suffix, which stays part of its segment.
#include <utility>

#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "NodeID.h"
#include "PMString.h"

class IPMStream;

constexpr int32 kQZJobsTONodeType = 0x1AA101;

class QZJobsTONodeID : public NodeIDClass {
 public:
  QZJobsTONodeID() = default;
  explicit QZJobsTONodeID(const PMString& path) : fPath(path) {}
  explicit QZJobsTONodeID(PMString&& path) : fPath(std::move(path)) {}
  static NodeID Create(const PMString& path) { return NodeID(new QZJobsTONodeID(path)); }

  int32 GetNodeType() const override { return kQZJobsTONodeType; }
  // Paths compared case-sensitively; -1 against a node of another class.
  int32 Compare(const NodeIDClass* other) const override;
  NodeIDClass* Clone() const override { return new QZJobsTONodeID(fPath); }
  // The path's hash: paths equal unit by unit hash alike, as Compare wants.
  // Worked out once per node (a tree taking a node into its selection asks
  // it twice).
  bool16 GetHash(uint64* hash) const override;
  // The path, "@" and the job's name in the workspace's jobs model (logs only).
  PMString GetDescription() const override;
  // The path as its length and UTF-8 bytes; nothing else is written.
  bool16 Write(IPMStream* stream) const;
  bool16 Read(IPMStream* stream);

  // The whole path, or with `strip` the row's own job ID without its
  // ancestors and version suffix (cut only at an "@" or "~" past the start).
  PMString GetJobID(bool16 strip) const;
  // The whole path, without a copy (the tree asks it of every node it
  // checks).
  const PMString& GetPath() const { return fPath; }
  // The row's own segment: the path up to its first "@", suffix included.
  PMString GetOwnSegment() const;
  int32 GetChildCount(InterfacePtr<IQZJobsModel>& model, bool16 fetch) const;
  PMString GetJobName(InterfacePtr<IQZJobsModel>& model) const;
  bool16 HasSubJobs(InterfacePtr<IQZJobsModel>& model) const;
  // The parent row's node (everything after the first "@"); the root for a
  // top-level row. The caller owns it.
  QZJobsTONodeID* GetParentNode() const;

  // The path joined for a job under a parent path ("" parent: top level).
  static PMString MakePath(const PMString& jobID, const PMString& parentPath);

  // Where the model that made this node found it among the top-level jobs,
  // and the version of the model's list then (see IQZJobTreePlaces). Copies
  // and nodes read from a stream have none.
  void SetTopLevelPlace(int32 index, uint64 listVersion) {
    fPlaceIndex = index;
    fPlaceVersion = listVersion;
  }
  // The position kept, when it was read from a list of `listVersion`.
  bool TopLevelPlace(uint64 listVersion, int32& index) const {
    if (fPlaceVersion == 0 || fPlaceVersion != listVersion) return false;
    index = fPlaceIndex;
    return true;
  }

 private:
  // The flag last, in what the index leaves of the last eight bytes: a
  // node is then 72 bytes and an allocation of 80, where a search may
  // select a hundred thousand of them.
  PMString fPath;
  mutable uint64 fHash = 0;
  uint64 fPlaceVersion = 0;  // 0: no position kept
  int32 fPlaceIndex = -1;
  mutable bool fHashed = false;  // fHash is the hash of fPath
};
