#pragma once
// The jobs controller's work on links: the story jobs placed in the held
// job's open layout that its link list does not know yet, the held job's
// links written into a fresh record, and the layouts whose placed stories
// someone holds.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

namespace QZHeldJobLinks {

// In the order the layout's links name them; empty when the held job's
// document is not open.
K2Vector<PMString> GetNewLinkIDs(const CQZJobTO& held);
// `fresh` takes the held job's links of the given link IDs.
void TakeLinks(CQZJobTO& fresh, const K2Vector<PMString>& linkIDs, const CQZJobTO& held);
// Takes each layout job with a checked-out story placed in it out of
// `jobs`, last to first, into `refused`; returns their names in that order.
K2Vector<PMString> TakeLayoutsWithHeldStories(IQZJobsModel& model, K2Vector<CQZJobTO>& jobs,
                                              K2Vector<CQZJobTO>& refused);

}  // namespace QZHeldJobLinks
