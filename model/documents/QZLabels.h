#pragma once
// Reading and writing the labels that tie documents, links and frames to
// jobs. The keys (QZLabelKeys) are stored text and never translated.
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZLabels {

// The object's label `key`; "" for a null database, an object without
// labels or a key never set (an empty label and no label read alike).
inline PMString Read(const UIDRef& item, const PMString& key) {
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
  return label ? label->GetTag(key) : PMString();
}
inline PMString Read(const UIDRef& item, const char* key) {
  return Read(item, PMString(key, PMString::kDontTranslateDuringCall));
}

// Sets the label at once; nothing for an object without labels.
inline void Write(const UIDRef& item, const PMString& key, const PMString& value) {
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
  if (label) label->SetTag(key, value);
}
inline void Write(const UIDRef& item, const char* key, const PMString& value) {
  Write(item, PMString(key, PMString::kDontTranslateDuringCall), value);
}

}  // namespace QZLabels
