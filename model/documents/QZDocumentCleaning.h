#pragma once
// The document utilities' upkeep of managed documents: stripping a document
// of the workflow, putting back a working file that vanished from disk, a
// story's modified state, and the switch that makes the responder leave link
// signals alone while the UI writes a document out.
#include "PMString.h"
#include "UIDRef.h"

namespace QZDocumentCleaning {

// The document becomes an ordinary one: its five job labels are emptied and
// each link loses its job labels, a weblink becoming a link to the file of
// the former tenant's work folder.
void CleanDocument(const UIDRef& doc);

// Copies the cache copy back to `path` when no file is there; logs what it
// cannot do and never fails the caller's save.
void ManageMissingDocFile(const PMString& path);

// Sets the story's modified state and its database's to `modified`.
void SetStoryModified(const UIDRef& story, bool16 modified);

// One switch for the whole process, false until set.
void SetIgnoreLinkChanges(bool16 ignore);
bool16 IsIgnoringLinkChanges();

}  // namespace QZDocumentCleaning
