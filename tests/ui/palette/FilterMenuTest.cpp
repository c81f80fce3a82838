// The filter menu of a jobs panel planned over the workspace's filter list:
// the action IDs and positions of its entries, separators, the entries a
// panel may offer, and the bound on the IDs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "QZFilterMenu.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace filter_menu_test {

namespace {

CQZFilterEntry Entry(const char* name, const char* id, bool separator = false, int32 widgetID = 0,
                     bool local = false) {
  CQZFilterEntry entry;
  entry.fName = PMString(name);
  entry.fUniqueIdentifier = PMString(id);
  entry.fSeparator = separator ? kTrue : kFalse;
  entry.fWidgetID = widgetID;
  entry.fLocal = local ? kTrue : kFalse;
  return entry;
}

// The list as the model builds it for a user who may not see other users'
// jobs, with saved filters after the fixed entries.
K2Vector<CQZFilterEntry> FixedThen(std::vector<CQZFilterEntry> saved) {
  K2Vector<CQZFilterEntry> list{Entry("Clear", "0"), Entry("-", "0", true), Entry("My jobs", "MyJobsFilterID"),
                                Entry("-", "MyJobsFilterID", true)};
  for (const CQZFilterEntry& e : saved) list.push_back(e);
  return list;
}

std::string Plan(const K2Vector<CQZFilterEntry>& list, ActionID last = kQZUILastFilterMenuActionID,
                 const std::function<bool(const CQZFilterEntry&, const PMString&)>& offered =
                     [](const CQZFilterEntry&, const PMString&) { return true; }) {
  std::string out;
  for (const QZFilterMenu::Item& item : QZFilterMenu::Plan(list, kQZUIFirstFilterMenuActionID, last, offered)) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%d:+%d@%g%s", out.empty() ? "" : " ", item.entryIndex,
                  item.actionID - kQZUIFirstFilterMenuActionID, static_cast<double>(item.position),
                  item.separator ? "-" : "");
    out += line;
  }
  return out;
}

using FilterMenuTest = qzuitest::UISessionTest;

TEST_F(FilterMenuTest, EntriesTakeConsecutiveIDsAndPositionsSeparatorsIncluded) {
  // entry index : action ID offset @ position, "-" for a separator.
  EXPECT_EQ(Plan(FixedThen({Entry("Late", "q1")})), "0:+0@1 1:+1@2- 2:+2@3 3:+3@4- 4:+4@5");
}

TEST_F(FilterMenuTest, TwoSavedFiltersOfOneNameAndAFilterNamedDashAreFiltersOfTheirOwn) {
  // Each entry is planned by its place in the list, so the second "Late"
  // gets an ID of its own; a saved query named "-" is no separator.
  EXPECT_EQ(Plan(FixedThen({Entry("Late", "q1"), Entry("Late", "q2"), Entry("-", "q3")})),
            "0:+0@1 1:+1@2- 2:+2@3 3:+3@4- 4:+4@5 5:+5@6 6:+6@7");
}

TEST_F(FilterMenuTest, EntriesNotOfferedOrKeptOutTakeNoIDAndTheIDsAreBounded) {
  const auto list = FixedThen({Entry("Doc", "d1", false, 0, true), Entry("Late", "q1"), Entry("Soon", "q2")});
  EXPECT_EQ(Plan(list, kQZUILastFilterMenuActionID,
                 [](const CQZFilterEntry& e, const PMString&) { return e.fName != PMString("Late"); }),
            "0:+0@1 1:+1@2- 2:+2@3 3:+3@4- 6:+4@5")
      << "the local entry stays out of menus; 'Late' is not offered";
  // IDs stop short of the last one allowed.
  EXPECT_EQ(Plan(list, kQZUIFirstFilterMenuActionID + 2), "0:+0@1 1:+1@2- 2:+2@3");
  K2Vector<CQZFilterEntry> many;
  for (int i = 0; i < 400; ++i) many.push_back(Entry("F", "q"));
  const auto plan = QZFilterMenu::Plan(many, kQZUIFirstFilterMenuActionID, kQZUILastFilterMenuActionID,
                                       [](const CQZFilterEntry&, const PMString&) { return true; });
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan.back().actionID, kQZUILastFilterMenuActionID);
  EXPECT_LT(plan.back().actionID, kQZUIToolboxFirstActionID) << "the toolbox menu's IDs stay its own";
}

