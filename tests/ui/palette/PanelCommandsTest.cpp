// The small panel commands and views: the set-icon-path command on real
// page items, and the remarks panel's size limits.
#include <gtest/gtest.h>

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "HostWidgets.h"
#include "ICommand.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZAdornmentUtils.h"
#include "IQZAdornments.h"
#include "IStringData.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_commands_test {

// Works on the first page of a new document: a case creates frames there, runs the command on them
// and reads the stored path and adornment count back by UID. The helpers look items up through
// db_, so they work only between SetUp and TearDown.
class PanelCommandsTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    doc_ = docs_->NewDoc("Icons.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    page_ = UIDRef(db_, pages->GetNthPageUID(0));
  }
  void TearDown() override {
    if (doc_.GetDataBase()) docs_->CloseDoc(doc_);
  }

  // Runs the set-icon-path command on the items; the host's error code after it.
  ErrorCode SetIconPath(const UIDList& items, const char* path) {
    // The error code is global: without this reset, the refusal of two items would still be read
    // as the result of the next, valid call.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUISetIconPathCmdBoss));
    InterfacePtr<IStringData> text(cmd.get(), IID_ISTRINGDATA);
    EXPECT_TRUE(cmd && text);
    // EXPECT_TRUE records the failure but goes on, and ASSERT cannot be used in a function that
    // returns a value, so this return prevents the null use below.
    if (!cmd || !text) return kFailure;
    text->Set(PMString(path));
    cmd->SetItemList(items);
    CmdUtils::ProcessCommand(cmd.get());
    return ErrorUtils::PMGetGlobalErrorCode();
  }
  std::string IconPathOf(UID item) {
    InterfacePtr<IQZAdornments> data = InstantiateInterface<IQZAdornments>(UIDRef(db_, item), IID_IQZADORNMENTS);
    // "(none)" means the item has no adornment data, which keeps it apart from an item whose path
    // is still empty.
    return data ? data->GetIconPath().GetUTF8String() : "(none)";
  }
  int32 AdornmentsOf(UID item) {
    InterfacePtr<IAdornmentList> list = InstantiateInterface<IAdornmentList>(UIDRef(db_, item));
    // -1 means no adornment list at all, as against 0 for an empty one.
    return list ? list->GetCount() : -1;
  }

  InterfacePtr<IDocumentList> docs_ = QueryDocumentList();
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UIDRef page_;
};

TEST_F(PanelCommandsTest, SetIconPathStoresOneItemsIconAndAddsItsAdornmentOnce) {
  const UID a = HostLayout::CreateFrame(page_, PMRect(0, 0, 10, 10));
  const UID b = HostLayout::CreateFrame(page_, PMRect(20, 0, 30, 10));
  UIDList both(UIDRef(db_, a));
  both.Append(b);
  // The refusal covers the whole list: not even the first item may take the path.
  EXPECT_EQ(SetIconPath(both, "/icons/me.png"), kFailure) << "two items: refused";
  EXPECT_EQ(IconPathOf(a), "");
  EXPECT_EQ(IconPathOf(b), "");

  EXPECT_EQ(SetIconPath(UIDList(UIDRef(db_, a)), "/icons/me.png"), kSuccess);
  EXPECT_EQ(IconPathOf(a), "/icons/me.png");
  EXPECT_EQ(AdornmentsOf(a), 1);
  EXPECT_EQ(SetIconPath(UIDList(UIDRef(db_, a)), "/icons/you.png"), kSuccess);
  EXPECT_EQ(IconPathOf(a), "/icons/you.png") << "an adorned item only takes the new path";
  // The count stays 1 after a second path, so the command must not add another adornment to an
  // item that has one.
  EXPECT_EQ(AdornmentsOf(a), 1);

  // The adornment utilities set the path through the command.
  InterfacePtr<IQZAdornmentUtils> utils(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
  ASSERT_TRUE(utils);
  // The refused call left b's path empty, so this is its first icon and must bring its adornment
  // too.
  EXPECT_EQ(utils->SetIconFilePath(UIDRef(db_, b), PMString("/icons/none.png")), kSuccess);
  EXPECT_EQ(IconPathOf(b), "/icons/none.png");
  EXPECT_EQ(AdornmentsOf(b), 1);
}

TEST_F(PanelCommandsTest, TheRemarksPanelKeepsItsSizeLimits) {
  WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, kInvalidWidgetID);
  // The boss makes the generic panel spec create the remarks panel's view, whose limits are the
  // ones under test.
  spec.boss = kQZUIRemarksPanelViewBoss;
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(spec, kQZUIPluginID));
  ASSERT_TRUE(panel);
  // Each case breaks one limit and keeps the other dimension: width 200 rises to 345, height 100
  // rises to 520, width 20000 drops to 10000.
  struct Case {
    double w, h, expectedW, expectedH;
  } const cases[] = {{200, 900, 345, 900}, {400, 100, 400, 520}, {20000, 700, 10000, 700}};
  for (const Case& c : cases)
    EXPECT_EQ(panel->ConstrainDimensions(PMPoint(c.w, c.h)), PMPoint(c.expectedW, c.expectedH)) << c.w << "x" << c.h;
}

}  // namespace panel_commands_test
