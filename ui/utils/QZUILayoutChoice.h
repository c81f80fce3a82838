#pragma once
// What the UI facade does for an alert, the choice among the layouts a story
// is placed in, and a job's layout window: the facade forwards these four
// operations here, and the UI's own check-out calls them directly.
#include "PMString.h"
#include "PMTypes.h"
#include "UIDRef.h"

class QZUILayoutChoice {
 public:
  // The plug-in's message dialog `dialogID` with the title and message;
  // whether the user confirmed. An empty title keeps the resource's.
  static bool16 ShowAlert(const PMString& title, const PMString& message, int32 dialogID);
  // The select-layout dialog for the story `jobID`, titled with `titleText`
  // (its name): the chosen layout's job ID, "" when cancelled; `openAll`
  // tells whether the other layouts are to be opened too.
  static PMString SelectLayout(const PMString& titleText, const PMString& jobID, int16& openAll);
  // The open document of the job brought to the front; nothing when it is
  // not open or has no layout window.
  static void BringLayoutToFront(const PMString& jobID);
  // Whether the document has a layout window shown.
  static bool16 IsDocumentVisible(const UIDRef& document);
};
