// Links of documents, the host's link operations and the place gun.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "FileUtils.h"
#include "FileStatInternal.h"
#include "HostResponders.h"
#include "ILink.h"
#include "IPlaceGun.h"
#include "HostAlerts.h"
#include "IDocumentCommands.h"
#include "ILinkResource.h"
#include "ISubject.h"
#include "LinkCacheInternal.h"
#include "LinkChangesInternal.h"
#include "HostDocumentChanges.h"

namespace {

using HostDocs::DataBase;
using HostDocs::OwnerOf;
using HostDocs::Touch;

class Link : public CPMUnknown<ILink> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetObject() const override { return fObject; }
  void SetObject(UID object) override { Set(fObject, object, HostDocumentChanges::kLinkObject); }
  URI GetResourceURI() const override { return fResource; }
  PMString GetResourcePath() const override { return fPath; }
  void SetResourceURI(const URI& uri) override {
    // A copy of what the link pointed at is no copy of the new resource.
    if (!(uri == fResource)) fCache.reset();
    // Decoded once: the path is read far more often than the link changes.
    // Its bytes for the system too: a state check per link per listing
    // spent more on converting the path than on the rest of its own work.
    fPath = uri.GetScheme() == "file" ? PMString(uri.GetPath()) : PMString();
    fSystemPath = fPath.GetUTF8String();
    Set(fResource, uri, HostDocumentChanges::kLinkResourceObject);
  }
  int32 GetStoredState() const override { return fState; }
  void SetStoredState(int32 state) override { Set(fState, state, HostDocumentChanges::kLinkObject); }
  IDTime GetResourceModTime() const override { return fModTime; }
  void SetResourceModTime(const IDTime& time) override {
    Set(fModTime, time, HostDocumentChanges::kLinkResourceObject);
  }
  int32 GetResourceCacheState() const override { return fCache ? kCached : kNotCached; }
  ErrorCode UncacheResource() override {
    if (!fCache) return kFailure;
    fCache.reset();
    // The copy is part of the document, but no change of the link model:
    // the link points where it did, in the state it was.
    Touch(GetBoss());
    return kSuccess;
  }
  // The decoded path as the system is given it; empty when the resource is
  // no "file:" address.
  const std::string& SystemPath() const { return fSystemPath; }
  // The copy itself, for the facade's reads and the document file.
  const std::shared_ptr<const std::string>& Cache() const { return fCache; }
  void SetCache(std::shared_ptr<const std::string> bytes) { fCache = std::move(bytes); }

 private:
  // The link model tells its lazy observers of what changed, not of what
  // was set to what it was.
  template <class T>
  void Set(T& field, const T& value, int32 objectKind) {
    const bool changed = !(field == value);
    field = value;
    Touch(GetBoss());
    if (changed && !fMaking)
      HostDocs::TellLinkChange(this, OwnerOf(GetBoss()), &fSelf, objectKind, LazyNotificationData::kModified);
  }
  friend class LinkManager;
  friend class PlaceGun;
  bool fMaking = false;  // a new link is told as added, not as modified
  UID fSelf;
  UID fObject;
  URI fResource;
  PMString fPath;  // of fResource
  std::string fSystemPath;  // fPath in UTF-8
  int32 fState = kNormal;
  IDTime fModTime;
  std::shared_ptr<const std::string> fCache;  // the host's copy of the resource's bytes
};
CREATE_PMINTERFACE(Link, kLinkImpl)

// A read stream over a cached copy, which it holds while it is read: a copy
// dropped meanwhile still streams to its end.
class CachedReadStream final : public IPMStream {
 public:
  explicit CachedReadStream(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid != PMIID(kDefaultIID)) return nullptr;
    AddRef();
    return const_cast<CachedReadStream*>(this);
  }
  void AddRef() const override { ++refs_; }
  void Release() const override {
    if (--refs_ == 0) delete this;
  }
  size_t XferByte(unsigned char* buffer, size_t size) override {
    const size_t n = std::min(size, bytes_->size() - pos_);
    if (n) std::memcpy(buffer, bytes_->data() + pos_, n);
    pos_ += n;
    return n;
  }
  size_t GetLength() const override { return bytes_->size(); }
  const char* GetBuffer() const override { return bytes_->data(); }

 private:
  std::shared_ptr<const std::string> bytes_;
  size_t pos_ = 0;
  mutable std::atomic<int> refs_{1};
};

