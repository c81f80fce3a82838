// The jobs model's predicates: what the listed jobs allow, and per-job permission answers.
#include "CQZJobsModel.h"

#include <exception>
#include "QZServices.h"

using QZServices::Utils;

// Asked through PeekJob, not the ReadJob call that the checks further down use. A job it does not
// find answers no.
bool16 CQZJobsModel::CanHaveNewChildren(const PMString& jobID, const PMString& profileID) {
  const CQZJobTO* job = PeekJob(jobID);
  return job ? job->CanHaveNewChildren(profileID) : kFalse;
}

bool16 CQZJobsModel::DoesChildProfileExists(const PMString& jobID, const PMString& profileID) {
  ModelLogInfo(ClassName(), "DoesChildProfileExists", PMString());
  const CQZJobTO* job = PeekJob(jobID);
  return job ? job->DoesChildProfileExists(profileID) : kFalse;
}

// The allowed profiles are those the utils service lists for the job's DNA reference ID, and one
// match is enough. A missing job or service, or an empty list, answers no, so a no does not by
// itself mean that the profile was ruled out.
bool16 CQZJobsModel::IsProfileAllowed(const PMString& jobID, const PMString& profileID) {
  const CQZJobTO* job = PeekJob(jobID);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!job || !utils) return kFalse;
  for (const CQZDNATO& profile : utils->GetProfilesForID(job->GetDNARefID()))
    if (profile.GetDNA_ID().IsEqual(profileID, kTrue)) return kTrue;
  return kFalse;
}

// Asks the server before an upload whether it would take a file of this size. The answer is 1 or
// 0, and 0 also covers the case where one of the two services cannot be had and no request is
// sent.
int16 CQZJobsModel::CanUpload(int64 fileSize, const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return 0;
  IQZServerFacade::ParameterMap parameters{{"fileSize", std::to_string(static_cast<long long>(fileSize))}};
  // With an empty job ID the parameter is left out altogether, so the request carries the file
  // size alone.
  if (!jobID.IsEmpty()) parameters["jobIdentifier"] = jobID.GetUTF8String();
  const PMString reply(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/preUploadCheck.xml", parameters,
                                           IQZServerFacade::kMethodGet));
  // The reply is handed on before it is judged and whatever it says, so the response data is made
  // for a refusal as well as for a success.
  utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  return CQZMXmlUtils::IsSuccess(reply) ? 1 : 0;
}

// Both tests must hold: the record calls the job a text file, and its name contains no ".icml".
// The search covers the whole name, not just its end, so "story.icml.txt" answers no.
bool16 CQZJobsModel::IsNonICMLTextJob(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsTextFile() && LowerTrueFileName(*job).find(".icml") == std::string::npos;
}

// Goes by the name alone and does not ask the record's IsTextFile, as IsNonICMLTextJob does.
bool16 CQZJobsModel::IsTxtJob(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && LowerTrueFileName(*job).find(".txt") != std::string::npos;
}

// A job needs both its record's leave and a no from IsJobBusy, so one in state 4 or 5 is left out
// even when the record would allow the check-out.
int32 CQZJobsModel::CanCheckout(const K2Vector<PMString>& jobIDs) {
  const int32 count = CountJobs(jobIDs, [this](const CQZJobTO& job) {
    return job.CanCheckout() && !IsJobBusy(job.GetJobID());
  });
  LogCount("CanCheckout", " - nCanCheckoutJobsCount : ", count);
  return count;
}

// A job still being downloaded or checked in is left to its process: a
// check-in started under it would send a file not yet whole, or twice.
int32 CQZJobsModel::CanCheckIn(const K2Vector<PMString>& jobIDs) {
  return CountJobs(jobIDs, [this](const CQZJobTO& job) { return job.CanCheckIn() && !IsJobBusy(job.GetJobID()); });
}

// A job being checked in or downloaded is left to its process: cancelling
// under it would fight the transfer.
int32 CQZJobsModel::CanAbortCheckout(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "CanAbortCheckout", PMString());
  const int32 count = CountJobs(jobIDs, [this](const CQZJobTO& job) {
    return job.CanAbortCheckout() && !IsJobBusy(job.GetJobID());
  });
  LogCount("CanAbortCheckout", " - nCanAbortCheckoutCount : ", count);
  return count;
}

