// What documents tell their observers: the subject on every document, the
// commands that change pages and page items and tell it, and the link
// model's lazy changes.
#include "HostDocumentChanges.h"

#include <algorithm>
#include <vector>

#include "Command.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "HostLayout.h"
#include "IDatabaseObserver.h"
#include "IGeometry.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "ISubject.h"
#include "LinkChangesInternal.h"

namespace {

constexpr ImplementationID kNewPageCmdImpl{0x02C0};
constexpr ImplementationID kDeletePageCmdImpl{0x02C1};
constexpr ImplementationID kDuplicateItemsCmdImpl{0x02C2};
constexpr ImplementationID kDatabaseObserverListImpl{0x02C3};
constexpr ImplementationID kResizePageCmdImpl{0x02C4};

// The list keeps plain pointers in order of attachment, each at most once, and takes no reference
// to them. An observer therefore has to be removed before it is destroyed, or Tell would call
// through a pointer to nothing.
class DatabaseObserverList : public CPMUnknown<IDatabaseObserverList>, public HostDocs::DatabaseObservers {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode AddObserver(IDatabaseObserver* observer) override {
    if (!observer) return kFailure;
    HostDocs::DataBase* db = HostDocs::OwnerOf(GetBoss());
    // The database is handed this list on each attach. RemoveObserver does not take it back, so
    // Tell can run when no observer is left, and then does nothing.
    if (db) db->SetObservers(this);
    // Attaching twice leaves one entry, but AttachedTo is called both times, with whatever OwnerOf
    // gave, null included.
    if (!IsObserving(observer)) fObservers.push_back(observer);
    observer->AttachedTo(db);
    return kSuccess;
  }
  ErrorCode RemoveObserver(IDatabaseObserver* observer) override {
    const auto found = std::find(fObservers.begin(), fObservers.end(), observer);
    if (found == fObservers.end()) return kFailure;
    fObservers.erase(found);
    return kSuccess;
  }
  bool16 IsObserving(const IDatabaseObserver* observer) const override {
    return std::find(fObservers.begin(), fObservers.end(), observer) != fObservers.end() ? kTrue : kFalse;
  }
  int32 GetObserverCount() const override { return static_cast<int32>(fObservers.size()); }

  void Tell(uint32 kind, const std::function<void(IDatabaseObserver*)>& tell) override {
    // Observers may attach and detach others while they are told: each of
    // those attached now is told while it is still attached. A document
    // has a few observers and tells of every change: they are copied
    // without the heap where they fit.
    constexpr size_t kInline = 8;
    IDatabaseObserver* inlineCopy[kInline];
    std::vector<IDatabaseObserver*> heapCopy;
    IDatabaseObserver** now = inlineCopy;
    const size_t count = fObservers.size();
    if (count > kInline) {
      heapCopy = fObservers;
      now = heapCopy.data();
    } else {
      std::copy(fObservers.begin(), fObservers.end(), inlineCopy);
    }
    // The list is asked again before each pointer is used, because an observer told earlier may
    // have detached a later one. With A, B and C attached, if A detaches B and attaches D, then B
    // is skipped, C is told, and D waits for the next change, as it is not in the copy.
    for (size_t i = 0; i < count; ++i)
      if (IsObserving(now[i]) && (now[i]->GetObservedChanges() & kind) != 0) tell(now[i]);
  }