std::mutex gHandlersMutex;
std::map<std::string, LinkResources::Handler>& LinkHandlers() {
  static std::map<std::string, LinkResources::Handler> handlers;
  return handlers;
}
std::map<std::string, ClassID>& Factories() {
  static std::map<std::string, ClassID> factories;
  return factories;
}

// The factory registered for the scheme, when it lists the scheme.
ILinkResourceFactory* QueryFactory(const std::string& scheme) {
  ClassID boss;
  {
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    const auto found = Factories().find(scheme);
    if (found == Factories().end()) return nullptr;
    boss = found->second;
  }
  InterfacePtr<ILinkResourceFactory> factory(CreateObject2<ILinkResourceFactory>(boss));
  if (!factory) return nullptr;
  K2Vector<WideString> schemes;
  factory->GetSchemes(schemes);
  // Schemes are compared as written: the factory names the ones it serves.
  for (const WideString& listed : schemes)
    if (listed.GetUTF8String() == scheme) return factory.forget();
  return nullptr;
}

struct KnownFileType {
  const char* extension;
  uint32 code;
};
constexpr uint32 FourChars(const char (&c)[5]) {
  return (uint32(uint8(c[0])) << 24) | (uint32(uint8(c[1])) << 16) | (uint32(uint8(c[2])) << 8) | uint32(uint8(c[3]));
}
const KnownFileType kKnownFileTypes[] = {
    {"indd", FourChars("IDd4")}, {"icml", FourChars("ICML")}, {"pdf", FourChars("PDF ")},
    {"jpg", FourChars("JPEG")},  {"jpeg", FourChars("JPEG")}, {"png", FourChars("PNGf")},
    {"tif", FourChars("TIFF")},  {"tiff", FourChars("TIFF")}, {"gif", FourChars("GIFf")},
    {"eps", FourChars("EPSF")},  {"psd", FourChars("8BPS")},  {"ai", FourChars("PDF ")},
    {"txt", FourChars("TEXT")},  {"rtf", FourChars("RTF ")},  {"doc", FourChars("W8BN")},
    {"docx", FourChars("WXBN")},
};

// What the resource's file looks like on disk now; the stored state for a
// resource whose file no handler names.
int32 CurrentState(const ILink* link, IDTime* diskTime) {
  // A "file:" resource's path is decoded once, when the link is pointed at
  // it; decoding the address again per check cost more than the rest of it.
  // Every link of this host is a Link (Refresh relies on it too).
  const std::string& own = static_cast<const Link*>(link)->SystemPath();
  std::string decoded;
  if (own.empty()) decoded = LinkResources::LocalFileOf(link->GetResourceURI()).GetUTF8String();
  const std::string& path = own.empty() ? decoded : own;
  if (path.empty()) {
    // A resource its scheme's handler can stream nothing of is missing.
    const URI uri = link->GetResourceURI();
    const auto* impl = dynamic_cast<const CPMUnknown<ILink>*>(link);
    const UIDRef ref(impl ? OwnerOf(impl->GetBoss()) : nullptr, kInvalidUID);
    InterfacePtr<ILinkResourceHandler> handler(LinkResources::QueryHandler(ref, uri));
    if (handler) {
      InterfacePtr<IPMStream> stream(handler->CreateResourceReadStream(ref, uri));
      if (!stream) return ILink::kMissing;
    }
    return link->GetStoredState();
  }
  // One stat for all four questions where it can answer them: a link check
  // runs per link of a document, often for hundreds of links at once, and
  // each call into the system costs more than the rest of the check.
  bool directory = false, timeKnown = false, readable = false;
  IDTime onDisk;
  if (!HostFiles::StatFile(path, &directory, &onDisk, &timeKnown, &readable) || directory) return ILink::kMissing;
  if (!readable || !timeKnown) return ILink::kInaccessible;
  if (diskTime) *diskTime = onDisk;
  const IDTime known = link->GetResourceModTime();
  return known.GetRawTime() != 0 && known != onDisk ? ILink::kOutOfDate : ILink::kNormal;
}

