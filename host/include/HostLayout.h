#pragma once
// Building and reading layouts: frames on pages, stories placed in them and
// the links that feed them.
#include "PMRect.h"
#include "PMString.h"
#include "URI.h"
#include "UIDRef.h"

namespace HostLayout {
// A new frame on `page` (a page of an open document) with `bounds` (in page
// coordinates) showing `content`; kInvalidUID when `page` is no page.
UID CreateFrame(const UIDRef& page, const PMRect& bounds, UID content = kInvalidUID);
// A new page item of a plug-in's own class on `page`, with `bounds` (in page
// coordinates) and no content: the class's boss carries the host's page-item
// interfaces (IPageItem, IGeometry; IHierarchy and IScriptLabel as it needs),
// each with the host's implementation from HostIDs.h. It lies on its page
// like a frame: listed among the page's items, hit and selected by clicks,
// told as a new page item. It is not written when the document is saved.
// kInvalidUID, making nothing, when `page` is no page or the class has no
// page item or geometry.
UID CreatePageItem(const UIDRef& page, const PMRect& bounds, ClassID itemClass);
// A new story holding `text`, shown by a new frame on `page` and fed by a new
// story link to `resource`. Returns the story; the frame and the link
// through the pointers when given. kInvalidUID when `page` is no page.
UID PlaceStory(const UIDRef& page, const PMRect& bounds, const PMString& text, const URI& resource,
               UID* frame = nullptr, UID* link = nullptr);
// A new frame on `page` fed by a new file link to `resource` (the link's
// object is the frame). Returns the frame; the link through the pointer.
UID PlaceFile(const UIDRef& page, const PMRect& bounds, const URI& resource, UID* link = nullptr);
// The frames of the document that show `content`, in UID order.
UIDList GetFramesShowing(const UIDRef& doc, UID content);
// The frames on a page, in UID order (group members too, groups not).
UIDList GetFramesOnPage(const UIDRef& page);
// Groups the items (page items or groups of one page of one document, each
// lying directly on the page) into a new group on that page: its members in
// the list's order, its bounds the union of theirs. kInvalidUID, grouping
// nothing, for an empty list or any item that does not qualify.
UID GroupItems(const UIDList& items);
}  // namespace HostLayout
