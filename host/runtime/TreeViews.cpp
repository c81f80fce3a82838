// Tree views: the selection and expansion of a tree view widget over the
// plug-in's hierarchy adapter, and the row widgets of a tree whose rows are
// widget trees. Rows are never copied here: nodes are asked of the adapter
// when a question needs them, and row widgets exist only for the rows in
// view.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <unordered_set>
#include <utility>

#include "CPMUnknown.h"
#include "CTreeViewWidgetMgr.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITreeNodeIDData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITreeViewTopRows.h"
#include "IPanorama.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "UIInternal.h"

namespace {

// The tree's scroller (kTreeScrollerWidgetID) and its panorama.
constexpr ClassID kTreeScrollerWidgetBoss{0x1AA4D0};
constexpr ImplementationID kTreeScrollerPanoramaImpl{0x1AA4D1};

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

// Nodes whose class hashes them, kept in unordered sets (a set's elements
// stay where they are when it grows).
struct NodeHash {
  size_t operator()(const NodeID& node) const {
    uint64 hash = 0;
    node.Get()->GetHash(&hash);
    return static_cast<size_t>(hash);
  }
};
struct NodeEqual {
  bool operator()(const NodeID& a, const NodeID& b) const { return CompareNodes(a, b) == 0; }
};

// Blocks of one size given back by a set and handed out again: a selection
// of thousands cleared and made anew takes its set's nodes from here rather
// than freeing each and asking the heap for each again. Blocks of any other
// size (the bucket arrays) go to the heap. The spares are kept until the
// owner goes: at most as many as its largest selection held.
class SpareBlocks {
 public:
  SpareBlocks() = default;
  SpareBlocks(const SpareBlocks&) = delete;
  SpareBlocks& operator=(const SpareBlocks&) = delete;
  ~SpareBlocks() {
    while (spare_) ::operator delete(std::exchange(spare_, spare_->next));
  }
  void* Take(size_t bytes) {
    if (bytes != size_ || !spare_) return ::operator new(bytes);
    return std::exchange(spare_, spare_->next);
  }
  void Give(void* block, size_t bytes) {
    if (size_ == 0 && bytes >= sizeof(Link)) size_ = bytes;
    if (bytes != size_) {
      ::operator delete(block);
      return;
    }
    spare_ = new (block) Link{spare_};
  }

 private:
  struct Link {
    Link* next;
  };
  Link* spare_ = nullptr;
  size_t size_ = 0;  // the one size kept; 0 until the first block comes back
};

template <class T>
struct SpareAllocator {
  using value_type = T;
  explicit SpareAllocator(SpareBlocks* blocks) : blocks(blocks) {}
  template <class U>
  SpareAllocator(const SpareAllocator<U>& other) : blocks(other.blocks) {}  // NOLINT: rebinding
  T* allocate(size_t n) {
    return static_cast<T*>(n == 1 ? blocks->Take(sizeof(T)) : ::operator new(n * sizeof(T)));
  }
  void deallocate(T* block, size_t n) {
    if (n == 1) blocks->Give(block, sizeof(T));
    else ::operator delete(block);
  }
  friend bool operator==(const SpareAllocator& a, const SpareAllocator& b) { return a.blocks == b.blocks; }
  friend bool operator!=(const SpareAllocator& a, const SpareAllocator& b) { return a.blocks != b.blocks; }
  SpareBlocks* blocks;
};

bool Hashes(const NodeID& node) {
  uint64 hash = 0;
  return node.IsValid() && node.Get()->GetHash(&hash);
}

// The root and the parents found reachable from it while one list of nodes
// is selected: nodes under one parent share the walk above it. It lives for
// one call only; between calls the adapter's answers may change.
class ReachedParents {
 public:
  explicit ReachedParents(NodeID root) : root_(std::move(root)) {}
  const NodeID& Root() const { return root_; }
  bool Knows(const NodeID& parent) const {
    if (parent == root_) return true;
    return Hashes(parent) ? hashed_.count(parent) > 0 : ordered_.count(parent) > 0;
  }
  void Remember(NodeID parent) {
    if (Hashes(parent)) hashed_.insert(std::move(parent));
    else ordered_.insert(std::move(parent));
  }