// Takes the resource as it is now: its time, and the state that follows.
ErrorCode Refresh(ILink* link) {
  // An updated or relinked link shows the resource as it is now.
  static_cast<Link*>(link)->SetCache(nullptr);
  IDTime onDisk;
  int32 state = CurrentState(link, &onDisk);
  if (state == ILink::kMissing || state == ILink::kInaccessible) {
    link->SetStoredState(state);
    return kFailure;
  }
  if (!LinkResources::LocalFileOf(link->GetResourceURI()).IsEmpty()) {
    link->SetResourceModTime(onDisk);
    state = ILink::kNormal;
  }
  link->SetStoredState(state);
  return kSuccess;
}

bool IsLinkClass(ClassID cls) { return cls == kPlacedFileLinkBoss || cls == kPlacedStoryLinkBoss; }

class LinkManager : public CPMUnknown<ILinkManager> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetLinkCount() const override { return static_cast<int32>(Links().size()); }
  UID GetNthLinkUID(int32 n) const override {
    const std::vector<UID>& links = Links();
    return n < 0 || n >= static_cast<int32>(links.size()) ? kInvalidUID : links[static_cast<size_t>(n)];
  }
  UID CreateLink(ClassID linkClass, const URI& resource, UID object) override {
    DataBase* db = OwnerOf(GetBoss());
    if (!db || !IsLinkClass(linkClass)) return kInvalidUID;
    const UID uid = db->NewUID(linkClass);
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(db, uid));
    if (!link) return kInvalidUID;
    auto* made = static_cast<Link*>(link.get());
    made->fMaking = true;
    link->SetObject(object);
    link->SetResourceURI(resource);
    Refresh(link);
    made->fMaking = false;
    HostDocs::TellLinkChange(db, uid, HostDocumentChanges::kLinkObject, LazyNotificationData::kAdded);
    HostResponders::SendLinkSignal(HostSignals::kAfterAddLinkSignal, UIDList(UIDRef(db, object)));
    return uid;
  }
  ErrorCode DeleteLink(UID link) override {
    DataBase* db = OwnerOf(GetBoss());
    if (!db || !IsLinkClass(db->GetClass(link))) return kFailure;
    // Responders read the labels of the links that go.
    const UIDList removed(UIDRef(db, link));
    HostResponders::SendLinkSignal(HostSignals::kBeforeRemoveLinksSignal, removed);
    HostResponders::SendLinkSignal(HostSignals::kRemoveLinksSignal, removed);
    if (OwnerOf(GetBoss()) != db || !db->IsValidUID(link)) return kFailure;  // a responder closed or removed it
    HostDocs::TellLinkChange(db, link, HostDocumentChanges::kLinkObject, LazyNotificationData::kDeleted);
    return db->DeleteUID(link);
  }
  UIDList GetLinksOfObject(UID object) const override {
    DataBase* db = OwnerOf(GetBoss());
    UIDList result(db);
    // An item of the place gun is fed by a link of the gun's own, which is
    // no link of the document.
    const bool loaded = db && db->GetClass(object) == kPlaceGunItemBoss;
    for (UID uid : loaded ? db->UIDsOfClass(kPlaceGunLinkBoss) : Links()) {
      InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(db, uid));
      if (link && link->GetObject() == object) result.Append(uid);
    }
    return result;
  }

 private:
  // Links in the order they were made: UIDs only grow. Kept until an object
  // of the document is made or removed, as callers walk the links by index.
  const std::vector<UID>& Links() const {
    const DataBase* db = OwnerOf(GetBoss());
    if (!db) {
      fLinks.clear();
      fLinksOf = nullptr;
      return fLinks;
    }
    if (fLinksOf == db && fLinksGeneration == db->Generation()) return fLinks;
    fLinks = db->UIDsOfClass(kPlacedFileLinkBoss);
    const std::vector<UID> stories = db->UIDsOfClass(kPlacedStoryLinkBoss);
    fLinks.insert(fLinks.end(), stories.begin(), stories.end());
    std::sort(fLinks.begin(), fLinks.end());
    fLinksOf = db;
    fLinksGeneration = db->Generation();
    return fLinks;
  }
  mutable std::vector<UID> fLinks;
  mutable const DataBase* fLinksOf = nullptr;
  mutable uint64 fLinksGeneration = 0;
};
CREATE_PMINTERFACE(LinkManager, kLinkManagerImpl)

