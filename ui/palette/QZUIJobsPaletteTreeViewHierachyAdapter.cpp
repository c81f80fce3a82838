// The jobs tree's hierarchy adapter, on every jobs panel's tree view.
#include "QZUIJobsPaletteTreeViewHierachyAdapter.h"

#include "CJobsUIUtils.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IQZJobTreePlaces.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITreeViewTopRows.h"
#include "QZJobsTONodeID.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"

namespace {
const PMString kNoPath;
// The job node a NodeID wraps, told by its node type (no other class has it):
// the tree asks this of every node it places or selects.
const QZJobsTONodeID* JobNodeOf(const NodeID& node) {
  return node.GetNodeType() == kQZJobsTONodeType ? static_cast<const QZJobsTONodeID*>(node.Get()) : nullptr;
}
const PMString& PathOf(const NodeID& node) {
  const QZJobsTONodeID* job = JobNodeOf(node);
  return job ? job->GetPath() : kNoPath;
}
// The path's own segment (up to its first "@"); a path without "@" is its
// own segment and is handed on as it is, uncopied.
const PMString& OwnSegment(const PMString& path, PMString& cut) {
  const int32 at = path.IndexOfCharacter(u'@');
  if (at < 0) return path;
  cut = path.Substring(0, at);
  return cut;
}
PMString OwnSegment(const PMString& path) {
  PMString cut;
  return OwnSegment(path, cut);
}
}  // namespace

NodeID QZJobsTreeHierarchy::GetRootNode() const { return QZJobsTONodeID::Create(PMString()); }

NodeID QZJobsTreeHierarchy::GetParentNode(const NodeID& node) const {
  // The root is the node of the empty path: told by the path, without making
  // a root to compare with (the tree asks this for every row it places).
  const QZJobsTONodeID* job = JobNodeOf(node);
  if (!job || job->GetPath().IsEmpty()) return kInvalidNodeID;
  return NodeID(job->GetParentNode());
}

int32 QZJobsTreeHierarchy::GetNumChildren(InterfacePtr<IQZJobsModel>& model, const NodeID& node,
                                          const IsExpanded& isExpanded) const {
  try {
    if (node == GetRootNode()) return CJobsUIUtils::GetJobsCount(model, PMString(), 0);
    const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node);
    if (!job || !isExpanded) return 0;
    // An expanded row's children are fetched from the server the first time
    // only: the job's record keeps them and says it has them.
    return job->GetChildCount(model, isExpanded(node) ? kTrue : kFalse);
  } catch (const std::exception& error) {
    InterfacePtr<IQZServerFacade> server(QZServices::ServerFacade());
    if (server && server->IsConnected()) {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (utils) utils->HandleException(error);
    }
    return 0;
  }
}

NodeID QZJobsTreeHierarchy::GetNthChild(InterfacePtr<IQZJobsModel>& model, const NodeID& parent, int32 nth) const {
  if (parent == GetRootNode()) return QZJobsTONodeID::Create(CJobsUIUtils::GetJobID(model, nth, PMString()));
  if (nth < 0) return kInvalidNodeID;
  const PMString& parentPath = PathOf(parent);
  const PMString childID = CJobsUIUtils::GetJobID(model, nth, OwnSegment(parentPath));
  return QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(childID, parentPath));
}

int32 QZJobsTreeHierarchy::GetChildIndex(InterfacePtr<IQZJobsModel>& model, const NodeID& parent,
                                         const NodeID& child) const {
  PMString parentCut;
  PMString childCut;
  return CJobsUIUtils::GetChildIndex(model, OwnSegment(PathOf(parent), parentCut),
                                     OwnSegment(PathOf(child), childCut));
}

namespace {

// The jobs model of the panel above a tree, and its IQZJobTreePlaces. The
// tree asks for it at every row it places and every node it selects, so the
// answer is kept for as long as no widget anywhere moved or went: while the
// widget tree keeps its shape the panel above is the same one (and alive, as
// it holds the tree), so a fresh look-up would find the same model. Both are
// kept borrowed, for that long only.
class PanelJobModel {
 public:
  // The model, borrowed; nullptr when no panel above carries one.
  IQZJobsModel* Model(const IPMUnknown* tree) const {
    Refresh(tree);
    return fModel;
  }
  // The model's places, borrowed; nullptr when it has none.
  IQZJobTreePlaces* Places(const IPMUnknown* tree) const {
    Refresh(tree);
    return fPlaces;
  }

