// The in-memory document model: the open documents of the session, the
// database of each, and the objects in them (pages, sections, frames,
// stories, links) with their labels.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "CPMUnknown.h"
#include "CommandSequencesInternal.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "HostSelection.h"
#include "IDatabaseObserver.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "ISpread.h"
#include "IStory.h"
#include "ISession.h"

namespace HostDocs {
namespace {

// Ties a boss object to the database that holds it and to its UID there. The implementations below
// keep no pointer to their document; they look it up through this record each time they need it.
struct Owner {
  DataBase* db;
  UID uid;
};
struct Owners {
  std::mutex mutex;
  std::unordered_map<const IPMUnknown*, Owner> byBoss;
};
// Allocated once and not destroyed, so objects released while the process exits can still take the
// lock and look themselves up.
Owners& OwnerTable() {
  static Owners* owners = new Owners;
  return *owners;
}

}  // namespace

// Gives null for an object that is in no database, which includes one that was deleted or whose
// document has closed while an interface to it was still held. Callers test for null and treat the
// object as detached.
DataBase* OwnerOf(const IPMUnknown* boss) {
  Owners& o = OwnerTable();
  std::lock_guard<std::mutex> lock(o.mutex);
  const auto it = o.byBoss.find(boss);
  return it == o.byBoss.end() ? nullptr : it->second.db;
}

// Fetches the database and the UID under one lock, so the two belong together. For an object
// without an owner it sets the UID to kInvalidUID and returns null.
DataBase* OwnerOf(const IPMUnknown* boss, UID* uid) {
  Owners& o = OwnerTable();
  std::lock_guard<std::mutex> lock(o.mutex);
  const auto it = o.byBoss.find(boss);
  *uid = it == o.byBoss.end() ? kInvalidUID : it->second.uid;
  return it == o.byBoss.end() ? nullptr : it->second.db;
}

// The common end of the setters below: it marks the owning database as changed and then tells the
// observers which object changed. An object without an owner is passed over, so a setter still
// works on a detached object but reports nothing. The table's lock is already released when the
// observers run, so they can call OwnerOf themselves.
void Touch(const IPMUnknown* boss) {
  UID uid;
  DataBase* db = OwnerOf(boss, &uid);
  if (!db) return;
  if (db->IsTakenIn(uid))
    db->TouchTakenIn();
  else
    db->Touch();
  db->Tell(IDatabaseObserver::kDirtyChanges, [db, uid](IDatabaseObserver* observer) { observer->SetDirty(db, uid); });
}

namespace {
// Called by NewUIDAt once the object is in the database's own tables. The entry has to go through
// Disown before the boss is released, or a later object at the same address would be taken for
// this one.
void Own(const IPMUnknown* boss, DataBase* db, UID uid) {
  Owners& o = OwnerTable();
  std::lock_guard<std::mutex> lock(o.mutex);
  o.byBoss[boss] = Owner{db, uid};
}
void Disown(const IPMUnknown* boss) {
  Owners& o = OwnerTable();
  std::lock_guard<std::mutex> lock(o.mutex);
  o.byBoss.erase(boss);
}
}  // namespace

}  // namespace HostDocs

namespace {

using HostDocs::DataBase;
using HostDocs::OwnerOf;
using HostDocs::Touch;

// The key and value labels of one object. Each change takes three steps in a fixed order:
// RecordUndo captures the old state, Put or Drop changes the map and the database's label index
// together, and Touch marks the document. The undo goes back through Put and Drop, so the index
// follows there too.
class ScriptLabel : public CPMUnknown<IScriptLabel> {
 public:
  using CPMUnknown::CPMUnknown;
  // A key that is absent and a key with an empty value both give an empty string. GetKeys tells
  // them apart, since it lists the key that holds the empty value.
  PMString GetTag(const PMString& key) const override {
    const auto it = fTags.find(key);
    return it == fTags.end() ? PMString() : it->second;
  }
  void SetTag(const PMString& key, const PMString& value) override {
    // Recorded before the change, because it reads both the old value and the modified state.
    // After Put and Touch both would already be the new ones.
    RecordUndo(key);
    Put(key, value);
    Touch(GetBoss());
  }
  ErrorCode RemoveTag(const PMString& key) override {
    // Removing an absent key fails before anything is recorded or touched, so it leaves no undo
    // entry and does not mark the document as changed.
    if (fTags.count(key) == 0) return kFailure;
    RecordUndo(key);
    Drop(key);
    Touch(GetBoss());
    return kSuccess;
  }
  K2Vector<PMString> GetKeys() const override {
    K2Vector<PMString> keys;
    for (const auto& entry : fTags) keys.push_back(entry.first);
    return keys;
  }

 private:
  // How to put the key back as it is now, and the document's modified state
  // with it: for the open command sequence, and for the document's undo
  // history. Taking a change back hands in how to do it again (redo).
  void RecordUndo(const PMString& key) {
    DataBase* db = OwnerOf(GetBoss());
    const bool sequence = HostRuntime::IsRecordingUndo();
    // With neither a command sequence nor a database there is no one to hand the undo to, so the
    // change is made without one.
    if (!sequence && !db) return;
    const auto it = fTags.find(key);
    // Whether the key existed is kept apart from its value, so that undo can tell a key to be
    // dropped from one to be set back to an empty value.
    const bool had = it != fTags.end();
    const PMString before = had ? it->second : PMString();
    const bool modified = db && db->IsModified();
    InterfacePtr<IScriptLabel> self(this, IID_ISCRIPTLABEL);  // the object lives as long as the undo may run
    // Works through Put and Drop instead of SetTag, so taking a change back does not Touch the
    // document as a new change would. The modified state is set at the end, to what it was before
    // the change.
    std::function<void()> undo = [self, key, had, before, modified] {
      auto* label = static_cast<ScriptLabel*>(self.get());
      DataBase* owner = OwnerOf(label->GetBoss());
      // Records the current value before it is overwritten, which is what redo needs. An aborted
      // sequence is not to be redone, so nothing is recorded then. An object that has lost its
      // database also skips this and just gets its value back.
      if (owner && !HostRuntime::IsUndoingSequence()) label->RecordUndo(key);
      if (had) label->Put(key, before);
      else label->Drop(key);
      if (owner) owner->SetModified(modified ? kTrue : kFalse);
    };
    // The sequence gets a copy and the database takes the original by move, so this order matters:
    // moving first would hand the sequence an empty function.
    if (sequence) HostRuntime::RecordUndo(undo);
    if (db) db->RecordChangeUndo(std::move(undo));
  }

  // Every change of a label goes through these two, which keep the
  // document's label index.
  void Put(const PMString& key, const PMString& value) {
    UID uid;
    DataBase* db = OwnerOf(GetBoss(), &uid);
    auto it = fTags.find(key);
    if (it == fTags.end()) {
      it = fTags.emplace(key, value).first;
    } else {
      // The old value leaves the index before the new one enters. The other way round,
      // UnindexLabel would erase the entry by UID that IndexLabel had just written.
      if (db) db->UnindexLabel(uid, key.GetUTF16(), it->second.GetUTF16());
      it->second = value;
    }
    if (db) db->IndexLabel(uid, key.GetUTF16(), value.GetUTF16());
  }
  void Drop(const PMString& key) {
    const auto it = fTags.find(key);
    if (it == fTags.end()) return;
    UID uid;
    // Uses the value still in the map, so the index entry has to go before the map entry does.
    if (DataBase* db = OwnerOf(GetBoss(), &uid)) db->UnindexLabel(uid, key.GetUTF16(), it->second.GetUTF16());
    fTags.erase(it);
  }

  std::map<PMString, PMString> fTags;
};
CREATE_PMINTERFACE(ScriptLabel, kScriptLabelImpl)

class Document : public CPMUnknown<IDocument> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  void SetName(const PMString& name) override { fName = name; }
  IDataBase* GetDocDataBase() const override { return OwnerOf(GetBoss()); }
  bool16 IsConverted() const override {
    const DataBase* db = OwnerOf(GetBoss());
    return db && db->IsConverted() ? kTrue : kFalse;
  }
  bool16 IsStoryDocument() const override {
    const DataBase* db = OwnerOf(GetBoss());
    return db && db->GetKind() == DataBase::Kind::kStory ? kTrue : kFalse;
  }
  // The workspace is the root object, the same one that carries the document. A document without
  // an owner gives kInvalidUIDRef.
  UIDRef GetDocWorkSpace() const override {
    DataBase* db = OwnerOf(GetBoss());
    return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef;
  }

 private:
  PMString fName;
};
CREATE_PMINTERFACE(Document, kDocumentImpl)

