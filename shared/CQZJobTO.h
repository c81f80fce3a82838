#pragma once
// The job record: one server job with its metadata, its child jobs and the
// records the server sends with it. A value class; a record owns its subtree.
#include "CQZLinkTO.h"
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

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

  // Working file as the version list shows it. This record does not read the
  // job's profile or revision files yet: no profile makes the file hidden, and
  // without revision files there is no file name.
  virtual bool16 CanShowWorkFile() const { return kTrue; }
  virtual PMString GetUITrueFileName() const { return PMString(); }

  // The working file and the linked-job download test, as the transfer
  // progress reads them. Settable answers until the job's revision files and
  // download rules are read from the server's XML.
  virtual PMString GetTrueFileName() const { return fTrueFileName; }
  virtual void SetTrueFileName(const PMString& name) { fTrueFileName = name; }
  virtual int64 GetTrueFileSize() const { return fTrueFileSize; }
  virtual void SetTrueFileSize(int64 size) { fTrueFileSize = size; }
  virtual PMString GetLocalFile() const { return fLocalFile; }
  virtual void SetLocalFile(const PMString& path) { fLocalFile = path; }
  // Asked of a linked job: whether its file comes down with `parent`.
  virtual bool16 CanDownloadLinkJob(const CQZJobTO& parent) const;
  virtual void SetCanDownloadLinkJob(bool16 can) { fCanDownloadLinkJob = can; }

  // What placing and linking ask of a job. Settable answers until the job's
  // revision files, profile and rights are read from the server's XML.
  virtual bool16 HasAssets() const { return fHasAssets; }
  virtual void SetHasAssets(bool16 has) { fHasAssets = has; }
  // The server's identifier of the working file.
  virtual PMString GetFileIdentifier() const { return fFileIdentifier; }
  virtual void SetFileIdentifier(const PMString& id) { fFileIdentifier = id; }
  virtual bool16 CanCheckout() const { return fCanCheckout; }
  virtual void SetCanCheckout(bool16 can) { fCanCheckout = can; }
  virtual bool16 CanCheckIn() const { return fCanCheckIn; }
  virtual void SetCanCheckIn(bool16 can) { fCanCheckIn = can; }
  virtual bool16 IsVornithProfile() const { return fIsVornithProfile; }
  virtual void SetVornithProfile(bool16 is) { fIsVornithProfile = is; }
  // The placements of other jobs in this job's document ("linkListTO").
  virtual CQZLinkListTO GetLinkListTO() const { return fLinkList; }
  virtual void SetLinkListTO(const CQZLinkListTO& links) { fLinkList = links; }

 protected:
  void ParseJobNode(IIDXMLDOMNode* node);
  void ProcessJobElement(IIDXMLDOMNode* child);

 private:
  PMString fJobName;
  PMString fJobID;
  int32 fRevisionNumber = 0;
  K2Vector<CQZJobTO> fChildJobs;
  CQZAssignedTo fAssignedTo;
  int16 fHasSubJobs = 0;
  PMString fLastModified;
  CQZWorkflowStatusRef fWorkflowStatusRef;
  CQZCheckOutBy fCheckOutBy;
  CQZDeletedBy fDeletedBy;
  PMString fDeletedOn;
  PMString fTrueFileName;
  int64 fTrueFileSize = 0;
  PMString fLocalFile;
  bool16 fCanDownloadLinkJob = kTrue;
  bool16 fHasAssets = kFalse;
  PMString fFileIdentifier;
  bool16 fCanCheckout = kFalse;
  bool16 fCanCheckIn = kFalse;
  bool16 fIsVornithProfile = kFalse;
  CQZLinkListTO fLinkList;
};
