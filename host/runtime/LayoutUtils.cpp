#include "DocumentsInternal.h"
#include "HostLayout.h"
#include "IGeometry.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IStory.h"

namespace {

HostDocs::DataBase* DataBaseOfPage(const UIDRef& page) {
  auto* db = dynamic_cast<HostDocs::DataBase*>(page.GetDataBase());
  return db && db->GetClass(page.GetUID()) == kPageBoss ? db : nullptr;
}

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
  return frame;
}

UID PlaceStory(const UIDRef& page, const PMRect& bounds, const PMString& text, const URI& resource, UID* frame,
               UID* link) {
  HostDocs::DataBase* db = DataBaseOfPage(page);
  if (!db) return kInvalidUID;
  const UID story = db->NewUID(kStoryBoss);
  InterfacePtr<IStoryText> storyText = InstantiateInterface<IStoryText>(UIDRef(db, story));
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(UIDRef(db, story));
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
  return Frames(doc.GetDataBase(), [content](IPageItem* item) { return item->GetContentUID() == content; });
}

UIDList GetFramesOnPage(const UIDRef& page) {
  const UID uid = page.GetUID();
  return Frames(page.GetDataBase(), [uid](IPageItem* item) { return item->GetPageUID() == uid; });
}

}  // namespace HostLayout
