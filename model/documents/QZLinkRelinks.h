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
PMString GetAssetIdFromPath(const PMString& path);
PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link);
std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc);
K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID);
int32 RelinkLink(const UIDRef& link, const PMString& target);
void SetLinkResourceModTime(const UIDRef& link, const PMString& path);

}  // namespace QZLinkRelinks