class LinkFacade : public CPMUnknown<ILinkFacade> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 QueryLinkState(const UIDRef& ref, bool16 checkResource) override {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(ref);
    if (!link) return ILink::kUnknown;
    if (!checkResource) return link->GetStoredState();
    const int32 state = CurrentState(link, nullptr);
    if (state != link->GetStoredState()) link->SetStoredState(state);
    return state;
  }
  ErrorCode UpdateLinks(const UIDList& links, bool16 force, int32) override {
    ErrorCode result = kSuccess;
    for (int32 i = 0; i < links.Length(); ++i) {
      InterfacePtr<ILink> link = InstantiateInterface<ILink>(links.GetRef(i));
      if (!link) {
        result = kFailure;
        continue;
      }
      if (!force && CurrentState(link, nullptr) != ILink::kOutOfDate) continue;
      if (Refresh(link) != kSuccess) result = kFailure;
    }
    return result;
  }
  ErrorCode RelinkLink(const UIDRef& ref, const URI& resource, int32) override {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(ref);
    if (!link || resource.IsEmpty()) return kFailure;
    link->SetResourceURI(resource);
    link->SetResourceModTime(IDTime());
    const ErrorCode result = Refresh(link);
    if (result == kSuccess)
      HostResponders::SendLinkSignal(HostSignals::kAfterReplaceLinkSignal,
                                     UIDList(UIDRef(ref.GetDataBase(), link->GetObject())));
    return result;
  }
  ErrorCode SetResourceModTime(const UIDRef& ref, const IDTime& time) override {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(ref);
    if (!link) return kFailure;
    link->SetResourceModTime(time);
    return kSuccess;
  }
  bool16 CanRelinkLink(const UIDRef& ref, const URI& resource) override {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(ref);
    if (!link || resource.IsEmpty()) return kFalse;
    if (!(link->GetResourceURI() == resource)) return kTrue;
    return CurrentState(link, nullptr) == ILink::kNormal ? kFalse : kTrue;
  }
  void UnlinkLinks(const UIDList& links) override {
    InterfacePtr<ILinkManager> manager =
        InstantiateInterface<ILinkManager>(UIDRef(links.GetDataBase(), links.GetDataBase() ? links.GetDataBase()->GetRootUID() : kInvalidUID));
    if (!manager) return;
    for (int32 i = 0; i < links.Length(); ++i) manager->DeleteLink(links[i]);
  }
  IPMStream* CreateResourceReadStream(const UIDRef& ref) override {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(ref);
    if (!link) return nullptr;
    const URI uri = link->GetResourceURI();
    if (uri.GetScheme() == "file") return StreamUtil::CreateFileStreamRead(IDFile(PMString(uri.GetPath())));
    auto* held = static_cast<Link*>(link.get());
    if (held->Cache()) return new CachedReadStream(held->Cache());
    InterfacePtr<ILinkResourceHandler> handler(LinkResources::QueryHandler(ref, uri));
    if (!handler || !handler->CanReadResource(ref, uri) || !handler->CanCreateResourceStream(ref, uri)) return nullptr;
    InterfacePtr<IPMStream> stream(handler->CreateResourceReadStream(ref, uri));
    if (!stream || !handler->CanCacheResource(ref, uri)) return stream.forget();
    // The host keeps what it read: the document shows the resource as it
    // was then until the link is updated or the copy dropped.
    auto bytes = std::make_shared<std::string>();
    unsigned char buffer[64 * 1024];
    for (size_t n; (n = stream->XferByte(buffer, sizeof buffer)) > 0;) bytes->append(reinterpret_cast<char*>(buffer), n);
    held->SetCache(bytes);
    return new CachedReadStream(std::move(bytes));
  }
  PMString GetShortResourceName(const UIDRef& ref) override {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(ref);
    if (!link) return PMString();
    const URI uri = link->GetResourceURI();
    if (uri.GetScheme() == "file") return IDFile(PMString(uri.GetPath())).GetFileName();
    InterfacePtr<ILinkResourceHandler> handler(LinkResources::QueryHandler(ref, uri));
    return handler ? PMString(handler->GetShortResourceName(ref, uri, kTrue).GetUTF16()) : PMString();
  }
  ErrorCode UpdateResourceState(const UIDRef& ref) override {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(ref);
    if (!link) return kFailure;
    const URI uri = link->GetResourceURI();
    if (uri.GetScheme() == "file") return kSuccess;
    InterfacePtr<ILinkResourceStateUpdater> updater(LinkResources::QueryStateUpdater(uri));
    if (!updater) return kSuccess;
    // The update may finish later for another host; this one waits for it.
    const ErrorCode result = updater->UpdateResourceStateAsync(ref);
    updater->WaitForUpdateResourceStateCompletion(ref);
    return result;
  }
};
CREATE_PMINTERFACE(LinkFacade, kLinkFacadeImpl)

