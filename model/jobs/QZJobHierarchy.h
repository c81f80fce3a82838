#pragma once
// A job's subtree as the server sees it now, the merge of one job record
// into a model's lists, and who holds the jobs the user may not edit.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

namespace qzjobs {

// The server's hierarchy of the jobs (IDs joined by ","), with their
// descendants, as the reply's text. A failed request throws QuzaraException.
// The job with that ID in any of the trees (a root or below one), first match.
CQZJobTO* FindInTrees(K2Vector<CQZJobTO>& roots, const PMString& jobID);

PMString GetHierarchy(const PMString& jobIDs);

// The first root job of a hierarchy reply, with its subtree, handed to the
// model's UpdateJob; a reply that does not parse or lists no job under its
// view record changes nothing. Whether a job was handed over.
bool UpdateFromHierarchy(IQZJobsModel& model, const PMString& reply);

// For each job that another user holds, the holder's name, in the order of
// the IDs; unknown and editable jobs add nothing.
K2Vector<PMString> GetCheckedOutByUsers(IQZJobsModel& model, const K2Vector<PMString>& jobIDs,
                                        const PMString& className);

// Merges changed or new job records into a model's lists, in order, each
// as if alone: every copy of the job in the trees and the extra list is
// replaced (the empty view and my jobs replace every root that is the job,
// other views the first); a job held nowhere goes to the extra list and,
// when the view admits it (all jobs; my jobs for a job assigned to or held
// by `userID`), into the tree under its parent, or as a root when it has no
// path. The trees are indexed once per batch, so a batch costs one walk of
// the lists, not one per job. The caller re-sorts. Answers how many jobs
// went to the extra list.
size_t MergeJobs(K2Vector<CQZJobTO>& jobList, K2Vector<CQZJobTO>& extraList, const PMString& filterID,
                 const PMString& userID, const K2Vector<CQZJobTO>& jobs);

}  // namespace qzjobs
