#pragma once
// Copy without link: the selected frames go onto the clipboard as copies
// that no longer point at their jobs' files, while the frames in the layout
// keep their links. The copies are made as temporary duplicates in the
// document, unlinked, copied and removed again; everything asked of the host
// goes through the hooks, so that the action component answers them through
// the host and tests answer them with a table.
#include "UIDRef.h"

class QZCopyWithoutLink {
 public:
  virtual ~QZCopyWithoutLink() = default;

  // The temporary duplicates are removed whichever way it ends, also when a
  // step throws (the failure then goes on to the caller). The document's
  // undo history is left as it was: the user's own steps stay undoable.
  void CopyWithoutLink();

 protected:
  virtual UIDList SelectedItems() = 0;
  // The copies, over the originals, in the originals' order; empty when the
  // host could not duplicate them.
  virtual UIDList DuplicateItems(const UIDList& items) = 0;
  virtual void DeleteLinksOf(const UIDList& items) = 0;
  virtual void CopyItemsToClipboard(const UIDList& items) = 0;
  virtual void DeleteItems(const UIDList& items) = 0;
};

// The action through the host: the front layout's selection, its links and
// the clipboard.
void QZRunCopyWithoutLink();
