#pragma once
// What a jobs model does when a placed job's link leaves a managed layout
// (the user embeds it or the host removes it): the panels are told that the
// layout's jobs changed.
#include "CQZJobTO.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;
class IQZJobsModel;

namespace qzjobs {

// `item` is a link itself, or an item whose first link inside it counts (a
// frame, a text frame, a group of them). Nothing happens unless the item's
// database is a document with a job ID label and the link carries a link-to
// ID; a link of the job being replaced is left alone, since the replacement
// relinks it itself.
void ProcessRemoveJobLink(const PMString& className, IDataBase* db, UID item);

struct LinkRemoval {
  // A link of that link-to ID was removed and the server saved the job.
  bool saved = false;
  // The job the removed link placed; empty when no link matched.
  PMString placedJobID;
};

// Takes the first link of that link-to ID out of the layout job and saves
// the job ("/home/rest/job/unifiedSave.xml", checked in only when nobody
// holds it and it is locked). On success the server's record replaces the
// model's and goes to every model; on a refusal the server's message (when
// it has one) is shown and the link is put back, so that the model still
// says what the server holds. `layout` may be gone from the model after a
// save.
LinkRemoval RemoveLayoutLink(IQZJobsModel& model, CQZJobTO& layout, const PMString& linkToID);

// The placed job no longer stands in the layout: the layout leaves its
// linked jobs, a check-out through that link loses its context, and the
// panels hear of it with the job.
void DetachPlacedJob(CQZJobTO& placed, const PMString& layoutJobID, const PMString& linkToID);

}  // namespace qzjobs