class Geometry : public CPMUnknown<IGeometry> {
 public:
  using CPMUnknown::CPMUnknown;
  PMRect GetStrokeBoundingBox() const override { return fBounds; }
  void SetBounds(const PMRect& bounds) override {
    fBounds = bounds;
    Touch(GetBoss());
  }
  // Takes the pasteboard position of the page off the point, and for a page item also the item's
  // place on that page. With a page whose top is at 800 and an item at left 50, top 100, the point
  // (60, 920) becomes (60 - 50, 920 - 800 - 100) = (10, 20). On failure the point is left as it
  // was.
  ErrorCode TransformPasteboardPointToInner(PMPoint& point) const override {
    DataBase* db = OwnerOf(GetBoss());
    if (!db) return kFailure;
    // The root's spread can answer for pages of the other spreads as well, since
    // GetPagePasteboardBounds looks a page up in the layout of the whole document.
    InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, db->GetRootUID()));
    if (!spread) return kFailure;
    // A page item lies on its page; a page lies on the spread itself.
    InterfacePtr<IPageItem> item(GetBoss(), IID_IPAGEITEM);
    const UID page = item ? item->GetPageUID() : SelfIn(db, kPageBoss);
    PMRect pageBounds;
    if (page == kInvalidUID || !spread->GetPagePasteboardBounds(page, pageBounds)) return kFailure;
    PMReal left = pageBounds.Left();
    PMReal top = pageBounds.Top();
    if (item) {
      left += fBounds.Left();
      top += fBounds.Top();
    }
    point = PMPoint(point.X() - left, point.Y() - top);
    return kSuccess;
  }

 private:
  // This object's UID among the database's objects of its class.
  UID SelfIn(const DataBase* db, ClassID cls) const {
    // An interface does not know its own UID, so the pages are tried one by one until one of them
    // hands out this very object. The cost grows with the number of pages.
    for (UID uid : db->UIDsOfClass(cls)) {
      InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(db->Instantiate(uid, IID_IGEOMETRY)));
      if (geometry.get() == this) return uid;
    }
    return kInvalidUID;
  }

  PMRect fBounds;
};
CREATE_PMINTERFACE(Geometry, kGeometryImpl)

class PageItem : public CPMUnknown<IPageItem> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetPageUID() const override { return fPage; }
  void SetPageUID(UID page) override { Set(fPage, page); }
  PMString GetLayerName() const override { return fLayer; }
  void SetLayerName(const PMString& layer) override { Set(fLayer, layer); }
  UID GetContentUID() const override { return fContent; }
  void SetContentUID(UID content) override { Set(fContent, content); }
  int32 GetFillGrey() const override { return fGrey; }
  // Values outside the range are pulled to its ends: 300 is stored as 255 and -5 as 0.
  void SetFillGrey(int32 grey) override { Set(fGrey, std::clamp<int32>(grey, 0, 255)); }

 private:
  // The one way the setters of this class write a field, so that each of them touches the
  // document. Setting a field to the value it already has counts as a change too.
  template <class T>
  void Set(T& field, const T& value) {
    field = value;
    Touch(GetBoss());
  }
  UID fPage;
  PMString fLayer{"Layer 1"};
  UID fContent;
  int32 fGrey = 128;
};
CREATE_PMINTERFACE(PageItem, kPageItemImpl)

class Hierarchy : public CPMUnknown<IHierarchy> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetParentUID() const override { return fParent; }
  // Sets this side of the relation alone. The parent's list of children is changed separately
  // through its AppendChild, so a caller that links two items has to do both.
  void SetParentUID(UID parent) override {
    fParent = parent;
    Touch(GetBoss());
  }
  int32 GetChildCount() const override { return static_cast<int32>(Live().size()); }
  // Indices count the children still alive, so an index may name another child after one has been
  // deleted. An index out of range gives kInvalidUID.
  UID GetChildUID(int32 n) const override {
    const std::vector<UID>& children = Live();
    return n < 0 || n >= static_cast<int32>(children.size()) ? kInvalidUID : children[static_cast<size_t>(n)];
  }
  void AppendChild(UID child) override {
    fChildren.push_back(child);
    Touch(GetBoss());
  }

 private:
  // A member deleted through the database drops out.
  const std::vector<UID>& Live() const {
    // Pruning happens on reading, which is why the list is mutable. Without an owning database no
    // child can be checked and the list is emptied. The reference returned is to the member
    // itself, and a later call may shorten it.
    const DataBase* db = OwnerOf(GetBoss());
    fChildren.erase(std::remove_if(fChildren.begin(), fChildren.end(),
                                   [db](UID u) { return !db || !db->IsValidUID(u); }),
                    fChildren.end());
    return fChildren;
  }
  UID fParent;
  mutable std::vector<UID> fChildren;
};
CREATE_PMINTERFACE(Hierarchy, kHierarchyImpl)

class StoryText : public CPMUnknown<IStoryText> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetText() const override {
    Load();
    return fText;
  }
  // The new text replaces whatever the file held, so the span is dropped and the text counts as
  // loaded. Were the span kept, a save that copies spans would write the old text. The story is
  // then marked as edited if it has a state.
  void SetText(const PMString& text) override {
    fText = text;
    fLoaded = true;
    fSpan = HostDocs::TextSpan();
    InterfacePtr<IStoryState> state(GetBoss(), IID_ISTORYSTATE);
    if (state) state->SetEdited(kTrue);
    Touch(GetBoss());
  }

  // Points the story at a stretch of a file without marking it as changed. With keepText false the
  // text in memory is dropped and read again on demand. With keepText true a loaded text stays,
  // and one not loaded yet will be read from the new span.
  void SetSpan(HostDocs::TextSpan span, bool keepText) {
    fSpan = std::move(span);
    if (!keepText) {
      fText.clear();
      fLoaded = false;
    }
  }
  bool GetSpan(HostDocs::TextSpan* span) const {
    // An empty file pointer marks a text that exists in memory alone. The caller's span is left
    // alone in that case.
    if (!fSpan.file) return false;
    *span = fSpan;
    return true;
  }

 private:
  // A text in a document's file is read when first asked for. A file that
  // lost its bytes gives an empty text; the span stays, so that a save
  // copying it fails rather than write the empty text.
  void Load() const {
    if (fLoaded) return;
    // Set before the read, so a read that fails is not tried again on each call. Only a new span
    // given to SetSpan with keepText false makes the text load again.
    fLoaded = true;
    std::string bytes;
    if (fSpan.file && fSpan.file->Read(fSpan.offset, fSpan.length, &bytes)) fText.SetUTF8String(bytes);
  }

  mutable PMString fText;
  // Starts as true because a new story has an empty text and no file to read it from.
  mutable bool fLoaded = true;
  HostDocs::TextSpan fSpan;  // where fText lies unchanged in a document file
};
CREATE_PMINTERFACE(StoryText, kStoryTextImpl)

class StoryState : public CPMUnknown<IStoryState> {
 public:
  using CPMUnknown::CPMUnknown;
  // Up to date means not edited since SetEdited was last called with kFalse. The argument has no
  // effect here.
  bool16 IsUpToDate(bool16) const override { return fEdited ? kFalse : kTrue; }
  void SetEdited(bool16 edited) override {
    fEdited = edited != kFalse;
    Touch(GetBoss());
  }
  bool16 IsCheckedOut() const override { return fCheckedOut ? kTrue : kFalse; }
  void SetCheckedOut(bool16 checkedOut) override {
    fCheckedOut = checkedOut != kFalse;
    // Checking a story in also forgets who had it. Checking it out does not set a name; that is
    // done through SetCheckedOutBy.
    if (!fCheckedOut) fCheckedOutBy.clear();
    Touch(GetBoss());
  }
  PMString GetCheckedOutBy() const override { return fCheckedOutBy; }
  void SetCheckedOutBy(const PMString& userName) override { fCheckedOutBy = userName; }

 private:
  bool fEdited = false;
  bool fCheckedOut = false;
  PMString fCheckedOutBy;
};
CREATE_PMINTERFACE(StoryState, kStoryStateImpl)

