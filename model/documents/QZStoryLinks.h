#pragma once
// The story jobs placed in layouts as the document utilities report them, and
// the jobs of the open managed documents. They join the links' labels with
// the jobs models' records (and, for new story links, the server's record of
// the layout).
#include <map>
#include <string>

#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZStoryLinks {

std::map<std::string, UIDRef> GetUnregisteredTextJobLinks(const UIDRef& doc);
K2Vector<PMString> GetPlacedICMLJobsForCheckIn(const UIDRef& doc);
K2Vector<PMString> GetOpenQuzaraDocJobs();

}  // namespace QZStoryLinks
