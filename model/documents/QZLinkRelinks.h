#pragma once
// Relinking the links of placed jobs and writing the labels that tie them to
// their jobs.
#include <map>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"
#include "URI.h"

namespace QZLinkRelinks {

UIDRef GetDocRefOfItem(const UIDRef& item);
PMString GetAssetIdFromPath(const PMString& path);
PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link);
std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc);
K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID);
// The same, telling an answer with no jobs (true) from a request that failed
// or a reply that is no success (false, `jobs` empty).
bool FetchLinkedJobs(const PMString& jobID, K2Vector<CQZJobTO>* jobs);
// Points the link at `newPath` (a path or weblink address): 0 only after a
// real relink (the document's undo stack is then cleared), -1 when the link
// already points there, 1 when the new file is missing or the address is no
// URI, or the host's error code: one pending on entry when nothing was
// relinked, or the relink's own. A failed relink leaves the link as it was.
int32 RelinkLink(const UIDRef& link, const PMString& newPath, const PMString& localFilePath);
int32 DoRelinkLink(const UIDRef& link, const URI& resource, bool16 isWeb, const PMString& newPath,
                   const PMString& localFilePath);
void SetLinkResourceModTime(const UIDRef& link, const PMString& path);

}  // namespace QZLinkRelinks
