// Work the utility service leaves to the command queue: the jobs a panel
// selects after an upload, and the layout-closing preference applied once a
// story has left a layout.
#include "QZModelCommands.h"
#include "QZNotifySelectJobs.h"
#include "QZUtils.h"

void QZUtils::NotifyUploadJob(const K2Vector<PMString>& jobIDs, IPMUnknown* target) {
  QZNotifySelectJobs::Schedule(BuildStringFromList(jobIDs, ","), target);
}

ErrorCode QZUtils::ProcessStoryListCommand(const PMString& jobID, int16 schedule, IDataBase* db, UID document) {
  return QZModelCommands::HandleCloseLayoutPref(jobID, schedule ? kTrue : kFalse, db, document);
}