 private:
  std::vector<IDatabaseObserver*> fObservers;
};
CREATE_PMINTERFACE(DatabaseObserverList, kDatabaseObserverListImpl)

void DocumentChangesCopyLabels(const UIDRef& from, const UIDRef& to) {
  // Labels that the target already has under other keys stay, as nothing is cleared first. If
  // either object has no IScriptLabel, nothing is copied.
  InterfacePtr<IScriptLabel> source = InstantiateInterface<IScriptLabel>(from);
  InterfacePtr<IScriptLabel> target = InstantiateInterface<IScriptLabel>(to);
  if (!source || !target) return;
  for (const PMString& key : source->GetKeys()) target->SetTag(key, source->GetTag(key));
}

// A null database gives an empty pointer, so the commands can test the page list alone instead of
// both.
InterfacePtr<IPageList> PagesOf(IDataBase* db) {
  return db ? InstantiateInterface<IPageList>(UIDRef(db, db->GetRootUID())) : InterfacePtr<IPageList>();
}

// A command that changes a document and then tells the document's subject.
class DocumentCommand : public Command {
 public:
  using Command::Command;
  // The item list is read after Do has run, so observers that take it from the command see what Do
  // left there: the new page or the copies where Do replaced the list, and the caller's own items
  // for delete and resize.
  void DoNotify() override {
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    if (!db) return;
    InterfacePtr<ISubject> subject(HostDocumentChanges::QuerySubject(UIDRef(db, db->GetRootUID())));
    if (subject) subject->Change(Told(), HostDocumentChanges::kDocumentCommandProtocol, static_cast<ICommand*>(this));
  }

 protected:
  // The class ID sent to the subject as the kind of change; each command names one.
  virtual ClassID Told() const = 0;
};

class NewPageCmd : public DocumentCommand {
 public:
  using DocumentCommand::DocumentCommand;
  void Do() override {
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    InterfacePtr<IPageList> pages = PagesOf(db);
    // The index equals the page count, so the page goes after the last one. The incoming item list
    // serves here just to name the database and may be empty.
    const UID page = pages ? pages->InsertPage(pages->GetPageCount(), IPageList::kLetterWidth, IPageList::kLetterHeight)
                           : kInvalidUID;
    if (page == kInvalidUID) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // The list now names the page that was made, which is how both the caller and the observers
    // learn its UID.
    SetItemList(UIDList(UIDRef(db, page)));
  }

 protected:
  ClassID Told() const override { return HostDocumentChanges::kPagesAddedChange; }
};
CREATE_PMINTERFACE(NewPageCmd, kNewPageCmdImpl)

class DeletePageCmd : public DocumentCommand {
 public:
  using DocumentCommand::DocumentCommand;
  void Do() override {
    const UIDList* items = GetItemList();
    InterfacePtr<IPageList> pages = PagesOf(items ? items->GetDataBase() : nullptr);
    // Testing pages first also guards items: a null item list gives a null database and so an
    // empty page list, and Length is then not reached.
    if (!pages || items->Length() == 0) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // A page that cannot be removed sets the error code but does not stop the loop, so the pages
    // after it are still removed.
    for (int32 i = 0; i < items->Length(); ++i)
      if (pages->RemovePage((*items)[i]) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }

 protected:
  ClassID Told() const override { return HostDocumentChanges::kPagesDeletedChange; }
};
CREATE_PMINTERFACE(DeletePageCmd, kDeletePageCmdImpl)

class ResizePageCmd : public DocumentCommand {
 public:
  using DocumentCommand::DocumentCommand;
  void Do() override {
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    // The command's boss carries an IGeometry of its own, in which the caller leaves the wanted
    // size before the command runs.
    InterfacePtr<IGeometry> wanted(this, IID_IGEOMETRY);
    const PMRect bounds = wanted ? wanted->GetStrokeBoundingBox() : PMRect();
    // Written as "not greater than zero" so that a NaN size is refused along with zero and
    // negative ones; a plain "<= 0" would let NaN through.
    if (!db || items->Length() == 0 || !(bounds.Width() > 0.0) || !(bounds.Height() > 0.0)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // Every item is checked before any page changes: a list with a stray
    // item changes nothing.
    std::vector<InterfacePtr<IGeometry>> pages;
    for (int32 i = 0; i < items->Length(); ++i) {
      InterfacePtr<IGeometry> page = db->IsValidUID((*items)[i]) && db->GetClass((*items)[i]) == kPageBoss
                                         ? InstantiateInterface<IGeometry>(items->GetRef(i))
                                         : InterfacePtr<IGeometry>();
      if (!page) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
      }
      pages.push_back(std::move(page));
    }
    // Only the size of the wanted box counts. A box from 10, 20 to 110, 220 gives every page the
    // bounds 0, 0, 100, 200.
    for (const InterfacePtr<IGeometry>& page : pages) page->SetBounds(PMRect(0.0, 0.0, bounds.Width(), bounds.Height()));
  }

