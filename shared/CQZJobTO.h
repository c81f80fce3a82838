#pragma once
// The job record: one server job with its metadata, its child jobs and the
// records the server sends with it. A value class; a record owns its subtree.
#include "CQZCustomMetaDataValueTO.h"
#include "CQZDNATO.h"
#include "CQZLinkTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "CQZNoteTO.h"
#include "CQZReferenceTO.h"
#include "CQZRevisionFiles.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class CQZJobCompare;
class IIDXMLDOMNode;
class IQZJobsModel;

class CQZJobTO {
 public:
  CQZJobTO();
  // Reads a job element ("modelObjectTO" and the job elements of replies).
  explicit CQZJobTO(IIDXMLDOMNode* node);

  virtual void Initialize();

  virtual PMString GetJobID() const { return fJobID; }
  virtual void SetJobID(const PMString& id) { fJobID = id; }
  // The name with the XML entities the server leaves in it decoded.
  virtual PMString GetJobName() const;
  virtual void SetJobName(const PMString& name) { fJobName = name; }
  virtual int32 GetRevisionNumber() const { return fRevisionNumber; }
  virtual PMString GetLastModified() const { return fLastModified; }
  virtual bool16 HasSubJobs() const { return fHasSubJobs; }
  virtual PMString GetStatusTORefID() const { return fWorkflowStatusRef.GetID(); }
  virtual PMString GetStatusName() const { return fWorkflowStatusRef.GetName(); }
  virtual PMString GetAssigneeName() const { return fAssignedTo.GetAssignedToName(); }
  virtual PMString GetCheckedOutByUserName() const { return fCheckOutBy.GetCheckOutByName(); }
  virtual PMString GetDeletedOn() const { return fDeletedOn; }

  virtual CQZAssignedTo* GetAssignedTo() { return &fAssignedTo; }
  virtual CQZWorkflowStatusRef* GetWorkflowStatusRef() { return &fWorkflowStatusRef; }
  virtual void SetWorkflowStatusRef(const CQZWorkflowStatusRef& ref) { fWorkflowStatusRef = ref; }
  virtual void SetAssignedTo(const CQZAssignedTo& ref) { fAssignedTo = ref; }
  virtual void SetCheckOutBy(const CQZCheckOutBy& ref) { fCheckOutBy = ref; }

  virtual const K2Vector<CQZJobTO>& GetChildJobs() const { return fChildJobs; }
  virtual int32 GetChildCount() const { return fChildJobs.Length(); }
  // Appends a copy of `job` unless a direct child already has its ID.
  virtual void AddChildJob(const CQZJobTO& job);
  // Sorts the children in the jobs grid's order of `jobsModel` (of the
  // workspace's jobs model when null), then each child's subtree with the
  // same model. Nothing happens while the workspace has no jobs model.
  virtual void SortJobs(IQZJobsModel* jobsModel);

  // The profile reference ("dnaRefTO"). The pointer lives as long as the record.
  virtual CQZDnaRefTO* GetDnaRefTo() { return &fDnaRefTO; }
  virtual PMString GetDNARefID() const { return fDnaRefTO.GetDnaRefID(); }
  virtual PMString GetProfileName() const { return fDnaRefTO.GetDnaRefName(); }
  // Looked up in the configuration's profiles on every call.
  virtual bool16 IsContainerOnly() const { return fDnaRefTO.IsContainerOnly(); }

  // The working file of the current revision, as the grid shows it.
  virtual CQZRevisionFiles GetRevisionFiles() const { return fRevisionFiles; }
  virtual void SetRevisionFiles(const CQZRevisionFiles& files) { fRevisionFiles = files; }
  virtual PMString GetUITrueFileName() const { return fRevisionFiles.GetTrueFileName(); }
  virtual int64 GetUITrueFileSize() const { return fRevisionFiles.GetTrueFileSize(); }
  // Version lists show the working file of every job; which profiles hide
  // it comes with the job's permissions.
  virtual bool16 CanShowWorkFile() const { return kTrue; }

  // The media types the job is meant for ("targetMediaRefTOs"), joined with ", ".
  virtual CQZTargetMediaRefTOs* GetTargetMediaRefTOs() { return &fTargetMediaRefTOs; }
  virtual PMString GetMediaTypeValues() const { return fTargetMediaRefTOs.GetMediaTypeValues(); }

  // The record's own lists; callers that keep one take a copy.
  virtual const K2Vector<CQZNoteTO>& GetNoteTOList() const { return fNoteList; }

