/*
 * Answers questions about page items by reading the document's objects afresh on each call, with
 * no state kept in between. Two steps carry most of it: GetStoryOfFrame decides whether a frame
 * shows a story, and Descendants lists what lies below an item. Link queries then ask the link
 * manager of the document's root, using the story's UID for a text frame and the item's own UID
 * otherwise. Job IDs, text and frame lookups build on these results, and a failed lookup comes
 * back as an empty list, an invalid reference or nullptr.
 */
#include "QZPageItems.h"

#include "HostIDs.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IPageItem.h"
#include "ISpread.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"

namespace QZPageItems {

namespace {

// The UID is also checked against the database, so a reference to an object that no longer exists
// counts as invalid. IsGroup and IsStory rely on this before they ask for a class.
bool IsValid(const UIDRef& ref) {
  IDataBase* db = ref.GetDataBase();
  return db && ref.GetUID() != kInvalidUID && db->IsValidUID(ref.GetUID());
}

bool IsGroup(const UIDRef& item) {
  return IsValid(item) && item.GetDataBase()->GetClass(item.GetUID()) == kGroupItemBoss;
}

bool IsStory(const UIDRef& item) {
  return IsValid(item) && item.GetDataBase()->GetClass(item.GetUID()) == kStoryBoss;
}

// The link manager sits on the database's root object, so any reference into the document is
// enough to reach it.
InterfacePtr<ILinkManager> LinksOf(const UIDRef& any) {
  IDataBase* db = any.GetDataBase();
  return db ? InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID())) : InterfacePtr<ILinkManager>();
}

// Appends the item, or a group's members (last to first) opened in turn.
void AppendOpened(const UIDRef& item, UIDList& out, int depth) {
  // The depth limit bounds the recursion. A group met at depth 1000 is appended as an item itself
  // instead of being opened.
  if (IsGroup(item) && depth < 1000) {
    const UIDList members = GetChildItems(item);
    for (int32 i = 0; i < members.Length(); ++i) AppendOpened(members.GetRef(i), out, depth + 1);
    return;
  }
  out.Append(item.GetUID());
}

// The item's descendants in hierarchy order (each before its members).
void Descendants(const UIDRef& item, UIDList& out, int depth) {
  // The item itself is not appended, so callers that want it searched put it in the list first.
  InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(item);
  if (!hierarchy || depth > 1000) return;
  for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) {
    const UIDRef child(item.GetDataBase(), hierarchy->GetChildUID(i));
    out.Append(child.GetUID());
    Descendants(child, out, depth + 1);
  }
}

// Appends the links of what the item shows and of its members, in hierarchy
// order, skipping links already listed (threaded frames share a story).
void AppendContentLinks(const UIDRef& item, const ILinkManager& manager, UIDList& out, int depth) {
  if (!IsValid(item) || depth > 1000) return;
  const UIDRef story = GetStoryOfFrame(item);
  // A text frame's links are filed under its story, so the story's UID is asked for when there is
  // one.
  const UIDList fed = manager.GetLinksOfObject(story.GetDataBase() ? story.GetUID() : item.GetUID());
  for (int32 i = 0; i < fed.Length(); ++i)
    if (!out.Contains(fed[i])) out.Append(fed[i]);
  // The search goes on into the members even when the item had links of its own; the shared output
  // list is what keeps a link from appearing twice.
  InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(item);
  if (!hierarchy) return;
  for (int32 i = 0; i < hierarchy->GetChildCount(); ++i)
    AppendContentLinks(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(i)), manager, out, depth + 1);
}

}  // namespace

UIDList GetChildItems(const UIDRef& item) {
  UIDList children(item.GetDataBase());
  InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(item);
  if (!hierarchy) return children;
  // Children A, B, C come out as C, B, A, and AppendOpened passes this order on to the opened
  // groups.
  for (int32 i = hierarchy->GetChildCount() - 1; i >= 0; --i) children.Append(hierarchy->GetChildUID(i));
  return children;
}

UIDList GetAllItemsUIDList(const UIDRef& doc) {
  IDataBase* db = doc.GetDataBase();
  UIDList items(db);
  if (!db) return items;
  const UIDRef root(db, db->GetRootUID());
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(root);
  if (!spreads) return items;
  for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
    InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, spreads->GetNthSpreadUID(s)));
    if (!spread) break;
    for (int32 p = 0; p < spread->GetNumPages(); ++p) {
      const UIDList onPage = spread->GetItemsOnPage(p);
      for (int32 i = 0; i < onPage.Length(); ++i) {
        const UIDRef item = onPage.GetRef(i);
        InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(item);
        InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(item);
        // Only objects with both geometry and page item data are taken; anything else on the page
        // is skipped.
        if (geometry && pageItem) AppendOpened(item, items, 0);
      }
    }
  }
  return items;
}

UIDList GetItemLinks(const UIDRef& item) {
  UIDList links(item.GetDataBase());
  InterfacePtr<ILinkManager> manager = LinksOf(item);
  if (!IsValid(item) || !manager) return links;
  // A text frame is fed through its story's link only.
  if (IsTextFrame(item)) {
    // A text frame yields at most one link, the story's first, and its descendants are not
    // searched.
    const UIDList fed = manager->GetLinksOfObject(GetStoryOfFrame(item).GetUID());
    if (fed.Length() > 0) links.Append(fed[0]);
    return links;
  }
  // The item comes first and its descendants follow depth first, and the first candidate with
  // links ends the search. If A has no links, its child A1 has two and A's sibling B has one, the
  // result is A1's two links.
  UIDList candidates(item.GetDataBase());
  candidates.Append(item.GetUID());
  Descendants(item, candidates, 0);
  for (int32 i = 0; i < candidates.Length(); ++i) {
    const UIDList fed = manager->GetLinksOfObject(candidates[i]);
    if (fed.Length() > 0) return fed;
  }
  return links;
}

