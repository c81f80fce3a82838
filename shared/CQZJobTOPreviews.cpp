// The preview side of a revision upload: page previews are generated and
// sent by the preview service, which is not part of this build yet. Until it
// is, a revision goes up without previews, and the server keeps the ones it
// has.
#include <typeinfo>

#include "CQZJobTO.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

namespace {

void LogNotBuilt(const CQZJobTO& job, const char* method) {
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  if (utils) utils->Log("WARN", typeid(job).name(), method, "not built");
}

}  // namespace

void CQZJobTO::ExportPreview(int16 /*flag*/, const PMString& /*path*/) { LogNotBuilt(*this, "ExportPreview"); }

void CQZJobTO::SetPreviewTransferData() { LogNotBuilt(*this, "SetPreviewTransferData"); }

PMString CQZJobTO::UploadPreviews() {
  LogNotBuilt(*this, "UploadPreviews");
  return PMString();
}
