#include "QZJobSelection.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "IQZJobTreePlaces.h"
#include "QZJobsTONodeID.h"

namespace QZJobSelection {

K2Vector<PMString> BuildJobs(const std::vector<NodeID>& nodes, bool withChildren, bool bareIDs,
                             const ChildrenOf& children) {
  K2Vector<PMString> jobs;
  for (const NodeID& node : nodes) {
    const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node);
    if (!job) continue;
    jobs.push_back(job->GetJobID(bareIDs ? kTrue : kFalse));
    if (!withChildren || !children) continue;
    for (const PMString& child : children(job->GetJobID(kTrue))) jobs.push_back(child);
  }
  return jobs;
}

std::vector<NodeID> OnePerJob(std::vector<NodeID> nodes) {
  // The selection is asked for many times whenever a menu's items are
  // enabled, and mostly lists each job once: the IDs' hashes are compared
  // first, and the IDs themselves only when two hashes meet.
  std::vector<size_t> hashes;
  hashes.reserve(nodes.size());
  for (const NodeID& node : nodes)
    if (const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node))
      hashes.push_back(std::hash<std::u16string>()(job->GetJobID(kTrue).GetUTF16()));
  std::sort(hashes.begin(), hashes.end());
  if (std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end()) return nodes;
  std::vector<NodeID> kept;
  kept.reserve(nodes.size());
  std::unordered_set<std::u16string> jobs;
  for (NodeID& node : nodes) {
    const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node);
    if (!job || jobs.insert(job->GetJobID(kTrue).GetUTF16()).second) kept.push_back(std::move(node));
  }
  return kept;
}

K2Vector<PMString> FirstJobs(const ITreeViewController& tree, size_t most) {
  K2Vector<PMString> jobs;
  if (most == 0) return jobs;
  tree.VisitSelectedItems([&jobs, most](const NodeID& node) {
    const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node);
    if (!job) return true;
    PMString id = job->GetJobID(kTrue);
    if (std::find(jobs.begin(), jobs.end(), id) == jobs.end()) jobs.push_back(std::move(id));
    return jobs.size() < most;
  });
  return jobs;
}

bool AnySlice(const ITreeViewController& tree, size_t slice,
              const std::function<bool(const K2Vector<PMString>& jobIDs)>& ask) {
  const size_t most = std::max<size_t>(slice, 1);
  K2Vector<PMString> jobs;
  bool answered = false;
  tree.VisitSelectedItems([&](const NodeID& node) {
    if (const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node)) jobs.push_back(job->GetJobID(kTrue));
    if (jobs.size() < most) return true;
    answered = ask(jobs);
    jobs.clear();
    return !answered;
  });
  if (!answered && !jobs.empty()) answered = ask(jobs);
  return answered;
}

K2Vector<PMString> BuildJobNames(const std::vector<NodeID>& nodes, InterfacePtr<IQZJobsModel>& model) {
  K2Vector<PMString> names;
  for (const NodeID& node : nodes)
    if (const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node)) names.push_back(job->GetJobName(model));
  return names;
}

bool NameMatches(const PMString& name, const PMString& searched) {
  if (searched.IsEmpty()) return false;
  const auto lower = [](std::u16string text) {
    for (char16_t& unit : text)
      if (std::iswupper(static_cast<wint_t>(unit))) unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
    return text;
  };
  return lower(name.GetUTF16()).find(lower(searched.GetUTF16())) != std::u16string::npos;
}

// The selection is replaced in one go: the tree and whoever watches it hear
// of the new selection once, not once per job.
void SelectPaths(ITreeViewController& tree, const K2Vector<PMString>& paths, bool notify) {
  // The list is made before the old selection is freed: a list of thousands
  // asked for just after thousands of small blocks were freed makes the
  // allocator sweep them all first.
  std::vector<NodeID> nodes;
  nodes.reserve(paths.size());
  for (const PMString& path : paths) nodes.push_back(QZJobsTONodeID::Create(path));
  SelectNodes(tree, std::move(nodes), notify);
}

void SelectNodes(ITreeViewController& tree, std::vector<NodeID>&& nodes, bool notify) {
  tree.DeselectAll(notify ? kTrue : kFalse, kTrue);
  tree.SelectNodes(std::move(nodes), notify ? kTrue : kFalse);
}

void SelectJobIDs(ITreeViewController& tree, IQZJobsModel& model, const K2Vector<PMString>& jobIDs, bool notify) {
  std::vector<NodeID> nodes;  // made first, as in SelectPaths
  nodes.reserve(jobIDs.size());
  tree.DeselectAll(notify ? kTrue : kFalse, kTrue);
  // The model says with each node where it found the job, so the tree's
  // check that the node stands in the list does not look it up again.
  InterfacePtr<IQZJobTreePlaces> places(&model, IID_IQZJOBTREEPLACES);
  for (const PMString& jobID : jobIDs) {
    if (!places) {
      nodes.push_back(NodeID(new QZJobsTONodeID(model.GenerateTreeNodeID(jobID))));
      continue;
    }
    int32 index = -1;
    uint64 version = 0;
    auto* node = new QZJobsTONodeID(places->GenerateTreeNodeID(jobID, index, version));
    node->SetTopLevelPlace(index, version);
    nodes.push_back(NodeID(node));
  }
  tree.SelectNodes(std::move(nodes), notify ? kTrue : kFalse);
}

bool AllRowsOf(const K2Vector<PMString>& paths, const PMString& jobID) {
  return !paths.empty() && std::all_of(paths.begin(), paths.end(), [&](const PMString& path) {
    return QZJobsTONodeID(path).GetJobID(kTrue) == jobID;
  });
}

K2Vector<PMString> RowsOfNote(const K2Vector<PMString>& shownPaths, const PMString& noteJobID) {
  return AllRowsOf(shownPaths, noteJobID) ? shownPaths : K2Vector<PMString>{noteJobID};
}

}  // namespace QZJobSelection
