// Which panel's progress a transfer reports into: the panel a running
// download or upload was started from, else the current panel. Panels are
// bosses with a control view, a real jobs model and progress data.
#include <gtest/gtest.h>

#include "CIdleTaskThread.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZMIntData.h"
#include "IQZTransferData.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "TestProcessTask.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_data_test {

namespace {

// Checks which panel's progress data the utility service hands out while a transfer is waiting.
// Two panels, 7 and 8, are registered and 7 is made current; a test then installs a transfer task
// that carries a widget ID and compares the returned data with that of the expected panel. Widget
// ID 9 is never registered and plays the panel that was closed. Installed tasks stay in the main
// loop, which is shared, so it is reset after each test.
constexpr ClassID kTestPanelBoss{0x7F5041};
constexpr ClassID kTestDownloadBoss{0x7F5042};
constexpr ClassID kTestUploadBoss{0x7F5043};
constexpr ImplementationID kWaitingTaskImpl{0x7F5050};

// Installed but never run: a transfer waiting for its turn.
class WaitingTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  const char* GetTaskName() const override { return "Waiting transfer"; }
  void RunThread(uint32) override {}
};
CREATE_PMINTERFACE(WaitingTask, kWaitingTaskImpl)

const bool gTable = [] {
  // Both transfer bosses carry an idle task and a widget ID; they differ in their remaining
  // interface, a download process on one and a process task on the other. The panel boss has its
  // own transfer data, so progress can be told apart by pointer.
  ComponentRegistry::RegisterBossTable(
      "PanelDataTest",
      {{kTestPanelBoss,
        "kTestPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl},
         {IID_IQZTRANSFERDATA, kQZMTransferDataImpl}}},
       {kTestDownloadBoss,
        "kTestDownloadBoss",
        {{IID_IIDLETASK, kWaitingTaskImpl}, {IID_IQZDOWNLOADPROCESS, kStringDataImpl},
         {IID_IQZMPROCESSPANELDATA, kQZMIntDataImpl}}},
       {kTestUploadBoss,
        "kTestUploadBoss",
        {{IID_IIDLETASK, kWaitingTaskImpl}, {IID_IQZMPROCESSTASK, kTestCheckInTaskImpl},
         {IID_IQZMPROCESSPANELDATA, kQZMIntDataImpl}}}});
  return true;
}();

class PanelDataTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_);
    for (int32 widgetID : {7, 8}) {
      InterfacePtr<IControlView> panel(CreateObject2<IControlView>(kTestPanelBoss));
      ASSERT_TRUE(panel);
      panel->SetWidgetID(widgetID);
      InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
      ASSERT_TRUE(panels);
      panels->RegisterPanel(panel.get());
    }
    // With 7 current, an answer of 8 can only come from the transfer's own widget ID.
    utils_->SetPanelState(7);
  }
  // The tasks installed by a test never finish, and one left waiting could be taken for a running
  // transfer by the next test.
  void TearDown() override { HostMainLoop::Reset(); }

  // The InterfacePtr gives up its reference on return, so the raw pointer is good only as long as
  // the panel lives. The tests use it just for comparing.
  IQZTransferData* ProgressOf(int32 widgetID) {
    InterfacePtr<IQZTransferData> progress(utils_->GetPanelByWidgetID(widgetID), IID_IQZTRANSFERDATA);
    return progress.get();  // the panel keeps it
  }
  // A transfer task for the panel `widgetID`, installed and waiting.
  static void Install(ClassID boss, int32 widgetID) {
    // The widget ID and the idle task are two interfaces of one object, so the ID set here travels
    // with the installed task. Both pointers are released on return; the tests rely on the
    // installation to keep the task.
    InterfacePtr<IQZMIntData> panel(CreateObject2<IQZMIntData>(boss, IID_IQZMPROCESSPANELDATA));
    ASSERT_TRUE(panel);
    panel->Set(widgetID);
    InterfacePtr<IIdleTask> task(panel.get(), IID_IIDLETASK);
    task->InstallTask(0);
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(PanelDataTest, PanelsAreFoundByWidgetIDWithTheirOwnJobsModels) {
  IControlView* seven = utils_->GetPanelByWidgetID(7);
  IControlView* eight = utils_->GetPanelByWidgetID(8);
  ASSERT_TRUE(seven && eight);
  EXPECT_EQ(seven->GetWidgetID(), 7);
  // The later tests build on this: a transfer for panel 9 has no panel to report into.
  EXPECT_EQ(utils_->GetPanelByWidgetID(9), nullptr);
  InterfacePtr<IQZJobsModel> sevenModel(seven, IID_IQZJOBSMODEL);
  InterfacePtr<IQZJobsModel> eightModel(eight, IID_IQZJOBSMODEL);
  ASSERT_TRUE(sevenModel && eightModel);
  EXPECT_NE(sevenModel.get(), eightModel.get());
}

TEST_F(PanelDataTest, ADownloadReportsIntoThePanelItRunsFor) {
  InterfacePtr<IQZTransferData> out;
  utils_->GetProcessPanelData(out);
  EXPECT_EQ(out.get(), ProgressOf(7)) << "no download runs: the current panel";

  Install(kTestDownloadBoss, 8);
  // Emptied so that the second answer cannot be left over from the first.
  out.reset();
  utils_->GetProcessPanelData(out);
  EXPECT_EQ(out.get(), ProgressOf(8));
}

TEST_F(PanelDataTest, ADownloadWhosePanelClosedReportsNowhere) {
  // Panel 7 is still current, so an empty result shows that a download does not fall back to it.
  Install(kTestDownloadBoss, 9);
  InterfacePtr<IQZTransferData> out;
  utils_->GetProcessPanelData(out);
  EXPECT_FALSE(out) << "not the current panel either";
}

TEST_F(PanelDataTest, AnUploadFallsBackToTheCurrentPanel) {
  InterfacePtr<IQZTransferData> out;
  utils_->GetSelectionPanelData(out);
  EXPECT_EQ(out.get(), ProgressOf(7));

  // The same closed panel as in the download test with the opposite outcome: an upload goes to the
  // current panel 7.
  Install(kTestUploadBoss, 9);
  out.reset();
  utils_->GetSelectionPanelData(out);
  EXPECT_EQ(out.get(), ProgressOf(7)) << "its panel closed";
}

TEST_F(PanelDataTest, AnUploadReportsIntoItsPanel) {
  Install(kTestUploadBoss, 8);
  InterfacePtr<IQZTransferData> out;
  utils_->GetSelectionPanelData(out);
  EXPECT_EQ(out.get(), ProgressOf(8));
}

TEST_F(PanelDataTest, WithoutACurrentPanelTheDataStaysAsItWas) {
  utils_->SetPanelState(-1);
  // Starts from the workspace's data and not from an empty pointer, so that being left alone can
  // be told from being cleared.
  InterfacePtr<IQZTransferData> workspace = qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
  InterfacePtr<IQZTransferData> out = workspace;
  utils_->GetCurrentPanelData(out);
  EXPECT_EQ(out.get(), workspace.get());
}

}  // namespace

}  // namespace panel_data_test
