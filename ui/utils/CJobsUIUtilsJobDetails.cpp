// Opening the job-details and set-profile dialogs for the rest of the UI,
// and handing their results back to the jobs controller.
#include <memory>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IBoolData.h"
#include "IQZUtils.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "IStringData.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIUtils.h"
#include "SelectableDialogs.h"

namespace {
const PMString kCJobsUIUtilsJobDetailsClassName("CJobsUIUtils");

CJobsUIUtils::JobDetailsDlgDataWriter& Writer() {
  static CJobsUIUtils::JobDetailsDlgDataWriter writer;
  return writer;
}

InterfacePtr<IQZJobsController> WorkspaceController() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? InterfacePtr<IQZJobsController>(workspace.get(), IID_IQZJOBSCONTROLLER)
                   : InterfacePtr<IQZJobsController>();
}

// The dialog's data is the dialog's own: its setup goes through the writer
// the dialog installs when the plug-in loads. Without one (a plug-in built
// without its dialogs) the dialog cannot be told what it is for and is not
// opened.
bool WriteDialogData(IDialog* dialog, const CJobsUIUtils::JobDetailsDlgSetup& setup) {
  if (!Writer()) {
    QZUIUtils::LogError(kCJobsUIUtilsJobDetailsClassName, "OpenJobDetailsDlg", "the job-details dialog's data writer is not installed");
    return false;
  }
  return Writer()(dialog->GetDialogPanel(), setup);
}

int16 OpenAndAnswer(IDialog* dialog, IControlView* panelView) {
  dialog->Open(panelView, kTrue);
  InterfacePtr<IBoolData> result(dialog->GetDialogPanel(), IID_IQZUIDIALOGRESULT);
  return result && result->Get() ? 1 : 0;
}
}  // namespace

void CJobsUIUtils::SetJobDetailsDlgDataWriter(JobDetailsDlgDataWriter writer) { Writer() = std::move(writer); }

int16 CJobsUIUtils::OpenJobDetailsDlg(int32 functionType, IControlView* panelView, PMString jobID,
                                      PMString parentJobID, UIDRef frame, PMString workFile) {
  QZUIUtils::LogInfo(kCJobsUIUtilsJobDetailsClassName, "OpenJobDetailsDlg", "");
  if (functionType == 8) {
    // A check-in shows the job as the server has it now, and the panels
    // bring the placed stories' state up to date.
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) {
      K2Vector<PMString> one;
      one.push_back(jobID);
      utils->FetchJobsAndUpdate(one, kTrue);
      utils->Broadcast(kQZMPlacedICMLStateChangedMsg, PMString());
    }
  }
  InterfacePtr<IDialog> dialog(CreateJobDetailsDlg());
  if (!dialog) return 0;
  QZUIUtils::SetDialogTitle(dialog.get(), GetJobDlgTitle(functionType, jobID, parentJobID, panelView));
  JobDetailsDlgSetup setup;
  setup.functionType = functionType;
  setup.jobID = jobID;
  setup.parentJobID = parentJobID;
  setup.frame = frame;
  setup.workFile = workFile;
  if (!WriteDialogData(dialog.get(), setup)) return 0;
  SetDefaultPanel(dialog.get());
  return OpenAndAnswer(dialog.get(), panelView);
}

int16 CJobsUIUtils::OpenJobDetailsDlg(const CQZMCreateOrUpdateJobData& data, int32 functionType) {
  QZUIUtils::LogInfo(kCJobsUIUtilsJobDetailsClassName, "OpenJobDetailsDlg", "");
  InterfacePtr<IDialog> dialog(CreateJobDetailsDlg());
  if (!dialog) return 0;
  const K2Vector<CQZJobTO> jobs = data.GetJobTOs();
  const PMString jobID = jobs.empty() ? PMString() : jobs[0].GetJobID();
  IControlView* panelView = CJobsPanelUtils::GetJobsPanelView(data.GetPanelID());
  QZUIUtils::SetDialogTitle(dialog.get(), GetJobDlgTitle(functionType, jobID, data.GetParentJobID(), panelView));
  JobDetailsDlgSetup setup;
  setup.functionType = functionType;
  setup.jobID = jobID;
  setup.parentJobID = data.GetParentJobID();
  setup.preparedData = std::make_shared<CQZMCreateOrUpdateJobData>(data);
  if (!WriteDialogData(dialog.get(), setup)) return 0;
  SetDefaultPanel(dialog.get());
  return OpenAndAnswer(dialog.get(), panelView);
}

IDialog* CJobsUIUtils::CreateJobDetailsDlg() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IServiceRegistry> registry(session, IID_ISERVICEREGISTRY);
  if (!registry) return nullptr;
  InterfacePtr<IPMUnknown> provider(
      registry->QueryServiceProviderByClassID(kDialogCreatorService, kQZUIJobDetailsDialogCreatorBoss));
  InterfacePtr<IDialogCreator> creator(provider.get(), IID_IDIALOGCREATOR);
  return creator ? creator->CreateDialog() : nullptr;
}

