// The jobs controller's deleting, renaming, duplicating, moving and converting names.
#include "CQZJobsController.h"
#include "QZMessageText.h"

using QZServices::Utils;

PMString CQZJobsController::DoDeleteJobs(const K2Vector<PMString>& jobIDs) {
  Log("DoDeleteJobs");
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  std::string ids;
  for (const PMString& id : jobIDs) ids += (ids.empty() ? "" : ",") + id.GetUTF8String();
  return PMString(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/removeJob.xml",
                                      IQZServerFacade::ParameterMap{{"jobIdentifier", ids}},
                                      IQZServerFacade::kMethodDelete));
}

PMString CQZJobsController::DeleteJobs(const K2Vector<PMString>& jobIDs) {
  Log("DeleteJobs");
  const PMString reply = DoDeleteJobs(jobIDs);
  InterfacePtr<IQZUtils> utils(Utils());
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
  const PMString reply =
      Post("/home/rest/job/renameWorkingFile.xml", PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID) + "&fileName=" + FileUtils::PMStringToURL(fileName));
  if (!CQZMXmlUtils::IsSuccess(reply)) return reply;
  std::unique_ptr<CQZJobTO> job(ParseJobFromReply(reply));
  if (!job) return reply;
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(*job);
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
    result = Post("/home/rest/job/duplicateJob.xml", body);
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
  return PMString(
      facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/moveJob.xml", parameters, IQZServerFacade::kMethodPost));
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
