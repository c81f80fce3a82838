// Small answers of the remarks and adornment helpers: the layer a document's
// remarks go on (also as the model asks it through the UI facade) and the
// adornment folder beside the plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostPlugIns.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "IQZUIFacade.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace remarks_layer_and_icon_folder_test {

class RemarksLayerAndIconFolderTest : public qzuitest::UISessionTest {
 protected:
  void TearDown() override {
    for (const UIDRef& doc : opened_) documents_->CloseDoc(doc);
    HostPlugIns::Reset();
  }
  UIDRef NewDocument(int32 pageCount) {
    const UIDRef doc = documents_->NewDoc("remarks.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    for (int32 i = pages->GetPageCount(); i < pageCount; ++i) pages->InsertPage(i, 612, 792);
    opened_.push_back(doc);
    return doc;
  }

  InterfacePtr<IDocumentList> documents_ = QueryDocumentList();
  std::vector<UIDRef> opened_;
};

TEST_F(RemarksLayerAndIconFolderTest, RemarksGoOnTheFirstSpreadAsTheModelAsksIt) {
  const UIDRef doc = NewDocument(2);
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(doc);
  ASSERT_TRUE(spreads);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  ASSERT_NE(spreads->AddSpread(pages->GetNthPageUID(1)), kInvalidUID);
  ASSERT_EQ(spreads->GetSpreadCount(), 2);

  const UIDRef layer = QZUIUtils::GetSpreadLayerRef(doc);
  EXPECT_EQ(layer.GetDataBase(), doc.GetDataBase());
  EXPECT_EQ(layer.GetUID(), spreads->GetNthSpreadUID(0)) << "the first spread, not the last made";
  EXPECT_FALSE(QZUIUtils::GetSpreadLayerRef(UIDRef()).GetDataBase());

  InterfacePtr<IQZUIFacade> facade = QZServices::UIFacade();
  ASSERT_TRUE(facade) << "the UI plug-in's facade is on the workspace";
  EXPECT_EQ(facade->GetSpreadLayerRef(doc).GetUID(), layer.GetUID());
}

TEST_F(RemarksLayerAndIconFolderTest, TheAdornmentFolderLiesBesideThePlugIn) {
  EXPECT_EQ(QZUIUtils::GetAdornmentIconFolderPath().GetUTF8String(), "") << "no plug-in file recorded";
  const std::filesystem::path plugIn = std::filesystem::path("/opt/quzara/plugins") / "QuzaraUI.so";
  HostPlugIns::SetPlugInFile(kQZUIPluginID, plugIn.string());
  EXPECT_EQ(QZUIUtils::GetAdornmentIconFolderPath().GetUTF8String(), "/opt/quzara/plugins/adornment");
}

}  // namespace remarks_layer_and_icon_folder_test