 protected:
  ClassID Told() const override { return HostDocumentChanges::kPagesResizedChange; }
};
CREATE_PMINTERFACE(ResizePageCmd, kResizePageCmdImpl)

class DuplicateItemsCmd : public DocumentCommand {
 public:
  using DocumentCommand::DocumentCommand;
  void Do() override {
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    if (!db || items->Length() == 0) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    UIDList copies(db);
    for (int32 i = 0; i < items->Length(); ++i) {
      const UID copy = Duplicate(items->GetRef(i));
      if (copy == kInvalidUID) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
      }
      copies.Append(copy);
    }
    // The originals are replaced in the list only after every item has been duplicated, so a
    // failure on the way leaves the caller's list as it came.
    SetItemList(copies);
  }

 protected:
  ClassID Told() const override { return HostDocumentChanges::kItemsCreatedChange; }

 private:
  // Makes a frame with the original's bounds on the same page, then carries over layer, fill,
  // labels, content and links in turn. Only plain page items are accepted; a group gives
  // kInvalidUID. The class is asked last, when the two interfaces have shown that the object
  // exists.
  static UID Duplicate(const UIDRef& original) {
    IDataBase* db = original.GetDataBase();
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(original);
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(original);
    if (!item || !geometry || db->GetClass(original.GetUID()) != kPageItemBoss) return kInvalidUID;
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    const UID frame = HostLayout::CreateFrame(UIDRef(db, item->GetPageUID()), geometry->GetStrokeBoundingBox());
    if (frame == kInvalidUID) return kInvalidUID;
    const UIDRef copy(db, frame);
    InterfacePtr<IPageItem> copied = InstantiateInterface<IPageItem>(copy);
    copied->SetLayerName(item->GetLayerName());
    copied->SetFillGrey(item->GetFillGrey());
    DocumentChangesCopyLabels(original, copy);
    // A text frame shows a copy of its story; what fed the original feeds
    // the copy through a new link of its own.
    UID fed = frame;
    // The two variables move as a pair: the object that the original's links point at, and the one
    // the new links must point at. That is frame to frame, unless the content is a story, when it
    // becomes story to story.
    UID originalFed = original.GetUID();
    const UID content = item->GetContentUID();
    if (content != kInvalidUID && db->GetClass(content) == kStoryBoss) {
      const UID story = db->NewUID(kStoryBoss);
      InterfacePtr<IStoryText> from = InstantiateInterface<IStoryText>(UIDRef(db, content));
      InterfacePtr<IStoryText> to = InstantiateInterface<IStoryText>(UIDRef(db, story));
      if (from && to) to->SetText(from->GetText());
      // The copy starts as not edited, whatever the original's state. This follows SetText so that
      // setting the text cannot leave the mark behind.
      if (InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(UIDRef(db, story)))
        state->SetEdited(kFalse);
      DocumentChangesCopyLabels(UIDRef(db, content), UIDRef(db, story));
      copied->SetContentUID(story);
      fed = story;
      originalFed = content;
    } else {
      // Content that is not a story is not copied: both frames name the same UID, kInvalidUID
      // included.
      copied->SetContentUID(content);
    }
    if (!links) return frame;
    const UIDList feeding = links->GetLinksOfObject(originalFed);
    for (int32 i = 0; i < feeding.Length(); ++i) {
      InterfacePtr<ILink> link = InstantiateInterface<ILink>(feeding.GetRef(i));
      if (!link) continue;
      // The new link takes its class and address from the old one and its labels just below. The
      // stored state and modification time are not carried over here.
      const UID made = links->CreateLink(db->GetClass(feeding[i]), link->GetResourceURI(), fed);
      if (made != kInvalidUID) DocumentChangesCopyLabels(feeding.GetRef(i), UIDRef(db, made));
    }
    return frame;
  }
};
CREATE_PMINTERFACE(DuplicateItemsCmd, kDuplicateItemsCmdImpl)

const bool gDocumentChangeBossesRegistered = [] {
  // The lambda runs while the program's static objects are initialised, which puts the bosses in
  // the registry without a call from elsewhere. The resize command's entry also lists
  // IID_IGEOMETRY, and its Do fails without it.
  ComponentRegistry::RegisterBossTable(
      "Host", {{kDocBoss,
                "kDocBoss",
                {{IID_ISUBJECT, kSubjectImpl},
                 {PMIID(IDatabaseObserverList::kDefaultIID), kDatabaseObserverListImpl}}},
               {HostDocumentChanges::kNewPageCmdBoss, "kNewPageCmdBoss", {{IID_ICOMMAND, kNewPageCmdImpl}}},
               {HostDocumentChanges::kDeletePageCmdBoss, "kDeletePageCmdBoss", {{IID_ICOMMAND, kDeletePageCmdImpl}}},
               {HostDocumentChanges::kResizePageCmdBoss,
                "kResizePageCmdBoss",
                {{IID_ICOMMAND, kResizePageCmdImpl}, {IID_IGEOMETRY, kGeometryImpl}}},
               {HostDocumentChanges::kDuplicateItemsCmdBoss,
                "kDuplicateItemsCmdBoss",
                {{IID_ICOMMAND, kDuplicateItemsCmdImpl}}}});
  return true;
}();

// The UID of the link object `link` is, found among the document's links.
UID LinkUIDOf(const IDataBase* db, const ILink* link) {
  // The link object does not know its UID here, so each candidate is instantiated and compared by
  // address. This relies on Instantiate giving the same object for the same UID, and its cost
  // grows with the number of links.
  for (ClassID cls : {kPlacedFileLinkBoss, kPlacedStoryLinkBoss})
    for (UID uid : static_cast<const HostDocs::DataBase*>(db)->UIDsOfClass(cls)) {
      InterfacePtr<ILink> candidate(static_cast<ILink*>(db->Instantiate(uid, IID_ILINK)));
      if (candidate.get() == link) return uid;
    }
  return kInvalidUID;
}

}  // namespace

