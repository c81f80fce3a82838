// The columns of a jobs grid: the fourteen built-ins, moving, showing and
// hiding, widths, custom-metadata columns, and indexes from the UI that lie
// outside the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "IQZJobGridColumnInfo.h"
#include "ModelTestSupport.h"
#include "QZUIGridRsrcIDs.h"

namespace {

// Checks the column list of the jobs grid on the workspace: its defaults, order, visibility,
// widths, custom-metadata columns and bounds. These IDs are in the default column order, so a
// position in this vector is also the column's index in a new grid. Some calls count in the full
// list, while moving and the header widths count visible columns, and the hidden built-ins make
// the two differ. Changes to the order are also watched through the notification sent on the
// workspace's subject.
const std::vector<std::string> kBuiltIns = {
    "0x1a4f00kQZMColumnHeaderCheckoutStateKey", "0x1a4f00kQZMColumnHeaderNameKey",
    "0x1a4f00kQZMColumnHeaderProfileKey",       "0x1a4f00kQZMColumnHeaderStatusKey",
    "0x1a4f00kQZMColumnHeaderAssigneeKey",      "0x1a4f00kQZMColumnHeaderCheckedOutByKey",
    "0x1a4f00kQZMColumnHeaderWorkingFileKey",   "0x1a4f00kQZMColumnHeaderFileSizeKey",
    "0x1a4f00kQZMColumnHeaderMediaTypeKey",     "0x1a4f00kQZMColumnHeaderPlacementStatusKey",
    "0x1a4f00kQZMColumnHeaderNotesKey",         "0x1a4f00kQZMColumnHeaderLinkedKey",
    "0x1a4f00kQZMColumnHeaderPlacedInJobKey",   "0x1a4f00kQZMColumnHeaderPlacedInThisJobKey"};

class GridColumnsTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(grid_ && workspace_); }

  // Columns "A" to "E", all visible and movable.
  void UseFiveColumns() {
    // Clearing first removes the built-ins, including the check-out state column that cannot be
    // moved. With all five columns visible, visible positions and list indexes are the same.
    grid_->ClearColumns();
    for (const char* id : {"A", "B", "C", "D", "E"})
      grid_->AddColumn(id, 50, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, 1, 0, kTrue, kFalse, kTrue, kFalse, nullptr);
  }

  InterfacePtr<IWorkspace> workspace_ = qztest::WorkspaceData<IWorkspace>(IID_IWORKSPACE);
  InterfacePtr<IQZJobGridColumnInfo> grid_ = qztest::WorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
};

TEST_F(GridColumnsTest, ANewGridHasTheFourteenBuiltInColumns) {
  EXPECT_EQ(qztest::ColumnIDs(*grid_), kBuiltIns);
  K2Vector<int32> widths;
  grid_->GetHeaderColumnsWidth(widths);
  // Eight widths come back for fourteen columns, because hidden columns are left out. The visible
  // ones are indexes 0 to 4 and 6 to 8.
  EXPECT_EQ(std::vector<int32>(widths.begin(), widths.end()), (std::vector<int32>{16, 140, 60, 60, 100, 100, 50, 100}));
  EXPECT_EQ(qztest::ToStrings(grid_->GetVisibleColumnIDs()),
            (std::vector<std::string>{kBuiltIns[0], kBuiltIns[1], kBuiltIns[2], kBuiltIns[3], kBuiltIns[4], kBuiltIns[6],
                                      kBuiltIns[7], kBuiltIns[8]}));
  EXPECT_TRUE(grid_->IsColumnRequired(0) && grid_->IsColumnRequired(1));
  EXPECT_FALSE(grid_->IsColumnMovable(0));
  EXPECT_EQ(grid_->GetColumnHeaderResourceID(11), kQZUILinkedColumnHeaderRsrcID);
  EXPECT_EQ(grid_->GetColumnEditType(13), 1);
  EXPECT_EQ(grid_->GetSortOrderColumnID().GetUTF8String(), kBuiltIns[1]);
  EXPECT_EQ(grid_->GetSortedColumnDirection(), 0);
  EXPECT_EQ(grid_->GetDetailPanelOrientation(), 1);
  EXPECT_EQ(grid_->GetDetailPanelState(), 0);
  // This is a position among the visible columns. The name column is second there, hence 1.
  EXPECT_EQ(grid_->GetVisibleSortColumnIndex(), 1);
  // The expected order ignores case. The lambda takes its strings by value because it lowers them
  // in place, and the cast to unsigned char is needed because tolower is undefined for negative
  // values other than EOF.
  std::vector<std::string> sorted = kBuiltIns;
  std::sort(sorted.begin(), sorted.end(), [](std::string a, std::string b) {
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a < b;
  });
  EXPECT_EQ(qztest::ToStrings(grid_->GetSortedColumnNames()), sorted);
}

