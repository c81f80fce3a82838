/*
 * Works out which filter entries a jobs panel's menu gets, and under which action IDs, without
 * touching the host's menus. Plan walks the entries, leaves out the local ones and those `offered`
 * turns down, and numbers the rest through NthActionID, which maps a running count onto the ID
 * blocks. CanShowInPanel is the kind of test a caller can put behind `offered`.
 */
#include "QZFilterMenu.h"

#include "QZUIID.h"

namespace QZFilterMenu {

const char* const kMenuPath = "0x1aa100kJobPaletteFunctionsMenuKey:0x1aa100kSelectFilter";
const char* const kSeparatorPath = "0x1aa100kJobPaletteFunctionsMenuKey:0x1aa100kSelectFilter:-";

const std::vector<IDBlock>& MenuIDBlocks() {
  static const std::vector<IDBlock> blocks{{kQZUIFirstFilterMenuActionID, kQZUILastFilterMenuActionID},
                                           {kQZUIFirstFilterMenuOverflowActionID, kQZUILastFilterMenuOverflowActionID}};
  return blocks;
}

ActionID NthActionID(const std::vector<IDBlock>& blocks, size_t n) {
  for (const IDBlock& block : blocks) {
    // A block whose ends are reversed counts as empty; without this its size would come out wrong.
    if (block.last < block.first) continue;
    const size_t size = static_cast<size_t>(block.last - block.first) + 1;
    if (n < size) return block.first + static_cast<ActionID>(n);
    // With blocks 10 to 12 and 20 to 21, n = 3 passes the first block's three IDs and gives 20,
    // while n = 5 gives 0.
    n -= size;
  }
  return 0;
}

std::vector<Item> Plan(const K2Vector<CQZFilterEntry>& entries, ActionID firstActionID, ActionID lastActionID,
                       const std::function<bool(const CQZFilterEntry&, const PMString& name)>& offered) {
  return Plan(entries, std::vector<IDBlock>{{firstActionID, lastActionID}}, offered);
}

std::vector<Item> Plan(const K2Vector<CQZFilterEntry>& entries, const std::vector<IDBlock>& blocks,
                       const std::function<bool(const CQZFilterEntry&, const PMString& name)>& offered) {
  std::vector<Item> items;
  for (size_t i = 0; i < entries.size(); ++i) {
    const CQZFilterEntry& entry = entries[i];
    if (entry.fLocal) continue;
    PMString name = entry.GetDisplayName();
    name.SetTranslatable(kFalse);
    if (!offered(entry, name)) continue;
    // Counting `items` rather than `i` means an entry left out uses up no ID and no position.
    const ActionID actionID = NthActionID(blocks, items.size());
    if (actionID == 0) break;
    items.push_back(Item{static_cast<int32>(i), actionID, PMReal(static_cast<double>(items.size() + 1)),
                         entry.fSeparator != kFalse, name});
  }
  return items;
}

bool CanShowInPanel(const CQZFilterEntry& entry, const PMString& name, int32 panelWidgetID,
                    bool activeDocumentPanelOpen, const PMString& activeDocumentPaletteName,
                    const PMString& panelNamePrefix) {
  // Separators pass before the title and widget tests.
  if (entry.fSeparator) return true;
  if (activeDocumentPanelOpen) {
    PMString title(panelNamePrefix);
    title.Append(name);
    if (activeDocumentPaletteName == title) return false;
  }
  return !(entry.fWidgetID != 0 && entry.fWidgetID != panelWidgetID && entry.fUniqueIdentifier != PMString("0"));
}

}  // namespace QZFilterMenu