// An ordered list of a document's objects of one class. An object deleted
// through the database directly drops out of the list.
class OrderedObjects {
 public:
  explicit OrderedObjects(ClassID cls) : fClass(cls) {}
  // Drops what is no longer an object of the wanted class and returns the list itself. GetClass
  // gives kInvalidClass for a deleted UID, so one comparison covers both a deleted object and one
  // of another class. Without an owning database the list ends up empty. Callers should not hold
  // the reference across a deletion.
  const std::vector<UID>& Live(const IPMUnknown* owner) const {
    const DataBase* db = OwnerOf(owner);
    fUIDs.erase(std::remove_if(fUIDs.begin(), fUIDs.end(), [&](UID u) { return !db || db->GetClass(u) != fClass; }),
                fUIDs.end());
    return fUIDs;
  }
  UID Nth(const IPMUnknown* owner, int32 n) const {
    const std::vector<UID>& uids = Live(owner);
    return n < 0 || n >= static_cast<int32>(uids.size()) ? kInvalidUID : uids[static_cast<size_t>(n)];
  }
  // The index counts live objects from 0, and -1 stands for an object that is not in the list,
  // kInvalidUID included.
  int32 IndexOf(const IPMUnknown* owner, UID uid) const {
    const std::vector<UID>& uids = Live(owner);
    const auto it = std::find(uids.begin(), uids.end(), uid);
    return it == uids.end() || uid == kInvalidUID ? -1 : static_cast<int32>(it - uids.begin());
  }
  void Insert(int32 at, UID uid) {
    // A position outside the list is moved to the nearest end: -1 inserts at the front, and 99 in
    // a list of three appends.
    at = std::clamp<int32>(at, 0, static_cast<int32>(fUIDs.size()));
    fUIDs.insert(fUIDs.begin() + at, uid);
  }
  void Append(UID uid) { fUIDs.push_back(uid); }
  void Remove(UID uid) { fUIDs.erase(std::remove(fUIDs.begin(), fUIDs.end(), uid), fUIDs.end()); }

 private:
  ClassID fClass;
  mutable std::vector<UID> fUIDs;
};

// Pages in document order; each page's size is its geometry.
class PageList : public CPMUnknown<IPageList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetPageCount() const override { return static_cast<int32>(fPages.Live(GetBoss()).size()); }
  UID GetNthPageUID(int32 n) const override { return fPages.Nth(GetBoss(), n); }
  int32 GetPageIndex(UID page) const override { return fPages.IndexOf(GetBoss(), page); }
  // Numbers start at 1. With a section that starts at page index 4 and has the prefix A-, the page
  // at index 6 is 6 - 4 + 1 = 3, so it reads A-3 with the prefix, 3 without it, and 7 as an
  // absolute number. A page that belongs to no section gets its absolute number, and an unknown
  // page an empty string.
  PMString GetPageString(UID page, bool16 includeSectionPrefix, bool16 absoluteNumber, bool16,
                         bool16) const override {
    const int32 index = GetPageIndex(page);
    if (index < 0) return PMString();
    if (absoluteNumber) return PMString(std::to_string(index + 1));
    InterfacePtr<ISectionList> sections(GetBoss(), IID_ISECTIONLIST);
    const UID section = GetSectionUID(page);
    if (!sections || section == kInvalidUID) return PMString(std::to_string(index + 1));
    PMString text = includeSectionPrefix ? sections->GetSectionPrefix(section) : PMString();
    text.Append(PMString(std::to_string(index - sections->GetSectionStart(section) + 1)));
    return text;
  }
  UID GetSectionUID(UID page) const override {
    const int32 index = GetPageIndex(page);
    InterfacePtr<ISectionList> sections(GetBoss(), IID_ISECTIONLIST);
    if (index < 0 || !sections) return kInvalidUID;
    UID found;
    // Sections are kept in the order they were added, not by start page, so all of them are looked
    // at. The one with the greatest start that is not past the page wins: with starts 0, 9 and 4,
    // the page at index 6 belongs to the section at 4.
    for (int32 i = 0; i < sections->GetSectionCount(); ++i) {
      const UID section = sections->GetNthSectionUID(i);
      const int32 start = sections->GetSectionStart(section);
      if (start <= index && (found == kInvalidUID || start >= sections->GetSectionStart(found))) found = section;
    }
    return found;
  }
  UID InsertPage(int32 at, PMReal width, PMReal height) override {
    DataBase* db = OwnerOf(GetBoss());
    // Checked before NewUID, so a bad size leaves no page object behind that the list does not
    // know.
    if (!db || !(width > 0.0) || !(height > 0.0)) return kInvalidUID;
    const UID page = db->NewUID(kPageBoss);
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db, page));
    if (geometry) geometry->SetBounds(PMRect(0.0, 0.0, width, height));
    // Called for its pruning. Insert counts positions in the raw list, so deleted pages have to go
    // first or the new page could land too early.
    fPages.Live(GetBoss());
    fPages.Insert(at, page);
    Touch(GetBoss());
    return page;
  }
  ErrorCode RemovePage(UID page) override {
    DataBase* db = OwnerOf(GetBoss());
    // The last page cannot be removed; a document keeps at least one page through this call.
    if (!db || GetPageIndex(page) < 0 || GetPageCount() <= 1) return kFailure;
    // The items on the page go before the page itself. PageItemUIDs returns a copy, so deleting
    // during the walk does not disturb it, and an item that an observer deleted in the meantime
    // gives no interface and is skipped.
    for (UID item : db->PageItemUIDs()) {
      InterfacePtr<IPageItem> placed = InstantiateInterface<IPageItem>(UIDRef(db, item));
      if (placed && placed->GetPageUID() == page) {
        // Lets go of the interface first, so this loop holds no reference to the object while it
        // is being deleted.
        placed.reset();
        db->DeleteUID(item);
      }
    }
    fPages.Remove(page);
    // DeleteUID touches the database, so no separate Touch follows.
    db->DeleteUID(page);
    return kSuccess;
  }

  // The reader puts pages back in their order under their own UIDs.
  void AppendExisting(UID page) { fPages.Append(page); }

 private:
  OrderedObjects fPages{kPageBoss};
};
CREATE_PMINTERFACE(PageList, kPageListImpl)

class SectionList : public CPMUnknown<ISectionList> {
 public:
  using CPMUnknown::CPMUnknown;
  // The data of a section lives here and not in its boss, which carries no interfaces and just
  // reserves the UID. The start is a page index counted from 0.
  struct Section {
    UID uid;
    int32 start;
    PMString name;
    PMString prefix;
  };
  int32 GetSectionCount() const override { return static_cast<int32>(fSections.size()); }
  UID GetNthSectionUID(int32 n) const override {
    return n < 0 || n >= GetSectionCount() ? kInvalidUID : fSections[static_cast<size_t>(n)].uid;
  }
  PMString GetSectionName(UID section) const override {
    const Section* s = Find(section);
    return s ? s->name : PMString();
  }
  PMString GetSectionPrefix(UID section) const override {
    const Section* s = Find(section);
    return s ? s->prefix : PMString();
  }
  int32 GetSectionStart(UID section) const override {
    const Section* s = Find(section);
    return s ? s->start : -1;
  }
  UID AddSection(int32 startPage, const PMString& name, const PMString& prefix) override {
    DataBase* db = OwnerOf(GetBoss());
    InterfacePtr<IPageList> pages(GetBoss(), IID_IPAGELIST);
    // Page 0 is refused because it belongs to the section a document begins with, which comes in
    // through AddExisting. The start must also be an existing page that no other section starts
    // at, so that each page falls into one section.
    if (!db || !pages || startPage <= 0 || startPage >= pages->GetPageCount()) return kInvalidUID;
    for (const Section& s : fSections)
      if (s.start == startPage) return kInvalidUID;
    const UID uid = db->NewUID(kSectionBoss);
    fSections.push_back({uid, startPage, name, prefix});
    Touch(GetBoss());
    return uid;
  }
  // The first section of a new document, and the sections a reader restores.
  void AddExisting(const Section& s) { fSections.push_back(s); }

 private:
  const Section* Find(UID uid) const {
    for (const Section& s : fSections)
      if (s.uid == uid) return &s;
    return nullptr;
  }
  std::vector<Section> fSections;
};
CREATE_PMINTERFACE(SectionList, kSectionListImpl)

