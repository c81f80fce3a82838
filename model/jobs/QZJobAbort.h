#pragma once
#include <functional>
// Cancelling the check-out of jobs a model knows: the server first, in
// batches; then, only for the jobs the server gave back as cancelled, the
// local side (stories, running check-ins and downloads, open layouts, the
// lists and the local working files).
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

namespace qzjobs {

// What the cancel requests of one list brought back.
struct CancelReplies {
  bool success = false;           // at least one batch was granted
  bool refused = false;           // at least one batch was not (wholly) carried out
  K2Vector<CQZJobTO> cancelled;   // the records the server returned
  PMString messages;              // of the batches that failed or warned
  PMString warnings;
};

// While one lives on a thread, the cancels that thread makes show no alert
// of their own when they fail: their words are kept here for a caller whose
// own message tells the whole outcome (a failed download whose check-out is
// given back). Scopes nest; the innermost keeps the words.
class CancelFailureWords {
 public:
  CancelFailureWords();
  ~CancelFailureWords();
  CancelFailureWords(const CancelFailureWords&) = delete;
  CancelFailureWords& operator=(const CancelFailureWords&) = delete;
  // What the failed cancels said, each on a line of its own; empty when none failed.
  const PMString& Words() const { return fWords; }
  // Keeps `words` in this thread's innermost scope; false when there is none.
  static bool Keep(const PMString& words);

 private:
  PMString fWords;
  CancelFailureWords* fOuter;
};

// IDs per cancel request.
constexpr size_t kCancelBatchSize = 20;

// Every listed job the model finds and whose check-out the user may cancel,
// with the InCopy stories a listed layout holds checked out in its context,
// is cancelled on the server. Nothing is sent for an empty list. For each job
// the server cancelled: its story check-out in open documents and a running
// check-in or download end, and a layout's document closes without saving
// when `closeLayouts` is set; the lists follow the server. With
// `processResults` the local files are put right too (see
// PostAbortJobsProcess) and the result is the number cancelled, else 0.
int32 AbortCheckout(IQZJobsModel& model, K2Vector<PMString> jobIDs, int16 closeLayouts, int16 processResults);

// The server half, for IDs already chosen: the requests, then
// PostAbortJobsProcess. Nothing is sent for an empty list. `released`, when
// given, is told of each job the server cancelled before the lists and files
// are put right (the check-out's local side ends only for those).
int32 ProcessAbortCheckout(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int16 processResults,
                           const std::function<void(const CQZJobTO&)>& released = nullptr);

// One request per batch of kCancelBatchSize IDs, in list order. A request
// whose reply is lost (a cut reply, a server or gateway error, a time-out)
// may still have been carried out: the batch's jobs are then read back from
// the server and those no longer held by the user count as cancelled.
CancelReplies SendCancelRequests(const K2Vector<PMString>& jobIDs);

// Tells the user of failed or warned batches, a refused batch even when
// another was granted, (naming the jobs that did not
// come back cancelled when the server gave no message); without success
// nothing else happens. Otherwise the lists take the cancelled records and,
// with `processResults`, each cancelled job keeps its local working file only
// when the file is unchanged and the job is placed in the active layout;
// any other is deleted and the job's placements reloaded.
int32 PostAbortJobsProcess(IQZJobsModel& model, const CancelReplies& replies, const K2Vector<PMString>& jobIDs,
                           int16 processResults);

}  // namespace qzjobs
