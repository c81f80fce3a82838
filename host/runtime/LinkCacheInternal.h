#pragma once
// The cached copies of links' resources, as the document file keeps them.
// Not part of the public API.
#include <memory>
#include <string>

class ILink;

namespace HostDocs {
// The link's copy of its resource's bytes; nullptr when it holds none.
std::shared_ptr<const std::string> CachedResource(const ILink* link);
// Makes `bytes` the link's copy (nullptr: none), as a document is read.
void KeepCachedResource(ILink* link, std::shared_ptr<const std::string> bytes);
}  // namespace HostDocs
