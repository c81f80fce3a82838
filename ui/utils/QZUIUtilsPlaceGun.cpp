// The jobs loaded in the front document's place gun, and taking one out
// again when its job went away or changed on the server.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "HostLayoutView.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IPlaceGun.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {
const PMString kClassName("QZUIUtils");

// The front document's loaded place gun; empty without a front document or
// when nothing is loaded.
InterfacePtr<IPlaceGun> LoadedPlaceGun() {
  InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>();
  if (!layout) return InterfacePtr<IPlaceGun>();
  const UIDRef front = layout->GetFrontDocument();
  if (!front.GetDataBase()) return InterfacePtr<IPlaceGun>();
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(front);
  if (!gun || !gun->IsLoaded()) return InterfacePtr<IPlaceGun>();
  return gun;
}

// The job the loaded resource belongs to: a file of a job's folder in the
// local job tree, or a job's weblink (the model loads managed files as
// such); "" for anything else.
PMString JobIDOfItem(const URI& item) {
  if (item.IsEmpty()) return PMString();
  if (item.GetScheme() == "file") {
    const std::string path = item.GetPath();
    return path.empty() ? PMString() : CJobFileManager::GetJobIDFromFile(IDFile(PMString(path.c_str())));
  }
  PMString jobID = CJobFileManager::GetJobIDFromFile(IDFile(PMString(item.GetURI().c_str())));
  if (jobID.IsEmpty()) {
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    const PMString local = utils ? utils->GetLocalPathFromURI(item) : PMString();
    if (!local.IsEmpty()) jobID = CJobFileManager::GetJobIDFromFile(IDFile(local));
  }
  return jobID;
}
}  // namespace

K2Vector<PMString> QZUIUtils::GetPlaceGunJobIDs() {
  LogInfo(kClassName, "GetPlaceGunJobIDs", "");
  K2Vector<PMString> jobIDs;
  InterfacePtr<IPlaceGun> gun = LoadedPlaceGun();
  if (!gun) return jobIDs;
  const int32 count = gun->GetItemCount();
  for (int32 i = 0; i < count; ++i) {
    const PMString jobID = JobIDOfItem(gun->GetNthItem(i));
    if (!jobID.IsEmpty()) jobIDs.push_back(jobID);
  }
  return jobIDs;
}

K2Vector<CQZJobTO> QZUIUtils::GetPlaceGunJobs() {
  LogInfo(kClassName, "GetPlaceGunJobs", "");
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
    LogInfo(kClassName, "GetPlaceGunJobs", PMString::Verbatim(std::string("no details of the loaded jobs: ") + error.what()));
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
  LogInfo(kClassName, "UnloadPlaceGun", "");
  InterfacePtr<IPlaceGun> gun = LoadedPlaceGun();
  if (!gun) return;
  const int32 count = gun->GetItemCount();
  for (int32 i = 0; i < count; ++i) {
    if (JobIDOfItem(gun->GetNthItem(i)) == jobID) {
      UnloadJobFromPlaceGun(gun, i);
      return;
    }
  }
}

void QZUIUtils::UnloadPlaceGun(K2Vector<PMString> jobIDs) {
  // Each ID looks afresh: the items move up after every unload.
  for (const PMString& jobID : jobIDs) UnloadPlaceGun(jobID);
}

void QZUIUtils::UnloadJobFromPlaceGun(InterfacePtr<IPlaceGun>& gun, int32 index) {
  LogInfo(kClassName, "UnloadJobFromPlaceGun", "");
  InterfacePtr<IPlaceGunUtils> utils = UtilsBoss::Query<IPlaceGunUtils>();
  if (!utils || !gun) return;
  for (int32 i = 0; i < index; ++i) utils->AdvancePlaceGun(gun.get(), kTrue);
  utils->UnloadCurrentItem(gun.get(), kFalse);
}
