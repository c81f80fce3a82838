#pragma once
// The custom-metadata values a client sends in a job's XML ("JobTO" with a
// "customMetaDataValueListTO"), kept per field by the job routes that take
// a job XML (create, check-in, save) and sent back in the job's record.
#include <optional>
#include <string>
#include <vector>

#include "JobStore.h"

namespace qzserver {

// The values of the job XML's "customMetaDataValueListTO", each with its
// field; nothing when the XML carries no such list (the client may not
// change the job's metadata in its status) or cannot be read. A value
// without a field reference is left out: it could not be told apart.
std::optional<std::vector<StoredCustomValue>> ReadCustomValues(const std::string& jobXML);

// Takes `values` into the job: a value replaces the one of its field, a new
// field's value goes at the end; fields not named keep theirs.
void MergeCustomValues(StoredJob& job, const std::vector<StoredCustomValue>& values);

}  // namespace qzserver
