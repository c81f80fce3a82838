#include <algorithm>
#include "QtTreeModel.h"
#include "QtWaitKeeper.h"
#include "MainLoop.h"
#include <QPointer>

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <cmath>

#include "CTreeViewWidgetMgr.h"
#include "DVControlView.h"
#include "IDFile.h"
#include "HostSaveCommands.h"
#include "QtLayoutView.h"

#include "HostUI.h"
#include "QtDragDrop.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "WidgetIDs.h"

namespace {
QString QtTreeModelToQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}
}  // namespace

namespace {
int Whole(PMReal value) { return static_cast<int>(std::lround(value.GetValue())); }

// A row that is a widget tree is drawn as its widgets are: each visible
// part at its frame within the row, a view that draws itself (a plug-in's
// icon or swatch) through the host's graphics port, an image view from its
// file, a text in the row's font. The expander is left to the view, which
// draws its own branch where the row's expander lies (the view indents by
// the host's 16 a level).
class RowPainter : public QStyledItemDelegate {
 public:
  RowPainter(QtTreeModel* model, QTreeView* view) : QStyledItemDelegate(view), model_(model), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    IControlView* row = model_->RowWidgetAt(index);
    // The view took the row's look from flags() before this paint: a row
    // whose widget changed its enabled state since is painted once more.
    if (model_->NoteRowEnabled(index, row)) view_->viewport()->update(option.rect);
    if (!row) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The row's background and selection as the style draws them, without
    // the text the item carries for finding and reading it.
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    background.text.clear();
    // The band from the viewport's left edge: the view draws no branches for
    // widget rows, so the room it keeps for them is the row's too.
    background.rect.setLeft(0);
    QStyle* style = background.widget ? background.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
    painter->save();
    // The whole row's band from the viewport's left edge: the item's rect
    // starts after the view's indent, and a row may place parts there (a
    // jobs row's check-out mark over its first column), which would be cut off.
    painter->setClipRect(QRect(0, option.rect.top(), option.rect.right() + 1, option.rect.height()));
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // Where the row's parts are for a person's mouse too (QtTreeDragDrop).
    QPoint origin(Whole(row->GetFrame().Left()) - view_->horizontalScrollBar()->value(), option.rect.top());
    // A row with no expander is a list's row: the room the view keeps left of
    // the item for its branches is not the row's, so its parts start where
    // the item does (else a list's names lose their first letters).
    InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
    if (parts && !parts->FindWidget(kTreeNodeExpanderWidgetID)) origin.setX(std::max(origin.x(), option.rect.left()));
    PaintParts(painter, row, origin, option, view_->isExpanded(index.siblingAtColumn(0)));
    painter->restore();
  }

