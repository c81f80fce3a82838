// A login finishing while the user types in a story takes the edit as done
// before the session's work begins: the story's frame is selected and the
// pointer tool active again.
#include <gtest/gtest.h>

#include "HostLayout.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IHostTextEditing.h"
#include "IPageList.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace login_ends_text_editing_test {

class UILoginEndsTextEditingTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    JobStateTest::SetUp();
  }
  void TearDown() override { HostUIUser::Reset(); }
};

TEST_F(UILoginEndsTextEditingTest, TheLoginsFinishEndsTheTextEditOfTheFrontLayout) {
  const UIDRef doc = QueryDocumentList()->NewDoc("Typing.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  UID frame;
  const UID story = HostLayout::PlaceStory(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)),
                                           PMRect(72, 72, 300, 200), PMString("Hello"), URI("file:///tmp/t.icml"), &frame);
  ASSERT_TRUE(HostUIUser::SelectText(UIDRef(doc.GetDataBase(), story), 0, 3));
  InterfacePtr<IHostTextEditing> editing = UtilsBoss::Query<IHostTextEditing>();
  ASSERT_TRUE(editing && editing->IsEditingText());

  QZUIUtils::PostLoginProcess();
  EXPECT_FALSE(editing->IsEditingText());
  ASSERT_EQ(HostSelection::GetSelectedItems().Length(), 1);
  EXPECT_EQ(HostSelection::GetSelectedItems().GetRef(0), UIDRef(doc.GetDataBase(), frame));
  EXPECT_EQ(UtilsBoss::Query<IToolBoxUtils>()->GetActiveToolClass(), kPointerToolBoss);
  QueryDocumentList()->CloseDoc(doc);
}

}  // namespace login_ends_text_editing_test
