#include "QZJobVersions.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUploadFailures.h"
#include "QZLostUpload.h"

#include "CQZMXmlUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZServices.h"

namespace qzjobs {

namespace {
constexpr int32 kQZJobVersionsMessageDialogID = kQZUIMessageDialogRsrcID;
}  // namespace

RevisionUpload SaveJobVersion(CQZJobTO& job, int32 panelID) {
  RevisionUpload ended;
  job.ClearRelinkChildrenFlag();
  ended.reply = job.SaveJobDetails(PMString(), 0, PMString(), PMString(), CQZJobTO::kQZJobCheckInIfLocked, -1);
  if (!CQZMXmlUtils::IsSuccess(ended.reply)) return ended;
  job.SetPreviewTransferData();
  // A file the server holds though its reply was lost goes on to its
  // version; one not known to be there makes none (the person has been
  // told), and one not taken is told as before.
  const PMString path = job.GetLocalFile();
  const RevisionUpload revision =
      UploadRevision(job, path, [&] { return job.SetSimpleRevisionReply(path, panelID, 0); });
  if (revision.NotKnown()) return revision;
  if (revision.NotMade()) {
    TellNotMade(job, revision);
    return revision;
  }
  if (revision.reply.IsEmpty() && !revision.Stored()) QZUploadFailures::ReportUploadWithoutReply(job.GetJobID());
  if (!revision.Stored()) return revision;
  // The pages' previews belong to the version: previews the server refused
  // leave the version unmade and the user told, as a refused file does. A
  // job without previews sends none and answers nothing.
  ended.reply = job.UploadPreviews();
  if (!ended.reply.IsEmpty() && !CQZMXmlUtils::IsSuccess(ended.reply)) return ended;
  const RevisionUpload version = SaveVersion(UploadedJob(job, revision), path, [&] { return job.SaveRevisionReply(); });
  if (version.NotMade()) TellNotMade(job, version);
  return version;
}

K2Vector<CQZJobTO> VersionedJobs(const RevisionUpload& version) {
  if (version.ReadBack()) return K2Vector<CQZJobTO>{version.job};
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && version.Stored() ? utils->BuildJobTOArray(version.reply) : K2Vector<CQZJobTO>();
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
