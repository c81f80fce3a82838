#pragma once
// How the jobs area looks at the server for a write's change (the read-back
// kinds of QZWrites, QZWriteRoad::Look): each look asks the server once, and
// answers made, not made, or cannot tell when the server could not be asked.
#include <functional>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZWriteRoad.h"

namespace qzjobs {

// The jobs' records as the server holds them now; throws when it cannot be asked.
K2Vector<CQZJobTO> ServerRecords(const K2Vector<PMString>& jobIDs);

// kJobField: every job's record, read from the server, satisfies `holds`.
// `read` (may be null) is given the records read, for the caller to take.
QZWriteRoad::Look LookAtJobs(const K2Vector<PMString>& jobIDs, std::function<bool(const CQZJobTO&)> holds,
                             K2Vector<CQZJobTO>* read = nullptr);

// kJobGone: none of the jobs is listed by the server any more, or each is
// marked for deletion.
QZWriteRoad::Look LookForGoneJobs(const K2Vector<PMString>& jobIDs);

// The jobs at the top level as the server holds them now; throws when the
// server cannot be asked.
K2Vector<CQZJobTO> ServerTopLevel();
// The same read into `jobs`: false when the server's answer was no list of
// jobs (a transport failure still throws, as any read's does).
bool ReadServerTopLevel(K2Vector<CQZJobTO>& jobs);

// The parent's children as the server holds them now (the top level's jobs
// for an empty parent); throws when the server cannot be asked.
K2Vector<CQZJobTO> ServerChildren(const PMString& parentID);

// kChildrenOfParent: a job that was not among `before` (the parent's
// children before the request, the top level's for an empty parent) and
// whose name holds `name` is among them now. `made` (may be null) is given
// that job.
QZWriteRoad::Look LookForNewChild(const PMString& parentID, K2Vector<PMString> before, const PMString& name,
                                  CQZJobTO* made = nullptr);

// The parent of the job's record; empty for a job at the top.
PMString ParentOf(const CQZJobTO& job);

}  // namespace qzjobs
