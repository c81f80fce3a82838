// The jobs controller's deleting, renaming, duplicating, moving and converting names.
#include "CQZJobsController.h"
#include "QZMessageText.h"
#include "QZWriteLooks.h"
#include "QZWriteRoad.h"

using QZServices::Utils;

namespace {

// A write's outcome as the reply its callers read: the server's reply when
// one came; a change read back after the reply was lost as a success
// without words (the lists are read again by the caller); anything else as
// the error reply that carries the road's words (the server's refusal in
// its own, a lost reply in plain words with the cause).
PMString ReplyOfOutcome(const QZWriteRoad::Outcome& outcome) {
  // The server's own reply, its refusal among them (the jobs it names, a
  // warning that asks for a confirmation).
  if (outcome.Replied() || outcome.reply.Refused()) return PMString(outcome.reply.text);
  if (outcome.Made()) return PMString("<ServerResponse><success>true</success></ServerResponse>");
  InterfacePtr<IQZUtils> utils(Utils());
  // What the server did is not known: the lists are read again, so that
  // they show what it holds and nobody makes the change a second time for
  // want of seeing it.
  if (outcome.NotKnown() && utils && utils->IsLoggedIn()) {
    try {
      utils->RefreshPanels();
    } catch (const std::exception& e) {
      ModelLogError("CQZJobsController", "ReplyOfOutcome", PMString::Verbatim(std::string("The lists were not read again: ") + e.what()));
    }
  }
  const int32 code = outcome.reply.code > 0 ? outcome.reply.code : kQZMTransportFailedErrorCode;
  return utils ? utils->GetErrorResponse(outcome.words, code) : outcome.words;
}

// A POST of the jobs controller on the road of the writes.
QZWriteRoad::Outcome PostWrite(QZWrites::Write write, const PMString& body, const QZWriteRoad::Look& look) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  const PMString base = utils ? utils->GetBaseURL() : PMString();
  const char* path = QZWrites::Spec(write).path;
  return QZWriteRoad::Take(
      write,
      [&] {
        return facade ? facade->ServletReply(base, path, body, IQZServerFacade::kMethodPost)
                      : QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
      },
      look);
}