  // The layouts that place this job ("jobsLinkedToThis").
  virtual const CQZListOfJobsLinkedToThis& GetJobsLinkedToThis() const { return fJobsLinkedToThis; }
  virtual void SetJobsLinkedToThis(const CQZListOfJobsLinkedToThis& list) { fJobsLinkedToThis = list; }
  // The placement state key of the jobs grid, with the front document (or
  // `document`) as the active layout.
  virtual PMString GetPlacementState() const;
  virtual PMString GetPlacementState(const UIDRef& document) const;
  // The names of the layouts that place the job, each once.
  virtual PMString GetPlacedInJob() const { return fJobsLinkedToThis.GetUniqueListAsString(); }
  // The jobs this layout places, each once; "--" for a job that places none
  // by its kind (neither an InDesign file nor a Vornith profile).
  virtual PMString GetPlacedInThisJob() const;
  // "0x1a4f00kQZMLinkIsSelectedKey" while the job's element is selected, else "".
  virtual PMString GetLinkedElementState() const;

  // The check-out state code (0 editable here, 1 held elsewhere, 2 free,
  // 3 deleted, 4 being checked in, 5 being checked out, 6 free but its status
  // not readable). `contextTest` 0 with the invalid UIDRef asks about the job
  // alone.
  virtual int32 GetJobCheckedoutState(int16 contextTest, const UIDRef& item) const;
  virtual bool16 IsJobDeleted() const;
  // This client's edit lock; both log.
  virtual void SetJobLock(int16 locked);
  virtual bool16 IsJobLocked() const;

  // The custom metadata values ("customMetaDataValueListTO").
  virtual const CQZCustomMetaDataValueListTO& GetCustomMetaDataValue() const { return fCustomMetaDataValueList; }
  virtual void SetCustomMetaDataValue(const CQZCustomMetaDataValueListTO& list) { fCustomMetaDataValueList = list; }
  // This job's value of the field against `other`'s (field IDs ignoring
  // case): -1, 0 or 1, already turned for a descending sort of the grid of
  // `jobsModel`.
  virtual int32 CompareCMDValues(const CQZJobTO& other, const PMString& fieldID, IQZJobsModel* jobsModel) const;

  // ---- Working file names and local paths (CQZJobTOPaths.cpp) ----------
  // The working file on the server is the first output file of a Vornith
  // text component and the first revision file of every other job. Its
  // local copy lies in the job-ID folder of the tenant work folder (or in
  // the job's location); server names become path components only as
  // CJobFileManager::GetSafePathSegment makes them.
  virtual PMString GetTrueFileName() const;
  // Names the working file; the revision files gain a first file when they
  // have none (a Vornith text component's output files do not).
  virtual void SetTrueFileName(const PMString& name);
  virtual int64 GetTrueFileSize() const;
  // The server's identifier of the working file.
  virtual PMString GetFileIdentifier() const;
  // Last-modified time of the revision's file in ms since 1970 (UTC); 0 without one.
  virtual uint64 GetTrueFileModifiedDate() const;
  virtual void SetTrueFileModifiedDate(uint64 milliseconds);
  // Size and identifier of the revision's first file (added when missing),
  // for records built by hand.
  virtual void SetTrueFileSize(int64 size);
  virtual void SetFileIdentifier(const PMString& id);
  virtual CQZOutputFiles GetOutputFiles() const { return fOutputFiles; }
  virtual void SetOutputFiles(const CQZOutputFiles& files) { fOutputFiles = files; }
  virtual PMString GetLocation() const { return fLocation; }
  virtual void SetLocation(const PMString& location) { fLocation = location; }
  virtual PMString GetVersionNumber() const { return fVersionNumber; }
  virtual void SetVersionNumber(const PMString& version) { fVersionNumber = version; }
  // The last-modified value ("lastModified"); the getter logs it.
  virtual PMString GetUTCModifiedDateString() const;
  virtual void SetUTCModifiedDateString(const PMString& value);

  // The kinds of job that decide where its file is found.
  virtual bool16 IsVornithTextComponentType() const;
  virtual bool16 IsTextFile() const;
  virtual bool16 IsWordFile() const;
  // A text file, a Word file or a Vornith text component.
  virtual bool16 IsTextJob() const;
  // The true file name contains ".eps" or ".qlr", case ignored.
  bool16 IsEPSJob() const;
  // "weblink://" + job ID + "/".
  virtual PMString GetWebLinkPath() const;