PMString CJobsUIUtils::GetJobDlgTitle(int32 functionType, PMString jobID, PMString parentJobID,
                                      IControlView* panelView) {
  // The title says what the dialog will do with the job, as its default
  // button does.
  const char* key = "0x1aa100kQZUIJobDetailsDialogTitleKey";
  if (functionType >= 0 && functionType <= 2)
    key = "0x1aa100kQZUIJobDetailsNewJobTitleKey";
  else if (functionType >= 3 && functionType <= 5)
    key = "0x1aa100kQZUIJobDetailsNewChildJobTitleKey";
  else if (functionType == 6 || functionType == 7)
    key = "0x1aa100kQZUIJobDetailsEditJobTitleKey";
  else if (functionType == 8 || functionType == 9)
    key = "0x1aa100kQZUIJobDetailsCheckInTitleKey";
  PMString title = HostStrings::Translate(PMString(key));
  InterfacePtr<IQZJobsController> controller;
  if (panelView) controller = InterfacePtr<IQZJobsController>(panelView, IID_IQZJOBSCONTROLLER);
  PMString path("/");
  if (functionType >= 3 && functionType <= 5) {
    const std::unique_ptr<CQZJobTO> parent(FetchJobDetails(parentJobID, controller.get()));
    path = parent ? parent->GetJobPath("/") + "/" : PMString();
  } else if (functionType >= 6 && functionType <= 9) {
    const std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobID, controller.get()));
    path = job ? job->GetJobPath("/") : PMString();
  }
  // The top of the tree has no name to show: "New Job - /" reads as a
  // stray character, so the title then names only what the dialog is for.
  if (path == PMString("/")) title = QZUIUtils::TextReplace(title, PMString(" - %JobPath%"), PMString());
  title = QZUIUtils::TextReplace(title, PMString("%JobPath%"), path);
  title.SetTranslatable(kFalse);
  return title;
}

void CJobsUIUtils::SetDefaultPanel(IDialog* dialog) {
  if (!dialog) return;
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
  IControlView* holder = panel ? panel->FindWidget(kQZUIJobDetailsSwitcherWidgetID, 9999) : nullptr;
  InterfacePtr<ISelectableDialogSwitcher> switcher(holder, IID_ISELECTABLEDIALOGSWITCHER);
  if (!switcher) return;
  switcher->SetDialogServiceID(kQZUIPluginID);
  switcher->SetSwitchWidgets(kSelectableDialogGroupWidgetID, kSelectableDialogListWidgetID,
                             kSelectableDialogTitleWidgetID);
  switcher->SwitchDialogPanelByID(kQZUIJobDlgMetaDataPanelWidgetID);
}

int16 CJobsUIUtils::ShowGenericSetProfileDialog(int32 dialogRsrcID, PMString title, PMString parentJobID,
                                                PMString& chosenProfile, IControlView* parentView) {
  QZUIUtils::LogInfo(kCJobsUIUtilsJobDetailsClassName, "ShowGenericSetProfileDialog", "");
  // A dialog that cannot be made was not confirmed: the caller goes on
  // with no profile chosen rather than with one the user never saw.
  InterfacePtr<IDialog> dialog(CreateNewDialog(dialogRsrcID, 0));
  if (!dialog) return 0;
  dialog->SetTitle(title);
  InterfacePtr<IStringData> parent(dialog->GetDialogPanel(), IID_IQZPARENTJOBID);
  if (!parent) return 0;
  parent->Set(parentJobID);
  dialog->Open(parentView, kTrue);
  InterfacePtr<IBoolData> confirmed(dialog->GetDialogPanel(), IID_IQZPROFILEDIALOGCONFIRMED);
  const int16 ok = confirmed && confirmed->Get() ? 1 : 0;
  if (ok) {
    InterfacePtr<IStringData> chosen(dialog->GetDialogPanel(), IID_IQZCHOSENPROFILEID);
    if (chosen) chosenProfile = chosen->Get();
  }
  return ok;
}

int16 CJobsUIUtils::SaveJobDetails(const CQZMCreateOrUpdateJobData& data, IQZJobsController* controller,
                                   int32 checkInState) {
  QZUIUtils::LogInfo(kCJobsUIUtilsJobDetailsClassName, "SaveJobDetails", "");
  InterfacePtr<IQZJobsController> chosen;
  if (controller) {
    controller->AddRef();
    chosen = InterfacePtr<IQZJobsController>(controller);
  } else {
    chosen = WorkspaceController();
  }
  if (!chosen) return 0;
  const CQZMCreateOrUpdateJobData copy(data);
  return chosen->SaveJobDetails(copy, checkInState) ? 1 : 0;
}

// Answers whether the rename went through: a caller that cannot tell a
// refused rename from a done one would show the new name as saved.
bool16 CJobsUIUtils::SaveJobName(CQZJobTO* job, IQZJobsController* controller, int32 checkInState) {
  QZUIUtils::LogInfo(kCJobsUIUtilsJobDetailsClassName, "SaveJobName", "");
  InterfacePtr<IQZJobsController> chosen;
  if (controller) {
    controller->AddRef();
    chosen = InterfacePtr<IQZJobsController>(controller);
  } else {
    chosen = WorkspaceController();
  }
  return chosen && job ? chosen->SaveJobName(job, checkInState) : kFalse;
}

void CJobsUIUtils::ShowErrorMessage() {
  QZUIUtils::LogInfo(kCJobsUIUtilsJobDetailsClassName, "ShowErrorMessage", "");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils) return;
  PMString message = utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA);
  message.SetTranslatable(kFalse);
  if (!message.IsEmpty()) utils->ShowAlert(PMString(), message, kQZUIMessageDialogRsrcID);
  utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
}

void CJobsUIUtils::InsertTextAtCursorPosition(PMString jobID) {
  QZUIUtils::LogInfo(kCJobsUIUtilsJobDetailsClassName, "InsertTextAtCursorPosition", "");
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IQZJobsModel> model(workspace.get(), IID_IQZJOBSMODEL);
  if (!model) return;
  QZUIUtils::InsertTextAtCursorPosition(model->GetJobContent(jobID));
}