 private:
  NodeID root_;
  std::unordered_set<NodeID, NodeHash, NodeEqual> hashed_;
  std::set<NodeID> ordered_;
};

// Whether the adapter reaches `node` from the root (the root itself is no
// row): TreeRowPath's walk without keeping the path, as a selection of
// thousands of nodes asks it once per node. The node itself is always asked
// of its parent; the walk above the parent stops at a parent that `reached`
// already knows, and the parents it passed are known from then on.
// `topRows`, when the tree has it, vouches for a row right under the root
// in one call; any node it does not vouch for is walked.
bool ReachesFrom(const ITreeViewHierarchyAdapter& adapter, const NodeID& root, const NodeID& node,
                 ReachedParents* reached = nullptr, const ITreeViewTopRows* topRows = nullptr) {
  if (!node.IsValid()) return false;
  if (topRows && topRows->IsKnownTopRow(node)) return true;
  if (node == root) return false;
  NodeID parent = adapter.GetParentNode(node);
  if (!parent.IsValid() || adapter.GetChildIndex(parent, node) < 0) return false;
  if (parent == root || (reached && reached->Knows(parent))) return true;
  std::vector<NodeID> passed;
  int guard = 0;
  for (; guard < 10000 && parent != root && !(reached && reached->Knows(parent)); ++guard) {
    NodeID above = adapter.GetParentNode(parent);
    if (!above.IsValid() || adapter.GetChildIndex(above, parent) < 0) return false;
    if (reached) passed.push_back(std::move(parent));
    parent = std::move(above);
  }
  if (parent != root && !(reached && reached->Knows(parent))) return false;
  for (NodeID& known : passed) reached->Remember(std::move(known));
  return true;
}

bool Reaches(const ITreeViewHierarchyAdapter& adapter, const NodeID& node) {
  return ReachesFrom(adapter, adapter.GetRootNode(), node);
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
    if (!adapter || !Reaches(*adapter, node)) return kFalse;
    if (Add(*adapter, node, nullptr)) Changed(notify);
    return kTrue;
  }
  int32 SelectNodes(NodeIDList nodes, bool16 notify) override {
    auto adapter = AdapterOf(this);
    if (!adapter) return 0;
    // The root asked once for the whole list, not once per node, and each
    // parent's reach once; the nodes move into the selection uncopied.
    ReachedParents reached(adapter->GetRootNode());
    InterfacePtr<ITreeViewTopRows> topRows(this, IID_ITREEVIEWTOPROWS);
    // Room for the whole list at once, rather than the set growing (and
    // moving every node it holds) several times over a long list.
    if (!nodes.empty() && Hashes(nodes.front())) hashedSet_.reserve(hashedSet_.size() + nodes.size());
    int32 added = 0;
    for (NodeID& node : nodes) added += Add(*adapter, std::move(node), &reached, topRows.get()) ? 1 : 0;
    if (added > 0) Changed(notify);
    return added;
  }
  void Deselect(const NodeID& node, bool16 notify, bool16) override {
    uint64 hash = 0;
    if (node.IsValid() && node.Get()->GetHash(&hash)) {
      const auto at = hashedSet_.find(node);
      if (at == hashedSet_.end()) return;
      selected_.erase(std::find(selected_.begin(), selected_.end(), &*at));
      hashedSet_.erase(at);
    } else {
      const auto at = selectedSet_.find(node);
      if (at == selectedSet_.end()) return;
      selected_.erase(std::find(selected_.begin(), selected_.end(), &*at));
      selectedSet_.erase(at);
    }
    Changed(notify);
  }
  void DeselectAll(bool16 notify, bool16) override {
    if (selected_.empty()) return;
    selected_.clear();
    selectedSet_.clear();
    hashedSet_.clear();
    Changed(notify);
  }
  bool16 IsSelected(const NodeID& node) const override {
    uint64 hash = 0;
    if (node.IsValid() && node.Get()->GetHash(&hash)) return hashedSet_.count(node) ? kTrue : kFalse;
    return selectedSet_.count(node) ? kTrue : kFalse;
  }
  NodeIDList GetSelectedItems() const override {
    NodeIDList items;
    items.reserve(selected_.size());
    for (const NodeID* node : selected_) items.push_back(*node);
    return items;
  }
  void VisitSelectedItems(const std::function<bool(const NodeID&)>& visit) const override {
    for (const NodeID* node : selected_)
      if (!visit(*node)) return;
  }
  NodeIDList GetSelectedItemsDisplayOrder() const override {
    auto adapter = AdapterOf(this);
    std::vector<std::pair<std::vector<int32>, size_t>> rows;
    for (size_t i = 0; adapter && i < selected_.size(); ++i) {
      std::vector<int32> path;
      RowPath(*adapter, *selected_[i], &path);
      rows.push_back({path, i});
    }
    // Rows are shown parent first, then its children in order: the order
    // of their paths.
    std::sort(rows.begin(), rows.end());
    NodeIDList ordered;
    for (const auto& row : rows) ordered.push_back(*selected_[row.second]);
    return ordered;
  }

