// The host's UI on Qt Widgets: panels, palettes, dialogs, tree views and
// menus of the widget model shown as windows, and the user's input fed back
// into the model as a user's edits. Loaded only with --gui and by tests; the
// library registers itself as the host's UI back end when it loads.
//
// Texts from the widget model are always plain text: labels are
// Qt::PlainText and "&" in button texts is doubled, so nothing a server sends
// is taken as markup or a mnemonic.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <unordered_map>

#include "HostUI.h"
#include "HostWidgets.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISubject.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "QtBackend.h"
#include "QtTreeModel.h"

namespace {

QString ToQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

PMString FromQString(const QString& text) {
  PMString typed(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  return typed;
}

// Buttons and check boxes take "&x" as a mnemonic; their texts are shown as
// they are.
QString NoMnemonic(const PMString& text) { return ToQString(HostUI::ShownText(text)).replace('&', "&&"); }

PMString TextOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

// Counts paints of a widget (for the first-paint measure).
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

class QtBackend : public HostUIBackend {
 public:
  QtBackend() { HostUI::SetBackend(this); }
  ~QtBackend() override {
    if (HostUI::GetBackend() == this) HostUI::SetBackend(nullptr);
  }
  const char* GetName() const override { return "Qt Widgets"; }

  void WidgetChanged(IControlView* view, WidgetAspect aspect) override {
    QWidget* widget = Find(view);
    if (!widget) return;
    // A selection made in Qt comes back as the model's echo: Qt shows it already.
    if (aspect == WidgetAspect::kTreeSelection && syncing_) return;
    Syncing syncing(this);
    switch (aspect) {
      case WidgetAspect::kValue: ShowValue(view, widget); break;
      case WidgetAspect::kEnabled: widget->setEnabled(view->IsEnabled()); break;
      case WidgetAspect::kVisible:
        if (!widget->isWindow()) widget->setVisible(view->IsVisible());
        break;
      case WidgetAspect::kFrame: ApplyFrame(view, widget); break;
      case WidgetAspect::kChildren: RebuildChildren(view, widget); break;
      case WidgetAspect::kFocus:
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
        break;
      case WidgetAspect::kTreeRows:
        if (auto* model = TreeModel(widget)) model->Reset();
        break;
      case WidgetAspect::kTreeSelection: ShowSelection(view, widget); break;
    }
  }

  void WidgetDestroyed(IControlView* view) override {
    // A panel's palette goes with the panel.
    if (const auto palette = palettes_.find(view); palette != palettes_.end()) {
      if (palette->second) {
        palette->second->hide();
        palette->second->deleteLater();
      }
      palettes_.erase(palette);
    }
    const auto found = widgets_.find(view);
    if (found == widgets_.end()) return;
    QPointer<QWidget> widget = found->second;
    widgets_.erase(found);
    if (!widget) return;
    if (QtTreeModel* model = TreeModel(widget)) model->Detach();
    // Its signals reach for the widget model, which is going.
    widget->disconnect();
    for (QObject* child : widget->findChildren<QObject*>()) child->disconnect();
    widget->hide();
    widget->deleteLater();
  }

  void TreeNodeExpanded(IControlView* treeView, const NodeID& node, bool16 expanded) override {
    auto* tree = qobject_cast<QTreeView*>(Find(treeView));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model) return;
    Syncing syncing(this);
    const QModelIndex index = expanded ? model->IndexOf(node) : model->ExistingIndexOf(node);
    if (index.isValid()) tree->setExpanded(index, expanded);
  }
  void TreeNodeChanged(IControlView* treeView, const NodeID& node) override {
    auto* tree = qobject_cast<QTreeView*>(Find(treeView));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model) return;
    const QModelIndex index = model->ExistingIndexOf(node);
    if (index.isValid())
      emit model->dataChanged(index, index.siblingAtColumn(model->columnCount() - 1));
  }

