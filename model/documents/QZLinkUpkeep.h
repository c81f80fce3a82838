#pragma once
// Keeping managed links right: which links the preferences leave out,
// finding an unmanaged link by name and frame, bringing a job's links up to
// date, relinking a job's links or a resource, converting a document's links
// between weblinks and local files, placing and labelling, unlinking.
#include "CQZJobTO.h"
#include "PMString.h"
#include "PMTypes.h"
#include "UIDRef.h"

class ILink;
class IQZQuzaraPreference;

namespace QZLinkUpkeep {

bool16 IsExcludedLink(const UIDRef& link);
// The same for a link already instantiated (nullptr: no link), with the
// preferences a caller that asks for many links looked up once (nullptr:
// none); it writes the same log line.
bool16 IsExcludedLink(const ILink* link, IQZQuzaraPreference* preferences);
bool16 IsSkippedLinkFrame(const UIDRef& item);
UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, const UIDRef& frameA, const UIDRef& frameB);
void UpdateLink(const UIDRef& doc, const PMString& jobID);

void ClearLinkReferences(const UIDRef& doc, const PMString& jobID);
bool16 ProcessPlacedItem(const UIDRef& item);

bool16 ConvertToWeblink(const UIDRef& link, const UIDRef& doc);
void CovertLocalLinksToWebLinks();
void CovertWebLinkToLocalLinks();
void UnCacheWebLinks(const UIDRef& doc);

void ReLink(const UIDRef& doc, const CQZJobTO& job);
ErrorCode RelinkResourceLinks(const UIDRef& resource, const PMString& workFile);
ErrorCode UpdateConvertedDoc(const UIDRef& doc, const PMString& path);
void RefreshDocumentLinks(const UIDRef& doc);
void UnlinkItems(const UIDList& items);
// Removes every link the items show (not only the first of each), so that
// no copy of an item still points at a job's file.
void DeleteItemLinks(const UIDList& items);

}  // namespace QZLinkUpkeep
