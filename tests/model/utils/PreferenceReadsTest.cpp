// The user's preferences read through the utility service follow what the
// session's preferences hold; without them each is off.
#include <gtest/gtest.h>

#include "HostSession.h"
#include "IQZQuzaraPreference.h"
#include "ModelTestSupport.h"

namespace {

// Writes the four user preferences directly and reads them back through the utility service, all
// in one go. The first test steps through combinations of values, then stores four choices that
// are switched on and takes the workspace away to see them read as off.
class PreferenceReadsTest : public qztest::SessionTest {
 protected:
  // Read fills this by position, so the members must stay in the order of its four calls.
  struct Reads {
    bool16 toolTips, launchPanel;
    int32 placedAssets, layoutClosing;
  };
  Reads Read() {
    return {utils_->CanShowJobToolTips(), utils_->CanLaunchDocumentPanel(), utils_->GetDownloadPlacedAssetPreference(),
            utils_->GetHandleLayoutClosingPreference()};
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZQuzaraPreference> prefs_ =
      qztest::WorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE);
};

TEST_F(PreferenceReadsTest, EachReadFollowsItsOwnPreference) {
  ASSERT_TRUE(utils_ && prefs_);
  // The first two rows are opposed in each column, so a getter that reads its neighbour's
  // preference fails. The last row returns everything to off and shows that values can be cleared.
  const struct {
    bool16 toolTips, launchPanel;
    int32 placedAssets, layoutClosing;
  } cases[] = {{kTrue, kFalse, 0, 2}, {kFalse, kTrue, 1, 0}, {kTrue, kTrue, 1, 1}, {kFalse, kFalse, 0, 0}};
  for (const auto& c : cases) {
    prefs_->SetShowJobToolTips(c.toolTips);
    prefs_->SetLaunchDocumentPanel(c.launchPanel);
    prefs_->SetDownloadPlacedAssetPreference(c.placedAssets);
    prefs_->SetHandleLayoutClosingPreference(c.layoutClosing);
    const Reads r = Read();
    EXPECT_EQ(r.toolTips, c.toolTips);
    EXPECT_EQ(r.launchPanel, c.launchPanel);
    EXPECT_EQ(r.placedAssets, c.placedAssets);
    EXPECT_EQ(r.layoutClosing, c.layoutClosing);
  }

  // All four are set to something other than off first; otherwise the zeros read below could be
  // the stored values.
  prefs_->SetShowJobToolTips(kTrue);
  prefs_->SetLaunchDocumentPanel(kTrue);
  prefs_->SetDownloadPlacedAssetPreference(1);
  prefs_->SetHandleLayoutClosingPreference(2);
  HostSession::SetWorkspaceAvailable(false);
  // The answers are taken while the workspace is gone and judged after it is back, so no failed
  // check can leave it unavailable.
  const Reads off = Read();
  HostSession::SetWorkspaceAvailable(true);
  EXPECT_FALSE(off.toolTips);
  EXPECT_FALSE(off.launchPanel);
  EXPECT_EQ(off.placedAssets, 0);
  EXPECT_EQ(off.layoutClosing, 0);
}

}  // namespace
