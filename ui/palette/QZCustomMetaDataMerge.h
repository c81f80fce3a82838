#pragma once
// Which custom metadata fields the detail pane shows for several selected
// jobs and with which text: the fields every job has, each with the base
// job's value when all jobs agree on its text and the multiple-values text
// when they do not. A plain class over the jobs' visible value lists, so that
// tables of jobs test it and the pane fills its rows without asking the
// server again per row.
#include <vector>

#include "CQZCustomMetaDataValueTO.h"
#include "K2Vector.h"

class QZCustomMetaDataMerge {
 public:
  using ValueList = K2Vector<CQZCustomMetaDataValueTO>;

  struct Merged {
    CQZCustomMetaDataValueTO value;
    // Every job holds this text for the field.
    bool same = true;
  };

  // The job with the fewest values; the earliest of those. Needs one job.
  static size_t LeastMetaDataJob(const std::vector<ValueList>& jobs);
  // A value of the same field (equal names) is in the list.
  static bool IsMetaDataFound(const CQZCustomMetaDataValueTO& value, const ValueList& list);
  // A value of the same field with the same text is in the list.
  static bool IsSameMetaData(const CQZCustomMetaDataValueTO& value, const ValueList& list);
  // Every job has the field (true for no jobs).
  static bool IsCustomMetaDataFound(const CQZCustomMetaDataValueTO& value, const std::vector<ValueList>& jobs);
  // Every job has the field with the same text (true for no jobs).
  static bool IsSameMetaData(const CQZCustomMetaDataValueTO& value, const std::vector<ValueList>& jobs);

  // The base job's values of the fields every job has, in the base job's
  // order, a disagreeing one carrying `multipleValues` as its text. One pass
  // over all the jobs' values, whatever their number. Needs one job.
  static std::vector<Merged> Intersect(const std::vector<ValueList>& jobs, const PMString& multipleValues);

  // Ascending by lower-cased field name.
  static bool Compare(const CQZCustomMetaDataValueTO& a, const CQZCustomMetaDataValueTO& b);
  static void Sort(std::vector<Merged>& merged);
};