// The job's parent as the server holds it (empty at the top); false when
// the job's record cannot be read.
bool ServerParentOf(const PMString& jobID, PMString* parentID) {
  try {
    const K2Vector<CQZJobTO> jobs = qzjobs::ServerRecords(K2Vector<PMString>{jobID});
    if (jobs.empty()) return false;
    *parentID = qzjobs::ParentOf(jobs[0]);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The IDs of the parent's children (the top level's for an empty parent);
// false when they cannot be read.
bool ServerChildIDs(const PMString& parentID, K2Vector<PMString>* ids) {
  try {
    for (const CQZJobTO& child : qzjobs::ServerChildren(parentID)) ids->push_back(child.GetJobID());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

PMString CQZJobsController::DoDeleteJobs(const K2Vector<PMString>& jobIDs) {
  Log("DoDeleteJobs");
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  std::string ids;
  for (const PMString& id : jobIDs) ids += (ids.empty() ? "" : ",") + id.GetUTF8String();
  const PMString base = utils->GetBaseURL();
  // On the road of the writes: a reply lost after the server deleted the
  // jobs is read back (the jobs gone, or marked for deletion).
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kDelete,
      [&] {
        return facade->ServletReply(base, "/home/rest/job/removeJob.xml",
                                    IQZServerFacade::ParameterMap{{"jobIdentifier", ids}},
                                    IQZServerFacade::kMethodDelete);
      },
      qzjobs::LookForGoneJobs(jobIDs));
  if (outcome.Made() && !outcome.Replied()) {
    // The server's reply names the jobs it deleted; read back, they are
    // the jobs asked.
    fDeletedReadBack = jobIDs;
    return ReplyOfOutcome(outcome);
  }
  return ReplyOfOutcome(outcome);
}

PMString CQZJobsController::DeleteJobs(const K2Vector<PMString>& jobIDs) {
  Log("DeleteJobs");
  fDeletedReadBack.clear();
  const PMString reply = DoDeleteJobs(jobIDs);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!fDeletedReadBack.empty()) {
    PostDeleteJobProcess(fDeletedReadBack);
    fDeletedReadBack.clear();
    if (utils) utils->Broadcast(kJobsDeletedMsg, PMString());
    return PMString();
  }
  if (CQZMXmlUtils::IsSuccess(reply)) {
    PostDeleteJobProcess(GetJobIDsFromReply(reply));
    if (utils) utils->Broadcast(kJobsDeletedMsg, PMString());
  }
  if (CQZMXmlUtils::GetErrorCode(reply) == kAlreadyDeletedCode) {
    if (utils)
      utils->ShowAlert("0x1aa100kQZUIDeleteJobDialogTitleKey", "0x1a4f00kQZMJobsAlreadyDeletedMsgKey", kMessageDialog);
    PostDeleteJobProcess(GetJobIDsFromReply(reply));
    return PMString();
  }
  return UserMessage(reply);
}

PMString CQZJobsController::RenameWorkingFile(const PMString& jobID, const PMString& fileName) {
  Log("RenameWorkingFile");
  K2Vector<CQZJobTO> readBack;
  const QZWriteRoad::Outcome outcome = PostWrite(
      QZWrites::Write::kRenameWorkingFile,
      PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID) + "&fileName=" + FileUtils::PMStringToURL(fileName),
      qzjobs::LookAtJobs(
          K2Vector<PMString>{jobID},
          [fileName](const CQZJobTO& job) {
            return job.GetTrueFileName() == fileName || job.GetUITrueFileName() == fileName;
          },
          &readBack));
  const PMString reply = ReplyOfOutcome(outcome);
  if (!outcome.Made()) return reply;
  K2Vector<CQZJobTO> jobs = readBack;
  if (outcome.Replied()) {
    std::unique_ptr<CQZJobTO> job(ParseJobFromReply(reply));
    if (!job) return reply;
    jobs.clear();
    jobs.push_back(*job);
  }
  if (jobs.empty()) return reply;
  if (InterfacePtr<IQZUtils> utils = Utils()) {
    utils->UpdateLinks(jobs, kTrue);
    utils->Broadcast(kWorkingFileRenamedMsg, jobs);
  }
  return reply;
}

PMString CQZJobsController::DuplicateJobs(const K2Vector<PMString>& jobIDs, int16 children, const PMString& newParentID,
                       int16 assertDuplicate) {
  Log("DuplicateJobs");
  PMString result;
  K2Vector<PMString> names;
  K2Vector<CQZJobTO> duplicates;
  for (const PMString& id : jobIDs) {
    PMString body("jobIdentifier=");
    body.Append(FileUtils::PMStringToURL(id));
    if (!newParentID.IsEmpty()) body.Append(PMString("&newParentIdentifer=") + FileUtils::PMStringToURL(newParentID));
    body.Append(children == 1 ? "&children=true" : "&children=false");
    body.Append(assertDuplicate ? "&assertDuplicate=true" : "&assertDuplicate=false");
    body.Append("&filterLinks=false");
    // On the road of the writes: a reply lost after the server made the
    // copy is read back from the parent's children (the top level's for a
    // job at the top): a job that was not there before, named after the
    // original, so that trying again never makes a second copy unasked.
    // Where the children before cannot be read, no job can be told from
    // one the copy made: the outcome stays not known.
    PMString parentID = newParentID;
    K2Vector<PMString> before;
    const bool known = (!newParentID.IsEmpty() || ServerParentOf(id, &parentID)) && ServerChildIDs(parentID, &before);
    CQZJobTO copy;
    const QZWriteRoad::Outcome outcome = PostWrite(
        QZWrites::Write::kDuplicate, body,
        known ? qzjobs::LookForNewChild(parentID, std::move(before), GetJobName(id), &copy) : QZWriteRoad::Look());
    result = ReplyOfOutcome(outcome);
    if (outcome.Made() && !outcome.Replied()) {
      names.push_back(GetJobName(id));
      duplicates.push_back(copy);
      ListWorkSpaceJobs(1);
      continue;
    }
    if (!CQZMXmlUtils::IsSuccess(result)) {
      if (InterfacePtr<IQZUtils> utils = Utils())
        utils->CreateServerResponseData(result, IID_IQZDUPLICATEDJOBSRESPONSEDATA);
      ReportDuplicatedJobs(names);
      break;
    }
    names.push_back(GetJobName(id));
    if (std::unique_ptr<CQZJobTO> duplicate{ParseJobFromReply(result)}) duplicates.push_back(*duplicate);
  }
  if (!duplicates.empty())
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(kJobsDuplicatedMsg, duplicates);
  return result;
}

