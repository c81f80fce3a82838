// The job-details dialog's metadata panel: the job's name, profile, status,
// assignee and notify box, working file, check-out box and note, filled for
// the function type, checked when the user confirms and written into the
// dialog's data. Its observer follows the profile and assignee choices.
#include <memory>

#include "CDialogObserver.h"
#include "CGenericJobDialogController.h"
#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IQZUIJobDetailsDlgData.h"
#include "IQZUtils.h"
#include "IStringListControlData.h"
#include "IWidgetParent.h"
#include "QZJobDetailsConfirmation.h"
#include "QZJobMetaDataWidgetStates.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIUtils.h"


namespace {
constexpr const char* kClassName = "CQZUIJobDlgMetaDataPanelController";
constexpr const char* kNoProfileKey = "0x1aa100kQZUINoneStringKey";
constexpr const char* kUnassignedKey = "0x1aa100kUnassignedUserKey";
using Data = IQZUIJobDetailsDlgData;

InterfacePtr<Data> DataOf(const IPMUnknown* widget) {
  return InterfacePtr<Data>(HostWidgets::QueryParentFor<Data>(widget, IID_IQZUIJOBDETAILSDLGDATA));
}

bool Existing(const Data* data) { return data->GetFunctionType() >= Data::kEditJobFunction; }
bool Restored(const Data* data) {
  const Data::FunctionType type = data->GetFunctionType();
  return type == Data::kCreateJobFailedFunction || type == Data::kCreateChildJobFailedFunction;
}

void AddStrings(IControlView* dropDown, const K2Vector<PMString>& names) {
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!list) return;
  for (PMString name : names) {
    name.SetTranslatable(kFalse);
    list->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
  }
}