// Unlike CanCheckIn, this makes no IsJobBusy test; the record's own answer decides.
int32 CQZJobsModel::CanSaveVersion(const K2Vector<PMString>& jobIDs) {
  return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanSaveVersion(); });
}

// Two sources can rule a job out as being in transfer: its state, through IsJobBusy, and the utils
// service's own word on downloads. Without the service the second test drops out and the others
// decide. The lambda holds the local utils by reference, so it must not be kept beyond this call.
int32 CQZJobsModel::CanOpenReadOnly(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZUtils> utils(Utils());
  return CountJobs(jobIDs, [this, &utils](const CQZJobTO& job) {
    return job.CanOpenReadOnly() && !IsJobBusy(job.GetJobID()) && !(utils && utils->IsJobDownloading(job.GetJobID()));
  });
}

int32 CQZJobsModel::CanEdit(const K2Vector<PMString>& jobIDs) {
  return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanEdit(); });
}

int32 CQZJobsModel::CanAssign(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "CanAssign", PMString());
  return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanAssign(); });
}

// Despite the name the result is a count, not a yes or no: compare it with zero, not with kTrue.
int32 CQZJobsModel::IsAnyJobLocked(const K2Vector<PMString>& jobIDs) {
  return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.IsJobLocked(); });
}

// Counts jobs up to the first that refuses, so a result above zero does not mean that the whole
// selection can be converted.
int32 CQZJobsModel::CanConvertFileName(const K2Vector<PMString>& jobIDs) {
  // In a host whose application name lacks "indesign" the answer is 0 and no job is looked up.
  if (!CJobFileManager::GetApplicationName().Contains("indesign")) return 0;
  int32 count = 0;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    // An unknown ID is passed over without ending the count, while a refusal ends it: for yes,
    // unknown, yes, no, yes the result is 2.
    if (!job) continue;
    if (!job->CanConvertFileName()) break;
    ++count;
  }
  return count;
}

bool16 CQZJobsModel::IsHavingChildren(const K2Vector<PMString>& jobIDs) {
  for (const PMString& id : jobIDs)
    if (HasSubJobs(id)) return kTrue;
  return kFalse;
}

// States 4 and 5 are the busy ones. The state is asked for with a zero context test and an empty
// item reference. An unknown job comes back as 3 and so counts as not busy.
bool16 CQZJobsModel::IsJobBusy(const PMString& jobID) {
  const int32 state = GetJobCheckedoutState(jobID, 0, UIDRef());
  return state == 4 || state == 5 ? kTrue : kFalse;
}

bool16 CQZJobsModel::HasSubJobs(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->HasSubJobs() ? kTrue : kFalse;
}

// The 3 given for an unknown job must stay outside the values IsJobBusy tests for, or a job that
// cannot be found would read as busy.
int32 CQZJobsModel::GetJobCheckedoutState(const PMString& jobID, int16 contextTest, const UIDRef& item) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetJobCheckedoutState(contextTest, item) : 3;
}

bool16 CQZJobsModel::CanRevertToPrevious(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->CanRevertToPrevious() ? kTrue : kFalse;
}

// Containers and jobs of the profile kind tested here are refused first. IsJobBusy then looks the
// job up a second time by its ID, so it is asked only about a record that has passed.
bool16 CQZJobsModel::CanManageVersions(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job || job->IsContainerOnly() || job->IsVornithProfile()) return kFalse;
  return IsJobBusy(jobID) ? kFalse : kTrue;
}

K2Vector<PMString> CQZJobsModel::GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) {
  return qzjobs::GetCheckedOutByUsers(*this, jobIDs, ClassName());
}

bool16 CQZJobsModel::CanRestoreVersion(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->CanRestoreVersion() ? kTrue : kFalse;
}

// An unknown job answers yes here, where CanRestoreVersion above answers no. A yes is therefore no
// proof that the job exists.
bool16 CQZJobsModel::DoesJobAcceptsFiles(const PMString& jobID) {
  ModelLogInfo(ClassName(), "DoesJobAcceptsFiles", PMString());
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->CanHaveAssets() : kTrue;
}

