// A story file placed in a layout, taken in for editing: the layout shows a
// placed story file as the file until a story of it is edited there; then
// the file's text becomes a story of the layout, which the link feeds and
// the frame shows, and which is written back to the file, never kept in the
// layout's own file. A story placed with its text (HostLayout::PlaceStory)
// is the layout's own, and none of this concerns it.
#include <memory>

#include "DocumentsInternal.h"
#include "HostLayout.h"
#include "HostStoryExport.h"
#include "HostDocumentFile.h"
#include "IDocument.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IStory.h"
#include "InterfacePtr.h"

namespace {

InterfacePtr<ILinkManager> PlacedStoriesLinks(IDataBase* db) {
  return db ? InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID())) : InterfacePtr<ILinkManager>();
}

// The local file of a link whose resource is a story file; "" for another.
PMString PlacedStoryPath(const ILink& link) {
  const PMString path = link.GetResourcePath();
  return !path.IsEmpty() && HostDocumentKinds::IsStoryFile(IDFile(path)) ? path : PMString();
}

// The text a story file holds; false when it cannot be read as one.
bool ReadStoryFileText(const PMString& path, PMString* text) {
  std::unique_ptr<HostDocs::DataBase> file = HostDocs::ReadDocumentFile(IDFile(path), true);
  if (!file) return false;
  InterfacePtr<IInCopyStoryList> stories =
      InstantiateInterface<IInCopyStoryList>(UIDRef(file.get(), file->GetRootUID()));
  InterfacePtr<IStoryText> story =
      stories && stories->GetUIDListLength() > 0 ? InstantiateInterface<IStoryText>(stories->GetNthUIDRef(0))
                                                 : InterfacePtr<IStoryText>();
  const bool read = story != nullptr;
  if (read) *text = story->GetText();
  story.reset();
  stories.reset();
  HostDocs::Retire(std::move(file));
  return read;
}

}  // namespace

