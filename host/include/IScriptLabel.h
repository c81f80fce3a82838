#pragma once
// Key/value labels stored with an object of a document (the document itself,
// a page item, a story, a link). Keys and values are plain text; a key that
// was never set reads as the empty text.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"

class IScriptLabel : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7703 };
  virtual PMString GetTag(const PMString& key) const = 0;
  virtual void SetTag(const PMString& key, const PMString& value) = 0;
  // Removes the key; kFailure when it was not set.
  virtual ErrorCode RemoveTag(const PMString& key) = 0;
  // The keys set, in key order.
  virtual K2Vector<PMString> GetKeys() const = 0;
};
