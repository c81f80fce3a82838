// The records of the jobs a panel edits: kept by the panel when the edit
// begins, handed out as copies each caller frees, read from the panel's
// model for the real selection.
#include <gtest/gtest.h>

#include <string>

#include "CJobsPanelController.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZJobTO.h"
#include "IPanelControlData.h"
#include "IQZConfigurationData.h"
#include "ITextControlData.h"
#include "QZMID.h"
#include "QZDetailPaneIDs.h"
#include "QZUIPaletteIDs.h"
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
  // The strings and the login come before the panel is created, and the model is filled last, as
  // it is reached through the panel. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    // The tests call the concrete class. The temporary InterfacePtr ends with this statement, so
    // controller_ holds no reference of its own and relies on panel_ staying alive.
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

// Checks ownership by freeing one caller's records and then reading another's, and at last asking
// the panel again after both sets are freed.
TEST_F(EditedJobRecordsTest, EachCallerGetsCopiesItFreesAndThePanelKeepsItsOwn) {
  controller_->SelectJobs(Texts({"101", "102"}), 0);
  const K2Vector<CQZJobTO*> selected = controller_->GetSelectedJobTOs();
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[1]->GetJobID(), PMString("102"));
  // Frees the records behind the pointers; the vector still holds the old addresses, so nothing
  // may be read through it from here on.
  controller_->ReleaseJobs(selected);

  // Takes the records of the current selection, 101 and 102, so it has to run before the selection
  // changes.
  controller_->SetJobsToEdit();
  // The selection moves on; the edit keeps the jobs it began with.
  controller_->SelectJobs(Texts({"102"}), 0);
  const K2Vector<CQZJobTO*> first = controller_->GetEditedJobTOs();
  const K2Vector<CQZJobTO*> second = controller_->GetEditedJobTOs();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(first[0], second[0]) << "each caller owns its own records";
  controller_->ReleaseJobs(first);
  // Read after first was released: shared records would already be gone here.
  EXPECT_EQ(second[0]->GetJobID(), PMString("101"));
  EXPECT_EQ(second[1]->GetJobID(), PMString("102"));
  controller_->ReleaseJobs(second);
  // Both earlier sets are freed, so these copies can only come from records the panel kept for
  // itself.
  const K2Vector<CQZJobTO*> third = controller_->GetEditedJobTOs();
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0]->GetJobID(), PMString("101"));
  controller_->ReleaseJobs(third);

  controller_->SelectJobs(K2Vector<PMString>(), 0);
  // Beginning an edit with nothing selected replaces the two kept jobs with none, so no record of
  // the former edit is handed out.
  controller_->SetJobsToEdit();
  EXPECT_TRUE(controller_->GetEditedJobTOs().empty());
}

// Goes through three states of the pane in turn: hidden, shown, and shown with an open metadata
// edit. The row count after each SetMetaData tells whether the rows were filled.
TEST_F(EditedJobRecordsTest, TheShownPaneFillsItsRowsForTheSelectionUnlessAnEditIsOpen) {
  // The configuration shows field F; both jobs carry it on the panel's model.
  K2Vector<CQZCustomMetaDataFieldTO> fields;
  CQZCustomMetaDataFieldTO field;
  field.SetID(PMString("f"));
  field.SetName(PMString("F"));
  field.SetIsVisibleFlag(kTrue);
  fields.push_back(field);
  InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
  ASSERT_TRUE(configuration);
  configuration->SetCustomMetaDataFields(fields);
  InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
  // The field reference has the ID "f", the same as the field set in the configuration, which ties
  // the value "v" to the visible field F.
  const std::string value =
      "<details><customMetaDataValueListTO><customMetaDataListTO><CustomMetaDataValueTO><name>F</name>"
      "<value class=\"string\">v</value><customMetaDataFieldRef><uniqueIdentifier>f</uniqueIdentifier>"
      "<name>F</name></customMetaDataFieldRef></CustomMetaDataValueTO></customMetaDataListTO>"
      "</customMetaDataValueListTO></details>";
  std::string jobs;
  for (const char* id : {"101", "102"}) {
    std::string xml = qztest::JobXml(id, "", "S-draft");
    // Puts the value just inside the job's last closing tag, so it belongs to that job. If the tag
    // were not found, rfind would return npos and insert would throw.
    xml.insert(xml.rfind("</modelObjectTO>"), value);
    jobs += xml;
  }
  // Fills the model a second time with the same two job IDs, now with the value for F added.
  model->Create(PMString("<ServerResponse><success>true</success><resultList>" + jobs + "</resultList></ServerResponse>"));
  InterfacePtr<IPanelControlData> rows(controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                       IID_IPANELCONTROLDATA);
  ASSERT_TRUE(rows);
  controller_->SelectJobs(Texts({"101", "102"}), 0);

  controller_->SetMetaData();
  EXPECT_EQ(rows->Length(), 0) << "a hidden pane is not filled";
  controller_->ShowOrHideWidget(kQZUIDetailPaneWidgetID, 1);
  controller_->SetMetaData();
  ASSERT_EQ(rows->Length(), 1);
  InterfacePtr<IPanelControlData> row(rows->GetWidget(0), IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(row->FindWidget(kQZUICMDValueWidgetID, 9999), IID_ITEXTCONTROLDATA);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetString(), PMString("v")) << "both jobs agree";
  // A second fill for the same selection must replace the row; appending would make the length 2.
  controller_->SetMetaData();
  EXPECT_EQ(rows->Length(), 1) << "filled afresh";

  // An open edit keeps the rows and disables the search.
  WidgetSpec cancel = HostWidgets::Widget(WidgetKind::kButton, qzdetail::kCancelMetaDataWidgetID);
  InterfacePtr<IControlView> cancelButton(HostWidgets::CreateWidget(cancel));
  InterfacePtr<IPanelControlData> pane(controller_->GetJobsDetailPanelCV(), IID_IPANELCONTROLDATA);
  pane->AddWidget(cancelButton.get());
  // The row is taken out by hand so that a refill would show: the length would go back to 1, while
  // 0 proves that the open edit held it off.
  rows->RemoveWidget(0);
  controller_->SetMetaData();
  EXPECT_EQ(rows->Length(), 0);
}

}  // namespace

}  // namespace edited_job_records_test
