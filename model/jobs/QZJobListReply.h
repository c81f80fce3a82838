#pragma once
// The one place where a job-list reply becomes job records. The reply is
// read as a stream, one job element at a time, so a big list never exists
// as a whole document beside its records.
#include <functional>
#include <string_view>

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
  // The envelope says the server refused the request ("success" present and
  // not "true"): whatever list it holds is no answer to it.
  bool refused = false;
  // The reply parsed, holds "resultList" and was not refused: the list the
  // request asked for, even when empty.
  bool IsList() const { return hasResultList && !refused; }
  // The reply did not parse because its elements nest past the parser's
  // depth limit: the user is told so in words of their own.
  bool tooDeep = false;
  K2Vector<CQZJobTO> jobs;
};

// `room`: an emptied list whose memory the jobs are read into.
ListReplyJobs JobsOfListReply(std::string_view replyBytes, ListShape shape,
                              K2Vector<CQZJobTO> room = K2Vector<CQZJobTO>());
// The same for a list to be replaced: `release` (empty the old lists, give
// the room of the one to lend) runs only once the reply has said "success"
// before its list, so a refused reply leaves the old lists alone; the
// reading then takes the memory they leave instead of fresh memory beside
// them. A granted reply that breaks off after that has already released them.
ListReplyJobs JobsOfGrantedListReply(std::string_view replyBytes, ListShape shape,
                                     const std::function<K2Vector<CQZJobTO>()>& release);

// Destroys the records of a list, keeping its room: a list of thousands of
// records, cold in memory, is let go of a record ahead of its destructor.
void EmptyJobList(K2Vector<CQZJobTO>& jobs);

}  // namespace qzjobs
