// The save-document prompt's observer: the boxes of the quit variant enable
// its buttons, check in and save version start their work for the chosen
// jobs, and documents the model closes while the prompt is open join its
// list.

#include "CDialogObserver.h"
#include "CJobsPanelUtils.h"
#include "CQZUISaveOnExitDialogController.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "IQZUIJobListData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
constexpr const char* kCQZUISaveOnExitDialogObserverClassName = "CQZUISaveOnExitDialogObserver";
constexpr PMReal kGrownHeight = 260.0;

class CQZUISaveOnExitDialogObserver : public CDialogObserver {
 public:
  explicit CQZUISaveOnExitDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUISaveVersionButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kQZUICheckInButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kQZUISaveOnExitRowCheckBoxWidgetID, IID_IBOOLEANCONTROLDATA);  // as the buttons
    // The close variant acts on its one job at once; the quit variant waits
    // until a job is ticked.
    CQZUISaveOnExitDialogController* controller = Controller();
    const int16 enable = controller && !controller->IsSaveOnExit();
    if (controller) {
      controller->EnableOrDisableWidget(kQZUISaveVersionButtonWidgetID, enable);
      controller->EnableOrDisableWidget(kQZUICheckInButtonWidgetID, enable);
    }
    AttachDetachNotifications(kTrue);
  }

  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    AttachDetachNotifications(kFalse);
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    QZUIUtils::RunWithRetry([&] {
      if (protocol == kQZUISaveOnCloseDocumentMsg) {
        AddAndRefreshList(changedBy);
        return;
      }
      const WidgetID widget = theSubject ? WidgetOf(theSubject) : kInvalidWidgetID;
      if (widget == kQZUISaveOnExitRowCheckBoxWidgetID && protocol == IID_ITRISTATECONTROLDATA) {
        EnableOrDisableButtons();
      } else if (theChange == kTrueStateMessage && widget == kQZUICheckInButtonWidgetID) {
        ProcessCheckin();
      } else if (theChange == kTrueStateMessage && widget == kQZUISaveVersionButtonWidgetID) {
        ProcessSaveVersion();
      }
    });
  }

  void AttachDetachNotifications(bool16 attach) {
    InterfacePtr<ISubject> subject = WorkspaceSubject();
    if (!subject) return;
    if (attach) {
      if (!subject->IsAttached(this, kQZUISaveOnCloseDocumentMsg))
        subject->AttachObserver(this, kQZUISaveOnCloseDocumentMsg);
    } else {
      subject->DetachObserver(this, kQZUISaveOnCloseDocumentMsg);
    }
  }

  // The model closes another managed document while this prompt is open:
  // its job joins the list once. The job ID stays the sender's (ISubject's
  // rule for change data): it is read here, copied into the list, never
  // freed.
  void AddAndRefreshList(const void* changedBy) {
    const auto* jobID = static_cast<const PMString*>(changedBy);
    if (!jobID || !AddToDocumentList(*jobID)) return;
    if (CQZUISaveOnExitDialogController* controller = Controller()) controller->BuildDocumentList();
    ResizeWindowSize();
    EnableOrDisableButtons();
  }

  bool16 AddToDocumentList(const PMString& jobID) {
    InterfacePtr<IQZUIJobIDListData> list(this, IID_IQZUIJOBIDLIST);
    if (!list) return kFalse;
    K2Vector<PMString> jobs = list->Get();
    for (const PMString& listed : jobs)
      if (listed == jobID) return kFalse;
    jobs.push_back(jobID);
    list->Set(jobs);
    return kTrue;
  }

  void EnableOrDisableButtons() {
    CQZUISaveOnExitDialogController* controller = Controller();
    if (!controller) return;
    const int16 enable = !GetSelectedJobs().empty();
    controller->EnableOrDisableWidget(kQZUISaveVersionButtonWidgetID, enable);
    controller->EnableOrDisableWidget(kQZUICheckInButtonWidgetID, enable);
  }

  K2Vector<PMString> GetSelectedJobs() {
    K2Vector<PMString> selected;
    CQZUISaveOnExitDialogController* controller = Controller();
    InterfacePtr<IViewListBoxControlData> listBox(
        controller ? controller->GetWidgetControlView(kQZUISaveOnExitListBoxWidgetID) : nullptr,
        IID_IVIEWLISTBOXCONTROLDATA);
    for (int32 i = 0; listBox && i < listBox->Length(); ++i) {
      InterfacePtr<IPanelControlData> row(listBox->Get(i), IID_IPANELCONTROLDATA);
      if (!row) continue;
      InterfacePtr<ITriStateControlData> box(row->FindWidget(kQZUISaveOnExitRowCheckBoxWidgetID),
                                             IID_ITRISTATECONTROLDATA);
      if (box && box->GetState() == ITriStateControlData::kSelected)
        selected.push_back(GetTextControlData(row.get(), kQZUISaveOnExitRowJobIDWidgetID));
    }
    return selected;
  }

  static PMString GetTextControlData(IPanelControlData* panel, WidgetID widgetID) {
    InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(widgetID) : nullptr, IID_ITEXTCONTROLDATA);
    return text ? text->GetString() : PMString();
  }

  bool16 IsMultiSelectDialog() {
    CQZUISaveOnExitDialogController* controller = Controller();
    return controller && controller->IsWidgetVisible(kQZUISaveOnExitListGroupWidgetID);
  }

  K2Vector<PMString> GetJobs() {
    if (IsMultiSelectDialog()) return GetSelectedJobs();
    CQZUISaveOnExitDialogController* controller = Controller();
    return controller ? controller->GetModifiedJobs() : K2Vector<PMString>();
  }

  void ProcessSaveVersion() {
    InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Query<IQZJobsController>();
    if (!controller) return;
    controller->SaveVersion(GetJobs(), CJobsPanelUtils::GetQuzaraPanelID(), 0);
    // Closed as an answer, not a cancel: whoever opened the prompt (the quit
    // handler) goes on.
    CloseDialog(kTrue);
  }

  void ProcessCheckin() {
    QZUIUtils::Log(kCQZUISaveOnExitDialogObserverClassName, "ProcessCheckin", "");
    InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Query<IQZJobsController>();
    if (!controller) return;
    const K2Vector<PMString> jobs = GetJobs();
    controller->SetCanCloseOnCheckin(jobs, kFalse);
    // The prompt closes before the check-in runs: a check-in at quit runs
    // to its end inside this call, and its own messages must not stack on
    // a prompt that is done with.
    CQZUISaveOnExitDialogController* dialogController = Controller();
    const bool16 foreground = dialogController ? dialogController->IsSaveOnExit() : kFalse;
    CloseDialog(kTrue);
    InitiateCheckinCommand(jobs, foreground);
  }

  int32 InitiateCheckinCommand(const K2Vector<PMString>& jobs, bool16 foreground) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUIInitiateCheckinCmdBoss));
    InterfacePtr<IQZUIJobIDListData> list(command.get(), IID_IQZUIJOBIDLIST);
    InterfacePtr<IBoolData> flag(command.get(), IID_IQZUICHECKINFOREGROUND);
    if (!command || !list || !flag) return 1;
    list->Set(jobs);
    flag->Set(foreground);
    command->SetUndoability(ICommand::kRegularUndo);
    // At quit the check-in runs now, so the host quits only after it; on
    // close it runs from the queue once the closing is done.
    if (foreground)
      CmdUtils::ProcessCommand(command.get());
    else
      CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
    return 0;
  }

  void ResizeWindowSize() {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) return;
    const PMRect frame = view->GetFrame();
    view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + kGrownHeight), kTrue);
  }

 private:
  CQZUISaveOnExitDialogController* Controller() {
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    return static_cast<CQZUISaveOnExitDialogController*>(controller.get());
  }

  static InterfacePtr<ISubject> WorkspaceSubject() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    return InterfacePtr<ISubject>(workspace.get(), IID_ISUBJECT);
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUISaveOnExitDialogObserver, kQZUISaveOnExitDialogObserverImpl)
