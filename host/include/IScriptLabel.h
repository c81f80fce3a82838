#pragma once
// Key/value labels stored with an object of a document (the document itself,
// a page item, a story, a link). Keys and values are plain text; a key that
// was never set reads as the empty text.
#include <utility>
#include <vector>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IScriptLabel : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISCRIPTLABEL.Get() };
  virtual PMString GetTag(const PMString& key) const = 0;
  virtual void SetTag(const PMString& key, const PMString& value) = 0;
  // Removes the key; kFailure when it was not set.
  virtual ErrorCode RemoveTag(const PMString& key) = 0;
  // The keys set, in key order.
  virtual K2Vector<PMString> GetKeys() const = 0;
};

class IDataBase;

// The document's labels looked up by key and value, without walking its
// objects: the document keeps an index of them as they change. An empty
// value is no label here, as it reads alike.
namespace ScriptLabels {
// The objects of the document whose label `key` holds `value`, in UID order
// (for links, the order the link manager lists them); none for an empty
// value or no document.
std::vector<UID> ObjectsWith(const IDataBase* db, const PMString& key, const PMString& value);
// Every object of the document with a non-empty label `key`, and the value,
// in UID order.
std::vector<std::pair<UID, PMString>> ObjectsWithKey(const IDataBase* db, const PMString& key);
}  // namespace ScriptLabels
