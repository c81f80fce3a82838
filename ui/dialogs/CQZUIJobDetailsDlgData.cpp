// The job-details dialog's data: what the dialog is doing, the lists its
// panels offer, the user's choices, and the look-ups the panels ask of them.
// The unmanaged links live in CQZUIJobDetailsDlgDataLinks.cpp, the save in
// CQZUIJobDetailsDlgDataSave.cpp.
#include "CQZUIJobDetailsDlgData.h"

#include <algorithm>
#include <memory>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "IHostApplication.h"
#include "IJobsPanelController.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIUtils.h"

namespace {
constexpr const char* kCQZUIJobDetailsDlgDataClassName = "CQZUIJobDetailsDlgData";

std::string Lowered(const PMString& text) {
  PMString lowered(text);
  lowered.ToLower();
  return lowered.GetUTF8String();
}
}  // namespace

CQZUIJobDetailsDlgData::CQZUIJobDetailsDlgData(IPMUnknown* boss) : CPMUnknown(boss) {}

void CQZUIJobDetailsDlgData::SetParentJobID(const PMString& jobID) {
  fParentJobID = jobID;
  fChildNamesKnown = false;
}

void CQZUIJobDetailsDlgData::SetAssignmentData(const CQZAssignmentDataTO& data) {
  if (&data == &fAssignmentData) return;
  fAssignmentData = data;
}

PMString CQZUIJobDetailsDlgData::GetMediaTypeID(const PMString& name) const {
  for (const CQZTargetMediaTO& media : fMediaTypes)
    if (media.GetName() == name) return media.GetUniqueID();
  return PMString();
}

PMString CQZUIJobDetailsDlgData::GetProfileID(const PMString& name) const {
  for (const CQZDNATO& profile : fProfiles)
    if (profile.GetDNA_name() == name) return profile.GetDNA_ID();
  return PMString();
}

PMString CQZUIJobDetailsDlgData::GetLinkJobProfileID(const PMString& name) const {
  for (const CQZDNATO& profile : fLinkProfiles)
    if (profile.GetDNA_name() == name) return profile.GetDNA_ID();
  return PMString();
}

CQZDNATO CQZUIJobDetailsDlgData::GetProfile(const PMString& name) const {
  CQZDNATO found;
  for (const CQZDNATO& profile : fProfiles)
    if (profile.GetDNA_name() == name) found = profile;
  return found;
}

K2Vector<CQZDNATO> CQZUIJobDetailsDlgData::GetProfilesForNewChildJob(const PMString& profileID) const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->GetChildProfiles(profileID) : K2Vector<CQZDNATO>();
}

K2Vector<PMString> CQZUIJobDetailsDlgData::GetProfileNames() {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "GetProfileNames", "");
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  K2Vector<PMString> names;
  if (fFunctionType <= kCreateJobFailedFunction) {
    fProfiles = utils ? utils->GetProfileNames() : K2Vector<CQZDNATO>();
    names = BuildProfileNames(fProfiles);
  } else if (fFunctionType <= kCreateChildJobFailedFunction) {
    // A parent the model cannot find offers no profiles: the list is
    // replaced, never left as an earlier call made it.
    InterfacePtr<IQZJobsController> controller = QueryWorkspaceJobsController();
    std::unique_ptr<CQZJobTO> parent(
        fParentJobID.IsEmpty() ? nullptr : CJobsUIUtils::FetchJobDetails(fParentJobID, controller.get()));
    fProfiles = parent ? GetProfilesForNewChildJob(parent->GetDNARefID()) : K2Vector<CQZDNATO>();
    names = BuildProfileNames(fProfiles);
  } else {
    // The job keeps its own profile: the one profile offered.
    const CQZDNATO profile = utils ? utils->GetDNAInfo(fJob.GetDNARefID()) : CQZDNATO();
    fProfiles.clear();
    if (!profile.GetDNA_ID().IsEmpty()) {
      fProfiles.push_back(profile);
      names.push_back(fJob.GetProfileName());
    }
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const PMString& a, const PMString& b) { return Lowered(a) < Lowered(b); });
  return names;
}

K2Vector<PMString> CQZUIJobDetailsDlgData::BuildProfileNames(const K2Vector<CQZDNATO>& profiles) const {
  K2Vector<PMString> names;
  for (const CQZDNATO& profile : profiles) names.push_back(profile.GetDNA_name());
  return names;
}

