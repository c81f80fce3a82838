// The host reads a weblink's resource from the local file it stands for, so
// a managed link's state and time are those of the job's file in the work
// tree of the current server and tenant.
#include "CJobFileManager.h"
#include "ILink.h"
#include "QZWebLinks.h"

namespace {

const bool gWebLinkSchemeRegistered = [] {
  LinkResources::RegisterScheme("weblink", [](const URI& resource) {
    return QZWebLinks::GetLocalPath(CJobFileManager::GetWorkPath(PMString(), PMString()), resource);
  });
  return true;
}();

}  // namespace
