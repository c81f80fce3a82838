#pragma once
// The application's open documents, on the session. A document is named by
// the UIDRef of its root object (its database and the database's root UID).
#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocumentList : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDOCUMENTLIST.Get() };

  virtual int32 GetDocCount() const = 0;
  // The n-th open document (0-based, in the order they were opened); the
  // invalid UIDRef out of range.
  virtual UIDRef GetNthDoc(int32 n) const = 0;
  // Opens a new empty document in memory, at the end of the list and in front.
  virtual UIDRef NewDoc(const PMString& name) = 0;
  // Closes an open document: its database and every object in it go. When
  // it was in front, the most recently opened remaining document comes to
  // front. kFailure when `doc` names no open document.
  virtual ErrorCode CloseDoc(const UIDRef& doc) = 0;
  // The document in front; the invalid UIDRef when none is open.
  virtual UIDRef GetFrontDoc() const = 0;
  virtual ErrorCode SetFrontDoc(const UIDRef& doc) = 0;
  // The open document whose file is `file` (the same path, or a path naming
  // the same file on disk); the invalid UIDRef when none is.
  virtual UIDRef FindDoc(const IDFile& file) const = 0;
};

// The document list of the running session; null outside a session.
inline InterfacePtr<IDocumentList> QueryDocumentList() {
  return InterfacePtr<IDocumentList>(GetExecutionContextSession(), IID_IDOCUMENTLIST);
}
