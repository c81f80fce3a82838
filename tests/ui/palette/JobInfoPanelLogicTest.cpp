// The sizes a jobs panel may be dragged to and how its job info panel
// scrolls, as tables of proposed sizes and steps.
#include <gtest/gtest.h>

#include "QZJobInfoPanelLogic.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_info_panel_logic_test {

using QZJobInfoPanelLogic::ConstrainPanelSize;
using QZJobInfoPanelLogic::GetPanelLimits;

// Valid heights are 72 plus a multiple of 22. A height is first held within the limits, then
// snapped down, or up where down would fall below the minimum. 300 gives 72 + 10 * 22 = 292; 100
// is raised to 200 and then to 72 + 6 * 22 = 204, as 182 would be too low.
TEST(JobInfoPanelLogicTest, PanelSizesKeepTheLimitsAndSnapToARowStepAtOrAboveTheMinimum) {
  struct Case {
    const char* name;
    bool shown, beside;
    double w, h;
    double expectedW, expectedH;
  } const cases[] = {
      {"pane hidden, 300 high snaps down", false, false, 485, 300, 485, 292},
      {"pane hidden, on a step", false, false, 485, 314, 485, 314},
      {"pane hidden, too low: the step above 200", false, false, 485, 100, 485, 204},
      {"pane hidden, too narrow", false, false, 100, 300, 300, 292},
      {"beside the tree: at least 600 wide", true, true, 450, 300, 600, 292},
      {"below the tree: 300 high is the step above", true, false, 450, 300, 450, 314},
      {"below the tree: 320 snaps to 314", true, false, 450, 320, 450, 314},
      {"huge", false, false, 20000, 20000, 10000, 9994},
  };
  for (const Case& c : cases) {
    const PMPoint size = ConstrainPanelSize(PMPoint(c.w, c.h), GetPanelLimits(c.shown, c.beside));
    EXPECT_DOUBLE_EQ(size.X().GetValue(), c.expectedW) << c.name;
    EXPECT_DOUBLE_EQ(size.Y().GetValue(), c.expectedH) << c.name;
    // Checks the step rule apart from the table, so a wrongly typed expected height shows up too:
    // 292 - 72 = 220, which 22 divides.
    EXPECT_EQ((static_cast<int32>(size.Y().GetValue()) - 72) % 22, 0) << c.name;
  }
}

TEST(JobInfoPanelLogicTest, APaneStoredBesideTheTreeShowsBelowItOnlyWhereItsPaletteHasNoRoom) {
  struct Case {
    const char* name;
    // 1 means beside the tree and 0 below it. A room of 0 stands for not known and must not be
    // read as too narrow.
    int32 stored;
    double room;
    int32 expected;
  } const cases[] = {
      {"beside, room not known: as stored", 1, 0, 1},
      {"beside, room for the panel's least width with it", 1, 600, 1},
      {"beside, a pixel short of it: below", 1, 599, 0},
      {"beside, a small screen's dock: below", 1, 369, 0},
      {"below stays below, room or not", 0, 2000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QZJobInfoPanelLogic::DetailPaneOrientationToShow(c.stored, c.room), c.expected) << c.name;
}

TEST(JobInfoPanelLogicTest, ScrollStepsStayWithinTheContentAndSingleUnitsAreDropped) {
  // A frame 100 high over content that ends at 260: positions 0 to 160.
  struct Case {
    const char* name;
    // Expected is the step that may still be taken, not the new position: from 150 a step of 20
    // would reach 170, the end is 160, so 10 remains.
    double position, step, expected;
  } const cases[] = {
      {"down by a step", 0, 20, 20},
      {"down past the end stops there", 150, 20, 10},
      {"up past the top stops there", 10, -20, -10},
      {"one unit down is dropped", 50, 1, 0},
      {"one unit up is dropped", 50, -1, 0},
      {"two units move", 50, 2, 2},
      {"at the end, down", 160, 20, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(QZJobInfoPanelLogic::ConstrainScrollStep(c.position, c.step, 260, 100).GetValue(), c.expected)
        << c.name;
  // Content as tall as the frame leaves 100 - 100 = 0 to scroll, the edge case of the range.
  EXPECT_DOUBLE_EQ(QZJobInfoPanelLogic::ConstrainScrollStep(0, 20, 100, 100).GetValue(), 0)
      << "content shorter than the frame: nothing to scroll";
}

TEST(JobInfoPanelLogicTest, BoundsReachTheContentOnlyWhenItIsTallerThanTheFrame) {
  const PMRect frame(0, 0, 300, 100);
  // The content gets 10 extra at its end: 250 + 10 = 260. In the next case 40 + 10 is less than
  // the frame's 100, so the frame's height stays.
  EXPECT_EQ(QZJobInfoPanelLogic::ScrollBounds(frame, 250), PMRect(0, 0, 300, 260));
  EXPECT_EQ(QZJobInfoPanelLogic::ScrollBounds(frame, 40), PMRect(0, 0, 300, 100));
  // A frame that starts at 30 adds its offset, 30 + 250 + 10 = 290, while the bounds still begin
  // at 0.
  EXPECT_EQ(QZJobInfoPanelLogic::ScrollBounds(PMRect(0, 30, 300, 130), 250), PMRect(0, 0, 300, 290));
  // The sign turns round: a positive wheel count scrolls up. Each count is worth 20, or 100 when
  // the flag is true.
  EXPECT_DOUBLE_EQ(QZJobInfoPanelLogic::WheelScrollStep(1, false).GetValue(), -20);
  EXPECT_DOUBLE_EQ(QZJobInfoPanelLogic::WheelScrollStep(-2, false).GetValue(), 40);
  EXPECT_DOUBLE_EQ(QZJobInfoPanelLogic::WheelScrollStep(1, true).GetValue(), -100);
}

}  // namespace job_info_panel_logic_test
