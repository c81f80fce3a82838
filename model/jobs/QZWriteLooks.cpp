/*
 * Builds the looks that judge a write by the server's present records, and the reads they rest on.
 * Making a look only captures its arguments; the server is asked each time the look runs. A
 * standard exception from a read is logged inside the look and becomes kCannotTell, while the
 * plain reads let it reach their caller.
 */
#include "QZWriteLooks.h"

#include <algorithm>
#include <exception>

#include "CQZJobListReader.h"
#include "IQZJobsController.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobDetails.h"
#include "QZJobListReply.h"
#include "QZServices.h"
#include "QZMID.h"
#include "QZWorkspaceData.h"

namespace qzjobs {

namespace {

const char kWriteLooksClass[] = "QZWriteLooks";

bool Holds(const K2Vector<PMString>& ids, const PMString& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

K2Vector<CQZJobTO> ServerRecords(const K2Vector<PMString>& jobIDs) { return GetJobDetails(jobIDs, PMString(kWriteLooksClass)); }

// `read` is kept as a bare pointer, so its target must outlive the look. It is filled for made and
// not made alike, and left as it was on kCannotTell.
QZWriteRoad::Look LookAtJobs(const K2Vector<PMString>& jobIDs, std::function<bool(const CQZJobTO&)> holds,
                             K2Vector<CQZJobTO>* read) {
  return [jobIDs, holds = std::move(holds), read]() {
    try {
      K2Vector<CQZJobTO> jobs = ServerRecords(jobIDs);
      // Two records for three IDs leave one job unknown, so even a failing record among the two
      // does not give kNotMade. With no IDs at all the look answers kMade.
      if (jobs.size() < jobIDs.size()) return QZWriteRoad::Found::kCannotTell;
      const bool all = std::all_of(jobs.begin(), jobs.end(), holds);
      if (read) *read = std::move(jobs);
      return all ? QZWriteRoad::Found::kMade : QZWriteRoad::Found::kNotMade;
    } catch (const std::exception& e) {
      ModelLogError(PMString(kWriteLooksClass), "LookAtJobs", PMString(e.what()));
      return QZWriteRoad::Found::kCannotTell;
    }
  };
}

// Here a missing record speaks for the change, unlike in LookAtJobs: an empty list answers kMade.
QZWriteRoad::Look LookForGoneJobs(const K2Vector<PMString>& jobIDs) {
  return [jobIDs]() {
    try {
      // A job the server no longer lists is gone; one it lists is gone only
      // when marked for deletion.
      for (const CQZJobTO& job : ServerRecords(jobIDs))
        if (!job.IsJobDeleted()) return QZWriteRoad::Found::kNotMade;
      return QZWriteRoad::Found::kMade;
    } catch (const std::exception& e) {
      ModelLogError(PMString(kWriteLooksClass), "LookForGoneJobs", PMString(e.what()));
      return QZWriteRoad::Found::kCannotTell;
    }
  };
}

bool ReadServerTopLevel(K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return false;
  // The roots of the whole list, as the "All jobs" view reads them.
  const IQZServerFacade::ParameterMap parameters{{"filterLinks", "false"},
                                                 {"includeAncestors", "false"},
                                                 {"includeDescendants", "false"},
                                                 {"wantsHierarchy", "true"}};
  const std::string reply = facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/viewRoot.xml", parameters,
                                                IQZServerFacade::kMethodGet);
  ListReplyJobs roots = JobsOfListReply(reply, ListShape::kHierarchy);
  // `jobs` is replaced only once the reply proved to be a list; on false it keeps what it held.
  if (!roots.IsList()) return false;
  jobs = std::move(roots.jobs);
  return true;
}

K2Vector<CQZJobTO> ServerTopLevel() {
  K2Vector<CQZJobTO> jobs;
  // Thrown rather than returned empty, so that a failed read is not mistaken for a top level
  // without jobs.
  if (!ReadServerTopLevel(jobs)) throw QuzaraException("The top level's jobs could not be read.");
  return jobs;
}

K2Vector<CQZJobTO> ServerChildren(const PMString& parentID) {
  if (parentID.IsEmpty()) return ServerTopLevel();
  CQZJobTO parent;
  parent.SetJobID(parentID);
  CQZJobListReply list = CQZJobListReader::ReadText(parent.GetChildren());
  if (!list.parsed) throw QuzaraException("The parent's children could not be read.");
  return std::move(list.jobs);
}

// `before` must be read ahead of the request, or the new job is among it and gets skipped. With 7
// and 8 before and 7, 8 and 9 now, only 9 is tested. The first match wins, and `made` must outlive
// the look.
QZWriteRoad::Look LookForNewChild(const PMString& parentID, K2Vector<PMString> before, const PMString& name,
                                  CQZJobTO* made) {
  return [parentID, before = std::move(before), name, made]() {
    try {
      for (const CQZJobTO& child : ServerChildren(parentID)) {
        if (Holds(before, child.GetJobID())) continue;
        // An empty name lets any newcomer count; otherwise containing the name is enough, so
        // "Cover 2" matches "Cover".
        if (!name.IsEmpty() && !child.GetJobName().Contains(name)) continue;
        if (made) *made = child;
        return QZWriteRoad::Found::kMade;
      }
      return QZWriteRoad::Found::kNotMade;
    } catch (const std::exception& e) {
      ModelLogError(PMString(kWriteLooksClass), "LookForNewChild", PMString(e.what()));
      return QZWriteRoad::Found::kCannotTell;
    }
  };
}

PMString ParentOf(const CQZJobTO& job) {
  const K2Vector<CQZReferenceTO> path = job.GetJobPathArray();
  // The path's last entry is the nearest ancestor; the empty result for a top job is what
  // ServerChildren takes for the top level.
  return path.empty() ? PMString() : path.back().GetReferenceID();
}

}  // namespace qzjobs
