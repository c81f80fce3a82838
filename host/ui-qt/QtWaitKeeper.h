#pragma once
// The windows while the main thread waits (HostMainLoop::Wait): they go on
// painting, exposing and resizing, the user's input and window closing held
// off them, and after a moment a small modal window says the program waits
// for the server, with a Cancel.
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;

namespace HostUIQt {

class WaitKeeper : public QObject {
 public:
  // The text the waiting indicator shows.
  static QString IndicatorText();
  // Whether a wait is being kept now (on the UI thread).
  static bool Keeping();

  void Began();
  // Handles the toolkit's pending events: paints, layouts, its own timers.
  void Turned();
  void Ended();
  void ShowIndicator(bool shown);
  // The indicator's text while it shows; false when it does not.
  bool ShownText(QString* text) const;
  // A person's click on the indicator's Cancel; false when it does not show.
  bool PressCancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OfIndicator(QObject* object) const;
  void BuildIndicator();

  bool waiting_ = false;
  QPointer<QDialog> indicator_;
  QPointer<QPushButton> cancel_;
};

}  // namespace HostUIQt
