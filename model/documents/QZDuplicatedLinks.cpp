/*
 * Pairs the link records of a job whose children are to be relinked with the links that stand in
 * its opened document. The entry point checks the model's relink state, then walks the job's
 * records in order and asks one matcher for a link for each. The matcher reads labels and paths
 * once, when it is built, into three indexes: link-to ID, asset ID and promised job. Its claimed
 * flags, shared by the three indexes, keep a link from going to two records. Links still unclaimed
 * after the last record are handed to the relink failure step.
 */
#include "QZDuplicatedLinks.h"

#include <limits>
#include <memory>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMDocumentLinks.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "ModelLog.h"
#include "QZDocumentSignals.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZLinkRelinks.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace QZDuplicatedLinks {

namespace {
// The largest value, so a failed lookup loses every comparison with a real position and Take can
// pick the smallest without a special case.
constexpr size_t kNone = std::numeric_limits<size_t>::max();
}  // namespace

namespace {
// The part before the first slash: "J12/A7" gives "J12". Without a slash the result is empty,
// which the lookups treat as no match.
std::u16string JobOf(const std::u16string& assetID) {
  const size_t slash = assetID.find(u'/');
  return slash == std::u16string::npos ? std::u16string() : assetID.substr(0, slash);
}
}  // namespace

PMString JobOfAssetID(const PMString& assetID) { return PMString(JobOf(assetID.GetUTF16())); }

LinkMatcher::LinkMatcher(const UIDRef& doc, const UIDList& links) : fLinks(links), fClaimed(links.Length(), false) {
  static const PMString kJobIDKey(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall);
  static const PMString kLinkToIDKey(QZLabelKeys::kLinkToID, PMString::kDontTranslateDuringCall);
  static const PMString kOriginalKey(QZLabelKeys::kOriginalLinkPath, PMString::kDontTranslateDuringCall);
  static const PMString kIsPromiseKey(QZLabelKeys::kIsPromise, PMString::kDontTranslateDuringCall);
  static const PMString kTrueText("true");
  IDataBase* db = links.GetDataBase() ? links.GetDataBase() : doc.GetDataBase();
  const size_t count = static_cast<size_t>(links.Length());
  fByLinkToID.reserve(count);
  fByAssetID.reserve(count);
  // Without a database the indexes stay empty: Take finds nothing and Remaining returns the whole
  // list.
  if (!db) return;

  // The labels come from the document's label index, not from each link:
  // the documents of duplicated layouts hold thousands of links.
  std::unordered_multimap<int32, size_t> positions;  // UID -> its positions in the list
  positions.reserve(count);
  for (size_t i = 0; i < count; ++i) positions.emplace(links[static_cast<int32>(i)].Get(), i);
  struct Labels {
    PMString jobID, linkToID, original;
    bool promise = false;
  };
  std::vector<Labels> labels(count);
  // An object that carries a label but is not in the list has an empty range here and is passed
  // over.
  const auto each = [&positions](UID uid, const auto& take) {
    const auto range = positions.equal_range(uid.Get());
    for (auto at = range.first; at != range.second; ++at) take(at->second);
  };
  for (auto& labelled : ScriptLabels::ObjectsWithKey(db, kJobIDKey))
    each(labelled.first, [&](size_t p) { labels[p].jobID = std::move(labelled.second); });
  for (auto& labelled : ScriptLabels::ObjectsWithKey(db, kLinkToIDKey))
    each(labelled.first, [&](size_t p) { labels[p].linkToID = std::move(labelled.second); });
  for (auto& labelled : ScriptLabels::ObjectsWithKey(db, kOriginalKey))
    each(labelled.first, [&](size_t p) { labels[p].original = std::move(labelled.second); });
  for (UID uid : ScriptLabels::ObjectsWith(db, kIsPromiseKey, kTrueText))
    each(uid, [&](size_t p) { labels[p].promise = true; });

  // Positions are added in ascending order; Add's duplicate check and the choice of the first free
  // link both rest on it.
  for (size_t position = 0; position < count; ++position) {
    const Labels& label = labels[position];
    // A link without a job label enters no index, so Take cannot return it and it ends up in
    // Remaining.
    if (label.jobID.IsEmpty()) continue;
    Add(fByLinkToID, label.linkToID.GetUTF16(), position);
    // The link's path as the document utilities read it.
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(UIDRef(db, links[static_cast<int32>(position)]));
    // Such a link can still be found by its link-to ID, which was added above.
    if (!hostLink) continue;
    PMString path = hostLink->GetResourcePath();
    if (path.IsEmpty()) path = PMString(hostLink->GetResourceURI().GetURI());
    Add(fByAssetID, QZLinkRelinks::GetAssetIdFromPath(path).GetUTF16(), position);
    // The link answers to its original path as well as its present one, so a record naming either
    // asset finds it.
    if (!label.original.IsEmpty()) Add(fByAssetID, QZLinkRelinks::GetAssetIdFromPath(label.original).GetUTF16(), position);
    // A promise stands for the job its own path names, and only for it.
    if (label.promise && label.jobID == CJobFileManager::GetJobIDFromFile(IDFile(path)))
      Add(fByPromisedJob, label.jobID.GetUTF16(), position);
  }
}