class CQZUIJobDlgMetaDataPanelController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::RunWithRetry([this] { InitializeMetaDataFields(); });
    // The custom-metadata fields show once their controls are made.
    if (IControlView* fields = FindWidget(kQZUIJobDlgCMDFieldsWidgetID)) fields->Hide();
  }

  // Enables the panel's widget of that ID (redrawn), or disables it; nothing
  // for a widget the panel does not hold.
  virtual void EnableOrDisableWidget(WidgetID id, bool16 enable) {
    if (IControlView* view = FindWidget(id)) view->Enable(enable);
  }

  WidgetID ValidateDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kClassName, "ValidateDialogFields", "");
    InterfacePtr<Data> data = DataOf(this);
    if (!data) return kInvalidWidgetID;
    const PMString name = GetTextControlData(kQZUIJobDlgJobNameWidgetID);
    if (!QZUIUtils::IsValidString(name)) return kQZUIJobDlgJobNameWidgetID;
    PMString trimmed = name;
    trimmed.StripWhiteSpace();
    if (QZUIUtils::ValidateJobName(trimmed)) return kQZUIJobDlgJobNameWidgetID;
    if (!data->IsValidJobName(trimmed)) {
      QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUIValidationErrorTitleKey"),
                                   PMString("0x1aa100kQZUIJobNameExistsMsgKey"), kQZUIMessageDialogRsrcID);
      return kQZUIJobDlgJobNameWidgetID;
    }
    return kInvalidWidgetID;
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo(kClassName, "ApplyDialogFields", "");
    InterfacePtr<Data> data = DataOf(this);
    if (!data) return;
    PMString name = GetTextControlData(kQZUIJobDlgJobNameWidgetID);
    name.StripWhiteSpace();
    name.SetTranslatable(kFalse);
    data->SetJobName(name);
    data->SetProfile();
    data->SetStatus(QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgStatusWidgetID)));
    PMString assignee = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgAssigneeWidgetID));
    data->SetAssignee(assignee);
    data->SetNotifyAssignee(IsOn(kQZUIJobDlgNotifyAssigneeWidgetID));
    if (data->IsNewJobFunctionType()) data->SetCheckOutJob(IsOn(kQZUIJobDlgCheckOutWidgetID));
    data->SetNote(GetTextControlData(kQZUIJobDlgNoteWidgetID));
  }

  // Everything that follows a change of the chosen profile.
  void PostProfileSelectionProcess() {
    InterfacePtr<Data> data = DataOf(this);
    if (!data) return;
    PMString profile = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgProfileWidgetID));
    if (profile == PMString(kNoProfileKey)) profile = PMString();
    profile.SetTranslatable(kFalse);
    data->SetSelectedProfile(profile);
    ProcessStatusDD(data.get(), profile);
    ShowStates(data.get());
  }

  // The notify box follows the assignee chosen.
  void AssigneeChanged() {
    QZUIUtils::HandleNotifyAssigneeChkBox(FindWidget(kQZUIJobDlgAssigneeWidgetID),
                                          FindWidget(kQZUIJobDlgNotifyAssigneeWidgetID), kFalse);
    if (InterfacePtr<Data> data = DataOf(this); data) ShowStates(data.get());
  }

 private:
  bool16 IsOn(WidgetID id) const { return GetTriStateControlData(id); }

  void InitializeMetaDataFields() {
    QZUIUtils::LogInfo(kClassName, "InitializeMetaDataFields", "");
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    InterfacePtr<Data> data = DataOf(this);
    if (!data) return;
    const Data::FunctionType type = data->GetFunctionType();
    if (type == Data::kCheckInJobFunction || type == Data::kEditJobFunction) {
      std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(data->GetJobID(), controller.get()));
      if (job) data->SetJobTO(*job);
    }
    InitializeName(data.get(), controller.get());
    InitializeProfile(data.get());
    InitializeAssignee(data.get(), controller.get());
    InitializeWorkingFile(data.get());
    InitializeNote(data.get());
    ShowStates(data.get());
  }

  void InitializeName(Data* data, IQZJobsController* controller) {
    PMString name;
    if (Restored(data))
      name = data->GetJobTO().GetJobName();
    else if (Existing(data))
      name = controller ? controller->GetJobName(data->GetJobID()) : data->GetJobTO().GetJobName();
    else if (!data->GetWorkingFile().IsEmpty())
      name = CJobFileManager::GetJobName(data->GetWorkingFile());
    name.SetTranslatable(kFalse);
    SetTextControlData(kQZUIJobDlgJobNameWidgetID, name);
  }

  void InitializeProfile(Data* data) {
    PMString name;
    if (Restored(data) || Existing(data)) {
      name = data->GetJobTO().GetProfileName();
      data->SetSelectedProfile(name);
    }
    IControlView* dropDown = FindWidget(kQZUIJobDlgProfileWidgetID);
    QZUIUtils::ClearDropDownList(dropDown);
    if (InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA); list)
      list->AddString(PMString(kNoProfileKey), IStringListControlData::kEnd, kFalse, kFalse);
    AddStrings(dropDown, data->GetProfileNames());
    int32 index = -1;
    if (InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA); list && !name.IsEmpty())
      index = list->GetIndex(name);
    if (index < 0 && (Restored(data) || Existing(data))) index = 0;
    QZUIUtils::SelectIndex(dropDown, index, kFalse);
    PostProfileSelectionProcess();
  }

  void ProcessStatusDD(Data* data, const PMString& profile) {
    IControlView* dropDown = FindWidget(kQZUIJobDlgStatusWidgetID);
    QZUIUtils::ClearDropDownList(dropDown);
    const K2Vector<PMString> statuses = data->GetStatusList(profile);
    AddStrings(dropDown, statuses);
    const PMString current = data->GetCurrentStatus();
    int32 index = 0;
    for (int32 i = 0; i < static_cast<int32>(statuses.size()); ++i)
      if (statuses[i] == current) index = i;
    if (!statuses.empty()) QZUIUtils::SelectIndex(dropDown, index, kFalse);
  }

  void InitializeAssignee(Data* data, IQZJobsController* controller) {
    K2Vector<PMString> ids;
    if (Existing(data)) ids.push_back(data->GetJobID());
    std::unique_ptr<CQZAssignmentDataTO> found(controller ? controller->GetAssignedToList(ids) : nullptr);
    const CQZAssignmentDataTO assignment = found ? *found : CQZAssignmentDataTO();
    data->SetAssignmentData(assignment);
    IControlView* dropDown = FindWidget(kQZUIJobDlgAssigneeWidgetID);
    QZUIUtils::ClearDropDownList(dropDown);
    if (InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA); list) {
      list->AddString(PMString(), IStringListControlData::kEnd, kFalse, kFalse);
      list->AddString(PMString(kUnassignedKey), IStringListControlData::kEnd, kFalse, kFalse);
      K2Vector<PMString> groups, users;
      for (const CQZReferenceTO& group : assignment.GetGroups()) groups.push_back(group.GetReferenceName());
      for (const CQZReferenceTO& user : assignment.GetUsers()) users.push_back(user.GetReferenceName());
      list->AddString(PMString("-"), IStringListControlData::kEnd, kFalse, kFalse);
      AddStrings(dropDown, groups);
      list->AddString(PMString("-"), IStringListControlData::kEnd, kFalse, kFalse);
      AddStrings(dropDown, users);
    }
    PMString name;
    if (Restored(data) || Existing(data)) {
      name = data->GetJobTO().GetAssigneeName();
    } else if (InterfacePtr<IQZUtils> utils = QZServices::Utils(); utils) {
      name = utils->GetSessionInfoTO();
    }
    name.SetTranslatable(kFalse);
    QZUIUtils::SelectIndex(dropDown, QZUIUtils::GetDropDownIndex(name, dropDown), kFalse);
    const Data::FunctionType type = data->GetFunctionType();
    if (type == Data::kEditJobAltFunction || type == Data::kCheckInFailedFunction || Restored(data))
      SetTriStateControlData(kQZUIJobDlgNotifyAssigneeWidgetID, data->CanNotifyAssignee(), kFalse);
  }

  void InitializeWorkingFile(Data* data) {
    PMString shown = data->GetWorkingFile().IsEmpty() ? PMString() : IDFile(data->GetWorkingFile().GetUTF8String()).GetFileName();
    shown.SetTranslatable(kFalse);
    SetTextControlData(kQZUIJobDlgWorkingFileTextWidgetID, shown);
    if (data->IsNewJobFunctionType()) SetTriStateControlData(kQZUIJobDlgCheckOutWidgetID, data->CanCheckOutJob(), kFalse);
  }

  void InitializeNote(Data* data) {
    const Data::FunctionType type = data->GetFunctionType();
    PMString note;
    if (Restored(data) || type == Data::kEditJobAltFunction || type == Data::kCheckInFailedFunction)
      note = data->GetNote();
    note.SetTranslatable(kFalse);
    SetTextControlData(kQZUIJobDlgNoteWidgetID, note);
  }

  void ShowStates(Data* data) {
    QZJobMetaDataStateInputs in;
    in.type = data->GetFunctionType();
    const PMString profile = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgProfileWidgetID));
    in.profileChosen = !profile.IsEmpty() && profile != PMString(kNoProfileKey);
    in.canChangeStatus = data->CanChangeStatus(QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgStatusWidgetID)));
    const PMString statusID = data->GetJobTransistionTO().GetStatusTORef().GetID();
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    if (Existing(data) && !statusID.IsEmpty() && utils) {
      in.canChangeAssignment = utils->CanChangeAssignment(statusID);
      in.canEditMetadata = utils->CanEditMetadata(statusID);
    }
    const PMString assignee = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgAssigneeWidgetID));
    in.assigneeEligible = !assignee.IsEmpty() && assignee != PMString(kUnassignedKey) && assignee != PMString("-");
    const QZJobMetaDataWidgetStates states = QZJobMetaDataWidgetStatesFor(in);
    Enable(kQZUIJobDlgProfileWidgetID, states.profileEnabled);
    Enable(kQZUIJobDlgStatusWidgetID, states.statusEnabled);
    Enable(kQZUIJobDlgAssigneeWidgetID, states.assigneeEnabled);
    Enable(kQZUIJobDlgNotifyAssigneeWidgetID, states.notifyEnabled);
    Enable(kQZUIJobDlgMediaTypeListWidgetID, states.mediaEnabled);
    if (IControlView* group = FindWidget(kQZUIJobDlgCheckOutGroupWidgetID)) group->Show(states.checkOutShown);
  }

  void Enable(WidgetID id, bool enable) { EnableOrDisableWidget(id, enable ? kTrue : kFalse); }
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataPanelController, kQZUIJobDlgMetaDataPanelControllerImpl)

class CQZUIJobDlgMetaDataPanelObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUIJobDlgProfileWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    AttachToWidget(kQZUIJobDlgAssigneeWidgetID, IID_IDROPDOWNLISTCONTROLLER);
  }
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (protocol != IID_IDROPDOWNLISTCONTROLLER) return;
    InterfacePtr<IDialogController> own(this, IID_IDIALOGCONTROLLER);
    auto* controller = static_cast<CQZUIJobDlgMetaDataPanelController*>(own.get());
    if (!controller) return;
    const WidgetID changed = WidgetOf(theSubject);
    if (changed == kQZUIJobDlgProfileWidgetID) controller->PostProfileSelectionProcess();
    if (changed == kQZUIJobDlgAssigneeWidgetID) controller->AssigneeChanged();
  }
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataPanelObserver, kQZUIJobDlgMetaDataPanelObserverImpl)

}  // namespace
