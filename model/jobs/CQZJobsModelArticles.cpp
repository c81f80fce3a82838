// The jobs model's script check-in and the components of articles.
#include "CQZJobsModel.h"
#include "QZArticleComponents.h"
#include "QZServices.h"

using QZServices::Utils;

// Works out how articles and their components go in together, and builds the check-in a script
// asks for. Component ids are resolved to their articles, and those articles back to their InCopy
// components, so that one edited component brings its siblings into view. That list decides
// whether the user is warned or the components are checked out, while a separate path queues an
// article once its last component goes in. The script call gathers its arguments into one request
// and hands it to CheckIn.
K2Vector<PMString> CQZJobsModel::GetAllCheckedOutComponentJobs(const PMString& articleID, int16 onlyCheckable,
                                                                int16 addSameHolder) {
  ModelLogInfo(ClassName(), "GetAllCheckedOutComponentJobs", PMString());
  return QZArticleComponents::CheckedOutComponents(*this, articleID, onlyCheckable, addSameHolder);
}

// With components A and B both out, checking in A finds two and stops; later B finds only itself
// and the article is queued. An empty list passes as well.
void CQZJobsModel::AddToArticleCheckInData(const PMString& jobID) {
  ModelLogInfo(ClassName(), "AddToArticleCheckInData", PMString());
  if (!IsArticleComponentICMLJob(jobID)) return;
  const PMString articleID = GetParentJobID(jobID);
  const K2Vector<PMString> others = GetAllCheckedOutComponentJobs(articleID, kTrue, kFalse);
  // Another component still out: the article goes in with the last of them.
  if (others.size() >= 2 || (others.size() == 1 && others[0] != jobID)) return;
  if (CanCheckIn(K2Vector<PMString>{articleID}) != 1) return;
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->AddArticleJobToCheckIn(articleID);
}

// JobsToCheckIn calls this before it reads the job details, so check-outs made here come first.
void CQZJobsModel::ValidateComponentsOfArticleJobs(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "ValidateComponentsOfArticleJobs", PMString());
  const K2Vector<CQZJobTO> components = GetEditedComponentsNotHeld(jobIDs);
  if (components.empty()) return;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  // One component held by another user is enough to select alert 64200 for the whole list;
  // otherwise 64190 is shown.
  const bool heldElsewhere = std::any_of(components.begin(), components.end(), [](const CQZJobTO& job) {
    return job.IsJobCheckedOut() && !job.IsJobCheckedOutBycurrentUser();
  });
  // A nonzero answer checks nothing out: it announces the components and refreshes their links and
  // placed state. Zero goes on to the check-out below.
  if (utils->ShowAlert(PMString(), PMString(), heldElsewhere ? 64200 : 64190)) {
    utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, components);
    utils->UpdateLinks(components, kTrue);
    if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) ui->UpdatePlacedICMLState();
    return;
  }
  K2Vector<CQZJobTO> checkedOut;
  CheckoutJobs(components, checkedOut);
  utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, checkedOut);
}

K2Vector<CQZJobTO> CQZJobsModel::GetArticleJobsOfComponents(const K2Vector<PMString>& jobIDs) {
  return QZArticleComponents::ArticlesOfComponents(*this, jobIDs);
}

K2Vector<CQZJobTO> CQZJobsModel::GetComponentJobsOfArticles(const K2Vector<CQZJobTO>& articles) {
  InterfacePtr<IQZUtils> utils(Utils());
  K2Vector<PMString> collected;
  for (const CQZJobTO& article : articles) {
    for (const PMString& childID : GetChildrenJobIDs(article.GetJobID())) {
      // Two jobs of the list may share a child, so each id is collected once, in the order first
      // met.
      if (std::find(collected.begin(), collected.end(), childID) != collected.end()) continue;
      if (CJobFileManager::IsInCopyFile(GetWorkFile(childID))) collected.push_back(childID);
    }
  }
  InterfacePtr<IQZJobsController> controller = OwnController();
  // With nothing collected the controller is not asked at all.
  if (collected.empty() || !controller) return K2Vector<CQZJobTO>();
  return controller->GetJobDetails(collected);
}

