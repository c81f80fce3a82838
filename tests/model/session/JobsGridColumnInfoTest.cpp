// The jobs grid's column info as the sort and the custom-metadata values ask
// it through the utility service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"

namespace {

// Builds custom-metadata fields tied to a profile and checks how the utility service answers
// questions about the grid's columns. The tests change the workspace's grid directly and read the
// result through the service, so both sides must be looking at the same column info. Field parses
// a small XML element in which the ID also serves as the name, and the identifier inside DNARef is
// the value the listing checks look for.
CQZCustomMetaDataFieldTO Field(const std::string& id, const std::string& profile) {
  const std::string xml = "<f><name>" + id + "</name><uniqueIdentifier>" + id +
                          "</uniqueIdentifier><DNARef><r><uniqueIdentifier>" + profile +
                          "</uniqueIdentifier></r></DNARef></f>";
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(PMString(xml)));
  return CQZCustomMetaDataFieldTO(doc->GetDocumentElement());
}

class JobsGridColumnInfoTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(grid_ && jobsModel_ && utils_); }
  InterfacePtr<IQZJobGridColumnInfo> grid_ = qztest::WorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
  InterfacePtr<IQZJobsModel> jobsModel_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(JobsGridColumnInfoTest, SortColumnOfTheModelsGridOrOfTheWorkspaces) {
  // Without a model the service falls back to the workspace's grid, which still has its defaults
  // here: the name column in direction 0. The same null call is repeated after the change to show
  // that it follows the grid.
  EXPECT_EQ(utils_->GetSortColumn(nullptr).GetUTF8String(), "0x1a4f00kQZMColumnHeaderNameKey");
  EXPECT_EQ(utils_->GetSortOrder(nullptr), 0);
  grid_->SetSortOrderColumnID("0x1a4f00kQZMColumnHeaderStatusKey");
  grid_->SetSortedColumnDirection(1);
  // The jobs model sits on the workspace boss: its grid is the workspace's.
  EXPECT_EQ(utils_->GetSortColumn(jobsModel_.get()).GetUTF8String(), "0x1a4f00kQZMColumnHeaderStatusKey");
  EXPECT_EQ(utils_->GetSortOrder(jobsModel_.get()), 1);
  EXPECT_EQ(utils_->GetSortColumn(nullptr).GetUTF8String(), "0x1a4f00kQZMColumnHeaderStatusKey");
}

TEST_F(JobsGridColumnInfoTest, CustomMetaDataColumnsAreFoundIgnoringCaseTheLastFirst) {
  EXPECT_FALSE(utils_->IsCustomMetaDataColumn("f-a"));
  // The two IDs differ just in case and each lists another profile, so the answers below show
  // which column was matched.
  grid_->AddCustomMetaDataColumnInfo(K2Vector<CQZCustomMetaDataFieldTO>{Field("f-a", "P-1"), Field("F-A", "P-2")});
  EXPECT_TRUE(utils_->IsCustomMetaDataColumn("f-a"));
  EXPECT_TRUE(utils_->IsCustomMetaDataColumn("F-a"));
  EXPECT_FALSE(utils_->IsCustomMetaDataColumn("f-b"));
  EXPECT_FALSE(utils_->IsCustomMetaDataColumn(""));
  // Of two columns matching the ID, the last one answers.
  EXPECT_EQ(utils_->IsCustomMetaDataValueListed("f-a", "P-2"), 1);
  // P-1 is listed by the first column alone. The search settles on the last match and does not go
  // on to the first, hence 0.
  EXPECT_EQ(utils_->IsCustomMetaDataValueListed("f-a", "P-1"), 0);

  // New fields replace the custom-metadata columns.
  grid_->AddCustomMetaDataColumnInfo(K2Vector<CQZCustomMetaDataFieldTO>{Field("f-b", "P-1")});
  EXPECT_FALSE(utils_->IsCustomMetaDataColumn("f-a"));
  EXPECT_TRUE(utils_->IsCustomMetaDataColumn("f-b"));
  // The stored ID is "f-b", so the value lookup ignores case as well.
  EXPECT_EQ(utils_->IsCustomMetaDataValueListed("F-B", "P-1"), 1);
}

}  // namespace
