#pragma once
// The layout job processor (interface 0x1A4F31 on the utilities boss): the
// document work on layout jobs around creating, updating and checking them
// in — labels, child jobs for unmanaged links, previews, the link list, the
// placed story jobs that go into a check-in, and saving or closing the
// document. Stateless: callers query it for each use and release it at once;
// it is absent until the model plug-in registers it, and callers cope.
//
// Operations are declared in the interface's fixed order. A document is
// given as database and UID; a null database stands for no document.
#include "CQZJobTO.h"
#include "CQZLinkTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;

constexpr PMIID IID_IQZMLAYOUTJOBPROCESSOR{0x1A4F31};

class IQZMLayoutJobProcessor : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMLAYOUTJOBPROCESSOR.Get() };

  // Labels the placed link of a new child job of the layout job.
  virtual void AddLinkAndScriptTags(CQZJobTO& parentJob, CQZJobTO& newJob, IDataBase* db, UID link) = 0;
  // One link record per distinct link-to ID of the layout's managed links.
  virtual K2Vector<CQZLinkTO> ProcessLayoutJobItems(IDataBase* db, UID document) = 0;
  // Schedules the document's close (saving first when `save`).
  virtual void CloseDocumentCmd(IDataBase* db, UID document, const PMString& filePath, int16 save,
                                int16 keepCloseConfirmation) = 0;
  // Prepares an open layout for its check-in; `icmlJobs` receives the placed
  // story jobs that go with it.
  virtual void CheckInNormal(CQZJobTO& job, IDataBase* db, UID document, K2Vector<CQZJobTO>& icmlJobs) = 0;
  // Makes the page previews of the layout.
  virtual void CreatePreview(CQZJobTO& job, IDataBase* db, UID document, const PMString& filePath) = 0;
  // The layout preparation before the check-in process is created.
  virtual void PreInDesignJobCheckInProcess(CQZMCreateOrUpdateJobData& data) = 0;
  // The layout preparation before the create-layout-job process is created.
  virtual void PreInDesignJobCreateProcess(CQZMCreateOrUpdateJobData& data) = 0;
  // Checks the listed stories out in the text editor.
  virtual void ProcessInCopyCheckOut(UIDList* stories) = 0;
  // Writes the job's labels into the document and saves the working file.
  virtual void Update(CQZJobTO& job, IDataBase* db, UID document, const PMString& workingFile) = 0;
};
