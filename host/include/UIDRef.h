/*
 * Identifies objects by number within a database. A UID means nothing without its database, so
 * UIDRef pairs the two, and UIDList stores one database pointer for all its UIDs and rebuilds the
 * pairs on request. The pointers are borrowed: nothing here deletes a database or notices when it
 * goes away.
 */
#pragma once
#include <cstddef>
#include <vector>

#include "PMTypes.h"

class IDataBase;

// Object identity inside one database (document).
class UID {
 public:
  constexpr UID() = default;
  constexpr explicit UID(int32 v) : v_(v) {}
  constexpr int32 Get() const { return v_; }
  friend constexpr bool operator==(UID a, UID b) { return a.v_ == b.v_; }
  friend constexpr bool operator!=(UID a, UID b) { return a.v_ != b.v_; }
  friend constexpr bool operator<(UID a, UID b) { return a.v_ < b.v_; }

 private:
  int32 v_ = 0;
};
constexpr UID kInvalidUID{0};

class UIDRef {
 public:
  UIDRef() = default;
  UIDRef(IDataBase* db, UID uid) : db_(db), uid_(uid) {}
  IDataBase* GetDataBase() const { return db_; }
  UID GetUID() const { return uid_; }
  friend bool operator==(const UIDRef& a, const UIDRef& b) { return a.db_ == b.db_ && a.uid_ == b.uid_; }
  friend bool operator!=(const UIDRef& a, const UIDRef& b) { return !(a == b); }
  static const UIDRef gNull;

 private:
  IDataBase* db_ = nullptr;
  UID uid_ = kInvalidUID;
};
// No object: no database, UID 0.
inline const UIDRef kInvalidUIDRef{};

class UIDList {
 public:
  UIDList() = default;
  explicit UIDList(IDataBase* db) : db_(db) {}
  // The list of one object.
  explicit UIDList(const UIDRef& ref) : db_(ref.GetDataBase()), uids_{ref.GetUID()} {}
  IDataBase* GetDataBase() const { return db_; }
  int32 Length() const { return static_cast<int32>(uids_.size()); }
  // Unchecked: i must lie in 0 to Length() - 1, for GetRef too; -1 would turn into a huge index.
  UID operator[](int32 i) const { return uids_[static_cast<std::size_t>(i)]; }
  UIDRef GetRef(int32 i) const { return UIDRef(db_, (*this)[i]); }
  // Keeps duplicates and call order; the UID must belong to this list's database, which is not
  // checked.
  void Append(UID uid) { uids_.push_back(uid); }
  // A linear scan that compares numbers only, so a UID from another database can match.
  bool16 Contains(UID uid) const {
    for (UID u : uids_) if (u == uid) return kTrue;
    return kFalse;
  }

 private:
  IDataBase* db_ = nullptr;
  std::vector<UID> uids_;
};