PMString CQZJobsController::MoveJob(const PMString& jobID, const PMString& newParentID, int16 assertMove) {
  Log("MoveJob");
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  const IQZServerFacade::ParameterMap parameters{{"assertMove", assertMove ? "true" : "false"},
                                                 {"jobIdentifier", jobID.GetUTF8String()},
                                                 {"newParentJobIdentifier", newParentID.GetUTF8String()}};
  const PMString base = utils->GetBaseURL();
  // On the road of the writes: a reply lost after the server moved the job
  // is read back from the job's record (its parent).
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kMove,
      [&] { return facade->ServletReply(base, "/home/rest/job/moveJob.xml", parameters, IQZServerFacade::kMethodPost); },
      qzjobs::LookAtJobs(K2Vector<PMString>{jobID},
                         [newParentID](const CQZJobTO& job) { return qzjobs::ParentOf(job) == newParentID; }));
  return ReplyOfOutcome(outcome);
}

PMString CQZJobsController::MoveJobs(const K2Vector<PMString>& jobIDs, const PMString& newParentID) {
  Log("MoveJobs");
  PMString result;
  for (const PMString& id : jobIDs) {
    result = MoveJob(id, newParentID, kFalse);
    if (!CQZMXmlUtils::IsSuccess(result)) ConfirmAndRetryMove(id, newParentID, result);
  }
  ListWorkSpaceJobs(1);
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(kJobsMovedMsg, PMString());
  return result;
}

PMString CQZJobsController::MoveToRoot(const K2Vector<PMString>& jobIDs) {
  Log("MoveToRoot");
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return PMString();
  PMString result;
  int32 moved = 0;
  for (const PMString& id : jobIDs) {
    std::unique_ptr<CQZJobTO> job(FindJob(id));
    if (!job) {
      ModelLogInfo(ClassName(), "MoveToRoot", PMString("Could not find JobTO for JobID: ") + id);
      continue;
    }
    const PMString name = job->GetJobName();
    job.reset();
    if (utils->IsJobNameInUse(name)) {
      utils->ShowAlert(PMString(), HostStrings::Translate("0x1aa100kQZUIJobNameExistMessageKey"), kMessageDialog);
      continue;
    }
    result = MoveJob(id, PMString(), kFalse);
    if (CQZMXmlUtils::IsSuccess(result) || ConfirmAndRetryMove(id, PMString(), result)) {
      ++moved;
      continue;
    }
    PMString message = HostStrings::Translate("0x1aa100kQZUIMoveJobsFailureMessageKey");
    message = utils->ReplaceFirst(message, "%jobname1%", name);
    message = utils->ReplaceFirst(message, "%jobname2%", name);
    utils->ShowAlert("0x1aa100kQZUIMoveJobAlertKey", message, kMoveAlertDialog);
  }
  if (moved > 0) {
    ListWorkSpaceJobs(1);
    utils->Broadcast(kJobsMovedMsg, PMString());
  }
  return result;
}