 private:
  // Adds a node the adapter reaches and the selection lacks; false
  // otherwise. Without `reached` the node is taken as already checked.
  bool Add(const ITreeViewHierarchyAdapter& adapter, NodeID node, ReachedParents* reached,
           const ITreeViewTopRows* topRows = nullptr) {
    if (Hashes(node)) {
      // A node that hashes is found with one probe instead of a dozen
      // compares down an ordered set; it goes in first (one hashing) and
      // out again in the rare case the tree does not reach it.
      const auto [at, fresh] = hashedSet_.insert(std::move(node));
      if (!fresh) return false;
      if (reached && !ReachesFrom(adapter, reached->Root(), *at, reached, topRows)) {
        hashedSet_.erase(at);
        return false;
      }
      selected_.push_back(&*at);
      return true;
    }
    // One search of the set finds the node or the place it goes; the node
    // goes into the set, and the order list points at it there.
    auto at = selectedSet_.lower_bound(node);
    if (at != selectedSet_.end() && !(node < *at)) return false;
    if (reached && !ReachesFrom(adapter, reached->Root(), node, reached, topRows)) return false;
    at = selectedSet_.insert(at, std::move(node));
    selected_.push_back(&*at);
    return true;
  }
  void Changed(bool16 notify) {
    HostUIInternal::Changed(this, WidgetAspect::kTreeSelection);
    if (notify) Tell(this, kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, nullptr);
  }
  // The selection in the order it was made, each entry the set's own node
  // (a set's elements stay where they are until erased).
  std::vector<const NodeID*> selected_;
  std::set<NodeID> selectedSet_;
  // Nodes whose class hashes them; the set's own nodes come from spare_,
  // which outlives it.
  SpareBlocks spare_;
  std::unordered_set<NodeID, NodeHash, NodeEqual, SpareAllocator<NodeID>> hashedSet_{
      0, NodeHash(), NodeEqual(), SpareAllocator<NodeID>(&spare_)};
};
CREATE_PMINTERFACE(TreeViewController, kTreeViewControllerImpl)

// A place in the rows shown, walked in display order: the chain of parents
// from the root down, each with the index of the child taken and its count.
struct RowCursor {
  struct Level {
    NodeID parent;
    int32 index = 0;
    int32 count = 0;
  };
  std::vector<Level> levels;
  NodeID node;
  int32 row = -1;  // -1: before the first row or past the last
  ITreeViewHierarchyAdapter* adapter = nullptr;  // borrowed from the tree's boss
};