// A transition is valid when its name leads to a transition ID for this job; an empty ID is the
// no.
bool16 CQZJobsModel::IsValidStatusTransition(const PMString& transitionName, const PMString& jobID) {
  return qzjobs::TransitionIDByName(OwnController(), transitionName, jobID).IsEmpty() ? kFalse : kTrue;
}

bool16 CQZJobsModel::IsValidMediaTypeList(const PMString& mediaTypeNames) {
  return qzjobs::AreMediaTypesKnown(OwnController(), mediaTypeNames);
}

CQZAssignmentDataTO CQZJobsModel::GetJobAssignmentData(const PMString& jobID) {
  return qzjobs::AssignmentDataOf(OwnController(), jobID);
}

// The name counts as assigned when the job's assignment data gives a user ID for it. The data is
// asked for anew on each call, which matters when many names are tested against one job.
bool16 CQZJobsModel::IsAssignedTo(const PMString& userName, const PMString& jobID) {
  return GetJobAssignmentData(jobID).GetUserID(userName).IsEmpty() ? kFalse : kTrue;
}

// An unknown job gives an empty ID, so a caller cannot tell it from a record whose own status ID
// is empty.
PMString CQZJobsModel::GetStatusTORefID(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetStatusTORefID() : PMString();
}

// The record supplies only the status ID; the utils service decides what that status allows. A
// missing job or service also gives 0, so 0 is not always the status refusing.
int16 CQZJobsModel::IsCheckOutAllowedByStatus(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  InterfacePtr<IQZUtils> utils(Utils());
  return job && utils && utils->IsCheckOutAllowedForStatus(job->GetStatusTORefID()) ? 1 : 0;
}

int16 CQZJobsModel::IsReadOnlyAccessAllowedByStatus(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  InterfacePtr<IQZUtils> utils(Utils());
  return job && utils && utils->IsReadOnlyAccessAllowedForStatus(job->GetStatusTORefID()) ? 1 : 0;
}

int16 CQZJobsModel::CanConfirmForClose(const PMString& jobID) {
  ModelLogInfo(ClassName(), "CanConfirmForClose", PMString());
  // Stays the answer when the lookup or one of the record's tests throws a std::exception, which
  // is logged below.
  bool16 result = kFalse;
  // A job that cannot be looked up (the server out of reach) asks for no
  // confirmation: the document's close goes on, it does not fail.
  try {
    const CQZJobTO* job = ReadJob(jobID, kTrue);
    // Both are needed: the record asks for a confirmation and the job can be checked in.
    result = job && job->CanConfirmForClose() && job->CanCheckIn() ? kTrue : kFalse;
  } catch (const std::exception& e) {
    ModelLogError(ClassName(), "CanConfirmForClose", PMString(e.what()));
  }
  ModelLogInfo(ClassName(), "CanConfirmForClose", result ? "True" : "False");
  return result;
}

// Differs from CanCheckout, which takes a list, by one capital letter and by its rule: IsJobBusy
// is not asked here, so a job in state 4 or 5 can get a yes from this method and still be left out
// of that count.
bool16 CQZJobsModel::CanCheckOut(const PMString& jobID) {
  ModelLogInfo(ClassName(), "CanCheckOut", PMString());
  ModelLogDebug(ClassName(), "CanCheckOut", PMString(" - strJobID : ") + jobID);
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->CanCheckout() ? kTrue : kFalse;
}

// An empty filter ID and "0" both stand for no filter. With fActiveDocModel set the answer is no,
// whatever the ID holds.
bool16 CQZJobsModel::IsNoFilterSelected() {
  if (fActiveDocModel) return kFalse;
  return fFilterID.IsEmpty() || fFilterID == "0" ? kTrue : kFalse;
}

void CQZJobsModel::LogCount(const char* method, const char* prefix, int32 count) const {
  PMString message(prefix);
  message.AppendNumber(count);
  ModelLogInfo(ClassName(), method, message);
}

bool16 CQZJobsModel::IsArticleTypeJob(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsArticleTypeJob() ? kTrue : kFalse;
}

