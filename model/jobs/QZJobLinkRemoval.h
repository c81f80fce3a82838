#pragma once
// What a jobs model does when a placed job's link leaves a managed layout
// (the user embeds it or the host removes it): the panels are told that the
// layout's jobs changed.
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;

namespace qzjobs {

// `item` is a link itself or a frame whose content a link feeds. Nothing
// happens unless the item's database is a document with a job ID label and
// the link carries a link-to ID; a link of the job being replaced is left
// alone, since the replacement relinks it itself.
void ProcessRemoveJobLink(const PMString& className, IDataBase* db, UID item);

}  // namespace qzjobs
