#pragma once
// The job-details dialog's data (IQZUIJobDetailsDlgData), declared here so
// the dialog's other classes and the tests reach the members that are not on
// the interface: the links kept and made into jobs, and the record a save
// hands the model.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "CPMUnknown.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUIJobDetailsDlgData.h"
#include "InterfacePtr.h"

constexpr ImplementationID kQZUIJobDetailsDlgDataImpl{0x1AA15B};

class CQZUIJobDetailsDlgData : public CPMUnknown<IQZUIJobDetailsDlgData> {
 public:
  // The three ways a save goes.
  enum Route { kUpdateRoute, kCheckInRoute, kCreateRoute };

  explicit CQZUIJobDetailsDlgData(IPMUnknown* boss);

  void SetFunctionType(FunctionType type) override { fFunctionType = type; }
  FunctionType GetFunctionType() const override { return fFunctionType; }
  void SetJobID(const PMString& jobID) override { fJobID = jobID; }
  PMString GetJobID() const override { return fJobID; }
  void SetParentJobID(const PMString& jobID) override;
  PMString GetParentJobID() const override { return fParentJobID; }
  void SetFrameUIDRef(const UIDRef& frame) override { fFrame = frame; }
  UIDRef GetFrameUIDRef() const override { return fFrame; }
  void SetAssignmentData(const CQZAssignmentDataTO& data) override;
  CQZAssignmentDataTO GetAssignmentData() const override { return fAssignmentData; }
  void SetMediaTypeList(const K2Vector<CQZTargetMediaTO>& mediaTypes) override { fMediaTypes = mediaTypes; }
  K2Vector<CQZTargetMediaTO> GetMediaTypeList() const override { return fMediaTypes; }
  PMString GetMediaTypeID(const PMString& name) const override;
  void SetProfiles(const K2Vector<CQZDNATO>& profiles) override { fProfiles = profiles; }
  K2Vector<CQZDNATO> GetProfiles() const override { return fProfiles; }
  PMString GetProfileID(const PMString& name) const override;
  PMString GetLinkJobProfileID(const PMString& name) const override;
  K2Vector<PMString> GetProfileNames() override;
  void SetSelectedProfile(const PMString& name) override { fSelectedProfile = name; }
  PMString GetSelectedProfileID() const override { return GetProfileID(fSelectedProfile); }
  K2Vector<PMString> GetStatusList(const PMString& profileName) override;
  CQZWorkflowStatusTO GetStatusTO(const PMString& name) const override;
  PMString GetCurrentStatus() const override;

  void ClearUnMangedLinksData() override { fUnmanagedLinks.clear(); }
  K2Vector<CUnmanagedLinkInfo> GetUnManagedLinks() const override { return fUnmanagedLinks; }
  void SetUnManagedLinks(const IDFile& workingFile) override;
  void SetUnManagedLinkInfo(const UIDRef& document, const UIDList& links) override;
  void UpdateLinkNode(const CUnmanagedLinkInfo* link) override;
  void SetAddNowStatus(AddNowStatus status) override { fAddNowStatus = status; }
  AddNowStatus GetAddNowStatus() const override { return fAddNowStatus; }
  void CreateForAllJobs(int16 create) override;
  void ProfileForAll(const PMString& profileName) override;
  void CheckOutForAll(int16 checkOut) override;

  void SetJobTO(const CQZJobTO& job) override { fJob = job; }
  CQZJobTO GetJobTO() const override { return fJob; }
  void SetCheckOutJob(int16 checkOut) override { fCheckOut = checkOut; }
  int16 CanCheckOutJob() const override { return fCheckOut; }
  void SetNotifyAssignee(int16 notify) override { fNotifyAssignee = notify; }
  int16 CanNotifyAssignee() const override { return fNotifyAssignee; }
  void SetJobName(const PMString& name) override { fJob.SetJobName(name); }
  void SetProfile() override;
  void SetStatus(const PMString& statusName) override;
  void SetAssignee(const PMString& name) override;
  void SetWorkingFile(const PMString& path) override { fWorkingFile = path; }
  PMString GetWorkingFile() const override { return fWorkingFile; }
  void SetMediaTypes(const K2Vector<PMString>& names) override;
  void SetNote(const PMString& note) override;
  PMString GetNote() const override { return fNote; }
  int16 Save() override;
  void AddCMDFileType(const CQZCustomMetaDataValueTO& value) override { fCMDValues.push_back(value); }
  CQZDNATO GetProfile(const PMString& name) const override;
  int16 IsNewJobFunctionType() const override;
  void SetProfilesForLinks() override;
  K2Vector<CQZDNATO> GetProfilesForLinks() const override { return fLinkProfiles; }
  int16 IsValidJobName(const PMString& name) override;
  int16 IsCheckInFunctionType() const override;
  int16 IsCreateJobFailFunctionType() const override;
  int16 IsNewChildJobFunctionType() const override;
  int16 IsEditJobFunctionType() const override;
  void Reset() override { fCMDValues.clear(); }
  void ResetJobDetails(const CQZMCreateOrUpdateJobData& data) override;
  void FilterProfiles() override { fProfiles = Filtered(fProfiles); }
  K2Vector<PMString> BuildProfileNames(const K2Vector<CQZDNATO>& profiles) const override;
  int16 CanChangeStatus(const PMString& statusName) const override;
  CQZTransitionTO GetJobTransistionTO() const override;
  K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusList(const PMString& profileName) override;

