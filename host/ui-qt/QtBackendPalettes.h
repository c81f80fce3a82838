#pragma once
// Inside libQuzaraHostUI: the back end's palettes, each a panel of the
// widget model shown as a window of its own or, while the application
// window is open, as a dock in it; how they open, follow their panel's size
// and a person's resize, and the docks' arrangement kept in the workspace.
// Owned by the back end (QtBackendCore.h), which forwards the host's palette
// calls here; the panels' widgets themselves are the back end's.
#include <string>
#include <unordered_map>

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include "PMPoint.h"
#include "PMTypes.h"

class IControlView;
class QDockWidget;
class QMainWindow;
class QToolButton;

namespace HostUIQtBackend {

class QtBackend;

class QtBackendPalettes {
 public:
  explicit QtBackendPalettes(QtBackend& backend) : backend_(backend) {}

  void PaletteChanged(IControlView* panel);
  void PaletteRaised(IControlView* panel);
  // The widest the shown palette's panel may be and leave the document the
  // larger part of the window (HostUIBackend::PaletteRoomWidth); 0 when
  // the palette does not show.
  int RoomWidth(IControlView* panel) const;
  bool16 UserResizePalette(IControlView* panel, const PMPoint& size);
  void FollowPaletteFrame(IControlView* view, QWidget* widget);
  // A docked palette whose code gave the keyboard to `focused`, below its
  // fold, takes the height its column can spare (as it does as it opens):
  // its top and that widget then show together where the column allows.
  void MakeRoomToShow(QWidget* focused);
  // A panel's palette goes with the panel.
  void Forget(IControlView* panel);
  void DockPalettes();
  std::string SaveDockLayout();
  void RestoreDockLayout(const std::string& layout);
  QByteArray TakeWindowGeometry();

 private:
  class PaletteSizeWatcher;
  void RefreshPaletteLimits(IControlView* view, QWidget* widget);
  void KeepArrangedSize(IControlView* panel, QDockWidget* dock);
  void WatchPaletteSize(IControlView* panel, QWidget* widget);
  static void OpenAtDeclaredWidth(QMainWindow* main, QDockWidget* dock, QWidget* realised, IControlView* panel);
  static void OpenTallEnough(QMainWindow* main, QDockWidget* dock);
  static QString PaletteMenuButtonName(int32 id);
  static QToolButton* PaletteMenuButton(int32 id);
  static void FitOnScreen(QMainWindow* main, QWidget* window);

  QtBackend& backend_;
  // While a person's resize of a palette is handed to its panel.
  bool userResizing_ = false;
  std::unordered_map<const IControlView*, QPointer<QWidget>> palettes_;
  // The docks' arrangement to give the next application window, and the
  // last one's as it closed.
  QByteArray pending_;
  QByteArray pendingGeometry_;
  std::string kept_;
};

}  // namespace HostUIQtBackend
