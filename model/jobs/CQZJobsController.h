// The jobs controller: the UI's operations on jobs, handed to the jobs model
// of its own boss or sent to the server itself. Its operations are defined
// by topic, in the files each section names.
#pragma once

#include <algorithm>
#include <memory>
#include <typeinfo>
#include "CPMUnknown.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZHeldJobLinks.h"
#include "QZJobDetails.h"
#include "QZRecordXml.h"
#include "QZServerCodes.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"
#include "QZMID.h"
#include "UtilsBoss.h"

namespace qzjobscontroller {

// The records of the child elements of a successful reply's "resultList".
template <class Record>
K2Vector<Record> ResultRecords(const PMString& reply) {
  K2Vector<Record> records;
  if (!CQZMXmlUtils::IsSuccess(reply)) return records;
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
  IIDXMLDOMNode* resultList = document ? CQZMXmlUtils::GetNodeByName("resultList", document.get()) : nullptr;
  if (resultList)
    qz::ForEachChildElement(resultList, [&records](IIDXMLDOMNode* child) { records.push_back(Record(child)); });
  return records;
}

}  // namespace qzjobscontroller

class CQZJobsController : public CPMUnknown<IQZJobsController> {
 public:
  explicit CQZJobsController(IPMUnknown* boss) : CPMUnknown<IQZJobsController>(boss) {}

