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

// The entries not kept out of menus (local ones are), in list order, each
// given the next action ID from `firstActionID` and the next position from 1
// when `offered` allows it. Only the fixed separators are separators. IDs
// stop at `lastActionID`: the entries past it are left out.
std::vector<Item> Plan(const K2Vector<CQZFilterEntry>& entries, ActionID firstActionID, ActionID lastActionID,
                       const std::function<bool(const CQZFilterEntry&, const PMString& name)>& offered);

// Whether a panel may offer an entry: not when the open active-document
// panel bears the entry's title, nor when another panel shows the entry
// (unless its identifier is "0").
bool CanShowInPanel(const CQZFilterEntry& entry, const PMString& name, int32 panelWidgetID,
                    bool activeDocumentPanelOpen, const PMString& activeDocumentPaletteName,
                    const PMString& panelNamePrefix);

}  // namespace QZFilterMenu
