#include "QZJobHierarchy.h"

#include <string>

#include "CQZReferenceTO.h"
#include "FileUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobListReply.h"
#include "QZServices.h"

namespace qzjobs {

namespace {

const char* const kMyJobsFilterID = "MyJobsFilterID";
const char* const kAllJobsFilterID = "AllJobsFilterID";

// The empty view and my jobs may list a job more than once (as itself and
// as an assigned root copy), so every root is visited; other views hold one
// root per job.
bool ReplaceInJobList(K2Vector<CQZJobTO>& jobList, const PMString& filterID, const CQZJobTO& job) {
  const PMString trueID = job.GetTrueJobID();
  const bool everyRoot = filterID.IsEmpty() || filterID == kMyJobsFilterID;
  bool rootHit = false;
  bool childHit = false;
  for (CQZJobTO& root : jobList) {
    if (root.GetTrueJobID() == trueID) {
      // An appended copy keeps its "~n": two roots with one ID would be one
      // job to every lookup and tree node.
      const PMString heldID = root.GetJobID();
      root = job;
      root.SetJobID(heldID);
      rootHit = true;
      if (!everyRoot) break;
    } else if (root.UpdateJob(&job)) {
      childHit = true;
    }
  }
  return rootHit || childHit;
}

bool ReplaceInExtraJobList(K2Vector<CQZJobTO>& extraList, const CQZJobTO& job) {
  const PMString trueID = job.GetTrueJobID();
  bool replaced = false;
  for (CQZJobTO& held : extraList) {
    if (held.GetTrueJobID() == trueID) {
      held = job;
      return true;
    }
    if (held.UpdateJob(&job)) replaced = true;
  }
  return replaced;
}

// The job's parent as this model holds it: the path is walked from its
// root, each step inside the previous one's tree; none as soon as a step
// is missing.
CQZJobTO* FindParentJob(K2Vector<CQZJobTO>& jobList, const CQZJobTO& job) {
  const K2Vector<CQZReferenceTO> path = job.GetJobPathArray();
  CQZJobTO* parent = nullptr;
  for (size_t i = 0; i < path.size(); ++i) {
    const PMString id = path[i].GetReferenceID();
    parent = i == 0 ? FindInTrees(jobList, id) : parent->GetJobByID(id);
    if (!parent) return nullptr;
  }
  return parent;
}

void AddJobToTree(K2Vector<CQZJobTO>& jobList, const CQZJobTO& job) {
  if (CQZJobTO* parent = FindParentJob(jobList, job))
    parent->AddChildJob(job);
  else if (job.GetJobPathArray().empty())
    jobList.push_back(job);
}

bool AdmittedByView(const PMString& filterID, const PMString& userID, CQZJobTO& job) {
  if (filterID == kAllJobsFilterID) return true;
  if (filterID != kMyJobsFilterID) return false;
  return job.GetAssignedTo()->GetAssignedToID() == userID || job.GetCheckedOutBy().GetCheckOutByID() == userID;
}

}  // namespace

CQZJobTO* FindInTrees(K2Vector<CQZJobTO>& roots, const PMString& jobID) {
  for (CQZJobTO& root : roots)
    if (CQZJobTO* found = root.GetJobByID(jobID)) return found;
  return nullptr;
}

PMString GetHierarchy(const PMString& jobIDs) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  // The IDs are encoded like every request value, so an ID cannot add or
  // override a parameter.
  PMString query("jobIdentifiersList=");
  query.Append(FileUtils::PMStringToURL(jobIDs));
  query.Append("&includeAncestors=false&includeDescendants=true");
  return PMString(facade->CallServlet(utils->GetBaseURL(), "/home/rest/getHierarchy.xml", query,
                                      IQZServerFacade::kMethodPost));
}

bool UpdateFromHierarchy(IQZJobsModel& model, const PMString& reply) {
  ListReplyJobs parsed = JobsOfListReply(reply.GetUTF8String(), ListShape::kHierarchy);
  if (parsed.jobs.empty()) return false;
  model.UpdateJob(parsed.jobs[0]);
  return true;
}

K2Vector<PMString> GetCheckedOutByUsers(IQZJobsModel& model, const K2Vector<PMString>& jobIDs,
                                        const PMString& className) {
  ModelLogInfo(className, "GetCheckedOutByUsers", PMString());
  K2Vector<PMString> names;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = model.PeekJob(id);
    if (job && !job->CanEdit()) names.push_back(job->GetCheckedOutByUserName());
  }
  return names;
}

MergeResult MergeJob(K2Vector<CQZJobTO>& jobList, K2Vector<CQZJobTO>& extraList, const PMString& filterID,
                     const PMString& userID, const CQZJobTO& given) {
  // The record may live in one of the lists it is merged into.
  CQZJobTO job(given);
  MergeResult result;
  const bool inMain = ReplaceInJobList(jobList, filterID, job);
  const bool inExtra = ReplaceInExtraJobList(extraList, job);
  if (!inMain && !inExtra) {
    extraList.push_back(job);
    result.addedToExtra = true;
  }
  if (!inMain && !FindInTrees(jobList, job.GetJobID()) && AdmittedByView(filterID, userID, job))
    AddJobToTree(jobList, job);
  return result;
}

}  // namespace qzjobs