  void PaletteChanged(IControlView* panel) override {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (!panel || !panels) return;
    EnsureApplication();
    const int32 id = panel->GetWidgetID();
    QPointer<QWidget>& window = palettes_[panel];
    if (!panels->IsPanelShown(id)) {
      if (window) window->hide();
      return;
    }
    const QString title = ToQString(HostUI::ShownText(panels->GetPaletteLabel(id, IPanelMgr::kPaletteTitle)));
    if (!window) {
      QWidget* content = new QWidget;
      auto* layout = new QVBoxLayout(content);
      layout->setContentsMargins(4, 4, 4, 4);
      layout->addWidget(Realise(panel));
      if (QMainWindow* main = HostUIQt::GetMainWindow()) {
        // In the application window a palette is a dock: hidden and shown
        // again, it comes back where the person left it.
        auto* dock = new QDockWidget(title, main);
        dock->setObjectName(QString("palette-%1").arg(id, 0, 16));
        dock->setWidget(content);
        main->addDockWidget(Qt::RightDockWidgetArea, dock);
        window = dock;
      } else {
        window = content;
        content->setWindowFlags(Qt::Tool);
      }
      Count(window);
    }
    window->setWindowTitle(title);
    if (!qobject_cast<QDockWidget*>(window.data())) {
      const PMPoint where = panels->GetPalettePosition(id);
      window->move(static_cast<int>(where.X().GetValue()), static_cast<int>(where.Y().GetValue()));
    }
    window->show();
  }

  void DialogOpened(IDialog* dialog) override {
    EnsureApplication();
    auto* window = new QDialog(nullptr);
    window->setWindowTitle(ToQString(dialog->GetTitle()));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(Realise(dialog->GetDialogPanel()));
    // Closing the window is the user's Cancel.
    QObject::connect(window, &QDialog::rejected, [this, dialog] {
      if (!syncing_ && dialog->IsOpen()) dialog->Close(kFalse);
    });
    dialogs_[dialog] = window;
    Count(window);
    window->adjustSize();
    window->show();
    ProcessEvents();
  }

  void DialogClosed(IDialog* dialog) override {
    const auto found = dialogs_.find(dialog);
    if (found == dialogs_.end()) return;
    QPointer<QDialog> window = found->second;
    dialogs_.erase(found);
    if (!window) return;
    Syncing syncing(this);
    window->disconnect();
    window->hide();
    window->deleteLater();
  }

  bool16 RunModal(IDialog* dialog) override {
    if (!CanAskAPerson()) return kFalse;
    // A real window: wait for the person. The widget model closes the
    // dialog when OK or Cancel has run.
    while (dialog->IsOpen()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return kTrue;
  }

  void MenusChanged() override {
    if (menusChanged_) menusChanged_();
  }

  bool16 AskAlert(const PMString& title, const PMString& message, const std::vector<PMString>& buttons,
                  int32 defaultButton, int32* answer) override {
    if (!QApplication::instance() || QThread::currentThread() != QApplication::instance()->thread() ||
        !CanAskAPerson())
      return kFalse;
    QMessageBox box;
    box.setWindowTitle(ToQString(HostUI::ShownText(title)));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(HostUI::ShownText(message)));
    std::vector<QPushButton*> pressed;
    for (const PMString& label : buttons) pressed.push_back(box.addButton(NoMnemonic(label), QMessageBox::AcceptRole));
    if (defaultButton >= 0 && defaultButton < static_cast<int32>(pressed.size())) box.setDefaultButton(pressed[static_cast<size_t>(defaultButton)]);
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    if (mgr) mgr->BeginModalDialog();
    box.exec();
    if (mgr) mgr->EndModalDialog();
    const auto hit = std::find(pressed.begin(), pressed.end(), box.clickedButton());
    if (hit == pressed.end()) return kFalse;
    *answer = static_cast<int32>(hit - pressed.begin());
    return kTrue;
  }

