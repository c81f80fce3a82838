#pragma once
// Inside libQuzaraHostUI: the back end's class, the host's UI on Qt Widgets
// (see QtBackend.cpp), declared here because its members are defined by
// topic in the QtBackend*.cpp files, and it owns classes of their own for
// its palettes, dialogs and menus and forwards to them.
// What they all share is here: the registry of each model widget's Qt
// widget and back, Syncing (the back end itself is changing what Qt shows,
// so Qt's signals are not the person's input) and Guarded (round plug-in
// code run from Qt).
// Only the QtBackend*.cpp files include it; callers use QtBackend.h and the
// host's HostUIBackend.
#include <exception>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "HostUI.h"
#include "PMString.h"
#include "QtBackendDialogs.h"
#include "QtBackendMenus.h"
#include "QtBackendPalettes.h"
#include "QtWaitKeeper.h"

class QApplication;
class QComboBox;
class QKeyEvent;
class QWheelEvent;
class IControlView;
class IEvent;
class IPanelControlData;
class QtTreeModel;
namespace HostUIQt {
class LayoutView;
}

namespace HostUIQtBackend {

QString QtBackendToQString(const PMString& text);
// An entry QComboBox::insertSeparator made.
bool QtBackendIsSeparator(const QComboBox* combo, int index);
PMString FromQString(const QString& text);
// Buttons and check boxes take "&x" as a mnemonic; their texts are shown as
// they are.
QString NoMnemonic(const PMString& text);
PMString TextOf(IControlView* view);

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

// Set on a dialog's window and a palette's content: the rows under it are
// laid out as one form.
constexpr const char* kFormProperty = "qzForm";

class QtBackend : public HostUIBackend {
 public:
  QtBackend() { HostUI::SetBackend(this); }
  ~QtBackend() override {
    if (HostUI::GetBackend() == this) HostUI::SetBackend(nullptr);
  }
  const char* GetName() const override { return "Qt Widgets"; }

  // The registry and the window (QtBackend.cpp).
  void WidgetChanged(IControlView* view, WidgetAspect aspect) override;
  void WidgetDestroyed(IControlView* view) override;
  std::vector<PMRect> ScreenAreas() override;
  int32 RunApplication(const PMString& title, const PMString& text, const std::string& screenshotPath) override;
  // The main thread waiting: see QtWaitKeeper.h.
  void WaitBegan() override { waitKeeper_.Began(); }
  void WaitTurned() override { waitKeeper_.Turned(); }
  void WaitEnded() override { waitKeeper_.Ended(); }
  void ShowWaitIndicator(bool16 shown) override { waitKeeper_.ShowIndicator(shown != kFalse); }
  bool16 WaitIndicatorText(PMString* text) override;
  bool16 UserCancelWait() override { return waitKeeper_.PressCancel() ? kTrue : kFalse; }
  void ProcessEvents() override;
  int32 CountTextLines(const PMString& text, const InterfaceFontInfo& font, int32 width) override;
  int32 MeasureTextWidth(const PMString& text, const InterfaceFontInfo& font) override;

  // Trees (QtBackendTrees.cpp).
  void TreeNodeExpanded(IControlView* treeView, const NodeID& node, bool16 expanded) override;
  void TreeNodeChanged(IControlView* treeView, const NodeID& node) override;
  bool16 ShownTreeRows(IControlView* treeView, std::vector<NodeID>* nodes) override;
  bool16 UserSelectRows(IControlView* treeView, const std::vector<NodeID>& nodes) override;
  bool16 UserScrollTreeSideways(IControlView* treeView, int32 left) override;

  // Palettes and docks (QtBackendPalettes).
  void PaletteChanged(IControlView* panel) override { palettes_.PaletteChanged(panel); }
  void PaletteRaised(IControlView* panel) override { palettes_.PaletteRaised(panel); }
  PMReal PaletteRoomWidth(IControlView* panel) override { return palettes_.RoomWidth(panel); }
  bool16 UserResizePalette(IControlView* panel, const PMPoint& size) override {
    return palettes_.UserResizePalette(panel, size);
  }
  std::string SaveDockLayout() override { return palettes_.SaveDockLayout(); }
  void RestoreDockLayout(const std::string& layout) override { palettes_.RestoreDockLayout(layout); }

  // Dialogs and alerts (QtBackendDialogs).
  void DialogOpened(IDialog* dialog) override { dialogs_.DialogOpened(dialog); }
  void DialogClosed(IDialog* dialog) override { dialogs_.DialogClosed(dialog); }
  bool16 RunModal(IDialog* dialog) override { return dialogs_.RunModal(dialog); }
  bool16 AskAlert(const PMString& title, const PMString& message, const std::vector<PMString>& buttons,
                  int32 defaultButton, int32* answer) override {
    return dialogs_.AskAlert(title, message, buttons, defaultButton, answer);
  }
  bool16 AskFile(const PMString& title, std::string* path) override { return dialogs_.AskFile(title, path); }

  // Menus (QtBackendMenus).
  void MenusChanged() override { menus_.MenusChanged(); }
  int32 AskMenuChoice(IControlView* view, const PMPoint& where, const std::vector<PMString>& items,
                      const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                      const std::vector<PMString>& tips) override {
    return menus_.AskMenuChoice(view, where, items, enabled, checked, tips);
  }
  bool16 ScreenshotMenu(const std::vector<PMString>& items, const std::vector<bool16>& enabled,
                        const std::vector<bool16>& checked, const std::string& pngPath) override {
    return menus_.ScreenshotMenu(items, enabled, checked, pngPath);
  }

