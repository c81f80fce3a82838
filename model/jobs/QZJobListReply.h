#pragma once
// The one place where a job-list reply becomes job records, so the way the
// reply is read can change without touching the roads that fetch lists.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace qzjobs {

enum class ListShape {
  kFlat,       // the job elements of "resultList"
  kHierarchy,  // the "children" of the first element of "resultList"
};

struct ListReplyJobs {
  bool hasResultList = false;  // the reply parsed and holds "resultList"
  K2Vector<CQZJobTO> jobs;
};

ListReplyJobs JobsOfListReply(const PMString& reply, ListShape shape);

}  // namespace qzjobs
