/*
 * Narrows lists of selected job IDs and builds the breadcrumb text for several jobs. Both filters
 * copy the list they get and erase from the copy, asking the caller's functions about one ID after
 * another, so the survivors keep their order. The breadcrumb sorts the jobs deepest first, takes
 * the path of the first one and tests each of its ancestors against the other jobs until one
 * differs. Nothing is kept between calls.
 */
#include "QZPanelSelections.h"

#include <algorithm>

namespace QZPanelSelections {

// A spaced single right-pointing angle quotation mark: "Home › Multiple
// values" reads as a path, where "Home>Multiple values" ran the names together.
const char* const kSeparator = " \u203A ";

K2Vector<PMString> FilterByStatus(const K2Vector<PMString>& jobIDs,
                                  const std::function<PMString(const PMString&)>& statusOf,
                                  const std::function<bool(const PMString&)>& allows) {
  K2Vector<PMString> kept = jobIDs;
  // Walking from the back keeps the indexes still to come valid after an erase.
  for (int32 i = static_cast<int32>(kept.size()) - 1; i >= 0; --i) {
    const PMString status = statusOf(kept[static_cast<size_t>(i)]);
    if (!status.IsEmpty() && !allows(status)) kept.erase(kept.begin() + i);
  }
  return kept;
}

K2Vector<PMString> TopLevel(const K2Vector<PMString>& jobIDs,
                            const std::function<std::unique_ptr<CQZJobTO>(const PMString&)>& fetch) {
  K2Vector<PMString> kept = jobIDs;
  for (int32 i = static_cast<int32>(kept.size()) - 1; i >= 0; --i) {
    const std::unique_ptr<CQZJobTO> job = fetch(kept[static_cast<size_t>(i)]);
    // The job is tested against `kept` as it stands now, so IDs erased earlier in the walk no
    // longer count.
    if (job && job->IsAChild(kept)) kept.erase(kept.begin() + i);
  }
  return kept;
}

bool HierarchyLevelCompare::operator()(const CQZJobTO* a, const CQZJobTO* b) const {
  // A null job counts as depth 0 and sorts behind any job that has a path.
  const size_t depthA = a ? a->GetJobPathArray().size() : 0;
  const size_t depthB = b ? b->GetJobPathArray().size() : 0;
  return depthA > depthB;
}

bool16 IsSameAncestry(const K2Vector<CQZJobTO*>& jobs) {
  if (jobs.empty() || !jobs[0]) return kFalse;
  const K2Vector<CQZReferenceTO> firstPath = jobs[0]->GetJobPathArray();
  if (firstPath.empty()) return kFalse;
  const PMString rootID = firstPath[0].GetReferenceID();
  if (jobs.size() < 2) return kFalse;
  for (size_t i = 1; i < jobs.size(); ++i) {
    if (!jobs[i]) return kFalse;
    const K2Vector<CQZReferenceTO> path = jobs[i]->GetJobPathArray();
    if (path.empty() || path[0].GetReferenceID() != rootID) return kFalse;
  }
  return kTrue;
}

bool16 IsAncestorSameAtPosition(const K2Vector<CQZJobTO*>& jobs, const PMString& ancestorID, int32 position) {
  if (jobs.size() < 2 || position < 0) return kFalse;
  // Starts at 1 because the breadcrumb takes `ancestorID` from the first job's own path.
  for (size_t i = 1; i < jobs.size(); ++i) {
    if (!jobs[i]) return kFalse;
    const K2Vector<CQZReferenceTO> path = jobs[i]->GetJobPathArray();
    if (path.size() < static_cast<size_t>(position) + 1) return kFalse;
    if (path[static_cast<size_t>(position)].GetReferenceID() != ancestorID) return kFalse;
  }
  return kTrue;
}

PMString GetBreadcrumbForSameAncestry(K2Vector<CQZJobTO*> jobs, const PMString& multipleValues) {
  PMString text;
  if (jobs.empty()) return text;
  // The deepest path must lead, or a shorter one would end the walk before the difference shows:
  // Home/A and Home/A/X give "Home › A › " plus `multipleValues`, because Home/A has no entry at
  // position 2.
  std::stable_sort(jobs.begin(), jobs.end(), HierarchyLevelCompare());
  if (!jobs[0]) return text;
  const K2Vector<CQZReferenceTO> path = jobs[0]->GetJobPathArray();
  for (size_t k = 0; k < path.size(); ++k) {
    if (!IsAncestorSameAtPosition(jobs, path[k].GetReferenceID(), static_cast<int32>(k))) {
      text.Append(kSeparator);
      text.Append(multipleValues);
      break;
    }
    if (k > 0) text.Append(kSeparator);
    text.Append(path[k].GetReferenceName());
  }
  text.SetTranslatable(kFalse);
  return text;
}

}  // namespace QZPanelSelections
