#pragma once
// A document's link found by the name the user sees for it: the file name
// of what it places.
#include "PMString.h"
#include "UIDRef.h"

namespace QZMatchingLinks {

// The name of the link's resource: the file name of a local file, the last
// name of a web address's path (decoded); "" for no link.
PMString GetLinkName(const UIDRef& link);
// The first link of the document, in link order, named exactly `name`; with
// `unmanagedOnly`, links that carry a job ID label are passed over.
// kInvalidUIDRef when none.
UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, bool16 unmanagedOnly);
// The first link of the document, in link order, whose resource is the file
// at `path`; kInvalidUIDRef for an empty path, a document without links or
// no such link.
UIDRef GetLinkUIDRef(const PMString& path, const UIDRef& doc);
// The object that holds the front document's first link to the file at
// `path`; kInvalidUIDRef when no link of the front document has it.
UIDRef GetLinkedFrameUIDRef(const PMString& path);

}  // namespace QZMatchingLinks
