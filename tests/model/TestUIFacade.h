#pragma once
// The UI plug-in's side of the facade, as far as the broadcasts need it: the
// panels' widget IDs, and alerts shown through the host's alert service. It
// goes on the session workspace for the fixtures that load "the UI plug-in";
// every other call answers neutrally.
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostIDs.h"
#include "IQZUIFacade.h"
#include "QZUIDialogRsrcIDs.h"

class IQZJobsModel;

namespace qztest {

struct TestUIState {
  K2Vector<int32> panelIDs;
  // The panels the user can see; the others are hidden.
  K2Vector<int32> visiblePanelIDs;
  // Commands waiting on the queue each time the model asked for the panels.
  std::vector<int32> queuedWhenPanelsAsked;
  // What the remarks palette answers for any job.
  PMString remarksXML;
  // The job keys the model asked to re-adorn, in order.
  std::vector<std::string> adornedJobs;
  // The page items the model asked to show a job's adornment on, in order.
  std::vector<UIDRef> adornedItems;
  // The forwarded calls the facade received, by name, in order.
  std::vector<std::string> calls;
  // Each line the model gave the jobs panels, in order.
  std::vector<std::string> panelLines;
  // A call of this name throws std::runtime_error once recorded (a UI fault).
  std::string throwOnCall;
  // The answers of the facade's yes/no questions.
  bool16 documentVisible = kFalse;
  bool16 loginAnswer = kFalse;
  bool16 checkoutStateAnswer = kFalse;
  // What every dialog the model shows by its ID answers.
  int16 dialogAnswer = 0;
  // Each placed-story state the model asked the UI to show, in order.
  struct PlacedState {
    int32 state;
    UIDRef item;
  };
  std::vector<PlacedState> placedStates;
  // What the layout selection dialog answers, and the job IDs it was asked about.
  PMString selectedLayout;
  int16 selectOpenAll = 0;
  std::vector<PMString> layoutSelectionsAsked;
  // The stories the user may check in (being edited), and each story whose
  // undo stack the model had cleared, in order.
  std::vector<UIDRef> storiesInEdit;
  std::vector<UIDRef> undoCleared;
  // What bringing a document's placed stories up to date answers.
  bool16 updatePlacementsAnswer = kTrue;
  // The stories checked out in the host, and the selection on the page.
  std::vector<UIDRef> storiesCheckedOut;
  // The frames whose story the host would let the user check out.
  std::vector<UIDRef> framesCheckoutable;
  UIDList selectedItems;
  // Each job-details dialog the model reopened: its mode and the data's
  // parent job ID.
  struct JobDetailsDialog {
    int32 functionType;
    PMString parentJobID;
  };
  std::vector<JobDetailsDialog> jobDetailsDialogs;
  // Whether the UI opens a withdrawn copy it is asked to (through the host's
  // open, without user interface); otherwise it answers an error.
  bool16 opensWithdrawnCopies = kFalse;
  // Whether the UI's logout runs the model's, as the UI plug-in's logout
  // does; otherwise it answers 0 and does nothing.
  bool16 logoutRunsModelLogout = kFalse;
};
TestUIState& TestUI();

// Opens a jobs panel of the boss (a control view with a jobs model) under
// the widget ID, lists it among the UI's panels and filters its model; the
// panel keeps the model that is returned.
IQZJobsModel* OpenJobsPanel(ClassID panelBoss, int32 widgetID, const char* filterID);

constexpr ImplementationID kTestUIFacadeImpl{0x7F5101};
constexpr int32 kQuestionDialogID = kQZUIConfirmationDialogRsrcID;
// The confirmations before a story placed in a layout is checked out: the
// layout is versioned first, or its placements are updated first.
constexpr int32 kSaveLayoutVersionDialogID = kQZUISaveLayoutVersionDialogRsrcID;
constexpr int32 kUpdatePlacementsDialogID = kQZUIUpdatePlacementsDialogRsrcID;
// Whether the links a relinking left unmatched leave the workflow.
constexpr int32 kRelinkFailureDialogID = kQZUIRelinkFailureDialogRsrcID;

// Puts the facade on every workspace made while it lives.
class ScopedTestUIPlugIn {
 public:
  ScopedTestUIPlugIn() {
    TestUI() = TestUIState();
    ComponentRegistry::RegisterBossTable("TestUIPlugIn",
                                         {{kWorkspaceBoss, "kWorkspaceBoss", {{IID_IQZUIFACADE, kTestUIFacadeImpl}}}});
  }
  ~ScopedTestUIPlugIn() { ComponentRegistry::UnregisterOwner("TestUIPlugIn"); }
};

}  // namespace qztest