namespace HostPlacedStories {

UID TakeIn(HostDocs::DataBase* db, UID linkUID) {
  InterfacePtr<ILinkManager> links = PlacedStoriesLinks(db);
  if (!links || !db->IsValidUID(linkUID)) return kInvalidUID;
  InterfacePtr<ILink> link(static_cast<ILink*>(db->Instantiate(linkUID, IID_ILINK)));
  if (!link) return kInvalidUID;
  const UID object = link->GetObject();
  if (db->IsValidUID(object) && db->GetClass(object) == kStoryBoss) return object;  // taken in already
  InterfacePtr<IPageItem> frame(static_cast<IPageItem*>(db->Instantiate(object, IID_IPAGEITEM)));
  const PMString path = PlacedStoryPath(*link);
  // Only a frame that shows the file itself: one showing a story of its own
  // or a plug-in's content is not the placement's to change.
  if (!frame || path.IsEmpty() || (frame->GetContentUID() != kInvalidUID && frame->GetContentUID() != object))
    return kInvalidUID;
  PMString text;
  if (!ReadStoryFileText(path, &text)) return kInvalidUID;
  // Read as the layout already held it: the document is not changed by
  // showing its placed story as text, and no step of it can be undone.
  const bool loading = db->IsLoading();
  db->SetLoading(true);
  const UID story = db->NewUID(kStoryBoss);
  InterfacePtr<IStoryText> storyText(static_cast<IStoryText*>(db->Instantiate(story, IID_ISTORYTEXT)));
  InterfacePtr<IStoryState> state(static_cast<IStoryState*>(db->Instantiate(story, IID_ISTORYSTATE)));
  if (storyText) storyText->SetText(text);
  if (state) state->SetEdited(kFalse);
  frame->SetContentUID(story);
  link->SetObject(story);
  db->MarkTakenIn(story);
  db->SetLoading(loading);
  return story;
}

PMString FileOf(const UIDRef& story) {
  IDataBase* db = story.GetDataBase();
  // Only a story taken in: one the layout holds as its own (a story placed
  // with its text) keeps its text in the layout.
  const auto* document = HostDocs::SerialOf(db) != 0 ? static_cast<const HostDocs::DataBase*>(db) : nullptr;
  InterfacePtr<ILinkManager> links = PlacedStoriesLinks(db);
  if (!document || !links || !document->IsTakenIn(story.GetUID())) return PMString();
  const UIDList feeding = links->GetLinksOfObject(story.GetUID());
  for (int32 i = 0; i < feeding.Length(); ++i) {
    InterfacePtr<ILink> link(static_cast<ILink*>(db->Instantiate(feeding[i], IID_ILINK)));
    const PMString path = link ? PlacedStoryPath(*link) : PMString();
    if (!path.IsEmpty()) return path;
  }
  return PMString();
}

bool IsHeldHere(const UIDRef& story) {
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
  return state && state->IsCheckedOut() && state->GetCheckedOutBy().IsEmpty();
}

bool IsLocked(const UIDRef& story) { return !FileOf(story).IsEmpty() && !IsHeldHere(story); }

bool Reload(const UIDRef& story) {
  auto* db = HostDocs::SerialOf(story.GetDataBase()) != 0 ? static_cast<HostDocs::DataBase*>(story.GetDataBase())
                                                         : nullptr;
  const PMString path = FileOf(story);
  PMString text;
  if (!db || path.IsEmpty() || !ReadStoryFileText(path, &text)) return false;
  InterfacePtr<IStoryText> storyText = InstantiateInterface<IStoryText>(story);
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
  if (!storyText || !state) return false;
  if (storyText->GetText() == text) {
    state->SetEdited(kFalse);
    return true;
  }
  // As the file holds it: no change of the layout's own, nor a step to undo.
  const bool loading = db->IsLoading();
  db->SetLoading(true);
  storyText->SetText(text);
  state->SetEdited(kFalse);
  db->SetLoading(loading);
  return true;
}

ErrorCode WriteBack(const UIDRef& story) {
  const PMString path = FileOf(story);
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
  if (path.IsEmpty() || !state) return kFailure;
  if (state->IsUpToDate(kTrue)) return kSuccess;
  const IDFile file(path);
  return HostStoryExport::WriteStory(story, file, file.GetFileName());
}

ErrorCode WriteBackHeld(HostDocs::DataBase* db) {
  for (UID s : db->UIDsOfClass(kStoryBoss)) {
    const UIDRef story(db, s);
    if (FileOf(story).IsEmpty() || !IsHeldHere(story)) continue;
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
    if (!state || state->IsUpToDate(kTrue)) continue;
    if (WriteBack(story) != kSuccess) return kFailure;
    state->SetEdited(kFalse);
  }
  return kSuccess;
}

UID FrameShowing(IDataBase* db, UID story) {
  if (FileOf(UIDRef(db, story)).IsEmpty()) return kInvalidUID;
  const UIDList frames = HostLayout::GetFramesShowing(UIDRef(db, db->GetRootUID()), story);
  return frames.Length() > 0 ? frames[0] : kInvalidUID;
}

void SettleLayout(IDataBase* db) {
  auto* document = HostDocs::SerialOf(db) != 0 ? static_cast<HostDocs::DataBase*>(db) : nullptr;
  if (!document || !document->IsModified() || document->ChangedBesidesTakenIn()) return;
  bool any = false;
  for (UID s : document->UIDsOfClass(kStoryBoss)) {
    if (!document->IsTakenIn(s)) continue;
    any = true;
    InterfacePtr<IStoryState> state(static_cast<IStoryState*>(db->Instantiate(s, IID_ISTORYSTATE)));
    if (state && !state->IsUpToDate(kTrue)) return;  // typed and not saved yet
  }
  if (any) document->SetModified(kFalse);
}

}  // namespace HostPlacedStories
