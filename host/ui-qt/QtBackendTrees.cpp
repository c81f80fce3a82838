// The back end's trees (members of QtBackend, QtBackendCore.h): a tree view
// of the widget model shown as a Qt item view over its own item model
// (QtTreeModel), its open rows and selection kept in step both ways, and
// the scripted user's hand on its rows.
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>

#include "CTreeViewWidgetMgr.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QtBackendCore.h"
#include "QtForms.h"
#include "QtTreeModel.h"
#include "QtWidgetKinds.h"
#include "WidgetIDs.h"

namespace HostUIQtBackend {

void QtBackend::TreeNodeExpanded(IControlView* treeView, const NodeID& node, bool16 expanded) {
  auto* tree = qobject_cast<QTreeView*>(Find(treeView));
  QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
  if (!model) return;
  Syncing syncing(this);
  const QModelIndex index = expanded ? model->IndexOf(node) : model->ExistingIndexOf(node);
  if (index.isValid()) tree->setExpanded(index, expanded);
}
void QtBackend::TreeNodeChanged(IControlView* treeView, const NodeID& node) {
  auto* tree = qobject_cast<QTreeView*>(Find(treeView));
  QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
  if (!model) return;
  const QModelIndex index = model->ExistingIndexOf(node);
  if (!index.isValid()) return;
  emit model->dataChanged(index, index.siblingAtColumn(model->columnCount() - 1));
  // Children fetched after the row was opened show as rows too. Qt lets go
  // of the selected and open rows it recounts; that is Qt's bookkeeping,
  // not the person's choice, so it is not told to the tree (whose handlers
  // could remake the rows while the recount still holds one), and the
  // tree's own selection and open rows are shown again afterwards.
  bool recounted = false;
  {
    Syncing syncing(this);
    recounted = model->RecountChildren(index);
  }
  if (!recounted) return;
  ShowOpenRows(treeView, tree);
  ShowSelection(treeView, tree);
}

bool16 QtBackend::ShownTreeRows(IControlView* treeView, std::vector<NodeID>* nodes) {
  auto* tree = qobject_cast<QTreeView*>(Find(treeView));
  QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
  if (!model || !tree->isVisible()) return kFalse;
  // As the view lays its rows out: each row, then the rows under it when
  // it is expanded.
  for (QModelIndex index = model->index(0, 0); index.isValid(); index = tree->indexBelow(index))
    nodes->push_back(model->NodeOf(index));
  return kTrue;
}

bool16 QtBackend::UserSelectRows(IControlView* treeView, const std::vector<NodeID>& nodes) {
  auto* tree = qobject_cast<QTreeView*>(Find(treeView));
  QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
  if (!model || !tree->isEnabled()) return kFalse;
  bool16 all = kTrue;
  bool first = true;
  InterfacePtr<ITreeViewMgr> rows(treeView, IID_ITREEVIEWMGR);
  for (const NodeID& node : nodes) {
    const QModelIndex index = model->IndexOf(node);
    if (!index.isValid()) {
      all = kFalse;
      continue;
    }
    // A person opens the parents to reach a row.
    const NodeID parent = model->NodeOf(index.parent());
    if (index.parent().isValid() && rows) rows->ExpandNode(parent, kTrue);
    // As a click, the row is chosen as its widget is now: the look the
    // view keeps is from the last paint, which a busy machine may not
    // have reached since the row was enabled.
    if (model->WidgetRows()) model->NoteRowEnabled(index, model->RowWidgetAt(index));
    tree->selectionModel()->select(index, (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                              QItemSelectionModel::Rows);
    first = false;
  }
  if (first) tree->selectionModel()->clearSelection();
  return all;
}

bool16 QtBackend::UserScrollTreeSideways(IControlView* treeView, int32 left) {
  auto* tree = qobject_cast<QTreeView*>(Find(treeView));
  if (!tree || !tree->isVisible() || !TreeModel(tree)) return kFalse;
  // As a person drags the bar: the bar's own range holds the value.
  tree->horizontalScrollBar()->setValue(left);
  return kTrue;
}

QtTreeModel* QtBackend::TreeModel(QWidget* widget) {
  auto* tree = qobject_cast<QTreeView*>(widget);
  return tree ? static_cast<QtTreeModel*>(tree->model()) : nullptr;
}

// A tree whose rows are widget trees: each row draws its own expander
// where it places it (RowPainter), so the view draws no branches over the
// row's first column.
class QtBackend::RowsTreeView : public QTreeView {
 protected:
  // A click chooses a row as its widget is now, not as it was last painted.
  void mousePressEvent(QMouseEvent* event) override {
    if (auto* rows = dynamic_cast<QtTreeModel*>(model()); rows && rows->WidgetRows()) {
      const QModelIndex at = indexAt(event->position().toPoint());
      if (at.isValid()) rows->NoteRowEnabled(at, rows->RowWidgetAt(at));
    }
    QTreeView::mousePressEvent(event);
  }
  // Right opens the row's folder and Left closes it, as a press on the
  // expander the row shows: the view's own keys open only a row whose
  // children are listed already, and a folder's are fetched as it opens.
  void keyPressEvent(QKeyEvent* event) override {
    const QModelIndex row = currentIndex().siblingAtColumn(0);
    const bool right = event->key() == Qt::Key_Right, left = event->key() == Qt::Key_Left;
    if ((right || left) && event->modifiers() == Qt::NoModifier && row.isValid() && ShowsExpander(row) &&
        isExpanded(row) == left) {
      setExpanded(row, right);
      event->accept();
      return;
    }
    QTreeView::keyPressEvent(event);
  }
  bool ShowsExpander(const QModelIndex& row) const {
    auto* rows = dynamic_cast<QtTreeModel*>(model());
    if (!rows || !rows->WidgetRows()) return false;
    InterfacePtr<IPanelControlData> parts(rows->RowWidgetAt(row), IID_IPANELCONTROLDATA);
    IControlView* expander = parts ? parts->FindWidget(kTreeNodeExpanderWidgetID) : nullptr;
    return expander && expander->IsVisible();
  }
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
    if (auto* rows = dynamic_cast<QtTreeModel*>(model()); rows && rows->WidgetRows()) return;
    QTreeView::drawBranches(painter, rect, index);
  }
};

QWidget* QtBackend::RealiseTree(IControlView* view) {
  auto* tree = new RowsTreeView;
  // Rows of one height let the view lay out ten thousand rows without
  // asking each for its size.
  tree->setUniformRowHeights(true);
  // Its font before its rows: a font set later lays every row out again.
  tree->setFont(HostUIQt::FontOf(view->GetFontID()));
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* model = new QtTreeModel(view, tree);
  tree->setModel(model);
  model->ShowSideways();
  Count(tree->viewport());
  QObject::connect(tree, &QTreeView::expanded, [this, view, model](const QModelIndex& index) {
    if (syncing_ || model->RelayingAfterWait()) return;
    InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
    if (rows) rows->ExpandNode(model->NodeOf(index), kTrue);
  });
  QObject::connect(tree, &QTreeView::collapsed, [this, view, model](const QModelIndex& index) {
    if (syncing_ || model->RelayingAfterWait()) return;
    InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
    if (rows) rows->CollapseNode(model->NodeOf(index), kTrue);
  });
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged,
                   [this, view, model](const QItemSelection& selected, const QItemSelection& deselected) {
                     if (syncing_ || model->RelayingAfterWait()) return;
                     InterfacePtr<ITreeViewController> selection(view, IID_ITREEVIEWCONTROLLER);
                     if (!selection) return;
                     Syncing syncing(this);  // the model's echo is what Qt shows already
                     for (const QModelIndex& index : deselected.indexes())
                       if (index.column() == 0) selection->Deselect(model->NodeOf(index), kFalse);
                     for (const QModelIndex& index : selected.indexes())
                       if (index.column() == 0) selection->Select(model->NodeOf(index), kFalse);
                     // One click, one notice.
                     InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
                     if (subject) subject->Change(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, nullptr);
                   });
  // What the widget model knows already: its open rows and, below, its
  // selection; again after the tree laid out again after a wait, whose
  // open rows and selection Qt may have let go meanwhile.
  model->relaidAfterWait = [this, view, tree] {
    ShowOpenRows(view, tree);
    ShowSelection(view, tree);
  };
  ShowOpenRows(view, tree);
  // The selection made before the window showed, so that a person's click
  // replaces it rather than adding to a selection Qt never showed.
  ShowSelection(view, tree);
  return tree;
}

