/*
 * Finds the custom metadata fields that several jobs share. Intersect takes the job with the
 * fewest values as its base, since no shared field can be missing there, maps its field names to
 * counters, walks every job's values once and keeps the fields counted in each job. The
 * IsMetaDataFound and IsSameMetaData tests answer the same question for one value by searching the
 * lists. Intersect keeps the base job's order; Sort is a separate step.
 */
#include "QZCustomMetaDataMerge.h"

#include <algorithm>
#include <unordered_map>

namespace {
// Names are compared as they are; the lower-casing in Compare serves the ordering alone.
bool SameField(const CQZCustomMetaDataValueTO& a, const CQZCustomMetaDataValueTO& b) {
  return a.GetName() == b.GetName();
}

PMString Lowered(PMString text) {
  text.ToLower();
  return text;
}
}  // namespace

// The strict comparison keeps the earliest of equal lists. With no jobs it returns 0, which is not
// a usable index, so Intersect checks for that first.
size_t QZCustomMetaDataMerge::LeastMetaDataJob(const std::vector<ValueList>& jobs) {
  size_t least = 0;
  for (size_t i = 1; i < jobs.size(); ++i)
    if (jobs[i].size() < jobs[least].size()) least = i;
  return least;
}

bool QZCustomMetaDataMerge::IsMetaDataFound(const CQZCustomMetaDataValueTO& value, const ValueList& list) {
  return std::any_of(list.begin(), list.end(), [&](const CQZCustomMetaDataValueTO& v) { return SameField(v, value); });
}

bool QZCustomMetaDataMerge::IsSameMetaData(const CQZCustomMetaDataValueTO& value, const ValueList& list) {
  const PMString text = value.GetValueAsString();
  return std::any_of(list.begin(), list.end(), [&](const CQZCustomMetaDataValueTO& v) {
    return SameField(v, value) && v.GetValueAsString() == text;
  });
}

bool QZCustomMetaDataMerge::IsCustomMetaDataFound(const CQZCustomMetaDataValueTO& value,
                                                  const std::vector<ValueList>& jobs) {
  return std::all_of(jobs.begin(), jobs.end(), [&](const ValueList& list) { return IsMetaDataFound(value, list); });
}

bool QZCustomMetaDataMerge::IsSameMetaData(const CQZCustomMetaDataValueTO& value, const std::vector<ValueList>& jobs) {
  return std::all_of(jobs.begin(), jobs.end(), [&](const ValueList& list) { return IsSameMetaData(value, list); });
}

std::vector<QZCustomMetaDataMerge::Merged> QZCustomMetaDataMerge::Intersect(const std::vector<ValueList>& jobs,
                                                                            const PMString& multipleValues) {
  std::vector<Merged> merged;
  if (jobs.empty()) return merged;
  const ValueList& base = jobs[LeastMetaDataJob(jobs)];

  // Per field of the base job: in how many jobs it was found, and in how many
  // with the base job's text. A job counts once per field.
  struct Field {
    PMString text;
    size_t found = 0, same = 0;
    // SIZE_MAX is no job's index; starting at 0 would make the first job look already counted.
    size_t lastFound = SIZE_MAX, lastSame = SIZE_MAX;
  };
  std::vector<Field> fields(base.size());
  std::unordered_map<PMString, size_t> byName;
  byName.reserve(base.size() * 2);
  for (size_t i = 0; i < base.size(); ++i) {
    // emplace keeps the first entry when a name repeats, so later duplicates in the base job share
    // that entry's counters and their own Field stays unused.
    byName.emplace(base[i].GetName(), i);
    fields[i].text = base[i].GetValueAsString();
  }
  for (size_t j = 0; j < jobs.size(); ++j) {
    // The base job is walked too and counts itself, so a shared field reaches exactly jobs.size().
    // Texts "x", "x" and "y" in three jobs give found 3 and same 2: the field is kept but carries
    // the multiple-values text.
    for (const CQZCustomMetaDataValueTO& value : jobs[j]) {
      const auto at = byName.find(value.GetName());
      if (at == byName.end()) continue;
      Field& field = fields[at->second];
      if (field.lastFound != j) {
        field.lastFound = j;
        ++field.found;
      }
      if (field.lastSame != j && value.GetValueAsString() == field.text) {
        field.lastSame = j;
        ++field.same;
      }
    }
  }
  merged.reserve(base.size());
  for (const CQZCustomMetaDataValueTO& value : base) {
    // Values of one field share the first one's counts.
    const Field& field = fields[byName.at(value.GetName())];
    if (field.found != jobs.size()) continue;
    // The second test matters for a repeated name in the base job: a later value whose text
    // differs from the first one's does not count as agreed.
    Merged m{value, field.same == jobs.size() && value.GetValueAsString() == field.text};
    if (!m.same) m.value.SetValueAsString(multipleValues);
    merged.push_back(std::move(m));
  }
  return merged;
}

bool QZCustomMetaDataMerge::Compare(const CQZCustomMetaDataValueTO& a, const CQZCustomMetaDataValueTO& b) {
  return Lowered(a.GetName()) < Lowered(b.GetName());
}

void QZCustomMetaDataMerge::Sort(std::vector<Merged>& merged) {
  // std::sort is not stable, so fields whose names differ only in case may come out in either
  // order.
  std::sort(merged.begin(), merged.end(), [](const Merged& a, const Merged& b) { return Compare(a.value, b.value); });
}