class TreeViewMgr : public CPMUnknown<ITreeViewMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  ~TreeViewMgr() override {
    // The rows go before the tree: nothing of theirs may ask the tree back.
    std::vector<Row> leaving;
    leaving.swap(rows_);
    spare_.reset();
    content_.reset();
    scroller_.reset();
  }

  void ClearTree(bool16 notify) override {
    expanded_.clear();
    if (InterfacePtr<ITreeViewController> selection(this, IID_ITREEVIEWCONTROLLER); selection)
      selection->DeselectAll(notify);
    first_ = 0;
    StructureChanged();
    HostUIInternal::Changed(this, WidgetAspect::kTreeRows);
  }
  void NodeChanged(const NodeID& node, int32) override {
    auto mgr = WidgetMgr();
    auto adapter = AdapterOf(this);
    for (Row& row : rows_)
      if (mgr && adapter && row.shown && row.node == node) Fill(row);
    IControlView* tree = ViewOf(this);
    HostUIInternal::ToBackend(tree, [tree, node](HostUIBackend& backend) { backend.TreeNodeChanged(tree, node); });
  }
  void ExpandNode(const NodeID& node, bool16 notify) override {
    auto adapter = AdapterOf(this);
    std::vector<int32> path;
    if (!adapter || !RowPath(*adapter, node, &path)) return;
    if (expanded_.count(node)) return;
    // A row shows only under expanded parents (a path of one is a top row).
    if (path.size() > 1) ExpandNode(adapter->GetParentNode(node), notify);
    expanded_.insert(node);
    StructureChanged();
    IControlView* tree = ViewOf(this);
    HostUIInternal::ToBackend(tree, [tree, node](HostUIBackend& backend) { backend.TreeNodeExpanded(tree, node, kTrue); });
    if (notify) Tell(this, kNodeExpandedMessage, IID_ITREEVIEWMGR, &node);
  }
  void CollapseNode(const NodeID& node, bool16 notify) override {
    if (!expanded_.erase(node)) return;
    StructureChanged();
    IControlView* tree = ViewOf(this);
    HostUIInternal::ToBackend(tree, [tree, node](HostUIBackend& backend) { backend.TreeNodeExpanded(tree, node, kFalse); });
    if (notify) Tell(this, kNodeCollapsedMessage, IID_ITREEVIEWMGR, &node);
  }
  bool16 IsNodeExpanded(const NodeID& node) const override { return expanded_.count(node) ? kTrue : kFalse; }
  NodeIDList GetExpandedNodes() const override { return {expanded_.begin(), expanded_.end()}; }

  void ChangeRoot(bool16) override {
    // The nodes may stand elsewhere now: every row is filled again.
    for (Row& row : rows_) row.node = NodeID();
    StructureChanged();
    HostUIInternal::Changed(this, WidgetAspect::kTreeRows);
  }
  int32 GetShownRowCount() const override {
    if (shownCount_ < 0) {
      RowCursor cursor;
      int32 count = 0;
      for (bool more = Start(&cursor); more; more = Advance(&cursor)) ++count;
      shownCount_ = count;
    }
    return shownCount_;
  }
  NodeID GetNodeAtRow(int32 row) const override {
    RowCursor cursor;
    return Seek(row, &cursor) ? cursor.node : NodeID();
  }
  int32 GetFirstVisibleRow() const override { return first_; }
  int32 GetVisibleRowCapacity() const override {
    PMReal height = ViewOf(this)->GetFrame().Height();
    if (height <= 0) height = kDefaultTreeHeight;
    const int32 capacity = static_cast<int32>(height.GetValue() / RowHeight().GetValue());
    return std::max(1, capacity);
  }
  void ScrollToRow(int32 row) override {
    const int32 last = std::max(0, GetShownRowCount() - GetVisibleRowCapacity());
    row = std::clamp(row, 0, last);
    if (row == first_ && built_) return;
    first_ = row;
    if (MakesRows()) LayOut();
    HostUIInternal::Changed(this, WidgetAspect::kTreeScroll);
  }
  void ScrollBy(int32 rows) override { ScrollToRow(first_ + rows); }
  IControlView* GetWidgetForNode(const NodeID& node) override {
    if (!MakesRows()) return nullptr;
    if (!built_ || dirty_) LayOut();
    for (Row& row : rows_) {
      if (!row.shown || row.node != node) continue;
      if (row.stale) Fill(row);
      return row.widget.get();
    }
    return nullptr;
  }
  int32 CountRowWidgets() const override { return static_cast<int32>(rows_.size()); }
  void ScrollHorizontallyTo(PMReal left) override {
    if (!MakesRows()) return;
    if (!built_ || dirty_) LayOut();
    const double most = std::max(0.0, ContentWidth() - ViewOf(this)->GetFrame().Width().GetValue());
    const double wanted = std::clamp(left.GetValue(), 0.0, most);
    if (wanted == scrollX_) return;
    scrollX_ = wanted;
    PlaceContent();
  }
  PMReal GetHorizontalScroll() const override { return scrollX_; }
  PMReal GetContentWidth() const override { return ContentWidth(); }

 private:
  static constexpr double kDefaultTreeHeight = 400;
  static constexpr double kDefaultRowHeight = 20;

  struct Row {
    InterfacePtr<IControlView> widget;
    NodeID node;
    bool shown = false;
    int32 index = -1;  // the shown row it stands for
    bool stale = false;  // shows a node it was not filled with yet
    // Borrowed from the row widget's boss, which the row holds.
    IPanelControlData* panel = nullptr;
    ITreeNodeIDData* nodeData = nullptr;
    IControlView* expander = nullptr;
  };

  InterfacePtr<ITreeViewWidgetMgr> WidgetMgr() const {
    return InterfacePtr<ITreeViewWidgetMgr>(this, IID_ITREEVIEWWIDGETMGR);
  }
  bool MakesRows() const {
    auto mgr = WidgetMgr();
    return mgr && mgr->MakesRowWidgets();
  }
  PMReal RowHeight() const {
    if (rowHeight_ <= 0) {
      // The row resource says how tall a row is; one row is made to learn it.
      if (auto mgr = WidgetMgr(); mgr && mgr->MakesRowWidgets()) {
        if (!spare_) spare_ = InterfacePtr<IControlView>(mgr->CreateWidgetForNode(NodeID()));
        if (spare_) rowHeight_ = spare_->GetFrame().Height();
      }
      if (rowHeight_ <= 0) rowHeight_ = kDefaultRowHeight;
    }
    return rowHeight_;
  }

  void StructureChanged() {
    shownCount_ = -1;
    cursor_ = RowCursor();
    dirty_ = true;
    if (built_ && MakesRows()) {
      // Rows that went away take the view back up.
      first_ = std::clamp(first_, 0, std::max(0, GetShownRowCount() - GetVisibleRowCapacity()));
      LayOut();
    }
  }

  // --- walking the rows shown
  bool Start(RowCursor* cursor) const {
    // Borrowed for the walk: the tree's boss carries the adapter.
    cursor->adapter = AdapterOf(this).get();
    ITreeViewHierarchyAdapter* adapter = cursor->adapter;
    cursor->levels.clear();
    cursor->row = -1;
    if (!adapter) return false;
    const NodeID root = adapter->GetRootNode();
    const int32 count = adapter->GetNumChildren(root);
    if (count <= 0) return false;
    cursor->levels.push_back({root, 0, count});
    cursor->node = adapter->GetNthChild(root, 0);
    cursor->row = 0;
    return true;
  }
  bool Advance(RowCursor* cursor) const {
    ITreeViewHierarchyAdapter* adapter = cursor->adapter;
    if (!adapter || cursor->row < 0) return false;
    if (expanded_.count(cursor->node)) {
      const int32 count = adapter->GetNumChildren(cursor->node);
      if (count > 0) {
        cursor->levels.push_back({cursor->node, 0, count});
        cursor->node = adapter->GetNthChild(cursor->levels.back().parent, 0);
        ++cursor->row;
        return true;
      }
    }
    while (!cursor->levels.empty()) {
      RowCursor::Level& level = cursor->levels.back();
      if (++level.index < level.count) {
        cursor->node = adapter->GetNthChild(level.parent, level.index);
        ++cursor->row;
        return true;
      }
      cursor->levels.pop_back();
    }
    cursor->row = -1;
    return false;
  }
  // Moves a cursor to `row`, from the kept one when that is on the way.
  bool Seek(int32 row, RowCursor* cursor) const {
    if (row < 0) return false;
    if (cursor_.row >= 0 && cursor_.row <= row) *cursor = cursor_;
    else if (!Start(cursor)) return false;
    while (cursor->row < row)
      if (!Advance(cursor)) return false;
    return true;
  }

  // --- the scroller (its panorama asks these)
 public:
  PMReal ScrollerRowHeight() const { return RowHeight(); }
  void PlaceScroller() {
    IControlView* scroller = Scroller();
    if (!scroller) return;
    const PMReal height = RowHeight() * static_cast<double>(GetVisibleRowCapacity());
    scroller->SetFrame(PMRect(0, 0, ViewOf(this)->GetFrame().Width(), height), kFalse);
  }

 private:
  IControlView* Scroller() {
    if (!scroller_) {
      WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, kTreeScrollerWidgetID);
      spec.boss = kTreeScrollerWidgetBoss;
      scroller_ = InterfacePtr<IControlView>(HostWidgets::CreateWidget(spec));
      if (!scroller_) return nullptr;
      // Listed where the tree has panel data, so that the panel above finds
      // it by its ID; the rows' content is not (see Content).
      if (InterfacePtr<IPanelControlData> children(this, IID_IPANELCONTROLDATA); children)
        children->AddWidget(scroller_.get(), -1, kFalse);
      HostUIInternal::SetParent(scroller_.get(), ViewOf(this));
    }
    return scroller_.get();
  }

  // --- the row widgets
  IControlView* Content() {
    if (!content_) {
      content_ = InterfacePtr<IControlView>(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, kTreeContentPanelWidgetID)));
      // The rows find the tree and its panel above them; the tree does not
      // list the content among children of its own (a tree's panel data
      // is for what watches its children), so a search from above, a dump
      // and the toolkit's widgets stop at the tree, whose rows are items of
      // its view.
      if (content_) HostUIInternal::SetParent(content_.get(), ViewOf(this));
    }
    return content_.get();
  }

  void LayOut() {
    const bool structureKept = built_ && !dirty_;
    built_ = true;
    dirty_ = false;
    auto mgr = WidgetMgr();
    auto adapter = AdapterOf(this);
    if (!mgr || !mgr->MakesRowWidgets() || !adapter) return;
    // The nodes in view, first to last; the cursor stays at the first row so
    // that the next page is walked from here.
    std::vector<NodeID> wanted;
    RowCursor cursor;
    if (Seek(first_, &cursor)) {
      cursor_ = cursor;
      const int32 capacity = GetVisibleRowCapacity();
      do wanted.push_back(cursor.node);
      while (static_cast<int32>(wanted.size()) < capacity && Advance(&cursor));
    }
    // A row that already shows a wanted node keeps it; the others are free
    // for the nodes that came into view.
    std::vector<int> rowOf(wanted.size(), -1);
    std::vector<bool> taken(rows_.size(), false);
    for (size_t r = 0; r < rows_.size(); ++r) {
      if (!rows_[r].shown) continue;
      if (structureKept) {
        // Nothing opened or closed since: a row stands for the same node
        // as long as its row number is still in view.
        const int32 w = rows_[r].index - first_;
        if (w >= 0 && w < static_cast<int32>(wanted.size())) {
          rowOf[static_cast<size_t>(w)] = static_cast<int>(r);
          taken[r] = true;
        }
        continue;
      }
      for (size_t w = 0; w < wanted.size(); ++w)
        if (rowOf[w] < 0 && rows_[r].node == wanted[w]) {
          rowOf[w] = static_cast<int>(r);
          taken[r] = true;
          break;
        }
    }
    size_t nextFree = 0;
    for (size_t w = 0; w < wanted.size(); ++w) {
      if (rowOf[w] >= 0) continue;
      while (nextFree < rows_.size() && taken[nextFree]) ++nextFree;
      if (nextFree == rows_.size()) {
        InterfacePtr<IControlView> widget(spare_ ? std::move(spare_) : InterfacePtr<IControlView>(mgr->CreateWidgetForNode(wanted[w])));
        if (!widget) break;
        Row made;
        made.widget = widget;
        made.panel = InterfacePtr<IPanelControlData>(widget.get(), IID_IPANELCONTROLDATA).get();
        made.nodeData = InterfacePtr<ITreeNodeIDData>(widget.get(), IID_ITREENODEIDDATA).get();
        made.expander = made.panel ? made.panel->FindWidget(kTreeNodeExpanderWidgetID) : nullptr;
        rows_.push_back(std::move(made));
        taken.push_back(false);
        if (IControlView* content = Content())
          if (InterfacePtr<IPanelControlData> rows(content, IID_IPANELCONTROLDATA); rows) rows->AddWidget(widget.get(), -1, kFalse);
      }
      rowOf[w] = static_cast<int>(nextFree);
      taken[nextFree] = true;
      Row& row = rows_[nextFree];
      row.node = std::move(wanted[w]);
      row.shown = true;
      // Filled when it is needed: asked for, drawn, or at the main loop's
      // next turn. Paging through a long list fills only the pages that
      // are looked at, as a view fills the rows it paints.
      row.stale = true;
      FillLater();
    }
    const PMReal height = RowHeight();
    const PMReal width = ViewOf(this)->GetFrame().Width();
    for (size_t w = 0; w < wanted.size(); ++w) {
      if (rowOf[w] < 0) continue;
      Row& row = rows_[static_cast<size_t>(rowOf[w])];
      row.index = first_ + static_cast<int32>(w);
      const PMReal top = height * static_cast<double>(w);
      const PMReal left = mgr->GetIndentForNode(row.node);
      const int32 rowWidth = mgr->GetNodeWidgetWidth(row.node);
      const PMReal right = rowWidth > 0 ? left + rowWidth : std::max<double>(width, left + 1);
      row.widget->SetFrame(PMRect(left, top, right, top + height), kFalse);
      row.widget->Show(kTrue);
    }
    // Rows out of view are hidden and kept for the next nodes.
    for (size_t r = 0; r < rows_.size(); ++r) {
      if (taken[r]) continue;
      rows_[r].shown = false;
      rows_[r].index = -1;
      rows_[r].node = NodeID();
      rows_[r].widget->Hide();
    }
    // Rows now in view may be narrower: the scroll stays within them.
    scrollX_ = std::clamp(scrollX_, 0.0, std::max(0.0, ContentWidth() - width.GetValue()));
    PlaceContent();
    PlaceScroller();
  }

  // The widest row in view, at least the tree's width.
  double ContentWidth() const {
    double widest = ViewOf(this)->GetFrame().Width().GetValue();
    for (const Row& row : rows_)
      if (row.shown) widest = std::max(widest, row.widget->GetFrame().Right().GetValue());
    return widest;
  }
  // The content panel where the sideways scroll puts it; the panel above
  // hears of its frame's change (DVPanelControlData::WidgetAttributeChanged).
  // The window's sideways scroll bar is told when the content's width or
  // place changed, so that it spans the rows in view and shows the scroll.
  void PlaceContent() {
    IControlView* content = Content();
    if (!content) return;
    const double height = ViewOf(this)->GetFrame().Height().GetValue();
    const PMRect placed(-scrollX_, 0, ContentWidth() - scrollX_, height);
    if (content->GetFrame() == placed) return;
    const bool sideways = content->GetFrame().Left() != placed.Left() || content->GetFrame().Width() != placed.Width();
    content->SetFrame(placed, kFalse);
    if (sideways) HostUIInternal::Changed(this, WidgetAspect::kTreeScroll);
  }

  void Fill(Row& row) {
    auto mgr = WidgetMgr();
    auto adapter = AdapterOf(this);
    row.stale = false;
    if (!mgr || !adapter) return;
    Fill(row, *mgr, *adapter);
  }
  void Fill(Row& row, const ITreeViewWidgetMgr& mgr, const ITreeViewHierarchyAdapter& adapter) {
    row.stale = false;
    if (row.nodeData) row.nodeData->Set(row.node);
    // The host's expander shows for a node with children; the plug-in's
    // filling may decide otherwise.
    if (row.expander) row.expander->Show(adapter.GetNumChildren(row.node) > 0 ? kTrue : kFalse);
    mgr.ApplyDataToWidget(row.node, row.panel, 0);
  }

  std::set<NodeID> expanded_;
  int32 first_ = 0;
  double scrollX_ = 0;  // how far the content is scrolled sideways
  mutable int32 shownCount_ = -1;
  mutable RowCursor cursor_;
  mutable PMReal rowHeight_ = 0;
  mutable InterfacePtr<IControlView> spare_;  // made to learn the row height; the first row to be used
  InterfacePtr<IControlView> content_;
  InterfacePtr<IControlView> scroller_;
  std::vector<Row> rows_;
  bool built_ = false;
  bool dirty_ = true;
  // Whether a fill of the stale rows is posted; the task holds a weak
  // token so that a tree gone before the loop turns is left alone.
  bool fillPosted_ = false;
  std::shared_ptr<TreeViewMgr*> alive_ = std::make_shared<TreeViewMgr*>(this);

  void FillLater() {
    if (fillPosted_) return;
    fillPosted_ = true;
    HostMainLoop::PostTask([alive = std::weak_ptr<TreeViewMgr*>(alive_)] {
      if (auto tree = alive.lock()) (*tree)->FillStale();
    });
  }
  void FillStale() {
    fillPosted_ = false;
    auto mgr = WidgetMgr();
    auto adapter = AdapterOf(this);
    if (!mgr || !adapter) return;
    for (Row& row : rows_)
      if (row.shown && row.stale) Fill(row, *mgr, *adapter);
  }
};
CREATE_PMINTERFACE(TreeViewMgr, kTreeViewMgrImpl)

