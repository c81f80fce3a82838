// What a jobs tree's row shows: cells placed by column widths, column values
// from one job record, state and check-out icons, and the indent by depth.
#include <gtest/gtest.h>

#include <memory>

#include "CQZDNATO.h"
#include "IQZConfigurationData.h"
#include "QZJobRowCells.h"
#include "QZJobsTONodeID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_row_cells_test {

namespace {

using namespace QZJobRowCells;

TEST(JobRowCellsTest, CellsArePlacedByColumnWidth) {
  const RowLayout row = PlaceCells({20, 200, 100});
  ASSERT_EQ(row.cells.size(), 3u);
  EXPECT_EQ(row.cells[0].x, 0);
  EXPECT_EQ(row.cells[1].x, 28);
  EXPECT_EQ(row.cells[2].x, 236);
  EXPECT_EQ(row.cells[1].width, 204);
  EXPECT_EQ(row.width, 340);
  EXPECT_EQ(PlaceCells({}).width, -4);
}

TEST(JobRowCellsTest, StateValuesTurnIntoIcons) {
  struct Case {
    const char* value;
    int32 icon;
  } const cases[] = {
      {"0x1a4f00kQZMUnplacedPromiseKey", 63410},   {"0x1a4f00kQZMPlacedJobInActiveLayoutKey", 63490},
      {"0x1a4f00kQZMJobHasMultipleNotesKey", 63530}, {"0x1aa100kQZUIJobCannotBePlacedKey", 63405},
      {"0x1a4f00kqzmunplacedpromisekey", 0},        {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetIconID(PMString(c.value)), c.icon) << c.value;
}

TEST(JobRowCellsTest, CheckoutIconsByState) {
  struct Case {
    int32 state;
    bool byMe, byOther;
  } const cases[] = {{0, true, false}, {4, true, false}, {5, true, false}, {1, false, true},
                     {2, false, false}, {3, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IconsForState(c.state).byMe, c.byMe) << c.state;
    EXPECT_EQ(IconsForState(c.state).byOther, c.byOther) << c.state;
  }
}

TEST(JobRowCellsTest, IndentByLevel) {
  struct Case {
    const char* path;
    int32 indent;
  } const cases[] = {
      {"A", 0},
      {"B@A", 16},
      {"C~2@B@A", 32},
      {"D@C@B@A", 48},
      // Paths with empty segments: an ancestor whose path is empty is the
      // root, one with an empty ID of its own still counts.
      {"A@", 0},
      {"B@A@", 16},
      {"@A", 16},
      {"B@@A", 32},
      {"", 0},
  };
  for (const Case& c : cases) {
    // The depth as the node's ancestors give it.
    const NodeID node = QZJobsTONodeID::Create(PMString(c.path));
    int32 depth = 0;
    std::unique_ptr<QZJobsTONodeID> up(NodeIDCast<QZJobsTONodeID>(node)->GetParentNode());
    while (!up->GetJobID(kFalse).IsEmpty()) {
      ++depth;
      up.reset(up->GetParentNode());
    }
    // A level as wide as the expander: a child reads as a child.
    EXPECT_EQ(depth * 16, c.indent) << c.path;
    EXPECT_EQ(GetNodeIndent(node), c.indent) << c.path;
  }
}

class JobRowValuesTest : public qzuitest::UISessionTest {};

TEST_F(JobRowValuesTest, ValuesOfOneRecordAndEmptyWithoutOne) {
  CQZJobTO job;
  job.SetJobName(PMString("Front page"));
  const K2Vector<PMString> keys{PMString("0x1a4f00kQZMColumnHeaderNameKey"),
                                PMString("0x1a4f00kQZMColumnHeaderCheckedOutByKey")};
  const K2Vector<PMString> values = RowValues(keys, &job);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], PMString("Front page"));
  EXPECT_EQ(values[1], PMString("--")) << "nobody holds it";
  EXPECT_FALSE(values[0].GetTranslatable());
  for (const PMString& value : RowValues(keys, nullptr)) EXPECT_TRUE(value.IsEmpty());
}

// The columns that depend on the job's profile: container only, article and
// document types, and a plain profile, for a job without assets.
TEST_F(JobRowValuesTest, ProfileDependentColumnsFollowTheConfiguredProfile) {
  const auto profile = [](const char* id, int32 primary, bool containerOnly) {
    CQZDNATO p;
    p.SetDNA_ID(PMString(id));
    p.SetPrimaryType(primary);
    p.SetSubType(-1);
    p.SetContainerOnly(containerOnly ? kTrue : kFalse);
    return p;
  };
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  configuration->SetDNAList(K2Vector<CQZDNATO>{profile("plain", 0, false), profile("box", 0, true),
                                               profile("article", 3, false), profile("vdoc", 2, false)});
  const auto translated = [](const char* key) {
    PMString text(key);
    text.Translate();
    return text;
  };
  const PMString cannotPlace("0x1aa100kQZUIJobCannotBePlacedKey");
  const K2Vector<PMString> keys{PMString("0x1a4f00kQZMColumnHeaderWorkingFileKey"),
                                PMString("0x1a4f00kQZMColumnHeaderFileSizeKey"),
                                PMString("0x1a4f00kQZMColumnHeaderPlacementStatusKey")};
  struct Case {
    const char* profile;
    const char* workingFileKey;
    bool sizeShown;
    bool placeable;
  } const cases[] = {
      {"plain", "0x1a4f00kQZMJobHasNoAssetsKey", false, true},
      {"box", "0x1a4f00kQZMContainerOnlyAssetNameKey", true, false},
      {"article", "0x1aa100kHtmlEditFileMessageKey", false, true},
      {"vdoc", "0x1aa100kHtmlEditFileMessageKey", false, true},
      {"unlisted", "0x1a4f00kQZMJobHasNoAssetsKey", false, true},
  };
  for (const Case& c : cases) {
    CQZJobTO job;
    job.GetDnaRefTo()->SetDnaRefID(PMString(c.profile));
    const K2Vector<PMString> values = RowValues(keys, &job);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], translated(c.workingFileKey)) << c.profile;
    EXPECT_EQ(values[1].IsEmpty(), !c.sizeShown) << c.profile;
    EXPECT_EQ(values[2] == cannotPlace, !c.placeable) << c.profile;
  }
}

}  // namespace

}  // namespace job_row_cells_test