// Decided by the parent's type, not the job's own. A job without a parent ID answers no before any
// parent is looked up.
bool16 CQZJobsModel::IsArticleComponentJob(const PMString& jobID) {
  const PMString parentID = GetParentJobID(jobID);
  return !parentID.IsEmpty() && IsArticleTypeJob(parentID) ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsArticleComponentICMLJob(const PMString& jobID) {
  return IsArticleComponentJob(jobID) && CJobFileManager::IsInCopyFile(GetWorkFile(jobID)) ? kTrue : kFalse;
}

bool16 CQZJobsModel::CanEnableInCopyCheckout(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->CanEnableInCopyCheckout() ? kTrue : kFalse;
}

bool16 CQZJobsModel::CanSetProfile(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->CanSetProfile() ? kTrue : kFalse;
}

bool16 CQZJobsModel::HasAssets(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->HasAssets() ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsTextFile(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsTextFile() ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsWorkFileModified(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsWorkFileModified() ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsJobCheckedOut(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsJobCheckedOut() ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsJobCheckedOutByCurrentUser(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsJobCheckedOutBycurrentUser() ? kTrue : kFalse;
}

// Judged by the record's work file, whereas IsTxtJob goes by the true file name, so the two can
// follow different names for one job.
bool16 CQZJobsModel::IsLayoutJob(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && CJobFileManager::IsInDesignFile(job->GetWorkFile()) ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsInCopyJob(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && CJobFileManager::IsInCopyFile(job->GetWorkFile()) ? kTrue : kFalse;
}

PMString CQZJobsModel::GetUITrueFileName(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetUITrueFileName() : PMString();
}

PMString CQZJobsModel::GetUTCModifiedDateString(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetUTCModifiedDateString() : PMString();
}

// Needs LookUpJob because it changes the record. ReplaceWordsFlowJob relies on this twice: it sets
// the new name before the commit and puts the old one back when the commit fails. An unknown ID is
// ignored without a word to the caller.
void CQZJobsModel::SetTrueFileName(const PMString& jobID, const PMString& fileName) {
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->SetTrueFileName(fileName);
}

void CQZJobsModel::Save(const PMString& jobID) {
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->Save();
}

// One refusal decides for the whole selection, and unknown IDs are skipped. At least one job must
// be found: unknown then movable gives yes, while an empty list or one of unknown IDs only gives
// no.
bool16 CQZJobsModel::CanMoveToRoot(const K2Vector<PMString>& jobIDs) {
  bool16 anyFound = kFalse;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (!job) continue;
    if (!job->CanMoveToRoot()) return kFalse;
    anyFound = kTrue;
  }
  return anyFound;
}

// The first listed job decides when nothing finds it; a later unknown ID
// leaves the answer as it stood.
bool16 CQZJobsModel::CanDeleteJobs(const K2Vector<PMString>& jobIDs) {
  if (jobIDs.empty()) return kFalse;
  // Counted by index because the position matters: unknown then deletable gives no, deletable then
  // unknown gives yes.
  for (size_t i = 0; i < jobIDs.size(); ++i) {
    const CQZJobTO* job = ReadJob(jobIDs[i], kTrue);
    if (!job) {
      if (i == 0) return kFalse;
      continue;
    }
    if (!job->CanDeleteJob()) return kFalse;
  }
  return kTrue;
}

// SaveVersion reads -1 from here as no panel and falls back to the panel ID it was given.
int32 CQZJobsModel::GetPanelID() { return QZJobDownloads::GetPanelID(*this); }

bool16 CQZJobsModel::CanDeleteWorkFile(const PMString& jobID) {
  ModelLogDebug(ClassName(), "CanDeleteWorkFile", PMString(" - strJobID : ") + jobID);
  // Only what the model holds (its lists and the jobs it keeps for lookups);
  // the server is not asked.
  const CQZJobTO* job = ReadJob(jobID, kFalse);
  // A job the model does not hold gives yes, since no record is there to object; only a held
  // record can refuse.
  const bool16 canDelete = !job || job->CanDeleteWorkFile() ? kTrue : kFalse;
  ModelLogDebug(ClassName(), "CanDeleteWorkFile", PMString(" - bCanDelete : ") + (canDelete ? "Yes" : "No!"));
  return canDelete;
}