// The spreads after the document's first: each with the page it starts at.
class SpreadList : public CPMUnknown<ISpreadList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetSpreadCount() const override { return static_cast<int32>(Ordered().size()); }
  UID GetNthSpreadUID(int32 n) const override {
    const std::vector<UID> spreads = Ordered();
    return n < 0 || n >= static_cast<int32>(spreads.size()) ? kInvalidUID : spreads[static_cast<size_t>(n)];
  }
  // Splits the run that contains the page: the new spread takes the pages from firstPage on, up to
  // the next start. The spread is stored by the UID of that page and not by its index, so its
  // start moves along when pages are inserted before it.
  UID AddSpread(UID firstPage) override {
    DataBase* db = OwnerOf(GetBoss());
    if (!db || !CanStart(firstPage)) return kInvalidUID;
    const UID spread = db->NewUID(kSpreadBoss);
    fStarts.emplace_back(spread, firstPage);
    Touch(GetBoss());
    return spread;
  }
  // A reader puts a spread back under its own UID.
  bool Restore(UID spread, UID firstPage) {
    DataBase* db = OwnerOf(GetBoss());
    // The tests run from left to right, so the object is created only once the page has proved
    // fit. The pages have to be restored before the spreads, as CanStart looks the page up in the
    // page list.
    if (!db || !CanStart(firstPage) || !db->NewUIDAt(spread, kSpreadBoss)) return false;
    fStarts.emplace_back(spread, firstPage);
    return true;
  }
  // A page other than the first that starts no spread yet.
  bool CanStart(UID firstPage) const {
    InterfacePtr<IPageList> pages(GetBoss(), IID_IPAGELIST);
    // An index of 0 is the root's own start and -1 is a page the document does not have; both are
    // refused.
    if (!pages || pages->GetPageIndex(firstPage) <= 0) return false;
    for (const auto& entry : fStarts)
      if (entry.second == firstPage) return false;
    return true;
  }

  // The page index the spread starts at: 0 for the root, -1 for a spread
  // whose first page has gone or that is no spread of the document.
  int32 StartOf(UID spread) const {
    DataBase* db = OwnerOf(GetBoss());
    if (!db) return -1;
    if (spread == db->GetRootUID()) return 0;
    InterfacePtr<IPageList> pages(GetBoss(), IID_IPAGELIST);
    for (const auto& entry : fStarts)
      if (entry.first == spread && db->GetClass(spread) == kSpreadBoss)
        return pages ? pages->GetPageIndex(entry.second) : -1;
    return -1;
  }
  // The index of the first page after the spread's run.
  int32 EndOf(UID spread) const {
    InterfacePtr<IPageList> pages(GetBoss(), IID_IPAGELIST);
    const int32 start = StartOf(spread);
    // Starts from the end of the document and moves back to the nearest later start. In ten pages
    // with starts 0, 4 and 7, the run from 4 ends at 7, the root's run ends at 4 and the last one
    // ends at 10.
    int32 end = pages ? pages->GetPageCount() : 0;
    // Hands the -1 on, so a caller has to check the start before using the pair as a range.
    if (start < 0) return start;
    for (UID other : Ordered()) {
      const int32 s = StartOf(other);
      if (s > start && s < end) end = s;
    }
    return end;
  }

 private:
  // The root first, then the live spreads by the page they start at.
  std::vector<UID> Ordered() const {
    std::vector<UID> spreads;
    DataBase* db = OwnerOf(GetBoss());
    if (!db) return spreads;
    std::vector<std::pair<int32, UID>> started;
    for (const auto& entry : fStarts) {
      const int32 start = StartOf(entry.first);
      // Leaves out spreads that have lost their first page, and also one whose first page has
      // become page 0, since the root already stands for that start.
      if (start > 0) started.emplace_back(start, entry.first);
    }
    std::sort(started.begin(), started.end());
    spreads.push_back(db->GetRootUID());
    for (const auto& s : started) spreads.push_back(s.second);
    return spreads;
  }
  std::vector<std::pair<UID, UID>> fStarts;  // spread, its first page
};
CREATE_PMINTERFACE(SpreadList, kSpreadListImpl)

// A spread: a run of the document's pages (all of them while it has one
// spread); every page lies on the document's one pasteboard, top to bottom.
class Spread : public CPMUnknown<ISpread> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetNumPages() const override {
    const auto run = Run();
    return run.second - run.first;
  }
  UID GetNthPageUID(int32 n) const override {
    const auto run = Run();
    InterfacePtr<IPageList> pages = Pages();
    if (!pages || n < 0 || n >= run.second - run.first) return kInvalidUID;
    return pages->GetNthPageUID(run.first + n);
  }
  // Answers for any page of the document, not just those of this spread. The bounds are written
  // only when kTrue is returned.
  bool16 GetPagePasteboardBounds(UID page, PMRect& bounds) const override {
    const std::vector<PMRect> all = Layout();
    InterfacePtr<IPageList> pages = Pages();
    const int32 index = pages ? pages->GetPageIndex(page) : -1;
    if (index < 0 || index >= static_cast<int32>(all.size())) return kFalse;
    bounds = all[static_cast<size_t>(index)];
    return kTrue;
  }
  // The result counts from the first page of this spread, not of the document, so it can be passed
  // on to GetNthPageUID. It is -1 when the spread has no pages.
  int32 GetNearestPageIndex(const PMPoint& point) const override {
    const std::vector<PMRect> all = Layout();
    const auto run = Run();
    int32 nearest = -1;
    double best = 0.0;
    for (int32 i = run.first; i < run.second && i < static_cast<int32>(all.size()); ++i) {
      const double distance = Distance(all[static_cast<size_t>(i)], point);
      // The comparison is strict, so of two pages equally far away, such as those on either side
      // of a gap, the upper one is chosen.
      if (nearest < 0 || distance < best) {
        nearest = i - run.first;
        best = distance;
      }
    }
    return nearest;
  }
  UIDList GetItemsOnPage(int32 n) const override {
    DataBase* db = OwnerOf(GetBoss());
    UIDList items(db);
    const UID page = GetNthPageUID(n);
    if (!db || page == kInvalidUID) return items;
    for (UID uid : db->PageItemUIDs()) {
      InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(UIDRef(db, uid));
      InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(UIDRef(db, uid));
      // An item with a parent is left out because it is reached through that parent. The result
      // has the items that stand directly on the page, in UID order.
      if (item && item->GetPageUID() == page && (!hierarchy || hierarchy->GetParentUID() == kInvalidUID))
        items.Append(uid);
    }
    return items;
  }

 private:
  InterfacePtr<IPageList> Pages() const {
    DataBase* db = OwnerOf(GetBoss());
    return db ? InstantiateInterface<IPageList>(UIDRef(db, db->GetRootUID())) : InterfacePtr<IPageList>();
  }
  // This spread's pages as [first, end) indices of the document's pages.
  std::pair<int32, int32> Run() const {
    DataBase* db = OwnerOf(GetBoss());
    if (!db) return {0, 0};
    InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(UIDRef(db, db->GetRootUID()));
    // StartOf and EndOf belong to the class and not to the interface. The cast holds because the
    // table below gives IID_ISPREADLIST to kSpreadListImpl; another implementation there would
    // break it.
    auto* list = static_cast<SpreadList*>(spreads.get());
    const UID self = Self(db);
    if (!list || self == kInvalidUID) return {0, 0};
    const int32 start = list->StartOf(self);
    // An empty run stands for a spread without a start, so the callers find no pages instead of a
    // negative index.
    return start < 0 ? std::make_pair(0, 0) : std::make_pair(start, list->EndOf(self));
  }
  // The UID of the spread object this is: the root, or a spread added later.
  UID Self(DataBase* db) const {
    const UID root = db->GetRootUID();
    // Finds the object by comparing interface pointers, as an implementation does not know its
    // UID. The root is tried first, because the document itself carries the interface of the first
    // spread.
    if (InterfacePtr<ISpread>(static_cast<ISpread*>(db->Instantiate(root, IID_ISPREAD))).get() == this) return root;
    for (UID uid : db->UIDsOfClass(kSpreadBoss))
      if (InterfacePtr<ISpread>(static_cast<ISpread*>(db->Instantiate(uid, IID_ISPREAD))).get() == this) return uid;
    return kInvalidUID;
  }
  // Each page's pasteboard bounds, in page order.
  std::vector<PMRect> Layout() const {
    std::vector<PMRect> bounds;
    DataBase* db = OwnerOf(GetBoss());
    InterfacePtr<IPageList> pages = Pages();
    if (!db || !pages) return bounds;
    // Worked out anew on each call, so it follows page sizes and order without anything to
    // invalidate. Pages start at x 0, and each top is the previous bottom plus the gap: after
    // pages 100 and 200 high, the third starts at 300 plus twice kPageGap.
    double top = 0.0;
    for (int32 i = 0; i < pages->GetPageCount(); ++i) {
      InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db, pages->GetNthPageUID(i)));
      const PMRect size = geometry ? geometry->GetStrokeBoundingBox() : PMRect();
      bounds.emplace_back(0.0, top, size.Width(), top + size.Height());
      top += size.Height() + ISpread::kPageGap;
    }
    return bounds;
  }
  // 0 inside the rectangle, else the distance to its nearest edge.
  static double Distance(const PMRect& r, const PMPoint& p) {
    const double x = p.X(), y = p.Y();
    // Each axis gives how far the point lies outside the rectangle, or 0 between its edges. For a
    // rectangle from 0 to 100 both ways, the point (103, 104) gives 3 and 4, and so a distance of
    // 5.
    const double dx = std::max({r.Left() - x, 0.0, x - r.Right()});
    const double dy = std::max({r.Top() - y, 0.0, y - r.Bottom()});
    return std::sqrt(dx * dx + dy * dy);
  }
};
CREATE_PMINTERFACE(Spread, kSpreadImpl)

