#pragma once
// The filter menu of a jobs panel as a plan over the workspace's filter list:
// which entries are added, as what (separator or filter), under which action
// ID and at which position. The dynamic menu applies the plan to the host's
// action and menu managers.
#include <functional>
#include <vector>

#include "IQuzaraFilterData.h"
#include "K2Vector.h"
#include "PMReal.h"
#include "WidgetIDs.h"

namespace QZFilterMenu {

extern const char* const kMenuPath;       // the sub-menu the entries go in
extern const char* const kSeparatorPath;  // the same, as a separator's path

struct Item {
  int32 entryIndex;  // in the filter list
  ActionID actionID;
  PMReal position;
  bool separator;
  PMString name;  // as the menu shows it
};

// A run of action IDs the menu may give out, both ends included.
struct IDBlock {
  ActionID first;
  ActionID last;
};

// The menu's own IDs: 0x1B5501 + n up to the toolbox menu's first ID, then a
// second block above the other menus' IDs.
const std::vector<IDBlock>& MenuIDBlocks();

// The n-th ID (from 0) counted through `blocks` in order; 0 past their end.
ActionID NthActionID(const std::vector<IDBlock>& blocks, size_t n);

// The entries not kept out of menus (local ones are), in list order, each
// given the next action ID counted through `blocks` and the next position
// from 1 when `offered` allows it. Only the fixed separators are separators.
// IDs stop at the last block's end: the entries past it are left out.
std::vector<Item> Plan(const K2Vector<CQZFilterEntry>& entries, const std::vector<IDBlock>& blocks,
                       const std::function<bool(const CQZFilterEntry&, const PMString& name)>& offered);
// The same over the one block `firstActionID` to `lastActionID`.
std::vector<Item> Plan(const K2Vector<CQZFilterEntry>& entries, ActionID firstActionID, ActionID lastActionID,
                       const std::function<bool(const CQZFilterEntry&, const PMString& name)>& offered);

// Whether a panel may offer an entry: not when the open active-document
// panel bears the entry's title, nor when another panel shows the entry
// (unless its identifier is "0").
bool CanShowInPanel(const CQZFilterEntry& entry, const PMString& name, int32 panelWidgetID,
                    bool activeDocumentPanelOpen, const PMString& activeDocumentPaletteName,
                    const PMString& panelNamePrefix);

}  // namespace QZFilterMenu
