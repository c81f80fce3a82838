/*
 * Turns key presses in a search box into search, clear or typing calls on hooks a derived class
 * supplies, and reruns a failed key press at most once.
 */
#include "QZSearchBoxKeys.h"

bool QZSearchBoxKeys::KeyDown(VirtualKey key) {
  // Runs again only after a renewed session, and once.
  for (int32 attempt = 0; attempt < 2; ++attempt) {
    try {
      if (!HasController()) return false;
      const PMString text = Text();
      if (key == kVirtualReturnKey || key == kVirtualEnterKey) {
        SearchJobs(text);
        return true;
      }
      if (key == kVirtualEscapeKey) {
        ClearSearchBox();
        return false;
      }
      return TypeKey();
    } catch (const std::exception& error) {
      if (!HandleException(error, attempt)) return false;
    }
  }
  // Reached only when both runs threw and the handler accepted both.
  return false;
}

bool QZSearchBoxKeys::KeyUp() {
  if (HasController()) ShowClearButton(!Text().IsEmpty());
  return BaseKeyUp();
}
