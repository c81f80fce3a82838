#pragma once
// Whether a person is typing in a story (the text tool holds a text
// selection or insertion point in the front document), and ending it: the
// workflow asks this before it opens or saves documents and after a login,
// so that a half-typed edit is taken as done, not caught between keys. On
// the utilities boss.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IHostTextEditing : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x16413 };
  // A story's text is selected in the front document now.
  virtual bool16 IsEditingText() const = 0;
  // Ends the text editing: the frame that shows the story becomes the
  // layout selection and the pointer tool the active tool, as when a person
  // presses Escape in the text. `target` is not read (null: wherever the
  // editing is). Nothing when no text is selected.
  virtual void EndTextEditing(IPMUnknown* target) = 0;
  // Makes the pointer tool the active tool (the tool a session starts
  // with); `target` is not read.
  virtual void ResetTool(IPMUnknown* target) = 0;
};

namespace HostTextEditing {
// Asks the utilities boss's IHostTextEditing whether text is being edited
// and, when it is, ends the editing: the step the workflow takes before it
// opens, saves or checks in documents.
void EndIfEditing();
// A person's typing: the text goes in where the front document's text
// selection stands (after a selected range, which stays as it is) through
// the story's insert command, so interceptors, undo and save see it as any
// change; the caret then stands after it. kFailure when no story's text is
// selected or the text is empty.
ErrorCode TypeText(const PMString& text);
// A person's Backspace and Delete: a selected range goes; at a caret,
// Backspace takes the one character before it and Delete the one after it
// (a character, so both units of a surrogate pair), through the story's
// delete command as any change. The caret then stands where the text was.
// kFailure when no story's text is selected or nothing is there to delete
// (Backspace at the start, Delete at the end).
ErrorCode DeleteBackward();
ErrorCode DeleteForward();
}  // namespace HostTextEditing
