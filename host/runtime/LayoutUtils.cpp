/*
 * Makes frames, other page items and groups in a document's database, places stories and files
 * into frames, and finds frames by page or by content. Makers that take a page first check that it
 * is a page of a host database and give kInvalidUID otherwise. They then create a UID, set its
 * page and bounds through its interfaces, and signal the new item last. Placing builds on frame
 * creation and adds a link through the link manager on the document's root. Grouping works on
 * items that exist already and ties them to a new parent.
 */
#include <algorithm>

#include "HostResponders.h"
#include "DocumentsInternal.h"
#include "HostLayout.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IStory.h"

namespace {

// Gives null for a missing database, for one that is not the host's own, and for a UID of another
// class than kPageBoss, so callers need just one test.
HostDocs::DataBase* DataBaseOfPage(const UIDRef& page) {
  auto* db = dynamic_cast<HostDocs::DataBase*>(page.GetDataBase());
  return db && db->GetClass(page.GetUID()) == kPageBoss ? db : nullptr;
}

// Walks the UIDs of class kPageItemBoss and keeps those that the predicate accepts; groups and
// items of other classes are not looked at. The list is tied to db even when nothing matches.
template <class Keep>
UIDList Frames(IDataBase* db, Keep keep) {
  UIDList frames(db);
  auto* owner = dynamic_cast<HostDocs::DataBase*>(db);
  if (!owner) return frames;
  for (UID uid : owner->UIDsOfClass(kPageItemBoss)) {
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, uid));
    if (item && keep(item.get())) frames.Append(uid);
  }
  return frames;
}

}  // namespace

namespace HostLayout {

// The new-item signal goes out last, so that a responder finds the page, the content and the
// bounds already set.
UID CreateFrame(const UIDRef& page, const PMRect& bounds, UID content) {
  HostDocs::DataBase* db = DataBaseOfPage(page);
  if (!db) return kInvalidUID;
  const UID frame = db->NewUID(kPageItemBoss);
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, frame));
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db, frame));
  if (!item || !geometry) return kInvalidUID;
  item->SetPageUID(page.GetUID());
  item->SetContentUID(content);
  geometry->SetBounds(bounds);
  HostResponders::SendNewPageItemSignal(UIDRef(db, frame));
  return frame;
}

UID CreatePageItem(const UIDRef& page, const PMRect& bounds, ClassID itemClass) {
  HostDocs::DataBase* db = DataBaseOfPage(page);
  if (!db) return kInvalidUID;
  const UID made = db->NewUID(itemClass);
  // Tested before the interfaces are asked for: a class that yields no object leaves nothing to
  // clean up, unlike the case below.
  if (made == kInvalidUID) return kInvalidUID;
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, made));
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db, made));
  if (!item || !geometry) {
    // Not a page item after all: nothing of it stays in the document.
    item.reset();
    // Both pointers are let go before the delete, so that neither still holds on to an object
    // whose UID is being removed.
    geometry.reset();
    db->DeleteUID(made);
    return kInvalidUID;
  }
  item->SetPageUID(page.GetUID());
  geometry->SetBounds(bounds);
  HostResponders::SendNewPageItemSignal(UIDRef(db, made));
  return made;
}

// Makes three things in order: the story with its text, a frame showing it, and a link from the
// resource to the story. The story's UID is returned even if no link could be made; *link is then
// kInvalidUID. Both out pointers may be null.
UID PlaceStory(const UIDRef& page, const PMRect& bounds, const PMString& text, const URI& resource, UID* frame,
               UID* link) {
  HostDocs::DataBase* db = DataBaseOfPage(page);
  if (!db) return kInvalidUID;
  const UID story = db->NewUID(kStoryBoss);
  InterfacePtr<IStoryText> storyText = InstantiateInterface<IStoryText>(UIDRef(db, story));
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(UIDRef(db, story));
  // The text goes in before the edited flag is cleared, so the flag also ends up clear if setting
  // the text marks the story as changed.
  if (storyText) storyText->SetText(text);
  // Placed as the resource holds it: not an edit.
  if (state) state->SetEdited(kFalse);
  const UID shownBy = CreateFrame(page, bounds, story);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  const UID made = links ? links->CreateLink(kPlacedStoryLinkBoss, resource, story) : kInvalidUID;
  if (frame) *frame = shownBy;
  if (link) *link = made;
  return story;
}