void CQZJobsController::ConvertFileName(const K2Vector<PMString>& jobIDs) {
  Log("ConvertFileName");
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  K2Vector<CQZJobTO> jobs = GetJobDetails(jobIDs);

  if (Model()) {
    K2Vector<PMString> deleted;
    for (const PMString& id : jobIDs)
      if (std::none_of(jobs.begin(), jobs.end(), [&id](const CQZJobTO& job) { return job.GetJobID() == id; }))
        deleted.push_back(id);
    if (!deleted.empty()) {
      utils->ShowAlert("0x1a4f00kQZMRenameConflictTitleKey",
                       HostStrings::Translate(deleted.size() == 1 ? "0x1a4f00kQZMJobDeletedMsgKey"
                                                                  : "0x1a4f00kQZMMultipleJobDeletedMsgKey"),
                       kMessageDialog);
      PostDeleteJobProcess(deleted);
    }
  }

  // Held jobs keep their names: the holder's copy would lose its file.
  K2Vector<CQZJobTO> refused;
  K2Vector<PMString> heldNames;
  for (int32 i = static_cast<int32>(jobs.size()) - 1; i >= 0; --i) {
    if (!jobs[i].IsJobCheckedOut()) continue;
    heldNames.push_back(jobs[i].GetJobName());
    refused.push_back(jobs[i]);
    jobs.erase(jobs.begin() + i);
  }

  K2Vector<PMString> layoutNames;
  if (InterfacePtr<IQZJobsModel> model = Model())
    layoutNames = QZHeldJobLinks::TakeLayoutsWithHeldStories(*model, jobs, refused);

  for (const CQZJobTO& job : jobs) {
    const PMString converted = job.GetConvertFileName();
    if (job.GetTrueFileName() == converted) continue;
    const PMString reply = RenameWorkingFile(job.GetJobID(), converted);
    if (CQZMXmlUtils::IsSuccess(reply)) continue;
    const PMString message = CQZMXmlUtils::GetMessage(reply);
    ModelLogError(ClassName(), "ConvertFileName", PMString("strMessage = ") + message);
    utils->ShowAlert(PMString(), message, kMessageDialog);
  }

  ShowRenameConflict(*utils, "0x1a4f00kQZMRenameConflictErrorMsgkey", heldNames);
  ShowRenameConflict(*utils, "0x1a4f00kQZMRenameConflictPlacedJobErrorMsgkey", layoutNames);
  if (!refused.empty()) utils->Broadcast(kJobsUpdatedMsg, refused);
}

void CQZJobsController::ShowRenameConflict(IQZUtils& utils, const char* key, const K2Vector<PMString>& names) {
  if (names.empty()) return;
  PMString text = HostStrings::Translate(key);
  qzmessage::AppendParagraph(text, utils.BuildStringFromList(names, "\n"));
  utils.ShowAlert("0x1a4f00kQZMRenameConflictTitleKey", text, kMessageDialog);
}

void CQZJobsController::ReportDuplicatedJobs(const K2Vector<PMString>& names) {
  if (names.empty()) return;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  PMString text = utils->GetServerResponseMessage(IID_IQZDUPLICATEDJOBSRESPONSEDATA);
  qzmessage::AppendParagraph(text, HostStrings::Translate("0x1a4f00kQZMJobsDuplicatedMessageKey") + "\n" +
                                       JoinStrings(names, "\n"));
  utils->SetServerResponseMessage(IID_IQZDUPLICATEDJOBSRESPONSEDATA, text);
}

void CQZJobsController::PostDeleteJobProcess(const K2Vector<PMString>& jobIDs) const {
  Log("PostDeleteJobProcess");
  InterfacePtr<IQZJobsModel> model = Model();
  if (!model) return;
  for (const PMString& id : jobIDs) model->PostDeleteJobProcess(id);
  if (InterfacePtr<IQZUtils> utils = Utils()) {
    utils->RemoveJobs(jobIDs);
    utils->UnloadPlaceGunJobs(jobIDs);
  }
}

bool16 CQZJobsController::ConfirmAndRetryMove(const PMString& jobID, const PMString& newParentID, const PMString& reply) {
  if (!CQZMXmlUtils::IsWarningWithPromt(reply)) return kFalse;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || !utils->ShowAlert(PMString(), CQZMXmlUtils::GetMessage(reply), kQuestionDialog))
    return CQZMXmlUtils::IsSuccess(reply);
  return CQZMXmlUtils::IsSuccess(MoveJob(jobID, newParentID, kTrue));
}
