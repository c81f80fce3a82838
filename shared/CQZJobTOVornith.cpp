// Jobs of the Vornith authoring tool: opening one hands it to the tool's web
// page, for the layout itself or for the layout that places a text
// component. Nothing is checked out on the server and no document is opened:
// the tool does its own check-out.
#include "CQZJobTO.h"

int16 CQZJobTO::HandleVornithCheckOut(int16 openOption, K2::UIFlags uiFlags) {
  LogStory("HandleVornithCheckOut", PMString());
  if (!IsVornithProfile()) return 0;
  if (IsVornithDocumentType()) {
    HandleVornithLayoutCheckout(openOption, uiFlags);
    return 1;
  }
  if (IsVornithTextComponentType()) return HandleVornithTextComponentCheckout(openOption, uiFlags);
  return 0;
}

int16 CQZJobTO::HandleVornithLayoutCheckout(int16, K2::UIFlags) {
  LogStory("HandleVornithLayoutCheckout", PMString());
  BuildAndOpenVornithURL(GetTrueJobID(), PMString());
  return 1;
}

// A component is edited in the page of a layout that places it: the only
// one, or, among several, the one whose link the check-out context names
// (open or not).
int16 CQZJobTO::HandleVornithTextComponentCheckout(int16, K2::UIFlags) {
  LogStory("HandleVornithTextComponentCheckout", PMString());
  const K2Vector<CQZReferenceTO> layouts = GetValidLayouts(0);
  if (layouts.empty()) return 0;
  const PMString layoutID =
      layouts.size() == 1 ? layouts[0].GetReferenceID() : MD().fJobsLinkedToThis.GetContextDocID(GetCheckoutContext(), kFalse);
  if (layoutID.IsEmpty()) return 0;
  BuildAndOpenVornithURL(layoutID, GetTrueJobID());
  return 1;
}