// Unlike PlaceStory, this ties the link to the frame itself and makes no content object. What the
// frame shows is found later by asking for the links of the frame's UID.
UID PlaceFile(const UIDRef& page, const PMRect& bounds, const URI& resource, UID* link) {
  HostDocs::DataBase* db = DataBaseOfPage(page);
  if (!db) return kInvalidUID;
  const UID frame = CreateFrame(page, bounds);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  const UID made = links ? links->CreateLink(kPlacedFileLinkBoss, resource, frame) : kInvalidUID;
  if (link) *link = made;
  return frame;
}

UIDList GetFramesShowing(const UIDRef& doc, UID content) {
  // Content is compared by UID alone, which is enough because the search stays inside the one
  // database.
  return Frames(doc.GetDataBase(), [content](IPageItem* item) { return item->GetContentUID() == content; });
}

UIDList GetFramesOnPage(const UIDRef& page) {
  const UID uid = page.GetUID();
  return Frames(page.GetDataBase(), [uid](IPageItem* item) { return item->GetPageUID() == uid; });
}

// Works in two passes: the first checks each member and adds up the bounds, the second changes
// things. A refused list therefore leaves the document as it was, with no group made.
UID GroupItems(const UIDList& items) {
  auto* db = dynamic_cast<HostDocs::DataBase*>(items.GetDataBase());
  if (!db || items.Length() == 0) return kInvalidUID;
  UID page;
  PMRect bounds;
  for (int32 i = 0; i < items.Length(); ++i) {
    const UIDRef member = items.GetRef(i);
    const ClassID cls = db->GetClass(member.GetUID());
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(member);
    InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(member);
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(member);
    // Members have to be frames or groups, so groups can nest. An item that already has a parent
    // is refused, as is one on another page than the first; for i = 0 there is no page to compare
    // with yet.
    if ((cls != kPageItemBoss && cls != kGroupItemBoss) || !item || !hierarchy || !geometry ||
        hierarchy->GetParentUID() != kInvalidUID || (i > 0 && item->GetPageUID() != page))
      return kInvalidUID;
    // Compares with the members before it, since an item named twice would be added to the group's
    // children twice.
    for (int32 j = 0; j < i; ++j)
      if (items[j] == items[i]) return kInvalidUID;
    page = item->GetPageUID();
    const PMRect b = geometry->GetStrokeBoundingBox();
    // The first member starts the union, because an unset rectangle would pull it towards its own
    // default. Left, top, right, bottom of (0, 0, 10, 10) and (5, 20, 30, 40) join to (0, 0, 30,
    // 40).
    bounds = i == 0 ? b
                    : PMRect(std::min(bounds.Left(), b.Left()), std::min(bounds.Top(), b.Top()),
                             std::max(bounds.Right(), b.Right()), std::max(bounds.Bottom(), b.Bottom()));
  }
  const UID group = db->NewUID(kGroupItemBoss);
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, group));
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db, group));
  InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(UIDRef(db, group));
  if (!item || !geometry || !hierarchy) return kInvalidUID;
  item->SetPageUID(page);
  geometry->SetBounds(bounds);
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IHierarchy> member = InstantiateInterface<IHierarchy>(items.GetRef(i));
    // The first pass found this interface on each member, so the pointer is used without another
    // test. Both sides of the tie are set together: the child's parent and the group's list of
    // children, in the order of the given list.
    member->SetParentUID(group);
    hierarchy->AppendChild(items[i]);
  }
  return group;
}

}  // namespace HostLayout