class InCopyStoryList : public CPMUnknown<IInCopyStoryList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetUIDListLength() const override { return static_cast<int32>(fStories.Live(GetBoss()).size()); }
  UID GetNthUID(int32 n) const override { return fStories.Nth(GetBoss(), n); }
  UIDRef GetNthUIDRef(int32 n) const override {
    const UID uid = GetNthUID(n);
    return uid == kInvalidUID ? kInvalidUIDRef : UIDRef(OwnerOf(GetBoss()), uid);
  }
  ErrorCode AddUID(UID story) override {
    const DataBase* db = OwnerOf(GetBoss());
    // The class is checked here because the list would drop a UID of another class at its next
    // reading. A story already listed is refused, so it cannot appear twice.
    if (!db || db->GetClass(story) != kStoryBoss || Contains(story)) return kFailure;
    fStories.Append(story);
    Touch(GetBoss());
    return kSuccess;
  }
  UID AddPlacedStory(UID link) override {
    DataBase* db = OwnerOf(GetBoss());
    const UID story = db ? HostPlacedStories::TakeIn(db, link) : kInvalidUID;
    // Without a database, or when TakeIn gives no story, the list stays as it is.
    if (story == kInvalidUID) return kInvalidUID;
    // Listing it is no change of the document either.
    if (!Contains(story)) fStories.Append(story);
    return story;
  }
  // Takes the story off the list but leaves the object in the database. Deleting it is a separate
  // call to DeleteUID.
  ErrorCode RemoveUID(UID story) override {
    if (!Contains(story)) return kFailure;
    fStories.Remove(story);
    // A story taken in is listed nowhere in the layout's file.
    DataBase* db = OwnerOf(GetBoss());
    if (db && db->IsTakenIn(story))
      db->TouchTakenIn();
    else
      Touch(GetBoss());
    return kSuccess;
  }
  bool16 Contains(UID story) const override { return fStories.IndexOf(GetBoss(), story) >= 0 ? kTrue : kFalse; }

 private:
  OrderedObjects fStories{kStoryBoss};
};
CREATE_PMINTERFACE(InCopyStoryList, kInCopyStoryListImpl)

class DocumentList : public CPMUnknown<IDocumentList> {
 public:
  using CPMUnknown::CPMUnknown;
  ~DocumentList() override {
    // Cleared first, and each document leaves the list before it is retired, so code that runs
    // during the closing finds neither a front document nor one that is half closed.
    fFront = nullptr;
    // The last opened goes first.
    while (!fDocs.empty()) {
      std::unique_ptr<DataBase> closing = std::move(fDocs.back());
      fDocs.pop_back();
      Retire(std::move(closing));
    }
  }

  int32 GetDocCount() const override { return static_cast<int32>(fDocs.size()); }

  UIDRef GetNthDoc(int32 n) const override {
    if (n < 0 || n >= GetDocCount()) return kInvalidUIDRef;
    return RefOf(fDocs[static_cast<size_t>(n)].get());
  }

  UIDRef NewDoc(const PMString& name) override {
    return Adopt(std::make_unique<DataBase>(name, DataBase::Kind::kLayout, true));
  }

  // Takes ownership of the database, adds it as the last opened and makes it the front document.
  // The selection is told after fFront is set, so it sees the new front if it asks.
  UIDRef Adopt(std::unique_ptr<DataBase> db) {
    fDocs.push_back(std::move(db));
    fFront = fDocs.back().get();
    HostSelection::NoteFrontDocument();
    return RefOf(fFront);
  }

  ErrorCode CloseDoc(const UIDRef& doc) override {
    const int32 index = IndexOf(doc);
    if (index < 0) return kFailure;
    // Compared before the pointer is moved out, since the slot is empty afterwards.
    const bool wasFront = fDocs[static_cast<size_t>(index)].get() == fFront;
    // Out of the list first: nothing that runs while the objects go finds it open.
    std::unique_ptr<DataBase> closing = std::move(fDocs[static_cast<size_t>(index)]);
    fDocs.erase(fDocs.begin() + index);
    // The most recently opened of the remaining documents comes to the front, not the one that was
    // in front before. Closing a document in the background leaves the front as it is.
    if (wasFront) fFront = fDocs.empty() ? nullptr : fDocs.back().get();
    Retire(std::move(closing));
    return kSuccess;
  }

  UIDRef GetFrontDoc() const override { return fFront ? RefOf(fFront) : kInvalidUIDRef; }

  ErrorCode SetFrontDoc(const UIDRef& doc) override {
    const int32 index = IndexOf(doc);
    if (index < 0) return kFailure;
    fFront = fDocs[static_cast<size_t>(index)].get();
    HostSelection::NoteFrontDocument();
    return kSuccess;
  }

  UIDRef FindDoc(const IDFile& file) const override {
    if (file.IsEmpty()) return kInvalidUIDRef;
    for (const auto& db : fDocs)
      if (SameFile(db->GetSysFile(), file)) return RefOf(db.get());
    return kInvalidUIDRef;
  }

 private:
  // The two paths are compared first, and then the files they lead to, so a link to an open
  // document's file finds that document. A document that has no file yet matches nothing, and a
  // path that cannot be examined counts as a different file.
  static bool SameFile(const IDFile& a, const IDFile& b) {
    if (a.IsEmpty()) return false;
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a.GetPath(), b.GetPath(), ec) && !ec;
  }

  static UIDRef RefOf(DataBase* db) { return UIDRef(db, db->GetRootUID()); }

  int32 IndexOf(const UIDRef& doc) const {
    for (size_t i = 0; i < fDocs.size(); ++i)
      if (doc == RefOf(fDocs[i].get())) return static_cast<int32>(i);
    return -1;
  }

  std::vector<std::unique_ptr<DataBase>> fDocs;  // in opening order
  DataBase* fFront = nullptr;
};
CREATE_PMINTERFACE(DocumentList, kDocumentListImpl)

const bool gDocumentBossesRegistered = [] {
  // Runs while the program is being loaded and says which implementation answers each interface of
  // a class. The document boss carries ISpread as well, so the root object is also the first
  // spread. The casts from interface to class in this code depend on these pairs, and so does
  // PageItemUIDs, which relies on objects of one class having the same interfaces.
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kSessionBoss, "kSessionBoss", {{IID_IDOCUMENTLIST, kDocumentListImpl}}},
                  {kDocBoss,
                   "kDocBoss",
                   {{IID_IDOCUMENT, kDocumentImpl},
                    {IID_ISCRIPTLABEL, kScriptLabelImpl},
                    {IID_IPAGELIST, kPageListImpl},
                    {IID_ISPREAD, kSpreadImpl},
                    {IID_ISPREADLIST, kSpreadListImpl},
                    {IID_ISECTIONLIST, kSectionListImpl},
                    {IID_IINCOPYSTORYLIST, kInCopyStoryListImpl},
                    {IID_ILINKMANAGER, kLinkManagerImpl},
                    {IID_IPLACEGUN, kPlaceGunImpl},
                    {IID_IWORKSPACEBOOLPREF, kWorkspaceBoolPrefImpl}}},
                  {kPageBoss, "kPageBoss", {{IID_IGEOMETRY, kGeometryImpl}}},
                  {kSectionBoss, "kSectionBoss", {}},
                  {kPageItemBoss,
                   "kPageItemBoss",
                   {{IID_ISCRIPTLABEL, kScriptLabelImpl},
                    {IID_IGEOMETRY, kGeometryImpl},
                    {IID_IPAGEITEM, kPageItemImpl},
                    {IID_IHIERARCHY, kHierarchyImpl}}},
                  {kGroupItemBoss,
                   "kGroupItemBoss",
                   {{IID_ISCRIPTLABEL, kScriptLabelImpl},
                    {IID_IGEOMETRY, kGeometryImpl},
                    {IID_IPAGEITEM, kPageItemImpl},
                    {IID_IHIERARCHY, kHierarchyImpl}}},
                  {kSpreadBoss, "kSpreadBoss", {{IID_ISPREAD, kSpreadImpl}}},
                  {kStoryBoss,
                   "kStoryBoss",
                   {{IID_ISCRIPTLABEL, kScriptLabelImpl},
                    {IID_ISTORYTEXT, kStoryTextImpl},
                    {IID_ISTORYSTATE, kStoryStateImpl}}},
                  {kPlacedFileLinkBoss, "kPlacedFileLinkBoss", {{IID_ISCRIPTLABEL, kScriptLabelImpl}, {IID_ILINK, kLinkImpl}}},
                  {kPlacedStoryLinkBoss,
                   "kPlacedStoryLinkBoss",
                   {{IID_ISCRIPTLABEL, kScriptLabelImpl}, {IID_ILINK, kLinkImpl}}},
              });
  return true;
}();

}  // namespace