  bool16 UserSetText(IControlView* view, const PMString& text) override {
    auto* edit = qobject_cast<QLineEdit*>(Find(view));
    if (!edit || !edit->isEnabled()) return kFalse;
    const QString typed = ToQString(text);
    edit->setText(typed);
    emit edit->textEdited(typed);
    return kTrue;
  }
  bool16 UserSetTriState(IControlView* view, int16 state) override {
    auto* box = qobject_cast<QCheckBox*>(Find(view));
    if (!box || !box->isEnabled()) return kFalse;
    const Qt::CheckState wanted = state == ITriStateControlData::kSelected ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < 3 && box->checkState() != wanted; ++i) box->click();
    return box->checkState() == wanted ? kTrue : kFalse;
  }
  bool16 UserChoose(IControlView* view, int32 index) override {
    auto* combo = qobject_cast<QComboBox*>(Find(view));
    if (!combo || !combo->isEnabled() || index < 0 || index >= combo->count()) return kFalse;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return kTrue;
  }
  bool16 UserPress(IControlView* view) override {
    auto* button = qobject_cast<QPushButton*>(Find(view));
    if (!button || !button->isEnabled()) return kFalse;
    button->click();
    return kTrue;
  }
  bool16 UserSelectRows(IControlView* treeView, const std::vector<NodeID>& nodes) override {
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
      tree->selectionModel()->select(index, (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                                QItemSelectionModel::Rows);
      first = false;
    }
    if (first) tree->selectionModel()->clearSelection();
    return all;
  }

  bool16 Screenshot(IControlView* view, const std::string& pngPath) override {
    QWidget* widget = Find(view);
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible()) return kFalse;
    ProcessEvents();
    return window->grab().save(QString::fromStdString(pngPath), "PNG") ? kTrue : kFalse;
  }

  int32 CountPaints(IControlView* view) override {
    QWidget* widget = Find(view);
    if (auto* tree = qobject_cast<QTreeView*>(widget)) widget = tree->viewport();
    if (!widget) return 0;
    const auto found = counters_.find(widget);
    return found == counters_.end() || !found->second ? 0 : found->second->count;
  }

  int32 RunApplication(const PMString& title, const PMString& text, const std::string& screenshotPath) override {
    return HostUIQt::RunApplicationWindow(title, text, screenshotPath);
  }

  void ProcessEvents() override {
    if (!QApplication::instance()) return;
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }

  // --- for the application window (QtBackend.h) ---
  void EnsureApplication() {
    if (QApplication::instance()) return;
    // Headless unless asked: without a display the offscreen platform
    // draws into memory.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qzhost";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void SetMenusChangedCallback(std::function<void()> callback) { menusChanged_ = std::move(callback); }
  void DockPalettes() {
    QMainWindow* main = HostUIQt::GetMainWindow();
    if (!main) return;
    for (auto& [panel, window] : palettes_) {
      if (!window || qobject_cast<QDockWidget*>(window.data())) continue;
      const bool shown = window->isVisible();
      auto* dock = new QDockWidget(window->windowTitle(), main);
      dock->setObjectName(QString("palette-%1").arg(panel->GetWidgetID(), 0, 16));
      window->setWindowFlags(Qt::Widget);
      dock->setWidget(window);
      main->addDockWidget(Qt::RightDockWidgetArea, dock);
      window->show();
      dock->setVisible(shown);
      window = dock;
    }
  }
  bool CanAskAPerson() const {
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != "offscreen" && platform != "minimal";
  }

 private:
  struct Syncing {
    explicit Syncing(QtBackend* backend) : backend_(backend), was_(backend->syncing_) { backend->syncing_ = true; }
    ~Syncing() { backend_->syncing_ = was_; }
    QtBackend* backend_;
    bool was_;
  };

  QWidget* Find(IControlView* view) const {
    const auto found = widgets_.find(view);
    return found == widgets_.end() ? nullptr : found->second.data();
  }
  static QtTreeModel* TreeModel(QWidget* widget) {
    auto* tree = qobject_cast<QTreeView*>(widget);
    return tree ? static_cast<QtTreeModel*>(tree->model()) : nullptr;
  }
  void Count(QWidget* widget) {
    auto* counter = new PaintCounter(widget);
    widget->installEventFilter(counter);
    counters_[widget] = counter;
    QObject::connect(widget, &QObject::destroyed, [this, widget] { counters_.erase(widget); });
  }

  // Makes the Qt widget of a model widget and its children.
  QWidget* Realise(IControlView* view) {
    Syncing syncing(this);
    QWidget* widget = nullptr;
    switch (view->GetWidgetKind()) {
      case WidgetKind::kPanel: {
        widget = new QWidget;
        QBoxLayout* layout = HostWidgets::IsLaidOutInRow(view) ? static_cast<QBoxLayout*>(new QHBoxLayout(widget))
                                                               : static_cast<QBoxLayout*>(new QVBoxLayout(widget));
        layout->setContentsMargins(0, 0, 0, 0);
        break;
      }
      case WidgetKind::kStaticText: {
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        widget = label;
        break;
      }
      case WidgetKind::kEditBox: {
        auto* edit = new QLineEdit;
        QObject::connect(edit, &QLineEdit::textEdited, [this, view](const QString& text) {
          if (syncing_) return;
          InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
          if (data) data->SetString(FromQString(text), kTrue, kTrue);
        });
        widget = edit;
        break;
      }
      case WidgetKind::kButton: {
        auto* button = new QPushButton;
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, [this, view] {
          if (!syncing_) Guarded([&] { HostUI::UserPressed(view); });
        });
        widget = button;
        break;
      }
      case WidgetKind::kCheckBox: {
        auto* box = new QCheckBox;
        QObject::connect(box, &QCheckBox::clicked, [this, view, box] {
          if (syncing_) return;
          InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
          const Qt::CheckState state = box->checkState();
          if (data)
            data->SetState(state == Qt::Checked       ? ITriStateControlData::kSelected
                           : state == Qt::Unchecked ? ITriStateControlData::kUnselected
                                                    : ITriStateControlData::kMixed,
                           kTrue, kTrue);
        });
        widget = box;
        break;
      }
      case WidgetKind::kDropDown: {
        auto* combo = new QComboBox;
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), [this, view](int index) {
          if (syncing_) return;
          InterfacePtr<IDropDownListController> data(view, IID_IDROPDOWNLISTCONTROLLER);
          if (data) data->Select(index, kTrue, kTrue);
        });
        widget = combo;
        break;
      }
      case WidgetKind::kTreeView: widget = RealiseTree(view); break;
    }
    widgets_[view] = widget;
    widget->setObjectName(QString::number(view->GetWidgetID(), 16));
    ShowValue(view, widget);
    ApplyFrame(view, widget);
    widget->setEnabled(view->IsEnabled());
    if (!view->IsVisible()) widget->hide();
    if (view->GetWidgetKind() == WidgetKind::kPanel) RebuildChildren(view, widget);
    return widget;
  }

  QWidget* RealiseTree(IControlView* view) {
    auto* tree = new QTreeView;
    // Rows of one height let the view lay out ten thousand rows without
    // asking each for its size.
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* model = new QtTreeModel(view, tree);
    tree->setModel(model);
    Count(tree->viewport());
    QObject::connect(tree, &QTreeView::expanded, [this, view, model](const QModelIndex& index) {
      if (syncing_) return;
      InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
      if (rows) rows->ExpandNode(model->NodeOf(index), kTrue);
    });
    QObject::connect(tree, &QTreeView::collapsed, [this, view, model](const QModelIndex& index) {
      if (syncing_) return;
      InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
      if (rows) rows->CollapseNode(model->NodeOf(index), kTrue);
    });
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [this, view, model](const QItemSelection& selected, const QItemSelection& deselected) {
                       if (syncing_) return;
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
    // What the widget model knows already.
    InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
    if (rows)
      for (const NodeID& node : rows->GetExpandedNodes()) {
        const QModelIndex index = model->IndexOf(node);
        if (index.isValid()) tree->setExpanded(index, true);
      }
    return tree;
  }

  void RebuildChildren(IControlView* view, QWidget* widget) {
    QLayout* layout = widget->layout();
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* child = item->widget()) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
      }
      delete item;
    }
    InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
    for (int32 i = 0; panel && i < panel->Length(); ++i) layout->addWidget(Realise(panel->GetWidget(i)));
  }

  void ShowValue(IControlView* view, QWidget* widget) {
    Syncing syncing(this);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(ToQString(HostUI::ShownText(TextOf(view))));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      const QString text = ToQString(HostUI::ShownText(TextOf(view)));
      if (edit->text() != text) edit->setText(text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      button->setText(NoMnemonic(TextOf(view)));
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      box->setText(NoMnemonic(TextOf(view)));
      InterfacePtr<ITriStateControlData> state(view, IID_ITRISTATECONTROLDATA);
      const int16 s = state ? state->GetState() : int16(ITriStateControlData::kUnselected);
      box->setTristate(s == ITriStateControlData::kMixed);
      box->setCheckState(s == ITriStateControlData::kSelected ? Qt::Checked
                         : s == ITriStateControlData::kMixed  ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
      InterfacePtr<IDropDownListController> choice(view, IID_IDROPDOWNLISTCONTROLLER);
      QStringList texts;
      for (int32 i = 0; strings && i < strings->Length(); ++i)
        texts << ToQString(HostUI::ShownText(strings->GetString(i)));
      QStringList now;
      for (int i = 0; i < combo->count(); ++i) now << combo->itemText(i);
      if (now != texts) {
        combo->clear();
        combo->addItems(texts);
      }
      combo->setCurrentIndex(choice ? choice->GetSelected() : -1);
    }
  }

  void ShowSelection(IControlView* view, QWidget* widget) {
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
  }

  static void ApplyFrame(IControlView* view, QWidget* widget) {
    const PMRect frame = view->GetFrame();
    if (frame.Width().GetValue() > 0) widget->setMinimumWidth(static_cast<int>(frame.Width().GetValue()));
    if (frame.Height().GetValue() > 0) widget->setMinimumHeight(static_cast<int>(frame.Height().GetValue()));
  }

  // Nothing thrown by plug-in code may cross Qt's signal delivery.
  template <class F>
  static void Guarded(F f) {
    try {
      f();
    } catch (const std::exception& e) {
      HostUI::ReportFailure(e.what(), PMString());
    } catch (...) {
      HostUI::ReportFailure("unknown exception", PMString());
    }
  }

  QApplication* app_ = nullptr;
  bool syncing_ = false;
  std::unordered_map<const IControlView*, QPointer<QWidget>> widgets_;
  std::unordered_map<const IControlView*, QPointer<QWidget>> palettes_;
  std::unordered_map<const IDialog*, QPointer<QDialog>> dialogs_;
  std::unordered_map<const QWidget*, QPointer<PaintCounter>> counters_;
  std::function<void()> menusChanged_;
};

QtBackend& Backend() {
  static QtBackend* backend = new QtBackend;  // lives as long as the process: widgets may outlive any owner
  return *backend;
}

const bool gRegistered = [] {
  Backend();
  return true;
}();

}  // namespace

namespace HostUIQt {
void EnsureApplication() { Backend().EnsureApplication(); }
void SetMenusChangedCallback(std::function<void()> callback) { Backend().SetMenusChangedCallback(std::move(callback)); }
bool CanAskAPerson() { return Backend().CanAskAPerson(); }
void DockPalettes() { Backend().DockPalettes(); }
}  // namespace HostUIQt