  // The tenant work folder + the job ID + separator, created when missing.
  virtual PMString GetJobIDFolderPath() const;
  // The location (or the job-ID folder) + the true file name; "" without a file.
  virtual PMString GetLocalFile() const;
  // Points the record at a working file outside its job-ID folder: the
  // location becomes the file's folder and the true file name its name.
  virtual void SetLocalFile(const PMString& path);
  // What documents link to: the local path for text, EPS, Word and InDesign
  // files, the weblink address + file name for all others; "" without a file.
  virtual PMString GetWorkFile() const;
  // Copies the file into the job-ID folder and names the revision's file
  // after it; false, with nothing changed, when the copy failed.
  virtual bool16 SetWorkFile(const PMString& path);
  // {name}_ReadOnly.{ext} in the job-ID folder, and the previous version's
  // {name}_ReadOnly-v{version}.{ext}; without assets the name is "" and the
  // paths are the job-ID folder.
  virtual PMString GetReadOnlyFileName() const;
  virtual PMString GetReadOnlyFilePath() const;
  virtual PMString GetReadOnlyPrevVersionFilePath() const;
  // The copy in the saved-jobs tree ({documents}/QuzaraSavedJobs/work/...);
  // "" without a file.
  virtual PMString GetSavedJobsPath() const;
  // The job's promise file ({job-ID folder}{job ID}.rtf), made from the
  // tenant's "FPOText.rtf" template.
  virtual PMString GetPromiseFile() const;
  // Fills the template's first "%" with the job ID and first "^" with the
  // job name and writes the job's promise file; returns its path.
  virtual PMString UpdatePromiseFile(const PMString& templatePath) const;
  // A placeholder written at the local file's place in the job-ID folder;
  // "" when it could not be written.
  virtual PMString GetPlaceHolderFile() const;
  // The job name + "." + the working file's extension, fit for a file name.
  virtual PMString GetConvertFileName() const;
  // Replaces \ / : * ? " < > | by "_".
  static void ReplaceFileNameSplChars(PMString& name);
  // ---- end of working file names and local paths ------------------------

  // Asked of a linked job: whether its file comes down with `parent`.
  virtual bool16 CanDownloadLinkJob(const CQZJobTO& parent) const;
  virtual void SetCanDownloadLinkJob(bool16 can) { fCanDownloadLinkJob = can; }

  // What placing and linking ask of a job. Settable answers until the job's
  // profile and rights are read from the server's XML.
  // Whether the revision has a working file; SetHasAssets stands in for
  // revision files a caller has not built.
  virtual bool16 HasAssets() const { return fHasAssets || fRevisionFiles.HasAssets(); }
  virtual void SetHasAssets(bool16 has) { fHasAssets = has; }
  virtual bool16 CanCheckout() const { return fCanCheckout; }
  virtual void SetCanCheckout(bool16 can) { fCanCheckout = can; }
  virtual bool16 CanCheckIn() const { return fCanCheckIn; }
  virtual void SetCanCheckIn(bool16 can) { fCanCheckIn = can; }
  virtual bool16 IsVornithProfile() const { return fIsVornithProfile; }
  virtual void SetVornithProfile(bool16 is) { fIsVornithProfile = is; }
  // The placements of other jobs in this job's document ("linkListTO").
  virtual CQZLinkListTO GetLinkListTO() const { return fLinkListTO; }
  virtual void SetLinkListTO(const CQZLinkListTO& links) { fLinkListTO = links; }

  // Whether the job's element is selected in the front document. A settable
  // answer until the document selection is read.
  bool16 IsJobElementSelected() const { return fJobElementSelected; }
  void SetJobElementSelected(bool16 selected) { fJobElementSelected = selected; }

 protected:
  void ParseJobNode(IIDXMLDOMNode* node);
  void ProcessJobElement(IIDXMLDOMNode* child);

 private:
  void SortChildJobs(const CQZJobCompare& compare);

  // The server's job, in the record's member order.
  PMString fJobName;
  PMString fJobID;
  int32 fRevisionNumber = 0;
  K2Vector<CQZJobTO> fChildJobs;
  CQZAssignedTo fAssignedTo;
  int16 fHasSubJobs = 0;
  PMString fLastModified;
  K2Vector<CQZNoteTO> fNoteList;
  CQZDnaRefTO fDnaRefTO;
  CQZRevisionFiles fRevisionFiles;
  CQZOutputFiles fOutputFiles;
  CQZWorkflowStatusRef fWorkflowStatusRef;
  CQZTargetMediaRefTOs fTargetMediaRefTOs;
  CQZCheckOutBy fCheckOutBy;
  CQZLinkListTO fLinkListTO;
  CQZListOfJobsLinkedToThis fJobsLinkedToThis;
  CQZCustomMetaDataValueListTO fCustomMetaDataValueList;
  CQZDeletedBy fDeletedBy;
  PMString fDeletedOn;
  // Client-side state.
  int16 fJobLocked = 0;
  PMString fLocation;
  PMString fVersionNumber;

  // Settable answers (see above).
  bool16 fCanDownloadLinkJob = kTrue;
  bool16 fHasAssets = kFalse;
  bool16 fCanCheckout = kFalse;
  bool16 fCanCheckIn = kFalse;
  bool16 fIsVornithProfile = kFalse;
  bool16 fJobElementSelected = kFalse;
};
