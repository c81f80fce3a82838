// A jobs panel's versions, converted documents and Word-document jobs, with
// the panel, the model and the user answered by a table: reverting asks
// once per job, the converted-document answer prepares or cancels that job
// only, a Word-document update of jobs held by another user is refused
// naming that user and the job.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "QZPanelVersions.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_versions_test {

namespace {

class TablePanelVersions : public QZPanelVersions {
 public:
  K2Vector<PMString> selection;
  std::vector<bool> answers;  // the user's answers, in turn
  std::vector<std::string> asked, calls;
  std::vector<int32> dialogs;  // the question each was asked in
  bool controller = true, model = true, canCheckIn = false, canCheckout = false;
  K2Vector<PMString> converted, holders;
  // The versions each job has on the server, the current first; two
  // unless the table says otherwise.
  std::map<std::string, std::vector<std::string>> versions;

 protected:
  void LogInfo(const char*) override {}
  K2Vector<PMString> SelectedJobs() override { return selection; }
  PMString JobName(const PMString& id) override { return PMString("Job ") + id; }
  PMString Translate(const char* key) override { return HostStrings::Translate(PMString(key)); }
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    asked.push_back(title.GetUTF8String() + " | " + message.GetUTF8String());
    dialogs.push_back(dialogRsrcID);
    const bool answer = !answers.empty() && answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer;
  }
  void InformUser(const PMString& text) override { calls.push_back("inform " + text.GetUTF8String()); }
  bool HasJobsController() override { return controller; }
  K2Vector<PMString> VersionNames(const PMString& id) override {
    const auto found = versions.find(id.GetUTF8String());
    K2Vector<PMString> names;
    for (const std::string& name : found == versions.end() ? std::vector<std::string>{"v2", "v1"} : found->second)
      names.push_back(PMString(name.c_str()));
    return names;
  }
  void RevertJob(const PMString& id, const PMString& name) override {
    calls.push_back("revert " + id.GetUTF8String() + " to " + name.GetUTF8String());
  }
  PMString Restore(const PMString& id, const PMString& name) override {
    calls.push_back("restore " + id.GetUTF8String() + " " + name.GetUTF8String());
    return PMString();
  }
  bool CanRestore(const PMString&) override { return true; }
  bool CanCheckInSelection() override { return canCheckIn; }
  bool CanCheckoutSelection() override { return canCheckout; }
  K2Vector<PMString> CheckedOutBy(const K2Vector<PMString>&) override { return holders; }
  bool UpdateWordsFlow(const K2Vector<PMString>& ids, int64, int32, bool replace) override {
    calls.push_back(std::string(replace ? "replace " : "update ") + std::to_string(ids.size()));
    return true;
  }
  bool HasJobsModel() override { return model; }
  bool IsConverted(const PMString& id) override {
    for (const PMString& c : converted)
      if (c == id) return true;
    return false;
  }
  void PrepareForEditing(const PMString& id) override { calls.push_back("prepare " + id.GetUTF8String()); }
  int32 AbortCheckout(const PMString& id) override {
    calls.push_back("abort " + id.GetUTF8String());
    return 1;
  }
};

class PanelVersionsTest : public ::testing::Test {
 protected:
  void SetUp() override { qzuitest::RegisterUIStrings(); }
};

TEST_F(PanelVersionsTest, RevertingAsksOncePerJobNamingItAndADeclineSkipsOnlyThatJob) {
  TablePanelVersions panel;
  panel.selection = {PMString("1"), PMString("2"), PMString("3")};
  panel.answers = {true, false, true};
  panel.RevertToPrevious();
  ASSERT_EQ(panel.asked.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(panel.asked[i].find("\"Job " + std::to_string(i + 1) + "\""), std::string::npos) << panel.asked[i];
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"revert 1 to v1", "revert 3 to v1"}));
  // Each in the revert's own prompt, whose buttons say Revert and Cancel:
  // the changes since the version before are lost, and OK named nothing.
  EXPECT_EQ(panel.dialogs, (std::vector<int32>(3, kQZUIRevertJobPromptRsrcID)));
}