 private:
  static void PaintParts(QPainter* painter, IControlView* view, const QPoint& origin,
                         const QStyleOptionViewItem& option, bool open) {
    InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
    for (int32 i = 0; panel && i < panel->Length(); ++i) {
      IControlView* part = panel->GetWidget(i);
      if (!part || !part->IsVisible()) continue;
      const PMRect frame = part->GetFrame();
      const QRect at(origin.x() + Whole(frame.Left()), origin.y() + Whole(frame.Top()), Whole(frame.Width()),
                     Whole(frame.Height()));
      if (part->GetWidgetID() == kTreeNodeExpanderWidgetID) {
        PaintExpander(painter, at, option, open);
        continue;
      }
      if (!PaintPart(painter, part, at)) PaintParts(painter, part, at.topLeft(), option, open);
    }
  }
  // The row's expander, where the row places it, as the style draws a
  // branch that has children: the view draws no branches of its own over
  // the row (they would lie over its first column, a jobs row's mark).
  static void PaintExpander(QPainter* painter, const QRect& at, const QStyleOptionViewItem& option, bool open) {
    QStyleOption branch;
    branch.rect = at;
    branch.palette = option.palette;
    branch.state = QStyle::State_Children | QStyle::State_Item | (option.state & QStyle::State_Selected);
    if (open) branch.state |= QStyle::State_Open;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, option.widget);
  }
  // kTrue when the part was drawn whole (nothing of it left to its children).
  static bool PaintPart(QPainter* painter, IControlView* part, const QRect& at) {
    if (at.width() < 1 || at.height() < 1) return false;
    if (auto* custom = dynamic_cast<DVControlView*>(part)) {
      QImage canvas(at.size(), QImage::Format_ARGB32_Premultiplied);
      canvas.fill(Qt::transparent);
      bool drawn = false;
      {
        QPainter onCanvas(&canvas);
        onCanvas.setRenderHint(QPainter::SmoothPixmapTransform);
        HostUIQt::QtGraphicsPort port(&onCanvas);
        drawn = custom->Draw(&port);
      }
      if (drawn) {
        painter->drawImage(at.topLeft(), canvas);
        return true;
      }
    }
    if (part->GetWidgetKind() == WidgetKind::kImage) {
      InterfacePtr<ISysFileData> file(part, IID_ISYSFILEDATA);
      const QPixmap picture = file ? QPixmap(QString::fromStdString(file->GetSysFile().GetPath())) : QPixmap();
      // As an image view shows it elsewhere: within its frame, its
      // proportions kept.
      if (!picture.isNull())
        painter->drawPixmap(at.topLeft(), picture.scaled(at.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
      return true;
    }
    InterfacePtr<ITextControlData> text(part, IID_ITEXTCONTROLDATA);
    if (text && part->GetWidgetKind() != WidgetKind::kButton) {
      const QString shown = QtTreeModelToQString(text->GetShownString());
      painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter,
                        painter->fontMetrics().elidedText(shown, Qt::ElideRight, at.width()));
      return true;
    }
    return false;
  }

  QtTreeModel* model_;
  QTreeView* view_;
};

template <class T>
T* Borrow(IControlView* view, PMIID iid) {
  InterfacePtr<T> held(view, iid);
  return held.get();  // the boss keeps it
}
}  // namespace

QtTreeModel::QtTreeModel(IControlView* treeView, QObject* parent)
    : QAbstractItemModel(parent),
      adapter_(Borrow<ITreeViewHierarchyAdapter>(treeView, IID_ITREEVIEWHIERARCHYADAPTER)),
      cells_(Borrow<ITreeViewWidgetMgr>(treeView, IID_ITREEVIEWWIDGETMGR)),
      treeView_(treeView),
      widgetRows_(cells_ && cells_->MakesRowWidgets()) {
  if (adapter_) root_.node = adapter_->GetRootNode();
  auto* view = qobject_cast<QTreeView*>(parent);
  if (!view || !widgetRows_) return;
  // Rows one item apart: the scroll bar's value is the first row in view,
  // counted as the widget model counts its shown rows.
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // The view holds as many rows as the widget model's frame does: rows of
  // the resource's height, no header (a row carries its own cells) and no
  // border.
  view->setHeaderHidden(true);
  view->setFrameShape(QFrame::NoFrame);
  InterfacePtr<ITreeViewMgr> rows(treeView, IID_ITREEVIEWMGR);
  const int32 capacity = rows ? rows->GetVisibleRowCapacity() : 1;
  const PMReal height = treeView->GetFrame().Height();
  if (height > 0 && capacity > 0) rowHeight_ = static_cast<int>(height.GetValue()) / capacity;
  // Rows that are widgets take part in drag and drop as their widgets do,
  // and are drawn as their widgets are, the view's branches where the rows'
  // expanders lie.
  dragDrop_ = new QtTreeDragDrop(view, this, treeView);
  view->setIndentation(16);
  // The row's own expander opens and closes it (QtTreeDragDrop), where the
  // row places it; the view's branch area is no place to click.
  view->setItemsExpandable(false);
  view->setExpandsOnDoubleClick(false);
  view->setItemDelegate(new RowPainter(this, view));
  QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!adapter_) return;
    InterfacePtr<ITreeViewMgr> rows(treeView_, IID_ITREEVIEWMGR);
    if (rows && rows->GetFirstVisibleRow() != value) rows->ScrollToRow(value);
  });
  // Sideways the view scrolls by pixels over one column as wide as the
  // rows' content, so its scroll bar is the widget model's sideways scroll:
  // a person dragging it moves the content panel (and what follows it, the
  // plug-in's column header).
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->header()->setStretchLastSection(false);
  QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!adapter_ || showingSideways_) return;
    InterfacePtr<ITreeViewMgr> rows(treeView_, IID_ITREEVIEWMGR);
    if (rows && rows->GetHorizontalScroll() != value) rows->ScrollHorizontallyTo(value);
  });
  // The viewport narrows when the upright scroll bar comes: the column is
  // sized again so the two scrolls keep the same range.
  view->viewport()->installEventFilter(this);
  ShowSideways();
}

