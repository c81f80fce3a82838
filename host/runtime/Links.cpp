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
    fPath = uri.GetScheme() == "file" ? PMString(uri.GetPath()) : PMString();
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
  bool fMaking = false;  // a new link is told as added, not as modified
  UID fSelf;
  UID fObject;
  URI fResource;
  PMString fPath;  // of fResource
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
std::map<std::string, LinkResources::Handler>& Handlers() {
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
  PMString path = link->GetResourcePath();
  if (path.IsEmpty()) path = LinkResources::LocalFileOf(link->GetResourceURI());
  if (path.IsEmpty()) {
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
  const IDFile file(path);
  // One stat for all four questions where it can answer them: a link check
  // runs per link of a document, often for hundreds of links at once, and
  // each call into the system costs more than the rest of the check.
  bool directory = false, timeKnown = false, readable = false;
  IDTime onDisk;
  if (!HostFiles::StatFile(file, &directory, &onDisk, &timeKnown, &readable) || directory) return ILink::kMissing;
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
    for (UID uid : Links()) {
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

class PlaceGun : public CPMUnknown<IPlaceGun> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode LoadPlaceGun(const K2Vector<URI>& resources, int32 uiFlags) override {
    if (resources.empty()) return kFailure;
    for (const URI& r : resources)
      if (r.IsEmpty()) return kFailure;
    if (uiFlags == K2::kFullUI) {
      for (const URI& r : resources) {
        if (fItems.Location(r) >= 0) continue;
        const int32 button = HostAlerts::ShowAlert(PMString("Import Options"), PMString(r.GetURI().c_str()), 0,
                                                   {PMString("OK"), PMString("Cancel")});
        if (button == 1) return kImportCancelled;
      }
    }
    fItems = resources;
    return kSuccess;
  }
  bool16 IsLoaded() const override { return fItems.empty() ? kFalse : kTrue; }
  int32 GetItemCount() const override { return fItems.Length(); }
  URI GetNthItem(int32 n) const override {
    return n < 0 || n >= fItems.Length() ? URI() : fItems[static_cast<size_t>(n)];
  }
  ErrorCode Unload(const URI& resource) override {
    const int32 at = fItems.Location(resource);
    if (at < 0) return kFailure;
    fItems.Remove(at);
    return kSuccess;
  }
  void Abort() override { fItems.clear(); }
  void Advance(bool16 forward) override {
    if (fItems.Length() < 2) return;
    if (forward) {
      const URI current = fItems[0];
      fItems.Remove(0);
      fItems.push_back(current);
    } else {
      const URI last = fItems[static_cast<size_t>(fItems.Length() - 1)];
      fItems.Remove(fItems.Length() - 1);
      fItems.Insert(last, 0);
    }
  }

 private:
  K2Vector<URI> fItems;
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
  Handlers()[scheme] = std::move(handler);
}

PMString LocalFileOf(const URI& resource) {
  const std::string scheme = resource.GetScheme();
  if (scheme == "file") return PMString(resource.GetPath());
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    const auto found = Handlers().find(scheme);
    if (found == Handlers().end()) return PMString();
    handler = found->second;
  }
  // Called unlocked: a handler may ask anything of the host.
  return handler ? handler(resource) : PMString();
}

}  // namespace LinkResources
