#pragma once
// The story jobs placed in a layout that a check-in, check-out or version of
// the layout offers to take along, and the host's list of stories to check
// in with it.
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZPlacedICMLJobs {

// Job IDs in ascending order, each once.
K2Vector<PMString> ForCheckIn(const UIDRef& layout);
K2Vector<PMString> ForCheckOut(const UIDRef& layout);
K2Vector<PMString> ForSaveVersion(const UIDRef& layout);

// Appends to `jobIDs` the story jobs that may be saved as a version in the
// open (not read-only) layout of each job of the list as it was given.
void AddPlacedICMLJobs(K2Vector<PMString>& jobIDs);

// Drops from the document's story list every story the UI will not check in.
void PrepareForCheckInAllICMLJobs(const UIDRef& layout);

}  // namespace QZPlacedICMLJobs
