// Tree views: the selection and expansion of a tree view widget over the
// plug-in's hierarchy adapter. Rows are never copied here: nodes are asked
// of the adapter when a question needs them.
#include <algorithm>
#include <set>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "ISubject.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "InterfacePtr.h"
#include "UIInternal.h"

namespace {

InterfacePtr<ITreeViewHierarchyAdapter> AdapterOf(const IPMUnknown* any) {
  return InterfacePtr<ITreeViewHierarchyAdapter>(any, IID_ITREEVIEWHIERARCHYADAPTER);
}

// The child indexes from the root down to `node`; false when the adapter
// does not reach it (or it is the root, which is never a row).
}  // namespace

bool16 HostUI::TreeRowPath(const ITreeViewHierarchyAdapter& adapter, const NodeID& node, std::vector<int32>* path) {
  path->clear();
  const NodeID root = adapter.GetRootNode();
  NodeID current = node;
  for (int guard = 0; guard < 10000 && current.IsValid() && current != root; ++guard) {
    const NodeID parent = adapter.GetParentNode(current);
    if (!parent.IsValid()) return kFalse;
    const int32 index = adapter.GetChildIndex(parent, current);
    if (index < 0) return kFalse;
    path->push_back(index);
    current = parent;
  }
  if (current != root || path->empty()) return kFalse;
  std::reverse(path->begin(), path->end());
  return kTrue;
}

namespace {

bool RowPath(const ITreeViewHierarchyAdapter& adapter, const NodeID& node, std::vector<int32>* path) {
  return HostUI::TreeRowPath(adapter, node, path);
}

void Tell(const IPMUnknown* any, ClassID change, PMIID protocol, const NodeID* node) {
  InterfacePtr<ISubject> subject(any, IID_ISUBJECT);
  if (subject) subject->Change(change, protocol, const_cast<NodeID*>(node));
}

IControlView* ViewOf(const IPMUnknown* any) {
  InterfacePtr<IControlView> view(any, IID_ICONTROLVIEW);
  return view.get();  // borrowed: the same boss
}

class TreeViewController : public CPMUnknown<ITreeViewController> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 Select(const NodeID& node, bool16 notify, bool16) override {
    auto adapter = AdapterOf(this);
    std::vector<int32> path;
    if (!adapter || !RowPath(*adapter, node, &path)) return kFalse;
    if (selectedSet_.count(node)) return kTrue;
    selected_.push_back(node);
    selectedSet_.insert(node);
    Changed(notify);
    return kTrue;
  }
  void Deselect(const NodeID& node, bool16 notify, bool16) override {
    if (!selectedSet_.erase(node)) return;
    selected_.erase(std::find(selected_.begin(), selected_.end(), node));
    Changed(notify);
  }
  void DeselectAll(bool16 notify, bool16) override {
    if (selected_.empty()) return;
    selected_.clear();
    selectedSet_.clear();
    Changed(notify);
  }
  bool16 IsSelected(const NodeID& node) const override { return selectedSet_.count(node) ? kTrue : kFalse; }
  NodeIDList GetSelectedItems() const override { return selected_; }
  NodeIDList GetSelectedItemsDisplayOrder() const override {
    auto adapter = AdapterOf(this);
    std::vector<std::pair<std::vector<int32>, size_t>> rows;
    for (size_t i = 0; adapter && i < selected_.size(); ++i) {
      std::vector<int32> path;
      RowPath(*adapter, selected_[i], &path);
      rows.push_back({path, i});
    }
    // Rows are shown parent first, then its children in order: the order
    // of their paths.
    std::sort(rows.begin(), rows.end());
    NodeIDList ordered;
    for (const auto& row : rows) ordered.push_back(selected_[row.second]);
    return ordered;
  }

 private:
  void Changed(bool16 notify) {
    HostUIInternal::Changed(this, WidgetAspect::kTreeSelection);
    if (notify) Tell(this, kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, nullptr);
  }
  NodeIDList selected_;
  std::set<NodeID> selectedSet_;
};
CREATE_PMINTERFACE(TreeViewController, kTreeViewControllerImpl)

class TreeViewMgr : public CPMUnknown<ITreeViewMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  void ClearTree(bool16 notify) override {
    expanded_.clear();
    if (InterfacePtr<ITreeViewController> selection(this, IID_ITREEVIEWCONTROLLER); selection)
      selection->DeselectAll(notify);
    HostUIInternal::Changed(this, WidgetAspect::kTreeRows);
  }
  void NodeChanged(const NodeID& node, int32) override {
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->TreeNodeChanged(ViewOf(this), node);
  }
  void ExpandNode(const NodeID& node, bool16 notify) override {
    auto adapter = AdapterOf(this);
    std::vector<int32> path;
    if (!adapter || !RowPath(*adapter, node, &path)) return;
    if (expanded_.count(node)) return;
    // A row shows only under expanded parents (a path of one is a top row).
    if (path.size() > 1) ExpandNode(adapter->GetParentNode(node), notify);
    expanded_.insert(node);
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->TreeNodeExpanded(ViewOf(this), node, kTrue);
    if (notify) Tell(this, kNodeExpandedMessage, IID_ITREEVIEWMGR, &node);
  }
  void CollapseNode(const NodeID& node, bool16 notify) override {
    if (!expanded_.erase(node)) return;
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->TreeNodeExpanded(ViewOf(this), node, kFalse);
    if (notify) Tell(this, kNodeCollapsedMessage, IID_ITREEVIEWMGR, &node);
  }
  bool16 IsNodeExpanded(const NodeID& node) const override { return expanded_.count(node) ? kTrue : kFalse; }
  NodeIDList GetExpandedNodes() const override { return {expanded_.begin(), expanded_.end()}; }

 private:
  std::set<NodeID> expanded_;
};
CREATE_PMINTERFACE(TreeViewMgr, kTreeViewMgrImpl)

}  // namespace
