#pragma once
// The object store of one document. Every object of a document (the document
// itself, its page items, its links) is a boss named by a UID in the
// document's database; code reaches an object's interfaces by instantiating
// its UID. A database holds its objects as long as its document is open;
// once the document closed, its database stays at its address, empty, for
// the rest of the process: a UIDRef kept past the close (by a paint, an
// observer, an idle task) names no object any more and resolves to nil, and
// no document opened later answers for it.
#include "IDFile.h"
#include "InterfacePtr.h"
#include "PMTypes.h"
#include "UIDRef.h"

class IDataBase {
 public:
  // Whether `uid` names an object of this database.
  virtual bool16 IsValidUID(UID uid) const = 0;
  // The boss class of the object; kInvalidClass for a UID that names none.
  virtual ClassID GetClass(UID uid) const = 0;
  // The object's interface `iid` with one reference, or nullptr when the UID
  // names no object or the object lacks that interface.
  virtual IPMUnknown* Instantiate(UID uid, PMIID iid) const = 0;
  // The UID of the document object (IDocument) at the root of the database.
  virtual UID GetRootUID() const = 0;
  // Makes an object of class `cls` and returns its new UID; kInvalidUID when
  // the class is unknown. UIDs are never handed out twice.
  virtual UID NewUID(ClassID cls) = 0;
  // Removes the object; the root cannot be removed. Interfaces still held
  // keep their boss alive, but the UID no longer names it.
  virtual ErrorCode DeleteUID(UID uid) = 0;
  // Whether the document changed since it was opened or last saved. Every
  // change made through the objects' interfaces marks it.
  virtual bool16 IsModified() const = 0;
  virtual void SetModified(bool16 modified) = 0;
  // The file the document was opened from or last saved to; empty for a new
  // document never saved.
  virtual IDFile GetSysFile() const = 0;
  // Whether the document was opened read-only: it cannot be saved over its
  // file (a save-as to another file is allowed and ends the read-only state).
  virtual bool16 IsReadOnly() const = 0;
  // Changes are kept in steps, as the host's undo takes them back: every
  // change made inside a transaction belongs to that transaction's one step,
  // a change outside any transaction is a step of its own. Transactions
  // nest; the outermost EndTransaction closes the step (a transaction that
  // changed nothing makes none). An EndTransaction without a begin is ignored.
  virtual void BeginTransaction() = 0;
  virtual void EndTransaction() = 0;
  virtual bool16 IsInTransaction() const = 0;
  // The steps closed since the document was made or read.
  virtual int32 GetChangeSteps() const = 0;

 protected:
  // Owned by the document list; never deleted through this interface.
  virtual ~IDataBase() = default;
};

// The interface `iid` of the object `ref` names, held; null when the database
// is null or closed, the UID names nothing or the object lacks the interface.
template <class T>
InterfacePtr<T> InstantiateInterface(const UIDRef& ref, PMIID iid = PMIID(T::kDefaultIID)) {
  IDataBase* db = ref.GetDataBase();
  return InterfacePtr<T>(db ? static_cast<T*>(db->Instantiate(ref.GetUID(), iid)) : nullptr);
}