  // The scripted user's hand and a person's input (QtBackendInput.cpp).
  bool16 UserTypeText(const UIDRef& doc, const PMString& text) override;
  bool16 UserPressLayoutKey(const UIDRef& doc, VirtualKey key) override;
  bool16 UserSetText(IControlView* view, const PMString& text) override;
  bool16 UserSetTriState(IControlView* view, int16 state) override;
  bool16 UserChoose(IControlView* view, int32 index) override;
  bool16 UserPress(IControlView* view) override;
  bool16 UserHover(IControlView* view, PMString* shown) override;
  bool16 TypeKey(IControlView* view, IEvent* key) override;
  bool16 UserEvent(IControlView* view, IEvent* event, bool16* handled) override;

  // Pictures and paint counts (QtBackendPictures.cpp).
  bool16 RenderPage(const UIDRef& page, double pixelsPerPoint, int32 flags, std::vector<uint32>* pixels, int32* width,
                    int32* height, const std::string& pngPath) override;
  bool16 Screenshot(IControlView* view, const std::string& pngPath) override;
  bool16 ScreenshotPart(IControlView* view, const std::string& pngPath) override;
  int32 CountPaints(IControlView* view) override;

  // --- for the application window (QtBackend.h) ---
  void EnsureApplication();
  void SetMenusChangedCallback(std::function<void()> callback) { menus_.SetMenusChangedCallback(std::move(callback)); }
  void DockPalettes() { palettes_.DockPalettes(); }
  // The window's place as an earlier run left it, once; empty when none.
  QByteArray TakeWindowGeometry() { return palettes_.TakeWindowGeometry(); }
  bool CanAskAPerson() const;

 private:
  friend class QtBackendPalettes;
  friend class QtBackendDialogs;
  friend class QtBackendMenus;

  struct Syncing {
    explicit Syncing(QtBackend* backend) : backend_(backend), was_(backend->syncing_) { backend->syncing_ = true; }
    ~Syncing() { backend_->syncing_ = was_; }
    QtBackend* backend_;
    bool was_;
  };

  QWidget* Find(IControlView* view) const;

  // Trees (QtBackendTrees.cpp).
  class RowsTreeView;
  static QtTreeModel* TreeModel(QWidget* widget);
  QWidget* RealiseTree(IControlView* view);
  void ShowOpenRows(IControlView* view, QWidget* widget);
  void ShowSelection(IControlView* view, QWidget* widget);

  // Input (QtBackendInput.cpp).
  class Watcher;
  static HostUIQt::LayoutView* ShownLayoutView(const UIDRef& doc);
  void Watch(IControlView*, QWidget* widget);
  static bool InColumnHeader(IControlView* view);
  IControlView* ViewOfQt(QObject* object) const;
  bool Filter(QObject* object, QEvent* event);
  static bool TheBoxsOwnKey(const IEvent& key);
  // The keys that move among a list's rows (Qt's key codes).
  static bool TheListsOwnKey(int key);
  bool ScrollListUnder(IControlView* view, QWheelEvent* wheel);

  // Pictures and paint counts (QtBackendPictures.cpp).
  void Count(QWidget* widget);

  // Widgets and their children (QtBackendWidgets.cpp).
  QWidget* Realise(IControlView* view);
  void RebuildChildren(IControlView* view, QWidget* widget);
  void ShowValue(IControlView* view, QWidget* widget);
  static void ShowEnabled(IControlView* view, QWidget* widget);
  void ShowScroll(IControlView* view, QWidget* widget);

  // Placing widgets at their frames (QtBackendFrames.cpp).
  class BoundFollower;
  class HintFollower;
  static constexpr const char* kFollowsBindings = "qzFollowsBindings";
  static constexpr const char* kDeclaredExtent = "qzDeclaredExtent";
  static constexpr const char* kDeclaredFrame = "qzDeclaredFrame";
  static constexpr const char* kBoundFollowerName = "qzBoundFollower";
  static constexpr const char* kFollowsHintWidth = "qzFollowsHintWidth";
  static constexpr const char* kFollowsHintHeight = "qzFollowsHintHeight";
  static constexpr const char* kWatchesHints = "qzWatchesHints";
  static bool PlacesByFrames(IControlView* view, IPanelControlData* panel);
  static bool GrowsTall(IControlView* view);
  void FollowBindings(IControlView* view, QWidget* content, IPanelControlData* panel);
  void RefitUnsized(QWidget* widget);
  static void FitToChildren(QWidget* content);
  static int LeastTextHeight(IControlView* view, QWidget* widget);
  static void ApplyFrame(IControlView* view, QWidget* widget);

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
  // What became of the last event the scripted user's hand sent.
  bool dispatched_ = false;
  bool16 lastHandled_ = kFalse;
  // The widget model popped up a menu for the last click (Filter).
  bool rightClickTaken_ = false;
  std::unordered_map<const QWidget*, IControlView*> views_;
  std::unordered_map<const IControlView*, QPointer<QWidget>> widgets_;
  std::unordered_map<const QWidget*, QPointer<PaintCounter>> counters_;
  HostUIQt::WaitKeeper waitKeeper_;
  QtBackendPalettes palettes_{*this};
  QtBackendDialogs dialogs_{*this};
  QtBackendMenus menus_{*this};
};

}  // namespace HostUIQtBackend
