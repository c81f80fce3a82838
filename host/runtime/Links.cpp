// Links of documents, the host's link operations and the place gun.
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "FileUtils.h"
#include "HostResponders.h"
#include "ILink.h"
#include "IPlaceGun.h"
#include "HostAlerts.h"
#include "IDocumentCommands.h"

namespace {

using HostDocs::DataBase;
using HostDocs::OwnerOf;
using HostDocs::Touch;

class Link : public CPMUnknown<ILink> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetObject() const override { return fObject; }
  void SetObject(UID object) override { Set(fObject, object); }
  URI GetResourceURI() const override { return fResource; }
  PMString GetResourcePath() const override {
    return fResource.GetScheme() == "file" ? PMString(fResource.GetPath()) : PMString();
  }
  void SetResourceURI(const URI& uri) override { Set(fResource, uri); }
  int32 GetStoredState() const override { return fState; }
  void SetStoredState(int32 state) override { Set(fState, state); }
  IDTime GetResourceModTime() const override { return fModTime; }
  void SetResourceModTime(const IDTime& time) override { Set(fModTime, time); }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    field = value;
    Touch(GetBoss());
  }
  UID fObject;
  URI fResource;
  int32 fState = kNormal;
  IDTime fModTime;
};
CREATE_PMINTERFACE(Link, kLinkImpl)

std::mutex gHandlersMutex;
std::map<std::string, LinkResources::Handler>& Handlers() {
  static std::map<std::string, LinkResources::Handler> handlers;
  return handlers;
}

// What the resource's file looks like on disk now; the stored state for a
// resource whose file no handler names.
int32 CurrentState(const ILink* link, IDTime* diskTime) {
  const PMString path = LinkResources::LocalFileOf(link->GetResourceURI());
  if (path.IsEmpty()) return link->GetStoredState();
  const IDFile file(path);
  if (!FileUtils::DoesFileExist(file) || FileUtils::IsDirectory(file)) return ILink::kMissing;
  if (::access(file.GetPath().c_str(), R_OK) != 0) return ILink::kInaccessible;
  IDTime onDisk;
  if (!AFile::GetAttribute(file, AFile::kModificationTime, &onDisk)) return ILink::kInaccessible;
  if (diskTime) *diskTime = onDisk;
  const IDTime known = link->GetResourceModTime();
  return known.GetRawTime() != 0 && known != onDisk ? ILink::kOutOfDate : ILink::kNormal;
}

// Takes the resource as it is now: its time, and the state that follows.
ErrorCode Refresh(ILink* link) {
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
    const std::vector<UID> links = Links();
    return n < 0 || n >= static_cast<int32>(links.size()) ? kInvalidUID : links[static_cast<size_t>(n)];
  }
  UID CreateLink(ClassID linkClass, const URI& resource, UID object) override {
    DataBase* db = OwnerOf(GetBoss());
    if (!db || !IsLinkClass(linkClass)) return kInvalidUID;
    const UID uid = db->NewUID(linkClass);
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(db, uid));
    if (!link) return kInvalidUID;
    link->SetObject(object);
    link->SetResourceURI(resource);
    Refresh(link);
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
  // Links in the order they were made: UIDs only grow.
  std::vector<UID> Links() const {
    std::vector<UID> links;
    if (const DataBase* db = OwnerOf(GetBoss())) {
      links = db->UIDsOfClass(kPlacedFileLinkBoss);
      const std::vector<UID> stories = db->UIDsOfClass(kPlacedStoryLinkBoss);
      links.insert(links.end(), stories.begin(), stories.end());
      std::sort(links.begin(), links.end());
    }
    return links;
  }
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

 private:
  K2Vector<URI> fItems;
};
CREATE_PMINTERFACE(PlaceGun, kPlaceGunImpl)

const bool gLinkBossesRegistered = [] {
  ComponentRegistry::RegisterBossTable("Host", {{kUtilsBoss, "kUtilsBoss", {{IID_ILINKFACADE, kLinkFacadeImpl}}}});
  return true;
}();

}  // namespace

namespace LinkResources {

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
