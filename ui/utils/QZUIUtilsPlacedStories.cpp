// The check-out intent of placed stories: the label by which the command
// interceptor tells the system's own host check-outs from the user's.
#include "IQZMDocumentUtils.h"
#include "QZServices.h"
#include "QZUIUtils.h"

namespace {
const char* const kIntentKey = "CheckoutIntent";
}  // namespace

void QZUIUtils::SetIntent(const UIDRef& story, PMString value) {
  if (InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils())
    docs->UpdateScriptTagValue(story, PMString(kIntentKey), value);
}

PMString QZUIUtils::GetIntent(const UIDRef& story) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  return docs ? docs->GetScriptTagValue(story, PMString(kIntentKey)) : PMString();
}
