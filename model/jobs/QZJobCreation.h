#pragma once
// The jobs model's creation of jobs, saving of job details and new
// revisions: the synchronous server steps that must come first, then the job
// process that does the long part (uploading the working file) as an idle
// task.
//
// Every operation that starts a process first makes sure the host can create
// it: without one nothing is sent, the caller hears false and the user is
// told, so a working file is never left behind on a job that was created or
// saved without it.
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "IDFile.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServerCodes.h"

class IQZJobsModel;

namespace qzjobs {

struct RevisionUpload;

// Broadcasts of these operations.
using ::kQZMJobCreatedMsg;
using ::kQZMJobSavedMsg;

// Script error codes recorded by CreateNewRevision.
constexpr int32 kJobPathNotFoundErrorCode = CodeOf(QZServerCode::kPathNotFound);
constexpr int32 kJobIsContainerOnlyErrorCode = CodeOf(QZServerCode::kJobIsContainerOnly);

// Creates the data's first job: on the server first (without its file) when
// it has a working file, then the create process uploads the file. True when
// the process was started.
bool16 CreateNewJob(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data);

// Creates the data's first job at once, below `parentJobID` (the data's
// parent when empty), with its working file sent along (a layout as the
// job's first revision after it). The created job becomes the model's job
// record (GetJobTO). True when the server created it.
bool16 CreateNewJobNow(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data, const PMString& parentJobID);

// The create process's creation of the data's first job (held when the
// data checks it out, its working file sent along), on the road of the
// writes. A lost reply is read back from the parent's children, as
// CreateNewJob's is. True with `created` holding the job; false with
// `refusal` the server's reply to show, empty when there is none or the
// person was told already (an outcome not known, recorded as the
// request's failure). A creation not made is thrown in the road's words.
bool CreateJobForProcess(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data, K2Vector<CQZJobTO>& created,
                         PMString& refusal);

// Saves the details of the data's jobs that still exist and are held, then
// starts the update process that uploads the working file. Deleted jobs are
// named in one alert and left out.
bool16 SaveJobDetails(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data, int32 checkInState);

// The file as a new revision of the job at the "/"-separated path of names.
bool16 CreateNewRevision(IQZJobsModel& model, const PMString& jobPath, const IDFile& file);

// The server's pre-upload check for everything the data would upload; false
// for data without a job.
bool16 CheckUploadSize(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data);
// Bytes of the working file, the unmanaged links' files and the custom
// metadata values' files.
int64 GetUploadSize(const CQZMCreateOrUpdateJobData& data);

// Hands the jobs and their new files (one path per job, same order) to the
// set-revision process, which uploads them at once; false, logged, when the
// host cannot create that process.
bool SetRevisionForJobs(const K2Vector<CQZJobTO>& jobs, const K2Vector<PMString>& filePaths);
bool SetSimpleRevisionForJob(const CQZJobTO& job, const PMString& filePath);

// POSTs the job's XML (and the working file, when given) to
// "/home/rest/job/addWithDetails.xml" and answers the reply, which also goes
// into the server error response data. The job's notes are emptied: they go
// with the assignment, not with the creation.
PMString CreateJobWithDetails(CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob, int16 notifyAssignee,
                              const PMString& workFile, const PMString& parentJobPath);

// The job a reply concerns: true, with `job` set to its first record, only
// when the reply is a success that holds one. A success without a record is
// no job and a failure, logged under `className` and `method`. The reply is
// read once, its envelope and its records together (a reply may hold a note
// of megabytes); `all`, when given, takes every record it holds, for the
// caller that announces them.
bool JobOfReply(const PMString& className, const char* method, const PMString& reply, CQZJobTO& job,
                K2Vector<CQZJobTO>* all = nullptr);

// JobOfReply for the reply of an upload settled by UploadRevision or
// SaveVersion, which read it already: the job the server holds since, also
// when it was read back after a lost reply. False when the upload was not
// taken or its fate is not known.
bool JobOfUpload(const PMString& className, const char* method, const RevisionUpload& upload, CQZJobTO& job,
                 K2Vector<CQZJobTO>* all = nullptr);

// The record a save reply gives the saved `job`: false, as JobOfReply, for a
// failure or a success without a job. With check-in state 1 a job held for
// editing keeps its lock flag and its holder, whatever the reply says.
bool SavedJobOfReply(const PMString& className, const char* method, const PMString& reply, const CQZJobTO& job,
                     int32 checkInState, CQZJobTO& saved);

// A job made by its name alone, on the road of the writes: the server's
// reply (its refusal as it came), or, when the reply was lost or named a
// job this request did not make, the server's record of the job it made,
// read back from the parent's children. Not made, or not known, is thrown
// in the road's words.
PMString AddJobSimple(IQZJobsModel& model, const PMString& jobName, const PMString& parentJobID,
                      const PMString& dnaID, int16 checkOutJob, int16 incrementName);
// The assignment of a job with the creator's note: the server's reply as it
// came, the reaction left to the caller.
PMString AssignAndAddNote(const PMString& className, const PMString& jobID, const PMString& assigneeID,
                          int16 notifyAssignee, PMString note);
bool16 CanUploadFiles(IQZJobsModel& model, const K2Vector<IDFile>& files);
void StartUpload(const CQZJobTO& job);

}  // namespace qzjobs