TEST_F(FilterMenuTest, HundredsOfSavedFiltersAllTakeIDsOutsideTheOtherMenusAndTheIDsStayBounded) {
  const auto all = [](const CQZFilterEntry&, const PMString&) { return true; };
  const auto& blocks = QZFilterMenu::MenuIDBlocks();
  const size_t firstBlock = kQZUILastFilterMenuActionID - kQZUIFirstFilterMenuActionID + 1;
  const size_t bound = firstBlock + (kQZUILastFilterMenuOverflowActionID - kQZUIFirstFilterMenuOverflowActionID + 1);
  struct Case {
    const char* name;
    int entries;
    size_t planned;
  };
  const Case cases[] = {{"500 saved filters after the fixed entries", 505, 505},
                        {"more than the IDs there are", 1300, bound}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    K2Vector<CQZFilterEntry> list;
    for (int i = 0; i < c.entries; ++i) list.push_back(Entry("F", "q"));
    const auto plan = QZFilterMenu::Plan(list, blocks, all);
    ASSERT_EQ(plan.size(), c.planned);
    // The first entries keep kQZUIFirstFilterMenuActionID + n; the rest go on in the second block.
    EXPECT_EQ(plan[0].actionID, kQZUIFirstFilterMenuActionID);
    EXPECT_EQ(plan[firstBlock - 1].actionID, kQZUILastFilterMenuActionID);
    EXPECT_EQ(plan[firstBlock].actionID, kQZUIFirstFilterMenuOverflowActionID);
    EXPECT_EQ(plan.back().position, PMReal(static_cast<double>(c.planned)));
    std::set<ActionID> seen;
    for (const QZFilterMenu::Item& item : plan) {
      EXPECT_TRUE(seen.insert(item.actionID).second) << "each entry an ID of its own";
      EXPECT_FALSE(item.actionID >= kQZUIToolboxFirstActionID && item.actionID < kQZUIFirstFilterMenuOverflowActionID)
          << "the toolbox and column menus' IDs stay theirs: " << item.actionID;
      EXPECT_LE(item.actionID, kQZUILastFilterMenuOverflowActionID);
    }
  }
  EXPECT_EQ(QZFilterMenu::NthActionID(blocks, bound), 0) << "no ID past the last block";
}

TEST_F(FilterMenuTest, APanelOffersWhatNoOtherPanelShowsNorTheActiveDocumentPanel) {
  const PMString prefix("Quzara: ");
  struct Case {
    const char* name;
    CQZFilterEntry entry;
    bool documentPanelOpen;
    const char* documentPaletteName;
    bool offered;
  };
  const Case cases[] = {
      {"shown nowhere", Entry("Late", "q1"), false, "", true},
      {"shown here", Entry("Late", "q1", false, kQZUIFilterPanel1WidgetID), false, "", true},
      {"shown in another panel", Entry("Late", "q1", false, 0x1B551C), false, "", false},
      {"the clear entry shown elsewhere", Entry("Clear", "0", false, 0x1B551C), false, "", true},
      {"a separator", Entry("-", "MyJobsFilterID", true, 0x1B551C), true, "Quzara: -", true},
      {"the document panel bears its title", Entry("Late", "q1"), true, "Quzara: Late", false},
      {"the document panel closed", Entry("Late", "q1"), false, "Quzara: Late", true},
      {"the document panel titled otherwise", Entry("Late", "q1"), true, "Quzara: Soon", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QZFilterMenu::CanShowInPanel(c.entry, c.entry.GetDisplayName(), kQZUIFilterPanel1WidgetID,
                                           c.documentPanelOpen, PMString(c.documentPaletteName), prefix),
              c.offered);
  }
}

}  // namespace

}  // namespace filter_menu_test
