#pragma once
// Bringing the placed jobs of open layouts up to date, and withdrawing the
// front document before the host's output-and-close runs: the steps the
// active-document, refresh-all and output actions share. Everything asked
// of the model, the documents and the user goes through the hooks, so that
// the action component answers them through the host and tests answer them
// with a table.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "UIDRef.h"

class QZLayoutUpdates {
 public:
  virtual ~QZLayoutUpdates() = default;

  // The placed jobs of the job's open layout that changed on the server are
  // updated in the document; the records of the other open layouts are
  // refreshed either way.
  void UpdateActiveDoc(const PMString& jobID);
  // UpdateActiveDoc for every open job document, read-only copies and
  // unmanaged documents left out, in the host's document order.
  void UpdatePlacedItemsForAllOpenDocuments();
  // UpdateActiveDoc for each listed job, in list order.
  void UpdateOpenDocs(const K2Vector<PMString>& jobIDs);
  // Saves the front document and ends its job's check-out for it (without
  // a front document the model is still asked, with an invalid reference).
  void WithdrawDocument();
  // The jobs being edited in a panel save their edits.
  void SaveEditedJobs(const K2Vector<PMString>& jobIDs);

  struct OpenDocument {
    UIDRef ref = kInvalidUIDRef;
    bool readOnly = false;
    PMString jobID;
  };

 protected:
  // --- the jobs controller and its model ---
  virtual bool HasJobsController() = 0;
  virtual bool VerifyDocumentJob(const PMString& jobID) = 0;
  virtual K2Vector<CQZJobTO> OtherOpenLayoutJobs(const PMString& jobID) = 0;
  virtual K2Vector<CQZJobTO> FetchModifiedJobs(const PMString& jobID) = 0;
  // Takes the records the model holds in the same or a newer state out of
  // `jobs` and returns them.
  virtual K2Vector<CQZJobTO> RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs) = 0;
  virtual void ShowMessage(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual void ProcessUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& toUpdate,
                                  const K2Vector<CQZJobTO>& upToDate) = 0;
  virtual void ClearUndoStackOfJobDocument(const PMString& jobID) = 0;
  virtual void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) = 0;
  // --- documents ---
  virtual K2Vector<OpenDocument> OpenDocuments() = 0;
  virtual UIDRef FrontDocRef() = 0;
  virtual bool HasReadOnlyTag(const UIDRef& doc) = 0;
  virtual bool HasReadOnlyPrevVersionTag(const UIDRef& doc) = 0;
  virtual bool HasWorkspaceJobsModel() = 0;
  virtual void SaveDocumentSilently(const UIDRef& doc) = 0;
  virtual PMString DocJobID(const UIDRef& doc) = 0;
  virtual void Withdraw(const UIDRef& doc, const PMString& jobID, bool readOnly, bool readOnlyPrevVersion) = 0;
  // --- panels ---
  virtual bool IsJobInEditModeInAnyPanel(const PMString& jobID) = 0;
  virtual void SaveJob(const PMString& jobID) = 0;
};

// Through the host: the panel view's jobs controller, else the workspace's.
class IControlView;
void QZUpdateActiveDoc(const PMString& jobID, IControlView* panelView);
void QZUpdatePlacedItemsForAllOpenDocuments(IControlView* panelView);
void QZWithdrawFrontDocument();
void QZSaveEditedJobs(const K2Vector<PMString>& jobIDs);
// The front document's links that the host finds changed on disk, updated.
void QZUpdateModifiedLinksOfFrontDocument();
// The front document closed without saving and without a prompt.
void QZCloseFrontDocumentWithoutSaving();
