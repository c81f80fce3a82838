#pragma once
// Inside libQuzaraHostUI: the back end's dialogs: a dialog of the widget
// model shown as a window over the application window, sized to its texts
// within the screen and to the step it shows; and the questions the host
// asks a person directly (an alert, a file to open). Owned by the back end
// (QtBackendCore.h), which forwards the host's dialog calls here; the
// dialog panel's widgets themselves are the back end's.
#include <string>
#include <unordered_map>
#include <vector>

#include <QPointer>
#include <QDialog>

#include "PMString.h"
#include "PMTypes.h"

class IControlView;
class IDialog;
class QEventLoop;
class QSize;

namespace HostUIQtBackend {

class QtBackend;

class QtBackendDialogs {
 public:
  explicit QtBackendDialogs(QtBackend& backend) : backend_(backend) {}

  void DialogOpened(IDialog* dialog);
  void RefitForStep(IControlView* view);
  void DialogClosed(IDialog* dialog);
  bool16 RunModal(IDialog* dialog);
  bool16 AskAlert(const PMString& title, const PMString& message, const std::vector<PMString>& buttons,
                  int32 defaultButton, int32* answer);
  bool16 AskFile(const PMString& title, std::string* path);

 private:
  static void RefitDialog(QDialog* window);
  static void ScrollWithinScreen(QDialog* window, const QSize& room);
  static bool IsMessage(QWidget* window);

  QtBackend& backend_;
  std::unordered_map<const IDialog*, QPointer<QDialog>> dialogs_;
  // The loops RunModal waits in, by dialog, which its close ends.
  std::unordered_map<const IDialog*, QEventLoop*> modalLoops_;
};

}  // namespace HostUIQtBackend