bool QtTreeModel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) ShowSideways();
  return QAbstractItemModel::eventFilter(watched, event);
}

void QtTreeModel::ShowFirstRow() {
  auto* view = qobject_cast<QTreeView*>(QObject::parent());
  InterfacePtr<ITreeViewMgr> rows(treeView_, IID_ITREEVIEWMGR);
  if (!view || !rows || !adapter_) return;
  view->verticalScrollBar()->setValue(rows->GetFirstVisibleRow());
  ShowSideways();
}

void QtTreeModel::ShowSideways() {
  auto* view = qobject_cast<QTreeView*>(QObject::parent());
  if (!view || !adapter_ || !widgetRows_) return;
  InterfacePtr<ITreeViewMgr> rows(treeView_, IID_ITREEVIEWMGR);
  if (!rows) return;
  // The model scrolls within the content's width less the tree's; the view
  // within the column's width less its viewport's, which the upright
  // scroll bar may narrow.
  const int treeWidth = static_cast<int>(treeView_->GetFrame().Width().GetValue());
  const int narrowed = treeWidth > 0 ? std::max(0, treeWidth - view->viewport()->width()) : 0;
  const int content = static_cast<int>(std::ceil(rows->GetContentWidth().GetValue()));
  showingSideways_ = true;
  if (view->header()->count() > 0 && view->header()->sectionSize(0) != content - narrowed) {
    view->header()->resizeSection(0, std::max(1, content - narrowed));
    // The view sets the same range at its next layout; set now, the bar
    // takes the scroll below at once.
    view->horizontalScrollBar()->setRange(0, std::max(0, content - narrowed - view->viewport()->width()));
  }
  view->horizontalScrollBar()->setValue(static_cast<int>(std::lround(rows->GetHorizontalScroll().GetValue())));
  showingSideways_ = false;
}

namespace {
// The texts a person reads on a row widget, left to right.
void CollectTexts(IControlView* view, QStringList* texts) {
  if (!view->IsVisible()) return;
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  if (text && view->GetWidgetKind() != WidgetKind::kButton) {
    const PMString shown = text->GetShownString();
    if (!shown.IsEmpty()) texts->append(QtTreeModelToQString(shown));
  }
  InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
  for (int32 i = 0; panel && i < panel->Length(); ++i) CollectTexts(panel->GetWidget(i), texts);
}
}  // namespace

void QtTreeModel::Detach() {
  beginResetModel();
  adapter_ = nullptr;
  cells_ = nullptr;
  treeView_ = nullptr;
  if (dragDrop_) dragDrop_->Detach();
  root_.children.clear();
  root_.count = -1;
  endResetModel();
}

// An index carries its parent's row, so that making an index (the view
// makes one for every row it lays out) asks the adapter nothing; the row's
// own node is asked for when its data or children are.
QtTreeModel::Row* QtTreeModel::RowOf(const QModelIndex& index) const {
  if (!index.isValid()) return &root_;
  return Child(static_cast<Row*>(index.internalPointer()), index.row());
}

const QtTreeModel::Row* QtTreeModel::MadeRowOf(const QModelIndex& index) const {
  if (!index.isValid()) return &root_;
  const Row* parent = static_cast<const Row*>(index.internalPointer());
  const size_t n = static_cast<size_t>(index.row());
  return index.row() >= 0 && n < parent->children.size() ? parent->children[n].get() : nullptr;
}

