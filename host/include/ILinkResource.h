#pragma once
// Link resources of URI schemes other than "file". A plug-in registers, for
// each scheme it serves, the boss of its resource factory; the host asks the
// factory for a handler, which names, types and reads a resource, and for a
// state updater, which tells the host when a resource has changed. Handlers
// and updaters are made per request and belong to the caller.
#include <string>

#include "IDFile.h"
#include "IPMStream.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"
#include "URI.h"
#include "WideString.h"

// What the host knows of a kind of file: a four-character type code (the
// first character in the most significant byte; 0 when unknown) and the
// extension it goes by.
struct FileTypeInfo {
  uint32 fFileType = 0;
  PMString fExtension;
};

namespace FileTypeRegistry {
// The ID of the file type the file's name says (its extension, any case);
// 0 for a name the host knows no type for. The file need not exist.
uint32 GetFileTypeInfoIDForFile(const IDFile& file);
// The file type of an ID; the empty info for 0 or an unknown ID.
FileTypeInfo GetCurrentFileTypeInfo(uint32 id);
}  // namespace FileTypeRegistry

class ILinkResourceHandler : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x8C3F };
  virtual bool16 Init(const UIDRef& resource, const URI& uri) = 0;
  virtual bool16 IsResourceURIValid(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 AreResourceIdsEquivalent(const URI& a, const URI& b) const = 0;
  virtual FileTypeInfo GetResourceDataType(const UIDRef& resource, const URI& uri) const = 0;
  virtual WideString GetShortResourceName(const UIDRef& resource, const URI& uri, bool16 forUI) const = 0;
  virtual WideString GetLongResourceName(const UIDRef& resource, const URI& uri, bool16 forUI) const = 0;
  virtual WideString GetResourceStateInfo(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 AreStampsEquivalent(const WideString& a, const WideString& b) const = 0;
  virtual bool16 CanReadResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanWriteResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanReadWriteResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanCreateResourceStream(const UIDRef& resource, const URI& uri) const = 0;
  // A read stream on the resource's bytes, owned by the caller; nullptr
  // when there is nothing to read.
  virtual IPMStream* CreateResourceReadStream(const UIDRef& resource, const URI& uri) const = 0;
  virtual IPMStream* CreateResourceWriteStream(const UIDRef& resource, const URI& uri) const = 0;
  virtual IPMStream* CreateResourceReadWriteStream(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanCacheResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanEmbedResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanUnembedResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanCopyToFile(const UIDRef& resource, const URI& uri) const = 0;
  virtual ErrorCode CopyToFile(const UIDRef& resource, const URI& uri, const IDFile& file) const = 0;
  virtual bool16 CanEditResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual ErrorCode EditResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanRevealResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual ErrorCode RevealResource(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanRevealResourceInBridge(const UIDRef& resource, const URI& uri) const = 0;
  virtual ErrorCode RevealResourceInBridge(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanRevealResourceInCloudLibraries(const UIDRef& resource, const URI& uri) const = 0;
  virtual ErrorCode RevealResourceInCloudLibraries(const UIDRef& resource, const URI& uri) const = 0;
  virtual bool16 CanRevealResourceInMiniBridge(const UIDRef& resource, const URI& uri) const = 0;
  virtual ErrorCode RevealResourceInMiniBridge(const UIDRef& resource, const URI& uri) const = 0;
};

class ILinkResourceStateUpdater : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x8C40 };
  // `resource` is the link whose resource is meant (on this host a link
  // holds its resource).
  virtual ErrorCode UpdateResourceStateSync(const UIDRef& resource) = 0;
  virtual ErrorCode UpdateResourceStateAsync(const UIDRef& resource) = 0;
  virtual void CancelUpdateResourceState(const UIDRef& resource) = 0;
  virtual void WaitForUpdateResourceStateCompletion(const UIDRef& resource) = 0;
  virtual ErrorCode ResolveResource(const UIDRef& resource) = 0;
};

class ILinkResourceFactory : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x8C3E };
  virtual void GetSchemes(K2Vector<WideString>& schemes) const = 0;
  // A new handler or updater for the scheme, with one reference; nullptr
  // when none can be made.
  virtual ILinkResourceHandler* QueryHandler(const WideString& scheme) const = 0;
  virtual ILinkResourceStateUpdater* QueryStateUpdater(const WideString& scheme) const = 0;
};

namespace LinkResources {
// The plug-in's resource description: the factory boss serving `scheme`
// (lower case). Registered when a plug-in loads; the factory is made only
// when a resource of the scheme is first asked for, and only when it lists
// the scheme.
void RegisterFactory(const std::string& scheme, ClassID factoryBoss);
void UnregisterFactory(const std::string& scheme);
// A handler for the resource's scheme, initialised on the resource; nullptr
// for "file" resources and schemes no factory serves.
ILinkResourceHandler* QueryHandler(const UIDRef& link, const URI& uri);
ILinkResourceStateUpdater* QueryStateUpdater(const URI& uri);
}  // namespace LinkResources