UIDList GetContentItems(const UIDRef& item) {
  UIDList links(item.GetDataBase());
  InterfacePtr<ILinkManager> manager = LinksOf(item);
  if (manager) AppendContentLinks(item, *manager, links, 0);
  return links;
}

UIDList GetLinkedItems(const UIDList& items) {
  UIDList linked(items.GetDataBase());
  for (int32 i = 0; i < items.Length(); ++i)
    if (GetItemLinks(items.GetRef(i)).Length() > 0) linked.Append(items[i]);
  return linked;
}

UIDRef GetLinkFromItemRef(const UIDRef& item) {
  if (!IsValid(item)) return kInvalidUIDRef;
  if (IsStory(item)) {
    InterfacePtr<ILinkManager> manager = LinksOf(item);
    const UIDList fed = manager ? manager->GetLinksOfObject(item.GetUID()) : UIDList();
    // For a story without links the result still carries the database, with kInvalidUID as its
    // UID. Testing only the database therefore does not tell whether a link was found; the UID
    // must be checked too.
    return UIDRef(item.GetDataBase(), fed.Length() > 0 ? fed[0] : kInvalidUID);
  }
  const UIDList links = GetItemLinks(item);
  return links.Length() > 0 ? links.GetRef(0) : kInvalidUIDRef;
}

PMString GetFrameJobID(const UIDRef& item) {
  const UIDList links = GetItemLinks(item);
  return links.Length() > 0 ? QZLabels::Read(links.GetRef(0), QZLabelKeys::kJobID) : PMString();
}

bool16 IsTextFrame(const UIDRef& item) { return GetStoryOfFrame(item).GetDataBase() ? kTrue : kFalse; }

// Groups are refused before their content is looked at, and content that is not a story, such as a
// placed graphic, gives kInvalidUIDRef. Callers test the result's database to tell the cases
// apart.
UIDRef GetStoryOfFrame(const UIDRef& frame) {
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(frame);
  if (!item || IsGroup(frame)) return kInvalidUIDRef;
  const UIDRef content(frame.GetDataBase(), item->GetContentUID());
  return IsStory(content) ? content : kInvalidUIDRef;
}

UIDRef QueryItemTextModel(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db) return kInvalidUIDRef;
  UIDList candidates(db);
  candidates.Append(item.GetUID());
  Descendants(item, candidates, 0);
  for (int32 i = 0; i < candidates.Length(); ++i) {
    const UIDRef story = GetStoryOfFrame(UIDRef(db, candidates[i]));
    if (story.GetDataBase()) return story;
  }
  return kInvalidUIDRef;
}

UIDRef GetStoryFrameRef(const UIDRef& story) {
  if (!IsStory(story)) return kInvalidUIDRef;
  IDataBase* db = story.GetDataBase();
  // The layout is asked which frames show the story; with threaded frames only the first one is
  // returned.
  const UIDList frames = HostLayout::GetFramesShowing(UIDRef(db, db->GetRootUID()), story.GetUID());
  return frames.Length() > 0 ? frames.GetRef(0) : kInvalidUIDRef;
}

UIDRef GetOwningFrameRef(const UIDRef& item) {
  if (!IsValid(item)) return kInvalidUIDRef;
  return IsStory(item) ? GetStoryFrameRef(item) : item;
}

UID GetOwnerPageUID(const UIDRef& item) {
  InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(item);
  if (!pageItem) return kInvalidUID;
  const UID page = pageItem->GetPageUID();
  // The page counts only if it has geometry, since GetItemBoundsOnPage depends on this answer
  // before it trusts an item's bounds.
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(item.GetDataBase(), page));
  return page != kInvalidUID && geometry ? page : kInvalidUID;
}

PMRect GetItemBoundsOnPage(const UIDRef& item) {
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(item);
  // A page item's bounds are kept in its page's coordinates.
  if (!geometry || GetOwnerPageUID(item) == kInvalidUID) return PMRect();
  return geometry->GetStrokeBoundingBox();
}

IStoryText* QueryFrameTextModel(const UIDRef& frame) {
  UIDList candidates(frame.GetDataBase());
  // Checked before the frame is listed as a candidate, so an invalid frame ends here with nullptr.
  if (!IsValid(frame)) return nullptr;
  candidates.Append(frame.GetUID());
  Descendants(frame, candidates, 0);
  for (int32 i = 0; i < candidates.Length(); ++i) {
    const UIDRef story = GetStoryOfFrame(candidates.GetRef(i));
    if (!story.GetDataBase()) continue;
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
    // The reference passes to the caller, who must release it or hold it in an InterfacePtr as
    // HasFrameText does. The first story found decides: if it has no text interface, later frames
    // are not tried.
    return text.forget();
  }
  return nullptr;
}

bool16 HasFrameText(const UIDRef& frame) {
  InterfacePtr<IStoryText> text(QueryFrameTextModel(frame));
  if (!text) return kFalse;
  // The white space is stripped from a local string, so the story's own text is not changed.
  PMString visible = text->GetText();
  visible.StripWhiteSpace();
  return visible.IsEmpty() ? kFalse : kTrue;
}

}  // namespace QZPageItems
