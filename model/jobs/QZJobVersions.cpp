#include "QZJobVersions.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUploadFailures.h"

#include "CQZMXmlUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZServices.h"

namespace qzjobs {

namespace {
constexpr int32 kQZJobVersionsMessageDialogID = kQZUIMessageDialogRsrcID;
}  // namespace

PMString SaveJobVersion(CQZJobTO& job, int32 panelID) {
  job.ClearRelinkChildrenFlag();
  const PMString details =
      job.SaveJobDetails(PMString(), 0, PMString(), PMString(), CQZJobTO::kQZJobCheckInIfLocked, -1);
  if (!CQZMXmlUtils::IsSuccess(details)) return details;
  job.SetPreviewTransferData();
  const PMString revision = job.SetSimpleRevisionForJob(job.GetLocalFile(), panelID, 0);
  if (revision.IsEmpty()) QZUploadFailures::ReportUploadWithoutReply(job.GetJobID());
  if (!CQZMXmlUtils::IsSuccess(revision)) return revision;
  // The pages' previews belong to the version: previews the server refused
  // leave the version unmade and the user told, as a refused file does. A
  // job without previews sends none and answers nothing.
  const PMString previews = job.UploadPreviews();
  if (!previews.IsEmpty() && !CQZMXmlUtils::IsSuccess(previews)) return previews;
  return job.SaveRevision();
}

void ReportRefusedVersion(const PMString& className, const char* method, const PMString& reply, bool background) {
  ModelLogError(className, method, PMString(" - strResponse : ") + reply);
  const PMString message = CQZMXmlUtils::GetMessage(reply);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (CQZMXmlUtils::IsSuccess(reply) || message.IsEmpty() || !utils) return;
  if (background)
    utils->ShowBackgroundMessage(message, kVersionWarningTitleKey, kQZJobVersionsMessageDialogID);
  else
    utils->ShowAlert(kVersionWarningTitleKey, message, kQZJobVersionsMessageDialogID);
}

}  // namespace qzjobs