namespace HostDocumentChanges {

// The UID in doc is ignored: the subject is that of the database's root. The pointer comes with
// the reference that Instantiate gave, so the caller has to hold it in an InterfacePtr, as
// DoNotify does, or release it.
ISubject* QuerySubject(const UIDRef& doc) {
  IDataBase* db = doc.GetDataBase();
  if (!db) return nullptr;
  return static_cast<ISubject*>(db->Instantiate(db->GetRootUID(), IID_ISUBJECT));
}

}  // namespace HostDocumentChanges

namespace HostDocs {

// Lets a caller find out cheaply that nobody listens before it looks up what changed.
bool WantsLinkChanges(const IDataBase* db) {
  if (!db) return false;
  InterfacePtr<ISubject> subject(static_cast<ISubject*>(db->Instantiate(db->GetRootUID(), IID_ISUBJECT)));
  return subject && subject->HasLazyObservers(HostDocumentChanges::kLinkModelProtocol);
}

void TellLinkChange(IDataBase* db, UID link, int32 objectKind, int32 changeKind) {
  // An invalid UID is what LinkUIDOf gives when it finds no match, so a link that is not in the
  // document is passed over silently.
  if (!db || link == kInvalidUID) return;
  InterfacePtr<ISubject> subject(static_cast<ISubject*>(db->Instantiate(db->GetRootUID(), IID_ISUBJECT)));
  if (subject) subject->ModelChange(HostDocumentChanges::kLinkModelProtocol, {objectKind, link, changeKind});
}

// Asks for listeners before anything else, since the search in LinkUIDOf is the costly part. The
// caller owns the storage behind known and should start it at kInvalidUID; a failed search leaves
// that value there, and the next call searches again.
void TellLinkChange(const ILink* link, IDataBase* db, UID* known, int32 objectKind, int32 changeKind) {
  if (!WantsLinkChanges(db)) return;
  // The link's UID is looked for once and kept while it names this link.
  if (*known == kInvalidUID || !db->IsValidUID(*known)) *known = LinkUIDOf(db, link);
  TellLinkChange(db, *known, objectKind, changeKind);
}

}  // namespace HostDocs
