/*
 * Looks up links of a document by walking the list from QZDocumentLinks::AllLinks and stopping at
 * the first hit. One search compares the displayed file name and can pass over links labelled with
 * a job ID, the other compares full resource URIs. GetLinkedFrameUIDRef builds on the URI search,
 * applied to the front document. No state is kept between calls, so each search reads the links
 * afresh.
 */
#include "QZMatchingLinks.h"

#include <string>

#include "CQZMDocumentLinks.h"
#include "ComponentModel.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZDocumentFiles.h"
#include "URI.h"

namespace QZMatchingLinks {

PMString GetLinkName(const UIDRef& link) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  if (!hostLink) return PMString();
  const PMString path = hostLink->GetResourcePath();
  if (!path.IsEmpty()) return IDFile(path).GetFileName();
  // Without a resource path the name comes from the URI: "/a/b/story.icml" gives "story.icml", and
  // a path without a slash is taken whole.
  const std::string resourcePath = hostLink->GetResourceURI().GetPath();
  const size_t slash = resourcePath.find_last_of('/');
  return PMString(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1));
}

UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, bool16 unmanagedOnly) {
  const UIDList links = QZDocumentLinks::AllLinks(doc);
  for (int32 i = 0; i < links.Length(); ++i) {
    const UIDRef link = links.GetRef(i);
    if (GetLinkName(link) != name) continue;
    if (unmanagedOnly && !QZLabels::Read(link, QZLabelKeys::kJobID).IsEmpty()) continue;
    return link;
  }
  return kInvalidUIDRef;
}

UIDRef GetLinkUIDRef(const PMString& path, const UIDRef& doc) {
  if (path.IsEmpty() || !doc.GetDataBase()) return kInvalidUIDRef;
  // The path is turned into a URI first because links are compared by URI text, which must match
  // exactly.
  const std::string wanted = URI::FromFile(IDFile(path)).GetURI();
  const UIDList links = QZDocumentLinks::AllLinks(doc);
  for (int32 i = 0; i < links.Length(); ++i) {
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(links.GetRef(i));
    if (hostLink && hostLink->GetResourceURI().GetURI() == wanted) return links.GetRef(i);
  }
  return kInvalidUIDRef;
}

UIDRef GetLinkedFrameUIDRef(const PMString& path) {
  const UIDRef front = qzdocs::GetFrontDocRef();
  const UIDRef link = GetLinkUIDRef(path, front);
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  // No link to the file: no object, rather than one made of a stale UID.
  if (!hostLink) return kInvalidUIDRef;
  return UIDRef(front.GetDataBase(), hostLink->GetObject());
}

}  // namespace QZMatchingLinks
