#include "QZJobListReply.h"

#include "CQZJobListReader.h"

namespace qzjobs {

ListReplyJobs JobsOfListReply(std::string_view replyBytes, ListShape shape) {
  CQZJobListReply read = CQZJobListReader::Read(
      replyBytes, shape == ListShape::kFlat ? CQZJobListReader::Jobs::kResultList
                                       : CQZJobListReader::Jobs::kViewRecordChildren);
  ListReplyJobs result;
  result.hasResultList = read.parsed && read.hasList;
  if (result.hasResultList) result.jobs = std::move(read.jobs);
  return result;
}

}  // namespace qzjobs