K2Vector<CQZDNATO> CQZUIJobDetailsDlgData::Filtered(const K2Vector<CQZDNATO>& profiles) {
  K2Vector<CQZDNATO> kept;
  for (const CQZDNATO& profile : profiles)
    if (!profile.IsVornithDocumentType() && !profile.IsContainerOnly() && !profile.IsArticleType())
      kept.push_back(profile);
  return kept;
}

void CQZUIJobDetailsDlgData::SetProfilesForLinks() {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "SetProfilesForLinks", "");
  fLinkProfiles = Filtered(GetProfilesForNewChildJob(GetSelectedProfileID()));
}

K2Vector<CQZWorkflowStatusTO> CQZUIJobDetailsDlgData::GetWorkflowStatusList(const PMString& profileName) {
  fWorkflowStatuses.clear();
  for (const CQZDNATO& profile : fProfiles) {
    if (profile.GetDNA_name() != profileName) continue;
    fWorkflowStatuses = QZUIUtils::GetWorkFlowStatuslist(profile.GetWorkflowRefTO().GetID());
    break;
  }
  return fWorkflowStatuses;
}

K2Vector<PMString> CQZUIJobDetailsDlgData::GetStatusList(const PMString& profileName) {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "GetStatusList", "");
  K2Vector<PMString> names;
  if (fFunctionType >= kEditJobFunction) {
    K2Vector<PMString> ids;
    ids.push_back(fJob.GetJobID());
    fTransitions = CJobsUIUtils::GetStatusList(ids, kTrue);
    for (const CQZTransitionTO& transition : fTransitions) names.push_back(transition.GetName());
    return names;
  }
  for (const CQZWorkflowStatusTO& status : GetWorkflowStatusList(profileName)) names.push_back(status.GetName());
  return names;
}

CQZWorkflowStatusTO CQZUIJobDetailsDlgData::GetStatusTO(const PMString& name) const {
  for (const CQZWorkflowStatusTO& status : fWorkflowStatuses)
    if (status.GetName() == name) return status;
  return CQZWorkflowStatusTO();
}

CQZTransitionTO CQZUIJobDetailsDlgData::GetJobTransistionTO() const {
  for (const CQZTransitionTO& transition : fTransitions)
    if (transition.GetID().IsEmpty()) return transition;
  return CQZTransitionTO();
}

// Whether the transition leads to the status the job stands in: by the
// status's ID when both name one, else by the status's name.
bool CQZUIJobDetailsDlgData::LeadsToOwnStatus(const CQZTransitionTO& transition) const {
  const PMString ownID = fJob.GetStatusTORefID();
  const PMString targetID = transition.GetStatusTORef().GetID();
  if (!ownID.IsEmpty() && !targetID.IsEmpty()) return ownID == targetID;
  const PMString ownName = fJob.GetStatusName();
  return !ownName.IsEmpty() && transition.GetName() == ownName;
}

// The server marks the job's own status by an empty transition ID. A list
// that does not still shows the job's own status, not its first entry: a
// check-in left as it opened must not move the job.
PMString CQZUIJobDetailsDlgData::GetCurrentStatus() const {
  for (const CQZTransitionTO& transition : fTransitions)
    if (transition.GetID().IsEmpty()) return transition.GetName();
  for (const CQZTransitionTO& transition : fTransitions)
    if (LeadsToOwnStatus(transition)) return transition.GetName();
  return PMString();
}

void CQZUIJobDetailsDlgData::SetStatus(const PMString& statusName) {
  if (statusName.IsEmpty()) return;
  if (fFunctionType >= kEditJobFunction) {
    // The job's own status sends no transition, even where the server gave
    // it one: the job stays in the status it has.
    for (const CQZTransitionTO& transition : fTransitions)
      if (transition.GetName() == statusName) {
        fTransitionID = LeadsToOwnStatus(transition) ? PMString() : transition.GetID();
        return;
      }
    return;
  }
  const CQZWorkflowStatusTO status = GetStatusTO(statusName);
  fJob.GetWorkflowStatusRef()->SetName(status.GetName());
  fJob.GetWorkflowStatusRef()->SetID(status.GetID());
}

