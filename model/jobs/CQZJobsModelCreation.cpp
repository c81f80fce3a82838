// The jobs model's job creation requests: bare jobs, assignment with the
// creator's note, and the checks and progress entries before an upload.
#include "CQZJobsModel.h"
#include "QZJobCreation.h"

PMString CQZJobsModel::AddJobSimple(const PMString& jobName, const PMString& parentJobID, const PMString& dnaID,
                                    int16 checkOutJob, int16 incrementName) {
  return qzjobs::AddJobSimple(*this, jobName, parentJobID, dnaID, checkOutJob, incrementName);
}

PMString CQZJobsModel::AssignAndAddNote(const PMString& jobID, const PMString& assigneeID, int16 notifyAssignee,
                                        PMString note) {
  return qzjobs::AssignAndAddNote(ClassName(), jobID, assigneeID, notifyAssignee, std::move(note));
}

bool16 CQZJobsModel::CanUploadFiles(const K2Vector<IDFile>& files) { return qzjobs::CanUploadFiles(*this, files); }

void CQZJobsModel::StartUpload(CQZJobTO job) { qzjobs::StartUpload(job); }
