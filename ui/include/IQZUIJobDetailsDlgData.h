#pragma once
// What one job-details dialog knows, on the dialog's boss: what it is doing
// (its function type), the job it works on, the lists its panels offer, the
// user's choices, the unmanaged links of the working file, and the save that
// creates, updates or checks in the job. The panels keep no job data of their
// own: each finds this interface on the nearest parent widget that carries it.
//
// Lists and records are held by value: getters answer copies, setters copy.
// Look-ups by name never fail: they answer empty texts, records or lists.
#include "CQZAssignmentDataTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZWorkflowTO.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

constexpr PMIID IID_IQZUIJOBDETAILSDLGDATA{0x1AA10E};

class IQZUIJobDetailsDlgData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIJOBDETAILSDLGDATA.Get() };

  // What the dialog is doing. New types 0 to 5 (top-level 0 to 2, child 3 to
  // 5); the create-failed types 2 and 5; edit types 6 and 7; check-in types 8
  // and 9. Types 2, 5 and 9 reopen an attempt the server refused.
  enum FunctionType : int32 {
    kNewJobFunction = 0,
    kNewJobFromDocumentFunction = 1,
    kCreateJobFailedFunction = 2,
    kNewChildJobFunction = 3,
    kNewChildJobForPageItemFunction = 4,
    kCreateChildJobFailedFunction = 5,
    kEditJobFunction = 6,
    kEditJobAltFunction = 7,
    kCheckInJobFunction = 8,
    kCheckInFailedFunction = 9,
  };
  // Whether jobs are made for the unmanaged links together with this job.
  enum AddNowStatus : int32 {
    kAddNowStatusNone = 0,     // never chosen
    kAddNowStatusAddNow = 1,   // the links panel's add-now choice
    kAddNowStatusAskLater = 2, // its ask-later choice
  };

  virtual void SetFunctionType(FunctionType type) = 0;
  virtual FunctionType GetFunctionType() const = 0;
  virtual void SetJobID(const PMString& jobID) = 0;
  virtual PMString GetJobID() const = 0;
  virtual void SetParentJobID(const PMString& jobID) = 0;
  virtual PMString GetParentJobID() const = 0;
  virtual void SetFrameUIDRef(const UIDRef& frame) = 0;
  virtual UIDRef GetFrameUIDRef() const = 0;
  virtual void SetAssignmentData(const CQZAssignmentDataTO& data) = 0;
  virtual CQZAssignmentDataTO GetAssignmentData() const = 0;
  virtual void SetMediaTypeList(const K2Vector<CQZTargetMediaTO>& mediaTypes) = 0;
  virtual K2Vector<CQZTargetMediaTO> GetMediaTypeList() const = 0;
  // The unique ID of the first media type of that name; "" when none.
  virtual PMString GetMediaTypeID(const PMString& name) const = 0;
  virtual void SetProfiles(const K2Vector<CQZDNATO>& profiles) = 0;
  virtual K2Vector<CQZDNATO> GetProfiles() const = 0;
  // The ID of the first profile of that name (of the link profiles); "".
  virtual PMString GetProfileID(const PMString& name) const = 0;
  virtual PMString GetLinkJobProfileID(const PMString& name) const = 0;
  // Loads the profiles the function type offers; their names, sorted without
  // regard to case. A fresh list on every call.
  virtual K2Vector<PMString> GetProfileNames() = 0;
  virtual void SetSelectedProfile(const PMString& name) = 0;
  virtual PMString GetSelectedProfileID() const = 0;
  // Loads and answers the status names offered: the job's transitions (its
  // current status among them) for edit and check-in, else the workflow
  // statuses of the named profile.
  virtual K2Vector<PMString> GetStatusList(const PMString& profileName) = 0;
  virtual CQZWorkflowStatusTO GetStatusTO(const PMString& name) const = 0;
  // The name of the job's current status (the transition without ID); "".
  virtual PMString GetCurrentStatus() const = 0;

  virtual void ClearUnMangedLinksData() = 0;
  virtual K2Vector<CUnmanagedLinkInfo> GetUnManagedLinks() const = 0;
  // Appends the unmanaged links of an InDesign working file; a file that is
  // not open is opened silently, read and closed unsaved.
  virtual void SetUnManagedLinks(const IDFile& workingFile) = 0;
  virtual void SetUnManagedLinkInfo(const UIDRef& document, const UIDList& links) = 0;
  // Copies the record's choices into the held record of the same link.
  virtual void UpdateLinkNode(const CUnmanagedLinkInfo* link) = 0;
  virtual void SetAddNowStatus(AddNowStatus status) = 0;
  virtual AddNowStatus GetAddNowStatus() const = 0;
  virtual void CreateForAllJobs(int16 create) = 0;
  virtual void ProfileForAll(const PMString& profileName) = 0;
  virtual void CheckOutForAll(int16 checkOut) = 0;

  virtual void SetJobTO(const CQZJobTO& job) = 0;
  virtual CQZJobTO GetJobTO() const = 0;
  virtual void SetCheckOutJob(int16 checkOut) = 0;
  virtual int16 CanCheckOutJob() const = 0;
  virtual void SetNotifyAssignee(int16 notify) = 0;
  virtual int16 CanNotifyAssignee() const = 0;
  virtual void SetJobName(const PMString& name) = 0;
  // Writes the selected profile into the job record.
  virtual void SetProfile() = 0;
  virtual void SetStatus(const PMString& statusName) = 0;
  virtual void SetAssignee(const PMString& name) = 0;
  virtual void SetWorkingFile(const PMString& path) = 0;
  virtual PMString GetWorkingFile() const = 0;
  virtual void SetMediaTypes(const K2Vector<PMString>& names) = 0;
  virtual void SetNote(const PMString& note) = 0;
  virtual PMString GetNote() const = 0;
  // Creates, updates or checks in the job; true when the model took it.
  virtual int16 Save() = 0;
  virtual void AddCMDFileType(const CQZCustomMetaDataValueTO& value) = 0;
  // A copy of the last profile of that name; an empty profile when none.
  virtual CQZDNATO GetProfile(const PMString& name) const = 0;
  virtual int16 IsNewJobFunctionType() const = 0;
  virtual void SetProfilesForLinks() = 0;
  virtual K2Vector<CQZDNATO> GetProfilesForLinks() const = 0;
  // Whether the name is free where the job is to be (or stays).
  virtual int16 IsValidJobName(const PMString& name) = 0;
  virtual int16 IsCheckInFunctionType() const = 0;
  virtual int16 IsCreateJobFailFunctionType() const = 0;
  virtual int16 IsNewChildJobFunctionType() const = 0;
  virtual int16 IsEditJobFunctionType() const = 0;
  // Empties the custom-metadata values (nothing else).
  virtual void Reset() = 0;
  // Restores the state of an earlier attempt the server refused.
  virtual void ResetJobDetails(const CQZMCreateOrUpdateJobData& data) = 0;
  // Drops authoring-tool document-type, container-only and article profiles.
  virtual void FilterProfiles() = 0;
  virtual K2Vector<PMString> BuildProfileNames(const K2Vector<CQZDNATO>& profiles) const = 0;
  virtual int16 CanChangeStatus(const PMString& statusName) const = 0;
  virtual CQZTransitionTO GetJobTransistionTO() const = 0;
  virtual K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusList(const PMString& profileName) = 0;
};