  // --- lists, lookups, the current job, details, statuses, profiles and versions (CQZJobsControllerLists.cpp) ---
  void ListJobs(int32 mode) override;
  void ListWorkSpaceJobs(int32 mode) override;
  void ClearJobs() override;
  void ClearSearch() override;
  void SetSearchString(const PMString& searchText) override;
  K2Vector<PMString> GetChildrenJobIDs(const PMString& jobID) override;
  CQZJobTO* FindJob(const PMString& jobID) override;
  PMString GetJobAssignee(const PMString& jobID) override;
  PMString GetJobName(const PMString& jobID) override;
  K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) override;
  PMString GetMediaType(const PMString& jobID) override;
  K2Vector<PMString> BuildJobIDs(const K2Vector<CQZJobTO>& jobs) override;
  PMString GetCharacters(const PMString& jobID) override;
  PMString GetWords(const PMString& jobID) override;
  void SetCurrentJob(const K2Vector<CQZJobTO>& jobs, const PMString& jobID) override;
  void ClearCurrentJob() override;
  bool16 HasCurrentJob() override;
  K2Vector<PMString> GetNewLinkIDs() override;
  void UpdateCurrentJobLinks(const PMString& jobID, const K2Vector<PMString>& linkIDs) override;
  CQZJobTO* GetJobDetails(const PMString& jobID, int16 broadcast) override;
  K2Vector<CQZJobTO> GetJobDetails(const K2Vector<PMString>& jobIDs) override;
  void UpdateJob(const PMString& jobXML) override;
  // An empty list has no first job to ask about: nothing is sent.
  K2Vector<CQZTransitionTO> GetStatusList(const K2Vector<PMString>& jobIDs, int16 includeCurrent) override;
  K2Vector<CQZTargetMediaTO> GetMediaTypeList() override;
  PMString GetProfiles(const PMString& jobID) override;
  K2Vector<CQZReferenceTO> GetProfileList(const PMString& jobID) override;
  PMString FetchAllVersions(const PMString& jobID) override;
  K2Vector<CQZVersionInfoTO> GetAllVersions(const PMString& jobID) override;

  // --- operations handed to the model of this boss (CQZJobsControllerForwards.cpp) ---
  K2Vector<PMString> BuildJobNames(const K2Vector<CQZJobTO>& jobs) override;
  int32 CanOpenReadOnly(const K2Vector<PMString>& jobIDs) override;
  void DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) override;
  bool16 IsHavingChildren(const K2Vector<PMString>& jobIDs) override;
  K2Vector<PMString> GetDocJobsToUpdate(const K2Vector<PMString>& jobIDs) override;
  PMString GetJobIcon(const PMString& jobID) override;
  K2Vector<CQZJobTO> FetchModfiedJobs(const PMString& jobTimes) override;
  int32 CanCheckout(const K2Vector<PMString>& jobIDs) override;
  int32 CanAssign(const K2Vector<PMString>& jobIDs) override;
  int32 IsAnyJobLocked(const K2Vector<PMString>& jobIDs) override;
  int32 CanHaveNewChildren(const PMString& jobID) override;
  int32 CanSaveVersion(const K2Vector<PMString>& jobIDs) override;
  int32 CanCheckIn(const K2Vector<PMString>& jobIDs) override;
  int32 CanConvertFileName(const K2Vector<PMString>& jobIDs) override;
  bool16 CanUpdateJobs(const K2Vector<PMString>& jobIDs) override;
  int32 CanAbortCheckout(const K2Vector<PMString>& jobIDs) override;
  PMString GetPreviewFile(const PMString& jobID) override;
  PMString AddNoteToJob(const PMString& note, const PMString& jobID) override;
  PMString RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) override;
  bool16 CanEdit(const K2Vector<PMString>& jobIDs) override;
  K2Vector<PMString> GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) override;
  // Without a model nothing was saved: the caller must not take it for done.
  bool16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 option) override;
  bool16 SaveJobName(CQZJobTO* job, int32 option) override;
  PMString GetHierarchy(const PMString& jobID) override;
  void UpdateFromHierarchy(const PMString& reply) override;
  int32 CanPlace(const K2Vector<PMString>& jobIDs) override;
  PMString RestoreToVersion(const PMString& jobID, const PMString& versionName) override;
  bool16 CanRestoreVersion(const PMString& jobID) override;
  bool16 CanRevertToPrevious(const PMString& jobID) override;
  bool16 CanManageVersions(const PMString& jobID) override;
  bool16 CanUpdateWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override;
  bool16 CanReplaceWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override;
  bool16 UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override;
  bool16 ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override;
  void SetCanCloseOnCheckin(const K2Vector<PMString>& jobIDs, int16 flag) override;
  K2Vector<PMString> UpdatePlacedItemsForActiveQuzaraDoc(const PMString& text) override;

  // --- check-out, check-in, versions and locks (CQZJobsControllerCheckOut.cpp) ---
  // The jobs that can be checked out go to the model's check-out; the
  // others (held by the user or by somebody else) are opened, after it.
  int32 Checkout(const K2Vector<PMString>& jobIDs, int32 option) override;
  PMString RevertToPrevious(const PMString& jobID) override;
  void CheckIn(const K2Vector<PMString>& jobIDs) override;
  // The model's answer is passed on, so that a caller can tell a check-in
  // that never started from one that did.
  bool16 CheckIn(const CQZMCreateOrUpdateJobData& data) override;
  int32 AbortCheckout(const K2Vector<PMString>& jobIDs) override;
  int32 SaveVersion(const K2Vector<PMString>& jobIDs, int32 panelID, int16 notify) override;
  void OpenFiles(const K2Vector<PMString>& jobIDs, int16 flag, int32 uiFlags) override;
  int32 Lock(const K2Vector<PMString>& jobIDs) override;
  int32 UnLock(const K2Vector<PMString>& jobIDs) override;
  void OpenCheckedoutJob(const PMString& jobID, int16 flag, int32 option) override;

  // --- assignment (CQZJobsControllerAssignment.cpp) ---
  CQZAssignmentDataTO* GetAssignedToList(const K2Vector<PMString>& jobIDs) override;
  // The assignee and the note are typed by people: encoded, so that "&" or
  // "=" in them cannot start a parameter of their own.
  PMString AssignJobs(const PMString& assignee, const K2Vector<PMString>& jobIDs, bool16 notifyAssignee,
                      const PMString& note) override;

  // --- deleting, renaming, duplicating, moving and converting names (CQZJobsControllerChanges.cpp) ---
  PMString DoDeleteJobs(const K2Vector<PMString>& jobIDs) override;
  // Only the jobs the reply names as deleted are cleaned up: when the server
  // says some were deleted before, the ones it kept still have their
  // documents and local files.
  PMString DeleteJobs(const K2Vector<PMString>& jobIDs) override;
  PMString RenameWorkingFile(const PMString& jobID, const PMString& fileName) override;
  PMString DuplicateJobs(const K2Vector<PMString>& jobIDs, int16 children, const PMString& newParentID,
                         int16 assertDuplicate) override;
  PMString MoveJob(const PMString& jobID, const PMString& newParentID, int16 assertMove) override;
  // The list is refreshed and the panels told even when no move went
  // through: a refused move may still have changed what the server holds.
  PMString MoveJobs(const K2Vector<PMString>& jobIDs, const PMString& newParentID) override;
  PMString MoveToRoot(const K2Vector<PMString>& jobIDs) override;
  void ConvertFileName(const K2Vector<PMString>& jobIDs) override;

 private:
  static constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
  static constexpr int32 kMoveAlertDialog = kQZUIQuestionDialogRsrcID;
  static constexpr int32 kQuestionDialog = kQZUIConfirmationDialogRsrcID;
  static constexpr int32 kAlreadyDeletedCode = CodeOf(QZServerCode::kJobAlreadyDeleted);
  // The jobs a deletion whose reply was lost was read back to have deleted
  // (DoDeleteJobs, for DeleteJobs).
  K2Vector<PMString> fDeletedReadBack;

  // --- changes (CQZJobsControllerChanges.cpp) ---
  // One alert naming the refused jobs of one kind; none for no names.
  static void ShowRenameConflict(IQZUtils& utils, const char* key, const K2Vector<PMString>& names);
  // The server's refusal is followed by the names duplicated before it.
  static void ReportDuplicatedJobs(const K2Vector<PMString>& names);
  void PostDeleteJobProcess(const K2Vector<PMString>& jobIDs) const;
  // Asks when the server wants the move confirmed, and on yes sends it again
  // asserted; whether the job moved.
  bool16 ConfirmAndRetryMove(const PMString& jobID, const PMString& newParentID, const PMString& reply);

  // --- server (CQZJobsControllerServer.cpp) ---
  static PMString JoinStrings(const K2Vector<PMString>& list, const PMString& separator);
  static PMString Stripped(const PMString& text);
  // The warning of a success, or of a refusal without a message; else the
  // refusal's message.
  static PMString UserMessage(const PMString& reply);
  // The server answers with its job element either named for the record or
  // in the form of its job lists; either is taken.
  CQZJobTO* ParseJobFromReply(const PMString& reply) const;
  K2Vector<PMString> GetJobIDsFromReply(const PMString& reply) const;
  static PMString Post(const char* path, const PMString& body);
  PMString ClassName() const;
  void Log(const char* method, const PMString& message = PMString()) const;
  void LogValue(const char* method, const char* prefix, int32 count) const;
  // The model of this boss only: a panel's controller never falls back on
  // another model.
  InterfacePtr<IQZJobsModel> Model() const;
  static PMString Get(const char* path, const PMString& query);

  // An operation that counts: its entry, the model's count (0 without a
  // model) and the count after `prefix`, written also without a model.
  template <class Ask>
  int32 Count(const char* method, const char* prefix, Ask&& ask) const {
    Log(method);
    InterfacePtr<IQZJobsModel> model = Model();
    const int32 count = model ? ask(*model) : 0;
    LogValue(method, prefix, count);
    return count;
  }
  // The same for a yes-or-no answer, written "True" or "False".
  template <class Ask>
  bool16 Flag(const char* method, const char* prefix, Ask&& ask) const {
    Log(method);
    InterfacePtr<IQZJobsModel> model = Model();
    const bool16 answer = model && ask(*model) ? kTrue : kFalse;
    Log(method, PMString(prefix) + PMString(answer ? "True" : "False"));
    return answer;
  }
  CQZJobTO fCurrentJob;
};
