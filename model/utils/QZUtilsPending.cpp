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

PMString QZUtils::GetLoginURL() { return qzmodel::NotBuilt("GetLoginURL", PMString()); }
PMString QZUtils::GetProductURL() { return qzmodel::NotBuilt("GetProductURL", PMString()); }
ErrorCode QZUtils::ShowQuzaraLogFolder() { return qzmodel::NotBuilt("ShowQuzaraLogFolder", kFailure); }

// --- Login, tenant choice and password change ---


// --- Login start, single sign-on and one-time tokens ---


// --- Logout, session values and post-login work ---

int64 QZUtils::GetSessionTimestamp() { return qzmodel::NotBuilt("GetSessionTimestamp", 0); }

// --- Configuration refresh, system messages and server versions ---


// --- Job and profile queries ---

PMString QZUtils::GetJobPreviewFile(const PMString& jobID) { return qzmodel::NotBuilt("GetJobPreviewFile", PMString()); }
PMString QZUtils::GetJobIDByName(const PMString& jobName) { return qzmodel::NotBuilt("GetJobIDByName", PMString()); }
bool16 QZUtils::IsTxtJob(const PMString& jobID) { return qzmodel::NotBuilt("IsTxtJob", kFalse); }
bool16 QZUtils::IsJobPlacedInActiveDocument(const PMString& jobID) { return qzmodel::NotBuilt("IsJobPlacedInActiveDocument", kFalse); }
void QZUtils::SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) { qzmodel::NotBuilt("SetCanConfirmForClose"); }
bool16 QZUtils::IsStoryCheckedOut(const UIDRef& story) { return qzmodel::NotBuilt("IsStoryCheckedOut", kFalse); }
UIDList QZUtils::GetSelectedItems() { return qzmodel::NotBuilt("GetSelectedItems", UIDList()); }
void QZUtils::AddProfileDetails(const CQZDNATO& profile) { qzmodel::NotBuilt("AddProfileDetails"); }
CQZDNATO* QZUtils::FindProfileDetails(const PMString& profileID) { return qzmodel::NotBuilt("FindProfileDetails", nullptr); }
bool16 QZUtils::IsConfigurationItemName(const PMString& name) { return qzmodel::NotBuilt("IsConfigurationItemName", kFalse); }
PMString QZUtils::GetNamedItemValue(const PMString& fieldName, const PMString& jobID) { return qzmodel::NotBuilt("GetNamedItemValue", PMString()); }

// --- Job queries and operations forwarded to the jobs model and controller ---

bool16 QZUtils::SetProfile(const PMString& jobID, const PMString& profileID) { return qzmodel::NotBuilt("SetProfile", kFalse); }
PMString QZUtils::CreateJobWithDetails(const CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob,
                                       int16 notifyAssignee, const PMString& workingFile,
                                       const PMString& parentPath) { return qzmodel::NotBuilt("CreateJobWithDetails", PMString()); }

// --- Job creation, revisions and other job actions ---

void QZUtils::NotifyUploadJob(const K2Vector<PMString>& jobIDs, IPMUnknown* target) { qzmodel::NotBuilt("NotifyUploadJob"); }

// --- Server replies and error reporting ---

PMString QZUtils::GetErrorMessage(int32 errCode) { return qzmodel::NotBuilt("GetErrorMessage", PMString()); }
void QZUtils::ShowServerErrorMessage() { qzmodel::NotBuilt("ShowServerErrorMessage"); }
void QZUtils::HandleServerError(const PMString& reply) { qzmodel::NotBuilt("HandleServerError"); }
void QZUtils::HandleErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) { qzmodel::NotBuilt("HandleErrorResponse"); }
void QZUtils::HandleUploadErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) { qzmodel::NotBuilt("HandleUploadErrorResponse"); }
void QZUtils::ShowErrorAlert(const std::string& reply) { qzmodel::NotBuilt("ShowErrorAlert"); }
void QZUtils::ShowErrorMessage(const std::string& text) { qzmodel::NotBuilt("ShowErrorMessage"); }
void QZUtils::ShowOutputPlacementWarning(int16 show) { qzmodel::NotBuilt("ShowOutputPlacementWarning"); }

