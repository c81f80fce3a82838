#pragma once
// The document utilities' work on documents as files: finding an open
// document by its file, saving, save-as, putting back a missing working file
// from the cache, and exporting the selected story.
#include "ICommand.h"
#include "IDFile.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"

namespace qzdocs {
UIDRef GetDocRefFromFilePath(const PMString& path);
UIDRef GetFrontDocRef();
bool16 IsDocumentConverted(const UIDRef& doc);
// Saves in place, from the command queue with `schedule`, else now.
int32 SaveDocument(const UIDRef& doc, bool16 schedule);
// The host's save-as command for the document and file, ready to be
// scheduled or processed; none for a document that is not open.
InterfacePtr<ICommand> SaveAsCommand(const UIDRef& doc, const IDFile& file);
// Schedules the save-as command: the file is written when the host empties
// its command queue.
bool16 SaveDocumentAs(const UIDRef& doc, const IDFile& file);
void ManageMissingDocFile(const UIDRef& doc);
PMString GetCacheFile(const IDFile& workFile);
int16 ExportToICML(const PMString& path);
// The version a working file's name carries: the digits after its last "-v"
// when they end the name or stand right before its extension
// ("Pre-view-v2.indd" gives "2"); "" for any other name, and for a name that
// begins with "-v".
PMString VersionNumberOfName(const PMString& name);
}  // namespace qzdocs
