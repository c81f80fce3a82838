#pragma once
// The link model's lazy changes, told by the links and the link manager (see
// HostDocumentChanges.h). Not part of the public API.
#include "PMTypes.h"
#include "UIDRef.h"

class IDataBase;
class ILink;

namespace HostDocs {
// Whether a lazy observer of the document's link model is attached.
bool WantsLinkChanges(const IDataBase* db);
// Gathers a change of the link `link` of `db` for the link model's lazy
// observers (nothing when none is attached).
void TellLinkChange(IDataBase* db, UID link, int32 objectKind, int32 changeKind);
// The same for a link object that knows itself only by its interface; its
// UID is found and kept in `*known`.
void TellLinkChange(const ILink* link, IDataBase* db, UID* known, int32 objectKind, int32 changeKind);
}  // namespace HostDocs