int16 CQZUIJobDetailsDlgData::CanChangeStatus(const PMString& statusName) const {
  PMString statusID;
  if (fFunctionType >= kEditJobFunction)
    statusID = GetJobTransistionTO().GetStatusTORef().GetID();
  else if (!statusName.IsEmpty())
    statusID = GetStatusTO(statusName).GetStatusTORef().GetID();
  if (statusID.IsEmpty()) return kTrue;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->CanChangeStatus(statusID) : kTrue;
}

void CQZUIJobDetailsDlgData::SetProfile() {
  const PMString profileID = GetSelectedProfileID();
  if (profileID.IsEmpty()) return;
  fJob.GetDnaRefTo()->SetDnaRefName(fSelectedProfile);
  fJob.GetDnaRefTo()->SetDnaRefID(profileID);
}

void CQZUIJobDetailsDlgData::SetAssignee(const PMString& name) {
  const PMString id = fAssignmentData.GetUserID(name);
  // The job's own assignee, shown though the assignment list does not name
  // it, keeps its assignment: left as it was, it is not cleared.
  if (id.IsEmpty() && !name.IsEmpty() && name == fJob.GetAssigneeName()) return;
  fJob.GetAssignedTo()->SetAssignedToName(id.IsEmpty() ? PMString() : name);
  fJob.GetAssignedTo()->SetAssignedToID(id);
}

void CQZUIJobDetailsDlgData::SetMediaTypes(const K2Vector<PMString>& names) {
  K2Vector<CQZReferenceTO> references;
  for (const PMString& name : names) {
    CQZReferenceTO reference;
    reference.SetReferenceName(name);
    reference.SetReferenceID(GetMediaTypeID(name));
    references.push_back(reference);
  }
  fJob.GetTargetMediaRefTOs()->SetReferenceTOs(references);
}

void CQZUIJobDetailsDlgData::SetNote(const PMString& note) {
  // A box the user emptied (or left blank) sends no note: a note restored
  // from a refused attempt is sent only while the box still shows it.
  if (!QZUIUtils::IsValidString(note)) {
    fNote = PMString();
    return;
  }
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  fNote = utils ? utils->StripInvalidXMLCharacters(note) : note;
  // A new job carries its note as a new note of its record. The panels write
  // the note at every confirmation, and a refused save keeps the dialog open
  // for another: the record takes each text once.
  if (IsNewJobFunctionType() && !fNote.IsEmpty() && fNote != fNoteAddedToJob) {
    fJob.CreateNewNote(fNote);
    fNoteAddedToJob = fNote;
  }
}

int16 CQZUIJobDetailsDlgData::IsNewJobFunctionType() const {
  if (fFunctionType < kNewChildJobFunction) return kTrue;
  return IsNewChildJobFunctionType();
}

int16 CQZUIJobDetailsDlgData::IsCheckInFunctionType() const {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "IsCheckInFunctionType", "");
  return fFunctionType == kCheckInJobFunction || fFunctionType == kCheckInFailedFunction;
}

int16 CQZUIJobDetailsDlgData::IsCreateJobFailFunctionType() const {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "IsCreateJobFailFunctionType", "");
  return fFunctionType == kCreateJobFailedFunction || fFunctionType == kCreateChildJobFailedFunction;
}

int16 CQZUIJobDetailsDlgData::IsNewChildJobFunctionType() const {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "IsNewChildJobFunctionType", "");
  return fFunctionType >= kNewChildJobFunction && fFunctionType <= kCreateChildJobFailedFunction;
}

int16 CQZUIJobDetailsDlgData::IsEditJobFunctionType() const {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "IsEditJobFunctionType", "");
  return fFunctionType == kEditJobFunction || fFunctionType == kEditJobAltFunction;
}

bool16 CQZUIJobDetailsDlgData::IsSameJobName(const PMString& name) const {
  if (fFunctionType <= kCreateChildJobFailedFunction) return kFalse;
  return fJob.GetJobName() == name;
}

int16 CQZUIJobDetailsDlgData::IsValidJobName(const PMString& name) {
  if (!fCreatedName.IsEmpty() && name == fCreatedName) return kTrue;
  if (!fParentJobID.IsEmpty()) return IsChildNameFree(name);
  // A top-level job: no root job of any active jobs panel may have the name,
  // but an edited job may keep its own.
  const int32 allowed = IsSameJobName(name) ? 1 : 0;
  for (WidgetID widgetID : CJobsPanelUtils::GetPanelIDs()) {
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(widgetID));
    if (!controller) continue;
    InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
    if (!model) break;
    if (model->IsDocumentFilter()) continue;
    if (RootJobsNamed(model.get(), name) > allowed) return kFalse;
  }
  return kTrue;
}

