#pragma once
// Where a jobs model's top-level jobs stand, on the same boss as its
// IQZJobsModel. A tree that makes the node of a job and then asks the model
// where that node stands among the top-level rows (a selection of thousands
// of jobs does both for each) learns both from one look-up: the node keeps
// the position with the version of the list it was read from, and the
// position holds for as long as the list keeps that version.
//
// Versions are unique across all models of the process and never 0, so a
// position read from one model or list never passes for another.
#include "IPMUnknown.h"
#include "PMString.h"

class IQZJobTreePlaces : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1AB402 };

  // The job's node path, as IQZJobsModel::GenerateTreeNodeID gives it. For a
  // top-level job whose path is the ID asked, also its position among the
  // top-level jobs and the version of the list it was read from; otherwise
  // -1 and 0.
  virtual PMString GenerateTreeNodeID(const PMString& jobID, int32& topLevelIndex, uint64& listVersion) = 0;
  // The version of the model's list as it stands; 0 while the model has not
  // read it since it last changed (no position is then current).
  virtual uint64 GetListVersion() const = 0;
};

constexpr PMIID IID_IQZJOBTREEPLACES{IQZJobTreePlaces::kDefaultIID};
constexpr ImplementationID kQZMJobTreePlacesImpl{0x1AB403};
