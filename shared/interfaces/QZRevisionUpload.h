#pragma once
// What one upload of a job's file as its next revision came to, with a lost
// reply settled by reading the job back (the jobs area's QZLostUpload.h does
// it). The commands reach the upload through the jobs model
// (IQZJobsModel::UploadRevision); the jobs area and the processes call it
// straight.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace qzjobs {

struct RevisionUpload {
  enum class Outcome {
    // The server did not take the file: `reply` holds its refusal in its own
    // words (or, a reply lost, what came when the job read back showed the
    // server without the file), or is empty when the transport refused the
    // file before it went (and told it already).
    kRefused,
    // The reply says the server took it; `replied` holds its records.
    kStored,
    // The reply was lost; the job read back (`job`) shows the server holds
    // the file.
    kStoredReadBack,
    // Not known whether the server took it: the person has been told.
    kNotKnown,
    // The server does not hold it: nothing of the upload reached it, or the
    // reply was lost and the job read back without the file. `words` says
    // so, for the caller to tell (nobody has been told yet).
    kNotMade,
  };
  Outcome outcome = Outcome::kRefused;
  PMString reply;  // the server's reply; a failure's error reply as the transport judged it
  // What the person is told of an upload not stored, in plain words: the
  // server's own for a refusal, the road's for one not made or not known.
  PMString words;
  // The error code of the refusal or failure, as the transport judged it
  // (-1 where none).
  int32 code = -1;
  CQZJobTO job;    // with kStoredReadBack: the job as the server holds it now
  // With kStored: the reply's records, read together with its success, so
  // that a caller taking the job the upload left need not read the reply
  // again (it may hold a job's long note).
  K2Vector<CQZJobTO> replied;

  bool Stored() const { return outcome == Outcome::kStored || outcome == Outcome::kStoredReadBack; }
  bool ReadBack() const { return outcome == Outcome::kStoredReadBack; }
  bool NotKnown() const { return outcome == Outcome::kNotKnown; }
  bool NotMade() const { return outcome == Outcome::kNotMade; }
};

}  // namespace qzjobs
