// The jobs model's details saved to the server: names, notes, profiles, new jobs.
#include "CQZJobsModel.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

using QZServices::Utils;

// An unknown job gives an empty string and no note is sent; otherwise the job's own reply is
// passed back.
PMString CQZJobsModel::AddNoteToJob(const PMString& note, const PMString& jobID) {
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  return job ? job->AddNoteToJob(note, jobID) : PMString();
}

PMString CQZJobsModel::RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) {
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  return job ? job->RemoveNoteFromJob(noteID) : PMString();
}

bool16 CQZJobsModel::SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 checkInState) {
  return qzjobs::SaveJobDetails(*this, data, checkInState);
}

// Saves the name the given record already carries and tells the panels about it. Returns kTrue
// only when the reply yields a saved job; a null job is refused before it is used.
bool16 CQZJobsModel::SaveJobName(CQZJobTO* job, int32 checkInState) {
  ModelLogInfo(ClassName(), "SaveJobName", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!job || !utils) return kFalse;
  // Only the server's word that the job is gone stops the save: a request
  // that failed says nothing about the job, and the save reports its own
  // failure.
  if (IsJobDeleted(job->GetJobID(), kFalse)) {
    utils->ShowAlert("0x1aa100kQZUIWarningStringKey", HostStrings::Translate("0x1a4f00kQZMJobDeletedMsgKey"), kQZUIMessageDialogRsrcID);
    return kFalse;
  }
  // The name is not among the arguments: it can only come from the job record itself, so the
  // caller sets it before this call.
  const PMString reply = job->SaveJobDetails(PMString(), kFalse, PMString(), PMString(),
                                             static_cast<CQZJobTO::QZJobCheckInState>(checkInState), -1);
  CQZJobTO saved;
  // Fills the saved job from the reply. On failure nothing is broadcast, so listeners never get
  // the unfilled record.
  if (!qzjobs::SavedJobOfReply(ClassName(), "SaveJobName", reply, *job, checkInState, saved)) return kFalse;
  // The message carries a list of jobs, so the one saved job is wrapped in a list.
  K2Vector<CQZJobTO> list;
  list.push_back(saved);
  utils->Broadcast(kJobNameSavedMsg, list);
  return kTrue;
}

int16 CQZJobsModel::CreateNewJob(const CQZMCreateOrUpdateJobData& data) { return qzjobs::CreateNewJob(*this, data); }

// Unlike the overload without a parent, this one goes to CreateNewJobNow.
int16 CQZJobsModel::CreateNewJob(const CQZMCreateOrUpdateJobData& data, const PMString& parentJobID) {
  return qzjobs::CreateNewJobNow(*this, data, parentJobID);
}

int16 CQZJobsModel::CreateNewRevision(const PMString& jobPath, const IDFile& file) {
  return qzjobs::CreateNewRevision(*this, jobPath, file);
}

// The job is handed on by reference, so the caller's own record can be changed by the creation.
PMString CQZJobsModel::CreateJobWithDetails(CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob, int16 notifyAssignee,
                              const PMString& workFile, const PMString& parentJobPath) {
  return qzjobs::CreateJobWithDetails(job, parentJobID, checkOutJob, notifyAssignee, workFile, parentJobPath);
}

PMString CQZJobsModel::SaveProfileDetails(const PMString& jobID, const PMString& profileID) {
  return qzjobs::SaveProfileDetails(ClassName(), jobID, profileID);
}

// Unlike SaveProfileDetails, this hands over the model as well as the class name.
PMString CQZJobsModel::SetProfile(const PMString& jobID, const PMString& profileID) {
  return qzjobs::SetProfile(*this, ClassName(), jobID, profileID);
}
