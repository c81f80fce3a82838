#include "QZJobListReply.h"

#include <utility>

#include "CQZJobListReader.h"

namespace qzjobs {

ListReplyJobs JobsOfListReply(std::string_view replyBytes, ListShape shape, K2Vector<CQZJobTO> room) {
  CQZJobListReply read = CQZJobListReader::Read(
      replyBytes, shape == ListShape::kFlat ? CQZJobListReader::Jobs::kResultList
                                       : CQZJobListReader::Jobs::kViewRecordChildren,
      std::move(room));
  ListReplyJobs result;
  result.hasResultList = read.parsed && read.hasList;
  if (result.hasResultList) result.jobs = std::move(read.jobs);
  return result;
}

}  // namespace qzjobs
