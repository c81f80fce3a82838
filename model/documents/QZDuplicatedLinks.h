#pragma once
// A duplicated layout job's working file still links the old job's
// children: on open, each of the job's link records is matched with a link
// of the document and the jobs model relinks it to the duplicated child.
#include <string>
#include <unordered_map>
#include <vector>

#include "PMString.h"
#include "UIDRef.h"

namespace QZDuplicatedLinks {

// The document's managed links, indexed once by what a link record can
// match them by: the link-to ID, the asset ID of the link's path or of its
// path before conversion, and, for a promise, the job its path names. Each
// link is claimed at most once; among the links a record matches, the
// earliest in the document's list is taken.
class LinkMatcher {
 public:
  // `links` in the document's order; unmanaged links are never matched.
  LinkMatcher(const UIDRef& doc, const UIDList& links);
  // The link for the record, taken out of the unclaimed links; the invalid
  // UIDRef when none matches.
  UIDRef Take(const PMString& assetID, const PMString& linkToID);
  // The links no record claimed, in the document's order.
  UIDList Remaining() const;

 private:
  // The links of one key, in ascending positions; most keys have one, kept
  // without a vector of its own.
  struct Candidates {
    size_t first = 0;
    std::vector<size_t> more;
    size_t next = 0;  // the first not yet known to be claimed
    size_t Count() const { return 1 + more.size(); }
    size_t At(size_t n) const { return n == 0 ? first : more[n - 1]; }
  };
  using Index = std::unordered_map<std::u16string, Candidates>;
  static void Add(Index& index, std::u16string key, size_t position);
  size_t FirstUnclaimed(Index& index, const std::u16string& key);

  UIDList fLinks;
  std::vector<bool> fClaimed;
  Index fByLinkToID;
  Index fByAssetID;
  Index fByPromisedJob;
};

// The job of an asset ID: the folder part before its first "/".
PMString JobOfAssetID(const PMString& assetID);

// Whether the job's children had to be relinked; relinks them when so.
bool16 HandleDuplicatedJobWithChildren(const PMString& className, const PMString& jobID, const UIDRef& doc);

}  // namespace QZDuplicatedLinks