namespace HostDocs {

namespace {
// The open databases by address, with their serials.
struct LiveDatabases {
  std::mutex mutex;
  std::unordered_map<const IDataBase*, uint64> serials;
  // Counted up before use, so the first database gets 1 and 0 is left to mean a database that is
  // not open.
  uint64 last = 0;
};
LiveDatabases& Live() {
  static LiveDatabases* live = new LiveDatabases;
  return *live;
}
void Register(const IDataBase* db) {
  LiveDatabases& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.serials[db] = ++live.last;
}
void Unregister(const IDataBase* db) {
  LiveDatabases& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.serials.erase(db);
}
}  // namespace

// Tells whether a pointer still names the same open database. It compares the address without
// reading through it, so the pointer may be stale. A caller keeps the serial and compares it
// later: a database opened at the same address would have another one.
uint64 SerialOf(const IDataBase* db) {
  if (!db) return 0;
  LiveDatabases& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  const auto it = live.serials.find(db);
  return it == live.serials.end() ? 0 : it->second;
}

// Builds the root object and, for a new document, a first section and a first page. With firstPage
// false the document is left without pages or sections, to be filled through the Restore
// functions.
DataBase::DataBase(const PMString& name, Kind kind, bool firstPage) : fKind(kind) {
  Register(this);
  fLoading = true;
  fRoot = NewUID(kDocBoss);
  if (InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(UIDRef(this, fRoot)))
    document->SetName(name);
  if (firstPage) {
    // Added directly because AddSection refuses a section at page 0 and needs the page to exist.
    if (InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(UIDRef(this, fRoot)))
      static_cast<SectionList*>(sections.get())->AddExisting({NewUID(kSectionBoss), 0, PMString(), PMString()});
    if (InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(UIDRef(this, fRoot)))
      pages->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
  }
  fLoading = false;
  // Creating the objects and setting the page size call Touch, so the flag is cleared last and a
  // new document starts out unmodified.
  fModified = false;
}

DataBase::~DataBase() { Close(); }

void DataBase::Close() {
  // Retire closes the database and the destructor calls this again; the second call does nothing.
  // The flag also makes NewUIDAt and SetModified refuse from here on, so nothing can be added
  // while the objects go.
  if (fClosed) return;
  fClosed = true;
  // A closing document tells its observers nothing.
  fObservers = nullptr;
  // The undo history holds objects of this document: let go while they are
  // still the document's.
  fPendingUndos.clear();
  ClearUndoHistory();
  // Newest objects first, the document last.
  while (!fObjects.empty()) {
    // Works on a copy of the UIDs because releasing one object may remove others from the table.
    // Those are skipped when their turn comes, and the outer loop ends once the table is empty.
    std::vector<int32> uids;
    uids.reserve(fObjects.size());
    for (const auto& entry : fObjects) uids.push_back(entry.first);
    std::sort(uids.begin(), uids.end(), [](int32 a, int32 b) { return a > b; });
    for (int32 uid : uids) {
      const auto it = fObjects.find(uid);
      if (it == fObjects.end()) continue;
      IPMUnknown* boss = it->second.boss;
      // The object leaves the tables and the owner table before it is released. Code that runs in
      // its destructor then finds no database and so cannot touch or index anything.
      fByClass[it->second.cls.Get()].erase(uid);
      fObjects.erase(it);
      ++fGeneration;
      Disown(boss);
      boss->Release();
    }
  }
  // What is left describes no document: a kept reference reads nothing of
  // it, and the shell holds on to no memory but its own.
  std::unordered_map<int32, Object>().swap(fObjects);
  // Swapping with an empty container gives the memory back, which clear does not promise to do.
  std::map<uint32, std::set<int32>>().swap(fByClass);
  std::vector<UID>().swap(fLinkUIDs);
  fLinkUIDsKept = false;
  ++fGeneration;
  std::unordered_map<std::u16string, LabelKeyIndex>().swap(fLabels);
  std::map<int32, std::map<uint32, std::string>>().swap(fKeptData);
  std::vector<UndoStep_>().swap(fUndo);
  std::vector<UndoStep_>().swap(fRedo);
  std::vector<std::function<void()>>().swap(fPendingUndos);
  std::vector<std::shared_ptr<PayloadFile>>().swap(fReplaced);
  fFile = IDFile();
  fModified = false;
  fReadOnly = false;
  fTransactionDepth = 0;
  fTransactionChanged = false;
  // Last: a reference taken while the objects went still names this
  // database, and so fails once it is gone.
  Unregister(this);
}

void Retire(std::unique_ptr<DataBase> db) {
  if (!db) return;
  // Closed before the lock below is taken, so the code that runs while the objects are released
  // does not hold it.
  db->Close();
  // Kept for the rest of the process, and its address with it: a UIDRef
  // kept past the close (a paint of the document's view, an observer, an
  // idle task) reaches this empty database and finds no object, where freed
  // memory would crash, and no document opened later can take the address
  // and answer for it. Each costs the few hundred bytes of the shell.
  struct Closed {
    std::mutex mutex;
    std::vector<std::unique_ptr<DataBase>> shells;
  };
  // Never destroyed: a session may end while the process exits.
  static auto* closed = new Closed;
  std::lock_guard<std::mutex> lock(closed->mutex);
  closed->shells.push_back(std::move(db));
}

bool16 DataBase::IsValidUID(UID uid) const { return fObjects.count(uid.Get()) ? kTrue : kFalse; }

ClassID DataBase::GetClass(UID uid) const {
  const auto it = fObjects.find(uid.Get());
  return it == fObjects.end() ? kInvalidClass : it->second.cls;
}

// Asks the object for the interface and hands on what QueryInterface returns. The callers put the
// pointer straight into an InterfacePtr. An unknown UID gives null.
IPMUnknown* DataBase::Instantiate(UID uid, PMIID iid) const {
  const auto it = fObjects.find(uid.Get());
  return it == fObjects.end() ? nullptr : it->second.boss->QueryInterface(iid);
}

// The number is used up only when the object was really made, because NewUIDAt moves fNextUID on
// at its end.
UID DataBase::NewUID(ClassID cls) {
  const UID uid(fNextUID);
  if (!NewUIDAt(uid, cls)) return kInvalidUID;
  return uid;
}

// Creates an object under a given UID, for readers and for NewUID. It fails on a closed database,
// a UID of 0 or less, one already in use, or a class that cannot be created. The database keeps
// the reference from CreateBoss until DeleteUID or Close releases it. Restoring UID 40 while the
// next is 12 moves the next to 41; restoring 5 leaves it at 12.
bool DataBase::NewUIDAt(UID uid, ClassID cls) {
  if (fClosed || uid.Get() <= 0 || fObjects.count(uid.Get())) return false;
  IPMUnknown* boss = CreateBoss(cls);
  if (!boss) return false;
  fObjects.emplace(uid.Get(), Object{boss, cls});
  fByClass[cls.Get()].insert(uid.Get());
  ++fGeneration;
  // Entered before the observers are told, so that they can look the new object up by UID as well
  // as by pointer.
  Own(boss, this, uid);
  // UIDs are never handed out twice, also after a document was read.
  if (uid.Get() >= fNextUID) fNextUID = uid.Get() + 1;
  Touch();
  Tell(IDatabaseObserver::kNewUIDChanges, [this, uid, cls](IDatabaseObserver* observer) { observer->NewUID(this, uid, cls); });
  return true;
}

// Takes an object out in a fixed order: observers are told, labels leave the index, the tables
// forget it, the reference is released, and the observers are told again. The root cannot be
// deleted, as the document and its lists live on it. Other objects may still hold this UID; the
// lists above drop it when they are next read.
ErrorCode DataBase::DeleteUID(UID uid) {
  if (!fObjects.count(uid.Get()) || uid == fRoot) return kFailure;
  // Told while the object can still be read.
  Tell(IDatabaseObserver::kDeleteUIDChanges, [this, uid](IDatabaseObserver* observer) { observer->DeleteUID(this, uid); });
  // Looked up after the observers have run, since they may have changed the table and an earlier
  // iterator could be invalid. The label loop below does not alter fObjects, so this one stays
  // good until the erase.
  const auto it = fObjects.find(uid.Get());
  // An observer that removed it in turn has done the work.
  if (it == fObjects.end()) return kSuccess;
  IPMUnknown* boss = it->second.boss;
  // The object's labels leave the index with it: the boss itself may live on
  // in interfaces still held, but it is no object of this document now.
  if (InterfacePtr<IScriptLabel> labels(static_cast<IScriptLabel*>(boss->QueryInterface(IID_ISCRIPTLABEL)));
      labels) {
    for (const PMString& key : labels->GetKeys()) UnindexLabel(uid, key.GetUTF16(), labels->GetTag(key).GetUTF16());
  }
  // Uses the iterator's class and UID, so it has to come before the erase in the next step.
  fByClass[it->second.cls.Get()].erase(it->first);
  fObjects.erase(it);
  ++fGeneration;
  Disown(boss);
  boss->Release();
  Touch();
  Tell(IDatabaseObserver::kDestroyUIDChanges,
       [this, uid](IDatabaseObserver* observer) { observer->DestroyDeletedUID(this, uid); });
  return kSuccess;
}

void DataBase::SetModified(bool16 modified) {
  if (fClosed) return;
  fModified = modified != kFalse;
  // Follows the modified flag both ways, so clearing the one, as after a save, clears the other
  // too.
  fChangedBesidesTakenIn = fModified;
  TellModified();
}

void DataBase::TellModified() {
  const bool16 modified = fModified ? kTrue : kFalse;
  Tell(IDatabaseObserver::kModifiedChanges,
       [this, modified](IDatabaseObserver* observer) { observer->SetModified(this, modified); });
}

// Transactions nest by counting, and the observers hear of the outermost one alone: two calls tell
// them once, and so do the two matching ends.
void DataBase::BeginTransaction() {
  if (fTransactionDepth++ > 0) return;
  Tell(IDatabaseObserver::kTransactionChanges, [this](IDatabaseObserver* observer) { observer->BeginTransaction(this); });
}

// Closes one undo step at the end of a transaction that changed something. The undos gathered
// since the last step become an entry in the history only if there is one for each change. With
// three changes and three undos the step is kept; with three changes and two undos the whole
// history goes, because earlier undos would meet a state they were not made for.
void DataBase::CountStep() {
  ++fSteps;
  // The step joins the undo history when each of its changes can be taken
  // back; else the history ends here.
  if (fChangesInStep > 0 && static_cast<int32>(fPendingUndos.size()) == fChangesInStep) {
    fUndo.push_back(UndoStep_{fSteps, std::move(fPendingUndos)});
    constexpr size_t kKeptSteps = 100;
    // The oldest step goes when the 101st comes in, which bounds the values the history holds.
    if (fUndo.size() > kKeptSteps) fUndo.erase(fUndo.begin());
  } else {
    fUndo.clear();
  }
  // A new step makes the redo steps useless, as they start from a state that has been left.
  fRedo.clear();
  fPendingUndos.clear();
  fChangesInStep = 0;
  fStepTooLarge = false;
  if (!HostRuntime::IsRecordingUndo()) return;
  // The serial is taken along with the pointer because the sequence may be undone after this
  // document has closed. The number makes sure that just the step added here is taken off the
  // history, not another that happens to be last.
  const uint64 serial = SerialOf(this);
  const int32 number = fSteps;
  HostRuntime::RecordUndo([this, serial, number] {
    // Only while this is still the same open document. An aborted sequence
    // leaves no step, in the count or in the undo history.
    if (SerialOf(this) != serial) return;
    if (fSteps > 0) --fSteps;
    if (!fUndo.empty() && fUndo.back().number == number) fUndo.pop_back();
  });
}

void DataBase::RecordChangeUndo(std::function<void()> undo) {
  // While a step is being undone or redone, its changes record their opposites here. These go to
  // the other history through RunStep and not into the pending step.
  if (fCollecting) {
    fCollecting->push_back(std::move(undo));
    return;
  }
  if (!IsRecordingSteps() || fStepTooLarge) return;
  // A step of very many changes (a whole document relabelled) is not kept
  // for undo: its undoing would hold a copy of every value it replaced.
  constexpr size_t kMostChangesKept = 10000;
  if (fPendingUndos.size() >= kMostChangesKept) {
    // Change number 10001 drops what was gathered, and the flag keeps later changes of the step
    // out. The number of undos then no longer matches the number of changes, so CountStep clears
    // the history instead of keeping part of a step.
    fPendingUndos.clear();
    fStepTooLarge = true;
    return;
  }
  fPendingUndos.push_back(std::move(undo));
}

// Moves one step from one history to the other by running its functions. It refuses when there is
// no step, while another step runs, or inside a transaction, whose changes are not yet a step of
// their own.
bool DataBase::RunStep(std::vector<UndoStep_>& from, std::vector<UndoStep_>& to, int32 stepDelta) {
  if (from.empty() || fCollecting || fTransactionDepth > 0) return false;
  UndoStep_ step = std::move(from.back());
  from.pop_back();
  std::vector<std::function<void()>> opposite;
  fCollecting = &opposite;
  // Runs from the last change to the first. If a label went from a to b to c, the undos set b and
  // then a. Their opposites are collected in that order as well, so running them backwards on redo
  // gives b and then c.
  for (auto it = step.undos.rbegin(); it != step.undos.rend(); ++it) (*it)();
  fCollecting = nullptr;
  fSteps = std::max(0, fSteps + stepDelta);
  // Numbered with the count as it is after the move: undoing step 5 leaves the count at 4, and
  // redoing it brings back 5.
  to.push_back(UndoStep_{fSteps, std::move(opposite)});
  return true;
}

bool DataBase::UndoStep() { return RunStep(fUndo, fRedo, -1); }
bool DataBase::RedoStep() { return RunStep(fRedo, fUndo, +1); }

void DataBase::ClearUndoHistory() {
  fUndo.clear();
  fRedo.clear();
}

void DataBase::EndTransaction() {
  // An end without a begin is ignored, and an inner end just lowers the count.
  if (fTransactionDepth == 0 || --fTransactionDepth > 0) return;
  // The step is counted before the observers hear of the end, so they find the step count and the
  // undo history up to date.
  if (fTransactionChanged) CountStep();
  fTransactionChanged = false;
  Tell(IDatabaseObserver::kTransactionChanges,
       [this](IDatabaseObserver* observer) { observer->EndTransaction(this, IsModified()); });
}

// Returns a copy in rising UID order, so a caller can create or delete objects while walking it.
std::vector<UID> DataBase::UIDsOfClass(ClassID cls) const {
  std::vector<UID> uids;
  const auto found = fByClass.find(cls.Get());
  if (found == fByClass.end()) return uids;
  uids.reserve(found->second.size());
  for (int32 uid : found->second) uids.push_back(UID(uid));
  return uids;
}

// Collects the objects that have IPageItem. The two known classes are taken at once; for any other
// class one member is tried, which saves instantiating each object of a large document.
std::vector<UID> DataBase::PageItemUIDs() const {
  std::vector<UID> uids;
  for (const auto& [cls, members] : fByClass) {
    if (members.empty()) continue;
    // One object tells for its class: a class's objects share its interfaces.
    if (ClassID(cls) != kPageItemBoss && ClassID(cls) != kGroupItemBoss) {
      const UIDRef first(const_cast<DataBase*>(this), UID(*members.begin()));
      if (!InstantiateInterface<IPageItem>(first)) continue;
    }
    for (int32 uid : members) uids.push_back(UID(uid));
  }
  // Each class's members are in order, but the classes follow one another, so the whole has to be
  // sorted.
  std::sort(uids.begin(), uids.end(), [](UID a, UID b) { return a.Get() < b.Get(); });
  return uids;
}

// Enters a label in both directions: from value to UIDs and from UID to value. Empty values are
// not indexed, so the lookups treat them like an absent label. The old value has to be taken out
// first, as Put does, or the object would be found under both.
void DataBase::IndexLabel(UID uid, const std::u16string& key, const std::u16string& value) {
  if (value.empty() || !fObjects.count(uid.Get())) return;
  LabelKeyIndex& index = fLabels[key];
  index.byValue[value].insert(uid.Get());
  index.byUID[uid.Get()] = value;
}

// The value has to be the one that was indexed, since it selects the set the UID is taken from. A
// value that no object has any more is removed, so FirstLinkOfEachValue does not walk over empty
// sets.
void DataBase::UnindexLabel(UID uid, const std::u16string& key, const std::u16string& value) {
  if (value.empty()) return;
  const auto k = fLabels.find(key);
  if (k == fLabels.end()) return;
  const auto v = k->second.byValue.find(value);
  if (v != k->second.byValue.end()) {
    v->second.erase(uid.Get());
    if (v->second.empty()) k->second.byValue.erase(v);
  }
  k->second.byUID.erase(uid.Get());
}

// Finds the objects through the index without visiting any of them, in UID order. An empty value
// finds nothing, because such labels are not in the index.
std::vector<UID> DataBase::ObjectsWithLabel(const std::u16string& key, const std::u16string& value) const {
  std::vector<UID> uids;
  const auto k = fLabels.find(key);
  if (value.empty() || k == fLabels.end()) return uids;
  const auto v = k->second.byValue.find(value);
  if (v == k->second.byValue.end()) return uids;
  uids.reserve(v->second.size());
  for (int32 uid : v->second) uids.push_back(UID(uid));
  return uids;
}

std::vector<std::pair<UID, PMString>> DataBase::ObjectsWithLabelKey(const std::u16string& key) const {
  std::vector<std::pair<UID, PMString>> found;
  const auto k = fLabels.find(key);
  if (k == fLabels.end()) return found;
  found.reserve(k->second.byUID.size());
  for (const auto& entry : k->second.byUID) found.emplace_back(UID(entry.first), PMString(entry.second));
  return found;
}

// The links of both classes in UID order, built once and used again until an object is created or
// deleted, which raises fGeneration. The reference is to the member, so a caller that changes
// objects while walking the list should copy it first.
const std::vector<UID>& DataBase::LinkUIDs() const {
  if (fLinkUIDsKept && fLinkUIDsGeneration == fGeneration) return fLinkUIDs;
  fLinkUIDs = UIDsOfClass(kPlacedFileLinkBoss);
  const std::vector<UID> stories = UIDsOfClass(kPlacedStoryLinkBoss);
  fLinkUIDs.insert(fLinkUIDs.end(), stories.begin(), stories.end());
  std::sort(fLinkUIDs.begin(), fLinkUIDs.end(), [](UID a, UID b) { return a.Get() < b.Get(); });
  fLinkUIDsGeneration = fGeneration;
  fLinkUIDsKept = true;
  return fLinkUIDs;
}

// For each value of the key, gives the link with the lowest UID that has it. If a value is on
// frame 3 and on links 7 and 9, the frame is passed over and 7 is returned. A value that no link
// carries is left out.
std::vector<std::pair<PMString, UID>> DataBase::FirstLinkOfEachValue(const std::u16string& key) const {
  std::vector<std::pair<PMString, UID>> found;
  const auto k = fLabels.find(key);
  if (k == fLabels.end()) return found;
  found.reserve(k->second.byValue.size());
  for (const auto& value : k->second.byValue) {
    for (int32 uid : value.second) {
      const auto object = fObjects.find(uid);
      if (object == fObjects.end() ||
          (object->second.cls != kPlacedFileLinkBoss && object->second.cls != kPlacedStoryLinkBoss))
        continue;
      found.emplace_back(PMString(value.first), UID(uid));
      break;
    }
  }
  return found;
}

// Starts from a copy of all links and takes out those that have the key. With links 4, 7, 9, 12
// and the key on 5, 7, 12, the result is 4 and 9. A link whose label is empty counts as being
// without it.
std::vector<UID> DataBase::LinksWithoutLabel(const std::u16string& key) const {
  std::vector<UID> links = LinkUIDs();
  const auto k = fLabels.find(key);
  if (k == fLabels.end()) return links;
  // Both in UID order: one walk over each.
  const std::map<int32, std::u16string>& labelled = k->second.byUID;
  auto next = labelled.begin();
  size_t kept = 0;
  for (UID uid : links) {
    while (next != labelled.end() && next->first < uid.Get()) ++next;
    if (next != labelled.end() && next->first == uid.Get()) continue;
    // Writes into the vector being read. The write position cannot pass the read position, so no
    // link is overwritten before it was looked at.
    links[kept++] = uid;
  }
  links.resize(kept);
  return links;
}

// Opens the file once and keeps the descriptor. On POSIX systems the stories' spans therefore stay
// readable when another file is renamed over the path, as the descriptor still refers to the old
// one. The size is the one found at opening. Anything but a regular file gives null.
std::shared_ptr<PayloadFile> PayloadFile::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<PayloadFile>(new PayloadFile(fd, static_cast<uint64>(info.st_size)));
}