// The place gun's items live in the document's database as objects of its
// own classes, made and removed as a document being read makes its objects:
// the document is not modified by them, its undo history goes on and its
// observers are not told. The link manager leaves them out of the document's
// links and the file writer out of what it writes.
class PlaceGun : public CPMUnknown<IPlaceGun> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode LoadPlaceGun(const K2Vector<URI>& resources, int32 uiFlags) override {
    DataBase* db = OwnerOf(GetBoss());
    if (!db || resources.empty()) return kFailure;
    for (const URI& r : resources)
      if (r.IsEmpty()) return kFailure;
    if (uiFlags == K2::kFullUI) {
      for (const URI& r : resources) {
        if (IndexOf(r) >= 0) continue;
        const int32 button = HostAlerts::ShowAlert(PMString("Import Options"), PMString(r.GetURI().c_str()), 0,
                                                   {PMString("OK"), PMString("Cancel")});
        if (button == 1) return kImportCancelled;
      }
    }
    // An item loaded before keeps its UID for its resource; the others go.
    K2Vector<Item> before = fItems;
    K2Vector<Item> loaded;
    for (const URI& r : resources) {
      int32 kept = -1;
      for (int32 i = 0; i < before.Length() && kept < 0; ++i)
        if (ResourceOf(db, before[static_cast<size_t>(i)]) == r) kept = i;
      if (kept >= 0) {
        loaded.push_back(before[static_cast<size_t>(kept)]);
        before.Remove(kept);
      } else {
        loaded.push_back(Make(db, r));
      }
    }
    for (const Item& gone : before) Remove(db, gone);
    fItems = loaded;
    return kSuccess;
  }
  bool16 IsLoaded() const override { return fItems.empty() ? kFalse : kTrue; }
  int32 GetItemCount() const override { return fItems.Length(); }
  URI GetNthItem(int32 n) const override {
    DataBase* db = OwnerOf(GetBoss());
    return n < 0 || n >= fItems.Length() || !db ? URI() : ResourceOf(db, fItems[static_cast<size_t>(n)]);
  }
  UID GetNthItemUID(int32 n) const override {
    return n < 0 || n >= fItems.Length() ? kInvalidUID : fItems[static_cast<size_t>(n)].item;
  }
  ErrorCode Unload(const URI& resource) override {
    const int32 at = IndexOf(resource);
    if (at < 0) return kFailure;
    const Item gone = fItems[static_cast<size_t>(at)];
    fItems.Remove(at);
    if (DataBase* db = OwnerOf(GetBoss())) Remove(db, gone);
    return kSuccess;
  }
  void Abort() override {
    const K2Vector<Item> gone = fItems;
    fItems.clear();
    if (DataBase* db = OwnerOf(GetBoss()))
      for (const Item& item : gone) Remove(db, item);
  }
  void Advance(bool16 forward) override {
    if (fItems.Length() < 2) return;
    if (forward) {
      const Item current = fItems[0];
      fItems.Remove(0);
      fItems.push_back(current);
    } else {
      const Item last = fItems[static_cast<size_t>(fItems.Length() - 1)];
      fItems.Remove(fItems.Length() - 1);
      fItems.Insert(last, 0);
    }
  }

 private:
  struct Item {
    UID item;
    UID link;
    bool operator==(const Item& other) const { return item == other.item; }
  };

  // The item's resource is its link's: what a placement is fed from.
  static URI ResourceOf(DataBase* db, const Item& item) {
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(db, item.link));
    return link ? link->GetResourceURI() : URI();
  }

  int32 IndexOf(const URI& resource) const {
    DataBase* db = OwnerOf(GetBoss());
    for (int32 i = 0; db && i < fItems.Length(); ++i)
      if (ResourceOf(db, fItems[static_cast<size_t>(i)]) == resource) return i;
    return -1;
  }

  // While the gun's objects are made or removed the database does as it
  // does while a document is read: no change is counted or told.
  class Quietly {
   public:
    explicit Quietly(DataBase* db) : db_(db), was_(db->IsLoading()) { db_->SetLoading(true); }
    ~Quietly() { db_->SetLoading(was_); }
    Quietly(const Quietly&) = delete;
    Quietly& operator=(const Quietly&) = delete;

   private:
    DataBase* db_;
    bool was_;
  };

  // A page item not on a page, fed by a link to the resource.
  static Item Make(DataBase* db, const URI& resource) {
    Quietly quietly(db);
    Item made{db->NewUID(kPlaceGunItemBoss), kInvalidUID};
    if (made.item != kInvalidUID) made.link = db->NewUID(kPlaceGunLinkBoss);
    InterfacePtr<ILink> link =
        made.link != kInvalidUID ? InstantiateInterface<ILink>(UIDRef(db, made.link)) : InterfacePtr<ILink>();
    if (link) {
      auto* feeding = static_cast<Link*>(link.get());
      feeding->fMaking = true;
      link->SetObject(made.item);
      link->SetResourceURI(resource);
      feeding->fMaking = false;
    }
    return made;
  }

  static void Remove(DataBase* db, const Item& item) {
    Quietly quietly(db);
    if (item.link != kInvalidUID && db->GetClass(item.link) == kPlaceGunLinkBoss) db->DeleteUID(item.link);
    if (item.item != kInvalidUID && db->GetClass(item.item) == kPlaceGunItemBoss) db->DeleteUID(item.item);
  }

  K2Vector<Item> fItems;
};
CREATE_PMINTERFACE(PlaceGun, kPlaceGunImpl)

