#include "QZCopyWithoutLink.h"

void QZCopyWithoutLink::CopyWithoutLink() {
  const UIDList selected = SelectedItems();
  if (selected.Length() == 0) return;
  const UIDList duplicates = DuplicateItems(selected);
  if (duplicates.Length() == 0) return;
  // On a failure on the way the duplicates are still removed; a removal that
  // fails then too must not hide the first failure, which goes on.
  struct RemoveOnFailure {
    QZCopyWithoutLink* self;
    const UIDList& items;
    bool armed = true;
    ~RemoveOnFailure() {
      if (!armed) return;
      try {
        self->DeleteItems(items);
      } catch (...) {
      }
    }
  } guard{this, duplicates};
  DeleteLinksOf(duplicates);
  CopyItemsToClipboard(duplicates);
  guard.armed = false;
  DeleteItems(duplicates);
}
