#include "QZDocumentCleaning.h"

#include "FileUtils.h"
#include "IDataBase.h"
#include "IQZMDocumentUtils.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZServices.h"

namespace QZDocumentCleaning {

namespace {

const PMString kClassName("17CQZMDocumentUtils");

// Set only on the host's main thread, around the UI's document output.
bool gIgnoreLinkChanges = false;

PMString Quoted(const PMString& path) { return PMString("'") + path + PMString("'"); }

}  // namespace

void CleanDocument(const UIDRef& doc) {
  ModelLogInfo(kClassName, "CleanDocument", PMString());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!docs || !doc.GetDataBase()) return;
  // The links are re-pointed into the folder of the tenant the document
  // belonged to, so the tenant is read before its label goes.
  const PMString tenantID = QZLabels::Read(doc, QZLabelKeys::kTenantID);
  // A previous-version copy stays marked as one: only these five go.
  for (const char* key : {QZLabelKeys::kVersion, QZLabelKeys::kJobID, QZLabelKeys::kJobName, QZLabelKeys::kTenantID,
                          QZLabelKeys::kReadOnly}) {
    // Writing an empty label where there is none would mark the document
    // modified for nothing.
    if (!QZLabels::Read(doc, key).IsEmpty())
      docs->UpdateScriptTagValue(doc, PMString(key, PMString::kDontTranslateDuringCall), PMString());
  }
  const UIDList links = docs->GetDocLinkUIDList(doc);
  for (int32 i = 0; i < links.Length(); ++i) {
    const UIDRef link = links.GetRef(i);
    docs->ClearQuzaraLinkReferences(link, tenantID);
    docs->ConvertWebLinkToLocalLink(link, doc, tenantID);
  }
}

void ManageMissingDocFile(const PMString& path) {
  const IDFile work(path);
  if (path.IsEmpty() || FileUtils::DoesFileExist(work)) return;
  ModelLogError(kClassName, "ManageMissingDocFile", Quoted(path) + PMString(" is missing while saving the document!"));
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  const PMString cache = docs ? docs->GetCacheFile(work) : PMString();
  if (cache.IsEmpty()) {
    ModelLogError(kClassName, "ManageMissingDocFile", PMString("Could not get the cache file for ") + Quoted(path));
    return;
  }
  ModelLogInfo(kClassName, "ManageMissingDocFile", PMString("Copying ") + Quoted(cache) + PMString(" to ") + Quoted(path));
  FileUtils::CreateFolderIfNeeded(work.GetParent());
  if (!FileUtils::CopyFile(IDFile(cache), work)) ModelLogError(kClassName, "ManageMissingDocFile", PMString("Copy Failed!"));
}

void SetStoryModified(const UIDRef& story, bool16 modified) {
  ModelLogInfo(kClassName, "SetStoryModified", PMString());
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
  if (!state) return;
  state->SetEdited(modified);
  if (IDataBase* db = story.GetDataBase()) db->SetModified(modified);
}

void SetIgnoreLinkChanges(bool16 ignore) { gIgnoreLinkChanges = ignore != kFalse; }

bool16 IsIgnoringLinkChanges() { return gIgnoreLinkChanges ? kTrue : kFalse; }

}  // namespace QZDocumentCleaning
