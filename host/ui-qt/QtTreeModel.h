#pragma once
// A Qt item model over a tree view widget's hierarchy adapter. Rows are made
// when the view asks for them and keep only their node: nothing of the
// plug-in's records is copied, so a tree of ten thousand jobs costs the rows
// the view has asked for. A tree whose rows are widget trees shows the texts
// of the row widget the widget model made for the row, and the view and the
// widget model scroll together, so the row widgets are those in view.
#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <vector>

#include "IControlView.h"

class QtTreeDragDrop;
#include "ITreeViewHierarchyAdapter.h"

class QtTreeModel : public QAbstractItemModel {
 public:
  explicit QtTreeModel(IControlView* treeView, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The index of a node's row (column 0), its rows made on the way; invalid
  // when the adapter does not reach it.
  QModelIndex IndexOf(const NodeID& node) const;
  // The same without making rows: invalid when the view has not asked for
  // the row yet (nothing shows it, so nothing needs telling).
  QModelIndex ExistingIndexOf(const NodeID& node) const;
  const NodeID& NodeOf(const QModelIndex& index) const;
  // Widget rows: the row widget that shows the index's node now (made when
  // it is in view); nullptr for rows of text cells.
  IControlView* RowWidgetAt(const QModelIndex& index) const;
  // Widget rows: notes whether `row`, the row widget showing the index's
  // node now (nullptr: none is made), is enabled, which flags() answers;
  // returns whether the note changed. Qt asks flags() of every row each
  // time it lays the tree out, so flags() reads this note rather than
  // looking the row widget up: it is taken wherever the row widget is at
  // hand anyway (its paint, its texts) and before a click on the row.
  bool NoteRowEnabled(const QModelIndex& index, IControlView* row) const;
  // The hierarchy changed as a whole.
  void Reset();
  // How many rows the model holds made (the root's not counted): the rows
  // asked for by a path, an open row's children, what a view showed.
  size_t CountMadeRows() const;
  // A node changed: when the adapter now gives it another number of
  // children than its rows hold (children fetched after it was opened), its
  // rows are made again from the adapter.
  // True when the row's children were counted again (rows went or came).
  bool RecountChildren(const QModelIndex& index);
  // Inside a wait of the main thread the model answers from the rows it has
  // made: the code that waits may be half way through changing what the
  // adapter reads, and a row made now would keep that half. The rows it
  // left out are made once the wait is over, when its views lay out again.
  void WaitEnded();
  // Whether the views are laying out again after a wait: the selection Qt
  // shows meanwhile is no choice of the user's and must not reach the
  // widget model, which still holds the user's selection. Told afterwards
  // through `relaidAfterWait`, so that Qt shows that selection again.
  bool RelayingAfterWait() const { return relayingAfterWait_; }
  std::function<void()> relaidAfterWait;
  // The tree's boss is going: no more questions to its adapter.
  void Detach();
  // A tree with widget rows scrolled in the widget model: the view shows
  // the same first row, and its sideways scroll bar spans the rows' content
  // and stands where the content is scrolled to.
  void ShowFirstRow();
  // Only the sideways part of that (after a reset, which sizes columns anew).
  void ShowSideways();
  // Whether the rows are widget trees (they draw their own expanders).
  bool WidgetRows() const { return widgetRows_; }
  // Widget rows: the view's watcher of drags, row gestures and row tips.
  QtTreeDragDrop* RowWatcher() const { return dragDrop_; }
  // Widget rows: the viewport's resizes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    NodeID node;
    Row* parent = nullptr;
    int row = 0;
    int count = -1;  // children, asked of the adapter once
    bool disabled = false;  // its row widget, when last seen (NoteRowEnabled)
    std::vector<std::unique_ptr<Row>> children;
  };
  Row* RowOf(const QModelIndex& index) const;
  // The index's row when it is made already; nullptr otherwise (none is made).
  const Row* MadeRowOf(const QModelIndex& index) const;
  int CountOf(Row* row) const;
  Row* Child(Row* parent, int n) const;

  // Borrowed, not held: the Qt widget must not keep the tree's boss alive
  // (the boss's going is what deletes the Qt widget); Detach drops them.
  ITreeViewHierarchyAdapter* adapter_;
  ITreeViewWidgetMgr* cells_;
  IControlView* treeView_;
  bool widgetRows_ = false;
  int rowHeight_ = 0;  // widget rows: the row widgets' height
  QtTreeDragDrop* dragDrop_ = nullptr;  // widget rows: a child of the view
  bool showingSideways_ = false;  // the scroll bar is being set from the widget model
  mutable Row root_;
  mutable bool leftOut_ = false;  // rows not made inside a wait
  bool relayingAfterWait_ = false;
};
