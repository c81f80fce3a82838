// The records of the jobs a panel edits: kept by the panel when the edit
// begins, handed out as copies each caller frees, read from the panel's
// model for the real selection.
#include <gtest/gtest.h>

#include <string>

#include "CJobsPanelController.h"
#include "CQZJobTO.h"
#include "HostWidgets.h"
#include "IQZJobsModel.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace edited_job_records_test {

namespace {

K2Vector<PMString> Texts(std::initializer_list<const char*> items) {
  K2Vector<PMString> texts;
  for (const char* item : items) texts.push_back(PMString(item));
  return texts;
}

// The panel lists jobs 101 and 102.
class EditedJobRecordsTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    controller_ = static_cast<CJobsPanelController*>(
        InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER).get());
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(controller_ && model);
    model->Create(PMString("<ServerResponse><success>true</success><resultList>" +
                           qztest::JobXml("101", "", "S-draft") + qztest::JobXml("102", "", "S-draft") +
                           "</resultList></ServerResponse>"));
  }
  InterfacePtr<IControlView> panel_;
  CJobsPanelController* controller_ = nullptr;
};

TEST_F(EditedJobRecordsTest, EachCallerGetsCopiesItFreesAndThePanelKeepsItsOwn) {
  controller_->SelectJobs(Texts({"101", "102"}), 0);
  const K2Vector<CQZJobTO*> selected = controller_->GetSelectedJobTOs();
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[1]->GetJobID(), PMString("102"));
  controller_->ReleaseJobs(selected);

  controller_->SetJobsToEdit();
  // The selection moves on; the edit keeps the jobs it began with.
  controller_->SelectJobs(Texts({"102"}), 0);
  const K2Vector<CQZJobTO*> first = controller_->GetEditedJobTOs();
  const K2Vector<CQZJobTO*> second = controller_->GetEditedJobTOs();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(first[0], second[0]) << "each caller owns its own records";
  controller_->ReleaseJobs(first);
  EXPECT_EQ(second[0]->GetJobID(), PMString("101"));
  EXPECT_EQ(second[1]->GetJobID(), PMString("102"));
  controller_->ReleaseJobs(second);
  const K2Vector<CQZJobTO*> third = controller_->GetEditedJobTOs();
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0]->GetJobID(), PMString("101"));
  controller_->ReleaseJobs(third);

  controller_->SelectJobs(K2Vector<PMString>(), 0);
  controller_->SetJobsToEdit();
  EXPECT_TRUE(controller_->GetEditedJobTOs().empty());
}

}  // namespace

}  // namespace edited_job_records_test
