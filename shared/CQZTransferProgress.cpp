/*
 * Caps the byte count and looks up names for a progress record.
 */
#include "CQZTransferProgress.h"

#include <algorithm>

// With a total of 100 and 90 done, adding 20 gives min(100, 110) = 100. The total must be added
// first: while it is 0, the count stays 0.
void CQZTransferProgress::AddBytesDone(int64 n) { fBytesDone = std::min(fTotalBytes, fBytesDone + n); }

void CQZTransferProgress::SetValue(const PMString& key, const PMString& value) { fNamedValues.emplace(key, value); }

PMString CQZTransferProgress::GetNamedValue(const PMString& key) const {
  auto it = fNamedValues.find(key);
  return it != fNamedValues.end() ? it->second : PMString();
}

// The job's own ID is tested first, so a named value stored under that ID is not returned here.
PMString CQZTransferProgress::GetValue(const PMString& key) const {
  return key == fID ? fName : GetNamedValue(key);
}