// A component counts as edited when its story in the open document is checked out although the
// current user does not hold the job. Components without an open document or a story there are
// left out.
K2Vector<CQZJobTO> CQZJobsModel::GetEditedComponentsNotHeld(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZUtils> utils(Utils());
  K2Vector<CQZJobTO> result;
  if (!utils) return result;
  for (const CQZJobTO& candidate : GetComponentJobsOfArticles(GetArticleJobsOfComponents(jobIDs))) {
    const UIDRef document = candidate.GetOpenDocRef();
    if (!document.GetDataBase()) continue;
    const UIDRef story = candidate.GetInCopyStoryUIDRef(document);
    if (!story.GetDataBase()) continue;
    if (utils->IsStoryCheckedOut(story) && !candidate.IsJobCheckedOutBycurrentUser()) result.push_back(candidate);
  }
  return result;
}

int16 CQZJobsModel::CheckInJobForScriptCall(const PMString& jobID, const PMString& newName, const PMString& status,
                                            const PMString& assignee, int16 /*assigneeFlag*/, int16 notify,
                                            const IDFile& file, const PMString& mediaTypes, const PMString& note) {
  ModelLogInfo(ClassName(), "CheckInJobForScriptCall", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) {
    // Nothing was checked in: the script is told so, and nobody broadcasts.
    if (utils) utils->SetErrorCode(kPathNotFoundError);
    return kFalse;
  }
  if (!newName.IsEmpty()) job->SetJobName(newName);
  CQZMCreateOrUpdateJobData data;
  // The transition is looked up by name for this job; an empty status leaves it unset.
  if (!status.IsEmpty()) data.SetTransitionID(qzjobs::TransitionIDByName(OwnController(), status, jobID));
  // The new assignee goes into the record handed to the check-in, not into
  // the model's own: the upload sends an assignee (and the notify flag with
  // it) only when it differs from the model's record, so writing it there
  // first would keep it from the server. The model hears the new assignee
  // from the server's reply once the check-in went through.
  CQZAssignedTo newAssignee(*job->GetAssignedTo());
  if (!assignee.IsEmpty()) {
    const CQZAssignmentDataTO assignment = GetJobAssignmentData(jobID);
    newAssignee.SetAssignedToName(assignee);
    newAssignee.SetAssignedToID(assignment.GetUserID(assignee));
  }
  data.SetNotifyAssignee(notify);
  data.SetNote(note);
  // A path that does not exist leaves the work file empty, and CheckIn then proceeds as if no file
  // was given.
  if (FileUtils::DoesFileExist(file)) data.SetWorkFile(PMString(file.GetPath().c_str()));
  // Empty media types keep the job's present target media; otherwise the new list replaces it.
  if (!mediaTypes.IsEmpty() && utils) {
    K2Vector<CQZReferenceTO> references;
    for (const PMString& name : utils->BuildStringList(mediaTypes, ",")) {
      if (name.IsEmpty()) continue;
      CQZReferenceTO reference;
      reference.SetReferenceName(name);
      reference.SetReferenceID(qzjobs::MediaTypeIDByName(OwnController(), name));
      references.push_back(reference);
    }
    job->GetTargetMediaRefTOs()->SetReferenceTOs(references);
  }
  data.SetPanelID(GetPanelID());
  // Copied only now, so that the new name and media set above travel with the request.
  CQZJobTO toCheckIn(*job);
  *toCheckIn.GetAssignedTo() = newAssignee;
  data.AddJobTO(toCheckIn);
  // True means the upload task was installed, not that the server has accepted the job.
  return CheckIn(data) ? kTrue : kFalse;
}
