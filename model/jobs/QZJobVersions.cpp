#include "QZJobVersions.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUploadFailures.h"
#include "QZLostUpload.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"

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
  // The details first, on the road of the writes. They carry no file, and
  // nothing the server tells shows them saved: a lost reply is not known.
  QZServerReply details =
      job.SaveJobDetailsReply(PMString(), 0, PMString(), PMString(), CQZJobTO::kQZJobCheckInIfLocked, -1);
  JudgeTakenReply(details);
  const QZWriteRoad::Outcome saved = QZWriteRoad::Tell(QZWrites::Write::kUnifiedSave, std::move(details), QZWriteRoad::Look());
  ended.reply = PMString(saved.reply.text);
  ended.words = saved.words;
  ended.code = saved.reply.code;
  if (saved.NotKnown()) {
    ended.outcome = RevisionUpload::Outcome::kNotKnown;
    TellOnItsOwn(saved.words, job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
    return ended;
  }
  if (!saved.Made()) {
    ended.outcome = saved.reply.Refused() ? RevisionUpload::Outcome::kRefused : RevisionUpload::Outcome::kNotMade;
    return ended;
  }
  job.SetPreviewTransferData();
  // A file the server holds though its reply was lost goes on to its
  // version; one not known to be there makes none (the person has been
  // told), and one not taken is told as before.
  const PMString path = job.GetLocalFile();
  const RevisionUpload revision =
      UploadRevision(job, path, [&] { return job.SetSimpleRevisionReply(path, panelID, 0); });
  if (revision.NotKnown() || revision.NotMade()) return revision;
  if (revision.reply.IsEmpty() && !revision.Stored()) QZUploadFailures::ReportUploadWithoutReply(job.GetJobID());
  if (!revision.Stored()) return revision;
  // The pages' previews belong to the version: previews the server refused
  // leave the version unmade and the user told, as a refused file does. A
  // job without previews sends none and answers nothing.
  ended.reply = job.UploadPreviews();
  ended.words = CQZMXmlUtils::GetMessage(ended.reply);
  if (!ended.reply.IsEmpty() && !CQZMXmlUtils::IsSuccess(ended.reply)) return ended;
  return SaveVersion(UploadedJob(job, revision), path, [&] { return job.SaveRevisionReply(); });
}

K2Vector<CQZJobTO> VersionedJobs(const RevisionUpload& version) {
  if (version.ReadBack()) return K2Vector<CQZJobTO>{version.job};
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && version.Stored() ? utils->BuildJobTOArray(version.reply) : K2Vector<CQZJobTO>();
}

void ReportRefusedVersion(const PMString& className, const char* method, const RevisionUpload& version,
                          bool background) {
  ModelLogError(className, method, PMString(" - strResponse : ") + version.reply);
  // A file refused and told already by the job's name has nothing to add.
  if (version.outcome == RevisionUpload::Outcome::kRefused && version.reply.IsEmpty()) return;
  const PMString message = version.words;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (version.Stored() || version.NotKnown() || message.IsEmpty() || !utils) return;
  if (background)
    utils->ShowBackgroundMessage(message, kVersionWarningTitleKey, kQZJobVersionsMessageDialogID);
  else
    utils->ShowAlert(kVersionWarningTitleKey, message, kQZJobVersionsMessageDialogID);
}

}  // namespace qzjobs