TEST_F(GridColumnsTest, MovingAColumnOntoAnother) {
  // The moved column takes the target's position once it has been taken out. For 1 to 3, removing
  // B leaves A, C, D, E, and B goes in at index 3, after D. For 3 to 1, D goes in at index 1,
  // before B. Moving a column onto itself keeps the order but still notifies once, while a
  // position out of range does neither.
  const struct {
    uint32 from, to;
    std::vector<std::string> order;
    int notified;
  } cases[] = {
      {1, 3, {"A", "C", "D", "B", "E"}, 1},  // forward: after the target
      {3, 1, {"A", "D", "B", "C", "E"}, 1},  // backward: before it
      {0, 4, {"B", "C", "D", "E", "A"}, 1},  // onto the last
      {2, 2, {"A", "B", "C", "D", "E"}, 1},
      {5, 1, {"A", "B", "C", "D", "E"}, 0},  // no such visible position
      {1, 99, {"A", "B", "C", "D", "E"}, 0},
  };
  // Each case needs fresh columns, since a move changes the order for the next one. The counter is
  // created after the rebuild so that it counts just the move, and it detaches at the end of each
  // pass.
  for (const auto& c : cases) {
    UseFiveColumns();
    qztest::ChangeCounter changes(workspace_.get(), kQZMPanelPreferencesChangedMsg);
    grid_->MoveColumn(c.from, c.to);
    EXPECT_EQ(qztest::ColumnIDs(*grid_), c.order) << c.from << "->" << c.to;
    EXPECT_EQ(changes.count, c.notified) << c.from << "->" << c.to;
  }

  // The check-out state column stays first; nothing moves onto it either.
  grid_->ClearColumns();
  grid_->AddDefaultColumns();
  qztest::ChangeCounter changes(workspace_.get(), kQZMPanelPreferencesChangedMsg);
  grid_->MoveColumn(0, 3);
  grid_->MoveColumn(3, 0);
  EXPECT_EQ(qztest::ColumnIDs(*grid_), kBuiltIns);
  EXPECT_EQ(changes.count, 0);
}

TEST_F(GridColumnsTest, ShowingAndHidingColumns) {
  const uint32 notes = 10;
  // Sorting by status, in the other direction, makes the fallback visible when that column is
  // hidden below.
  grid_->SetSortOrderColumnID(PMString(kBuiltIns[3]));  // status
  grid_->SetSortedColumnDirection(1);

  // Shown, a column moves to the place of the named column.
  EXPECT_TRUE(grid_->ToggleColumnVisibility(notes, PMString(kBuiltIns[2])));
  // The notes column takes index 2, which pushes profile to 3 and status to 4. That is why the
  // status index is looked up again before it is used.
  EXPECT_EQ(qztest::ToStrings(grid_->GetVisibleColumnIDs())[2], kBuiltIns[10]);
  EXPECT_EQ(grid_->GetColumnIndex(PMString(kBuiltIns[10])), 2);

  // Hiding the sort column makes the name column the sort column, ascending.
  const int32 status = grid_->GetColumnIndex(PMString(kBuiltIns[3]));
  // The return value is the visibility after the call: false for a column now hidden, true for a
  // required column that stays shown.
  EXPECT_FALSE(grid_->ToggleColumnVisibility(status, PMString()));
  EXPECT_EQ(grid_->GetSortOrderColumnID().GetUTF8String(), kBuiltIns[1]);
  EXPECT_EQ(grid_->GetSortedColumnDirection(), 0);

  // A required column stays; an index beyond the list changes nothing.
  EXPECT_TRUE(grid_->ToggleColumnVisibility(1, PMString()));
  EXPECT_TRUE(grid_->IsColumnVisible(1));
  const std::vector<std::string> before = qztest::ColumnIDs(*grid_);
  EXPECT_FALSE(grid_->ToggleColumnVisibility(500, PMString()));
  EXPECT_EQ(qztest::ColumnIDs(*grid_), before);
}