int QtTreeModel::CountOf(Row* row) const {
  if (row->count < 0) {
    if (HostUIQt::WaitKeeper::Keeping()) {
      leftOut_ = true;
      return 0;
    }
    row->count = adapter_ ? std::max(0, adapter_->GetNumChildren(row->node)) : 0;
    row->children.resize(static_cast<size_t>(row->count));
  }
  return row->count;
}

QtTreeModel::Row* QtTreeModel::Child(Row* parent, int n) const {
  if (n < 0 || n >= CountOf(parent)) return nullptr;
  std::unique_ptr<Row>& child = parent->children[static_cast<size_t>(n)];
  if (!child) {
    if (HostUIQt::WaitKeeper::Keeping()) {
      leftOut_ = true;
      return nullptr;
    }
    child = std::make_unique<Row>();
    child->node = adapter_->GetNthChild(parent->node, n);
    child->parent = parent;
    child->row = n;
  }
  return child.get();
}

QModelIndex QtTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= columnCount()) return QModelIndex();
  Row* parentRow = RowOf(parent);
  if (!parentRow || row < 0 || row >= CountOf(parentRow)) return QModelIndex();
  return createIndex(row, column, parentRow);
}

QModelIndex QtTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return QModelIndex();
  Row* parent = static_cast<Row*>(child.internalPointer());
  if (parent == &root_) return QModelIndex();
  return createIndex(parent->row, 0, parent->parent);
}

int QtTreeModel::rowCount(const QModelIndex& parent) const {
  Row* row = parent.column() > 0 ? nullptr : RowOf(parent);
  return row ? CountOf(row) : 0;
}

int QtTreeModel::columnCount(const QModelIndex&) const { return cells_ ? std::max(1, cells_->GetColumnCount()) : 1; }

bool QtTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return CountOf(&root_) > 0;
  if (parent.column() > 0 || !adapter_) return false;
  // The view asks this of every row it lays out; a row not made yet is
  // asked of the adapter without being kept.
  Row* parentRow = static_cast<Row*>(parent.internalPointer());
  if (parent.row() >= static_cast<int>(parentRow->children.size())) return false;
  const auto& made = parentRow->children[static_cast<size_t>(parent.row())];
  if (made) return CountOf(made.get()) > 0;
  return adapter_->GetNumChildren(adapter_->GetNthChild(parentRow->node, parent.row())) > 0;
}

QVariant QtTreeModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::SizeHintRole && rowHeight_ > 0) return QSize(-1, rowHeight_);
  if (!index.isValid() || role != Qt::DisplayRole || !RowOf(index)) return QVariant();
  const NodeID& node = RowOf(index)->node;
  if (!cells_) return QtTreeModelToQString(node.GetDescription());
  if (widgetRows_) {
    InterfacePtr<ITreeViewMgr> rows(treeView_, IID_ITREEVIEWMGR);
    IControlView* row = rows ? rows->GetWidgetForNode(node) : nullptr;
    NoteRowEnabled(index, row);
    if (!row) return QtTreeModelToQString(node.GetDescription());
    QStringList texts;
    CollectTexts(row, &texts);
    return texts.join(QStringLiteral("  "));
  }
  return QtTreeModelToQString(HostUI::ShownText(cells_->GetCellText(node, index.column())));
}

// A row whose widget the code disabled looks disabled and cannot be
// chosen, as the widget itself.
// Qt asks this of every row it lays out: only a row already made can carry
// a note (NoteRowEnabled makes the rows it notes), so a row not made yet is
// not made here, as hasChildren() makes none. Making them cost a row and an
// adapter call for each of the tree's ten thousand rows at every show.
Qt::ItemFlags QtTreeModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  if (const Row* row = widgetRows_ ? MadeRowOf(index) : nullptr; row && row->disabled)
    flags &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return flags;
}

QVariant QtTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !cells_) return QVariant();
  return QtTreeModelToQString(HostUI::ShownText(cells_->GetColumnTitle(section)));
}

