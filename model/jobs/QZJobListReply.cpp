/*
 * Turns the stream reader's result into the job list and flags that callers test. Both entry
 * points differ only in where the memory for the records comes from, and both pass through
 * ResultOf, so a reply is judged the same way either way.
 */
#include "QZJobListReply.h"

#include <utility>

#include "CQZJobListReader.h"

namespace qzjobs {

namespace {

CQZJobListReader::Jobs ReaderJobs(ListShape shape) {
  return shape == ListShape::kFlat ? CQZJobListReader::Jobs::kResultList
                                   : CQZJobListReader::Jobs::kViewRecordChildren;
}

ListReplyJobs ResultOf(CQZJobListReply read);

}  // namespace

ListReplyJobs JobsOfListReply(std::string_view replyBytes, ListShape shape, K2Vector<CQZJobTO> room) {
  return ResultOf(CQZJobListReader::Read(replyBytes, ReaderJobs(shape), std::move(room)));
}

ListReplyJobs JobsOfGrantedListReply(std::string_view replyBytes, ListShape shape,
                                     const std::function<K2Vector<CQZJobTO>()>& release) {
  return ResultOf(CQZJobListReader::ReadGranted(replyBytes, ReaderJobs(shape),
                                                [&release](K2Vector<CQZJobTO>& room) { room = release(); }));
}

namespace {

ListReplyJobs ResultOf(CQZJobListReply read) {
  ListReplyJobs result;
  result.hasResultList = read.parsed && read.hasList;
  // A reply without the field is taken as it always was: only the server's
  // own "no" refuses a list.
  result.refused = read.parsed && !read.success.IsEmpty() && !read.IsSuccess();
  // Only an unparsed reply can be too deep, so this and `refused` are never both true.
  result.tooDeep = !read.parsed && read.tooDeep;
  // A refused reply that holds a list still hands over its jobs, so IsList has to be asked before
  // they are used.
  if (result.hasResultList) result.jobs = std::move(read.jobs);
  return result;
}

}  // namespace

void EmptyJobList(K2Vector<CQZJobTO>& jobs) {
  while (!jobs.empty()) {
#if defined(__GNUC__)
    // Records go from the back, and the one before the last is prefetched while the last is
    // destroyed. With a single record left, size() - 2 would wrap around.
    if (jobs.size() > 1) {
      const char* previous = reinterpret_cast<const char*>(&jobs[jobs.size() - 2]);
      for (size_t at = 0; at < sizeof(CQZJobTO); at += 64) __builtin_prefetch(previous + at, 0, 0);
    }
#endif
    jobs.pop_back();
  }
}

}  // namespace qzjobs