// The scroller's panorama: the rows shown, one row a vertical step, and the
// content's width sideways; scrolling it scrolls the tree.
class TreeScrollerPanorama : public CPMUnknown<IPanorama> {
 public:
  using CPMUnknown::CPMUnknown;
  PMRect GetBounds() const override {
    TreeViewMgr* tree = Tree();
    if (!tree) return PMRect();
    return PMRect(0, 0, tree->GetContentWidth(), Row(tree) * static_cast<double>(tree->GetShownRowCount()));
  }
  PMPoint GetPanoramaDelta() const override {
    TreeViewMgr* tree = Tree();
    return PMPoint(1, tree ? Row(tree) : PMReal(1));
  }
  PMPoint GetCentralBorderWhiteSpace() const override { return PMPoint(0, 0); }
  PMPoint GetScrollPosition() const override {
    TreeViewMgr* tree = Tree();
    if (!tree) return PMPoint(0, 0);
    return PMPoint(tree->GetHorizontalScroll(), Row(tree) * static_cast<double>(tree->GetFirstVisibleRow()));
  }
  PMPoint GetScrollOffset_neg() const override {
    const PMPoint at = GetScrollPosition();
    return PMPoint(-at.X(), -at.Y());
  }
  void ScrollTo(const PMPoint& where, bool16) override {
    TreeViewMgr* tree = Tree();
    if (!tree) return;
    PMPoint target = where;
    ConstrainTo(target);
    const PMPoint before = GetScrollPosition();
    tree->ScrollToRow(static_cast<int32>(std::lround(target.Y().GetValue() / Row(tree).GetValue())));
    tree->ScrollHorizontallyTo(target.X());
    if (GetScrollPosition() != before)
      if (InterfacePtr<ISubject> subject(this, IID_ISUBJECT); subject)
        subject->Change(kPanoramaChangedMessage, IID_IPANORAMA, nullptr);
  }
  void ScrollBy(const PMPoint& delta, bool16 redraw) override {
    PMPoint step = delta;
    ConstrainBy(step);
    const PMPoint at = GetScrollPosition();
    ScrollTo(PMPoint(at.X() + step.X(), at.Y() + step.Y()), redraw);
  }
  void ConstrainTo(PMPoint& where) const override {
    TreeViewMgr* tree = Tree();
    if (!tree) return;
    const double wide = std::max(0.0, tree->GetContentWidth().GetValue() - ViewOf(tree)->GetFrame().Width().GetValue());
    const double tall =
        Row(tree).GetValue() * std::max(0, tree->GetShownRowCount() - tree->GetVisibleRowCapacity());
    where = PMPoint(std::clamp(where.X().GetValue(), 0.0, wide), std::clamp(where.Y().GetValue(), 0.0, tall));
  }
  void ConstrainBy(PMPoint& delta) const override {
    const PMPoint at = GetScrollPosition();
    PMPoint to(at.X() + delta.X(), at.Y() + delta.Y());
    ConstrainTo(to);
    delta = PMPoint(to.X() - at.X(), to.Y() - at.Y());
  }