// A job the server lists one version of is said to have no earlier one, and
// nothing is asked of it; one the server lists no version of is said to
// have none yet, in the words Manage Versions shows; the others are asked
// about and go back to the version before their current one.
TEST_F(PanelVersionsTest, RevertingAJobWithoutAnEarlierVersionSaysSoWithoutAsking) {
  TablePanelVersions panel;
  panel.selection = {PMString("1"), PMString("2"), PMString("3")};
  panel.versions = {{"1", {"v1"}}, {"2", {}}, {"3", {"v3", "v2", "v1"}}};
  panel.answers = {true};
  panel.RevertToPrevious();
  ASSERT_EQ(panel.asked.size(), 1u);
  EXPECT_NE(panel.asked[0].find("\"Job 3\""), std::string::npos) << panel.asked[0];
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"inform \"Job 1\" has no earlier version to go back to.",
                                                   "inform This job has no versions yet.", "revert 3 to v2"}));
}

TEST_F(PanelVersionsTest, AConvertedDocumentIsPreparedWhenConfirmedAndItsCheckoutCancelledWhenDeclined) {
  TablePanelVersions panel;
  panel.converted = {PMString("7"), PMString("9")};
  panel.answers = {true, false};
  panel.HandleConvertedDocs({PMString("7"), PMString("8"), PMString("9")});
  EXPECT_EQ(panel.asked.size(), 2u) << "job 8 was not converted";
  // The message key keeps its family's "0x1aa100k" prefix, and the string
  // table has its text under that very key.
  EXPECT_EQ(panel.asked[0], "0x1aa100kQZUICheckOutJobsTitlekey | 0x1aa100kQZUIDocumentVersionOldMsgKey");
  EXPECT_NE(HostStrings::Translate(PMString("0x1aa100kQZUIDocumentVersionOldMsgKey")).GetUTF8String().find(
                "older version"),
            std::string::npos);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"prepare 7", "abort 9"}));

  TablePanelVersions noModel;
  noModel.model = false;
  noModel.converted = {PMString("7")};
  noModel.HandleConvertedDocs({PMString("7")});
  EXPECT_TRUE(noModel.asked.empty() && noModel.calls.empty());
}

TEST_F(PanelVersionsTest, AWordDocumentUpdateOfJobsAnotherUserHoldsIsRefusedNamingThemBoth) {
  TablePanelVersions held;
  held.selection = {PMString("5")};
  held.holders = {PMString("anna")};
  EXPECT_FALSE(held.UpdateWordsFlowJob(held.selection, 0, 0));
  EXPECT_FALSE(held.ReplaceWordsFlowJob(held.selection, 0, 0));
  ASSERT_EQ(held.calls.size(), 2u);
  EXPECT_EQ(held.calls[0], "inform \"Job 5\" is checked out by anna. It cannot be updated now.");

  TablePanelVersions mine;
  mine.selection = {PMString("5")};
  mine.canCheckIn = true;
  EXPECT_TRUE(mine.UpdateWordsFlowJob(mine.selection, 0, 0));
  EXPECT_TRUE(mine.ReplaceWordsFlowJob(mine.selection, 0, 0));
  EXPECT_EQ(mine.calls, (std::vector<std::string>{"update 1", "replace 1"}));
}

TEST_F(PanelVersionsTest, RestoringNeedsAJobsControllerAndASelection) {
  TablePanelVersions panel;
  EXPECT_FALSE(panel.CanRestoreVersion()) << "nothing selected";
  panel.selection = {PMString("4")};
  EXPECT_TRUE(panel.CanRestoreVersion());
  EXPECT_EQ(panel.RestoreToVersion(PMString("4"), PMString("v1")), PMString());
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"restore 4 v1"}));

  TablePanelVersions none;
  none.controller = false;
  none.selection = {PMString("4")};
  EXPECT_FALSE(none.CanRestoreVersion());
  EXPECT_EQ(none.RestoreToVersion(PMString("4"), PMString("v1")), PMString());
  EXPECT_TRUE(none.calls.empty());
}

}  // namespace

}  // namespace panel_versions_test
