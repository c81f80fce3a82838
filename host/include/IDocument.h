#pragma once
// The document object at the root of a document's database.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDOCUMENT.Get() };
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
  // The document's database (borrowed); nullptr once the document is closed.
  virtual IDataBase* GetDocDataBase() const = 0;
  // Whether the document was converted from an older file format when it
  // was opened: it cannot be saved over its file until a save-as has written
  // it in the current format.
  virtual bool16 IsConverted() const = 0;
  // Whether it is a story document (opened from a story file) rather than a
  // layout.
  virtual bool16 IsStoryDocument() const = 0;
  // The document's workspace (its own preferences, IWorkspaceBoolPref): the
  // document object itself; the invalid UIDRef once it is closed.
  virtual UIDRef GetDocWorkSpace() const = 0;
};
