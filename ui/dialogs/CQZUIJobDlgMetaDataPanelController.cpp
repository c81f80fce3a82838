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
#include "HostTextValidation.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IQZUIJobDetailsDlgData.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "SelectableDialogs.h"
#include "IStringListControlData.h"
#include "IWidgetParent.h"
#include "QZJobDetailsConfirmation.h"
#include "QZJobMetaDataWidgetStates.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIUtils.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "HostUI.h"
#include "IDocumentCommands.h"
#include "ITip.h"
#include "UtilsBoss.h"
#include "IDialog.h"
#include "IPanorama.h"
#include "IQZUI_CMD_EditControl.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "QZJobMetaDataPanelRules.h"
#include <algorithm>


namespace {
constexpr const char* kCQZUIJobDlgMetaDataPanelControllerClassName = "CQZUIJobDlgMetaDataPanelController";
constexpr const char* kCQZUIJobDlgMetaDataPanelControllerNoProfileKey = "0x1aa100kQZUINoneStringKey";
constexpr const char* kUnassignedKey = "0x1aa100kUnassignedUserKey";
using Data = IQZUIJobDetailsDlgData;

InterfacePtr<Data> CQZUIJobDlgMetaDataPanelControllerDataOf(const IPMUnknown* widget) {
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
    QZUIUtils::LogInfo(kCQZUIJobDlgMetaDataPanelControllerClassName, "ValidateDialogFields", "");
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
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
    QZUIUtils::LogInfo(kCQZUIJobDlgMetaDataPanelControllerClassName, "ApplyDialogFields", "");
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
    if (!data) return;
    data->Reset();
    UpdateSMDValues(data.get());
    UpdateCMDValues(data.get());
  }