// Looking at the last candidate is enough because positions arrive in order: if link 4 has the
// same asset ID in its path and its original path, the second call finds 4 at the end and adds
// nothing.
void LinkMatcher::Add(Index& index, std::u16string key, size_t position) {
  // An empty key identifies nothing.
  if (key.empty()) return;
  const auto [entry, added] = index.try_emplace(std::move(key));
  Candidates& candidates = entry->second;
  if (added) {
    candidates.first = position;
  } else if (candidates.At(candidates.Count() - 1) != position) {
    candidates.more.push_back(position);
  }
}

// Only looks; claiming is left to Take. The cursor can move past claimed links for good because a
// claim is never undone, so repeated lookups of one key do not rescan them.
size_t LinkMatcher::FirstUnclaimed(Index& index, const std::u16string& key) {
  if (key.empty()) return kNone;
  const auto found = index.find(key);
  if (found == index.end()) return kNone;
  Candidates& candidates = found->second;
  while (candidates.next < candidates.Count() && fClaimed[candidates.At(candidates.next)]) ++candidates.next;
  return candidates.next < candidates.Count() ? candidates.At(candidates.next) : kNone;
}

// No index has precedence; the earliest link in the list wins. If the link-to ID leads to position
// 5 and the asset ID to position 2, link 2 is claimed and 5 stays free for a later record.
UIDRef LinkMatcher::Take(const PMString& assetID, const PMString& linkToID) {
  const std::u16string asset = assetID.GetUTF16();
  size_t best = FirstUnclaimed(fByLinkToID, linkToID.GetUTF16());
  for (size_t position : {FirstUnclaimed(fByAssetID, asset), FirstUnclaimed(fByPromisedJob, JobOf(asset))})
    if (position < best) best = position;
  if (best == kNone) return kInvalidUIDRef;
  fClaimed[best] = true;
  return fLinks.GetRef(static_cast<int32>(best));
}

UIDList LinkMatcher::Remaining() const {
  UIDList remaining(fLinks.GetDataBase());
  for (int32 i = 0; i < fLinks.Length(); ++i)
    if (!fClaimed[static_cast<size_t>(i)]) remaining.Append(fLinks[i]);
  return remaining;
}

namespace {

void UpdateDuplicatedLinks(const PMString& className, const PMString& jobID, const UIDRef& doc, IQZJobsModel& model) {
  ModelLogInfo(className, "UpdateDuplicatedLinks", PMString());
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model.FindJob(jobID)));
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!job || !docs || !utils) return;
  model.DownloadLinkedJobs(model.GetLinkedJobTOs(jobID), doc, kFalse);
  const K2Vector<CQZLinkTO> records = job->GetLinkListTO().GetLinkTOs();
  ModelLogInfo(className, "UpdateDuplicatedLinks",
               PMString(" - nJobLinksCount : ") + utils->GetAsString(static_cast<int32>(records.size())));
  // One matcher serves all records: two records with the same asset ID get two different links, in
  // list order.
  LinkMatcher matcher(doc, docs->GetDocLinkUIDList(doc));
  for (size_t n = 0; n < records.size(); ++n) {
    const PMString assetID = records[n].GetAssetId();
    ModelLogInfo(className, "FindLinkUIDRef", PMString(" - strAssetID : ") + assetID);
    const UIDRef link = matcher.Take(assetID, records[n].GetClientLinkToId());
    ModelLogInfo(className, "FindLinkUIDRef",
                 PMString(link.GetDataBase() ? "- tLinkRef : Found" : "- tLinkRef : Not Found"));
    // The record is skipped but n still advances, so the index passed to the model stays the
    // record's place in the job's link list.
    if (!link.GetDataBase()) continue;
    ModelLogInfo(className, "UpdateDuplicatedNthLink", PMString());
    const int32 index = static_cast<int32>(n);
    model.UpdateLinkAssetId(jobID, index, docs->GetLinkName(doc, link.GetUID()));
    model.UpdateLinkRef(jobID, index, link);
  }
  // Must follow the loop: any earlier, links that a later record would claim could be offered for
  // losing their job labels.
  const UIDList remaining = matcher.Remaining();
  if (remaining.Length() > 0) QZDocumentSignals::HandleRelinkFailureLinks(className, doc, remaining);
}

}  // namespace

// The result says whether the model wanted the children relinked, not whether links were matched:
// it is kTrue even when the update stops early for want of the job or the utilities.
bool16 HandleDuplicatedJobWithChildren(const PMString& className, const PMString& jobID, const UIDRef& doc) {
  ModelLogInfo(className, "HandleDuplicatedJobWithChildren", PMString());
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!model) return kFalse;
  const bool16 relink = model->IsRelinkChildren(jobID);
  if (relink) UpdateDuplicatedLinks(className, jobID, doc, *model);
  return relink;
}

}  // namespace QZDuplicatedLinks
