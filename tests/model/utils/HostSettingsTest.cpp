// The host's display setting and its boolean workspace preference, read and
// set through the utility service on the session workspace and on the
// workspaces of open documents.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComponentModel.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IHostSettings.h"
#include "ModelTestSupport.h"
#include "QZMObserverIDs.h"

namespace {

class HostSettingsTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_);
    docList_ = QueryDocumentList();
    ASSERT_TRUE(docList_);
  }
  InterfacePtr<IDocument> OpenDocument(const char* name) {
    const UIDRef ref = docList_->NewDoc(name);
    return InstantiateInterface<IDocument>(ref, IID_IDOCUMENT);
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IDocumentList> docList_;
};

TEST_F(HostSettingsTest, OnlyTheHighQualitySettingIsHighQualityDisplay) {
  struct Case {
    int32 setting;
    bool16 high;
  };
  for (const Case& c : {Case{IDisplaySetting::kFast, kFalse}, Case{IDisplaySetting::kTypical, kFalse},
                        Case{IDisplaySetting::kHighQuality, kTrue}}) {
    utils_->SetActiveDisplaySetID(c.setting);
    EXPECT_EQ(utils_->GetAppPreferenceValue(), c.setting);
    EXPECT_EQ(utils_->IsHighQualityDisplay(), c.high) << c.setting;
  }
  const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines.back().find("7QZUtils - IsHighQualityDisplay : True"), std::string::npos) << lines.back();
}

// The setting is changed inside the model's display-setting command: a
// preview made around it runs between two such commands. Without the
// command nothing changes.
TEST_F(HostSettingsTest, TheDisplaySettingIsSetByTheModelsCommand) {
  utils_->SetActiveDisplaySetID(IDisplaySetting::kHighQuality);
  EXPECT_EQ(utils_->GetAppPreferenceValue(), IDisplaySetting::kHighQuality);
  const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("28CQZMSetActiveDisplaysetIDCmd - Do") != std::string::npos;
  }));
  {
    ComponentRegistry::ScopedBossOverride none(kQZMSetActiveDisplaysetIDCmdBoss, {});
    utils_->SetActiveDisplaySetID(IDisplaySetting::kFast);
  }
  EXPECT_EQ(utils_->GetAppPreferenceValue(), IDisplaySetting::kHighQuality);
}

// Each workspace keeps its own flag: switching it on for one document leaves
// the session's and the other document's off.
TEST_F(HostSettingsTest, TheWorkspaceFlagIsSetByCommandOnTheWorkspaceNamed) {
  InterfacePtr<IDocument> first = OpenDocument("first.indd");
  InterfacePtr<IDocument> second = OpenDocument("second.indd");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(utils_->GetLayoutFlag(nullptr));
  EXPECT_FALSE(utils_->GetLayoutFlag(first.get()));

  EXPECT_EQ(utils_->SetWorkspacePreferenceFlag(first.get(), kTrue), kSuccess);
  EXPECT_TRUE(utils_->GetLayoutFlag(first.get()));
  EXPECT_FALSE(utils_->GetLayoutFlag(second.get()));
  EXPECT_FALSE(utils_->GetLayoutFlag(nullptr));

  EXPECT_EQ(utils_->SetWorkspacePreferenceFlag(nullptr, kTrue), kSuccess);
  EXPECT_TRUE(utils_->GetLayoutFlag(nullptr));
  EXPECT_FALSE(utils_->GetLayoutFlag(second.get()));

  EXPECT_EQ(utils_->SetWorkspacePreferenceFlag(first.get(), kFalse), kSuccess);
  EXPECT_FALSE(utils_->GetLayoutFlag(first.get()));
  EXPECT_TRUE(utils_->GetLayoutFlag(nullptr));
}

TEST_F(HostSettingsTest, AnObjectWithoutAWorkspaceFailsAndChangesNothing) {
  InterfacePtr<IDocument> document = OpenDocument("closing.indd");
  ASSERT_TRUE(document);
  IDataBase* db = document->GetDocDataBase();
  ASSERT_EQ(docList_->CloseDoc(UIDRef(db, db->GetRootUID())), kSuccess);

  EXPECT_EQ(utils_->SetWorkspacePreferenceFlag(document.get(), kTrue), kFailure)
      << "a closed document names no workspace, and the session's is not set in its place";
  EXPECT_FALSE(utils_->GetLayoutFlag(nullptr));
}

}  // namespace