PayloadFile::~PayloadFile() { ::close(fd_); }

// Fills the string with exactly the bytes asked for or returns false, in which case its content is
// not to be used. pread takes the position as an argument, so readers sharing the descriptor do
// not disturb each other.
bool PayloadFile::Read(uint64 offset, uint64 length, std::string* bytes) const {
  // Compares by subtraction because offset + length could wrap around. In a file of 100 bytes,
  // offset 90 with length 20 fails, as 20 is more than the 10 that remain.
  if (offset > size_ || length > size_ - offset) return false;
  bytes->resize(static_cast<size_t>(length));
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd_, &(*bytes)[done], static_cast<size_t>(length) - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means the file has become shorter since it was opened. It is treated as a
    // failure, or the loop would not end.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Used when a document is opened: the text stays in the file until GetText asks for it. A
// reference that leads to no StoryText is ignored.
void SetStoryTextSpan(const UIDRef& story, TextSpan span) {
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
  if (auto* impl = dynamic_cast<StoryText*>(text.get())) impl->SetSpan(std::move(span), false);
}

// A save that wrote the story's text to the document's file keeps the text
// read and points the story at the file's copy.
void SetStoryTextSaved(const UIDRef& story, TextSpan span) {
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
  if (auto* impl = dynamic_cast<StoryText*>(text.get())) impl->SetSpan(std::move(span), true);
}

// Lets a save copy the bytes from the old file instead of loading the text. False means the text
// was set in memory, or is no StoryText, and the span is left as it was.
bool GetStoryTextSpan(const UIDRef& story, TextSpan* span) {
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
  const auto* impl = dynamic_cast<const StoryText*>(text.get());
  return impl && impl->GetSpan(span);
}

UIDRef AdoptDocument(std::unique_ptr<DataBase> db) {
  InterfacePtr<IDocumentList> list = QueryDocumentList();
  // Without a document list there is nowhere to put the document, and the database is closed and
  // destroyed on return, since it was passed by value.
  if (!list) return kInvalidUIDRef;
  return static_cast<DocumentList*>(list.get())->Adopt(std::move(db));
}

// Restoring the lists a reader fills under their own UIDs.
void RestorePage(DataBase* db, UID page) {
  if (InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(UIDRef(db, db->GetRootUID())))
    static_cast<PageList*>(pages.get())->AppendExisting(page);
}
// Creates the spread object itself, unlike the page and section functions. It has to follow the
// pages, and returns false if the first page is unknown, is page 0 or already starts a spread, or
// if the UID is taken.
bool RestoreSpread(DataBase* db, UID spread, UID firstPage) {
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(UIDRef(db, db->GetRootUID()));
  return spreads && static_cast<SpreadList*>(spreads.get())->Restore(spread, firstPage);
}
// Enters the section as given, without the checks of AddSection, so a reader can restore the one
// at page 0.
void RestoreSection(DataBase* db, UID section, int32 start, const PMString& name, const PMString& prefix) {
  if (InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(UIDRef(db, db->GetRootUID())))
    static_cast<SectionList*>(sections.get())->AddExisting({section, start, name, prefix});
}

}  // namespace HostDocs

