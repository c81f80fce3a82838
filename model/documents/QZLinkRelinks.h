#pragma once
// Relinking the links of placed jobs and writing the labels that tie them to
// their jobs.
#include <map>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZLinkRelinks {

UIDRef GetDocRefOfItem(const UIDRef& item);
UIDRef GetLinkFromItemRef(const UIDRef& frame);
PMString GetAssetIdFromPath(const PMString& path);
PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link);
std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc);
K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID);
void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link, bool16 isPromise,
                          const PMString& fileID);
int32 RelinkLink(const UIDRef& link, const PMString& target);
void SetLinkResourceModTime(const UIDRef& link, const PMString& path);

}  // namespace QZLinkRelinks
