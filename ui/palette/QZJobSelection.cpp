#include "QZJobSelection.h"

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

K2Vector<PMString> BuildJobNames(const std::vector<NodeID>& nodes, InterfacePtr<IQZJobsModel>& model) {
  K2Vector<PMString> names;
  for (const NodeID& node : nodes)
    if (const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node)) names.push_back(job->GetJobName(model));
  return names;
}

void SelectPaths(ITreeViewController& tree, const K2Vector<PMString>& paths, bool notify) {
  tree.DeselectAll(notify ? kTrue : kFalse, kTrue);
  for (const PMString& path : paths) tree.Select(QZJobsTONodeID::Create(path), notify ? kTrue : kFalse, kTrue);
}

void SelectJobIDs(ITreeViewController& tree, IQZJobsModel& model, const K2Vector<PMString>& jobIDs, bool notify) {
  tree.DeselectAll(notify ? kTrue : kFalse, kTrue);
  for (const PMString& jobID : jobIDs)
    tree.Select(QZJobsTONodeID::Create(model.GenerateTreeNodeID(jobID)), notify ? kTrue : kFalse, kTrue);
}

}  // namespace QZJobSelection