 private:
  void Refresh(const IPMUnknown* tree) const {
    const uint64 version = HostWidgets::GetWidgetTreeVersion();
    if (fFound && fVersion == version) return;
    InterfacePtr<IQZJobsModel> found(static_cast<IQZJobsModel*>(HostWidgets::QueryParentFor(tree, IID_IQZJOBSMODEL)));
    fModel = found.get();
    InterfacePtr<IQZJobTreePlaces> places(found.get(), IID_IQZJOBTREEPLACES);
    fPlaces = places.get();
    fVersion = version;
    fFound = true;
  }
  mutable IQZJobsModel* fModel = nullptr;
  mutable IQZJobTreePlaces* fPlaces = nullptr;
  mutable uint64 fVersion = 0;
  mutable bool fFound = false;
};

// Whether a node made by the panel's model stands, now, among the top-level
// jobs where the model found it: only while the model's list keeps the
// version it had then (any change to the list gives it a new one).
bool IsKnownTopLevelJob(const PanelJobModel& panel, const IPMUnknown* tree, const NodeID& node, int32& index) {
  const QZJobsTONodeID* job = JobNodeOf(node);
  if (!job) return false;
  IQZJobTreePlaces* places = panel.Places(tree);
  return places && job->TopLevelPlace(places->GetListVersion(), index);
}

class QZUIJobsPaletteTreeViewHierachyAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  explicit QZUIJobsPaletteTreeViewHierachyAdapter(IPMUnknown* boss)
      : CPMUnknown<ITreeViewHierarchyAdapter>(boss) {}

  NodeID GetRootNode() const override { return fTree.GetRootNode(); }
  NodeID GetGenericNodeID() const override { return QZJobsTONodeID::Create(PMString()); }
  NodeID GetParentNode(const NodeID& node) const override { return fTree.GetParentNode(node); }
  int32 GetNumChildren(const NodeID& node) const override {
    InterfacePtr<IQZJobsModel> model(GetJobModel());
    InterfacePtr<ITreeViewMgr> manager(this, PMIID(ITreeViewMgr::kDefaultIID));
    QZJobsTreeHierarchy::IsExpanded isExpanded;
    if (manager) isExpanded = [&manager](const NodeID& row) { return manager->IsNodeExpanded(row) != kFalse; };
    return fTree.GetNumChildren(model, node, isExpanded);
  }
  NodeID GetNthChild(const NodeID& node, const int32& nth) const override {
    InterfacePtr<IQZJobsModel> model(GetJobModel());
    return fTree.GetNthChild(model, node, nth);
  }
  int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override {
    // A top-level node made by this model while its list stood as it does
    // now knows its position already.
    int32 index = -1;
    if (PathOf(parent).IsEmpty() && IsKnownTopLevelJob(fPanel, this, child, index)) return index;
    InterfacePtr<IQZJobsModel> model(GetJobModel());
    return fTree.GetChildIndex(model, parent, child);
  }
  // The jobs model of the panel above the tree, with one reference; nullptr
  // when none carries one (the jobs utilities then take the workspace's).
  IQZJobsModel* GetJobModel() const {
    IQZJobsModel* model = fPanel.Model(this);
    if (model) model->AddRef();
    return model;
  }

 private:
  QZJobsTreeHierarchy fTree;
  PanelJobModel fPanel;
};

// The tree's check that it reaches a node, answered for a node the panel's
// model made and placed among its top-level jobs, while that list stands.
class QZUIJobsPaletteTreeViewTopRows : public CPMUnknown<ITreeViewTopRows> {
 public:
  explicit QZUIJobsPaletteTreeViewTopRows(IPMUnknown* boss) : CPMUnknown<ITreeViewTopRows>(boss) {}
  bool16 IsKnownTopRow(const NodeID& node) const override {
    int32 index = -1;
    return IsKnownTopLevelJob(fPanel, this, node, index) ? kTrue : kFalse;
  }

 private:
  PanelJobModel fPanel;
};

}  // namespace

CREATE_PMINTERFACE(QZUIJobsPaletteTreeViewHierachyAdapter, kJobsTVHierarchyAdapterImpl)
CREATE_PMINTERFACE(QZUIJobsPaletteTreeViewTopRows, kJobsTVTopRowsImpl)
