// The jobs loaded in the front document's place gun, and taking one out
// again when its job went away or changed on the server.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "CJobsUIUtils.h"
#include "HostLayoutView.h"
#include "IDataBase.h"
#include "IPlaceGun.h"
#include "IQZJobsController.h"
#include "IQZMDocumentUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"
#include "UIDRef.h"
#include "UtilsBoss.h"

namespace {
const PMString kQZUIUtilsPlaceGunClassName("QZUIUtils");

// The front document's loaded place gun and the document; no gun without a
// front document or when nothing is loaded.
struct LoadedGun {
  InterfacePtr<IPlaceGun> gun;
  UIDRef doc;
};

LoadedGun LoadedPlaceGun() {
  LoadedGun loaded;
  InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>();
  if (!layout) return loaded;
  const UIDRef front = layout->GetFrontDocument();
  if (!front.GetDataBase()) return loaded;
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(front);
  if (!gun || !gun->IsLoaded()) return loaded;
  loaded.gun = std::move(gun);
  loaded.doc = front;
  return loaded;
}

// The job of the n-th loaded item: the one the path of the item's first link
// names (a file of a job's folder in the local job tree, or a job's weblink,
// as the model loads managed files); "" for an item fed by anything else.
PMString JobIDOfItem(const LoadedGun& loaded, int32 n) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  IDataBase* db = loaded.doc.GetDataBase();
  if (!documents || !db) return PMString();
  const UIDList links = documents->GetContentItems(UIDRef(db, loaded.gun->GetNthItemUID(n)));
  return documents->GetJobIDFromLinkPath(loaded.doc, links.Length() > 0 ? links[0] : kInvalidUID);
}
}  // namespace

K2Vector<PMString> QZUIUtils::GetPlaceGunJobIDs() {
  LogInfo(kQZUIUtilsPlaceGunClassName, "GetPlaceGunJobIDs", "");
  K2Vector<PMString> jobIDs;
  const LoadedGun loaded = LoadedPlaceGun();
  if (!loaded.gun) return jobIDs;
  const int32 count = loaded.gun->GetItemCount();
  for (int32 i = 0; i < count; ++i) {
    const PMString jobID = JobIDOfItem(loaded, i);
    if (!jobID.IsEmpty()) jobIDs.push_back(jobID);
  }
  return jobIDs;
}

K2Vector<CQZJobTO> QZUIUtils::GetPlaceGunJobs() {
  LogInfo(kQZUIUtilsPlaceGunClassName, "GetPlaceGunJobs", "");
  K2Vector<CQZJobTO> jobs;
  // The server's record, not the model's copy: a refresh compares these with
  // the model to find the loaded files that went stale on the server. One
  // request for the whole gun; a job the server does not answer for is left
  // out, and a failed request leaves all out, so nothing is unloaded on a
  // failure alone.
  const K2Vector<PMString> loaded = GetPlaceGunJobIDs();
  if (loaded.empty()) return jobs;
  InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Controller(nullptr);
  if (!controller) return jobs;
  K2Vector<PMString> asked;
  for (const PMString& jobID : loaded)
    if (std::find(asked.begin(), asked.end(), jobID) == asked.end()) asked.push_back(jobID);
  K2Vector<CQZJobTO> fetched;
  try {
    fetched = controller->GetJobDetails(asked);
  } catch (const std::exception& error) {
    LogInfo(kQZUIUtilsPlaceGunClassName, "GetPlaceGunJobs", PMString::Verbatim(std::string("no details of the loaded jobs: ") + error.what()));
    return jobs;
  }
  for (const PMString& jobID : loaded) {
    for (const CQZJobTO& job : fetched) {
      if (job.GetJobID() == jobID || job.GetTrueJobID() == jobID) {
        jobs.push_back(job);
        break;
      }
    }
  }
  return jobs;
}

void QZUIUtils::UnloadPlaceGun(PMString jobID) {
  LogInfo(kQZUIUtilsPlaceGunClassName, "UnloadPlaceGun", "");
  LoadedGun loaded = LoadedPlaceGun();
  if (!loaded.gun) return;
  const int32 count = loaded.gun->GetItemCount();
  for (int32 i = 0; i < count; ++i) {
    if (JobIDOfItem(loaded, i) == jobID) {
      UnloadJobFromPlaceGun(loaded.gun, i);
      return;
    }
  }
}

void QZUIUtils::UnloadPlaceGun(K2Vector<PMString> jobIDs) {
  // Each ID looks afresh: the items move up after every unload.
  for (const PMString& jobID : jobIDs) UnloadPlaceGun(jobID);
}

void QZUIUtils::UnloadJobFromPlaceGun(InterfacePtr<IPlaceGun>& gun, int32 index) {
  LogInfo(kQZUIUtilsPlaceGunClassName, "UnloadJobFromPlaceGun", "");
  InterfacePtr<IPlaceGunUtils> utils = UtilsBoss::Query<IPlaceGunUtils>();
  if (!utils || !gun) return;
  for (int32 i = 0; i < index; ++i) utils->AdvancePlaceGun(gun.get(), kTrue);
  utils->UnloadCurrentItem(gun.get(), kFalse);
}
