#pragma once
// Saving a version of a checked-out job, as the jobs model does it in the
// foreground while the host quits and the save-version process does it in
// the background: one road for both.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZLostUpload.h"
#include "QZMID.h"

namespace qzjobs {

// Broadcast with the saved jobs once a version is saved.
using ::kQZMVersionSavedMsg;
constexpr const char* kVersionWarningTitleKey = "0x1a4f00kQZMCheckoutWarningKey";

// Saves the job's details (the job stays checked out), uploads its local
// working file as a new revision and its previews, then has the server make
// the version. A refused details save, revision or previews upload ends it
// there: no version is made of a state the server did not take. Answers the
// step that ended it: the version's when the uploads went through, its reply
// (the refusal of an earlier step), and whether the version was made, by the
// reply or by the job read back after a lost one.
RevisionUpload SaveJobVersion(CQZJobTO& job, int32 panelID);

// The saved jobs a version's outcome names: the one read back, or its reply's.
K2Vector<CQZJobTO> VersionedJobs(const RevisionUpload& version);

// A version not saved, to the user: the words its step was told in (the
// server's own for a refusal, the road's for a step not made) under the
// warning title, at once or later from the command queue. One not known,
// or a file refused, was told already. The reply is logged either way.
void ReportRefusedVersion(const PMString& className, const char* method, const RevisionUpload& version,
                          bool background);

}  // namespace qzjobs
