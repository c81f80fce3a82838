#pragma once
// What a document tells the observers of its subject (ISubject on the
// document object at the root of its database).
//
// - Commands that change a document's pages or page items tell it, once the
//   command has done its work, under kDocumentCommandProtocol: the change is
//   what happened, changedBy the command (ICommand*, whose class and item
//   list say what ran on what). Told at once, inside the command.
// - Its link model tells lazily, under kLinkModelProtocol, which links were
//   added, deleted or modified and whose resources were modified (see
//   LazyNotificationData in ISubject.h): a link's own state is an object of
//   kind kLinkObject, what it points at (its resource: URI and time, kept in
//   the link on this host) kind kLinkResourceObject, both under the link's
//   UID. Only lazy observers hear of it, and only changes that changed
//   something are told.
#include "HostIDs.h"
#include "UIDRef.h"

class ISubject;

namespace HostDocumentChanges {

constexpr PMIID kDocumentCommandProtocol{0x2C2A};
constexpr PMIID kLinkModelProtocol{0x8C63};

// Object kinds of the link model's lazy changes.
constexpr int32 kLinkObject = 0;
constexpr int32 kLinkResourceObject = 1;

// Changes told under kDocumentCommandProtocol, and the commands that tell
// them. Each command runs on the item list it is given; its arguments are
// in the data interfaces named.
constexpr ClassID kPagesAddedChange{0x0509};
constexpr ClassID kPagesDeletedChange{0x0508};
constexpr ClassID kItemsCreatedChange{0x2C19};
constexpr ClassID kPagesResizedChange{0x0F03};

// Appends a Letter page to the document its item list holds; the item list
// then holds the new page. Tells kPagesAddedChange.
constexpr ClassID kNewPageCmdBoss{0x052F};
// Removes the pages of its item list (never the last page). Tells
// kPagesDeletedChange.
constexpr ClassID kDeletePageCmdBoss{0x052E};
// Duplicates the frames of its item list on their pages (a paste of copied
// frames): each copy has the original's bounds, layer, grey and labels, and
// a frame fed by a file link gets a new link to the same resource with the
// original link's labels. The item list then holds the copies. Tells
// kItemsCreatedChange.
constexpr ClassID kDuplicateItemsCmdBoss{0x0F06};
// Gives the pages of its item list (pages of one document) the size of the
// bounds in the command's own IGeometry; each page's bounds stay from 0,0
// to its size. Fails, changing no page, without a page, with an item that
// is no page, or with a size that is not positive. The item list keeps the
// pages. Tells kPagesResizedChange.
constexpr ClassID kResizePageCmdBoss{0x0530};

// The document's subject; null for no document.
ISubject* QuerySubject(const UIDRef& doc);

}  // namespace HostDocumentChanges