QModelIndex QtTreeModel::IndexOf(const NodeID& node) const {
  std::vector<int32> path;
  if (!adapter_ || !HostUI::TreeRowPath(*adapter_, node, &path)) return QModelIndex();
  QModelIndex index;
  for (int32 n : path) {
    index = this->index(n, 0, index);
    if (!index.isValid()) return QModelIndex();
  }
  return index;
}

QModelIndex QtTreeModel::ExistingIndexOf(const NodeID& node) const {
  std::vector<int32> path;
  if (!adapter_ || !HostUI::TreeRowPath(*adapter_, node, &path)) return QModelIndex();
  Row* row = &root_;
  for (int32 n : path) {
    if (n >= static_cast<int32>(row->children.size()) || !row->children[static_cast<size_t>(n)]) return QModelIndex();
    row = row->children[static_cast<size_t>(n)].get();
  }
  return createIndex(row->row, 0, row->parent);
}

const NodeID& QtTreeModel::NodeOf(const QModelIndex& index) const {
  const Row* row = RowOf(index);
  return row ? row->node : kInvalidNodeID;
}

void QtTreeModel::WaitEnded() {
  if (!leftOut_) return;
  leftOut_ = false;
  // Not yet: the code that waited goes on with its change now. At the
  // loop's next turn the views ask again for what they lacked (the rows
  // kept their places).
  QPointer<QtTreeModel> model(this);
  HostMainLoop::PostTask([model] {
    if (!model) return;
    model->relayingAfterWait_ = true;
    emit model->layoutAboutToBeChanged();
    emit model->layoutChanged();
    model->relayingAfterWait_ = false;
    // Not once the tree's boss has gone: the selection went with it.
    if (model->adapter_ && model->relaidAfterWait) model->relaidAfterWait();
  });
}

bool QtTreeModel::RecountChildren(const QModelIndex& index) {
  if (!adapter_ || HostUIQt::WaitKeeper::Keeping()) return false;
  Row* row = RowOf(index);
  // Rows never asked for are counted when they are.
  if (!row || row->count < 0) return false;
  const int now = std::max(0, adapter_->GetNumChildren(row->node));
  if (now == row->count) return false;
  const QModelIndex parent = index.isValid() ? index.siblingAtColumn(0) : QModelIndex();
  if (row->count > 0) {
    beginRemoveRows(parent, 0, row->count - 1);
    row->children.clear();
    row->count = 0;
    endRemoveRows();
  }
  if (now > 0) {
    beginInsertRows(parent, 0, now - 1);
    row->count = now;
    row->children.resize(static_cast<size_t>(now));
    endInsertRows();
  }
  return true;
}

void QtTreeModel::Reset() {
  beginResetModel();
  root_.children.clear();
  root_.count = -1;
  if (adapter_) root_.node = adapter_->GetRootNode();
  endResetModel();
}

size_t QtTreeModel::CountMadeRows() const {
  size_t made = 0;
  std::vector<const Row*> open{&root_};
  while (!open.empty()) {
    const Row* row = open.back();
    open.pop_back();
    for (const auto& child : row->children)
      if (child) {
        ++made;
        open.push_back(child.get());
      }
  }
  return made;
}

bool QtTreeModel::NoteRowEnabled(const QModelIndex& index, IControlView* row) const {
  Row* noted = widgetRows_ && index.isValid() ? RowOf(index) : nullptr;
  if (!noted) return false;
  const bool disabled = row && !row->IsEnabled();
  if (noted->disabled == disabled) return false;
  noted->disabled = disabled;
  return true;
}

IControlView* QtTreeModel::RowWidgetAt(const QModelIndex& index) const {
  if (!widgetRows_ || !adapter_ || !index.isValid() || !RowOf(index)) return nullptr;
  InterfacePtr<ITreeViewMgr> rows(treeView_, IID_ITREEVIEWMGR);
  return rows ? rows->GetWidgetForNode(RowOf(index)->node) : nullptr;
}
