// A jobs panel's column header over a column info the test holds: moved
// columns, widths that follow the header (the first column snapping back),
// and sorting by a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QZColumnHeaderLogic.h"

// Compiled in one batch with other test files: its names stay its own.
namespace column_header_logic_test {

// Visible columns of a column info (IDs and widths) and the header over
// them; the column info keeps the name column at least 45 wide, as the
// model's does, and after each change the panel rebuilds its header from the
// column info, as the palette's observer does.
class FakeHeader : public QZColumnHeaderLogic {
 public:
  std::vector<std::string> ids = {"state", "name", "status", "assignee"};
  K2Vector<int32> stored = {20, 140, 60, 100};
  std::vector<int32> header = {20, 140, 60, 100};
  int32 direction = 0;
  int32 indicator = -1;
  bool indicatorDescending = false;
  std::vector<std::string> calls;

 protected:
  bool ColumnInfoWidths(K2Vector<int32>& widths) override {
    widths = stored;
    return true;
  }
  void SetColumnInfoWidths(const K2Vector<int32>& widths) override {
    for (size_t i = 0; i < widths.size() && i < stored.size(); ++i)
      stored[i] = ids[i] == "name" && widths[i] < 45 ? 45 : widths[i];
    header.assign(stored.begin(), stored.end());
    calls.push_back("Store");
  }
  void MoveColumn(int32 from, int32 to) override {
    const std::string id = ids[from];
    const int32 width = stored[from];
    ids.erase(ids.begin() + from);
    stored.erase(stored.begin() + from);
    ids.insert(ids.begin() + to, id);
    stored.insert(stored.begin() + to, width);
    header.assign(stored.begin(), stored.end());
    calls.push_back("Move " + std::to_string(from) + ">" + std::to_string(to));
  }
  std::vector<int32> HeaderWidths() override { return header; }
  void SetHeaderWidths(const std::vector<int32>& widths) override { header = widths; }
  void SetSortOrder() override { calls.push_back("SetSortOrder"); }
  CQZColumnInfo NthVisibleColumn(int32 n) override {
    CQZColumnInfo column;
    column.SetName(PMString(ids[static_cast<size_t>(n)].c_str()));
    return column;
  }
  int32 SortDirection() override { return direction; }
  int32 HeaderSortColumn() override { return indicator; }
  void SetSortDirection(const PMString& id, int32 dir) override {
    direction = dir;
    calls.push_back("Sort " + id.GetUTF8String() + " " + std::to_string(dir));
  }
  void SetHeaderSortIndicator(int32 column, bool descending) override {
    indicator = column;
    indicatorDescending = descending;
  }
};

TEST(ColumnHeaderLogicTest, ResizedColumnsAreStoredTheFirstSnapsBackAndTheNameStaysReadable) {
  FakeHeader h;
  // The first column snaps back to 20; the name column keeps 45.
  h.header = {60, 140, 60, 100};
  h.HeaderChanged(false, 0, 0);
  EXPECT_EQ(h.stored, (K2Vector<int32>{20, 140, 60, 100}));
  h.header = {60, 30, 80, 100};
  h.HeaderChanged(false, 0, 0);
  EXPECT_EQ(h.stored, (K2Vector<int32>{20, 45, 80, 100}));
  EXPECT_EQ(h.header, (std::vector<int32>{20, 45, 80, 100}));
  EXPECT_EQ(h.calls.back(), "SetSortOrder") << "the sort indicator goes back on after every change";
}

TEST(ColumnHeaderLogicTest, AMovedColumnMovesInTheColumnInfoAndOntoItselfStillStores) {
  FakeHeader h;
  h.HeaderChanged(false, 0, 0);
  h.calls.clear();
  h.header = {20, 60, 140, 100};  // the header moved "status" before "name"
  h.HeaderChanged(true, 2, 1);
  EXPECT_EQ(h.ids, (std::vector<std::string>{"state", "status", "name", "assignee"}));
  EXPECT_EQ(h.stored, (K2Vector<int32>{20, 60, 140, 100}));
  EXPECT_EQ(h.calls, (std::vector<std::string>{"Store", "Move 2>1", "Store", "SetSortOrder"}));

  h.calls.clear();
  h.HeaderChanged(true, 1, 1);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"Store", "Store", "SetSortOrder"}))
      << "onto its own place: nothing moves, the widths are stored and the indicator restored";
  EXPECT_EQ(h.stored, (K2Vector<int32>{20, 60, 140, 100}));
}

TEST(ColumnHeaderLogicTest, WidthsLearntForOtherColumnsAreNotPutBack) {
  FakeHeader h;
  h.HeaderChanged(false, 0, 0);
  // A column is shown: the widths learnt before describe four columns, not
  // the five there are now, and would give the columns each other's widths.
  h.calls.clear();
  h.ids = {"state", "name", "profile", "assignee", "status"};
  h.stored = {20, 140, 37, 100, 60};
  h.header = {20, 140, 37, 100, 60};
  h.HeaderChanged(true, 4, 4);
  EXPECT_EQ(h.stored, (K2Vector<int32>{20, 140, 37, 100, 60})) << "profile keeps 37, status 60";
  EXPECT_EQ(h.calls, (std::vector<std::string>{"Store", "SetSortOrder"}));
  // Once learnt again they are put back as before.
  h.calls.clear();
  h.HeaderChanged(true, 4, 4);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"Store", "Store", "SetSortOrder"}));
}

TEST(ColumnHeaderLogicTest, ClickingTheSortedColumnFlipsAnotherKeepsTheDirection) {
  struct Case {
    const char* name;
    int32 indicator;
    int32 direction;
    int32 clicked;
    std::string expected;  // "" nothing
    int32 indicatorAfter;
    bool descendingAfter;
  } const cases[] = {
      {"sorted column ascending", 1, 0, 1, "Sort name 1", 1, true},
      {"sorted column descending", 1, 1, 1, "Sort name 0", 1, false},
      {"another column, ascending", 1, 0, 2, "Sort status 0", 2, false},
      {"another column, descending", 1, 1, 3, "Sort assignee 1", 3, true},
      {"outside the columns", 1, 1, -1, "", 1, false},
  };
  for (const Case& c : cases) {
    FakeHeader h;
    h.indicator = c.indicator;
    h.direction = c.direction;
    h.HeaderClicked(c.clicked);
    EXPECT_EQ(h.calls.empty() ? std::string() : h.calls.back(), c.expected) << c.name;
    EXPECT_EQ(h.indicator, c.indicatorAfter) << c.name;
    EXPECT_EQ(h.indicatorDescending, c.descendingAfter) << c.name;
  }
}

}  // namespace column_header_logic_test
