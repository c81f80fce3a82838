// Work the utility service hands to the command queue: the jobs a panel is to
// select after an upload, and the layout-closing preference once a story
// left a layout (its command belongs to the scripting side; a stand-in
// records what it was given).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IDocumentList.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ModelTestSupport.h"
#include "QZMReportCommandIDs.h"
#include "TestSupport.h"

namespace {

using qztest::U8;

// What the layout-closing command was given, each time it ran.
struct CloseLayoutRun {
  std::string jobID;
  UIDList items;
};
std::vector<CloseLayoutRun>& CloseLayoutRuns() {
  static std::vector<CloseLayoutRun> runs;
  return runs;
}

constexpr ImplementationID kTestCloseLayoutPrefCmdImpl{0x7F5121};

class TestCloseLayoutPrefCmd : public Command {
 public:
  explicit TestCloseLayoutPrefCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IStringData> jobID(this, IID_IQZMCLOSELAYOUTJOBIDDATA);
    CloseLayoutRuns().push_back({jobID ? U8(jobID->Get()) : "(no data)", *GetItemList()});
  }
};
CREATE_PMINTERFACE(TestCloseLayoutPrefCmd, kTestCloseLayoutPrefCmdImpl)

class SelectJobsRecorder : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol == kQZMSelectJobsMsg) told.push_back(U8(*static_cast<PMString*>(changedBy)));
  }
  std::vector<std::string> told;
};

class FollowUpCommandsTest : public qztest::SessionTest {
 protected:
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(FollowUpCommandsTest, ThePanelHearsWhichJobsToSelectOnceTheQueueRuns) {
  InterfacePtr<ISubject> panel = qztest::WorkspaceData<ISubject>(IID_ISUBJECT);
  ASSERT_TRUE(panel);
  SelectJobsRecorder recorder;
  panel->AttachObserver(&recorder, kQZMSelectJobsMsg);

  utils_->NotifyUploadJob(K2Vector<PMString>{"J1", "J 2"}, panel.get());
  utils_->NotifyUploadJob(K2Vector<PMString>{}, panel.get());
  EXPECT_TRUE(recorder.told.empty()) << "nothing before the queue runs";
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(recorder.told, (std::vector<std::string>{"J1,J 2", ""}));
  panel->DetachObserver(&recorder, kQZMSelectJobsMsg);
}

TEST_F(FollowUpCommandsTest, TheLayoutClosingPreferenceRunsForTheLayoutNowOrFromTheQueue) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  ASSERT_TRUE(documents);
  const UIDRef layout = documents->NewDoc("Layout.indd");
  IDataBase* db = layout.GetDataBase();

  // The command's own work is tested with the documents; here, what it is
  // given and when it runs.
  ComponentRegistry::ScopedBossOverride command(
      kQZMHandleCloseLayoutPrefCmdBoss,
      {{IID_ICOMMAND, kTestCloseLayoutPrefCmdImpl}, {IID_IQZMCLOSELAYOUTJOBIDDATA, kStringDataImpl}});
  CloseLayoutRuns().clear();
  EXPECT_EQ(utils_->ProcessStoryListCommand("S1", 0, db, layout.GetUID()), kSuccess);
  ASSERT_EQ(CloseLayoutRuns().size(), 1u) << "processed at once";
  EXPECT_EQ(CloseLayoutRuns()[0].jobID, "S1");
  ASSERT_EQ(CloseLayoutRuns()[0].items.Length(), 1);
  EXPECT_EQ(CloseLayoutRuns()[0].items.GetRef(0), layout);

  EXPECT_EQ(utils_->ProcessStoryListCommand("S2", 1, db, layout.GetUID()), kSuccess);
  EXPECT_EQ(CloseLayoutRuns().size(), 1u) << "scheduled: not yet";
  CmdUtils::ProcessScheduledCmds();
  ASSERT_EQ(CloseLayoutRuns().size(), 2u);
  EXPECT_EQ(CloseLayoutRuns()[1].jobID, "S2");
  documents->CloseDoc(layout);
}

}  // namespace
