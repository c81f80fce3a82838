#pragma once
// The plug-in's selection suites. Callers ask the active selection for the
// abstract suite (QueryActiveSelectionSuite<IQZUISelectionSuite>()); it hands
// each call to the concrete suites of the selection's kinds.
#include "HostSelection.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

constexpr PMIID IID_IQZUISELECTIONSUITE{0x1AA108};
constexpr PMIID IID_IQZUITEXTSELECTIONSUITE{0x1AA10C};

// The selected page items of a layout selection.
class IQZUISelectionSuite : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUISELECTIONSUITE.Get() };
  // The selection holds at least one page item.
  virtual bool16 CanApplySelection() = 0;
  // Replaces `items` with the selected page items; left as it was without a
  // layout selection.
  virtual void GetSelectedUIDList(UIDList& items) = 0;
  // Replaces `items` with the selected page items that carry `iid`.
  virtual void GetUIDListOf(UIDList& items, const PMIID& iid) = 0;
};

// The story and the range of a text selection, and text typed into it.
class IQZUITextSelectionSuite : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUITEXTSELECTIONSUITE.Get() };
  // The story of the text selection (the invalid reference when the
  // selection has none); left as it was without a text selection.
  virtual void GetStoryUIDRef(UIDRef& story) = 0;
  // Inserts the text after the selected range (at the caret when nothing is
  // selected); 0 on success, else the host's error code (1 without a text
  // selection).
  virtual ErrorCode DoInsertText(PMString text) = 0;
  // The selected range; left as it was without a text focus.
  virtual void GetRangeData(RangeData& range) = 0;
};
