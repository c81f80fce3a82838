// Which job-state icon a managed frame shows, the icon files in the tenant's
// work folder (written from the plug-in's PNG resources the first time one is
// needed), and giving frames their adornment in bulk.
#include <filesystem>
#include <fstream>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZAdornmentUtils.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "ISession.h"
#include "PNGArt.h"
#include "HostLayoutView.h"
#include "HostPlugIns.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

#include "QZUIPNGResources.inc"

namespace {

// The plug-in's PNG resources are the host's from the moment it is loaded.
const bool gPNGResourcesRegistered = [] {
  // Runs during static initialisation, since the constant exists only so that its initialiser is
  // executed. The resources go in under kQZUIPluginID, the same ID CreateFileFromResourceID reads
  // them back with, so the two must stay in step.
  for (const auto& resource : kPNGResources)
    HostResources::RegisterPNGResource(kQZUIPluginID, resource.rsrcID, resource.bytes, resource.size);
  return true;
}();

// A page item class that never shows a job state (no frame of a job).
constexpr ClassID kNoStateItemClass{0x1702};

// Ties an icon's file name in the work folder to the PNG resource it is written from. The name
// points at a string literal, so nothing here has to be freed.
struct StateIcon {
  const char* file;
  int32 rsrcID;
};

// The icon of each check-out state code; code 3 (deleted or unknown) has none.
bool IconOf(int32 state, StateIcon* icon) {
  // Codes 0, 4 and 5 share one icon, and therefore one file on disk.
  switch (state) {
    case 0:
    case 4:
    case 5:
      *icon = {"checkoutme.png", kQZUICheckoutMeIconRsrcID};
      return true;
    case 1:
      *icon = {"checkoutyou.png", kQZUICheckoutYouIconRsrcID};
      return true;
    case 2:
      *icon = {"checkoutnone.png", kQZUICheckoutNoneIconRsrcID};
      return true;
    case 6:
      *icon = {"lockeditem.png", kQZUILockedItemIconRsrcID};
      return true;
    // The caller's icon is left untouched here, so it may be used only after a true result.
    default:
      return false;
  }
}

void RedrawOpenDocs() { QZUIUtils::InvalidateOpenDocs(); }

}  // namespace

PMString QZUIUtils::GetIconPath(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  // The UID is checked before the database is asked for its class. Each early exit gives an empty
  // path, meaning no icon.
  if (!db || !db->IsValidUID(item.GetUID())) return PMString();
  const ClassID cls = db->GetClass(item.GetUID());
  if (cls == ClassID(0) || cls == kNoStateItemClass) return PMString();
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  // A missing document utility is treated like a frame without a job: both give an empty job ID.
  const PMString jobID = docs ? docs->GetFrameJobID(item) : PMString();
  if (jobID.IsEmpty()) return PMString();
  return GetAdornmentIconPath(GetCheckedoutState(jobID, item));
}

int32 QZUIUtils::GetCheckedoutState(PMString jobID, const UIDRef& item) {
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  // Without a jobs model the result is -1, a code IconOf doesn't know, so no icon file is written
  // for it.
  return model ? model->GetJobCheckedoutState(jobID, kTrue, item) : -1;
}

PMString QZUIUtils::GetAdornmentIconFolderPath() {
  if (!GetExecutionContextSession()) return PMString();
  const std::string plugIn = HostPlugIns::GetPlugInFile(kQZUIPluginID);
  if (plugIn.empty()) return PMString();
  // Joined with the platform's separator (the folder beside the plug-in, as
  // the toolbox folder is).
  return PMString::Verbatim((std::filesystem::path(plugIn).parent_path() / "adornment").string());
}

PMString QZUIUtils::GetAdornmentIconPath(int32 state) {
  PMString path = CJobFileManager::GetWorkPath(PMString(), PMString());
  StateIcon icon{};
  if (state == 3) {
    // The empty path also makes ValidateAdornmentPath return at once.
    path.clear();
  } else if (IconOf(state, &icon)) {
    // Append adds no separator, so the work path has to end with one already.
    path.Append(icon.file);
  }
  ValidateAdornmentPath(state, path);
  return path;
}

void QZUIUtils::ValidateAdornmentPath(int32 state, PMString path) {
  StateIcon icon{};
  if (path.IsEmpty() || !IconOf(state, &icon)) return;
  // An icon already on disk is kept as it is. A changed PNG resource therefore reaches a work
  // folder only once the old file is gone.
  if (FileUtils::DoesFileExist(IDFile(path))) return;
  CreateFileFromResourceID(icon.rsrcID, path);
}

bool16 QZUIUtils::CreateFileFromResourceID(int32 rsrcID, PMString& path) {
  std::vector<unsigned char> bytes;
  // The resource is read before the stream is opened, because opening truncates: a failed read
  // leaves an existing file alone.
  if (!HostResources::ReadPNGResource(kQZUIPluginID, rsrcID, &bytes)) return kFalse;
  std::ofstream out(path.GetUTF8String(), std::ios::binary | std::ios::trunc);
  if (!out) return kFalse;
  for (size_t at = 0; at < bytes.size(); at += 1024) {
    // The last block is cut to what remains: 2500 bytes go out as 1024, 1024 and 452.
    const size_t block = std::min<size_t>(1024, bytes.size() - at);
    out.write(reinterpret_cast<const char*>(bytes.data() + at), static_cast<std::streamsize>(block));
  }
  return out.good() ? kTrue : kFalse;
}

// Requests no redraw itself; the overloads that take jobs or items do that after calling it.
void QZUIUtils::SetItemAdornment(const UIDRef& item) {
  InterfacePtr<IQZAdornmentUtils> adornments(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
  if (!adornments) return;
  adornments->SetAdornmentVisibility(item, kTrue);
  adornments->AddFrameAdornment(item);
}

void QZUIUtils::SetDocItemsAdornment(const UIDRef& doc) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!docs) return;
  const UIDList items = docs->GetAllItemsUIDList(doc);
  for (int32 i = 0; i < items.Length(); ++i) SetItemAdornment(items.GetRef(i));
}

void QZUIUtils::UpdateAdornments() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  // The null test sits in the loop condition, so without a document list nothing happens.
  for (int32 i = 0; docs && i < docs->GetDocCount(); ++i) SetDocItemsAdornment(docs->GetNthDoc(i));
}

void QZUIUtils::UpdateAdornments(K2Vector<PMString> jobIDs) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  for (const PMString& jobID : jobIDs) {
    if (docs)
      for (const UIDRef& frame : docs->GetFrameUIDList(jobID)) SetItemAdornment(frame);
    // Runs once for each job ID, even when the job has no frames.
    RedrawOpenDocs();
  }
}

void QZUIUtils::UpdateAdornments(K2Vector<UIDRef> items) {
  for (const UIDRef& item : items) SetItemAdornment(item);
  // One redraw follows the whole batch, and an empty list still triggers it.
  RedrawOpenDocs();
}

void QZUIUtils::UpdateAdornments(const UIDList& items) {
  for (int32 i = 0; i < items.Length(); ++i) SetItemAdornment(items.GetRef(i));
  RedrawOpenDocs();
}