 private:
  // The tree the scroller belongs to (its parent widget's boss).
  TreeViewMgr* Tree() const {
    InterfacePtr<ITreeViewMgr> tree(HostWidgets::GetParentWidget(this), IID_ITREEVIEWMGR);
    return static_cast<TreeViewMgr*>(tree.get());  // the host's only tree manager; the tree's boss holds it
  }
  static PMReal Row(TreeViewMgr* tree) {
    const PMReal height = tree->ScrollerRowHeight();
    return height > 0 ? height : PMReal(1);
  }
};
CREATE_PMINTERFACE(TreeScrollerPanorama, kTreeScrollerPanoramaImpl)

const bool gTreeScrollerBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kTreeScrollerWidgetBoss,
                "kTreeScrollerWidgetBoss",
                {{IID_ICONTROLVIEW, kControlViewImpl},
                 {IID_ISUBJECT, kSubjectImpl},
                 {IID_IWIDGETPARENT, kWidgetParentImpl},
                 {IID_IPANORAMA, kTreeScrollerPanoramaImpl}}}});
  return true;
}();

}  // namespace

// --- row widgets ---------------------------------------------------------------

namespace {

class TreeNodeIDData : public CPMUnknown<ITreeNodeIDData> {
 public:
  using CPMUnknown::CPMUnknown;
  const NodeID& Get() const override { return node_; }
  void Set(const NodeID& node) override { node_ = node; }

