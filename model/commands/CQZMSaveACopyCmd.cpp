// Save a copy of a document file as a new job, from the command queue: the
// job is created on the server, the copy goes into its folder and opens as
// its working file, stripped of the old job and labelled for the new one,
// and is uploaded as the new job's revision.
#include <exception>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IDocumentCommands.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMID.h"
#include "QZMessageText.h"
#include "QZUIDialogRsrcIDs.h"
#include "QuzaraException.h"
#include "UtilsBoss.h"

namespace {
// Every panel refreshes: a job appeared.

// The new job is named after the copy's file, without its extension.
PMString JobNameOf(const IDFile& file) {
  const std::string name = file.GetFileName().GetUTF8String();
  const size_t dot = name.rfind('.');
  return PMString((dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)).c_str());
}

// What became of the copy when its first upload did not reach the server:
// it is kept in the job's folder as the job's working file, named by its
// path so that the person can find it, and it goes up with the job's next
// check-in when the check-in takes it (the jobs model's own rule decides,
// so that the words never promise what the check-in would not do). The new
// job the person now sees holds no file on the server: without this they
// would think the copy lost, or save it again as another job.
PMString CopyKept(const CQZJobTO& job, const PMString& copyPath, IQZJobsModel& model) {
  PMString kept = HostStrings::Translate("0x1aad00kQZMSavedCopyKeptMsgKey");
  qzmessage::AppendLine(kept, copyPath);
  if (model.GetFileToCheckIn(job) == copyPath)
    qzmessage::AppendParagraph(kept, HostStrings::Translate("0x1aad00kQZMSavedCopyGoesWithCheckInMsgKey"));
  kept.SetTranslatable(kFalse);
  return kept;
}

// The failure of the copy's first upload, a cut exchange's or the server's
// refusal (its words `reason`, else its `text` as it stands), told with the
// job it was for and what became of the copy (`kept`). The failure keeps
// its code, so that it is handled as it always was (a session renewed, a
// lost server told with the log-out).
QuzaraException WithTheCopyKept(const CQZJobTO& job, PMString reason, const PMString& text, int32 code,
                                const PMString& kept, IQZUtils& utils) {
  PMString told = utils.ReplaceFirst(HostStrings::Translate("0x1a4f00kQZMFileUploadFailedMsgKey"), "%jobname%",
                                     job.GetJobName());
  if (reason.IsEmpty()) reason = text;
  qzmessage::AppendParagraph(told, reason);
  qzmessage::AppendParagraph(told, kept);
  told.SetTranslatable(kFalse);
  QuzaraException::Facts facts;
  facts.code = code;
  facts.words = told.GetUTF8String();
  return QuzaraException(utils.GetErrorResponse(told, code).GetUTF8String(), facts);
}

// A failure, with the code and words it carries.
QuzaraException WithTheCopyKept(const CQZJobTO& job, const std::exception& failure, const PMString& kept,
                                IQZUtils& utils) {
  return WithTheCopyKept(job, CQZMXmlUtils::FailureWords(failure), PMString::Verbatim(failure.what()),
                         CQZMXmlUtils::FailureCode(failure), kept, utils);
}
}  // namespace

class CQZMSaveACopyCmd : public Command {
 public:
  explicit CQZMSaveACopyCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      InterfacePtr<IStringData> path(this, IID_IQZMSAVEACOPYDATA);
      if (!path || !SaveACopy(path->Get())) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
  }

 private:
  bool SaveACopy(const PMString& path) {
    InterfacePtr<IQZJobsModel> model(qzcommands::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (path.IsEmpty() || !model || !utils || !docs) return false;
    const IDFile file(path);
    const PMString reply = model->AddJobSimple(JobNameOf(file), PMString(), PMString(), kTrue, kFalse);
    if (!CQZMXmlUtils::IsSuccess(reply)) return false;
    K2Vector<CQZJobTO> jobs = model->BuildJobTOArray(reply);
    if (jobs.empty()) return false;
    CQZJobTO& job = jobs.front();
    const PMString copyPath = CJobFileManager::AddFileToJobFolder(job, file);
    if (copyPath.IsEmpty()) return false;

    docs->SetWithdrawnDocumentPath(copyPath);
    const bool opened = OpenAsNewJob(job, copyPath, *utils, *docs, *model);
    docs->SetWithdrawnDocumentPath(PMString());
    // The job is there and its copy open whatever its upload came to. My
    // Jobs shows the list fetched for the user, which is fetched again so
    // that it holds the job; a list that cannot be fetched now is told, and
    // the panels refresh with what they have.
    if (opened) {
      try {
        utils->ListJobs();
      } catch (const std::exception& e) {
        utils->HandleException(e);
      }
      utils->Broadcast(kQZMRefreshAllMsg, PMString());
    }
    return opened;
  }

  bool OpenAsNewJob(CQZJobTO& job, const PMString& copyPath, IQZUtils& utils, IQZMDocumentUtils& docs,
                    IQZJobsModel& model) {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    if (!commands) return false;
    UIDRef doc = kInvalidUIDRef;
    if (commands->Open(&doc, IDFile(copyPath), K2::kFullUI, IDocumentCommands::kOpenDefault,
                       IDocumentCommands::kDontLock, kTrue, 0) != kSuccess ||
        !doc.GetDataBase())
      return false;
    docs.CleanDocument(doc);
    docs.UpdateDocScriptTags(doc, job);
    CJobFileManager::SaveDocument(doc);
    // A lost reply is settled as on every road that uploads a working file:
    // a file the server holds is the copy's revision from now on, so that
    // its check-in is no older copy's; one whose fate is not known is told
    // so. Any other failure left nothing on the server, a cut exchange or
    // the server's refusal alike: it is told with where the copy is and
    // whether it goes up with the check-in, and the job made and the copy
    // opened stand.
    const auto kept = [&] { return CopyKept(job, copyPath, model); };
    try {
      const qzjobs::RevisionUpload upload = model.UploadRevision(
          job, copyPath, [&] { return job.SetSimpleRevisionReply(copyPath, utils.GetQuzaraPanelID(), kFalse); });
      if (upload.Stored() || upload.NotKnown()) {
        // Told already, or nothing to tell.
      } else if (!upload.NotMade() && upload.reply.IsEmpty()) {
        // The transport refused the file and said so: what became of the
        // copy is all that is left to say.
        utils.ShowBackgroundMessage(kept(), PMString(), kQZUIMessageDialogRsrcID);
      } else {
        // The server's refusal, or a file it does not hold: in the words
        // of the road of the writes.
        utils.HandleException(WithTheCopyKept(job, upload.words, upload.reply, upload.code, kept(), utils));
      }
    } catch (const std::exception& e) {
      utils.HandleException(WithTheCopyKept(job, e, kept(), utils));
    }
    utils.InvalidateOpenDocs();
    return true;
  }
};

CREATE_PMINTERFACE(CQZMSaveACopyCmd, kQZMSaveACopyCmdImpl)
