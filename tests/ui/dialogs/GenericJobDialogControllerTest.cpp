// The job dialogs' common controller finds what a job dialog works on: the
// jobs controller and jobs model of the panel it was opened over, else the
// workspace's; no panel controller without a jobs panel under it.
#include <gtest/gtest.h>

#include "CGenericJobDialogController.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "ModelTestSupport.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace generic_job_dialog_controller_test {

namespace {

constexpr PluginID kPlugIn = 0x7F5300;
// Apart from the UI's own dialogs' numbers: a queued turn and the dialog
// record know a dialog by its number alone.
constexpr int32 kDialogRsrc = 64990;
constexpr ClassID kOwnerPanelBoss{0x7F5331};  // a panel with its own jobs controller and model
constexpr ClassID kPlainOwnerBoss{0x7F5302};  // a widget with neither
constexpr ClassID kProbeDialogBoss{0x7F5303};
constexpr ImplementationID kProbeControllerImpl{0x7F5310};

// What the queries answered while the dialog was open.
struct Seen {
  IPMUnknown* controllerBoss = nullptr;
  IPMUnknown* modelBoss = nullptr;
  bool panelController = false;
};
Seen gSeen;

class ProbeController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;
  void InitializeDialogFields(IActiveContext*) override {
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    InterfacePtr<IQZJobsModel> model(QueryJobModel());
    InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
    // Interfaces of one boss answer each other's queries: the model's boss
    // is told by asking it for the controller.
    gSeen.controllerBoss = controller.get();
    gSeen.modelBoss = model ? InterfacePtr<IQZJobsController>(model.get(), IID_IQZJOBSCONTROLLER).get() : nullptr;
    gSeen.panelController = panel != nullptr;
  }
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
};
CREATE_PMINTERFACE(ProbeController, kProbeControllerImpl)

const bool gTable = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  ComponentRegistry::RegisterBossTable(
      "GenericJobDialogControllerTest",
      {{kOwnerPanelBoss,
        "kOwnerPanelBoss",
        {view, {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}},
       {kPlainOwnerBoss, "kPlainOwnerBoss", {view}},
       {kProbeDialogBoss,
        "kProbeDialogBoss",
        {view, {IID_ISUBJECT, kSubjectImpl}, {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
         {IID_IDIALOGCONTROLLER, kProbeControllerImpl}}}});
  ViewResource dialog;
  dialog.plugInID = kPlugIn;
  dialog.rsrcID = kDialogRsrc;
  dialog.root = HostWidgets::Widget(WidgetKind::kPanel, 0x7F5320);
  dialog.root.boss = kProbeDialogBoss;
  dialog.root.children = {HostWidgets::Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK")};
  HostWidgets::RegisterViewResource(dialog);
  return true;
}();

Seen OpenOver(IControlView* owner) {
  gSeen = Seen();
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, kPlugIn, 0x56494557, kDialogRsrc}));
  HostUIUser::QueueTurn({kDialogRsrc, [&] { EXPECT_EQ(dialog->GetOwner(), owner); }});
  dialog->Open(owner);
  EXPECT_EQ(dialog->GetOwner(), nullptr) << "a closed dialog holds no owner";
  return gSeen;
}

TEST(GenericJobDialogControllerTest, AJobDialogWorksOnThePanelItWasOpenedOverElseOnTheWorkspace) {
  ScopedHostSession session;
  HostUIUser::Reset();
  InterfacePtr<IQZJobsController> workspaceController(qztest::WorkspaceData<IQZJobsController>());
  ASSERT_TRUE(workspaceController);
  InterfacePtr<IQZJobsController> panelController(CreateObject2<IQZJobsController>(kOwnerPanelBoss, IID_IQZJOBSCONTROLLER));
  InterfacePtr<IControlView> panel(panelController.get(), IID_ICONTROLVIEW);
  InterfacePtr<IControlView> plain(CreateObject2<IControlView>(kPlainOwnerBoss, IID_ICONTROLVIEW));

  const Seen overPanel = OpenOver(panel.get());
  EXPECT_EQ(overPanel.controllerBoss, panelController.get()) << "the panel's list, not the workspace's";
  EXPECT_EQ(overPanel.modelBoss, panelController.get());
  EXPECT_FALSE(overPanel.panelController) << "the owner is no jobs panel";

  for (IControlView* owner : {static_cast<IControlView*>(nullptr), plain.get()}) {
    const Seen fallback = OpenOver(owner);
    EXPECT_EQ(fallback.controllerBoss, workspaceController.get());
    EXPECT_EQ(fallback.modelBoss, workspaceController.get());
    EXPECT_FALSE(fallback.panelController);
  }
  HostUIUser::Reset();
}

}  // namespace

}  // namespace generic_job_dialog_controller_test
