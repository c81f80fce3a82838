#pragma once
// The document utilities' work on documents as files: finding an open
// document by its file, saving, save-as, putting back a missing working file
// from the cache, and exporting the selected story.
#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"

namespace qzdocs {
UIDRef GetDocRefFromFilePath(const PMString& path);
UIDRef GetFrontDocRef();
bool16 IsDocumentConverted(const UIDRef& doc);
int32 SaveDocument(const UIDRef& doc, bool16 schedule);
bool16 SaveDocumentAs(const UIDRef& doc, const IDFile& file);
void ManageMissingDocFile(const UIDRef& doc);
PMString GetCacheFile(const IDFile& workFile);
int16 ExportToICML(const PMString& path);
}  // namespace qzdocs
