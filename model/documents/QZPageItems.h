#pragma once
// The page items of documents: every item of a document with groups opened,
// the links an item shows, the frame of a story or of a link's object, the
// page an item lies on. The job of an item is never read from the item: it
// is the job label of its first link.
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

class IStoryText;

namespace QZPageItems {

// The item's members in the hierarchy, from the last to the first; empty for
// an item without members.
UIDList GetChildItems(const UIDRef& item);
// Every page item of the document (any object of its database names it),
// spread by spread and page by page, groups replaced by their members.
UIDList GetAllItemsUIDList(const UIDRef& doc);
// The item's links: a text frame's story link, else the item's own links or
// those of its first descendant that has any.
UIDList GetItemLinks(const UIDRef& item);
// The links found in the item, each once, in hierarchy order: the links of
// what the item shows (a text frame's story, else the item itself), then
// those found in each member in turn. Unlike GetItemLinks, a text frame among
// a group's members counts by its story, and every member is searched.
UIDList GetContentItems(const UIDRef& item);
// The items of the list with at least one link (GetItemLinks), in list order.
UIDList GetLinkedItems(const UIDList& items);
// A story's link (UID 0 in its database when it has none), else the first
// of GetItemLinks; kInvalidUIDRef for an invalid item or none.
UIDRef GetLinkFromItemRef(const UIDRef& item);
// The job label of the item's first link; "" for none.
PMString GetFrameJobID(const UIDRef& item);
// Whether the item is a frame that shows a story.
bool16 IsTextFrame(const UIDRef& item);
// The story a frame shows; kInvalidUIDRef for none.
UIDRef GetStoryOfFrame(const UIDRef& frame);
// The story of the first text frame among the item and its descendants.
UIDRef QueryItemTextModel(const UIDRef& item);
// The story's first frame; kInvalidUIDRef for none.
UIDRef GetStoryFrameRef(const UIDRef& story);
// A story's first frame, else the item itself.
UIDRef GetOwningFrameRef(const UIDRef& item);
// The page the item lies on; kInvalidUID for none.
UID GetOwnerPageUID(const UIDRef& item);
// The item's bounds in its page's coordinates; all zero when unknown.
PMRect GetItemBoundsOnPage(const UIDRef& item);
// The text of the story the first text frame of the item shows, held; nil
// for none.
IStoryText* QueryFrameTextModel(const UIDRef& frame);
// Whether that story holds something other than white space.
bool16 HasFrameText(const UIDRef& frame);

}  // namespace QZPageItems
