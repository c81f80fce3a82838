#pragma once
// Questions the utility service answers about jobs by ID and about the
// tenant's profiles: the jobs by asking the workspace jobs model, the
// profiles from the configuration or, where the answer must be the server's
// current one, by a request.
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZJobQueries {

// --- jobs of the workspace jobs model, by ID ---
// Each answers the neutral value ("", false) without the workspace, its
// jobs model or the job.
PMString GetJobName(const PMString& jobID);
// The working file's name, as the jobs model names it.
PMString GetWorkingFileName(const PMString& jobID);
// After the last "."; "" when there is none or it begins the name.
PMString GetWorkingFileExtension(const PMString& jobID);
PMString GetProfileNameForJob(const PMString& jobID);
PMString GetJobAssignee(const PMString& jobID);
PMString GetStatusName(const PMString& jobID);
PMString GetStatusTORefID(const PMString& jobID);
PMString GetMediaTypeValues(const PMString& jobID);
PMString GetUTCModifiedDateString(const PMString& jobID);
PMString GetJobAttribute(const PMString& jobID);
PMString GetCheckedOutUser(const PMString& jobID);
PMString GetCheckoutContext(const PMString& jobID);
bool16 IsJobCheckedOut(const PMString& jobID);
bool16 IsJobDeleted(const PMString& jobID);
bool16 IsTextJob(const PMString& jobID);
PMString GetJobPreviewFile(const PMString& jobID);
// The first job of that name the model holds.
PMString GetJobIDByName(const PMString& jobName);
bool16 IsTxtJob(const PMString& jobID);
// Logs the answer.
bool16 IsJobPlacedInActiveDocument(const PMString& jobID);
// Whether closing the job's document asks the user first.
void SetCanConfirmForClose(const PMString& jobID, int16 canConfirm);
// Whether a visible custom-metadata field has exactly that name; false
// without the workspace jobs model.
bool16 IsConfigurationItemName(const PMString& name);
// The job's value of the visible field of that name; "" for no such field.
PMString GetNamedItemValue(const PMString& fieldName, const PMString& jobID);
// Logs the ID and the answer.
bool16 CanCheckIn(const PMString& jobID);
// The job's check-out code for `item` (2, nobody holds it, for a job the
// workspace jobs model does not hold).
int32 GetJobCheckedoutState(const PMString& jobID, int16 contextTest, const UIDRef& item);
// The server ID of the link `linkToID` in the layout job of `document`.
PMString GetPlacedLinkID(const UIDRef& document, const PMString& linkToID);

// One key per job: the ID, or ID~version~true file name for a version.
K2Vector<PMString> GetJobVersionKeys(const K2Vector<CQZJobTO>& jobs);

// --- profiles ---
K2Vector<CQZDNATO> GetAllProfiles();
// The first profile of that name (case counts); "" for none.
PMString GetProfileID(const PMString& profileName);
// The server's profiles that may be chosen at the top level.
K2Vector<CQZDNATO> GetProfileNames();
// The server's profiles a child of a job with this profile may have.
K2Vector<CQZDNATO> GetChildProfiles(const PMString& profileID);
// The server's details of one profile; the empty profile for an empty ID
// (no request) or an unsuccessful reply.
CQZDNATO GetDNADetails(const PMString& profileID);
bool16 CanProfileHaveContent(const PMString& profileID);
bool16 IsProfileFlagSet(const PMString& profileID);

}  // namespace QZJobQueries
