#pragma once
// The links of open documents to the jobs placed in them, read through the
// host's link manager and the links' labels.
#include "K2Vector.h"
#include <map>
#include <string>

#include "PMString.h"
#include "UIDRef.h"

class ILink;

namespace QZDocumentLinks {

// Every link of the document (any object of its database names it), in link
// order.
UIDList AllLinks(const UIDRef& doc);
// The links of the document (any object of its database names it) whose
// job ID label equals `jobID`; none for an empty ID.
UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID);
// The job ID label of the link that feeds the story; "" when none does.
PMString GetStoryJobID(const UIDRef& story);
// The job IDs the document's links carry, each once, in link order.
K2Vector<PMString> GetPlacedJobIDs(const UIDRef& doc);
PMString GetLinkPath(const UIDRef& doc, UID link);
// The same, of a link already at hand.
PMString GetLinkPath(const ILink& link);
PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID);
std::map<std::string, UIDRef> GetDocumentLinks(const UIDRef& doc);
void UpdateLinkToID(const UIDRef& doc, const PMString& oldID, const PMString& newID);
void ClearQuzaraLinkReferences(const UIDRef& link, const PMString& tenantID);
// A weblink relinked to the local file it names in the tenant's work folder
// (the current tenant's for ""); any other link is left as it is.
void ConvertWebLinkToLocalLink(const UIDRef& link, const PMString& tenantID);

}  // namespace QZDocumentLinks
