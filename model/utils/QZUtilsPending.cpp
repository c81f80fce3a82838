// Operations of the utility service whose topics are not built yet, grouped
// by the topic that will own them. Each is one call that logs "not built" once
// and answers the neutral value: empty, 0, false, failure (the failure code of
// operations that answer one, 1 for the script calls), "nobody holds it" for a
// check-out state. None of them throws. Building a topic moves its group into
// a service of the area that owns it, and QZUtils forwards there.
#include "CQZAssignmentDataTO.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZReferenceTO.h"
#include "CQZRemarksTO.h"
#include "CQZTenantInfoTO.h"
#include "CQZWorkflowTO.h"
#include "PMPoint.h"
#include "QZNotBuilt.h"
#include "QZUtils.h"
#include "URI.h"

// --- Server address, regions and the log folder ---


// --- Login, tenant choice and password change ---


// --- Login start, single sign-on and one-time tokens ---


// --- Logout, session values and post-login work ---

int64 QZUtils::GetSessionTimestamp() { return qzmodel::NotBuilt("GetSessionTimestamp", 0); }

// --- Configuration refresh, system messages and server versions ---


// --- Job and profile queries ---


// --- Job queries and operations forwarded to the jobs model and controller ---

bool16 QZUtils::DoesNameChildJobExist(const PMString& jobID, const PMString& name) { return qzmodel::NotBuilt("DoesNameChildJobExist", kFalse); }
CQZJobTO* QZUtils::GetJobByPath(const PMString& path) { return qzmodel::NotBuilt("GetJobByPath", nullptr); }
CQZJobTO* QZUtils::GetJobByParentAndName(const PMString& name, const PMString& parentJobID) { return qzmodel::NotBuilt("GetJobByParentAndName", nullptr); }
K2Vector<CQZJobTO> QZUtils::GetLatestJobTOs() { return qzmodel::NotBuilt("GetLatestJobTOs", K2Vector<CQZJobTO>()); }
PMString QZUtils::GetParentJobID(const PMString& jobID) { return qzmodel::NotBuilt("GetParentJobID", PMString()); }
CQZJobTO* QZUtils::GetParentJob(const PMString& jobID) { return qzmodel::NotBuilt("GetParentJob", nullptr); }
K2Vector<PMString> QZUtils::GetChildJobIDs(const PMString& jobID) { return qzmodel::NotBuilt("GetChildJobIDs", K2Vector<PMString>()); }
CQZAssignmentDataTO QZUtils::GetAssignmentData(const PMString& jobID) { return qzmodel::NotBuilt("GetAssignmentData", CQZAssignmentDataTO()); }
bool16 QZUtils::IsStatusTransitionValid(const PMString& transitionName, const PMString& jobID) { return qzmodel::NotBuilt("IsStatusTransitionValid", kFalse); }
bool16 QZUtils::IsAssignedTo(const PMString& userName, const PMString& jobID) { return qzmodel::NotBuilt("IsAssignedTo", kFalse); }
bool16 QZUtils::DoesJobAcceptFiles(const PMString& jobID) { return qzmodel::NotBuilt("DoesJobAcceptFiles", kFalse); }
bool16 QZUtils::IsMediaTypeListValid(const PMString& mediaTypeNames) { return qzmodel::NotBuilt("IsMediaTypeListValid", kFalse); }
bool16 QZUtils::IsJobBusy(const PMString& jobID) { return qzmodel::NotBuilt("IsJobBusy", kFalse); }
PMString QZUtils::GetLocalFile(const PMString& jobID) { return qzmodel::NotBuilt("GetLocalFile", PMString()); }
K2Vector<PMString> QZUtils::GetJobNames(const K2Vector<PMString>& jobIDs) { return qzmodel::NotBuilt("GetJobNames", K2Vector<PMString>()); }
PMString QZUtils::GetFileID(const PMString& jobID, const PMString& linkToID) { return qzmodel::NotBuilt("GetFileID", PMString()); }
K2Vector<CQZJobTO> QZUtils::GetJobsForCheckIn(const K2Vector<PMString>& jobIDs, int16 flag) { return qzmodel::NotBuilt("GetJobsForCheckIn", K2Vector<CQZJobTO>()); }
bool16 QZUtils::UpdateCustomMetaData(const PMString& jobID, const PMString& fieldName, const PMString& value) { return qzmodel::NotBuilt("UpdateCustomMetaData", kFalse); }
bool16 QZUtils::DownloadJob(const PMString& jobID, const PMString& location, int16 force) { return qzmodel::NotBuilt("DownloadJob", kFalse); }
int16 QZUtils::CheckOutJobForScriptCall(const PMString& jobID, int16 flag) { return qzmodel::NotBuilt("CheckOutJobForScriptCall", 0); }
int16 QZUtils::CheckInJobForScriptCall(const PMString& jobID, const PMString& newJobName,
                                       const PMString& statusName, const PMString& assigneeName,
                                       int16 assigneeIsGroup, int16 notifyAssignee, const IDFile& file,
                                       const PMString& mediaTypeNames, const PMString& note) { return qzmodel::NotBuilt("CheckInJobForScriptCall", 1); }