  // The standard fields into the dialog's data. The working file is there
  // already: it was kept when it was chosen.
  void UpdateSMDValues(Data* data) {
    // Stripped as the name check strips it: the name judged is the name kept.
    PMString name = GetTextControlData(kQZUIJobDlgJobNameWidgetID);
    name.StripWhiteSpace();
    name.SetTranslatable(kFalse);
    data->SetJobName(name);
    data->SetProfile();
    data->SetCheckOutJob(IsOn(kQZUIJobDlgCheckOutWidgetID));
    data->SetStatus(QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgStatusWidgetID)));
    data->SetAssignee(QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgAssigneeWidgetID)));
    data->SetNotifyAssignee(IsOn(kQZUIJobDlgNotifyAssigneeWidgetID));
    data->SetMediaTypes(CJobsUIUtils::GetCheckedValues(FindWidget(kQZUIJobDlgMediaTypeListWidgetID)));
    data->SetNote(GetTextControlData(kQZUIJobDlgNoteWidgetID));
  }

  // OK follows the panel's validity. The custom fields are asked only when
  // the standard ones pass.
  virtual void ValidateMetaDataFields() {
    const bool valid = ValidateSMDFields() && ValidateCMDFields();
    if (IControlView* ok = OKButton()) ok->Enable(valid ? kTrue : kFalse, kTrue);
  }

  // The name, the profile and the working file; the OK button's tip says
  // when the working file is the reason OK stays disabled.
  bool16 ValidateSMDFields() {
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
    if (!data) return kFalse;
    QZJobMetaDataPanelRules::ValidityInputs in;
    in.name = GetTextControlData(kQZUIJobDlgJobNameWidgetID);
    in.profile = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgProfileWidgetID));
    const PMString file = data->GetWorkingFile();
    in.inDesignFileInInCopy =
        !file.IsEmpty() && CJobFileManager::IsInDesignFile(file) && QZUIUtils::IsIncopyApplication();
    PMString name = in.name;
    name.StripWhiteSpace();
    in.nameTaken = !name.IsEmpty() && !data->IsValidJobName(name);
    const QZJobMetaDataPanelRules::OKState state = QZJobMetaDataPanelRules::StandardFieldsState(in);
    SetInvalidWorkfileToolTip(!in.inDesignFileInInCopy, PMString("0x1aa100kQZUIInvalidWorkfileToolTipKey"));
    return state.enabled ? kTrue : kFalse;
  }

  // The OK button's tip says why a working file keeps it disabled; empty
  // when the file is acceptable.
  void SetInvalidWorkfileToolTip(bool16 valid, const PMString& key) {
    InterfacePtr<IStringData> tip(OKButton(), IID_IQZUIBUTTONTOOLTIPTEXT);
    if (!tip) return;
    tip->Set(valid ? PMString() : key);
    if (IControlView* ok = OKButton()) ok->Invalidate();
  }

  // A name taken from a file may already be used where the job is made: the
  // user is told at once and the name box takes the focus, rather than
  // learning it only when OK is refused. The name is stripped as it is
  // where it is applied.
  // The name box's validator judges it (it strips the name as it is
  // stripped where it is applied); a refusal is reported by the host and
  // the box takes the focus.
  void ValidateName(const PMString&) {
    if (IControlView* box = FindWidget(kQZUIJobDlgJobNameWidgetID)) HostTextValidation::Validate(box);
  }

  // A working file chosen (or given): shown, a name proposed, kept in the
  // data, and the check-out box, links and profile list follow it.
  virtual void ProcessWorkFile(const IDFile& file) {
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
    if (!data) return;
    PMString shown = file.GetFileName();
    shown.SetTranslatable(kFalse);
    SetTextControlData(kQZUIJobDlgWorkingFileTextWidgetID, shown);
    PMString typed = GetTextControlData(kQZUIJobDlgJobNameWidgetID);
    typed.StripWhiteSpace();
    if (typed.IsEmpty()) {
      const PMString derived = QZJobMetaDataPanelRules::NameFromFile(shown);
      SetTextControlData(kQZUIJobDlgJobNameWidgetID, derived);
      if (!derived.IsEmpty()) ValidateName(derived);
    }
    PMString path = file.GetPathString();
    path.SetTranslatable(kFalse);
    data->SetWorkingFile(path);
    ProcessChekoutChkBox();
    SetUnManagedLinks(data.get());
    FilterAndPopulateProfileDD(data.get());
  }

  // Unmanaged links of the working file become child jobs: only a profile
  // that can have children takes them.
  bool ProfileAllowsLinks(Data* data) const {
    const PMString profileID = data->GetSelectedProfileID();
    if (profileID.IsEmpty()) return true;
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    if (!utils) return true;
    // The profile's child profiles as the links panel offers them.
    return !utils->GetChildProfiles(profileID).empty() || utils->GetDNAInfo(profileID).IsAllChildProfileSetting();
  }

  // The working file's unmanaged links handed to the links panel, anew.
  void SetUnManagedLinks(Data* data) {
    if (!data->IsNewJobFunctionType() && !data->IsCheckInFunctionType()) return;
    data->ClearUnMangedLinksData();
    const PMString path = data->GetWorkingFile();
    if (ProfileAllowsLinks(data) && !path.IsEmpty()) {
      const IDFile file(path.GetUTF8String());
      if (FileUtils::DoesFileExist(file)) data->SetUnManagedLinks(file);
    }
    RefreshPanelsTree();
  }

  // After a change of profile: its links, or none when it takes no children.
  void ProcessLinksPanel(Data* data) {
    if (!ProfileAllowsLinks(data))
      data->ClearUnMangedLinksData();
    else if (data->GetUnManagedLinks().empty())
      SetUnManagedLinks(data);
    RefreshPanelsTree();
  }

  // The dialog's panel list asks its panels again: their names (the
  // metadata panel's required title) and the links panel's state.
  void RefreshPanelsTree() {
    IControlView* root = DialogRoot();
    InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
    IControlView* list = panel ? panel->FindWidget(kSelectableDialogListWidgetID) : nullptr;
    InterfacePtr<ITreeViewMgr> tree(list, IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(list, IID_ITREEVIEWHIERARCHYADAPTER);
    // The panels stay the same ones: each row is asked again for its name
    // and state, and the row of the panel shown stays selected.
    if (!tree || !adapter) return;
    const NodeID top = adapter->GetRootNode();
    for (int32 i = 0; i < adapter->GetNumChildren(top); ++i) tree->NodeChanged(adapter->GetNthChild(top, i));
  }

  // The front document may become the working file: it is saved, carries
  // no job, and in the story editor is no managed story.
  void EnableOrDisableAddActiveButton() {
    EnableOrDisableWidget(kQZUIJobDlgAddActiveDocWidgetID, CanAddActiveDoc(true) ? kTrue : kFalse);
  }

  // The front document's file when it may become the working file (the
  // story-editor test only where asked); an empty path otherwise.
  static PMString ActiveDocFile(bool storyEditorTest) {
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    if (!docs) return PMString();
    const UIDRef front = docs->GetFrontDocRef();
    if (front == kInvalidUIDRef || docs->HasJobIDTag(front)) return PMString();
    if (storyEditorTest && QZUIUtils::IsIncopyApplication() && docs->IsQuzaraManagedICML(front)) return PMString();
    const IDFile file = docs->GetDocFile(front);
    if (file.GetPathString().IsEmpty() || !FileUtils::DoesFileExist(file)) return PMString();
    return file.GetPathString();
  }
  static bool CanAddActiveDoc(bool storyEditorTest) { return !ActiveDocFile(storyEditorTest).IsEmpty(); }

  // The media types of the session, the job's own selected.
  void InitializeMediaType(Data* data, IQZJobsController* controller) {
    InterfacePtr<IQZJobsController> chosen(controller);
    if (controller) controller->AddRef();
    const K2Vector<CQZTargetMediaTO> mediaTypes = CJobsUIUtils::GetMediaTypeList(chosen);
    data->SetMediaTypeList(mediaTypes);
    const Data::FunctionType type = data->GetFunctionType();
    K2Vector<CQZJobTO*> jobs;
    std::unique_ptr<CQZJobTO> job;
    if (Restored(data) || type == Data::kEditJobFunction || type == Data::kEditJobAltFunction ||
        data->IsCheckInFunctionType()) {
      job = std::make_unique<CQZJobTO>(data->GetJobTO());
      jobs.push_back(job.get());
    }
    CJobsUIUtils::BuildMediaTypeListBox(FindWidget(kQZUIJobDlgMediaTypeListWidgetID), mediaTypes, jobs);
  }

  // With a working file, the profiles whose jobs take no file go from the
  // list; the choice made stays.
  void FilterAndPopulateProfileDD(Data* data) {
    if (!data->IsNewJobFunctionType() || data->GetWorkingFile().IsEmpty()) return;
    data->FilterProfiles();
    const PMString selected = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgProfileWidgetID));
    PopulateProfileDD(data->BuildProfileNames(data->GetProfiles()));
    SelectProfile(data, selected, kFalse);
  }

  void ProcessChekoutChkBox() {
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
    if (!data) return;
    QZJobMetaDataPanelRules::CheckOutInputs in;
    in.newJob = data->IsNewJobFunctionType() != 0;
    const PMString file = data->GetWorkingFile();
    in.workingFile = !file.IsEmpty();
    in.inDesignFile = in.workingFile && CJobFileManager::IsInDesignFile(file);
    in.inCopyFile = in.workingFile && CJobFileManager::IsInCopyFile(file);
    in.hostIsInCopy = QZUIUtils::IsIncopyApplication() != 0;
    std::string app = CJobFileManager::GetApplicationName().GetUTF8String();
    std::transform(app.begin(), app.end(), app.begin(), ::tolower);
    in.appIsInDesign = app.find("indesign") != std::string::npos;
    const PMString profile = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgProfileWidgetID));
    in.profileNamed = !profile.IsEmpty();
    in.vornithProfile = in.profileNamed && data->GetProfile(profile).IsVornithProfile();
    in.dataChecksOut = data->CanCheckOutJob() != 0;
    const QZJobMetaDataPanelRules::CheckOutBox box = QZJobMetaDataPanelRules::CheckOutBoxFor(in);
    if (IControlView* group = FindWidget(kQZUIJobDlgCheckOutGroupWidgetID)) group->Show(box.shown);
    if (!box.shown) return;
    if (box.forbidden) data->SetCheckOutJob(kFalse);
    EnableOrDisableWidget(kQZUIJobDlgCheckOutWidgetID, box.enabled);
    SetTriStateControlData(kQZUIJobDlgCheckOutWidgetID, box.selected, kFalse);
  }

  // The custom-metadata controls of the chosen profile, one per visible
  // field by name; the observer (when the panel is attached) follows them.
  void InitializeCMDFields(Data* data, IObserver* observer) {
    ClearCMDFields();
    const PMString profileID = data->GetSelectedProfileID();
    if (profileID.IsEmpty()) {
      UpdatePanelName(kFalse);
      return;
    }
    CQZJobTO job = data->GetJobTO();
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    K2Vector<CQZCustomMetaDataFieldTO> fields =
        utils ? utils->GetCMDFieldsForProfile(profileID, 0) : K2Vector<CQZCustomMetaDataFieldTO>();
    const bool16 required = HasRequiredField(fields);
    CustomMetaDataFieldTOCompare compare;
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const CQZCustomMetaDataFieldTO& a, const CQZCustomMetaDataFieldTO& b) {
                       return compare.Compare(a, b);
                     });
    if (IControlView* section = FindWidget(kQZUIJobDlgCMDSectionWidgetID)) section->Show(!fields.empty());
    for (const CQZCustomMetaDataFieldTO& field : fields) AddCMDField(field, &job, observer);
    UpdatePanelName(required);
    ApplyEVELayout();
  }

  // Any field that must be filled: the panel's title says so.
  static bool16 HasRequiredField(const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
    for (const CQZCustomMetaDataFieldTO& field : fields)
      if (!field.IsNullable()) return kTrue;
    return kFalse;
  }

  // The scroll panel as tall as the content, never taller than the
  // metadata panel's room, and back at its start.
  virtual void ApplyEVELayout() {
    IControlView* content = FindWidget(kQZUIJobDlgMetaDataContentWidgetID);
    IControlView* scroll = FindWidget(kQZUIJobDlgMetaDataScrollPanelWidgetID);
    if (!content || !scroll) return;
    const PMRect frame = scroll->GetFrame();
    // The content as wide as the panel (it never scrolls sideways); its
    // height stays its rows': a frame of no height is measured from them.
    if (content->GetFrame().Width() != frame.Width())
      content->SetFrame(PMRect(0, 0, frame.Width(), 0), kTrue);
    // The scroll panel keeps the metadata panel's whole room, its declared
    // height, whatever the content measures: the measure follows the
    // model's row heights, and a window's rows may be taller, so a panel cut
    // to the measure would hide its last row (the Note box) with nothing to
    // scroll. A shorter content shows whole in it.
    const PMRect panelFrame(0, 0, frame.Width(), kQZUIJobDlgMetaDataScrollPanelHeight);
    ResizePanel(kQZUIJobDlgMetaDataScrollPanelWidgetID, panelFrame);
    NotifyPanelScrollEvent(scroll);
  }

  // The widget keeps its place and width and takes the rectangle's height.
  void ResizePanel(WidgetID id, const PMRect& rect) {
    IControlView* view = FindWidget(id);
    if (!view) return;
    const PMRect frame = view->GetFrame();
    view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + rect.Height()), kTrue);
  }

  void NotifyPanelScrollEvent(IControlView* view) {
    InterfacePtr<IPanorama> panorama(view, IID_IPANORAMA);
    InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
    if (!panorama) return;
    if (subject) subject->Change(kPanoramaChangedMessage, IID_IPANORAMA, view);
    panorama->ScrollTo(PMPoint(0, 0), kTrue);
  }

  void ClearCMDFields() {
    if (IControlView* section = FindWidget(kQZUIJobDlgCMDSectionWidgetID)) section->Hide();
    InterfacePtr<IPanelControlData> fields(FindWidget(kQZUIJobDlgCMDFieldsWidgetID), IID_IPANELCONTROLDATA);
    if (!fields) return;
    for (int32 i = 0; i < fields->Length(); ++i) fields->GetWidget(i)->Hide();
    fields->ReleaseAll(kTrue);
  }

  void EnableOrDisableCMDWidget(bool16 enable) {
    for (IQZUI_CMD_EditControl* control : Controls()) control->EnableOrDisable(enable);
  }

  // The edit controls in container order.
  std::vector<IQZUI_CMD_EditControl*> Controls() const {
    std::vector<IQZUI_CMD_EditControl*> controls;
    InterfacePtr<IPanelControlData> fields(FindWidget(kQZUIJobDlgCMDFieldsWidgetID), IID_IPANELCONTROLDATA);
    for (int32 i = 0; fields && i < fields->Length(); ++i) {
      InterfacePtr<IQZUI_CMD_EditControl> control(fields->GetWidget(i), IID_IQZUI_CMD_EDITCONTROL);
      if (control) controls.push_back(control.get());
    }
    return controls;
  }

  // Everything that follows a change of the chosen profile.
  void PostProfileSelectionProcess(IObserver* observer = nullptr) {
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
    if (!data) return;
    PMString profile = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIJobDlgProfileWidgetID));
    if (profile == PMString(kCQZUIJobDlgMetaDataPanelControllerNoProfileKey)) profile = PMString();
    profile.SetTranslatable(kFalse);
    data->SetSelectedProfile(profile);
    ProcessStatusDD(data.get(), profile);
    InitializeCMDFields(data.get(), observer);
    // After the controls are built: the states reach them too.
    ShowStates(data.get());
    HandleWorkingFileOnProfileChange(data.get(), profile, observer, observer != nullptr);
    ValidateMetaDataFields();
    ProcessLinksPanel(data.get());
  }

  // A profile whose jobs take no file (a managed document, a container, an
  // article) drops the working file and hides its chooser; another shows
  // the chooser again once the user changes the profile.
  void HandleWorkingFileOnProfileChange(Data* data, const PMString& profileName, IObserver* observer,
                                        bool16 handleLinks) {
    const CQZDNATO profile = profileName.IsEmpty() ? CQZDNATO() : data->GetProfile(profileName);
    IControlView* chooser = FindWidget(kQZUIJobDlgWorkingFileChooserWidgetID);
    const bool document = profile.IsVornithDocumentType() || profile.IsArticleType();
    if (!document && !profile.IsContainerOnly()) {
      if (observer) {
        if (chooser) chooser->Show(kTrue);
        const PMString file = data->GetWorkingFile();
        PMString shown = file.IsEmpty() ? PMString() : IDFile(file.GetUTF8String()).GetFileName();
        shown.SetTranslatable(kFalse);
        SetTextControlData(kQZUIJobDlgWorkingFileTextWidgetID, shown);
      }
    } else {
      if (chooser) chooser->Hide();
      SetTextControlData(kQZUIJobDlgWorkingFileTextWidgetID,
                         document ? PMString("0x1aa100kHtmlEditFileMessageKey") : PMString());
      data->SetWorkingFile(PMString());
      // No file, no links of it. A profile that keeps the file keeps the
      // links and the choices made for them; ProcessLinksPanel drops them
      // when the profile can have no children.
      if (handleLinks) SetUnManagedLinks(data);
    }
    ProcessChekoutChkBox();
  }

  // The notify box follows the assignee chosen.
  void AssigneeChanged() {
    QZUIUtils::HandleNotifyAssigneeChkBox(FindWidget(kQZUIJobDlgAssigneeWidgetID),
                                          FindWidget(kQZUIJobDlgNotifyAssigneeWidgetID), kFalse);
    if (InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this); data) ShowStates(data.get());
  }

 private:
  bool16 IsOn(WidgetID id) const { return GetTriStateControlData(id); }

  // The OK button of the dialog that holds the panel: its topmost widget.
  IControlView* OKButton() const {
    InterfacePtr<IPanelControlData> panel(DialogRoot(), IID_IPANELCONTROLDATA);
    return panel ? panel->FindWidget(kOKButtonWidgetID) : nullptr;
  }
  IControlView* DialogRoot() const {
    InterfacePtr<IControlView> own(const_cast<CQZUIJobDlgMetaDataPanelController*>(this), IID_ICONTROLVIEW);
    IControlView* root = own.get();
    while (IControlView* parent = root ? HostWidgets::GetParentWidget(root) : nullptr) root = parent;
    return root;
  }

  bool16 ValidateCMDFields() {
    for (IQZUI_CMD_EditControl* control : Controls())
      if (!control->IsValid()) return kFalse;
    return kTrue;
  }

  void AddCMDField(const CQZCustomMetaDataFieldTO& field, CQZJobTO* job, IObserver* observer) {
    InterfacePtr<IPanelControlData> fields(FindWidget(kQZUIJobDlgCMDFieldsWidgetID), IID_IPANELCONTROLDATA);
    const int32 rsrcID = GetCMDEditControlRsrcID(field);
    if (!fields || rsrcID < 0) return;
    InterfacePtr<IControlView> view(HostWidgets::CreateViewFromResource(kQZUIPluginID, rsrcID));
    InterfacePtr<IQZUI_CMD_EditControl> control(view.get(), IID_IQZUI_CMD_EDITCONTROL);
    if (!control) return;
    fields->AddWidget(view.get(), -1, kTrue);
    control->Populate(field, job, observer);
    // Made while the panel is shown: attached as the panel attaches its
    // controls, or a file chooser of a nullable field would never open.
    if (observer) control->AttachToObserver(observer);
  }

  void UpdatePanelName(bool16 required) {
    InterfacePtr<ITextControlData> name(this, IID_ITEXTCONTROLDATA);
    if (name) name->SetString(PMString(QZJobMetaDataPanelRules::PanelTitleKey(required)), kTrue, kTrue);
  }

  // The job's custom metadata from the controls, over the profile's
  // defaults; fields without a control keep the default.
  void UpdateCMDValues(Data* data) {
    InterfacePtr<IPanelControlData> fields(FindWidget(kQZUIJobDlgCMDFieldsWidgetID), IID_IPANELCONTROLDATA);
    if (!fields) return;
    CQZJobTO job = data->GetJobTO();
    job.CreateDefaultCustomMetaData();
    for (IQZUI_CMD_EditControl* control : Controls()) control->SetCMDValue(job);
    data->SetJobTO(job);
  }

  void InitializeMetaDataFields() {
    QZUIUtils::LogInfo(kCQZUIJobDlgMetaDataPanelControllerClassName, "InitializeMetaDataFields", "");
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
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
    InitializeMediaType(data.get(), controller.get());
    EnableOrDisableAddActiveButton();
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
    PopulateProfileDD(data->GetProfileNames());
    // Not announced: the observer is not attached yet, and the profile's
    // consequences follow at once.
    SelectProfile(data, name, kFalse);
    PostProfileSelectionProcess();
  }

  // The no-profile entry, then the names as given.
  void PopulateProfileDD(const K2Vector<PMString>& names) {
    IControlView* dropDown = FindWidget(kQZUIJobDlgProfileWidgetID);
    QZUIUtils::ClearDropDownList(dropDown);
    if (InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA); list)
      list->AddString(PMString(kCQZUIJobDlgMetaDataPanelControllerNoProfileKey), IStringListControlData::kEnd, kFalse, kFalse);
    AddStrings(dropDown, names);
  }

  // The named profile chosen; a job that has one but whose profile is not
  // listed shows the no-profile entry, a new job shows nothing new.
  void SelectProfile(const Data* data, const PMString& name, bool16 notify) {
    IControlView* dropDown = FindWidget(kQZUIJobDlgProfileWidgetID);
    int32 index = -1;
    if (InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA); list && !name.IsEmpty())
      index = list->GetIndex(name);
    if (index < 0 && (Restored(data) || Existing(data))) index = 0;
    QZUIUtils::SelectIndex(dropDown, index, notify);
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
      // A new job goes to the user, by the name the assignment list gives
      // the user's ID: shown by another name (the log-in name), the choice
      // would match no entry of the list and the job would go to nobody.
      name = utils->GetSessionInfoTO();
      const PMString userID = utils->GetUserID();
      for (const CQZReferenceTO& user : assignment.GetUsers())
        if (!userID.IsEmpty() && user.GetReferenceID() == userID) name = user.GetReferenceName();
    }
    name.SetTranslatable(kFalse);
    // The job's assignee is shown even when the server's list does not name
    // it (a user of another group, say): a blank choice would read as
    // unassigned, and saving it would clear the assignment.
    if (InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
        list && !name.IsEmpty() && list->GetIndex(name) < 0)
      list->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
    QZUIUtils::SelectIndex(dropDown, QZUIUtils::GetDropDownIndex(name, dropDown), kFalse);
    const Data::FunctionType type = data->GetFunctionType();
    if (type == Data::kEditJobAltFunction || type == Data::kCheckInFailedFunction || Restored(data))
      SetTriStateControlData(kQZUIJobDlgNotifyAssigneeWidgetID, data->CanNotifyAssignee(), kFalse);
  }

  void InitializeWorkingFile(Data* data) {
    const Data::FunctionType type = data->GetFunctionType();
    if (type == Data::kEditJobFunction || type == Data::kEditJobAltFunction) {
      InitializeEditWorkingFile(data);
      return;
    }
    if (data->IsNewJobFunctionType()) SetTriStateControlData(kQZUIJobDlgCheckOutWidgetID, data->CanCheckOutJob(), kFalse);
    // Every file the dialog starts with goes through ProcessWorkFile, so the
    // name, the check-out box, the links and the profile list follow it as
    // they do for a file the user picks.
    PMString path;
    switch (type) {
      case Data::kNewJobFromDocumentFunction:
        // A file the caller gave wins; otherwise the front document is the
        // file the job is made from.
        path = data->GetWorkingFile();
        if (path.IsEmpty()) path = ActiveDocFile(false);
        break;
      case Data::kNewChildJobFunction:
        path = data->GetWorkingFile();
        break;
      case Data::kNewChildJobForPageItemFunction: {
        path = data->GetWorkingFile();
        InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
        if (path.IsEmpty() && docs && data->GetFrameUIDRef() != kInvalidUIDRef) {
          // The file of the first link inside the frame: a group's text frame
          // counts by its story's link.
          const UIDList contents = docs->GetContentItems(data->GetFrameUIDRef());
          if (contents.Length() > 0) path = docs->GetLinkPathFromLink(contents.GetRef(0));
        }
        break;
      }
      case Data::kCheckInJobFunction:
        // A check-in sends the job's own working file, as the user edited it:
        // without it the job would go in with no new revision and the edit
        // would be lost while the check-in reported success.
        path = FileToCheckIn(data);
        break;
      default: {
        PMString shown =
            data->GetWorkingFile().IsEmpty() ? PMString() : IDFile(data->GetWorkingFile().GetUTF8String()).GetFileName();
        shown.SetTranslatable(kFalse);
        SetTextControlData(kQZUIJobDlgWorkingFileTextWidgetID, shown);
        return;
      }
    }
    if (path.IsEmpty()) {
      SetTextControlData(kQZUIJobDlgWorkingFileTextWidgetID, NotTranslatedText(PMString()));
      return;
    }
    ProcessWorkFile(IDFile(path.GetUTF8String()));
  }

  // The file the check-in sends, by the jobs model's rule: a job whose
  // server record names no file (a saved copy's whose first upload never
  // arrived) sends the copy left in its folder, and the person sees which.
  // The dialog's job takes that copy as its working file, so that the record
  // the dialog hands over names the file the way the model's own check-in of
  // the job would.
  PMString FileToCheckIn(Data* data) {
    CQZJobTO job = data->GetJobTO();
    InterfacePtr<IQZJobsModel> model(QueryJobModel());
    const PMString path = model ? model->GetFileToCheckIn(job) : job.GetLocalFile();
    if (!path.IsEmpty() && path != job.GetLocalFile()) {
      job.SetLocalFile(path);
      data->SetJobTO(job);
    }
    return path;
  }

  static PMString NotTranslatedText(PMString text) {
    text.SetTranslatable(kFalse);
    return text;
  }

  // An existing job keeps its file: the chooser goes where the file may not
  // be replaced here, and the text says what the job holds.
  void InitializeEditWorkingFile(Data* data) {
    const CQZJobTO& job = data->GetJobTO();
    const bool noFile = job.IsVornithDocumentType() || job.IsContainerOnly() || job.IsArticleTypeJob();
    if (noFile || (job.HasAssets() && job.CanCheckIn())) {
      if (IControlView* chooser = FindWidget(kQZUIJobDlgWorkingFileChooserWidgetID)) chooser->Hide();
    }
    PMString shown;
    if (!job.CanShowWorkFile())
      shown = PMString("0x1aa100kHtmlEditFileMessageKey");
    else if (!job.IsContainerOnly())
      shown = NotTranslatedText(job.GetUITrueFileName());
    SetTextControlData(kQZUIJobDlgWorkingFileTextWidgetID, shown);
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
    in.profileChosen = !profile.IsEmpty() && profile != PMString(kCQZUIJobDlgMetaDataPanelControllerNoProfileKey);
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
    // A profile whose workflow lists no status offers nothing to choose: an
    // empty drop-down is not left enabled.
    InterfacePtr<IStringListControlData> statuses(FindWidget(kQZUIJobDlgStatusWidgetID), IID_ISTRINGLISTCONTROLDATA);
    Enable(kQZUIJobDlgStatusWidgetID, states.statusEnabled && statuses && statuses->Length() > 0);
    Enable(kQZUIJobDlgAssigneeWidgetID, states.assigneeEnabled);
    Enable(kQZUIJobDlgNotifyAssigneeWidgetID, states.notifyEnabled);
    Enable(kQZUIJobDlgMediaTypeListWidgetID, states.mediaEnabled);
    // A status that forbids editing metadata forbids the custom fields too;
    // where it allows it each control keeps its own state.
    if (!states.mediaEnabled) EnableOrDisableCMDWidget(kFalse);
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
    AttachToWidget(kQZUIJobDlgJobNameWidgetID, IID_ITEXTCONTROLDATA);
    AttachToWidget(kQZUIJobDlgProfileWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    AttachToWidget(kQZUIJobDlgChooseWorkingFileWidgetID, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kQZUIJobDlgAssigneeWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    AttachToWidget(kQZUIJobDlgCheckOutWidgetID, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kQZUIJobDlgAddActiveDocWidgetID, IID_IBOOLEANCONTROLDATA);
    CQZUIJobDlgMetaDataPanelController* controller = Controller();
    if (!controller) return;
    AttachCMDFieldsToObserver(controller);
    if (IControlView* fields = Find(kQZUIJobDlgCMDFieldsWidgetID)) fields->Show(kTrue);
    if (InterfacePtr<IObserver> scroll(Find(kQZUIJobDlgMetaDataScrollPanelWidgetID), IID_IOBSERVER); scroll)
      scroll->AutoAttach();
    controller->ApplyEVELayout();
    controller->ValidateMetaDataFields();
  }
  void AutoDetach() override {
    // The edit controls' widgets stay attached: they go with the container.
    CDialogObserver::AutoDetach();
    if (InterfacePtr<IObserver> scroll(Find(kQZUIJobDlgMetaDataScrollPanelWidgetID), IID_IOBSERVER); scroll)
      scroll->AutoDetach();
    CQZUIJobDlgMetaDataPanelController* controller = Controller();
    if (!controller) return;
    for (IQZUI_CMD_EditControl* control : controller->Controls()) DetachControl(control);
  }
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    CQZUIJobDlgMetaDataPanelController* controller = Controller();
    InterfacePtr<IControlView> view(theSubject, IID_ICONTROLVIEW);
    if (!controller || !view) return;
    const WidgetID changed = view->GetWidgetID();
    // A generated box may carry the ID of one of the panel's own widgets: the
    // panel's widgets are known by being those very widgets.
    if (!InsideCMDFields(view.get())) {
      HandleSMDFieldsUpdate(controller, changed, theChange);
      return;
    }
    HandleCMDFieldsUpdate(controller, view.get(), theChange, protocol);
  }

 private:
  CQZUIJobDlgMetaDataPanelController* Controller() {
    InterfacePtr<IDialogController> own(this, IID_IDIALOGCONTROLLER);
    return static_cast<CQZUIJobDlgMetaDataPanelController*>(own.get());
  }
  // The custom-metadata controls' own widgets, whatever their IDs.
  static bool InsideCMDFields(IControlView* view) {
    for (IControlView* up = HostWidgets::GetParentWidget(view); up; up = HostWidgets::GetParentWidget(up))
      if (up->GetWidgetID() == kQZUIJobDlgCMDFieldsWidgetID) return true;
    return false;
  }
  IControlView* Find(WidgetID id) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    return panel ? panel->FindWidget(id) : nullptr;
  }
  void DetachControl(IQZUI_CMD_EditControl* control) {
    // Every subject under the control that this observer watches.
    InterfacePtr<IPanelControlData> panel(control, IID_IPANELCONTROLDATA);
    std::vector<IControlView*> pending;
    for (int32 i = 0; panel && i < panel->Length(); ++i) pending.push_back(panel->GetWidget(i));
    while (!pending.empty()) {
      IControlView* view = pending.back();
      pending.pop_back();
      if (InterfacePtr<ISubject> subject(view, IID_ISUBJECT); subject)
        for (PMIID protocol : {IID_ITRISTATECONTROLDATA, IID_ITEXTCONTROLDATA, IID_IDROPDOWNLISTCONTROLLER,
                               IID_IBOOLEANCONTROLDATA})
          if (subject->IsAttached(this, protocol)) subject->DetachObserver(this, protocol);
      InterfacePtr<IPanelControlData> children(view, IID_IPANELCONTROLDATA);
      for (int32 i = 0; children && i < children->Length(); ++i) pending.push_back(children->GetWidget(i));
      InterfacePtr<IViewListBoxControlData> rows(view, IID_IVIEWLISTBOXCONTROLDATA);
      for (int32 i = 0; rows && i < rows->Length(); ++i) pending.push_back(rows->Get(i));
    }
  }
  void HandleSMDFieldsUpdate(CQZUIJobDlgMetaDataPanelController* controller, WidgetID changed, ClassID theChange) {
    if (changed == kQZUIJobDlgJobNameWidgetID) controller->ValidateMetaDataFields();
    if (changed == kQZUIJobDlgAssigneeWidgetID) controller->AssigneeChanged();
    if (changed == kQZUIJobDlgChooseWorkingFileWidgetID && theChange == kTrueStateMessage)
      HandleChooseButtonFunctionality(controller);
    if (changed == kQZUIJobDlgAddActiveDocWidgetID && theChange == kTrueStateMessage)
      AddActiveDocAsWorkFile(controller);
    if (changed == kQZUIJobDlgCheckOutWidgetID) HandleCheckOutJobChkBox();
    if (changed == kQZUIJobDlgProfileWidgetID) controller->PostProfileSelectionProcess(this);
  }
  // Every custom-metadata control attaches this observer to its own widgets.
  void AttachCMDFieldsToObserver(CQZUIJobDlgMetaDataPanelController* controller) {
    for (IQZUI_CMD_EditControl* control : controller->Controls()) control->AttachToObserver(this);
  }
  // The check-out box as the user left it goes into the dialog's data.
  void HandleCheckOutJobChkBox() {
    InterfacePtr<Data> data = CQZUIJobDlgMetaDataPanelControllerDataOf(this);
    InterfacePtr<ITriStateControlData> box(Find(kQZUIJobDlgCheckOutWidgetID), IID_ITRISTATECONTROLDATA);
    if (data && box) data->SetCheckOutJob(box->GetState() == ITriStateControlData::kSelected ? kTrue : kFalse);
  }
  void HandleCMDFieldsUpdate(CQZUIJobDlgMetaDataPanelController* controller, IControlView* view, ClassID theChange,
                             PMIID protocol) {
    const WidgetID changed = view->GetWidgetID();
    if (changed == kQZUICMD_MonthWidgetID || changed == kQZUICMD_DayWidgetID || changed == kQZUICMD_YearWidgetID) {
      // The date control corrects an impossible day as it is asked.
      InterfacePtr<IQZUI_CMD_EditControl> control(
          HostWidgets::QueryParentFor<IQZUI_CMD_EditControl>(view, IID_IQZUI_CMD_EDITCONTROL));
      if (!control) return;
      control->IsValid();
      controller->ValidateMetaDataFields();
      return;
    }
    if (changed == kQZUICMD_FileChooseButtonWidgetID && theChange == kTrueStateMessage) {
      ProcessCMDFileChoose(view);
      controller->ValidateMetaDataFields();
      return;
    }
    if (changed == kQZUICMD_TextEditBoxWidgetID || changed == kQZUICMD_RealTextEditBoxWidgetID ||
        changed == kQZUICMD_DropDownWidgetID || changed == kQZUICMD_HourWidgetID ||
        changed == kQZUICMD_MinuteWidgetID || changed == kQZUICMD_SecondWidgetID ||
        changed == kQZUICMD_PeriodWidgetID || protocol == IID_ITRISTATECONTROLDATA)
      controller->ValidateMetaDataFields();
  }
  void HandleChooseButtonFunctionality(CQZUIJobDlgMetaDataPanelController* controller) {
    std::string path;
    if (!HostUI::ChooseFile(PMString(), &path)) return;
    PMString chosen(path.c_str(), PMString::kDontTranslateDuringCall);
    chosen.SetTranslatable(kFalse);
    if (QZUIUtils::IsIncopyApplication() && CJobFileManager::IsInDesignFile(chosen)) {
      QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIInDesignFileErrorKey"), kQZUIMessageDialogRsrcID);
      return;
    }
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    int16 readOnly = kFalse;
    if (utils && !utils->IsValidWorkFile(chosen, &readOnly)) {
      if (readOnly)
        QZUIUtils::ShowMessageDialog(PMString(), QZUIUtils::GetCannotAttachReadOnlyFileMsg(IDFile(path)),
                                     kQZUIMessageDialogRsrcID);
      return;
    }
    controller->ProcessWorkFile(IDFile(path));
    controller->ValidateMetaDataFields();
  }
  // The front document becomes the working file: saved, and no job's.
  void AddActiveDocAsWorkFile(CQZUIJobDlgMetaDataPanelController* controller) {
    const PMString path = CQZUIJobDlgMetaDataPanelController::ActiveDocFile(false);
    if (path.IsEmpty()) return;
    controller->ProcessWorkFile(IDFile(path.GetUTF8String()));
    controller->ValidateMetaDataFields();
  }
  void ProcessCMDFileChoose(IControlView* button) {
    std::string path;
    if (!HostUI::ChooseFile(PMString(), &path)) return;
    PMString chosen(path.c_str(), PMString::kDontTranslateDuringCall);
    chosen.SetTranslatable(kFalse);
    if (QZUIUtils::IsIncopyApplication() && CJobFileManager::IsInDesignFile(chosen)) {
      QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIInDesignFileInCMDFieldErrorKey"),
                                   kQZUIMessageDialogRsrcID);
      return;
    }
    InterfacePtr<IQZUI_CMD_EditControl> control(
        HostWidgets::QueryParentFor<IQZUI_CMD_EditControl>(button, IID_IQZUI_CMD_EDITCONTROL));
    if (control) control->SetFieldValue(chosen);
  }
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataPanelObserver, kQZUIJobDlgMetaDataPanelObserverImpl)

}  // namespace

// --- the "Use Front Document" button's tip ---

// The tip tells what the button would take while there is a front document
// of no job with changes to save; it does not follow the button's enabled
// state, which asks for a document already saved to a file.
class CQZUIJobDlgAddActiveButtonTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    if (!docs) return PMString();
    const UIDRef front = docs->GetFrontDocRef();
    if (front == kInvalidUIDRef || docs->HasJobIDTag(front)) return PMString();
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    if (!files || !files->CanSave(front)) return PMString();
    return PMString("0x1aa100kQZUIAddActiveButtonTipKey");
  }
};
CREATE_PMINTERFACE(CQZUIJobDlgAddActiveButtonTip, kQZUIJobDlgAddActiveButtonTipImpl)
