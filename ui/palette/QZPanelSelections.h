#pragma once
// What a jobs panel hands to job operations and shows above its tree, over
// plain lists: the selection narrowed by the jobs' workflow rights or to its
// top-level jobs, and the breadcrumb of the selected jobs' common ancestry.
// The panel's controller gathers the selection and the job records and
// forwards here.
#include <functional>
#include <memory>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace QZPanelSelections {

// The IDs (in selection order) whose workflow status allows the operation;
// `statusOf` gives a job's status ID, `allows` whether that status allows it
// (an empty status ID always does).
K2Vector<PMString> FilterByStatus(const K2Vector<PMString>& jobIDs,
                                  const std::function<PMString(const PMString&)>& statusOf,
                                  const std::function<bool(const PMString&)>& allows);

// The IDs (in selection order) none of whose ancestors is in the list,
// walked from the last ID to the first; `fetch` gives a job's record, null
// when it cannot be had (such a job stays).
K2Vector<PMString> TopLevel(const K2Vector<PMString>& jobIDs,
                            const std::function<std::unique_ptr<CQZJobTO>(const PMString&)>& fetch);

// The breadcrumb separator.
extern const char* const kSeparator;

// Orders jobs deepest first (the longer path first).
struct HierarchyLevelCompare {
  bool operator()(const CQZJobTO* a, const CQZJobTO* b) const;
};

// All jobs (at least two, none missing, none a root job) share their root
// ancestor (compared by ID with case).
bool16 IsSameAncestry(const K2Vector<CQZJobTO*>& jobs);
// Every job from the second on has an ancestor at `position` with that ID;
// false for fewer than two jobs.
bool16 IsAncestorSameAtPosition(const K2Vector<CQZJobTO*>& jobs, const PMString& ancestorID, int32 position);
// The names of the ancestors all jobs share, from the root, joined by ">";
// where they part, ">" and `multipleValues` end the text. Empty for no jobs.
PMString GetBreadcrumbForSameAncestry(K2Vector<CQZJobTO*> jobs, const PMString& multipleValues);

}  // namespace QZPanelSelections
