#include "QZSearchBoxKeys.h"

bool QZSearchBoxKeys::KeyDown(VirtualKey key) {
  for (;;) {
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
      if (!HandleException(error)) return false;
    }
  }
}

bool QZSearchBoxKeys::KeyUp() {
  if (HasController()) ShowClearButton(!Text().IsEmpty());
  return BaseKeyUp();
}