namespace ScriptLabels {

// A null database, or one that is not a DataBase, gives an empty result here and in the three
// functions below.
std::vector<UID> ObjectsWith(const IDataBase* db, const PMString& key, const PMString& value) {
  const auto* base = dynamic_cast<const DataBase*>(db);
  return base ? base->ObjectsWithLabel(key.GetUTF16(), value.GetUTF16()) : std::vector<UID>();
}

std::vector<std::pair<UID, PMString>> ObjectsWithKey(const IDataBase* db, const PMString& key) {
  const auto* base = dynamic_cast<const DataBase*>(db);
  return base ? base->ObjectsWithLabelKey(key.GetUTF16()) : std::vector<std::pair<UID, PMString>>();
}

}  // namespace ScriptLabels

namespace LinkLabels {

std::vector<std::pair<PMString, UID>> FirstLinkOfEachValue(const IDataBase* db, const PMString& key) {
  const auto* base = dynamic_cast<const DataBase*>(db);
  return base ? base->FirstLinkOfEachValue(key.GetUTF16())
              : std::vector<std::pair<PMString, UID>>();
}

// An empty result can also mean that there is no usable database, so it does not prove that each
// link has the label.
std::vector<UID> LinksWithout(const IDataBase* db, const PMString& key) {
  const auto* base = dynamic_cast<const DataBase*>(db);
  return base ? base->LinksWithoutLabel(key.GetUTF16())
              : std::vector<UID>();
}

}  // namespace LinkLabels
