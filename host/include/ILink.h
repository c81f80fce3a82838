#pragma once
// Links of a document: each ties a resource (a file URI or another address)
// to the object of the document it feeds (a placed story or a frame's
// content). A link's labels are its IScriptLabel.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostIDs.h"
#include "IDTime.h"
#include "IPMStream.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "URI.h"
#include "UIDRef.h"

class ILink : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ILINK.Get() };
  // Resource states. Missing and inaccessible resources need a relink; an
  // out-of-date one an update.
  enum ResourceState : int32 {
    kNormal = 0,
    kMissing = 1,
    kOutOfDate = 2,
    kEmbedded = 3,
    kUnknown = 4,
    kInaccessible = 5,
  };
  static bool NeedsRelink(int32 state) { return state == kMissing || state == kInaccessible; }

  // The object the link feeds.
  virtual UID GetObject() const = 0;
  virtual void SetObject(UID object) = 0;
  virtual URI GetResourceURI() const = 0;
  // The resource's local path for a "file:" URI (decoded); "" otherwise.
  virtual PMString GetResourcePath() const = 0;
  virtual void SetResourceURI(const URI& uri) = 0;
  // The state last found (by ILinkFacade::QueryLinkState with a check, an
  // update or a relink), or set.
  virtual int32 GetStoredState() const = 0;
  virtual void SetStoredState(int32 state) = 0;
  // The resource's modification time as the link last knew it.
  virtual IDTime GetResourceModTime() const = 0;
  virtual void SetResourceModTime(const IDTime& time) = 0;

  // The host's cached copy of the resource's bytes. A resource of another
  // scheme than "file" is copied when the host first reads it through its
  // scheme's handler (ILinkFacade::CreateResourceReadStream) and the handler
  // lets it be cached; later reads are served from the copy, which is saved
  // with the document. Pointing the link elsewhere or updating it drops the
  // copy.
  enum CacheState : int32 { kNotCached = 0, kCached = 1 };
  virtual int32 GetResourceCacheState() const = 0;
  // Drops the copy, so that the next read goes to the resource again; the
  // document is changed by it. kFailure when no copy is held.
  virtual ErrorCode UncacheResource() = 0;
};

// The links of one document, in the order they were made.
class ILinkManager : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ILINKMANAGER.Get() };
  virtual int32 GetLinkCount() const = 0;
  virtual UID GetNthLinkUID(int32 n) const = 0;
  // Makes a link of class kPlacedFileLinkBoss or kPlacedStoryLinkBoss to
  // `resource` feeding `object`; its state is found from the resource at once.
  // kInvalidUID for another class.
  virtual UID CreateLink(ClassID linkClass, const URI& resource, UID object) = 0;
  // Removes the link object; kFailure when it is no link of the document.
  virtual ErrorCode DeleteLink(UID link) = 0;
  // The links that feed `object`, in order.
  virtual UIDList GetLinksOfObject(UID object) const = 0;
};

class IDataBase;

// The links of a document found through one of their labels, from the
// document's label index (ScriptLabels), without reading a link.
namespace LinkLabels {
// Each non-empty value of the label `key` that a link carries, once, in the
// order of the values' code points (the order of their UTF-8 texts), with
// the first link in the link manager's order that carries it. Objects other
// than links with the label are passed over. None for no document.
std::vector<std::pair<PMString, UID>> FirstLinkOfEachValue(const IDataBase* db, const PMString& key);
// The links that carry no label `key` (or an empty one), in the link
// manager's order. None for no document.
std::vector<UID> LinksWithout(const IDataBase* db, const PMString& key);
}  // namespace LinkLabels

// The host's link operations, on the utilities boss.
class ILinkFacade : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ILINKFACADE.Get() };
  // The link's state. With `checkResource` the resource is looked at now (a
  // "file:" resource missing on disk is kMissing, unreadable kInaccessible,
  // changed since the link last knew it kOutOfDate) and the state is kept;
  // otherwise the state last found. kUnknown for no link.
  virtual int32 QueryLinkState(const UIDRef& link, bool16 checkResource) = 0;
  // Brings each link of the list up to date with its resource: its
  // modification time is taken from the resource. Without `force` only
  // out-of-date links are updated. kFailure when a link is no link or its
  // resource is missing (the others are updated all the same).
  virtual ErrorCode UpdateLinks(const UIDList& links, bool16 force, int32 uiFlags) = 0;
  // Points the link at `resource` and updates it. kFailure for no link or an
  // empty URI (the link is left as it was).
  virtual ErrorCode RelinkLink(const UIDRef& link, const URI& resource, int32 uiFlags) = 0;
  // Records the resource's modification time in the link.
  virtual ErrorCode SetResourceModTime(const UIDRef& link, const IDTime& time) = 0;
  // Whether the host lets the link be pointed at `resource`: not when it
  // points there already and its resource is in order (nothing would change).
  virtual bool16 CanRelinkLink(const UIDRef& link, const URI& resource) = 0;
  // Removes the links of the list from their document; what their objects
  // show stays.
  virtual void UnlinkLinks(const UIDList& links) = 0;
  // A read stream on the link's resource, owned by the caller: the file of a
  // "file:" URI, else what the scheme's handler streams; nullptr when there
  // is nothing to read.
  virtual IPMStream* CreateResourceReadStream(const UIDRef& link) = 0;
  // The name the host shows for the link: a file's name, else the scheme
  // handler's short name; "" when there is none.
  virtual PMString GetShortResourceName(const UIDRef& link) = 0;
  // Has the scheme's state updater bring the link's state up to date; its
  // error code. kSuccess with nothing done for a "file:" resource or a
  // scheme without an updater.
  virtual ErrorCode UpdateResourceState(const UIDRef& link) = 0;
};

// Resources of a scheme other than "file" are read by the handler of their
// scheme: it names the local file that holds the resource ("" when it names
// none). The host looks at that file for the link's state and time as it does
// for a "file:" resource; a resource without a handler keeps the state last
// set. Handlers are registered once, when a plug-in loads.
namespace LinkResources {
using Handler = std::function<PMString(const URI& resource)>;
void RegisterScheme(const std::string& scheme, Handler handler);
// The local file of the resource: the path of a "file:" URI, the handler's
// answer for another scheme; "" when none is known.
PMString LocalFileOf(const URI& resource);
}  // namespace LinkResources