class PlaceGunUtils : public CPMUnknown<IPlaceGunUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  void AdvancePlaceGun(IPlaceGun* gun, bool16 forward) override {
    if (gun) gun->Advance(forward);
  }
  ErrorCode UnloadCurrentItem(IPlaceGun* gun, bool16) override {
    return gun && gun->IsLoaded() ? gun->Unload(gun->GetNthItem(0)) : kFailure;
  }
};
CREATE_PMINTERFACE(PlaceGunUtils, kPlaceGunUtilsImpl)

const bool gLinkBossesRegistered = [] {
  ComponentRegistry::RegisterBossTable("Host", {{kUtilsBoss, "kUtilsBoss", {{IID_ILINKFACADE, kLinkFacadeImpl}, {PMIID(IPlaceGunUtils::kDefaultIID), kPlaceGunUtilsImpl}}}});
  ComponentRegistry::RegisterBossTable(
      "Host", {{kPlaceGunItemBoss,
                "kPlaceGunItemBoss",
                {{IID_ISCRIPTLABEL, kScriptLabelImpl}, {IID_IGEOMETRY, kGeometryImpl}, {IID_IPAGEITEM, kPageItemImpl}}},
               {kPlaceGunLinkBoss, "kPlaceGunLinkBoss", {{IID_ISCRIPTLABEL, kScriptLabelImpl}, {IID_ILINK, kLinkImpl}}}});
  return true;
}();

}  // namespace