// --- Check-in validation, new assignments and checked-out jobs ---


// --- Remarks and job log requests ---


// --- Preference flags and web addresses ---


// --- Preferences, timers and user activity ---

ErrorCode QZUtils::ProcessStoryListCommand(const PMString& jobID, int16 schedule, IDataBase* db, UID document) { return qzmodel::NotBuilt("ProcessStoryListCommand", kFailure); }

// --- Permission and status-right queries ---


// --- File types of uploads ---


// --- Workspace job lists, counters and flags ---


// --- Broadcasts, model commands and panel refresh ---


// --- Forwarding to the UI and deferred broadcasts ---

void QZUtils::NotifyClearFilterPanel() { qzmodel::NotBuilt("NotifyClearFilterPanel"); }

// --- Panel and selection data ---


// --- Documents, tenants and weblinks ---

bool16 QZUtils::DownloadPlacedJobs(const PMString& jobID) { return qzmodel::NotBuilt("DownloadPlacedJobs", kFalse); }
bool16 QZUtils::ConvertToLocalLinks(const PMString& jobID) { return qzmodel::NotBuilt("ConvertToLocalLinks", kFalse); }
bool16 QZUtils::ConvertToWebLinks(const PMString& jobID) { return qzmodel::NotBuilt("ConvertToWebLinks", kFalse); }

// --- Layouts and documents of jobs ---

bool16 QZUtils::IsLayoutJob(const PMString& jobID) { return qzmodel::NotBuilt("IsLayoutJob", kFalse); }
bool16 QZUtils::IsLayoutOpen(const PMString& jobID) { return qzmodel::NotBuilt("IsLayoutOpen", kFalse); }
bool16 QZUtils::OpenLayout(const PMString& jobID, int16 reportErrors) { return qzmodel::NotBuilt("OpenLayout", kFalse); }
void QZUtils::BringLayoutToFront(const PMString& jobID) { qzmodel::NotBuilt("BringLayoutToFront"); }
void QZUtils::CloseDocument(const PMString& jobID) { qzmodel::NotBuilt("CloseDocument"); }
void QZUtils::CloseDocuments(const K2Vector<PMString>& jobIDs) { qzmodel::NotBuilt("CloseDocuments"); }
void QZUtils::SaveLayoutJobs(const K2Vector<PMString>& jobIDs) { qzmodel::NotBuilt("SaveLayoutJobs"); }
K2Vector<CQZReferenceTO> QZUtils::GetValidLayouts(const PMString& jobID) { return qzmodel::NotBuilt("GetValidLayouts", K2Vector<CQZReferenceTO>()); }
bool16 QZUtils::IsFrontDocumentJobCurrent() { return qzmodel::NotBuilt("IsFrontDocumentJobCurrent", kFalse); }
void QZUtils::RefreshOpenDocs() { qzmodel::NotBuilt("RefreshOpenDocs"); }
void QZUtils::HandleUndoRedo() { qzmodel::NotBuilt("HandleUndoRedo"); }
int32 QZUtils::GetDocumentPageIndex(IDataBase* db, UID page) { return qzmodel::NotBuilt("GetDocumentPageIndex", 0); }
UIDRef QZUtils::GetDocumentPageRef(int32 index) { return qzmodel::NotBuilt("GetDocumentPageRef", kInvalidUIDRef); }
int32 QZUtils::GetPageIndexOfItem(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) { return qzmodel::NotBuilt("GetPageIndexOfItem", 0); }
PMPoint QZUtils::GetPagePoint(IDataBase* db, UID document, const PMPoint& pasteboardPoint, int32 pageIndex) { return qzmodel::NotBuilt("GetPagePoint", pasteboardPoint); }
PMPoint QZUtils::GetPageItemPosition(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) { return qzmodel::NotBuilt("GetPageItemPosition", pasteboardPoint); }

// --- Placing jobs and placed links ---