TEST_F(GridColumnsTest, WidthsFromTheHeader) {
  // The grid is not reset between rows, so their order matters. The short row keeps the 2s stored
  // by the row before it, and the empty row keeps everything from the long one. The name column
  // has a minimum width of 45, so 30 and 44 both become 45, while other columns accept even 1.
  const struct {
    std::vector<int32> widths;
    std::vector<int32> stored;  // the visible columns' widths afterwards
  } cases[] = {
      {{16, 30, 61, 62, 63, 64, 65, 66}, {16, 45, 61, 62, 63, 64, 65, 66}},
      {{16, 44, 1, 1, 1, 1, 1, 1}, {16, 45, 1, 1, 1, 1, 1, 1}},
      {{16, 45, 2, 2, 2, 2, 2, 2}, {16, 45, 2, 2, 2, 2, 2, 2}},
      {{20, 200}, {20, 200, 2, 2, 2, 2, 2, 2}},                                  // short: the rest stay
      {{16, 140, 3, 3, 3, 3, 3, 3, 999, 999}, {16, 140, 3, 3, 3, 3, 3, 3}},      // long: extras ignored
      {{}, {16, 140, 3, 3, 3, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    grid_->SetHeaderColumnsWidth(K2Vector<int32>(c.widths.begin(), c.widths.end()));
    K2Vector<int32> widths;
    grid_->GetHeaderColumnsWidth(widths);
    EXPECT_EQ(std::vector<int32>(widths.begin(), widths.end()), c.stored);
  }
  // The eight header widths skip index 5, which is hidden, so none of the rows above reached it.
  EXPECT_EQ(grid_->GetColumnWidth(5), 50) << "hidden columns keep theirs";
}

TEST_F(GridColumnsTest, CustomMetaDataColumnsAreAddedAndReplaced) {
  // F-1 is added first so that the second call has something to replace. It must be gone
  // afterwards.
  grid_->AddCustomMetaDataColumnInfo(K2Vector<CQZCustomMetaDataFieldTO>{qztest::GridField("F-1", "Issue")});
  grid_->AddCustomMetaDataColumnInfo(K2Vector<CQZCustomMetaDataFieldTO>{
      qztest::GridField("F-2", "Section", 0, true, {"News", "Sport"}), qztest::GridField("F-3", "Pages", 0, false)});
  std::vector<std::string> expected = kBuiltIns;
  expected.push_back("F-2");
  expected.push_back("F-3");
  EXPECT_EQ(qztest::ColumnIDs(*grid_), expected);
  // Index 14 is the first place after the built-ins. The column starts hidden even though the
  // field itself is marked visible.
  EXPECT_FALSE(grid_->IsColumnVisible(14));
  EXPECT_TRUE(grid_->IsCustomMetaDataColumn(15));
  EXPECT_EQ(grid_->GetColumnName(14).GetUTF8String(), "Section");
  // The lookup accepts a column name as well as an ID.
  EXPECT_EQ(grid_->GetColumnIndex("Pages"), 15);
  // F-2 and F-3 have the same UI type, 0, but F-2 allows multiple values and is reported as 99. An
  // ID without a column gives -1.
  EXPECT_EQ(grid_->GetCustomMetaDataType("F-2"), 99);
  EXPECT_EQ(grid_->GetCustomMetaDataType("F-3"), 0);
  EXPECT_EQ(grid_->GetCustomMetaDataType("F-1"), -1);
  EXPECT_EQ(qztest::ToStrings(grid_->GetCustomMetaDataValueList("F-2")), (std::vector<std::string>{"News", "Sport"}));
  EXPECT_TRUE(grid_->IsCustomMetaDataColumnByID("f-2"));
  // The sorted copy knows the fields by name.
  const std::vector<std::string> sorted = qztest::ToStrings(grid_->GetSortedColumnNames());
  EXPECT_NE(std::find(sorted.begin(), sorted.end(), "Section"), sorted.end());
  grid_->RemoveCustomMetaData();
  EXPECT_EQ(qztest::ColumnIDs(*grid_), kBuiltIns);
}

TEST_F(GridColumnsTest, IndexesOutsideTheListAreIgnored) {
  // The list has fourteen columns, so 14 is the first index outside it. The setters run before the
  // getters so that a write beyond the end would show up in the count or the values read back.
  const uint32 beyond = 14;
  grid_->SetColumnActionID(beyond, 5);
  grid_->SetColumnRequired(beyond, kTrue);
  grid_->SetColumnMovable(beyond, kFalse);
  grid_->SetColumnResourceID(beyond, 1);
  grid_->RemoveColumn(200);
  EXPECT_EQ(grid_->GetColumnCount(), 14);
  EXPECT_EQ(grid_->GetColumnID(beyond).GetUTF8String(), "");
  // The largest 32-bit value is also what -1 becomes as an unsigned index.
  EXPECT_EQ(grid_->GetColumnName(0xFFFFFFFFu).GetUTF8String(), "");
  EXPECT_EQ(grid_->GetColumnWidth(beyond), 0);
  EXPECT_FALSE(grid_->IsColumnVisible(beyond));
  EXPECT_FALSE(grid_->IsColumnRequired(beyond));
  EXPECT_EQ(grid_->GetColumnActionID(beyond), 0);
  EXPECT_EQ(grid_->GetColumnInfo(-1).GetID().GetUTF8String(), "");
  EXPECT_EQ(grid_->GetColumnInfo(99).GetID().GetUTF8String(), "");
  // Eight columns are visible, so position 8 is the first past them. The header data is empty
  // there, unlike the name query below, which falls back to the last visible column.
  EXPECT_EQ(grid_->GetNthVisibleColumnHeaderData(8).GetID().GetUTF8String(), "");
  // Past the visible columns the last one answers.
  EXPECT_EQ(grid_->GetNthVisibleColumnName(50).GetUTF8String(), kBuiltIns[8]);

  // Actions by index and by name.
  grid_->SetColumnActionID(4, 77);
  EXPECT_TRUE(grid_->IsColumnVisibleForActionID(77));
  EXPECT_FALSE(grid_->IsColumnVisibleForActionID(78));
  grid_->SetColumnActionIDByName(PMString(kBuiltIns[5]), 78);
  EXPECT_EQ(grid_->GetColumnActionIDByName(PMString(kBuiltIns[5])), 78);
  // Column 5 now has action 78 but is hidden, so the answer is still false. Before the assignment
  // it was false because no column had that action.
  EXPECT_FALSE(grid_->IsColumnVisibleForActionID(78));
  EXPECT_EQ(grid_->GetColumnActionIDs()[5], 78);
}

}  // namespace

namespace {

// Reloading the panel preferences drops the custom-metadata columns and tells
// the panels at once, before any command runs.
TEST_F(GridColumnsTest, ReloadingPanelPreferencesDropsCustomMetaDataColumnsAndTellsThePanelsAtOnce) {
  const std::vector<std::string> builtIns = qztest::ColumnIDs(*grid_);
  grid_->AddCustomMetaDataColumnInfo(K2Vector<CQZCustomMetaDataFieldTO>{qztest::GridField("F-1", "Issue")});
  ASSERT_EQ(qztest::ColumnIDs(*grid_).size(), builtIns.size() + 1);

  // The counter is attached after the custom column was added, so that change is not counted. The
  // difference measured below belongs to the reload.
  qztest::ChangeCounter changes(workspace_.get(), kQZMPanelPreferencesChangedMsg);
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  const int before = changes.count;
  utils->ReloadPanelPreferences();
  EXPECT_EQ(qztest::ColumnIDs(*grid_), builtIns);
  EXPECT_GT(changes.count, before) << "heard without running the command queue";
}

}  // namespace
