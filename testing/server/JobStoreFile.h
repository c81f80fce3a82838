#pragma once
// The stand-in server program's jobs on disk, so that a program killed and
// started again holds the jobs as it last answered for them: who holds each
// job, its revisions (bytes included), notes, page previews (bytes
// included), a layout's links and the layouts each job is placed in, and
// its custom-metadata values.
#include <string>

#include "JobStore.h"

namespace qzserver {

// Writes every job of `store` to `path` under a temporary name, then renames
// it over `path`: a reader finds the old state or the new, never half of one.
// False with `*error` saying why.
bool SaveJobs(const JobStore& store, const std::string& path, std::string* error);

// Puts the jobs of a file SaveJobs wrote into `store`. False with `*error`
// saying why (an unreadable or damaged file); `store` is then left as it was.
bool LoadJobs(const std::string& path, JobStore* store, std::string* error);

}  // namespace qzserver