 private:
  NodeID node_;
};
CREATE_PMINTERFACE(TreeNodeIDData, kTreeNodeIDDataImpl)

const bool gTreeRowBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kTreeNodeWidgetBoss,
                "kTreeNodeWidgetBoss",
                {{IID_ICONTROLVIEW, kControlViewImpl},
                 {IID_ISUBJECT, kSubjectImpl},
                 {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
                 {IID_IWIDGETPARENT, kWidgetParentImpl},
                 {IID_ITREENODEIDDATA, kTreeNodeIDDataImpl}}}});
  return true;
}();

}  // namespace

IControlView* CTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
  if (!stylesRegistered_) {
    stylesRegistered_ = true;
    const_cast<CTreeViewWidgetMgr*>(this)->RegisterStyles();
  }
  if (rowRsrcID_ == 0) return nullptr;
  return HostWidgets::CreateViewFromResource(rowPlugIn_, rowRsrcID_);
}

PMReal CTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const {
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
  if (!adapter) return 0;
  // One step in for each parent below the root.
  const NodeID root = adapter->GetRootNode();
  int32 depth = 0;
  for (NodeID parent = adapter->GetParentNode(node); parent.IsValid() && parent != root && depth < 10000;
       parent = adapter->GetParentNode(parent))
    ++depth;
  return 16.0 * depth;
}

void CTreeViewWidgetMgr::RegisterStyleWidget(int32 widgetType, int32 rsrcID, PluginID plugInID) {
  // One row style: the first registered is the rows' resource.
  if (rowRsrcID_ != 0) return;
  rowType_ = widgetType;
  rowRsrcID_ = rsrcID;
  rowPlugIn_ = plugInID;
}

void CTreeViewWidgetMgr::SetNodeName(IPanelControlData* row, const PMString& name, WidgetID nameWidget) const {
  InterfacePtr<ITextControlData> text(row ? row->FindWidget(nameWidget) : nullptr, IID_ITEXTCONTROLDATA);
  if (!text) return;
  PMString shown = name;
  shown.SetTranslatable(kFalse);
  text->SetString(shown, kTrue, kTrue);
}