bool16 QZUtils::PlaceJob(const PMString& jobID, IDataBase* db, UID item) { return qzmodel::NotBuilt("PlaceJob", kFalse); }
ErrorCode QZUtils::PlaceJobWithScript(K2Vector<IScript*>& scriptResult, IDataBase* db, UID page,
                                      const PMString& jobID, const PMString& placePoint, const PMString& layerName,
                                      int16 showOptions, int16 autoflow, const PMString& properties) { return qzmodel::NotBuilt("PlaceJobWithScript", kFailure); }
bool16 QZUtils::HasPlacedJobs(const PMString& jobID) { return qzmodel::NotBuilt("HasPlacedJobs", kFalse); }
bool16 QZUtils::CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) { return qzmodel::NotBuilt("CreateLinkForFrame", kFalse); }
void QZUtils::MoveLinkToJob(const PMString& jobID, const PMString& linkName, IDataBase* db, UID document) { qzmodel::NotBuilt("MoveLinkToJob"); }
void QZUtils::RemoveJobLink(IDataBase* db, UID item) { qzmodel::NotBuilt("RemoveJobLink"); }
void QZUtils::UpdateJobLinks(const PMString& jobID, const K2Vector<CQZLinkTO>& links) { qzmodel::NotBuilt("UpdateJobLinks"); }
void QZUtils::UpdatePlacedJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) { qzmodel::NotBuilt("UpdatePlacedJobs"); }
void QZUtils::WarnInAccessiblePlacedJobs(IDataBase* db, UID document) { qzmodel::NotBuilt("WarnInAccessiblePlacedJobs"); }
void QZUtils::InterrogateLinks(IDataBase* db, UID document) { qzmodel::NotBuilt("InterrogateLinks"); }
void QZUtils::InterrogateOpenDocsLinks() { qzmodel::NotBuilt("InterrogateOpenDocsLinks"); }

// --- InCopy stories and ICML jobs ---

int16 QZUtils::HandleInCopyCheckout(const K2Vector<PMString>& jobIDs, int16 promptOnly) { return qzmodel::NotBuilt("HandleInCopyCheckout", 0); }
int16 QZUtils::VerifyInCopyCheckout(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) { return qzmodel::NotBuilt("VerifyInCopyCheckout", 0); }
PMString QZUtils::GetLinkedJobForCheckoutContext(const PMString& jobID, IPMUnknown* jobsBoss) { return qzmodel::NotBuilt("GetLinkedJobForCheckoutContext", PMString()); }
void QZUtils::UpdatePlacedICMLJobs() { qzmodel::NotBuilt("UpdatePlacedICMLJobs"); }
void QZUtils::CheckICMLCheckoutConflict(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                                        const K2Vector<CQZJobTO>& otherJobs) { qzmodel::NotBuilt("CheckICMLCheckoutConflict"); }
void QZUtils::ResetCheckOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) { qzmodel::NotBuilt("ResetCheckOutBy"); }

// --- Linked, deleted and pending jobs in open documents ---

void QZUtils::UpdateLinkedJobs(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) { qzmodel::NotBuilt("UpdateLinkedJobs"); }
void QZUtils::UpdateDeletedLinksJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) { qzmodel::NotBuilt("UpdateDeletedLinksJobs"); }
void QZUtils::ClearQuzaraLinks(const K2Vector<PMString>& jobIDs) { qzmodel::NotBuilt("ClearQuzaraLinks"); }
void QZUtils::RefreshLocalFiles(const K2Vector<PMString>& jobIDs) { qzmodel::NotBuilt("RefreshLocalFiles"); }
void QZUtils::CheckOpenDocumentJobs() { qzmodel::NotBuilt("CheckOpenDocumentJobs"); }
bool16 QZUtils::VerifyDocumentJob(const PMString& jobID) { return qzmodel::NotBuilt("VerifyDocumentJob", kFalse); }
void QZUtils::ProcessPendingCheckIns() { qzmodel::NotBuilt("ProcessPendingCheckIns"); }
void QZUtils::VerifyVersionJob(const CQZVersionInfoTO& version) { qzmodel::NotBuilt("VerifyVersionJob"); }
bool16 QZUtils::IsValidWorkFile(const PMString& path, int16* reason) { return qzmodel::NotBuilt("IsValidWorkFile", kFalse); }