int32 CQZUIJobDetailsDlgData::RootJobsNamed(IQZJobsModel* model, const PMString& name) {
  PanelNames& names = fPanelNames[model];
  const int32 roots = model->GetJobCount(PMString(), kFalse);
  const int64 fetched = model->GetLastResultTime();
  if (names.roots != roots || names.fetched != fetched) {
    // A root's own name, as the user reads and types it (entities
    // decoded: "Harbour & Mayor" clashes with the job shown so); variants
    // ("~" in the ID) and jobs below others left out, as the model counts.
    names.counts.clear();
    const PMString variantMark("~");
    for (const CQZJobTO& root : model->GetJobList()) {
      if (root.HasParent() || root.GetJobID().Contains(variantMark)) continue;
      ++names.counts[root.GetJobName().GetUTF16()];
    }
    names.roots = roots;
    names.fetched = fetched;
  }
  const auto found = names.counts.find(name.GetUTF16());
  return found == names.counts.end() ? 0 : found->second;
}

bool16 CQZUIJobDetailsDlgData::IsChildNameFree(const PMString& name) {
  // The parent's children are read once per parent and dialog: the name is
  // checked at every keystroke, and each read may ask the server.
  if (!fChildNamesKnown || fChildNamesParent != fParentJobID) {
    fChildNames.clear();
    InterfacePtr<IQZJobsModel> model = QueryDialogJobModel();
    // Without a jobs model nothing can be checked here; the server has the
    // last word when the job is saved.
    if (!model) return kTrue;
    std::unique_ptr<CQZJobTO> parent(IQZJobsModel::Known(model->FindJob(fParentJobID)));
    if (!parent) return kTrue;
    parent->ProcessSubJobs();
    for (const CQZJobTO& child : parent->GetChildJobs()) fChildNames.push_back(Lowered(child.GetJobName()));
    fChildNamesParent = fParentJobID;
    fChildNamesKnown = true;
  }
  // As for a top-level job, a job being checked in or edited may keep its
  // own name: it is one of its parent's children, and counting it would
  // refuse every job in a folder its unchanged name.
  const std::string wanted = Lowered(name);
  const auto named = std::count(fChildNames.begin(), fChildNames.end(), wanted);
  return named <= (IsSameJobName(name) ? 1 : 0);
}

void CQZUIJobDetailsDlgData::ResetJobDetails(const CQZMCreateOrUpdateJobData& data) {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataClassName, "ResetJobDetails", "");
  // An attempt without a job record keeps the record the dialog has: there
  // is nothing to restore it from.
  const K2Vector<CQZJobTO> jobs = data.GetJobTOs();
  if (!jobs.empty()) {
    fJob = jobs[0];
    fJobID = fJob.GetJobID();
  }
  SetParentJobID(data.GetParentJobID());
  fTransitionID = data.GetTransitionID();
  fNotifyAssignee = data.ShouldNotifyAssignee();
  fNote = data.GetNote();
  // The restored record carries the attempt's note already.
  fNoteAddedToJob = fNote;
  fCheckOut = data.ShouldCheckOutJob();
  fWorkingFile = data.GetWorkFile();
  fUnmanagedLinks = data.GetAllUnManagedLinks();
  fCMDValues = data.GetCMDValueTOs();
  fFrame = data.GetFrameUIDRef();
  fAddNowStatus = data.IsAddNowStatus() ? kAddNowStatusAddNow : kAddNowStatusAskLater;
}

InterfacePtr<IQZJobsController> CQZUIJobDetailsDlgData::QueryWorkspaceJobsController() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return InterfacePtr<IQZJobsController>(workspace.get(), IID_IQZJOBSCONTROLLER);
}

InterfacePtr<IQZJobsModel> CQZUIJobDetailsDlgData::QueryDialogJobModel() {
  if (InterfacePtr<IQZJobsModel> model(QZUIUtils::GetDialogJobModel()); model) return model;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return InterfacePtr<IQZJobsModel>(workspace.get(), IID_IQZJOBSMODEL);
}

CREATE_PMINTERFACE(CQZUIJobDetailsDlgData, kQZUIJobDetailsDlgDataImpl)
