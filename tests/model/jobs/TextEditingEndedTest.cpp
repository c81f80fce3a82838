// The model's steps that open or save documents take a half-typed edit as
// done first: the story's frame selected, the pointer tool active.
#include <gtest/gtest.h>

#include <functional>

#include "CQZMCreateOrUpdateJobData.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IHostTextEditing.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "JobStateTestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace text_editing_ended_test {

// Puts the host in the middle of a text edit, runs a model step that opens or saves a document,
// and checks that the edit is over. StartTyping builds a new layout, activates the text tool and
// selects text in a placed story, keeping the layout in doc_. The test does this afresh for each
// case and closes the layout itself, so TearDown only has one to close when an assertion stopped a
// case halfway.
class ModelTextEditingEndedTest : public qztest::JobStateTest {
 protected:
  // Types in a story of a new layout: its text selected with the text tool.
  void StartTyping() {
    doc_ = QueryDocumentList()->NewDoc("Typing.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    const UID story = HostLayout::PlaceStory(UIDRef(doc_.GetDataBase(), pages->GetNthPageUID(0)),
                                             PMRect(72, 72, 300, 200), PMString("Hello"), URI("file:///tmp/t.icml"));
    UtilsBoss::Query<IToolBoxUtils>()->SetActiveTool(kTextToolBoss);
    HostSelection::SelectText(UIDRef(doc_.GetDataBase(), story), RangeData(0, 3));
  }
  void TearDown() override {
    if (doc_.GetDataBase()) QueryDocumentList()->CloseDoc(doc_);
  }
  UIDRef doc_;
};

TEST_F(ModelTextEditingEndedTest, SavingAVersionCreatingAJobAndOpeningAJobsDocumentEndTheEdit) {
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  InterfacePtr<IHostTextEditing> editing = UtilsBoss::Query<IHostTextEditing>();
  ASSERT_TRUE(editing);
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"save version", [&] { model->SaveVersion(K2Vector<PMString>(), 0, 0); }},
      {"create a job", [&] { model->CreateNewJob(CQZMCreateOrUpdateJobData()); }},
      {"open a job's document", [&] {
         CQZJobTO job;
         UIDRef opened;
         // Nothing exists at this path, so the edit has to end even though the opening comes to
         // nothing.
         job.Open(opened, PMString("/nonexistent/Cover.indd"), 0, K2::kSuppressUI);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartTyping();
    // Without this check, a setup that never began an edit would let the expectation after the
    // step pass.
    ASSERT_TRUE(editing->IsEditingText());
    c.run();
    EXPECT_FALSE(editing->IsEditingText());
    EXPECT_EQ(UtilsBoss::Query<IToolBoxUtils>()->GetActiveToolClass(), kPointerToolBoss);
    QueryDocumentList()->CloseDoc(doc_);
    // An empty UIDRef has no database, which keeps TearDown from closing the same layout twice.
    doc_ = UIDRef();
  }
}

}  // namespace text_editing_ended_test
