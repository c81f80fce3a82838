// The job record's file loaded into a layout's place gun.
#include <typeinfo>

#include "CQZJobTO.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

int32 CQZJobTO::ImportImageAndLoadPlaceGun(const UIDRef& document, int32 uiFlags) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils) return kFailure;
  utils->Log("INFO", typeid(*this).name(), "ImportImageAndLoadPlaceGun", PMString());
  PMString path = GetWorkFile();
  // A file the user holds is placed as it is, never a placeholder over it.
  if (uiFlags == 0 && !path.IsEmpty() && !HoldsWorkingFile() && CanDownload(GetLocalFile())) {
    path = GetPlaceHolderFile();
  } else if (path.IsEmpty()) {
    path = GetPromiseFile();
    uiFlags = 0;
  }
  return documentUtils->ImportImageAndLoadPlaceGun(document, utils->GetFileURI(path), uiFlags);
}
