#pragma once
// The order of job lists: the jobs grid's sort column and direction, as the
// grid column info on the boss of one jobs model holds them. Standard columns
// compare a property of the two jobs, custom-metadata columns the jobs'
// values of that field; equal values fall back to the names in ascending
// order (the name column itself has no fallback).
//
// Every column gives a strict weak ordering, so the comparator may be handed
// to std::sort. Sort() gives the same order faster: it takes each job's value
// once instead of at every comparison.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

class CQZJobCompare {
 public:
  // The sort column and direction are read here, once: they cannot change
  // while a sort runs, so a comparator serves one sort.
  explicit CQZJobCompare(IQZJobsModel* jobsModel);

  bool operator()(const CQZJobTO& a, const CQZJobTO& b) const { return Compare(a, b); }
  // Whether a goes before b in the grid's order. Always false when the sort
  // column is neither a custom-metadata column nor a standard one.
  bool Compare(const CQZJobTO& a, const CQZJobTO& b) const;

  // One column each, in the grid's direction.
  bool CompareCheckoutState(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareName(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareProfile(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareStatus(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareAssignee(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareCheckedOutBy(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareWorkFile(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareFileSize(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareMediaType(const CQZJobTO& a, const CQZJobTO& b) const;
  bool ComparePlacementStatus(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareNotesStatus(const CQZJobTO& a, const CQZJobTO& b) const;
  bool CompareLinkedElement(const CQZJobTO& a, const CQZJobTO& b) const;
  bool ComparePlacedInJob(const CQZJobTO& a, const CQZJobTO& b) const;
  bool ComparePlacedInThisJob(const CQZJobTO& a, const CQZJobTO& b) const;

  // The tie-break: lower-cased names, whatever the direction.
  bool CompareNameAscending(const CQZJobTO& a, const CQZJobTO& b) const;
  // Texts ignoring case, numbers by value; ties go to the names.
  bool Compare(PMString x, PMString y, const CQZJobTO& a, const CQZJobTO& b) const;
  bool Compare(int32 x, int32 y, const CQZJobTO& a, const CQZJobTO& b) const;

  // Sorts `jobs` into this order (not stable). Leaves the list alone when
  // the sort column matches no column.
  void Sort(K2Vector<CQZJobTO>& jobs) const;

  // The grid's columns, in the order the sort column key is tested.
  enum class Column {
    kNone,
    kCustomMetaData,
    kCheckoutState,
    kName,
    kProfile,
    kStatus,
    kAssignee,
    kCheckedOutBy,
    kWorkFile,
    kFileSize,
    kMediaType,
    kPlacementStatus,
    kNotes,
    kLinked,
    kPlacedInJob,
    kPlacedInThisJob,
  };
  Column GetColumn() const { return fColumn; }
  bool IsDescending() const { return fDescending; }

 private:
  bool CompareByColumn(Column column, const CQZJobTO& a, const CQZJobTO& b) const;

  IQZJobsModel* fJobsModel;  // not owned
  Column fColumn = Column::kNone;
  PMString fFieldID;  // of a custom-metadata sort column
  bool fDescending = false;
};