  // --- members not on the interface
  K2Vector<CQZDNATO> GetProfilesForNewChildJob(const PMString& profileID) const;
  // The links of the list that may become jobs, in list order.
  UIDList GetValidLinksToAdd(const UIDRef& document, const UIDList& links) const;
  // Whether a frame's links make its link a candidate: a plain frame that is
  // itself linked, or one whose items hold exactly one link.
  static bool IsValidLinkItem(const UIDRef& item);
  K2Vector<CUnmanagedLinkInfo> GetUnmanagedLinksToCreate() const;
  // The record a save of that route hands the model, filled in the route's
  // order; `setters` (when given) receives the names of the setters called.
  CQZMCreateOrUpdateJobData BuildSaveRecord(Route route, std::vector<std::string>* setters = nullptr) const;
  // The route the function type saves by.
  Route GetRoute() const;
  // The working file whose opening failed; not tried again in this dialog.
  IDFile GetLastUnopenableWorkingFile() const { return fLastUnopenableFile; }
  // The note text whose note the job record holds, so that a second save
  // after a refusal does not add it again.
  PMString GetNoteAddedToJob() const { return fNoteAddedToJob; }

  // The dialog's jobs model: that of the jobs panel the front dialog was
  // opened over, else the workspace's.
  static InterfacePtr<IQZJobsModel> QueryDialogJobModel();
  // The session workspace's jobs controller.
  static InterfacePtr<IQZJobsController> QueryWorkspaceJobsController();

 protected:
  int16 UpdateJob();
  int16 CheckInJob();
  int16 CreateNewJob();
  bool16 IsSameJobName(const PMString& name) const;
  static K2Vector<CQZDNATO> Filtered(const K2Vector<CQZDNATO>& profiles);
  void AddLinksOf(const UIDRef& document);
  bool16 IsChildNameFree(const PMString& name);
  // How many root jobs of the panel's list have the name.
  int32 RootJobsNamed(IQZJobsModel* model, const PMString& name);
  // Whether choosing the transition would leave the job in its own status.
  bool LeadsToOwnStatus(const CQZTransitionTO& transition) const;

 private:
  FunctionType fFunctionType = kNewJobFunction;
  PMString fJobID;
  PMString fParentJobID;
  UIDRef fFrame;
  CQZAssignmentDataTO fAssignmentData;
  K2Vector<CQZTargetMediaTO> fMediaTypes;
  K2Vector<CQZDNATO> fProfiles;
  K2Vector<CQZDNATO> fLinkProfiles;
  K2Vector<CQZWorkflowStatusTO> fWorkflowStatuses;
  K2Vector<CQZTransitionTO> fTransitions;
  K2Vector<CUnmanagedLinkInfo> fUnmanagedLinks;
  AddNowStatus fAddNowStatus = kAddNowStatusNone;
  CQZJobTO fJob;
  int16 fCheckOut = kFalse;
  int16 fNotifyAssignee = kFalse;
  PMString fWorkingFile;
  PMString fNote;
  PMString fNoteAddedToJob;
  PMString fTransitionID;
  K2Vector<CQZCustomMetaDataValueTO> fCMDValues;
  PMString fSelectedProfile;
  IDFile fLastUnopenableFile;
  // The names of the parent's children, lower-cased, read once per parent:
  // a name is checked at every keystroke.
  PMString fChildNamesParent;
  bool fChildNamesKnown = false;
  // The name of the job this dialog created: the host asks the panels to
  // validate after the dialog's own check saved, and the job just made must
  // not be taken for another of that name.
  PMString fCreatedName;
  std::vector<std::string> fChildNames;
  // The root job names of each jobs panel's list, counted once per list: a
  // name is checked at every keystroke, and walking every root of five
  // panels each time costs far more than the typing. A list that was
  // fetched again or changed its number of roots is counted afresh.
  struct PanelNames {
    int32 roots = -1;
    int64 fetched = -1;
    std::unordered_map<std::u16string, int32> counts;
  };
  std::map<const IQZJobsModel*, PanelNames> fPanelNames;
};