// The rows the widget model holds open, opened in Qt too.
void QtBackend::ShowOpenRows(IControlView* view, QWidget* widget) {
  auto* tree = qobject_cast<QTreeView*>(widget);
  QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
  InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
  if (!model || !rows) return;
  Syncing syncing(this);
  for (const NodeID& node : rows->GetExpandedNodes()) {
    const QModelIndex index = model->IndexOf(node);
    if (index.isValid()) tree->setExpanded(index, true);
  }
}

void QtBackend::ShowSelection(IControlView* view, QWidget* widget) {
  auto* tree = qobject_cast<QTreeView*>(widget);
  QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
  InterfacePtr<ITreeViewController> selection(view, IID_ITREEVIEWCONTROLLER);
  if (!model || !selection) return;
  Syncing syncing(this);
  QItemSelection rows;
  for (const NodeID& node : selection->GetSelectedItems()) {
    const QModelIndex index = model->IndexOf(node);
    if (index.isValid()) rows.select(index, index.siblingAtColumn(model->columnCount() - 1));
  }
  tree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  // The row the keys go on from (which the style marks) is a chosen one,
  // not one chosen before: a right click chooses its row in the model
  // alone, and the row clicked earlier kept that mark as if still chosen.
  // The tree stays where it is scrolled: only the mark moves.
  if (!rows.isEmpty() && !tree->selectionModel()->isSelected(tree->currentIndex())) {
    const bool scrolls = tree->hasAutoScroll();
    tree->setAutoScroll(false);
    tree->selectionModel()->setCurrentIndex(rows.indexes().front(), QItemSelectionModel::NoUpdate);
    tree->setAutoScroll(scrolls);
  }
}

// A text is at least as tall as a line of the font it is drawn in,
// measured here: a declared height a pixel short of it cuts the letters'

}  // namespace HostUIQtBackend
