#pragma once
// The layout job processor: the document work on layout jobs around their
// creation, update and check-in. Stateless; one instance per utilities boss.
// Document-level operations live in CQZMLayoutJobProcessor.cpp, the link
// work (link list, labels, child jobs for unmanaged links) in QZLayoutLinks.cpp.
#include <map>
#include <string>

#include "CPMUnknown.h"
#include "IQZMLayoutJobProcessor.h"
#include "QZLayoutLinks.h"

class IQZUtils;
class IQZMDocumentUtils;

class CQZMLayoutJobProcessor : public CPMUnknown<IQZMLayoutJobProcessor> {
 public:
  explicit CQZMLayoutJobProcessor(IPMUnknown* boss) : CPMUnknown<IQZMLayoutJobProcessor>(boss) {}

  void AddLinkAndScriptTags(CQZJobTO& parentJob, CQZJobTO& newJob, IDataBase* db, UID link) override;
  K2Vector<CQZLinkTO> ProcessLayoutJobItems(IDataBase* db, UID document) override;
  void CloseDocumentCmd(IDataBase* db, UID document, const PMString& filePath, int16 save,
                        int16 keepCloseConfirmation) override;
  void CheckInNormal(CQZJobTO& job, IDataBase* db, UID document, K2Vector<CQZJobTO>& icmlJobs) override;
  void CreatePreview(CQZJobTO& job, IDataBase* db, UID document, const PMString& filePath) override;
  void PreInDesignJobCheckInProcess(CQZMCreateOrUpdateJobData& data) override;
  void PreInDesignJobCreateProcess(CQZMCreateOrUpdateJobData& data) override;
  void ProcessInCopyCheckOut(UIDList* stories) override;
  void Update(CQZJobTO& job, IDataBase* db, UID document, const PMString& workingFile) override;

  // The document's unmanaged links (no job label) whose path is exactly `filePath`.
  virtual UIDList GetUnmanagedLinksForFile(IDataBase* db, UID document, const PMString& filePath);

 private:
  void ProcessDocumentAndLinks(CQZMCreateOrUpdateJobData& data, CQZJobTO& job, const UIDRef& document);
  K2Vector<CQZJobTO> GetICMLJobs(const CQZJobTO& job);
  K2Vector<CQZJobTO> GetValidICMLJobsToCheckin(const K2Vector<CQZJobTO>& jobs, const UIDRef& document);
  // Saves the stories of the jobs to their story files and releases them;
  // answers the jobs whose stories went through (the others keep their edits
  // and their undo, and the user is told).
  K2Vector<CQZJobTO> ProcessInCopyCheckin(const K2Vector<CQZJobTO>& jobs, const UIDRef& document);

  void ProcessUnmanagedLinks(CQZMCreateOrUpdateJobData& data, CQZJobTO& layoutJob, const UIDRef& document);
  void CreateJobsForUnmanagedLinks(CQZJobTO& layoutJob, const UIDRef& document,
                                   K2Vector<CUnmanagedLinkInfo> links, K2Vector<CQZJobTO>& newJobs,
                                   K2Vector<PMString>& failedNames);
  void SetJobsToOpen(CQZMCreateOrUpdateJobData& data, const K2Vector<CQZJobTO>& jobs);
  void ReportJobCreationFailure(const K2Vector<PMString>& names);

  void Info(const char* method);
};
