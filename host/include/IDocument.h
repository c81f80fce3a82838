#pragma once
// The document object at the root of a document's database.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0E02 };
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
  // The document's database (borrowed); nullptr once the document is closed.
  virtual IDataBase* GetDocDataBase() const = 0;
};
