#pragma once
// Reading and writing the labels that tie documents, links and frames to
// jobs. The keys (QZLabelKeys) are stored text and never translated.
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZLabels {

inline PMString Read(const UIDRef& item, const char* key) {
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
  return label ? label->GetTag(PMString(key, PMString::kDontTranslateDuringCall)) : PMString();
}

inline void Write(const UIDRef& item, const char* key, const PMString& value) {
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
  if (label) label->SetTag(PMString(key, PMString::kDontTranslateDuringCall), value);
}

}  // namespace QZLabels