namespace HostDocs {

std::shared_ptr<const std::string> CachedResource(const ILink* link) {
  return link ? static_cast<const Link*>(link)->Cache() : nullptr;
}

void KeepCachedResource(ILink* link, std::shared_ptr<const std::string> bytes) {
  if (link) static_cast<Link*>(link)->SetCache(std::move(bytes));
}

}  // namespace HostDocs

namespace FileTypeRegistry {

uint32 GetFileTypeInfoIDForFile(const IDFile& file) {
  PMString extension = FileUtils::GetExtension(file.GetPathString());
  extension.ToLower();
  for (size_t i = 0; i < sizeof(kKnownFileTypes) / sizeof(kKnownFileTypes[0]); ++i)
    if (extension == PMString(kKnownFileTypes[i].extension)) return static_cast<uint32>(i + 1);
  return 0;
}

FileTypeInfo GetCurrentFileTypeInfo(uint32 id) {
  FileTypeInfo info;
  if (id == 0 || id > sizeof(kKnownFileTypes) / sizeof(kKnownFileTypes[0])) return info;
  info.fFileType = kKnownFileTypes[id - 1].code;
  info.fExtension = PMString(kKnownFileTypes[id - 1].extension);
  return info;
}

}  // namespace FileTypeRegistry

namespace LinkResources {

void RegisterFactory(const std::string& scheme, ClassID factoryBoss) {
  std::lock_guard<std::mutex> lock(gHandlersMutex);
  Factories()[scheme] = factoryBoss;
}

void UnregisterFactory(const std::string& scheme) {
  std::lock_guard<std::mutex> lock(gHandlersMutex);
  Factories().erase(scheme);
}

ILinkResourceHandler* QueryHandler(const UIDRef& link, const URI& uri) {
  const std::string scheme = uri.GetScheme();
  if (scheme.empty() || scheme == "file") return nullptr;
  InterfacePtr<ILinkResourceFactory> factory(QueryFactory(scheme));
  if (!factory) return nullptr;
  InterfacePtr<ILinkResourceHandler> handler(factory->QueryHandler(WideString(scheme.c_str())));
  if (!handler || !handler->Init(link, uri)) return nullptr;
  return handler.forget();
}

ILinkResourceStateUpdater* QueryStateUpdater(const URI& uri) {
  const std::string scheme = uri.GetScheme();
  if (scheme.empty() || scheme == "file") return nullptr;
  InterfacePtr<ILinkResourceFactory> factory(QueryFactory(scheme));
  return factory ? factory->QueryStateUpdater(WideString(scheme.c_str())) : nullptr;
}

void RegisterScheme(const std::string& scheme, Handler handler) {
  std::lock_guard<std::mutex> lock(gHandlersMutex);
  LinkHandlers()[scheme] = std::move(handler);
}

PMString LocalFileOf(const URI& resource) {
  const std::string scheme = resource.GetScheme();
  if (scheme == "file") return PMString(resource.GetPath());
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    const auto found = LinkHandlers().find(scheme);
    if (found == LinkHandlers().end()) return PMString();
    handler = found->second;
  }
  // Called unlocked: a handler may ask anything of the host.
  return handler ? handler(resource) : PMString();
}

}  // namespace LinkResources
