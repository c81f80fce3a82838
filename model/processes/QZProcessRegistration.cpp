// The processes area tells the jobs area, below it, which of its bosses runs
// each kind of process the jobs area starts (QZProcessMakers.h): the jobs
// area names no class of an area above it.
#include "IQZMExportICMLProcess.h"
#include "IQZMProcessData.h"
#include "QZMProcessIDs.h"
#include "QZProcessMakers.h"

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  using qzjobs::ProcessKind;
  using qzjobs::RegisterProcessClass;
  RegisterProcessClass(ProcessKind::kCreateJob, kQZMCreateJobProcessBoss);
  RegisterProcessClass(ProcessKind::kCreateLayoutJob, kQZMCreateInDesignJobProcessBoss);
  RegisterProcessClass(ProcessKind::kUpdateJob, kQZMUpdateJobProcessBoss);
  RegisterProcessClass(ProcessKind::kSetRevision, kQZMSetRevisionForJobsProcessBoss);
  RegisterProcessClass(ProcessKind::kSaveVersion, kQZMSaveVersionProcessBoss);
  RegisterProcessClass(ProcessKind::kMultiJobCheckIn, kQZMMultiJobCheckInProcessBoss);
  RegisterProcessClass(ProcessKind::kSingleJobCheckIn, kQZMSingleJobCheckInProcessBoss);
  RegisterProcessClass(ProcessKind::kSingleLayoutJobCheckIn, kQZMSingleInDesignJobCheckInProcessBoss);
  RegisterProcessClass(ProcessKind::kDownload, kQZMDownloadProcessBoss);
  RegisterProcessClass(ProcessKind::kExportICML, kQZMExportJobToICMLProcessBoss);
  return true;
}();

}  // namespace