bool16 QZUtils::AssignJob(const PMString& jobID, const PMString& assignee) { return qzmodel::NotBuilt("AssignJob", kFalse); }
bool16 QZUtils::SetProfile(const PMString& jobID, const PMString& profileID) { return qzmodel::NotBuilt("SetProfile", kFalse); }
void QZUtils::CheckInForeground(const K2Vector<PMString>& jobIDs) { qzmodel::NotBuilt("CheckInForeground"); }
void QZUtils::CancelCheckout(const K2Vector<PMString>& jobIDs) { qzmodel::NotBuilt("CancelCheckout"); }
K2Vector<CQZJobTO> QZUtils::GetJobDetails(const K2Vector<PMString>& jobIDs) { return qzmodel::NotBuilt("GetJobDetails", K2Vector<CQZJobTO>()); }
void QZUtils::DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) { qzmodel::NotBuilt("DownloadAndUpdateLinks"); }
void QZUtils::ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) { qzmodel::NotBuilt("ResetCheckForUpdateJobsTimestamp"); }
void QZUtils::ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) { qzmodel::NotBuilt("ResetTimestampOfJobs"); }

// --- Job creation, revisions and other job actions ---


// --- Server replies and error reporting ---


// --- Check-in validation, new assignments and checked-out jobs ---


// --- Remarks and job log requests ---


// --- Preference flags and web addresses ---


// --- Preferences, timers and user activity ---


// --- Permission and status-right queries ---


// --- File types of uploads ---


// --- Workspace job lists, counters and flags ---

void QZUtils::AddToArticleCheckInData(const PMString& jobID) { qzmodel::NotBuilt("AddToArticleCheckInData"); }

// --- Broadcasts, model commands and panel refresh ---


// --- Forwarding to the UI and deferred broadcasts ---

void QZUtils::NotifyClearFilterPanel() { qzmodel::NotBuilt("NotifyClearFilterPanel"); }
void QZUtils::StartWatching(const UIDRef& item) { qzmodel::NotBuilt("StartWatching"); }
void QZUtils::StopWatching(const UIDRef& item) { qzmodel::NotBuilt("StopWatching"); }

// --- Panel and selection data ---


// --- Documents, tenants and weblinks ---


// --- Layouts and documents of jobs ---

void QZUtils::RefreshOpenDocs() { qzmodel::NotBuilt("RefreshOpenDocs"); }

// --- Placing jobs and placed links ---

bool16 QZUtils::HasPlacedJobs(const PMString& jobID) { return qzmodel::NotBuilt("HasPlacedJobs", kFalse); }
void QZUtils::MoveLinkToJob(const PMString& jobID, const PMString& linkName, IDataBase* db, UID document) { qzmodel::NotBuilt("MoveLinkToJob"); }
void QZUtils::RemoveJobLink(IDataBase* db, UID item) { qzmodel::NotBuilt("RemoveJobLink"); }

// --- InCopy stories and ICML jobs ---

bool16 QZUtils::CanCheckForUpdates(const PMString& jobID, const UIDRef& document) { return qzmodel::NotBuilt("CanCheckForUpdates", kFalse); }

