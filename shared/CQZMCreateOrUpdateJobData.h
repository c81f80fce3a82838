#pragma once
// One request to create a job, check a job in or save a job's details, as the
// job dialogs and panels fill it and the jobs model and job processes read
// it; and the unmanaged links of a working file it carries. Plain values,
// copied into the call that receives them; no XML.
#include "CQZCustomMetaDataValueTO.h"
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "UIDRef.h"

// A link of the working file that points to no job yet, with the user's
// choice whether a job is made for it, with which profile, and whether that
// job is checked out.
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CUnmanagedLinkInfo final {
 public:
  virtual void SetUnmanagedLinkUID(UIDRef link);
  virtual UIDRef GetUnmanagedLinkUID() const;
  virtual void SetCreateJobFor(int16 create);
  virtual int16 GetCreateJobFor() const;
  virtual void SetLinkName(PMString name);
  virtual PMString GetLinkName() const;
  virtual void SetLinkFile(PMString path);
  virtual PMString GetLinkFile() const;
  virtual void SetSelectedProfile(PMString profileName);
  virtual PMString GetSelectedProfile() const;
  virtual void SetProfileID(PMString profileID);
  virtual PMString GetProfileID() const;
  virtual void SetCheckOut(int16 checkOut);
  virtual int16 GetCheckOut() const;
  // Takes the user's choices of `other` (check-out, profile name, create flag,
  // profile ID); the link itself, its name and file stay. A null `other`
  // changes nothing.
  virtual void update(const CUnmanagedLinkInfo* other);

 private:
  UIDRef fUnmanagedLinkUID;
  int16 fCreateJobFor = 1;
  PMString fLinkName;
  PMString fLinkFile;
  PMString fSelectedProfile;
  PMString fProfileID;
  int16 fCheckOut = 0;
};

class CQZMCreateOrUpdateJobData {
 public:
  virtual void SetJobTOs(K2Vector<CQZJobTO> jobs);
  virtual K2Vector<CQZJobTO> GetJobTOs() const;
  virtual void AddJobTO(CQZJobTO job);
  virtual void SetParentJobID(PMString jobID);
  virtual void SetPanelID(int32 panelID);
  virtual PMString GetParentJobID() const;
  virtual int32 GetPanelID() const;
  virtual void SetCheckOutJob(int16 checkOut);
  virtual int16 ShouldCheckOutJob() const;
  virtual void SetNotifyAssignee(int16 notify);
  virtual int16 ShouldNotifyAssignee() const;
  virtual void SetNote(PMString note);
  // The note itself, not a copy: it may be megabytes, and a check-in or a
  // new job's assignment sends it while the copy would be held beside it.
  virtual const PMString& GetNote() const;
  virtual void SetWorkFile(PMString path);
  virtual PMString GetWorkFile() const;
  virtual void SetUnManagedLinks(K2Vector<CUnmanagedLinkInfo> links);
  virtual K2Vector<CUnmanagedLinkInfo> GetUnManagedLinks() const;
  virtual void SetAllUnManagedLinks(K2Vector<CUnmanagedLinkInfo> links);
  virtual K2Vector<CUnmanagedLinkInfo> GetAllUnManagedLinks() const;
  virtual void SetCMDValueTOs(K2Vector<CQZCustomMetaDataValueTO> values);
  virtual K2Vector<CQZCustomMetaDataValueTO> GetCMDValueTOs() const;
  virtual void SetTransitionID(PMString transitionID);
  virtual PMString GetTransitionID() const;
  virtual void SetUploadOnlyFlag(int16 uploadOnly);
  // 1 when at least one custom metadata value (of any type) is carried.
  virtual int16 IsCMDFilePresent() const;
  virtual int16 IsUploadOnly() const;
  virtual void SetParentJobPath(PMString path);
  virtual PMString GetParentJobPath() const;
  virtual void SetFrameUIDRef(UIDRef frame);
  virtual UIDRef GetFrameUIDRef() const;
  virtual void SetJobDialogUpdateFlag(int16 update);
  virtual int16 IsJobDialogUpdate() const;
  virtual void SetAddNowStatusFlag(int16 addNow);
  virtual int16 IsAddNowStatus() const;
  virtual void SetICMLJobsToCheckIn(K2Vector<CQZJobTO> jobs);
  virtual K2Vector<CQZJobTO> GetICMLJobsToCheckIn() const;
  virtual void SetJobsToOpen(K2Vector<CQZJobTO> jobs);
  virtual K2Vector<CQZJobTO> GetJobsToOpen() const;
  virtual void SetJobsToUpload(K2Vector<CQZJobTO> jobs);
  virtual K2Vector<CQZJobTO> GetJobsToUpload() const;
  virtual void SetRemarksXML(PMString xml);
  virtual PMString GetRemarksXML() const;

 private:
  K2Vector<CQZJobTO> fJobTOs;
  PMString fParentJobID;
  PMString fParentJobPath;
  int16 fCheckOutJob = 0;
  int16 fNotifyAssignee = 0;
  PMString fNote;
  PMString fWorkFile;
  K2Vector<CUnmanagedLinkInfo> fUnManagedLinks;
  K2Vector<CUnmanagedLinkInfo> fAllUnManagedLinks;
  K2Vector<CQZCustomMetaDataValueTO> fCMDValueTOs;
  PMString fTransitionID;
  int32 fPanelID = -1;  // no panel
  int16 fUploadOnly = 0;
  UIDRef fFrameUIDRef;
  int16 fJobDialogUpdate = 0;
  int16 fAddNowStatus = 0;
  K2Vector<CQZJobTO> fICMLJobsToCheckIn;
  K2Vector<CQZJobTO> fJobsToUpload;
  K2Vector<CQZJobTO> fJobsToOpen;
  PMString fRemarksXML;
};
