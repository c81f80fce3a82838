#pragma once
// Inside libQuzaraHostUI: the back end's menus: a pop-up menu the widget
// model asks a person to choose from (a row's, a column header's, a
// palette's), its picture for the tests, and the application window's
// notice that actions, menus or shortcuts changed. Owned by the back end
// (QtBackendCore.h), which forwards the host's menu calls here.
#include <functional>
#include <string>
#include <vector>

#include "PMPoint.h"
#include "PMString.h"
#include "PMTypes.h"

class IControlView;
class QAction;
class QMenu;

namespace HostUIQtBackend {

class QtBackend;

class QtBackendMenus {
 public:
  explicit QtBackendMenus(QtBackend& backend) : backend_(backend) {}

  void MenusChanged();
  void SetMenusChangedCallback(std::function<void()> callback) { menusChanged_ = std::move(callback); }
  int32 AskMenuChoice(IControlView* view, const PMPoint& where, const std::vector<PMString>& items,
                      const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                      const std::vector<PMString>& tips);
  bool16 ScreenshotMenu(const std::vector<PMString>& items, const std::vector<bool16>& enabled,
                        const std::vector<bool16>& checked, const std::string& pngPath);

 private:
  static std::vector<QAction*> FillMenu(QMenu* top, const std::vector<PMString>& items,
                                        const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                                        const std::vector<PMString>& tips = {});

  QtBackend& backend_;
  std::function<void()> menusChanged_;
};

}  // namespace HostUIQtBackend
